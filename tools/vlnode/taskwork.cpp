/*
 * Carries out one farm task: loads it from its job file, produces its outputs on this node and
 * later copies them into the job directory. Run has Load fill the task's state, empties the stage
 * and picks the work by the task's type. Results wait as files in the stage or as encoded pictures
 * in builtFrames_, and the outcome NeedsWrite says that WriteOutputs has something to write.
 * WriteOutputs uses the state Run left, so it must come before the next Run, which resets it. When
 * the WorkMonitor answers false, the task ends as Abandoned.
 */
#include "tools/vlnode/taskwork.h"

#include <time.h>

#include <cerrno>
#include <algorithm>
#include <cmath>
#include <cstdio>

#include "base/dosname.h"
#include "job/jobfile.h"
#include "job/jobpaths.h"
#include "job/jobstate.h"
#include "node/netpacket.h"
#include "platform/clock.h"
#include "platform/executable.h"
#include "platform/files.h"
#include "platform/path.h"
#include "platform/spawn.h"
#include "tools/common/commandfile.h"
#include "tools/vlnode/agentfiles.h"
#include "tools/vlnode/tasklog.h"
#include "tools/vlnode/childprocess.h"
#include "tools/vlnode/gifwriter.h"
#include "tools/vlnode/image.h"
#include "tools/vlnode/placeholders.h"
#include "tools/vlnode/testpattern.h"

namespace {

using Kind = TaskOutcome::Kind;

constexpr unsigned kMovieFramesPerSecond = 12;

TaskOutcome Failure(Kind kind, std::uint16_t code) {
  TaskOutcome outcome;
  outcome.kind = kind;
  outcome.code = code;
  return outcome;
}
TaskOutcome TaskError(std::uint16_t code) { return Failure(Kind::TaskError, code); }
TaskOutcome Abandoned() { return Failure(Kind::Abandoned, 0); }

double Seconds(clockid_t clock) {
  struct timespec ts;
  clock_gettime(clock, &ts);
  return ts.tv_sec + ts.tv_nsec / 1e9;
}

// The error loading a job file, by the errno of its read.
std::uint16_t JobOpenError(int err) {
  switch (err) {
    case ENOENT: return tecJobFileNotFound;
    case EACCES: case EPERM: return tecJobPermissionDenied;
    case EMFILE: case ENFILE: return tecJobTooManyFiles;
    default: return tecJobReadError;
  }
}

// Reads the PPM pictures of `paths`; false when one can't be read or decoded.
bool ReadPictures(const std::vector<std::string>& paths, std::vector<Image>& images) {
  for (const std::string& path : paths) {
    std::string data;
    Image image;
    // Stops at the first bad picture and leaves those read before it in `images`, which is
    // therefore not to be used after false.
    if (ReadInputFile(path, data) != 0 || !DecodePpm(data, image)) return false;
    images.push_back(std::move(image));
  }
  return true;
}

// Drops the empty entries of inputs the task lacks. The rest move up, so a position in the result
// no longer tells the input's number.
std::vector<std::string> Present(const std::vector<std::string>& paths) {
  std::vector<std::string> present;
  for (const std::string& p : paths)
    if (!p.empty()) present.push_back(p);
  return present;
}

}  // namespace

TaskWork::TaskWork(const AgentOptions& options, std::string stageDir)
    : options_(options), stage_(std::move(stageDir)) {}

TaskOutcome TaskWork::Run(const TaskOrder& order, WorkMonitor& monitor) {
  // This clock counts the agent's own process and not its children; a child's time arrives in the
  // outcome and is added at the end.
  const double cpuStart = Seconds(CLOCK_PROCESS_CPUTIME_ID);
  busySeconds_ = 0;
  // Cleared before Load can fail, so pictures of the previous task can't pass for outputs of this
  // one.
  builtFrames_.clear();
  TaskOutcome outcome = Load(order);
  if (outcome.kind != Kind::Completed) return outcome;
  if (!ResetStage()) return TaskError(tecTempDiskSpace);
  // Only the low 16 bits choose the work; higher bits of the type are ignored here.
  switch (type_ & 0xFFFF) {
    case ttRender:
      outcome = (options_.caps & 1) ? Render(monitor) : TaskError(tecLacksCapabilities);
      break;
    case ttNetToDisk:
      outcome = Deliver(options_.store, tecOutputWriteError, monitor);
      break;
    case ttNetToVtr:
      outcome = Deliver(options_.vtr, tecVtrOutputError, monitor);
      break;
    case ttDiskToNet:
      outcome = Fetch(options_.store, monitor);
      break;
    case ttVtrToNet:
      outcome = Fetch(options_.vtr, monitor);
      break;
    case ttNetToMovie:
      outcome = MakeMovie(monitor);
      break;
    default:
      outcome = TaskError(tecLacksCapabilities);
  }
  if (outcome.kind == Kind::Completed || outcome.kind == Kind::NeedsWrite) {
    // Three parts are summed before rounding: the child's time, the time the built-in renderer was
    // told to take, and the agent's own. A child's 12 s and 0.6 s of the agent's own are reported
    // as 13.
    const double cpu = outcome.cpuSeconds + busySeconds_ + Seconds(CLOCK_PROCESS_CPUTIME_ID) - cpuStart;
    outcome.cpuSeconds = static_cast<std::uint32_t>(std::lround(cpu));
  }
  return outcome;
}

