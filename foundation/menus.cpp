/*
 * Turns int flags into the shell's bool menu calls; the job group fans out to six single-item
 * functions, so each item can also be switched alone.
 */
#include "foundation/menus.h"

#include "foundation/globals.h"
#include "foundation/shell.h"

namespace {
void Enable(int command, int enable) { TheShell().EnableMenuItem(command, enable != 0); }
}  // namespace

// Acts on the shell set at the time of the call; the default shell ignores menu calls, so SetShell
// must come first.
void MenuInit() {
  // Copies the flags as they stand now, so both need their values before this runs.
  TheShell().CheckMenuItem(IDM_PROCESSJOBS, bCanProcessJobs != 0);
  TheShell().CheckMenuItem(IDM_ACCEPTJOBS, bCanAddJobs != 0);
  EnableNodeMenu(0);
  EnableJobMenu(0);
}

void EnableNodeMenu(int enable) { EnableNodeDisc(enable); }
void EnableNodeDisc(int enable) { Enable(IDM_DISCONNECT, enable); }

void EnableJobMenu(int enable) {
  EnableJobStop(enable);
  EnableJobStart(enable);
  EnableJobRemove(enable);
  EnableViewLog(enable);
  EnableViewErrs(enable);
  EnableRedoErrs(enable);
}

void EnableJobStop(int enable) { Enable(IDM_STOPJOB, enable); }
void EnableJobStart(int enable) { Enable(IDM_RESTARTJOB, enable); }
void EnableJobRemove(int enable) { Enable(IDM_DELETEJOB, enable); }
void EnableViewLog(int enable) { Enable(IDM_VIEWLOG, enable); }
void EnableViewErrs(int enable) { Enable(IDM_VIEWERRS, enable); }
void EnableRedoErrs(int enable) { Enable(IDM_REDOERRS, enable); }
