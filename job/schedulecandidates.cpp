#include "job/schedulecandidates.h"

#include "job/job.h"
#include "node/node.h"

namespace {

// Render tasks need the render bit and at least the job's minimum virtual
// memory.
bool CanRender(const Node& node, const Job& job) {
  return (node.dwCaps & 1u) != 0 && node.wVirtMem >= job.minVM;
}

}  // namespace

std::uint64_t NodeNameKey(const char* name) {
  std::uint64_t key = 0;
  for (int n = 0; n < 8 && name[n]; ++n) {
    unsigned char c = static_cast<unsigned char>(name[n]);
    if (c >= 'a' && c <= 'z') c = static_cast<unsigned char>(c - 'a' + 'A');
    key |= std::uint64_t{c} << (8 * n);
  }
  return key;
}

void cCandidateIndex::Clear() {
  entries_.clear();
  chosen_ = nullptr;
}

void cCandidateIndex::Record(Job& job, const Task& task, std::uint16_t type,
                             std::uint64_t reqNodeKey) {
  if (entries_.empty() || entries_.back().job != &job) entries_.push_back(JobEntry{&job, 0, {}});
  JobEntry& entry = entries_.back();
  entry.queues[reqNodeKey][ClassOfType(type)].items.push_back({task, entry.count++, type});
}

cCandidateIndex::Queue* cCandidateIndex::First(JobEntry& entry, CandidateClass cls,
                                               std::uint64_t key) {
  Queue* best = nullptr;
  for (const std::uint64_t k : {std::uint64_t{0}, key}) {
    const auto found = entry.queues.find(k);
    if (found == entry.queues.end()) continue;
    Queue& queue = found->second[cls];
    const Candidate* front = queue.Front();
    if (front && (!best || front->order < best->Front()->order)) best = &queue;
    if (key == 0) break;
  }
  return best;
}

void cCandidateIndex::Offer(const Node& node, std::int16_t jobOrder, JobEntry& entry, Queue& queue,
                            BestCandidate& best) {
  const Candidate& candidate = *queue.Front();
  if (!best._isBestTask(candidate.type, entry.job->minVM, node.wRAM, jobOrder)) return;
  best = BestCandidate{candidate.task, candidate.type, entry.job->minVM, entry.job};
  chosen_ = &queue;
}

void cCandidateIndex::Choose(const Node& node, std::int16_t jobOrder, BestCandidate& best) {
  chosen_ = nullptr;
  const std::uint64_t key = NodeNameKey(node.szName);
  // The first three classes: the first candidate the node may take wins.
  for (const CandidateClass cls : {ccNetOut, ccNetIn, ccMovie}) {
    for (JobEntry& entry : entries_) {
      if (Queue* queue = First(entry, cls, key)) {
        Offer(node, jobOrder, entry, *queue, best);
        return;
      }
    }
  }
  // The last rank: the first candidate wins, unless a Render task of a later
  // job needing less memory replaces it (the memory rule of _isBestTask).
  // Later Render tasks of the same job need the same memory and never replace
  // it: a node's virtual memory comes from one byte of its registration, so
  // vm + 4 cannot wrap for a job the node can render.
  bool found = false;
  for (JobEntry& entry : entries_) {
    Queue* render = CanRender(node, *entry.job) ? First(entry, ccRender, key) : nullptr;
    if (found) {
      if (render) Offer(node, jobOrder, entry, *render, best);
      continue;
    }
    Queue* other = First(entry, ccOther, key);
    Queue* first = !other ? render
                   : !render ? other
                   : (render->Front()->order < other->Front()->order ? render : other);
    if (first) {
      Offer(node, jobOrder, entry, *first, best);
      found = true;
    }
  }
}

void cCandidateIndex::DropChosen() {
  if (chosen_) ++chosen_->head;
  chosen_ = nullptr;
}
