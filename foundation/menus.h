#pragma once
// The main menu's command numbers and the functions that check, enable and
// gray its items through the shell.

enum MenuCommand {
  IDM_PREFERENCES = 100,
  IDM_EXIT = 110,
  IDM_DISCONNECT = 200,
  IDM_DISCONNECTALL = 201,
  IDM_CASCADE = 210,
  IDM_TILE = 211,
  IDM_ARRANGE = 212,
  IDM_PROCESSJOBS = 300,
  IDM_ACCEPTJOBS = 301,
  IDM_STOPJOB = 310,
  IDM_RESTARTJOB = 311,
  IDM_DELETEJOB = 312,
  IDM_VIEWLOG = 320,
  IDM_VIEWERRS = 321,
  IDM_REDOERRS = 322,
  IDM_COMPLETEDJOBS = 330,
  IDM_HELP = 900,
  IDM_ABOUT = 910,
  IDM_SHOWERRORS = 911,
};

// Checks items 300 and 301 by bCanProcessJobs and bCanAddJobs and grays the
// node and job items; called once at start-up.
void MenuInit();

// Each enables its item(s) for a non-zero argument and grays them for zero.
void EnableNodeMenu(int enable);  // as EnableNodeDisc
void EnableNodeDisc(int enable);  // 200
void EnableJobMenu(int enable);   // 310, 311, 312, 320, 321, 322
void EnableJobStop(int enable);   // 310
void EnableJobStart(int enable);  // 311
void EnableJobRemove(int enable); // 312
void EnableViewLog(int enable);   // 320
void EnableViewErrs(int enable);  // 321
void EnableRedoErrs(int enable);  // 322
