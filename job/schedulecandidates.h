#pragma once
// The ready tasks one walk over the jobs found, kept per job, required node
// and task type in the order the walk found them, so that the best task for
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
  // Finds the best candidate for `node` by the job order setting `jobOrder`
  // among the tasks the node may take, leaving it in `best`, which the
  // caller has reset. With `preferOthers` a task that has errored on the
  // node is passed over, kept for another node (Avoided() then says so).
  void Choose(const Node& node, std::int16_t jobOrder, bool preferOthers, BestCandidate& best);
  // Forgets the candidate the last Choose found (it has been handed out).
  void DropChosen();
  // Whether a Choose since the last Clear passed over a task for its node.
  bool Avoided() const { return avoided_; }

 private:
  struct Candidate {
    Task task;
    std::uint32_t order;  // place in the walk within its job
    std::uint16_t type;
    bool taken = false;   // handed out
  };
  // Candidates of one type slot and required node, first found first.
  struct Queue {
    std::vector<Candidate> items;
    std::size_t head = 0;  // items before it have been handed out
  };
  // The task types that have a queue of their own, and one for the rest.
  enum Slot : int { slNetToVtr, slNetToDisk, slVtrToNet, slDiskToNet, slMovie, slRender, slOther, kSlots };
  struct JobEntry {
    Job* job = nullptr;
    std::uint32_t count = 0;  // candidates recorded
    // By required node key, one queue per slot.
    std::unordered_map<std::uint64_t, std::array<Queue, kSlots>> queues;
  };
  // A candidate in its queue.
  struct Pick {
    Queue* queue = nullptr;
    std::size_t item = 0;
    explicit operator bool() const { return queue != nullptr; }
    const Candidate& operator*() const { return queue->items[item]; }
  };
  // What one Choose asks of a candidate.
  struct Filter {
    const Node& node;
    std::uint64_t key;  // the node's name key
    bool preferOthers;
  };

  static Slot SlotOfType(std::uint16_t type);
  // The earliest candidate of `cls` the node of `filter` may take from the
  // queues of tasks for any node and of those for that node; empty when
  // there is none.
  Pick First(JobEntry& entry, CandidateClass cls, const Filter& filter);
  // The first candidate of `queue` (slot `slot`) the node may take.
  Pick FirstIn(Queue& queue, Slot slot, const Job& job, const Filter& filter);
  // Offers `pick` to the best so far and keeps it if it wins.
  void Offer(const Node& node, std::int16_t jobOrder, JobEntry& entry, Pick pick, BestCandidate& best);

  std::vector<JobEntry> entries_;  // jobs with candidates, in job order
  Pick chosen_;                    // where the best candidate came from
  bool avoided_ = false;
};
