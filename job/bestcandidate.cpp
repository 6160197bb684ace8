/*
 * Sorts task types into rank classes and uses the ranks to decide whether an offered task
 * displaces the one held, which it leaves unchanged.
 */
#include "job/bestcandidate.h"

#include "job/jobstate.h"

CandidateClass ClassOfType(std::uint16_t type) {
  switch (type) {
    case ttNetToVtr:
    case ttNetToDisk: return ccNetOut;
    case ttVtrToNet:
    case ttDiskToNet: return ccNetIn;
    case ttNetToMovie: return ccMovie;
    case ttRender: return ccRender;
    default: return ccOther;
  }
}

int BestCandidate::_isBestTask(std::uint16_t type, std::uint16_t minVM, std::uint16_t ram,
                               std::int16_t jobOrder) const {
  if (BestTaskType == 0) return 1;
  const int best = RankOfClass(ClassOfType(BestTaskType));
  const int offered = RankOfClass(ClassOfType(type));
  if (offered != best) return offered < best;
  // This rank also holds ccOther, hence the ttRender tests below.
  if (best != RankOfClass(ccRender)) return 0;
  const std::uint16_t needed = static_cast<std::uint16_t>(minVM + 4);
  const std::uint16_t twiceRam = static_cast<std::uint16_t>(ram * 2);
  // Against a best of 64 MB, 59 MB wins on a node with 31 MB (63 and 62 are below 64); 60 MB
  // needed or 32 MB of RAM would not.
  return jobOrder == 0 && BestTaskType == ttRender && type == ttRender && needed < BestTaskVM &&
         twiceRam < BestTaskVM;
}
