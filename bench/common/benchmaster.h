#pragma once
// The master of a benchmark: its settings point at a temporary shared
// directory, it accepts and processes jobs with no disk reserve and no log
// ageing, and its console shell says nothing. Going, it deletes every node
// and job left and unsets the shell.
#include <ostream>
#include <streambuf>

#include "console/consoleshell.h"
#include "foundation/globals.h"
#include "foundation/shell.h"
#include "job/jobcont.h"
#include "node/nodecont.h"
#include "tests/support/tempdir.h"

class BenchMaster {
 public:
  BenchMaster() {
    WinApp::szNetDrive.clear();
    WinApp::szNetDir = dir.Dir();
    WinApp::wResDiskSpace = -1;
    WinApp::wLogAge = -1;
    bCanAddJobs = bCanProcessJobs = 1;
    SetShell(&shell_);
  }
  BenchMaster(const BenchMaster&) = delete;
  BenchMaster& operator=(const BenchMaster&) = delete;
  ~BenchMaster() {
    SetShell(nullptr);
    while (Node* node = Nodes.Pop()) delete node;
    while (Job* job = Jobs.Pop()) delete job;
  }

  testing_support::TempDir dir;

 private:
  class NullBuffer : public std::streambuf {
   protected:
    int overflow(int c) override { return c; }
  };
  NullBuffer nothing_;
  std::ostream silent_{&nothing_};
  ConsoleShell shell_{silent_, silent_};
};