TaskOutcome TaskWork::Load(const TaskOrder& order) {
  order_ = order;
  inputs_.clear();
  // The name comes with the order and becomes part of paths, so it is checked before the first one
  // is built.
  if (!IsDosName(order.job.c_str())) return Failure(Kind::JobError, tecJobPathNotFound);
  jobDir_ = ResolveIn(platform::MergePath("", options_.shared, "", ""), order.job);
  if (!platform::IsDirectory(jobDir_)) return Failure(Kind::JobError, tecJobPathNotFound);
  const std::string jobFile = ResolveIn(jobDir_, order.job + ".JOB");
  VL_JobFile file(jobFile.c_str());
  if (!file.open()) return Failure(Kind::JobError, JobOpenError(file.error()));
  if (!file.valid()) return Failure(Kind::JobError, tecJobReadError);

  // Failures up to this point concern the whole job and are JobErrors; those from here on concern
  // this task alone and are TaskErrors.
  char reqNode[9];
  std::uint32_t first, last, inputs;
  if (!file.process(order.process, reqNode, first, last, inputs, outputs_, type_))
    return TaskError(tecProcessNotFound);
  if (order.frame < first || order.frame > last) return TaskError(tecFrameNotFound);
  // Each valid input names one output of another task, found by its numbered
  // names under the job directory.
  for (std::uint32_t k = 0; k < inputs && k <= 0xFFFF; ++k) {
    VL_Input in = file.processInput(order.process, k, order.frame);
    if (!in.bValid) {
      // An absent input keeps its place as an empty string, so inputs_[k] is still input k + 1 for
      // the placeholders, the slots and the composite's weights.
      inputs_.emplace_back();
      continue;
    }
    const std::string dir = ResolveIn(ResolveIn(jobDir_, ProcessDirName(in.wProcess, true)),
                                      OutputDirName(in.wOutput, true));
    std::string path = FirstFileNamed(dir, OutputFileBase(in.lIndex));
    // An input that is valid but has no file fails the task, unlike one that is absent.
    if (path.empty()) return TaskError(tecFrameNotFound);
    inputs_.push_back(std::move(path));
  }
  return {};
}

bool TaskWork::ResetStage() {
  // The stage and the output folders this task uses stay from one task to
  // the next, emptied: making and removing directories costs some file
  // systems more than the rest of a short task.
  if (platform::DirectoryState(stage_) != 0) {
    platform::RemoveTree(stage_);
    if (platform::MakeDirectory(stage_) != 0) return false;
  }
  // Picks the folders that stay: with two outputs those of outputs 1 and 2, while the folder of a
  // third, left by an earlier task, goes.
  auto used = [this](const char* name) {
    for (unsigned o = 1; o <= outputs_; ++o)
      if (OutputDirName(static_cast<std::uint16_t>(o)) == name) return true;
    return false;
  };
  if (platform::EmptyDirectory(stage_, used) != 0) return false;
  for (unsigned o = 1; o <= outputs_; ++o)
    if (platform::DirectoryState(StageOutputDir(o)) != 0 && platform::MakeDirectory(StageOutputDir(o)) != 0)
      return false;
  return true;
}

std::string TaskWork::StageOutputDir(unsigned output) const {
  return platform::MergePath("", stage_, OutputDirName(static_cast<std::uint16_t>(output)), "");
}

// The path has no extension, as the renderer chooses its own; FirstFileNamed later finds the file
// by this base name.
std::string TaskWork::StageOutputBase(unsigned output) const {
  return platform::MergePath("", StageOutputDir(output), OutputFileBase(order_.frame), "");
}

