#include "job/jobpaths.h"

#include <cstring>
#include <string>

#include "platform/files.h"
#include "platform/path.h"

std::string NumberedName(const char* prefix, std::int16_t number, int minDigits) {
  // Every digit and the sign are kept (at most 6 characters), so that no two
  // numbers share a name: the prefix gives way instead.
  std::string digits = std::to_string(number);
  if (static_cast<int>(digits.size()) < minDigits) {
    digits.insert(0, static_cast<std::size_t>(minDigits) - digits.size(), '0');
  }
  std::string head(prefix, strnlen(prefix, 8));
  if (head.size() + digits.size() > 8) head.resize(8 - digits.size());
  while (!head.empty() && head.back() >= '0' && head.back() <= '9') head.pop_back();
  return head + digits;
}

std::string ProcessDirName(std::uint16_t process, bool lower) {
  return NumberedName(lower ? "proc" : "PROC", static_cast<std::int16_t>(process), 0);
}

std::string OutputDirName(std::uint16_t output, bool lower) {
  return NumberedName(lower ? "output" : "OUTPUT", static_cast<std::int16_t>(output), 0);
}

std::string TaskLogFileName(std::uint16_t process, std::uint32_t index) {
  return "proc" + std::to_string(process) + "-frame" + std::to_string(index) + ".log";
}

std::string OutputFileBase(std::uint32_t index) {
  return NumberedName("indx", static_cast<std::int16_t>(index & 0xFFFF), 4);
}

std::string ResolveIn(const std::string& dir, const std::string& file) {
  const auto inside = [&file](std::string in) {
    if (in.empty() || (in.back() != '/' && in.back() != '\\')) in += '/';
    return in + file;
  };
  // Spelt as on disk, the path is found in one look-up; otherwise each part
  // is looked for under another case, and a file that does not exist yet
  // goes into the directory as found on disk.
  const std::string spelt = inside(dir);
  if (platform::FileExists(spelt)) return spelt;
  if (std::optional<std::string> found = platform::FindOtherCase(spelt)) return *found;
  return inside(platform::ResolvePath(dir));
}
