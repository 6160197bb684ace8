// Fuzz target for the job file reader and the job loader. Every input is
// written as a job file and read with the in-memory reader, which must never
// misbehave and must answer exactly as the field-by-field reader does (a
// difference aborts). Then a job is loaded from it; a loaded job's graph is
// walked by the task count, the errored-goal count, requeue and the output
// look-ahead, none of which may hang or overflow.
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "foundation/globals.h"
#include "foundation/shell.h"
#include "job/job.h"
#include "job/jobfile.h"
#include "node/node.h"
#include "platform/files.h"
#include "tests/jobfile/literaljobfile.h"
#include "tests/support/tempdir.h"

namespace {

// Larger inputs add nothing the reader's bounds checks don't see in small ones.
constexpr std::size_t kMaxInput = 64 * 1024;

// Loads that would make more directories or hold more task records than
// this are skipped: a file of a few hundred bytes may ask for millions of
// either, which only measures the disk and the allocator. The reader still
// sees every input.
constexpr std::uint32_t kMaxDirectories = 64;
constexpr std::uint64_t kMaxRecords = 1 << 18;  // one process of 65535 frames

// Drops every error line: refused jobs are what the fuzzer produces most.
class QuietShell : public Shell {
 public:
  void ShowErrorLine(const std::string&) override {}
  void ShowErrorWindow() override {}
  void ShowMessage(const std::string&, const std::string&) override {}
  bool AskOkCancel(const std::string&, const std::string&) override { return true; }
  bool AskYesNo(const std::string&, const std::string&) override { return true; }
  int AskQuestion(const std::string&, const std::string&, AM_OPTIONS) override { return 1; }
  int AskNodeDisconnect(const std::string&) override { return 1; }
  void EnableMenuItem(int, bool) override {}
  void CheckMenuItem(int, bool) override {}
  Node* ActiveNode() override { return nullptr; }
  StatusView* StatusWindow() override { return nullptr; }
  std::unique_ptr<ProgressMessage> OpenProgress(const std::string&) override { return nullptr; }
  void SetBusy(bool) override {}
  int ShowFile(const std::string&, const std::string&) override { return 0; }
};

void Check(bool same) {
  if (!same) std::abort();
}

const std::string& WorkDir() {
  static const testing_support::TempDir dir;
  return dir.path();
}

void WriteFile(const std::string& path, const std::uint8_t* data, std::size_t size) {
  int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
  if (fd < 0) std::abort();
  if (size && ::write(fd, data, size) != static_cast<ssize_t>(size)) std::abort();
  ::close(fd);
}

void CompareReaders(const VL_JobFile& fast, const LiteralJobFile& literal) {
  Check(fast.valid() == literal.valid());
  Check(fast.processes() == literal.processes());
  std::uint16_t gp[2] = {1, 1}, vm[2] = {1, 1};
  std::uint32_t gf[2] = {1, 1}, gl[2] = {1, 1}, gs[2] = {1, 1};
  Check(fast.goal(gp[0], gf[0], gl[0], gs[0]) == literal.goal(gp[1], gf[1], gl[1], gs[1]));
  Check(gp[0] == gp[1] && gf[0] == gf[1] && gl[0] == gl[1] && gs[0] == gs[1]);
  char sub[2][9] = {"", ""};
  Check(fast.GetJobInfo(vm[0], sub[0]) == literal.GetJobInfo(vm[1], sub[1]));
  Check(vm[0] == vm[1] && std::strcmp(sub[0], sub[1]) == 0);

  const std::uint16_t count = fast.processes();
  for (std::uint32_t p = 0; p <= std::min<std::uint32_t>(count, 8); ++p) {
    const auto proc = static_cast<std::uint16_t>(p);
    char node[2][9] = {"", ""};
    std::uint32_t first[2] = {}, last[2] = {}, inputs[2] = {}, type[2] = {};
    std::uint16_t outputs[2] = {};
    const int ok = fast.process(proc, node[0], first[0], last[0], inputs[0], outputs[0], type[0]);
    Check(ok == literal.process(proc, node[1], first[1], last[1], inputs[1], outputs[1], type[1]));
    Check(std::strcmp(node[0], node[1]) == 0 && first[0] == first[1] && last[0] == last[1] &&
          inputs[0] == inputs[1] && outputs[0] == outputs[1] && type[0] == type[1]);
    Check(fast.processOutputs(proc) == literal.processOutputs(proc));
    if (!ok) continue;

    // The whole range as a loader resolves it, up to a cap, and a few
    // indexes at its edges against the literal reader.
    const auto span = static_cast<std::uint32_t>(
        std::min<std::uint64_t>(std::uint64_t{last[0] - first[0]} + 1, 4096));
    std::vector<VL_Input> bulk(span);
    for (std::uint32_t k = 0; k < std::min<std::uint32_t>(inputs[0], 4); ++k) {
      fast.processInputs(proc, k, first[0], span, bulk.data(), 1);
      for (std::uint32_t i : {first[0] - 1, first[0], first[0] + span / 2, last[0], last[0] + 1})
        Check(fast.processInput(proc, k, i) == literal.processInput(proc, k, i));
      Check(bulk[0] == literal.processInput(proc, k, first[0]));
      Check(bulk[span - 1] == literal.processInput(proc, k, first[0] + span - 1));
    }
  }
}

// Whether loading the file stays within kMaxDirectories and kMaxRecords.
bool SmallEnoughToLoad(const VL_JobFile& file) {
  std::uint64_t dirs = 0, records = 0;
  for (std::uint16_t p = 0; p < file.processes(); ++p) {
    char node[9];
    std::uint32_t first, last, inputs, type;
    std::uint16_t outputs;
    if (!file.process(p, node, first, last, inputs, outputs, type)) break;
    const std::uint64_t count = std::uint64_t{static_cast<std::uint32_t>(last - first)} + 1;
    dirs += 1 + outputs;
    records += count * (1 + std::max<std::uint64_t>(outputs, 1) + std::max<std::uint64_t>(inputs, 1));
    if (dirs > kMaxDirectories || records > kMaxRecords) return false;
  }
  return true;
}

// Marks some tasks errored and some done (chosen by the input's bytes), then
// runs the walks that completion and requeue make over the graph.
void WalkLoadedJob(Job& job, const std::uint8_t* data, std::size_t size) {
  for (std::uint16_t p = 0; p < job.wProcesses; ++p) {
    const Job::sProcInfo& proc = job.pProcs[p];
    for (std::uint32_t n = 0; n < proc.Count() && n < 256; ++n) {
      const std::uint8_t pick = size ? data[(p * 31u + n) % size] : 0;
      if (pick % 5 == 0) job._taskState(p, proc.minIndex + n, tsErrored);
      if (pick % 7 == 0) job._taskState(p, proc.minIndex + n, tsDone);
    }
  }
  job.subGoalErrors();
  for (std::uint16_t p = 0; p < job.wProcesses && p < 4; ++p) {
    const Job::sProcInfo& proc = job.pProcs[p];
    for (std::uint16_t o = 1; o <= proc.out && o <= 2; ++o) {
      job._willUse(VL_Output{p, proc.minIndex, o});
      job._willUse(VL_Output{p, proc.maxIndex, o});
    }
    job._errored(p, proc.maxIndex);
  }
  job.RequeueErrors();
}

// Writes the input as the job file of job FUZZ in a fresh job directory of the
// shared directory and loads it.
void LoadAsJob(const std::uint8_t* data, std::size_t size) {
  static QuietShell shell;
  SetShell(&shell);
  WinApp::szNetDir = WorkDir() + "/";
  const std::string jobDir = WorkDir() + "/FUZZ";
  platform::RemoveTree(jobDir);
  if (platform::MakeDirectory(jobDir)) std::abort();
  WriteFile(jobDir + "/FUZZ.JOB", data, size);
  Job job("FUZZ");
  if (job.LoadJobRec() == 0) WalkLoadedJob(job, data, size);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > kMaxInput) return 0;
  const std::string path = WorkDir() + "/FUZZ.JOB";
  WriteFile(path, data, size);
  VL_JobFile fast(path.c_str());
  LiteralJobFile literal(path.c_str());
  Check(fast.open() && literal.open());
  CompareReaders(fast, literal);
  if (SmallEnoughToLoad(fast)) LoadAsJob(data, size);
  return 0;
}
