/*
 * Checks a submission, turns its options into a graph of processes and writes the result into the
 * shared directory. CheckSubmission builds the same graph that Submit later writes, so the limits
 * are measured on the real processes. BuildJobSpec relies on a frame range in order and a step
 * above zero. The processes and the command lines must keep the same order: render, composite if
 * asked for, goal.
 */
#include "tools/vljob/jobsubmit.h"

#include <cerrno>
#include <optional>

#include "base/dosname.h"
#include "job/jobpaths.h"
#include "job/jobstate.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/spawn.h"
#include "tools/common/commandfile.h"
#include "tools/common/placeholder.h"

namespace {

// The goal frames: first, first + step, ... up to last.
std::uint32_t GoalFrameCount(const SubmitOptions& o) { return (o.last - o.first) / o.step + 1; }

// A 32-bit value of a 64-bit sum that the caller has checked for range.
std::uint32_t U32(std::uint64_t v) { return static_cast<std::uint32_t>(v); }

// The bound the master puts on one process: its output states and its input
// records must each stay below 64 KB.
bool WithinProcessBounds(const jobwriter::ProcessSpec& p) {
  // Widened to 64 bits first, as the full 32-bit range has 2^32 indexes.
  const std::uint64_t count = std::uint64_t{p.last} - p.first + 1;
  const std::uint64_t outs = p.outputs ? p.outputs : 1;
  const std::uint64_t ins = p.inputs.empty() ? 1 : p.inputs.size();
  // Each input record counts as 10 bytes. With one input 6553 frames give 65530 and pass, while
  // 6554 give 65540 and fail; a composite with three inputs passes at 2184 frames (65520) and
  // fails at 2185 (65550).
  return count * outs < 65536 && count * ins * 10 < 65536;
}

bool HasLineBreak(const std::string& text) { return text.find_first_of("\r\n") != std::string::npos; }

std::string ErrorAt(const std::string& what, const std::string& path, int err) {
  return "can't " + what + " " + path + ": " + platform::ErrorText(err);
}

}  // namespace

std::string CheckSubmission(const SubmitOptions& o) {
  if (!platform::IsDirectory(o.shared)) return "the shared directory " + o.shared + " does not exist";
  if (!IsDosName(o.name.c_str()))
    return "the job name '" + o.name + "' is not 1 to 8 letters, digits or _-$~!#%&@^(){}'";
  // Later code computes last - first without sign, which would wrap to a huge count if the range
  // ran backwards.
  if (o.last < o.first) return "the frame range ends before it starts";
  // Has to precede the BuildJobSpec call below, which divides by the step when a movie is asked
  // for. The option parser lets 0 through to this check.
  if (o.step == 0) return "the step must be at least 1";
  // Node names are DOS base names under the same rule as job names.
  if (!o.require.empty() && !IsDosName(o.require.c_str()))
    return "the node name '" + o.require + "' is not a valid node name";
  if (!IsDosName(o.submitter.c_str()))
    return "the submitter '" + o.submitter + "' is not a valid node name";
  // BuildCommandLines leaves the composite command out when there is no composite, so without this
  // check it would be dropped silently.
  if (!o.compositeCommand.empty() && !o.composite) return "--composite-command needs --composite";
  // The side file holds one line per process, so a line break would shift the commands of the
  // processes after it.
  if (HasLineBreak(o.command) || HasLineBreak(o.compositeCommand))
    return "a command must be one line";
  for (const std::string* command : {&o.command, &o.compositeCommand}) {
    if (platform::HasUnclosedQuote(*command)) return "the command '" + *command + "' leaves a double quote open";
    if (std::optional<std::string> unknown = FirstUnknownPlaceholder(*command))
      return "the command '" + *command + "' names the unknown placeholder " + *unknown + " (placeholders: " +
             kPlaceholderList + ")";
  }
  // The goal is measured too: a movie has a single index but one input per goal frame, so there
  // the inputs use up the limit.
  for (const jobwriter::ProcessSpec& p : BuildJobSpec(o).processes) {
    if (!WithinProcessBounds(p))
      return "too many frames for one job (" + std::to_string(std::uint64_t{o.last} - o.first + 1) +
             "); the master takes up to 6553, or 2184 with --composite";
  }
  return {};
}

