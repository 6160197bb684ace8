/*
 * Copies a fixed set of globals when constructed and writes them all back when destroyed, so the
 * protection lasts exactly as long as the object.
 */
#pragma once
// Saves the WinApp settings and the global flags for one test and puts them
// back afterwards, so tests can change them freely.
#include <cstdint>
#include <string>

#include "foundation/globals.h"

namespace testing_support {

// Covering another global takes three changes: a field, its initializer and its line in the
// destructor.
class GlobalsGuard {
 public:
  GlobalsGuard()
      : resDiskSpace_(WinApp::wResDiskSpace), logAge_(WinApp::wLogAge), jobOrder_(WinApp::bJobOrder),
        lostNodeSec_(WinApp::dwLostNodeSec), retries_(WinApp::wRetries), nodeFailLimit_(WinApp::wNodeFailLimit),
        netDrive_(WinApp::szNetDrive), netDir_(WinApp::szNetDir), editor_(WinApp::szEditor),
        startActive_(bStartActive), canProcessJobs_(bCanProcessJobs), canAddJobs_(bCanAddJobs),
        ignoreTimer_(bIgnoreTimer), runScheduler_(bRunScheduler) {}
  // A copy would write the same saved values back a second time, at the end of its own life.
  GlobalsGuard(const GlobalsGuard&) = delete;
  GlobalsGuard& operator=(const GlobalsGuard&) = delete;
  // Writes back whether or not anything changed. Farms local to a test body end before a guard in
  // the fixture, so the guard's values are the last ones set.
  ~GlobalsGuard() {
    WinApp::wResDiskSpace = resDiskSpace_;
    WinApp::wLogAge = logAge_;
    WinApp::bJobOrder = jobOrder_;
    WinApp::dwLostNodeSec = lostNodeSec_;
    WinApp::wRetries = retries_;
    WinApp::wNodeFailLimit = nodeFailLimit_;
    WinApp::szNetDrive = netDrive_;
    WinApp::szNetDir = netDir_;
    WinApp::szEditor = editor_;
    bStartActive = startActive_;
    bCanProcessJobs = canProcessJobs_;
    bCanAddJobs = canAddJobs_;
    bIgnoreTimer = ignoreTimer_;
    bRunScheduler = runScheduler_;
  }

 private:
  std::int32_t resDiskSpace_;
  std::int16_t logAge_, jobOrder_;
  std::uint32_t lostNodeSec_;
  std::uint16_t retries_, nodeFailLimit_;
  std::string netDrive_, netDir_, editor_;
  std::int16_t startActive_, canProcessJobs_, canAddJobs_, ignoreTimer_, runScheduler_;
};

}  // namespace testing_support
