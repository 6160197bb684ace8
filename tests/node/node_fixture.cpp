/*
 * Gives the node tests jobs loaded from real job files, hands single frames to a node and reads a
 * job's event log back as plain records.
 */
#include "tests/node/node_fixture.h"

#include "job/jobwriter.h"
#include "platform/files.h"

namespace testing_support {

Job& NodeLinkTest::MakeJob(const char* name) {
  jobs.push_back(std::make_unique<Job>(name));
  LoadJob(*jobs.back());
  // The list owns each job through a pointer, so this reference stays valid when later jobs make
  // the list grow.
  return *jobs.back();
}

void NodeLinkTest::LoadJob(Job& job) {
  jobwriter::JobSpec shape;
  shape.goalLast = 9;
  jobwriter::ProcessSpec frames;
  frames.last = 9;
  shape.processes.push_back(frames);
  EXPECT_EQ(platform::MakeDirectory(job.JobDirectory()), 0);
  EXPECT_EQ(jobwriter::WriteJobFile(job.JobFilePath(), shape), 0);
  EXPECT_EQ(job.LoadJobRec(), 0);
}

NetPacket NodeLinkTest::Give(Node* node, ScriptedNode& agent, Job& job, std::uint32_t frame) {
  Task task{0, frame};
  job.AssignTask(node, task);
  std::optional<NetPacket> packet = agent.Take();
  EXPECT_TRUE(packet.has_value());
  // With no packet the expectation above has already failed, and the test goes on with an empty
  // one.
  return packet.value_or(NetPacket{});
}

std::vector<LoggedEvent> NodeLinkTest::Events(const Job& job) {
  std::vector<LoggedEvent> events;
  cLogRead log(job.szName);
  while (!log.AtEnd())
    if (log.NextEntry()) events.push_back({log.cEvent, log.lFrame, log.szNode, log.lValue});
  return events;
}

}  // namespace testing_support
