#pragma once
// A node's four files in the master's shared directory: their paths and their
// deletion.
#include <string>
#include <string_view>
#include <unordered_set>

#include "node/nodefiles.h"

// The path of the node file `name` + `ext` in the shared directory, spelled
// as the name and extension are.
std::string SpeltNodeFilePath(const char* name, const char* ext);
// The same path, spelled as on disk when a file of that name exists in another case.
std::string NodeFilePath(const char* name, const char* ext);

// The names in the shared directory, taken from one listing, so that looking
// up a node file that does not exist as spelt costs no listing of its own.
// While an index is in use, a file absent as spelt is looked for in another
// case only when the listing held a name of that spelling in some case.
// Adding a name only keeps it: the names are put in a table at the first
// question, so a cycle that asks none costs no more than the listing.
class NodeFileIndex {
 public:
  // Keeps `name` (as listed) in the index.
  void Add(std::string_view name);
  // True when the listing held `name` in some case.
  bool Holds(std::string_view name) const;

 private:
  std::string listed_;  // the names as listed, each followed by a '/', which no name holds
  mutable std::string upperNames_;  // listed_ in upper case, once asked
  mutable std::unordered_set<std::string_view> upper_;  // the names of upperNames_
  mutable bool built_ = false;
};

// Makes the node-file look-ups use `index` (not owned) until it is set to null.
void UseNodeFileIndex(const NodeFileIndex* index);
// True when the node file `name` + `ext` exists in some case.
bool NodeFileExists(const char* name, const char* ext);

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
