#pragma once
// A render node played by the test that does its tasks through the shared
// directory as a real one does: it looks for each input's file in its
// producer's output directory and answers "Frame not found" (19 with code
// 21) when one is gone; otherwise it writes its own output files and, for a
// Net-to-Disk task, stores the frame in a directory off the farm. It answers
// every task at once (23).
#include <cstdint>
#include <deque>
#include <optional>
#include <string>

#include "job/task.h"
#include "tests/node/scripted_node.h"

namespace farmtest {

class WorkingNode {
 public:
  // A node `name` of the shared directory `shared` (ending in '/') that
  // stores frames under `store`.
  WorkingNode(std::string shared, std::string name, std::string store);

  // Removes the files of an earlier session and registers.
  void Register();
  // Sends what waits once NAME.OUT is free, then takes a packet from NAME.IN
  // and answers it.
  void Step();
  // The file a Net-to-Disk task of `job` stored for `frame`.
  std::string StoredFrame(const std::string& job, std::uint32_t frame) const;

  // The next time it is given this task it answers "Frame not found" even
  // though every input is there.
  std::optional<Task> failOnce;
  int framesNotFound = 0;  // tasks it answered with code 21
  // Every time it is given this task it reports it done without writing
  // its outputs.
  std::optional<Task> neverWrites;

 private:
  struct Packet {
    std::uint16_t msg, wArg;
    std::uint32_t dwArg;
  };
  // Does the task and returns the packet that reports it.
  Packet Work(const std::string& job, const Task& task);

  testing_support::ScriptedNode files_;
  std::string shared_, store_, job_;
  std::deque<Packet> outbox_;
};

}  // namespace farmtest
