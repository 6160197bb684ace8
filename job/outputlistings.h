#pragma once
// The output directories a poll cycle opens, kept for the cycle so that its
// completions and searches in one directory share one listing.
#include <memory>
#include <string>
#include <unordered_map>

#include "base/outerscope.h"
#include "job/outputdirectory.h"

// Keeps the output directories opened while it lives. Holds do not nest: an
// inner one leaves the outer one's directories in use.
class OutputListingsHold : public tOuterScope<OutputListingsHold> {
 private:
  friend std::shared_ptr<OutputDirectory> GetOutputDirectory(const char* job, const std::string& inside);
  // By the job's name and the path inside its directory.
  std::unordered_map<std::string, std::shared_ptr<OutputDirectory>> kept_;
};

// The output directory `inside` of job `job`: the one a living hold keeps,
// else opened now, and kept when a hold lives and the open succeeded.
std::shared_ptr<OutputDirectory> GetOutputDirectory(const char* job, const std::string& inside);
