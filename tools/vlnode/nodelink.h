#pragma once
// The node's side of its four files in the shared directory: it creates
// NAME.OUT and writes NAME.NEW to register, takes the master's packets out of
// NAME.IN and puts its own into NAME.OUT, one at a time.
#include <cstdint>
#include <map>
#include <optional>
#include <string>

#include "node/netpacket.h"
#include "platform/dirsearch.h"

class NodeLink {
 public:
  NodeLink(const std::string& sharedDir, const std::string& name);

  const std::string& Name() const { return name_; }
  // The node file with extension `ext` ("IN", "OUT", "NEW", "NOD").
  std::string Path(const char* ext) const;

  // Registers: NAME.OUT created (or emptied), then the registration packet
  // written into NAME.NEW so that the master never finds it in part.
  // Returns 0 or the errno of the failed step.
  int Register(const NetPacket& registration);

  enum class Result {
    Done,     // the packet was taken or sent
    Nothing,  // Take: no packet waiting
    Busy,     // the file is in use or still holds the previous packet: try again
    Gone,     // the file does not exist
    Failed,   // the file could not be read or written
  };
  // Takes the packet waiting in NAME.IN and empties the file.
  Result Take(NetPacket& packet);
  // Puts one packet into NAME.OUT once the master has emptied it.
  Result Send(const NetPacket& packet);

  // True while the session's files are there: NAME.OUT, and NAME.NEW or
  // NAME.NOD. The master deletes them when it disconnects or refuses the node.
  bool Alive() const;
  // True when NAME.OUT holds no packet (or is gone).
  bool OutEmpty() const;
  // True once the master has accepted the registration (NAME.NOD exists).
  bool Accepted() const;

  // Leaving: removes NAME.OUT and NAME.NEW, so the master disconnects the
  // node and deletes the rest.
  void Leave();
  // Removes NAME.IN and NAME.NOD, when no master took care of them.
  void RemoveLeftovers();

 private:
  // The node file with extension `ext` as spelt, as last found, or else in
  // another case; `path` gets its path as found. The search for another
  // spelling lists the whole shared directory; with `seldom` it is made at
  // most once a second, for a file whose absence only means waiting longer:
  // hundreds of agents waiting for the master to attach them would otherwise
  // hold up the master's own changes to the directory with their listings.
  std::optional<platform::DirEntry> Find(const char* ext, std::string* path = nullptr, bool seldom = false) const;

  struct Spelling {
    std::string found;          // where the file was last found in another case
    bool searched = false;
    std::uint64_t searchedAt = 0;  // platform::MonotonicMs() of the last search
  };
  std::string dir_;
  std::string name_;
  mutable std::map<std::string, Spelling> spellings_;  // by extension
  mutable bool nodFoundLast_ = false;  // Alive found NAME.NOD, not NAME.NEW, last time
};
