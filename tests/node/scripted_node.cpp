/*
 * Acts out the node's end of the file exchange with real files, so that the master's code can be
 * driven one step at a time. Register and Send produce what the master reads, while Take consumes
 * what it wrote. An object keeps only a directory and a name; all other state lives in the files,
 * and each call looks at them afresh.
 */
#include "tests/node/scripted_node.h"

#include <fcntl.h>
#include <unistd.h>

#include <fstream>
#include <sstream>

#include "node/nodefiles.h"
#include "platform/files.h"

namespace testing_support {

std::string PacketBytes(const NetPacket& packet) {
  unsigned char bytes[NetPacket::kSize];
  packet.ToBytes(bytes);
  // The size is passed because a packet usually contains zero bytes, which would otherwise cut the
  // string short.
  return std::string(reinterpret_cast<const char*>(bytes), sizeof bytes);
}

ScriptedNode::ScriptedNode(std::string dir, std::string name)
    : dir_(std::move(dir)), name_(std::move(name)) {}

std::string ScriptedNode::Path(const char* ext) const { return dir_ + name_ + "." + ext; }

bool ScriptedNode::Exists(const char* ext) const { return std::ifstream(Path(ext)).good(); }

std::string ScriptedNode::Content(const char* ext) const {
  std::ifstream in(Path(ext), std::ios::binary);
  std::ostringstream content;
  content << in.rdbuf();
  return content.str();
}

bool ScriptedNode::AllFilesGone() const {
  return !Exists(kExtIn) && !Exists(kExtOut) && !Exists(kExtNew) && !Exists(kExtNod);
}

void ScriptedNode::Register(std::uint16_t rating, std::uint32_t caps, std::uint8_t ramMB,
                            std::uint8_t virtMemMB, std::uint16_t version) {
  WriteOut("");
  WriteRegistration(rating, caps, ramMB, virtMemMB, version);
}

void ScriptedNode::WriteRegistration(std::uint16_t rating, std::uint32_t caps, std::uint8_t ramMB,
                                     std::uint8_t virtMemMB, std::uint16_t version) {
  NetPacket reg;
  reg.Set(version, rating, caps, nullptr);
  // A registration has no job name; the first two bytes of that field, 8 and 9 of the packet,
  // carry the memory sizes.
  reg.szJobName[0] = static_cast<char>(ramMB);
  reg.szJobName[1] = static_cast<char>(virtMemMB);
  // Written beside NAME.NEW and renamed over it, as a real node does: the
  // master reads a registration as soon as its name appears.
  platform::ReplaceFile(Path(kExtNew), PacketBytes(reg));
}

bool ScriptedNode::Registered() const { return Exists(kExtNod) && !Exists(kExtNew); }

std::optional<NetPacket> ScriptedNode::Take() {
  platform::SharedFile in;
  if (in.Open(Path(kExtIn), platform::SharedFile::Mode::ReadWrite) != 0) return std::nullopt;
  unsigned char bytes[NetPacket::kSize];
  // Fewer than 17 bytes count as no packet, and the return comes before the cut, so a partial one
  // stays in the file.
  if (in.ReadAt(0, bytes, sizeof bytes) != static_cast<long>(sizeof bytes)) return std::nullopt;
  in.Truncate(0);
  return NetPacket::FromBytes(bytes);
}

bool ScriptedNode::Send(std::uint16_t msg, std::uint16_t wArg, std::uint32_t dwArg) {
  // Content is empty for a missing file too, so Exists is asked first to tell it from one the
  // master has emptied.
  if (!Exists(kExtOut) || !Content(kExtOut).empty()) return false;
  NetPacket packet;
  packet.Set(msg, wArg, dwArg, nullptr);
  // Into the empty file with one write and no cut, as an agent sends.
  const int fd = open(Path(kExtOut).c_str(), O_WRONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const std::string bytes = PacketBytes(packet);
  const bool written = pwrite(fd, bytes.data(), bytes.size(), 0) == static_cast<ssize_t>(bytes.size());
  close(fd);
  return written;
}

void ScriptedNode::WriteOut(const std::string& bytes) {
  std::ofstream(Path(kExtOut), std::ios::binary | std::ios::trunc) << bytes;
}

platform::SharedFile ScriptedNode::HoldOut() {
  platform::SharedFile out;
  // The result of Open is not passed on, so the caller has to check IsOpen.
  out.Open(Path(kExtOut), platform::SharedFile::Mode::ReadWrite);
  return out;
}

}  // namespace testing_support
