/*
 * Checks node names and turns them into paths of a node's files in the shared directory. Building
 * a path does not check the name; deleting does, before it builds any path.
 */
#include "node/nodefiles.h"

#include <cerrno>
#include <cstring>

#include "core/globals.h"
#include "core/usererror.h"
#include "platform/files.h"
#include "platform/path.h"

bool IsValidNodeName(const char* name) {
  if (!name) return false;
  std::size_t length = std::strlen(name);
  if (length < 1 || length > 8) return false;
  for (std::size_t i = 0; i < length; ++i) {
    char c = name[i];
    bool letterOrDigit = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    // The set has no dot, slash, backslash or colon, so a name like "A.B" or "../X" is refused and
    // cannot alter the extension or the directory.
    if (!letterOrDigit && !std::strchr("_-$~!#%&@^(){}'", c)) return false;
  }
  return true;
}

std::string SpeltNodeFilePath(const char* name, const char* ext) {
  return platform::MergePath(WinApp::szNetDrive, WinApp::szNetDir, name, ext);
}

std::string NodeFilePath(const char* name, const char* ext) {
  return platform::ResolvePath(SpeltNodeFilePath(name, ext));
}

void DeleteNodeFiles(const char* name) {
  if (!IsValidNodeName(name)) return;
  struct NodeFile {
    const char* ext;
    int message;  // "Error %d(%s) deleting ... %s"
  };
  static constexpr NodeFile kOrder[] = {{kExtIn, 289}, {kExtOut, 285}, {kExtNod, 286}, {kExtNew, 287}};
  for (const NodeFile& file : kOrder) {
    std::string path = NodeFilePath(name, file.ext);
    int err = platform::RemoveFile(path);
    // A file that is already gone counts as deleted. Any other failure is reported and the loop
    // goes on to the next file.
    if (err && err != ENOENT) UserError(file.message, err, platform::ErrorText(err), path);
  }
}
