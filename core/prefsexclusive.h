#pragma once
// The check that no other master on this machine uses the same shared
// directory.
#include <string>

// Takes the exclusive-use token ExclusiveTokenName() on the
// first call; later calls give the first call's answer. When another master
// holds it, shows the refusal through the shell. Returns non-zero when this
// master may use the shared directory. The token lives until the program ends.
int CheckExclusive();

// The token's name: "Velmora " and the shared directory (drive and directory
// merged) with its links and dots resolved when it exists, ending in a separator.
std::string ExclusiveTokenName();
