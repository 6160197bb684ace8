#pragma once
// A program's command line, read with getopt_long, and the report of a bad
// one in the words every program of the farm uses: "PROGRAM: MESSAGE", then
// "Try 'PROGRAM --help' for more information." on stderr, exit status 2.
#include <getopt.h>

#include <cstdint>
#include <string>
#include <vector>

namespace platform {

// The exit status of a bad command line.
constexpr int kBadCommandLine = 2;

// Walks the arguments after the program name one at a time. Long options are
// "--name VALUE" or "--name=VALUE" (an unambiguous abbreviation of a name
// counts, as getopt_long has it); words that are not options come back in
// their place; "--" ends the options. getopt_long keeps its state in globals:
// one reader at a time.
class OptionReader {
 public:
  static constexpr int kEnd = -1;  // no more options
  static constexpr int kBad = 0;   // a bad option: Error() says what is wrong
  static constexpr int kWord = 1;  // a word that is not an option: Value()

  // `shortOptions`: getopt's letters (such as "h"); `longOptions`: ends with
  // a zero entry, and no `val` is 0 or 1. Both must remain live while in use.
  OptionReader(int argc, char** argv, const char* shortOptions, const option* longOptions);

  // The `val` of the next option, kWord, kEnd or kBad.
  int Next();
  // The value of the option or the word just read.
  const char* Value() const { return optarg; }
  // Uses up the argument after the word just read as its value ("/P FILE");
  // null when there is none.
  const char* TakeWord();
  // The first argument after "--", null when there is none.
  const char* Leftover() const;
  // The arguments not read yet, in their order: the words after the one just
  // read, taken as they stand when they are not this program's options (a
  // command to pass on, with options of its own).
  std::vector<std::string> Rest() const;

  // The value of the option just read as a number from `min` to `max`. False,
  // with the message, when it is anything else.
  bool Number(std::uint64_t min, std::uint64_t max, std::uint64_t& n);
  // Sets the message for a value of the option just read that is not one of
  // `expected` (such as "1 to 10" or "auto, ffmpeg or gif"). Returns false.
  bool BadValue(const std::string& expected);
  // Sets any other message, such as a missing option. Returns false.
  bool Fail(std::string message);
  const std::string& Error() const { return error_; }
  // "--name" of the option just read, "-h" for a letter.
  std::string Name() const;

 private:
  // The message for getopt_long's '?' and ':'.
  std::string Problem(int c) const;
  // The long option whose `val` is `val`, null when there is none.
  const option* LongOf(int val) const;

  int argc_;
  char** argv_;
  std::string shortOptions_;
  const option* longOptions_;
  int index_ = -1;  // the long option just read, -1 for a letter or a word
  int letter_ = 0;  // the letter just read
  std::string error_;
};

// Prints `message` in the farm's style for `program` and returns kBadCommandLine.
int ReportBadCommandLine(const char* program, const std::string& message);

}  // namespace platform