// Slot 1 is the job's own directory under `root`, and the others are numbered directories inside
// it: ROOT/JOB, ROOT/JOB/2, ROOT/JOB/3. Deliver takes the input's number as the slot and Fetch the
// output's, so what was delivered from input 2 is looked for again as output 2.
std::string TaskWork::SlotDir(const std::string& root, unsigned slot) const {
  std::string dir = platform::MergePath("", root, order_.job, "");
  return slot == 1 ? dir : platform::MergePath("", dir, std::to_string(slot), "");
}

TaskOutcome TaskWork::Render(WorkMonitor& monitor) {
  TaskOutcome outcome =
      options_.render == AgentOptions::Render::Builtin ? RenderBuiltin(monitor) : RunCommand(monitor);
  if (outcome.kind != Kind::Completed) return outcome;
  // The check returns a fresh outcome, so the measured time and memory have to be carried over.
  TaskOutcome ready = StagedOutputsReady();
  ready.cpuSeconds = outcome.cpuSeconds;
  ready.vmMB = outcome.vmMB;
  return ready;
}

TaskOutcome TaskWork::RenderBuiltin(WorkMonitor& monitor) {
  // A task with inputs blends them (the composite: input 1 is the frame
  // itself and counts twice); one without renders the test pattern.
  std::vector<Image> pictures;
  const std::vector<std::string> present = Present(inputs_);
  if (!ReadPictures(present, pictures)) return TaskError(tecFileReadError);
  Image blend;
  if (!pictures.empty()) {
    std::vector<int> weights(pictures.size(), 1);
    // `present` has no gaps, so its first picture is input 1 only when input 1 exists. Inputs 1, 2
    // and 3 weigh 2, 1, 1; with input 1 absent the other two weigh 1 each.
    if (!inputs_.empty() && !inputs_[0].empty()) weights[0] = 2;
    if (!BlendImages(pictures, weights, blend)) return TaskError(tecFileReadError);
    StampFrameNumber(blend, order_.frame);
  }
  // The built-in renderer takes the time it is told to, in poll-sized steps.
  const std::uint64_t start = platform::MonotonicMs();
  // A frameMs of 0 never enters the loop, so the division is never by zero, and busy stays below
  // frameMs, which keeps the progress under 100: 500 of 2000 ms gives 25.
  for (std::uint64_t busy = 0; busy < options_.frameMs; busy = platform::MonotonicMs() - start) {
    if (!monitor.Wait(static_cast<int>(busy * 100 / options_.frameMs))) return Abandoned();
  }
  // Waiting takes hardly any processor time, so the time told is booked as busy time for Run to
  // add.
  busySeconds_ = options_.frameMs / 1000.0;
  for (unsigned o = 1; o <= outputs_; ++o)
    builtFrames_.push_back(EncodePpm(pictures.empty() ? RenderTestFrame(order_.frame, o) : blend));
  return {};
}

void TaskWork::KeepTaskLog(const std::vector<std::string>& command, const std::string& ended,
                           const std::string& output) const {
  // A log that can't be kept is reported on stderr only; the task's outcome doesn't depend on it.
  if (int err = WriteTaskLog(jobDir_, order_.process, order_.frame, TaskLogText(command, ended, output)))
    std::fprintf(stderr, "vlnode %s: can't keep the log of task %u/%u of %s: %s\n", options_.name.c_str(),
                 static_cast<unsigned>(order_.process), static_cast<unsigned>(order_.frame), order_.job.c_str(),
                 platform::ErrorText(err).c_str());
}

