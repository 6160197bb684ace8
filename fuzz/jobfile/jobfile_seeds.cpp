// Writes the seed corpus of the job file fuzzer into the directory given as
// the only argument (created when missing): small well-formed jobs covering each map kind, a chain of
// processes, and a goal on a process with a required node.
#include <string>
#include <vector>

#include "fuzz/common/seedwriter.h"
#include "job/jobwriter.h"

using jobwriter::IndexTable;
using jobwriter::JobSpec;
using jobwriter::Linear;
using jobwriter::ProcessSpec;

namespace {

ProcessSpec Process(std::uint32_t first, std::uint32_t last, std::uint16_t outputs) {
  ProcessSpec p;
  p.first = first;
  p.last = last;
  p.outputs = outputs;
  return p;
}

JobSpec Seed(int n) {
  JobSpec job;
  job.submitter = "seeder";
  job.processes.push_back(Process(0, 9, 1));
  switch (n) {
    case 0:  // one process, no inputs
      job.goalLast = 9;
      break;
    case 1: {  // linear map onto the previous frame of a second process
      ProcessSpec p = Process(1, 9, 2);
      p.inputs = {Linear(0, 1, 1, 9, 1, 0xFFFFFFFF)};
      job.processes.push_back(p);
      job.goalProcess = 1;
      job.goalFirst = 1;
      job.goalLast = 9;
      break;
    }
    case 2: {  // index table with a hole, required node, stepped goal
      ProcessSpec p = Process(0, 4, 1);
      p.reqNode = "render01";
      p.type = 50;
      p.inputs = {IndexTable(0, 1, 0, {0, 2, kNoProducerIndex, 6, 8})};
      job.processes.push_back(p);
      job.goalProcess = 1;
      job.goalLast = 4;
      job.goalStep = 2;
      break;
    }
    default: {  // a chain of three processes with both map kinds
      ProcessSpec p1 = Process(0, 9, 1), p2 = Process(0, 4, 1);
      p1.inputs = {Linear(0, 1, 0, 9)};
      p2.inputs = {Linear(1, 1, 0, 4, 2, 0), IndexTable(0, 1, 0, {9, 8, 7, 6, 5})};
      job.processes.push_back(p1);
      job.processes.push_back(p2);
      job.goalProcess = 2;
      job.goalLast = 4;
      break;
    }
  }
  return job;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> seeds;
  for (int n = 0; n < 4; ++n) seeds.push_back(jobwriter::BuildJobFile(Seed(n)));
  return WriteSeeds(argc, argv, seeds, ".JOB");
}
