// The packet's byte layout and the node names a registration may carry.
#include <gtest/gtest.h>

#include <string>

#include "node/netpacket.h"
#include "node/nodefiles.h"
#include "tests/node/scripted_node.h"

namespace {

using testing_support::PacketBytes;

TEST(NetPacket, BytesAreLittleEndianWithTheNameZeroFilled) {
  NetPacket p;
  p.Set(15, 0x0102, 0x03040506, "JOB1");
  // The length 17 is given because the literal holds zero bytes: without it the string would end
  // after the first byte. The low byte goes first, so 0x0102 appears as 02 01.
  EXPECT_EQ(PacketBytes(p), std::string("\x0f\x00\x02\x01\x06\x05\x04\x03JOB1\0\0\0\0\0", 17));
  unsigned char bytes[NetPacket::kSize];
  p.ToBytes(bytes);
  NetPacket back = NetPacket::FromBytes(bytes);
  EXPECT_EQ(PacketBytes(back), PacketBytes(p));
}

TEST(NetPacket, JobNameIsCutToNineBytesWithoutTerminator) {
  struct Case {
    const char* name;
    std::string field;
  } cases[] = {
      {nullptr, std::string(9, '\0')},
      {"", std::string(9, '\0')},
      {"ABCDEFGHI", "ABCDEFGHI"},
      {"ABCDEFGHIJKL", "ABCDEFGHI"},
  };
  for (const Case& c : cases) {
    NetPacket p;
    p.Set(14, 0, 0, "XXXXXXXXX");  // a reused packet must not keep an old name
    p.Set(14, 0, 0, c.name);
    // Nine bytes are compared by explicit length, since a name that fills the field has no
    // terminator to stop at.
    EXPECT_EQ(std::string(p.szJobName, 9), c.field) << (c.name ? c.name : "(null)");
  }
}

TEST(NetPacket, RegistrationCarriesRamAndVirtualMemoryInBytes8And9) {
  // Bytes 2c 01 give 0x012c, which is 300. 200 and 255 lie above 127, so the test fails if either
  // comes back as a negative char.
  unsigned char bytes[NetPacket::kSize] = {1, 0, 0x2c, 0x01, 5, 0, 0, 0, 200, 255};
  NetPacket reg = NetPacket::FromBytes(bytes);
  EXPECT_EQ(reg.wMsg, 1);
  EXPECT_EQ(reg.wArg, 300);
  EXPECT_EQ(reg.dwArg, 5u);
  EXPECT_EQ(reg.RegRAM(), 200);
  EXPECT_EQ(reg.RegVirtMem(), 255);
}

}  // namespace
