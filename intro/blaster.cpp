/*
 * Checks a settings string in one left-to-right pass, looking each letter up in a table that gives
 * its number base and allowed range. The first bad setting decides the result, so a missing port,
 * interrupt or DMA channel is reported only once the whole string has parsed. Nothing is kept
 * between calls.
 */
#include "intro/blaster.h"

#include <cctype>
#include <cstdlib>

namespace {

struct Setting {
  char letter;
  int base;  // 16 for port addresses
  long low, high;
};

constexpr Setting kSettings[] = {
    {'A', 16, 0x200, 0x2F0}, {'I', 10, 2, 15},     {'D', 10, 0, 3},        {'H', 10, 0, 7},
    {'M', 16, 0, 0xFFFF},    {'P', 16, 0, 0xFFFF}, {'T', 10, 1, 6},        {'E', 16, 0, 0xFFFF},
};

const Setting* Find(char letter) {
  for (const Setting& s : kSettings) {
    if (s.letter == letter) return &s;
  }
  return nullptr;
}

}  // namespace

BlasterError CheckBlaster(const char* value) {
  if (!value) return kBlasterOk;
  bool port = false, interrupt = false, dma = false, any = false;
  const char* p = value;
  while (*p) {
    if (*p == ' ' || *p == '\t') {
      ++p;
      continue;
    }
    any = true;
    const char letter = static_cast<char>(std::toupper(static_cast<unsigned char>(*p++)));
    if (!std::isalpha(static_cast<unsigned char>(letter))) return kBlasterMalformed;
    const Setting* setting = Find(letter);
    if (!setting) return kBlasterUnknownSetting;
    const char* digits = p;
    while (*p && *p != ' ' && *p != '\t') {
      const bool digit = setting->base == 16 ? std::isxdigit(static_cast<unsigned char>(*p))
                                             : std::isdigit(static_cast<unsigned char>(*p));
      if (!digit) return kBlasterMalformed;
      ++p;
    }
    // Requires one to eight digits, so a bare "I" is malformed rather than read as zero.
    if (p == digits || p - digits > 8) return kBlasterMalformed;
    const long number = std::strtol(digits, nullptr, setting->base);
    if (number < setting->low || number > setting->high) return kBlasterOutOfRange;
    // The A port must be a multiple of 16: "A220" is read as 0x220 and passes, while "A225" leaves
    // 5 and is refused.
    if (letter == 'A' && number % 0x10 != 0) return kBlasterOutOfRange;
    port |= letter == 'A';
    interrupt |= letter == 'I';
    dma |= letter == 'D';
  }
  if (!any) return kBlasterOk;
  if (!port) return kBlasterNoPort;
  if (!interrupt) return kBlasterNoInterrupt;
  if (!dma) return kBlasterNoDma;
  return kBlasterOk;
}
