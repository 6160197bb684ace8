#pragma once
// The wall time of one poll cycle of a desktop benchmark, with the repaints
// the cycle asked for done before the clock stops.
#include <QCoreApplication>
#include <chrono>

#include "core/pollcycle.h"

inline double TimedPollCycle() {
  const auto start = std::chrono::steady_clock::now();
  PollCycle();
  QCoreApplication::processEvents();
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}
