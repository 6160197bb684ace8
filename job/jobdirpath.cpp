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
