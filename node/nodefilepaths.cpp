#include "node/nodefilepaths.h"

#include <cerrno>

#include "base/dosname.h"
#include "foundation/globals.h"
#include "foundation/usererror.h"
#include "platform/files.h"
#include "platform/path.h"

std::string SpeltNodeFilePath(const char* name, const char* ext) {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, name, ext);
}

std::string NodeFilePath(const char* name, const char* ext) {
  return platform::ResolvePath(SpeltNodeFilePath(name, ext));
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
