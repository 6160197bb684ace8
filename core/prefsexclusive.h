#pragma once
// The check that no other master on this machine uses the same shared
// directory.
#include <string>

// Takes the exclusive-use token "Velmora " + the shared directory on the
// first call; later calls give the first call's answer. When another master
// holds it, shows the refusal through the shell. Returns non-zero when this
// master may use the shared directory. The token lives until the program ends.
int CheckExclusive();

// The token's name for the shared directory as drive and directory merged.
std::string ExclusiveTokenName();
