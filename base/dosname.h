#pragma once
// Names of jobs and nodes come from file names other programs wrote; each
// becomes part of paths in the shared directory, so only a plain DOS base
// name is taken.

// True when `name` is a DOS base name: 1 to 8 characters, each a letter, a
// digit or one of _ - $ ~ ! # % & @ ^ ( ) { } ', so it can be neither "." nor
// "..", nor hold a dot, a separator, a blank or a wildcard.
bool IsDosName(const char* name);
