#pragma once
// The checks of the Preferences dialog's fields, with no window system: the
// shared directory must take new files, the editor must be a program that
// can run, the two counts must be decimal numbers the settings can hold.
#include <cstdint>
#include <string>

// Most days "Age" can hold.
constexpr int kMaxLogAgeDays = 32767;

// The four checked fields as the operator left them.
struct PrefsFields {
  std::string netPath;
  std::string editor;
  std::string space;
  std::string age;
};

// 1 when a file can be created in the directory `path` (trailing
// separators ignored): a probe file of a fresh name is made and removed, so
// no file of the directory is touched. 0 for an empty path, a path longer
// than kMaxPrefPath, a missing or write-protected directory.
int ValidPath(const std::string& path);
// 1 when `path` names a program that can run: a regular file this process
// may execute, a bare name looked up on PATH as starting it would. 0 for an
// empty path, a path longer than kMaxPrefPath, a directory, a file without
// execute permission.
int ValidFile(const std::string& path);
// A count field: decimal digits only, empty meaning 0, at most `max`. False
// for anything else, leaving `value` alone; large numbers never wrap.
bool ParseCountField(const std::string& text, int max, std::int16_t& value);

// The message number of the first invalid field in the dialog's order (the
// shared directory 178, the editor 182, the space to reserve 177, the days
// 179), or 0 when all are valid; then `space` and `age` hold the counts.
int FirstInvalidField(const PrefsFields& fields, std::int16_t& space, std::int16_t& age);
// The text of message `id` of FirstInvalidField, the path filled in.
std::string InvalidFieldMessage(int id, const PrefsFields& fields);

// `text` without its line breaks: what a one-line setting may hold.
std::string WithoutLineBreaks(std::string text);
