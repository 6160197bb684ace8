/*
 * Replaces byte for byte in a copy, so the length stays; bytes from 0x80 up pass unchanged.
 */
#include "base/oneline.h"

std::string OneLine(const std::string& text) {
  std::string line = text;
  for (char& c : line)
    if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = '?';
  return line;
}
