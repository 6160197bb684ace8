#pragma once
// Plays a render node's side of the node files in a shared directory, one
// step at a time, for tests: creates NAME.OUT, writes NAME.NEW, takes and
// empties NAME.IN, and writes one packet at a time into NAME.OUT.
#include <cstdint>
#include <optional>
#include <string>

#include "node/netpacket.h"
#include "platform/sharedfile.h"

namespace testing_support {

class ScriptedNode {
 public:
  // A node called `name` in the shared directory `dir` (ending in '/').
  ScriptedNode(std::string dir, std::string name);

  // Registers: creates NAME.OUT empty, then writes the registration packet
  // (version, rating, capability flags, RAM and virtual memory in MB) to NAME.NEW.
  void Register(std::uint16_t rating, std::uint32_t caps = 1, std::uint8_t ramMB = 16,
                std::uint8_t virtMemMB = 32, std::uint16_t version = 1);
  // Writes only NAME.NEW (a node that forgot its NAME.OUT, or re-registers).
  void WriteRegistration(std::uint16_t rating, std::uint32_t caps = 1, std::uint8_t ramMB = 16,
                         std::uint8_t virtMemMB = 32, std::uint16_t version = 1);
  // True once the master accepted: NAME.NOD is there and NAME.NEW is gone.
  bool Registered() const;

  // Takes the packet waiting in NAME.IN and empties the file; nothing when
  // NAME.IN is empty or missing.
  std::optional<NetPacket> Take();
  // Writes one packet into NAME.OUT with one write, as an agent does. False
  // when NAME.OUT still holds the previous one (the node must wait) or is
  // missing.
  bool Send(std::uint16_t msg, std::uint16_t wArg = 0, std::uint32_t dwArg = 0);
  // Writes raw bytes into NAME.OUT, replacing what is there.
  void WriteOut(const std::string& bytes);
  // Holds NAME.OUT open with the sharing lock, as a node in the middle of
  // writing does; the master's open fails while the returned file lives.
  platform::SharedFile HoldOut();

  // The path of NAME + `ext` and what the file holds.
  std::string Path(const char* ext) const;
  bool Exists(const char* ext) const;
  std::string Content(const char* ext) const;
  // True when no node file of this node is left.
  bool AllFilesGone() const;

  const std::string& name() const { return name_; }

 private:
  std::string dir_;
  std::string name_;
};

// The 17 bytes of `packet` as a string.
std::string PacketBytes(const NetPacket& packet);

}  // namespace testing_support
