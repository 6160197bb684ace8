#include "job/jobdirpath.h"

#include <cerrno>

#include "base/dosname.h"
#include "foundation/shareddir.h"
#include "platform/files.h"
#include "platform/path.h"

int JobPath(const char* job, std::string_view inside, std::string& path) {
  if (!IsDosName(job)) {
    path = SharedDirectory() + (job ? job : "");
    return EINVAL;
  }
  const std::string relative = std::string(job) + "/" + std::string(inside);
  return platform::ResolveWithoutLinks(platform::ResolvePath(SharedDirectory()), relative, path);
}

namespace {

// True when `inside` is components joined by single '/', none of them "."
// or "..": the form in which the path JobPath builds is the job's name, '/'
// and `inside` itself.
bool PlainComponents(std::string_view inside) {
  if (inside.empty()) return false;
  for (std::size_t pos = 0; pos <= inside.size();) {
    std::size_t end = inside.find('/', pos);
    if (end == std::string_view::npos) end = inside.size();
    const std::string_view component = inside.substr(pos, end - pos);
    if (component.empty() || component == "." || component == ".." ||
        component.find('\\') != std::string_view::npos)
      return false;
    pos = end + 1;
  }
  return true;
}

}  // namespace

int OpenJobDirectory(const char* job, std::string_view inside, platform::DirHandle& dir, std::string& path) {
  dir.Close();
  const std::string shared = SharedDirectory();
  if (IsDosName(job) && PlainComponents(inside) && !shared.empty() && shared.back() == '/') {
    platform::DirHandle own;
    const std::string relative = std::string(job) + "/" + std::string(inside);
    if (dir.OpenBeneath(SharedDirHandle(own), relative) == 0) {
      path = shared + relative;
      return 0;
    }
  }
  // A name in another case on disk, a link on the way, a missing directory
  // or a system without the open: the walk finds and reports it as before.
  return JobPath(job, inside, path);
}
