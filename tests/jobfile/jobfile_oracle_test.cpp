// The in-memory reader against the literal field-by-field reader over many
// generated job files: random graphs with index-table and linear maps, then
// damaged (bytes overwritten with edge values) and truncated. Every question
// must get the same answer from both, including the failures.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "job/jobfile.h"
#include "job/jobwriter.h"
#include "tests/jobfile/jobfileprint.h"
#include "tests/jobfile/literaljobfile.h"
#include "tests/support/tempdir.h"

namespace {

using jobwriter::InputSpec;
using jobwriter::JobSpec;
using jobwriter::ProcessSpec;

// One random stream feeds the jobs, the damage, the truncation and the extra indexes
// CompareReaders asks about. An added or removed draw therefore changes all that follows it, and a
// file number from an old failure then means another file.
class Generator {
 public:
  explicit Generator(unsigned seed) : rng_(seed) {}

  // The bound n must not be 0, since it is the divisor.
  std::uint32_t Below(std::uint32_t n) { return static_cast<std::uint32_t>(rng_() % n); }
  bool Chance(int percent) { return Below(100) < static_cast<std::uint32_t>(percent); }

  // An index: mostly small, sometimes at the top of the 32-bit range.
  std::uint32_t Index() {
    // The high values run from 0xFFFFFFD8 to 0xFFFFFFFF, so adding a small range to one can wrap
    // past 0.
    return Chance(15) ? 0xFFFFFFFFu - Below(40) : Below(60);
  }

  JobSpec Job() {
    JobSpec job;
    job.minVM = static_cast<std::uint16_t>(Below(64));
    // Both names hold lower-case letters, so the conversion to capitals in GetJobInfo is compared
    // as well.
    job.submitter = Chance(50) ? "render03" : "Nx";
    const std::uint32_t processes = 1 + Below(4);
    for (std::uint32_t p = 0; p < processes; ++p) {
      ProcessSpec proc;
      proc.first = Index();
      // One process in ten ends one below its first index. If first is 0, last becomes 0xFFFFFFFF
      // and the range spans all indexes.
      proc.last = Chance(10) ? proc.first - 1 : proc.first + Below(30);
      proc.outputs = static_cast<std::uint16_t>(Below(4));
      proc.type = Chance(80) ? 1 : Below(300);
      if (Chance(30)) proc.reqNode = "nodeA";
      const std::uint32_t inputs = Below(4);
      // The process count is passed rather than p, so an input may name its own process or a later
      // one. Cycles do no harm here because the readers resolve one input at a time and never walk
      // the graph.
      for (std::uint32_t k = 0; k < inputs; ++k) proc.inputs.push_back(Input(processes, proc));
      job.processes.push_back(proc);
    }
    // The goal may name the process one past the last.
    job.goalProcess = static_cast<std::uint16_t>(Below(processes + 1));
    job.goalFirst = Index();
    job.goalLast = job.goalFirst + Below(20);
    job.goalStep = Below(4);
    return job;
  }

  // Overwrites a few 16- or 32-bit words with values that upset readers.
  void Damage(std::string& bytes) {
    const std::uint32_t edits = 1 + Below(3);
    for (std::uint32_t n = 0; n < edits; ++n) {
      const std::uint32_t values[] = {0,           1,          2,
                                      0xFFFFFFFFu, 0x7FFFFFFF, static_cast<std::uint32_t>(bytes.size()),
                                      static_cast<std::uint32_t>(bytes.size() - 1), Below(256), 0xFFFF};
      const std::uint32_t value = values[Below(sizeof values / sizeof values[0])];
      // A width of 2 writes the low half of the value, so 0x7FFFFFFF goes in as 0xFFFF.
      const std::size_t width = Chance(50) ? 2 : 4;
      // Without this check the subtraction below would wrap for a file shorter than the word.
      if (bytes.size() < width) return;
      // Any byte offset may be drawn, so an edit can straddle two fields. The + 1 lets it reach
      // the last bytes of the file.
      const std::size_t at = Below(static_cast<std::uint32_t>(bytes.size() - width + 1));
      std::memcpy(&bytes[at], &value, width);  // little-endian host
    }
  }

 private:
  InputSpec Input(std::uint32_t processes, const ProcessSpec& consumer) {
    InputSpec in;
    // Four draws in six give a kind that has a map; 0 and 3 must resolve to no input.
    const std::uint32_t kinds[] = {kMapIndexTable, kMapIndexTable, kMapLinear, kMapLinear, 0, 3};
    in.kind = kinds[Below(6)];
    in.process = static_cast<std::uint16_t>(Below(processes + 1));
    in.output = static_cast<std::uint16_t>(Below(4));
    in.first = Chance(70) ? consumer.first : Index();
    in.last = Chance(70) ? consumer.last : in.first + Below(40);
    if (in.kind == kMapIndexTable) {
      // Up to 64 indexes get a full table. A wider range, or one whose last lies below its first
      // and so wraps to a huge difference, gets 0 to 63 entries, fewer than it claims.
      const std::uint32_t entries = in.last - in.first < 64 ? in.last - in.first + 1 : Below(64);
      for (std::uint32_t e = 0; e < entries; ++e)
        in.table.push_back(Chance(20) ? kNoProducerIndex : Index());
    } else {
      // The two large scales make the product wrap: times 0x80000000 an even index gives 0, and
      // times 0xFFFFFFFF index i gives -i modulo 2^32.
      const std::uint32_t scales[] = {0, 1, 2, 0x80000000u, 0xFFFFFFFFu};
      in.scale = scales[Below(5)];
      in.offset = Chance(50) ? Below(10) : Index();
    }
    return in;
  }

