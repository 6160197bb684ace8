#pragma once
// What the status window shows of the selected job outside the list: which
// items of the Job menu it enables, and the network status.
#include <cstdint>

class Job;

namespace ui {

struct JobMenuState {
  bool start = false, stop = false, remove = false, viewLog = false, viewErrs = false, redoErrs = false;
  bool operator==(const JobMenuState&) const = default;
};

// The Job menu for the selected job (null: none selected). A processing or
// waiting job can be stopped, a stopped one restarted; any job can be
// deleted and its log shown; its errors only when it has errored tasks.
JobMenuState MenuStateFor(const Job* job);

// The network status: 0 inactive (processing off), 1 active, 2 processing
// (a task is under way).
int NetStatus(int processing, int busy);
// Its text, from the string table ("INACTIVE", "ACTIVE", "PROCESSING").
const char* NetStatusText(int status);

}  // namespace ui
