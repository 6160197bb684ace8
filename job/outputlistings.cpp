#include "job/outputlistings.h"

namespace {

// Directories a hold keeps at most: each holds a descriptor open.
constexpr std::size_t kMostKept = 64;

}  // namespace

std::shared_ptr<OutputDirectory> GetOutputDirectory(const char* job, const std::string& inside) {
  OutputListingsHold* const hold = OutputListingsHold::Current();
  if (!hold) return std::make_shared<OutputDirectory>(job, inside);
  const std::string key = std::string(job) + '/' + inside;
  if (const auto it = hold->kept_.find(key); it != hold->kept_.end()) return it->second;
  auto dir = std::make_shared<OutputDirectory>(job, inside);
  // A refused directory is tried, and reported, again at its next use.
  if (dir->Error()) return dir;
  if (hold->kept_.size() == kMostKept) hold->kept_.clear();
  hold->kept_.emplace(key, dir);
  return dir;
}
