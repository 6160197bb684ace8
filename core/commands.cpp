#include "core/commands.h"

#include "core/pollcycle.h"
#include "core/prefs.h"
#include "foundation/globals.h"
#include "foundation/menus.h"
#include "foundation/shell.h"
#include "foundation/usererror.h"
#include "job/jobcont.h"
#include "log/savelog.h"
#include "node/nodecont.h"
#include "platform/strings.h"

namespace {

// Exit: with nodes connected, asks first; ends only when every node was
// disconnected.
int Exit() {
  if (Nodes.lCount > 0) {
    const char* text = platform::LoadString(203);
    if (!TheShell().AskOkCancel("Exit Velmora", text ? text : "")) return cmdDone;
  }
  return Nodes.DisconnectAllNodes() == 1 ? cmdEndProgram : cmdDone;
}

// The start group goes to the settings file whenever one of its flags is toggled.
void SaveStartGroup() {
  cPrefs prefs(0, nullptr);
  prefs.GetProgPrefs(PREF_START);
  prefs.PutFilePrefs(PREF_START);
}

void ToggleProcessJobs() {
  bCanProcessJobs = !bCanProcessJobs;
  if (bCanProcessJobs) bRunScheduler = 1;
  TheShell().CheckMenuItem(IDM_PROCESSJOBS, bCanProcessJobs != 0);
  if (StatusView* status = TheShell().StatusWindow()) status->SetNetStatus(bCanProcessJobs, 0);
  RestartPollTimer();
  SaveStartGroup();
}

void ToggleAcceptJobs() {
  bCanAddJobs = !bCanAddJobs;
  TheShell().CheckMenuItem(IDM_ACCEPTJOBS, bCanAddJobs != 0);
  SaveStartGroup();
}

void StopJob(Job& job) {
  job.Stop();
  EnableJobStop(0);
  EnableJobStart(1);
}

void RestartJob(Job& job) {
  job.Restart();
  bRunScheduler = 1;
  EnableJobStop(1);
  EnableJobStart(0);
}

void DeleteJob(Job& job) {
  const std::string name = job.szName;
  if (!TheShell().AskYesNo("Delete Job", platform::TableText(193, name.c_str()))) return;
  // Poll cycles go on while the question is up: the job may have been
  // removed by now.
  if (!StillListed(Jobs, &job, name)) return;
  job.MarkForRemoval();
}

}  // namespace

int DoCoreCommand(unsigned id, Job* job) {
  switch (id) {
    case IDM_EXIT: return Exit();
    case IDM_DISCONNECT: Nodes.DisconnectSelectedNode(); return cmdDone;
    case IDM_DISCONNECTALL: Nodes.DisconnectAllNodes(); return cmdDone;
    case IDM_PROCESSJOBS: ToggleProcessJobs(); return cmdDone;
    case IDM_ACCEPTJOBS: ToggleAcceptJobs(); return cmdDone;
    case IDM_SHOWERRORS: UserError(nullptr); return cmdDone;
    case IDM_STOPJOB:
    case IDM_RESTARTJOB:
    case IDM_DELETEJOB:
    case IDM_VIEWLOG:
    case IDM_VIEWERRS:
    case IDM_REDOERRS: break;
    default: return cmdNotHandled;
  }
  // The job was taken from the shell, perhaps before a question: only a job
  // still in the container is acted on.
  if (!job || !Jobs.Holds(job)) return cmdDone;
  switch (id) {
    case IDM_STOPJOB: StopJob(*job); break;
    case IDM_RESTARTJOB: RestartJob(*job); break;
    case IDM_DELETEJOB: DeleteJob(*job); break;
    case IDM_VIEWLOG: job->ShowLog(' '); break;
    case IDM_VIEWERRS: job->ShowLog('E'); break;
    case IDM_REDOERRS: job->RequeueErrors(); break;
  }
  return cmdDone;
}
