#pragma once
// A fresh temporary directory for one test, removed with all its contents
// when the object goes.
#include <string>

namespace testing_support {

class TempDir {
 public:
  TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  ~TempDir();

  // The directory, without a trailing separator.
  const std::string& path() const { return path_; }
  // The directory with a trailing '/', as the domain stores directories.
  std::string Dir() const { return path_ + "/"; }
  // The path of `name` inside the directory.
  std::string File(const std::string& name) const { return path_ + "/" + name; }
  // Writes `data` into the file `name` (created or replaced); returns its path.
  std::string Write(const std::string& name, const std::string& data) const;
  // The whole content of the file `name`, or empty when it can't be read.
  std::string Read(const std::string& name) const;
  // The whole content of the file at `path`, or empty when it can't be read.
  static std::string ReadPath(const std::string& path);
  // Sets the last change of the file `name` to `seconds` after the epoch, so
  // that files written in one test have a known order of submission.
  void SetModified(const std::string& name, long long seconds) const;

 private:
  std::string path_;
};

}  // namespace testing_support
