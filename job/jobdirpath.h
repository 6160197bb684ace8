#pragma once
// Paths inside a job's directory in the master's shared directory.
#include <string>
#include <string_view>

#include "platform/dirhandle.h"

// The path of `inside` (a relative path; empty for the directory itself) in
// the job directory of `job`, each component spelt as found on disk and none
// followed if it is a symbolic link, so that no job path leaves the shared
// directory. 0; ELOOP when a component is a link (`path` then names it);
// EINVAL when `job` can't name a job directory or `inside` climbs out.
int JobPath(const char* job, std::string_view inside, std::string& path);

// The directory `inside` of the job directory of `job`, with `path` set as
// JobPath sets it and the same result. Where every component is spelt as on
// disk, `dir` is that directory opened beneath the shared directory in one
// call that refuses a link anywhere on the way; else `dir` is left closed and
// `path` is what JobPath found, component by component.
int OpenJobDirectory(const char* job, std::string_view inside, platform::DirHandle& dir, std::string& path);