  std::mt19937 rng_;
};

// Compares every question both readers answer for one file.
void CompareReaders(const std::string& path, Generator& gen, const std::string& what) {
  VL_JobFile fast(path.c_str());
  LiteralJobFile literal(path.c_str());
  // A failed ASSERT leaves only this function, so the caller has to check for it before going on.
  ASSERT_TRUE(fast.open() && literal.open()) << what;
  ASSERT_EQ(fast.valid(), literal.valid()) << what;
  ASSERT_EQ(fast.processes(), literal.processes()) << what;

  // Slot 0 belongs to the fast reader and slot 1 to the literal one. Both start alike, so the
  // values can be compared after a failure too, and a reader that changes a variable where the
  // other leaves it is caught.
  std::uint16_t gp[2] = {5, 5};
  std::uint32_t gf[2] = {5, 5}, gl[2] = {5, 5}, gs[2] = {5, 5};
  ASSERT_EQ(fast.goal(gp[0], gf[0], gl[0], gs[0]), literal.goal(gp[1], gf[1], gl[1], gs[1]))
      << what;
  ASSERT_TRUE(gp[0] == gp[1] && gf[0] == gf[1] && gl[0] == gl[1] && gs[0] == gs[1]) << what;

  std::uint16_t vm[2] = {5, 5};
  char submitter[2][9] = {"x", "x"};
  ASSERT_EQ(fast.GetJobInfo(vm[0], submitter[0]), literal.GetJobInfo(vm[1], submitter[1]))
      << what;
  ASSERT_EQ(vm[0], vm[1]) << what;
  ASSERT_STREQ(submitter[0], submitter[1]) << what;

  // Damage can claim up to 65535 processes; look at the first few and one past.
  const std::uint16_t count = fast.processes();
  std::vector<std::uint16_t> procs;
  for (std::uint16_t p = 0; p < count && p < 6; ++p) procs.push_back(p);
  // With 2 processes the list is 0, 1, 2; with 65535 it is 0 to 5 and then 65535.
  procs.push_back(count);
  for (std::uint16_t p : procs) {
    ASSERT_EQ(fast.processOutputs(p), literal.processOutputs(p)) << what << " p" << p;
    char node[2][9] = {"n", "n"};
    std::uint32_t first[2] = {5, 5}, last[2] = {5, 5}, inputs[2] = {5, 5}, type[2] = {5, 5};
    std::uint16_t outputs[2] = {5, 5};
    const int ok = fast.process(p, node[0], first[0], last[0], inputs[0], outputs[0], type[0]);
    ASSERT_EQ(ok, literal.process(p, node[1], first[1], last[1], inputs[1], outputs[1], type[1]))
        << what << " p" << p;
    ASSERT_STREQ(node[0], node[1]) << what;
    ASSERT_TRUE(first[0] == first[1] && last[0] == last[1] && inputs[0] == inputs[1] &&
                outputs[0] == outputs[1] && type[0] == type[1])
        << what << " p" << p;

    // Indexes around the process's range plus random ones; inputs up to one
    // past the count, and one that differs only above the low 16 bits.
    std::vector<std::uint32_t> indexes = {first[0] - 1, first[0], first[0] + 1, last[0],
                                          last[0] + 1, 0, 0xFFFFFFFFu};
    for (int n = 0; n < 6; ++n) indexes.push_back(gen.Index());
    // A damaged record can claim a huge number of inputs, so at most inputs 0 to 5 are asked. If
    // the process could not be read, 0 and 1 are still tried.
    const std::uint32_t maxInput = ok ? std::min<std::uint32_t>(inputs[0], 5) : 1;
    for (std::uint32_t k = 0; k <= maxInput; ++k) {
      for (std::uint32_t i : indexes)
        ASSERT_EQ(fast.processInput(p, k, i), literal.processInput(p, k, i))
            << what << " p" << p << " k" << k << " i" << i;
      ASSERT_EQ(fast.processInput(p, k + 0x10000, first[0]),
                literal.processInput(p, k, first[0]))
          << what;
      // The bulk form over a stretch that starts before the range.
      const std::uint32_t span = 16, start = first[0] - 2;
      // A stride of 2 puts the answer for start + n in slot 2 * n. For a first index of 0, start
      // wraps to 0xFFFFFFFE and the stretch crosses over to index 0 at n = 2.
      std::vector<VL_Input> bulk(span * 2);
      fast.processInputs(p, k, start, span, bulk.data(), 2);
      for (std::uint32_t n = 0; n < span; ++n)
        ASSERT_EQ(bulk[n * 2], literal.processInput(p, k, start + n))
            << what << " bulk p" << p << " k" << k << " i" << start + n;
    }
  }
}

TEST(JobFileOracle, InMemoryReaderAgreesWithFieldByFieldReader) {
  testing_support::TempDir dir;
  const std::string path = dir.File("GEN.JOB");
  Generator gen(20240611);
  for (int n = 0; n < 800; ++n) {
    std::string bytes = jobwriter::BuildJobFile(gen.Job());
    std::string what = "file " + std::to_string(n);
    // Forms 0 and 3 leave the file whole, so about half the files are compared undamaged.
    const std::uint32_t form = gen.Below(4);
    if (form == 1) {
      gen.Damage(bytes);
      what += " damaged";
    } else if (form == 2) {
      // The new length can be anything from 0, an empty file, to the full size.
      bytes.resize(gen.Below(static_cast<std::uint32_t>(bytes.size()) + 1));
      what += " truncated to " + std::to_string(bytes.size());
    }
    dir.Write("GEN.JOB", bytes);
    CompareReaders(path, gen, what);
    // Stops at the first file the readers disagree on, since what names it and later files would
    // only add noise.
    if (HasFatalFailure()) return;
  }
}

}  // namespace