TaskOutcome TaskWork::RunCommand(WorkMonitor& monitor) {
  std::string line;
  ReadCommandLine(CommandFilePath(jobDir_ + "/", order_.job), order_.process, line);
  std::vector<std::string> args = platform::SplitCommandLine(line);
  if (args.empty()) return TaskError(tecProcessNotFound);
  PlaceholderValues values;
  values.frame = std::to_string(order_.frame);
  values.job = order_.job;
  values.jobdir = jobDir_;
  for (unsigned o = 1; o <= outputs_; ++o) values.outputs.push_back(StageOutputBase(o));
  values.inputs = inputs_;
  const std::vector<std::string> command = ExpandCommand(args, values);
  // The output goes to a file, so the loop below needs only to poll and no pipe can fill up and
  // hold the child.
  const std::string outputFile = stage_ + "/task-output.txt";
  ChildProcess child;
  if (int err = child.Start(command, stage_, outputFile)) {
    KeepTaskLog(command, "not started: " + platform::ErrorText(err), "");
    return TaskError(tecProcessNotFound);
  }
  while (!child.Ended()) {
    if (!monitor.Wait(0)) {
      // An abandoned task ends here without a log.
      child.Stop();
      return Abandoned();
    }
  }
  std::string output;
  platform::ReadWholeFile(outputFile, output);
  // Kept before the exit is judged, so a command that failed has its log too.
  KeepTaskLog(command, child.EndText(), output);
  if (!child.ExitedCleanly()) return TaskError(tecRenderError);
  // A renderer that appends the frame number to the output path (Blender)
  // wrote indx0007 + 0007 + .png: the output takes its own name.
  for (unsigned o = 1; o <= outputs_; ++o)
    if (AdoptNumberedOutput(StageOutputDir(o), OutputFileBase(order_.frame), order_.frame) != 0)
      return TaskError(tecTempDiskSpace);
  TaskOutcome outcome;
  outcome.cpuSeconds = static_cast<std::uint32_t>(std::lround(child.CpuSeconds()));
  // The master raises the job's memory need to what is reported; never beyond
  // this node's own, which the task evidently did not need to exceed.
  outcome.vmMB = static_cast<std::uint16_t>(std::min<unsigned>(child.PeakMB(), options_.vm));
  return outcome;
}

// Decides what follows once the work is done. An output counts as ready when its picture is in
// builtFrames_ or a file with its base name is in the stage; one that is neither fails the task. A
// task without outputs, such as a pure delivery, is Completed at once, as there is nothing to
// write.
TaskOutcome TaskWork::StagedOutputsReady() {
  for (unsigned o = 1; o <= outputs_; ++o)
    if (o > builtFrames_.size() && FirstFileNamed(StageOutputDir(o), OutputFileBase(order_.frame)).empty())
      return TaskError(tecFrameNotFound);
  TaskOutcome outcome;
  outcome.kind = outputs_ ? Kind::NeedsWrite : Kind::Completed;
  return outcome;
}

TaskOutcome TaskWork::Deliver(const std::string& root, std::uint16_t writeError, WorkMonitor& monitor) {
  // An empty root means this node has no such place, which is reported as a lacking capability.
  if (root.empty()) return TaskError(tecLacksCapabilities);
  for (std::size_t k = 0; k < inputs_.size(); ++k) {
    if (inputs_[k].empty()) continue;
    if (!monitor.Check(static_cast<int>(k * 100 / inputs_.size()))) return Abandoned();
    // The slot counts absent inputs too: input 3 goes to slot 3 even when input 2 is missing.
    const std::string dir = SlotDir(root, static_cast<unsigned>(k + 1));
    if (platform::MakeDirectories(dir) != 0 || CopyInto(inputs_[k], dir, FileNameOf(inputs_[k])) != 0)
      return TaskError(writeError);
  }
  return StagedOutputsReady();
}

TaskOutcome TaskWork::Fetch(const std::string& root, WorkMonitor& monitor) {
  if (root.empty()) return TaskError(tecLacksCapabilities);
  for (unsigned o = 1; o <= outputs_; ++o) {
    // outputs_ is at least 1 inside the loop, so the division holds. The second of four outputs
    // starts at 25.
    if (!monitor.Check(static_cast<int>((o - 1) * 100 / outputs_))) return Abandoned();
    const std::string source = FirstFileNamed(SlotDir(root, o), OutputFileBase(order_.frame));
    if (source.empty()) return TaskError(tecFrameNotFound);
    if (CopyInto(source, StageOutputDir(o), FileNameOf(source)) != 0) return TaskError(tecFileReadError);
  }
  return StagedOutputsReady();
}

