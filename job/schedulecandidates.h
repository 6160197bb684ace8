#pragma once
// The choice of the best ready task for one node from the ready lists of
// the jobs (job/schedulereadylist.h), in a few look-ups per job instead of
// another walk.
//
// The order within a rank class is the order of the walk, and a list holds
// each task once: a task the walk meets again along another path, with no
// state changed since, is ready again and loses to its first appearance, so
// leaving out the repeats changes no choice.
#include <cstdint>
#include <span>

#include "job/bestcandidate.h"
#include "job/schedulereadylist.h"

class Node;

class cCandidateChoice {
 public:
  // Finds the best candidate for `node` by the job order setting `jobOrder`
  // among the ready tasks of `lists` (in job order) the node may take,
  // leaving it in `best`, which the caller has reset. With `preferOthers` a
  // task that has errored on the node is passed over, kept for another node
  // (Avoided() then says so).
  void Choose(std::span<cReadyList* const> lists, const Node& node, std::int16_t jobOrder, bool preferOthers,
              BestCandidate& best);
  // Whether the last Choose passed over a task for its node.
  bool Avoided() const { return avoided_; }

 private:
  using Slot = cReadyList::Slot;
  using Queue = cReadyList::Queue;
  using Candidate = cReadyList::Candidate;
  // A ready task in its queue.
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

  // The earliest ready task of `cls` the node of `filter` may take from the
  // queues of tasks for any node and of those for that node; empty when
  // there is none.
  Pick First(cReadyList& list, CandidateClass cls, const Filter& filter);
  // The first ready task of `queue` (slot `slot`) the node may take.
  Pick FirstIn(Queue& queue, Slot slot, const Job& job, const Filter& filter);
  // Offers `pick` of `job` to the best so far, which takes it if it wins.
  static void Offer(const Node& node, std::int16_t jobOrder, Job& job, Pick pick, BestCandidate& best);

  bool avoided_ = false;
};
