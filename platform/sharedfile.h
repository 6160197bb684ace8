#pragma once
// A file opened with exclusive sharing: no other open of the same file, in this
// process or another, can take the lock while it is held. The lock is a
// non-blocking open-file-description lock taken right after open; when it
// can't be had the open fails with EACCES, as a DOS sharing violation does.
#include <cstddef>
#include <cstdint>
#include <string>

namespace platform {

class SharedFile {
 public:
  enum class Mode { Read, Write, ReadWrite };
  SharedFile() = default;
  SharedFile(const SharedFile&) = delete;
  SharedFile& operator=(const SharedFile&) = delete;
  SharedFile(SharedFile&& other) noexcept;
  SharedFile& operator=(SharedFile&& other) noexcept;
  ~SharedFile();

  // Opens an existing file (never creates or truncates it). Returns 0, or the
  // errno of the failure (EACCES when another holder has the lock).
  int Open(const std::string& path, Mode mode);
  // Creates the file when it does not exist, then opens it as Open does.
  int Create(const std::string& path, Mode mode);
  bool IsOpen() const { return fd_ >= 0; }

  // Reads or writes at `offset`; return the byte count, or -1 with errno set.
  long ReadAt(std::uint64_t offset, void* data, std::size_t size);
  long WriteAt(std::uint64_t offset, const void* data, std::size_t size);
  // The size of the open file in bytes, or -1 when it can't be had.
  long long Size() const;
  // Cuts or extends the file to `size` bytes. Returns 0, or the errno.
  int Truncate(std::uint64_t size);
  void Close();

 private:
  int fd_ = -1;
};

}  // namespace platform
