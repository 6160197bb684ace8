#pragma once
// The ready tasks one walk over the jobs found, kept per job, rank class and
// required node in the order the walk found them, so that the best task for
// any node is a few look-ups per job instead of another walk.
//
// The order within a rank class is the order of the walk, and the walk offers
// each task in it once: a task it meets again along another path, with no
// state changed since, is ready again and loses to its first appearance, so
// leaving out the repeats changes no choice.
#include <array>
#include <cstdint>
#include <unordered_map>
#include <vector>

#include "job/bestcandidate.h"
#include "job/task.h"

class Job;
class Node;

// The key of a node name for matching without regard to case: its first 8
// characters upper-cased and packed into 64 bits; 0 for an empty name.
std::uint64_t NodeNameKey(const char* name);

class cCandidateIndex {
 public:
  // Forgets every candidate.
  void Clear();
  // Records a ready task of `job` whose type (low 16 bits) is `type`, neither
  // 0 nor a null task, and whose process requires the node with key
  // `reqNodeKey` (0: any node). Tasks come in the order of the walk.
  void Record(Job& job, const Task& task, std::uint16_t type, std::uint64_t reqNodeKey);
  // Finds the best candidate for `node` by the job order setting `jobOrder`,
  // leaving it in `best`, which the caller has reset.
  void Choose(const Node& node, std::int16_t jobOrder, BestCandidate& best);
  // Forgets the candidate the last Choose found (it has been handed out).
  void DropChosen();

 private:
  struct Candidate {
    Task task;
    std::uint32_t order;  // place in the walk within its job
    std::uint16_t type;
  };
  // Candidates of one class and required node, first found first.
  struct Queue {
    std::vector<Candidate> items;
    std::size_t head = 0;  // items before it have been handed out
    const Candidate* Front() const { return head < items.size() ? &items[head] : nullptr; }
  };
  struct JobEntry {
    Job* job = nullptr;
    std::uint32_t count = 0;  // candidates recorded
    // By required node key, one queue per class.
    std::unordered_map<std::uint64_t, std::array<Queue, kCandidateClasses>> queues;
  };

  // The earlier front of the two queues of `cls` that `key` may take: those
  // of tasks for any node and those for the node `key`. Null when both are empty.
  static Queue* First(JobEntry& entry, CandidateClass cls, std::uint64_t key);
  // Offers the front of `queue` to the best so far and keeps it if it wins.
  void Offer(const Node& node, std::int16_t jobOrder, JobEntry& entry, Queue& queue, BestCandidate& best);

  std::vector<JobEntry> entries_;  // jobs with candidates, in job order
  Queue* chosen_ = nullptr;        // where the best candidate came from
};
