// vljob: submits a render job to the farm through the shared directory.
#include <cstdio>

#include "tools/vljob/jobsubmit.h"

int main(int argc, char** argv) {
  SubmitOptions options;
  std::string error;
  // Help and version end here with status 0, before anything is checked or written.
  switch (ParseSubmitOptions(argc, argv, options, error)) {
    case ParseResult::Help:
      std::fputs(SubmitUsage(), stdout);
      return 0;
    case ParseResult::Version:
      std::printf("vljob %s\n", VL_VERSION);
      return 0;
    case ParseResult::Error:
      std::fprintf(stderr, "vljob: %s\nTry 'vljob --help' for more information.\n", error.c_str());
      return 2;
    case ParseResult::Ok:
      break;
  }
  // Submit makes the same check, but returns a text either way; checking here first lets bad
  // options exit with 2 and failed writes with 1.
  if (std::string problem = CheckSubmission(options); !problem.empty()) {
    std::fprintf(stderr, "vljob: %s\n", problem.c_str());
    return 2;
  }
  if (std::string failure = Submit(options); !failure.empty()) {
    std::fprintf(stderr, "vljob: %s\n", failure.c_str());
    return 1;
  }
  // The step is known to be above zero after the check. Frames 1 to 10 with step 3 give 9 / 3 + 1
  // = 4: frames 1, 4, 7 and 10.
  const unsigned long frames = (options.last - options.first) / options.step + 1;
  std::printf("vljob: submitted job %s: %lu frame%s from %u to %u, delivered as %s\n",
              options.name.c_str(), frames, frames == 1 ? "" : "s", options.first, options.last,
              options.movie ? "one movie (Net-to-Movie)" : "frames (Net-to-Disk)");
  return 0;
}
