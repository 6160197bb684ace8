#include "job/schedulecandidates.h"

#include <iterator>
#include <utility>

#include "base/namekey.h"
#include "job/job.h"
#include "node/node.h"

namespace {

// Render tasks need the render bit and at least the job's minimum virtual
// memory.
bool CanRender(const Node& node, const Job& job) {
  return (node.dwCaps & capRenders) != 0 && node.wVirtMem >= job.minVM;
}

}  // namespace

cCandidateChoice::Pick cCandidateChoice::FirstIn(Queue& queue, Slot slot, const Job& job, const Filter& filter) {
  std::size_t n = queue.active.Next(0);
  if (n == cActiveSet::kNone) return {};
  // A whole slot of one type the node does not take is passed at once.
  if (slot != cReadyList::slOther && !filter.node.TakesType(queue.items[n].type)) return {};
  const bool avoid = filter.preferOthers && job.HasRetries();
  for (; n != cActiveSet::kNone; n = queue.active.Next(n + 1)) {
    const Candidate& candidate = queue.items[n];
    if (slot == cReadyList::slOther && !filter.node.TakesType(candidate.type)) continue;
    if (avoid && job.ErroredOn(candidate.task, filter.key)) {
      avoided_ = true;
      continue;
    }
    return Pick{&queue, n};
  }
  return {};
}

cCandidateChoice::Pick cCandidateChoice::First(cReadyList& list, CandidateClass cls, const Filter& filter) {
  using S = cReadyList::Slot;
  static constexpr S kNetOut[] = {S::slNetToVtr, S::slNetToDisk};
  static constexpr S kNetIn[] = {S::slVtrToNet, S::slDiskToNet};
  static constexpr S kMovie[] = {S::slMovie};
  static constexpr S kRender[] = {S::slRender};
  static constexpr S kOther[] = {S::slOther};
  const auto slots = [cls]() -> std::pair<const S*, const S*> {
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
    if (cReadyList::Queues* queues = list.QueuesFor(k)) {
      for (const S* slot = slots.first; slot != slots.second; ++slot) {
        const Pick pick = FirstIn((*queues)[*slot], *slot, list.job(), filter);
        if (pick && (!best || (*pick).order < (*best).order)) best = pick;
      }
    }
    if (filter.key == 0) break;
  }
  return best;
}

void cCandidateChoice::Offer(const Node& node, std::int16_t jobOrder, Job& job, Pick pick, BestCandidate& best) {
  const Candidate& candidate = *pick;
  if (!best._isBestTask(candidate.type, job.minVM, node.wRAM, jobOrder)) return;
  best = BestCandidate{candidate.task, candidate.type, job.minVM, &job};
}

void cCandidateChoice::Choose(std::span<cReadyList* const> lists, const Node& node, std::int16_t jobOrder,
                              bool preferOthers, BestCandidate& best) {
  avoided_ = false;
  const Filter filter{node, FoldedNameKey(node.szName), preferOthers};
  const auto barred = [&filter](const cReadyList& list) {
    return list.job().BarredNodes() != 0 && list.job().NodeBarred(filter.key);
  };
  // The first three classes: the first candidate the node may take wins.
  for (const CandidateClass cls : {ccNetOut, ccNetIn, ccMovie}) {
    for (cReadyList* list : lists) {
      if (barred(*list)) continue;
      if (const Pick pick = First(*list, cls, filter)) {
        Offer(node, jobOrder, list->job(), pick, best);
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
  for (cReadyList* list : lists) {
    if (barred(*list)) continue;
    const Pick render = CanRender(node, list->job()) ? First(*list, ccRender, filter) : Pick{};
    if (found) {
      if (render) Offer(node, jobOrder, list->job(), render, best);
      continue;
    }
    const Pick other = First(*list, ccOther, filter);
    const Pick first = !other ? render : !render ? other : ((*render).order < (*other).order ? render : other);
    if (first) {
      Offer(node, jobOrder, list->job(), first, best);
      found = true;
    }
  }
}
