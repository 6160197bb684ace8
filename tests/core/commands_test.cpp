// Job commands applied after a question: poll cycles run while it is up, and
// a job gone by the time it is answered is left alone.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>

#include "core/commands.h"
#include "core/pollcycle.h"
#include "foundation/menus.h"
#include "job/jobcont.h"
#include "node/netpacket.h"
#include "tests/job/jobfixture.h"
#include "tests/support/settingsguard.h"

namespace {

using jobtest::Goal;
using jobtest::Proc;

class CommandsTest : public jobtest::JobFixture {
 protected:
  ~CommandsTest() override {
    shell->whileAsking = nullptr;
    while (Job* job = Jobs.Pop()) delete job;
  }
  // A job of two frames in the container.
  Job* Add(const char* name) {
    WriteJob(name, Goal(0, 0, 1, 1, {Proc(0, 1)}));
    Job* job = nullptr;
    EXPECT_EQ(0, Jobs.AddNewJob(&job, name));
    return job;
  }

  testing_support::SettingsGuard globals;
};

TEST_F(CommandsTest, DeleteAnsweredAfterItsJobIsGoneChangesNothing) {
  // What the cycles did while the question was up, to a job the test keeps.
  const struct {
    const char* what;
    std::function<void(Job&)> meanwhile;
  } cases[] = {
      {"removed from the container", [](Job& job) { Jobs.Remove(&job); }},
      {"its address taken by another job", [](Job& job) { std::strcpy(job.szName, "OTHER"); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    Job* job = Add("ANIM");
    shell->whileAsking = [&] { c.meanwhile(*job); };
    EXPECT_EQ(cmdDone, DoCoreCommand(IDM_DELETEJOB, job));
    EXPECT_EQ(1u, shell->questions.size());
    EXPECT_EQ(0, job->bRemove);
    if (!Jobs.Holds(job)) delete job;
    while (Job* left = Jobs.Pop()) delete left;
    shell->Clear();
  }
}

TEST_F(CommandsTest, DeleteAnsweredAfterAPollCycleRemovedTheJobTouchesNoFreedJob) {
  Job* job = Add("ANIM");
  Job* beta = Add("BETA");
  shell->whileAsking = [&] {
    job->bRemove = 1;  // completed meanwhile, say; the clean-up deletes it
    PollCycle();
  };
  EXPECT_EQ(cmdDone, DoCoreCommand(IDM_DELETEJOB, job));
  ASSERT_EQ(1, Jobs.lCount);
  EXPECT_EQ(beta, Jobs.GetPtr(0));
  EXPECT_EQ(0, beta->bRemove);
}

TEST_F(CommandsTest, DeleteOfAJobStillThereMarksIt) {
  Job* job = Add("ANIM");
  shell->whileAsking = [] { PollCycle(); };
  DoCoreCommand(IDM_DELETEJOB, job);
  EXPECT_EQ(1, job->bRemove);
}

TEST_F(CommandsTest, RequeueOfAJobNoLongerInTheContainerChangesNothing) {
  Job* job = Add("ANIM");
  jobtest::Finish(*job, 0, 0, tecGeneralTaskError);
  ASSERT_EQ(1u, job->lErrors());
  Jobs.Remove(job);
  EXPECT_EQ(cmdDone, DoCoreCommand(IDM_REDOERRS, job));
  EXPECT_EQ(1u, job->lErrors());
  delete job;
}

}  // namespace
