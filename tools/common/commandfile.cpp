/*
 * Builds the path of a job's command file, writes its lines and reads back the line of one
 * process.
 */
#include "tools/common/commandfile.h"

#include "platform/files.h"

std::string CommandFilePath(const std::string& jobDir, const std::string& name) {
  return jobDir + name + ".CMD";
}

int WriteCommandFile(const std::string& path, const std::vector<std::string>& lines) {
  std::string text;
  for (const std::string& line : lines) text += line + "\n";
  return platform::ReplaceFile(path, text);
}

int ReadCommandLine(const std::string& path, unsigned process, std::string& line) {
  line.clear();
  std::string text;
  if (int err = platform::ReadWholeFile(path, text)) return err;
  std::size_t start = 0;
  // Skips one line per round: for process 2 in "a\nb\nc\n", start goes 0, 2, 4 and the line is
  // "c".
  for (unsigned n = 0; n < process && start < text.size(); ++n) {
    std::size_t end = text.find('\n', start);
    start = end == std::string::npos ? text.size() : end + 1;
  }
  // With too few lines start equals text.size(), where substr still works and gives an empty line.
  std::size_t end = text.find('\n', start);
  line = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
  // Files edited on DOS machines end their lines in CR LF.
  if (!line.empty() && line.back() == '\r') line.pop_back();
  return 0;
}
