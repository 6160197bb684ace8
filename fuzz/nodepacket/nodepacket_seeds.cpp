// Writes the seed corpus of the node packet fuzzer into the directory given
// as the only argument (created when missing): scripts of whole sessions
// (a task completed, a result written after the drive had room, a task
// error and a crash, and a session of odd files and strange messages).
#include <string>
#include <vector>

#include "fuzz/common/seedwriter.h"
#include "fuzz/nodepacket/nodescript.h"
#include "node/netpacket.h"
#include "node/node.h"

using namespace nodescript;

namespace {

class Script {
 public:
  Script& Send(std::uint16_t msg, std::uint16_t wArg = 0, std::uint32_t dwArg = 0) {
    NetPacket packet;
    packet.Set(msg, wArg, dwArg, nullptr);
    unsigned char bytes[NetPacket::kSize];
    packet.ToBytes(bytes);
    text_ += static_cast<char>(Encode(kPacket));
    text_.append(reinterpret_cast<const char*>(bytes), sizeof bytes);
    return *this;
  }
  Script& Step(Step kind, std::uint8_t parameter = 0, bool keepIn = false) {
    text_ += static_cast<char>(Encode(kind, parameter, keepIn));
    return *this;
  }
  Script& Odd(std::uint8_t sizeIndex, char fill) {
    Step(kOddOut, sizeIndex);
    text_.append(kOddSizes[sizeIndex], fill);
    return *this;
  }
  const std::string& text() const { return text_; }

 private:
  std::string text_;
};

std::vector<std::string> Seeds() {
  Script done, written, failed, odd;
  done.Send(nmNodeActivating).Step(kAssign, 3).Send(nmNodeSendsUpdatedStatus, 50)
      .Send(nmNodeTaskComplete, 0, 120).Send(nmNodeDeactivating);
  written.Send(nmNodeActivating).Step(kAssign, 1).Step(kNodeEvent, kFreeSpace)
      .Send(nmNodeTaskCompleteNeedWrite, 0, 24).Step(kWait, 2).Step(kNodeEvent, kFreeSpace)
      .Step(kNodeEvent, kFreeSpace).Send(nmNodeWriteComplete, 0, 300).Step(kAssign, 2)
      .Send(nmNodeTaskCompleteNeedWrite).Step(kNodeEvent, kDeleteJob);
  failed.Send(nmNodeActivating).Step(kAssign, 2).Send(nmNodeReportTaskError, tecRenderOutOfMemory)
      .Step(kAssign, 4, true).Step(kWait, 15).Step(kWait, 15).Send(nmNodeRequestDisconnect)
      .Step(kNodeEvent, kRegister);
  odd.Odd(1, 'x').Send(nmNodeActivating).Odd(7, '\0').Odd(8, '\x0c').Send(999, 7, 7)
      .Step(kForceState, RESETTING).Send(nmNodeTaskComplete).Step(kAssign, 0)
      .Step(kNodeEvent, kHoldOut).Send(nmNodeTaskComplete).Step(kNodeEvent, kRegister)
      .Step(kNodeEvent, kDeleteOut);
  return {done.text(), written.text(), failed.text(), odd.text()};
}

}  // namespace

int main(int argc, char** argv) { return WriteSeeds(argc, argv, Seeds()); }