jobwriter::JobSpec BuildJobSpec(const SubmitOptions& o) {
  using jobwriter::Linear;
  jobwriter::JobSpec job;
  job.minVM = o.minVM;
  job.submitter = o.submitter;

  jobwriter::ProcessSpec render;
  render.first = o.first;
  render.last = o.last;
  render.type = ttRender;
  job.processes.push_back(render);

  std::uint16_t imageProcess = kRenderProcess;
  if (o.composite) {
    // Copies the render process for its range and type; the copy starts without inputs, because
    // the render process has none.
    jobwriter::ProcessSpec composite = render;
    composite.inputs.push_back(Linear(kRenderProcess, 1, o.first, o.last));
    // A neighbour exists only inside the range: the covered consumer
    // indexes leave out the first frame (no previous) and the last (no next).
    const std::uint64_t firstWithPrevious = std::uint64_t{o.first} + o.step;
    // For frames 1 to 10 with step 1, consumers 2 to 10 get a previous frame and 1 to 9 a next
    // one. The previous frame's offset is 2^32 - 1, which in 32-bit arithmetic is -1, so consumer
    // 2 reads frame 1. A range shorter than one step gets neither input, and the test also keeps
    // last - step from falling below first.
    if (firstWithPrevious <= o.last) {
      composite.inputs.push_back(
          Linear(kRenderProcess, 1, U32(firstWithPrevious), o.last, 1, U32(0x100000000ull - o.step)));
      composite.inputs.push_back(
          Linear(kRenderProcess, 1, o.first, U32(std::uint64_t{o.last} - o.step), 1, o.step));
    }
    job.processes.push_back(composite);
    imageProcess = kCompositeProcess;
  }

  jobwriter::ProcessSpec goal;
  goal.outputs = 0;
  goal.reqNode = o.require;
  if (o.movie) {
    // One task at index 0 whose input k is goal frame k.
    goal.type = ttNetToMovie;
    // Frames 10 to 20 with step 5 give (20 - 10) / 5 + 1 = 3 inputs, reading frames 10, 15 and 20.
    const std::uint32_t frames = GoalFrameCount(o);
    for (std::uint32_t k = 0; k < frames; ++k)
      goal.inputs.push_back(Linear(imageProcess, 1, 0, 0, 0, U32(std::uint64_t{o.first} + std::uint64_t{k} * o.step)));
  } else {
    goal.type = ttNetToDisk;
    goal.first = o.first;
    goal.last = o.last;
    goal.inputs.push_back(Linear(imageProcess, 1, o.first, o.last));
  }
  // Taken before the goal is appended, so the size is the goal's own index: 1 without a composite,
  // 2 with one.
  job.goalProcess = static_cast<std::uint16_t>(job.processes.size());
  job.goalFirst = goal.first;
  job.goalLast = goal.last;
  job.goalStep = o.movie ? 1 : o.step;
  job.processes.push_back(goal);
  return job;
}

std::vector<std::string> BuildCommandLines(const SubmitOptions& o) {
  std::vector<std::string> lines{o.command};
  if (o.composite) lines.push_back(o.compositeCommand);
  lines.emplace_back();  // the goal is a transfer: the agent needs no command
  return lines;
}

std::string Submit(const SubmitOptions& o) {
  // Checked here as well, so nothing is written for bad options even if the caller has skipped the
  // check.
  if (std::string problem = CheckSubmission(o); !problem.empty()) return problem;
  const std::string shared = platform::MergePath("", o.shared, "", "");
  const std::string notice = platform::ResolvePath(platform::MergePath("", shared, o.name, ".JBN"));
  if (platform::FileExists(notice) || platform::FileExists(platform::ResolvePath(shared + o.name)))
    return "a job named " + o.name + " already exists in " + shared;

  const std::string jobDir = shared + o.name + "/";
  // Creating the directory is what claims the name. If another submitter creates it after the test
  // above, EEXIST gives the same message and that job's files stay untouched.
  if (int err = platform::MakeDirectory(shared + o.name))
    return err == EEXIST ? "a job named " + o.name + " already exists in " + shared
                         : ErrorAt("create the job directory", jobDir, err);
  std::string failure;
  const std::string jobFile = jobDir + o.name + ".JOB";
  const std::string sideFile = CommandFilePath(jobDir, o.name);
  // Each step runs only if the one before succeeded, so the notice appears only once both files it
  // announces are in place.
  if (int err = jobwriter::WriteJobFile(jobFile, BuildJobSpec(o))) {
    failure = ErrorAt("write the job file", jobFile, err);
  } else if (int err = WriteCommandFile(sideFile, BuildCommandLines(o))) {
    failure = ErrorAt("write the command file", sideFile, err);
  } else if (int err = platform::ReplaceFile(notice, "")) {
    failure = ErrorAt("write the submission notice", notice, err);
  }
  // Reached only after this call has created the directory itself, so the removal can't hit
  // another job's files.
  if (!failure.empty()) platform::RemoveTree(jobDir);
  return failure;
}
