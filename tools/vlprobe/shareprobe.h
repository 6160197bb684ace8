#pragma once
// The checks that tell whether a directory can be the farm's shared
// directory: what the master and the nodes do to it, done once each in a
// scratch folder inside it, with a second process where two programs meet.
#include <string>
#include <vector>

struct ProbeResult {
  std::string check;   // short name: "create", "rename", "exclusive open", ...
  bool passed;
  std::string detail;  // what was seen, and on failure what it breaks
};

// The scratch folder's name inside the probed directory. It matches none of
// the names the master and the nodes look for, and is removed afterwards.
std::string ProbeFolderName();

// Runs every check on `dir` and removes what it made. A check that can't
// run because an earlier one failed is reported failed with the reason.
// `mountTable` is the kernel's mount table (the text of /proc/self/mountinfo),
// or empty to skip the mount check.
std::vector<ProbeResult> ProbeShare(const std::string& dir, const std::string& mountTable);

// The name of the file `vlprobe --hold` keeps open on one machine so that
// a probe on another machine can check that the share refuses it there too.
constexpr const char* kHeldFileName = "VLPROBE.LCK";

// Creates `dir`/VLPROBE.LCK and holds it open with exclusive sharing until
// `stop` says so; polled every 100 ms. 0, or the errno of the failure.
int HoldShare(const std::string& dir, bool (*stop)());
