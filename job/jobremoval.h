#pragma once
#include <string>
// Removed jobs' directories leave the shared directory at once and are
// deleted a bounded number of entries per poll cycle, so that a job of tens
// of thousands of frames doesn't hold up the cycle it ends in: a directory is
// renamed into a hidden folder of the shared directory (one call), and every
// clean-up deletes some of what that folder holds. A master stopped
// meanwhile goes on at its next start.

// The hidden folder, in the shared directory.
inline constexpr const char* kRemovalFolder = ".velmora-removing";
// The entries one clean-up deletes at most.
inline constexpr unsigned kRemovalsPerCycle = 256;

// Moves the job directory `dir` (as JobPath found it) of the job `name` into
// the folder. False when it can't be moved: the caller removes it in place.
bool MoveJobDirectoryAway(const std::string& dir, const char* name);

// Deletes up to kRemovalsPerCycle entries of the folder; no file call at all
// once the folder was found empty. An error is reported once (#258), and the
// folder is then left alone until the next start.
void RemoveSomeJobFiles();
