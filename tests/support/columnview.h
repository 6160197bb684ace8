#pragma once
// Status windows for tests of the settings: they keep only the columns'
// shown state, and the job calls do nothing.
#include <map>

#include "foundation/shell.h"

namespace testing_support {

// A status window whose job calls do nothing; the columns are left to the test.
class ColumnsOnlyView : public StatusView {
 public:
  void AddJob(Job*) override {}
  void RemoveJob(Job*) override {}
  void UpdateJobDisplay(Job*) override {}
  void SetNetStatus(int, int) override {}
  Job* GetSelectedJob() override { return nullptr; }
};

// The columns as a map; absent columns are shown.
class ColumnMapView : public ColumnsOnlyView {
 public:
  int ColumnEnabled(int id, int on) override {
    if (on >= 0) shown[id] = on != 0;
    auto it = shown.find(id);
    return it == shown.end() ? 1 : it->second;
  }
  std::map<int, bool> shown;
};

}  // namespace testing_support
