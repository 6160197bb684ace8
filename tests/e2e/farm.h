#pragma once
// A farm for end-to-end tests: a temporary shared directory with a settings
// file naming it, render nodes played by the test that answer the master on
// their own, job submission with real job files, and readers of what the
// master leaves on the drive.
#include <cstdint>
#include <deque>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "job/jobwriter.h"
#include "tests/e2e/masterprocess.h"
#include "tests/node/scripted_node.h"
#include "tests/support/renderjob.h"
#include "tests/support/tempdir.h"

namespace e2e {

// One task as the master handed it to a node.
struct Assignment {
  std::string job;
  std::uint16_t process = 0;
  std::uint32_t frame = 0;
};

// How a node finishes its tasks: at once (23), through the write permission
// (22, wait for 26, write the output, 28), or never (it keeps the task).
enum class Finish { Complete, Write, Hold };

class FarmNode {
 public:
  FarmNode(const std::string& dir, const std::string& name, std::uint16_t rating, std::uint32_t caps,
           Finish finish);

  // Creates NAME.OUT and writes the registration.
  void Register(std::uint16_t version = 1);
  // Forgets the old session (its files) and registers again, as a node does
  // when its master came back.
  void Reregister();
  // Sends what waits to be sent once NAME.OUT is free, then takes a packet
  // from NAME.IN and answers it.
  void Step();

  testing_support::ScriptedNode files;
  std::uint16_t rating;
  std::uint32_t caps;
  Finish finish;
  std::uint32_t cpuSeconds = 5;
  std::vector<std::uint16_t> received;     // message numbers, in order
  std::vector<Assignment> tasks;            // every task handed to it
  std::optional<Assignment> current;        // the task it works on
  std::vector<Assignment> finished;         // tasks it reported done

 private:
  struct Outgoing {
    std::uint16_t msg, wArg;
    std::uint32_t dwArg;
  };
  void WriteOutput(const Assignment& task);
  void Finished();
  std::string dir_;
  std::string lastJob_;
  std::deque<Outgoing> outbox_;
};

class Farm {
 public:
  Farm();
  // The shared directory, ending in '/'.
  std::string Shared() const { return temp.Dir() + "net/"; }
  std::string SettingsFile() const { return temp.File("velmora.ini"); }

  // Starts the master headless on this farm with a short tick.
  std::unique_ptr<MasterProcess> StartMaster(const std::vector<std::string>& extra = {});
  FarmNode& AddNode(const std::string& name, std::uint16_t rating, std::uint32_t caps = 1,
                    Finish finish = Finish::Complete);
  void StepNodes();

  // Writes the job directory with its job file, then the notice.
  void Submit(const std::string& name, const jobwriter::JobSpec& job);
  // Writes the notice alone.
  void Notice(const std::string& name);

  void Write(const std::string& pathInShared, const std::string& data) const;
  std::string Read(const std::string& pathInShared) const;
  bool Exists(const std::string& pathInShared) const;
  // The event log of the job, and its records ("A 5 0 FAST ..." lines).
  std::string EventLog(const std::string& job) const { return Read(job + "/" + job + ".LOG"); }
  std::vector<std::string> EventRecords(const std::string& job) const;
  std::string JobList() const { return Read("JOBLIST.TXT"); }

  testing_support::TempDir temp;
  std::vector<std::unique_ptr<FarmNode>> nodes;
};

// A job of `frames` Render frames (process 0), a per-frame Render step on
// them (process 1), and per-frame Net-to-Disk tasks that carry the result
// off the farm (process 2, the goal).
jobwriter::JobSpec ThreeProcessJob(std::uint32_t frames);
// A job of `frames` Render frames, the goal itself.
using testing_support::RenderJob;

}  // namespace e2e
