#pragma once
// Whether the operator console may be read now.

// True when `fd` is no terminal, or a terminal whose foreground is this
// process's group. A master started in the background of a shell leaves the
// terminal to the shell: reading it would stop the master ("Stopped (tty
// input)"), so it runs as one without a console until it is brought to the
// foreground. A terminal whose foreground can't be told is not read.
bool ConsoleIsOurs(int fd);
