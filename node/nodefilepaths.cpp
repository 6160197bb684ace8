#include "node/nodefilepaths.h"

#include <sys/stat.h>

#include <cctype>
#include <cerrno>

#include "base/dosname.h"
#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/path.h"

std::string SpeltNodeFilePath(const char* name, const char* ext) {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, name, ext);
}

namespace {

const NodeFileIndex* inUse = nullptr;

std::string Upper(std::string_view name) {
  std::string upper(name);
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper;
}

// The node file `name` + `ext` spelt as on disk, or as spelt when it does not
// exist; `listed` is false when it is known to exist in no case.
std::string Resolve(const char* name, const char* ext, bool& listed) {
  std::string spelt = SpeltNodeFilePath(name, ext);
  listed = true;
  if (!inUse) return platform::ResolvePath(spelt);
  struct stat st;
  if (::lstat(spelt.c_str(), &st) == 0) return spelt;
  const platform::PathParts parts = platform::SplitPath(spelt);
  listed = inUse->Holds(parts.name + parts.ext);
  // Only a name the listing held in another case is looked for on disk.
  return listed ? platform::FindOtherCase(spelt).value_or(spelt) : spelt;
}

}  // namespace

void NodeFileIndex::Add(std::string_view name) {
  if (built_) {  // the table is made afresh at the next question
    upper_.clear();
    built_ = false;
  }
  listed_ += name;
  listed_ += '/';
}

bool NodeFileIndex::Holds(std::string_view name) const {
  if (!built_) {
    upperNames_ = Upper(listed_);
    for (std::size_t pos = 0, end; (end = upperNames_.find('/', pos)) != std::string::npos; pos = end + 1)
      upper_.insert(std::string_view(upperNames_).substr(pos, end - pos));
    built_ = true;
  }
  return upper_.count(Upper(name)) != 0;
}

void UseNodeFileIndex(const NodeFileIndex* index) { inUse = index; }

std::string NodeFilePath(const char* name, const char* ext) {
  bool listed;
  return Resolve(name, ext, listed);
}

bool NodeFileExists(const char* name, const char* ext) {
  bool listed;
  std::string path = Resolve(name, ext, listed);
  return listed && platform::LookUp(path).has_value();
}

void DeleteNodeFiles(const char* name, NodeFileSet files) {
  if (!IsDosName(name)) return;
  struct NodeFile {
    const char* ext;
    int message;        // "Error %d(%s) deleting ... %s"
    bool madeByMaster;  // created by the master (IN) or by its rename (NOD)
  };
  static constexpr NodeFile kOrder[] = {
      {kExtIn, 289, true}, {kExtOut, 285, false}, {kExtNod, 286, true}, {kExtNew, 287, false}};
  for (const NodeFile& file : kOrder) {
    if (files == NodeFileSet::MadeByMaster && !file.madeByMaster) continue;
    std::string path = NodeFilePath(name, file.ext);
    int err = platform::RemoveFile(path);
    if (err && err != ENOENT) UserError(file.message, err, platform::ErrorText(err), path);
  }
}
