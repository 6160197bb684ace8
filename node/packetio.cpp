// The two packet operations of a node session: one packet into NAME.IN, one
// packet out of NAME.OUT. Sizes come from the directory search before the file
// is opened; every open takes the exclusive sharing lock, so a node that has
// the file open at that moment makes the open fail instead of racing with it.
#include <cerrno>

#include "foundation/usererror.h"
#include "node/node.h"
#include "node/nodefilepaths.h"
#include "platform/clock.h"
#include "platform/dirsearch.h"
#include "platform/files.h"
#include "platform/sharedfile.h"

int Node::SendPacket(unsigned short msg, unsigned short wArg, unsigned long dwArg,
                     const char* jobName, int quiet) {
  NetPacket packet;
  packet.Set(msg, wArg, static_cast<std::uint32_t>(dwArg), jobName);

  std::string path = SpeltNodeFilePath(szName, kExtIn);
  const std::optional<std::uint64_t> size = platform::LookUpSize(path, &path);
  if (!size) {
    bErrors |= errGone;
    UserError(279, path);
    return 0;
  }
  if (*size != 0) {
    if (!quiet) {
      UserError(280, szName, static_cast<long>(*size));
      bErrors |= errInBusy;
    }
    return 0;
  }
  platform::SharedFile file;
  if (file.Open(path, platform::SharedFile::Mode::Write) != 0) {
    if (!quiet) {
      UserError(279, path);
      bErrors |= errInBusy;
    }
    return 0;
  }
  unsigned char bytes[NetPacket::kSize];
  packet.ToBytes(bytes);
  if (file.WriteAt(0, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) {
    bErrors |= errShortWrite;
    UserError(281, szName);
    return 0;
  }
  return 1;
}

int Node::GetWaitingMessage(NetPacket* packet) {
  std::string path = SpeltNodeFilePath(szName, kExtOut);
  const std::optional<std::uint64_t> size = platform::LookUpSize(path, &path);
  if (!size) {
    bErrors |= errGone;
    return 0;
  }
  if (*size == 0) return 0;

  platform::SharedFile file;
  if (int err = file.Open(path, platform::SharedFile::Mode::ReadWrite)) {
    bErrors |= errOutAccess;
    UserError(276, err, platform::ErrorText(err), szName, path);
    return 0;
  }
  unsigned char bytes[NetPacket::kSize];
  if (file.ReadAt(0, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) {
    bErrors |= errShortRead;
    UserError(277, szName);
    return 0;
  }
  *packet = NetPacket::FromBytes(bytes);
  // Bytes after the first packet are lost with the cut: a node writes one
  // packet at a time and waits until the file is empty again.
  if (int err = file.Truncate(0)) {
    bErrors |= errOutAccess;
    UserError(278, err, platform::ErrorText(err), szName);
  }
  file.Close();
  dwLastHeard = platform::TickSeconds();
  return 1;
}
