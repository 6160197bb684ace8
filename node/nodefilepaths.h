#pragma once
// A node's four files in the master's shared directory: their paths and their
// deletion.
#include <string>

#include "node/nodefiles.h"

// The path of the node file `name` + `ext` in the shared directory, spelled
// as the name and extension are.
std::string SpeltNodeFilePath(const char* name, const char* ext);
// The same path, spelled as on disk when a file of that name exists in another case.
std::string NodeFilePath(const char* name, const char* ext);

// Which of a node's files DeleteNodeFiles deletes.
enum class NodeFileSet {
  All,           // the four files
  MadeByMaster,  // NAME.IN and NAME.NOD: one session's files, without the node's own
};

// Deletes NAME.IN, NAME.OUT, NAME.NOD and NAME.NEW of the node `name`, or the
// two of them that the master made. Missing files are no error; other
// failures are reported and the next file is tried. A name that is not a
// valid node name touches nothing.
void DeleteNodeFiles(const char* name, NodeFileSet files = NodeFileSet::All);
