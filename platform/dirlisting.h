#pragma once
// An open directory that can be read again from its start and whose entries
// are removed and looked at through it, so that no path to them is walked
// again and no link swapped in on the way is followed.
#include <dirent.h>

#include <string>
#include <vector>

#include "platform/dirhandle.h"

namespace platform {

class DirListing {
 public:
  struct Name {
    std::string name;
    bool regular;  // an ordinary file, or a link to one
  };

  // Takes the open directory `dir` over; not open when it is not.
  explicit DirListing(DirHandle&& dir);
  DirListing(const DirListing&) = delete;
  DirListing& operator=(const DirListing&) = delete;
  ~DirListing();

  bool IsOpen() const { return dir_ != nullptr; }
  // The entries from the directory's start, in directory order, without "."
  // and "..": as it is now, not as it was at an earlier read. Only the names
  // of an entry whose type the listing does not tell are looked up further.
  // Returns 0 or the errno of the read.
  int Read(std::vector<Name>& names);
  // Removes the file `name` of the directory. 0 or the errno.
  int Remove(const std::string& name);

 private:
  DIR* dir_ = nullptr;
};

}  // namespace platform
