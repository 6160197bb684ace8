#include "job/schedulecandidates.h"

#include "job/job.h"
#include "node/node.h"

namespace {

// Render tasks need the render bit and at least the job's minimum virtual
// memory.
bool CanRender(const Node& node, const Job& job) {
  return (node.dwCaps & capRenders) != 0 && node.wVirtMem >= job.minVM;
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

cCandidateIndex::Slot cCandidateIndex::SlotOfType(std::uint16_t type) {
  switch (type) {
    case ttNetToVtr: return slNetToVtr;
    case ttNetToDisk: return slNetToDisk;
    case ttVtrToNet: return slVtrToNet;
    case ttDiskToNet: return slDiskToNet;
    case ttNetToMovie: return slMovie;
    case ttRender: return slRender;
    default: return slOther;
  }
}

void cCandidateIndex::Clear() {
  entries_.clear();
  chosen_ = Pick{};
  avoided_ = false;
}

void cCandidateIndex::Record(Job& job, const Task& task, std::uint16_t type,
                             std::uint64_t reqNodeKey) {
  if (entries_.empty() || entries_.back().job != &job) entries_.push_back(JobEntry{&job, 0, {}});
  JobEntry& entry = entries_.back();
  entry.queues[reqNodeKey][SlotOfType(type)].items.push_back({task, entry.count++, type});
}

cCandidateIndex::Pick cCandidateIndex::FirstIn(Queue& queue, Slot slot, const Job& job,
                                               const Filter& filter) {
  // A whole slot of one type the node does not take is passed at once.
  if (slot != slOther && queue.head < queue.items.size() && !filter.node.TakesType(queue.items[queue.head].type))
    return {};
  const bool avoid = filter.preferOthers && job.HasRetries();
  for (std::size_t n = queue.head; n < queue.items.size(); ++n) {
    const Candidate& candidate = queue.items[n];
    if (candidate.taken) continue;
    if (slot == slOther && !filter.node.TakesType(candidate.type)) continue;
    if (avoid && job.ErroredOn(candidate.task, filter.key)) {
      avoided_ = true;
      continue;
    }
    return Pick{&queue, n};
  }
  return {};
}

cCandidateIndex::Pick cCandidateIndex::First(JobEntry& entry, CandidateClass cls, const Filter& filter) {
  static constexpr Slot kNetOut[] = {slNetToVtr, slNetToDisk};
  static constexpr Slot kNetIn[] = {slVtrToNet, slDiskToNet};
  static constexpr Slot kMovie[] = {slMovie};
  static constexpr Slot kRender[] = {slRender};
  static constexpr Slot kOther[] = {slOther};
  const auto slots = [cls]() -> std::pair<const Slot*, const Slot*> {
    switch (cls) {
      case ccNetOut: return {std::begin(kNetOut), std::end(kNetOut)};
      case ccNetIn: return {std::begin(kNetIn), std::end(kNetIn)};
      case ccMovie: return {std::begin(kMovie), std::end(kMovie)};
      case ccRender: return {std::begin(kRender), std::end(kRender)};
      default: return {std::begin(kOther), std::end(kOther)};
    }
  }();
  Pick best;
  for (const std::uint64_t k : {std::uint64_t{0}, filter.key}) {
    const auto found = entry.queues.find(k);
    if (found != entry.queues.end()) {
      for (const Slot* slot = slots.first; slot != slots.second; ++slot) {
        const Pick pick = FirstIn(found->second[*slot], *slot, *entry.job, filter);
        if (pick && (!best || (*pick).order < (*best).order)) best = pick;
      }
    }
    if (filter.key == 0) break;
  }
  return best;
}

void cCandidateIndex::Offer(const Node& node, std::int16_t jobOrder, JobEntry& entry, Pick pick,
                            BestCandidate& best) {
  const Candidate& candidate = *pick;
  if (!best._isBestTask(candidate.type, entry.job->minVM, node.wRAM, jobOrder)) return;
  best = BestCandidate{candidate.task, candidate.type, entry.job->minVM, entry.job};
  chosen_ = pick;
}

void cCandidateIndex::Choose(const Node& node, std::int16_t jobOrder, bool preferOthers, BestCandidate& best) {
  chosen_ = Pick{};
  const Filter filter{node, NodeNameKey(node.szName), preferOthers};
  const auto barred = [&filter](const JobEntry& entry) {
    return entry.job->BarredNodes() != 0 && entry.job->NodeBarred(filter.key);
  };
  // The first three classes: the first candidate the node may take wins.
  for (const CandidateClass cls : {ccNetOut, ccNetIn, ccMovie}) {
    for (JobEntry& entry : entries_) {
      if (barred(entry)) continue;
      if (const Pick pick = First(entry, cls, filter)) {
        Offer(node, jobOrder, entry, pick, best);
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
    if (barred(entry)) continue;
    const Pick render = CanRender(node, *entry.job) ? First(entry, ccRender, filter) : Pick{};
    if (found) {
      if (render) Offer(node, jobOrder, entry, render, best);
      continue;
    }
    const Pick other = First(entry, ccOther, filter);
    const Pick first = !other ? render : !render ? other : ((*render).order < (*other).order ? render : other);
    if (first) {
      Offer(node, jobOrder, entry, first, best);
      found = true;
    }
  }
}

void cCandidateIndex::DropChosen() {
  if (chosen_) {
    Queue& queue = *chosen_.queue;
    queue.items[chosen_.item].taken = true;
    while (queue.head < queue.items.size() && queue.items[queue.head].taken) ++queue.head;
  }
  chosen_ = Pick{};
}
