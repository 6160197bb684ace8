#pragma once
// One output directory of a job, opened beneath the shared directory without
// following a link and listed once: later searches take the files from that
// listing and read the directory again only for a file it does not hold, so
// the completions of a poll cycle in one directory cost one listing, not one
// each. A file is deleted through the open directory.
#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/dirlisting.h"

class OutputDirectory {
 public:
  // The directory `inside` of the job directory of `job`, found as
  // OpenJobDirectory finds it. Error() tells whether it opened.
  OutputDirectory(const char* job, const std::string& inside);

  // 0, or the errno of the open (ELOOP for a link on the way).
  int Error() const { return error_; }
  // The directory's path, as found on disk.
  const std::string& Path() const { return path_; }

  struct Found {
    std::vector<std::string> names;  // per index: the file's name, or empty
    bool listedBefore = false;       // taken from a listing older than the search
  };
  // The file of each index of `indexes`: the first ordinary file, in
  // directory order, whose name before its first dot is the index's base
  // name in any case, as a search for "base.*" finds it; an index named
  // twice takes the next such file. From the directory as it is now when
  // `now`; else an older listing may serve, read again when it lacks a file.
  Found Find(const std::vector<std::uint32_t>& indexes, bool now);
  // Deletes the file `name` that Find gave. 0 or the errno.
  int Remove(const std::string& name);
  // Takes the file `name` that Find gave out of the listing, for its removal
  // through Listing() elsewhere.
  void Forget(const std::string& name);
  const std::shared_ptr<platform::DirListing>& Listing() const { return listing_; }

 private:
  struct Listed {
    std::string name;
    bool gone;  // deleted since the listing
  };
  int _read();
  bool _match(const std::vector<std::uint32_t>& indexes, std::vector<std::string>& names) const;

  int error_ = 0;
  std::string path_;
  std::shared_ptr<platform::DirListing> listing_;
  bool listed_ = false;
  // The ordinary files of the listing by their base name's key, each in
  // directory order.
  std::unordered_map<std::uint64_t, std::vector<Listed>> byBase_;
};

// A file searched for in an output directory.
struct OutputFile {
  std::shared_ptr<OutputDirectory> dir;  // null when the directory is refused
  std::string name;                      // empty when there is no such file
  std::uint32_t index = 0;               // the output's index
  bool listedBefore = false;             // named by a listing older than the search
};
