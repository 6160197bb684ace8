#pragma once
// File helpers of the agent for the job directories in the shared directory
// and its own store: names found without regard to case, inputs read without
// following links, results written whole.
#include <cstdint>
#include <string>

#include "platform/files.h"

// The first file in `dir` named `base` with any extension ("indx0007.*"),
// as a full path; empty when there is none.
std::string FirstFileNamed(const std::string& dir, const std::string& base);

// The file name part of a path.
std::string FileNameOf(const std::string& path);
// Gives the output a renderer wrote as `base` + the frame number (padded
// with zeros or not) + an extension, as Blender names a frame when its
// output path has no '#', the name `base` + that extension, unless a file
// named `base` is there already. Returns 0 (also when there is nothing to
// rename) or the errno of the rename.
int AdoptNumberedOutput(const std::string& dir, const std::string& base, std::uint32_t frame);

// Reads a regular file, refusing a symbolic link in its place (the shared
// directory is written by other programs). Returns 0 or errno.
int ReadInputFile(const std::string& path, std::string& data);

// Copies `from` into the directory `dir` under `name`, replacing a file of
// that name whole, as ReplaceFile does with `after`. Returns 0 or errno.
int CopyInto(const std::string& from, const std::string& dir, const std::string& name,
             platform::AfterWrite after = platform::AfterWrite::KeepCached);
