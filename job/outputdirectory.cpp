#include "job/outputdirectory.h"

#include <cerrno>
#include <string>
#include <string_view>
#include <utility>

#include "base/namekey.h"
#include "job/jobdirpath.h"
#include "job/jobpaths.h"

namespace {

// The key of the name before its first dot, compared without regard to
// case, or 0 when it is empty or longer than any output file's base name.
std::uint64_t BaseKey(std::string_view name) {
  const std::string_view base = name.substr(0, name.find('.'));
  if (base.empty() || base.size() > 8) return 0;
  return FoldedNameKey(std::string(base).c_str());
}

platform::DirHandle OpenOutputDirectory(const char* job, const std::string& inside, int& error, std::string& path) {
  platform::DirHandle handle;
  error = OpenJobDirectory(job, inside, handle, path);
  // Spelt otherwise on disk, the directory was found component by component
  // without a link, and opens by the path found.
  if (!error && !handle.IsOpen()) error = handle.Open(path);
  return handle;
}

}  // namespace

OutputDirectory::OutputDirectory(const char* job, const std::string& inside)
    : listing_(std::make_shared<platform::DirListing>(OpenOutputDirectory(job, inside, error_, path_))) {}

int OutputDirectory::_read() {
  byBase_.clear();
  std::vector<platform::DirListing::Name> names;
  const int err = listing_->Read(names);
  for (platform::DirListing::Name& entry : names) {
    const std::uint64_t key = BaseKey(entry.name);
    if (entry.regular && key != 0) byBase_[key].push_back({std::move(entry.name), false});
  }
  listed_ = true;
  return err;
}

bool OutputDirectory::_match(const std::vector<std::uint32_t>& indexes, std::vector<std::string>& names) const {
  names.assign(indexes.size(), std::string());
  // Per base name, how many of its files earlier indexes took.
  std::unordered_map<std::uint64_t, std::size_t> taken;
  bool all = true;
  for (std::size_t n = 0; n < indexes.size(); ++n) {
    const std::uint64_t key = BaseKey(OutputFileBase(indexes[n]));
    const auto files = byBase_.find(key);
    std::size_t skip = taken[key]++;
    if (files != byBase_.end()) {
      for (const Listed& file : files->second) {
        if (file.gone) continue;
        if (skip-- == 0) {
          names[n] = file.name;
          break;
        }
      }
    }
    all = all && !names[n].empty();
  }
  return all;
}

OutputDirectory::Found OutputDirectory::Find(const std::vector<std::uint32_t>& indexes, bool now) {
  // A directory that did not open reads as empty.
  Found found;
  found.listedBefore = listed_ && !now;
  if (!found.listedBefore) _read();
  // A file missing from an older listing may have been written since.
  if (!_match(indexes, found.names) && found.listedBefore) {
    found.listedBefore = false;
    _read();
    _match(indexes, found.names);
  }
  return found;
}

int OutputDirectory::Remove(const std::string& name) {
  const int err = listing_->Remove(name);
  if (!err || err == ENOENT) Forget(name);
  return err;
}

void OutputDirectory::Forget(const std::string& name) {
  const auto files = byBase_.find(BaseKey(name));
  if (files != byBase_.end()) {
    for (Listed& file : files->second) {
      if (file.name == name) file.gone = true;
    }
  }
}
