#pragma once
// The menu commands that need no window, as both shells perform them: Exit,
// the node disconnects, Process Jobs and Accept Jobs, and the commands on
// the selected job. The desktop shell handles the window commands itself
// (Preferences, window arrangement, help, about, completed jobs).
class Job;

// What a command asks of the shell afterwards.
enum CommandOutcome {
  cmdNotHandled = -1,  // not a command of this set
  cmdDone = 0,
  cmdEndProgram = 1,   // Exit with every node disconnected: end the program
};

// Performs command `id` (a MenuCommand). The job commands (310 to 322) act
// on `job`, the selected job, and do nothing when it is null.
int DoCoreCommand(unsigned id, Job* job);
