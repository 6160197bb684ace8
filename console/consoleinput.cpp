/*
 * Compares a terminal's foreground group with the process's own.
 */
#include "console/consoleinput.h"

#include <unistd.h>

// A failed tcgetpgrp gives -1, which equals no group.
bool ConsoleIsOurs(int fd) { return !isatty(fd) || tcgetpgrp(fd) == getpgrp(); }