TaskOutcome TaskWork::MakeMovie(WorkMonitor& monitor) {
  if (options_.store.empty()) return TaskError(tecLacksCapabilities);
  const std::vector<std::string> frames = Present(inputs_);
  if (frames.empty()) return TaskError(tecFrameNotFound);
  const std::string dir = SlotDir(options_.store, 1);
  std::string name = order_.job;
  // Frame 0 gives the plain job name and frame 2 gives JOB-2, so movies made by different frames
  // of a job don't replace each other.
  if (order_.frame) name.append("-").append(std::to_string(order_.frame));
  if (platform::MakeDirectories(dir) != 0) return TaskError(tecOutputWriteError);

  // Gif doesn't look for ffmpeg at all, Ffmpeg fails without it, and any other setting uses it
  // when found and makes a GIF otherwise.
  const std::string ffmpeg = options_.movie == AgentOptions::Movie::Gif ? "" : platform::FindExecutable("ffmpeg");
  if (ffmpeg.empty() && options_.movie == AgentOptions::Movie::Ffmpeg) return TaskError(tecMovieError);
  if (ffmpeg.empty()) {
    std::vector<Image> pictures;
    if (!monitor.Check(0)) return Abandoned();
    if (!ReadPictures(frames, pictures)) return TaskError(tecMovieError);
    // GIF delays are whole hundredths of a second: 100 / 12 gives 8, so the GIF runs at 12.5
    // pictures a second, slightly faster than the ffmpeg movie.
    const std::string gif = EncodeGif(pictures, 100 / kMovieFramesPerSecond);
    if (gif.empty()) return TaskError(tecMovieError);
    if (platform::ReplaceFile(platform::MergePath("", dir, name, ".gif"), gif) != 0)
      return TaskError(tecOutputWriteError);
    return StagedOutputsReady();
  }
  // ffmpeg reads a numbered sequence: the frames are copied into the stage
  // under such names, all with the first frame's extension.
  const std::string ext = platform::SplitPath(FileNameOf(frames[0])).ext;
  for (std::size_t i = 0; i < frames.size(); ++i) {
    if (platform::SplitPath(FileNameOf(frames[i])).ext != ext) return TaskError(tecMovieError);
    char numbered[32];
    // Must match the frame%05d pattern given to ffmpeg. `frames` holds only the inputs present, so
    // the numbers run without gaps from frame00000, as ffmpeg ends a sequence at a large gap.
    std::snprintf(numbered, sizeof numbered, "frame%05zu", i);
    if (CopyInto(frames[i], stage_, numbered + ext) != 0) return TaskError(tecTempDiskSpace);
  }
  const std::string movie = platform::MergePath("", stage_, "movie", ".mp4");
  ChildProcess encoder;
  // yuv420p stores colour at half the width and height and needs even sizes, so the pad filter
  // rounds up: 641x480 becomes 642x480. Without -nostdin ffmpeg would read the agent's standard
  // input for key commands.
  if (encoder.Start({ffmpeg, "-nostdin", "-y", "-loglevel", "error", "-framerate",
                     std::to_string(kMovieFramesPerSecond), "-i",
                     platform::MergePath("", stage_, "frame%05d", ext), "-vf",
                     "pad=ceil(iw/2)*2:ceil(ih/2)*2", "-pix_fmt", "yuv420p", movie},
                    stage_) != 0)
    return TaskError(tecMovieError);
  // The encoder's progress isn't known here, so 50 is reported throughout.
  while (!encoder.Ended())
    if (!monitor.Wait(50)) return Abandoned();
  if (!encoder.ExitedCleanly()) return TaskError(tecMovieError);
  // The movie is encoded in the stage and copied only after a clean exit, so a failed encoding
  // puts nothing into the store.
  if (CopyInto(movie, dir, name + ".mp4") != 0) return TaskError(tecOutputWriteError);
  TaskOutcome outcome = StagedOutputsReady();
  outcome.cpuSeconds = static_cast<std::uint32_t>(std::lround(encoder.CpuSeconds()));
  return outcome;
}

// Copies the staged results into the job's output directories, and returns 0 or the error code for
// the master. The first failure ends it, and outputs written before that stay.
std::uint16_t TaskWork::WriteOutputs() {
  const std::string procDir = ResolveIn(jobDir_, ProcessDirName(order_.process));
  for (unsigned o = 1; o <= outputs_; ++o) {
    const std::string dir = ResolveIn(procDir, OutputDirName(static_cast<std::uint16_t>(o)));
    // The master made the output directories when it loaded the job.
    if (!platform::IsDirectory(dir)) return tecFileNotFound;
    // A written output is for the master and other tasks, not for this
    // node: its pages leave the node's cache to the renderer.
    constexpr platform::AfterWrite kAfter = platform::AfterWrite::DropCached;
    // Built-in pictures were never staged as files: output o is builtFrames_[o - 1], written
    // straight from memory.
    if (o <= builtFrames_.size()) {
      const std::string file = platform::MergePath("", dir, OutputFileBase(order_.frame), ".ppm");
      if (platform::ReplaceFile(file, builtFrames_[o - 1], kAfter) != 0) return tecOutputWriteError;
      continue;
    }
    const std::string staged = FirstFileNamed(StageOutputDir(o), OutputFileBase(order_.frame));
    // The staged file keeps its own name, and with it the extension the renderer chose.
    if (staged.empty() || CopyInto(staged, dir, FileNameOf(staged), kAfter) != 0) return tecOutputWriteError;
  }
  return 0;
}
