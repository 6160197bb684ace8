/*
 * Fills a packet and converts it to and from its stored bytes. Shifts rather than memory copies
 * move the numbers, so the host's byte order has no effect. ToBytes and FromBytes share the
 * offsets 0, 2, 4 and 8 and must change together.
 */
#include "node/netpacket.h"

#include <cstring>

namespace {

void PutWord(unsigned char* at, std::uint16_t v) {
  at[0] = static_cast<unsigned char>(v);
  at[1] = static_cast<unsigned char>(v >> 8);
}

void PutDword(unsigned char* at, std::uint32_t v) {
  for (int i = 0; i < 4; ++i) at[i] = static_cast<unsigned char>(v >> (8 * i));
}

std::uint16_t GetWord(const unsigned char* at) {
  return static_cast<std::uint16_t>(at[0] | (at[1] << 8));
}

std::uint32_t GetDword(const unsigned char* at) {
  std::uint32_t v = 0;
  // Starts at the highest byte: 15 00 00 00 reads back as 0x15.
  for (int i = 3; i >= 0; --i) v = (v << 8) | at[i];
  return v;
}

}  // namespace

void NetPacket::Set(std::uint16_t msg, std::uint16_t arg, std::uint32_t dwarg,
                    const char* jobName) {
  wMsg = msg;
  wArg = arg;
  dwArg = dwarg;
  // Cleared first, so a shorter or null name leaves no bytes of an earlier one.
  std::memset(szJobName, 0, sizeof szJobName);
  if (jobName) std::memcpy(szJobName, jobName, ::strnlen(jobName, sizeof szJobName));
}

void NetPacket::ToBytes(unsigned char (&bytes)[kSize]) const {
  PutWord(bytes, wMsg);
  PutWord(bytes + 2, wArg);
  PutDword(bytes + 4, dwArg);
  std::memcpy(bytes + 8, szJobName, sizeof szJobName);
}

NetPacket NetPacket::FromBytes(const unsigned char (&bytes)[kSize]) {
  NetPacket p;
  p.wMsg = GetWord(bytes);
  p.wArg = GetWord(bytes + 2);
  p.dwArg = GetDword(bytes + 4);
  std::memcpy(p.szJobName, bytes + 8, sizeof p.szJobName);
  return p;
}
