/*
 * Turns decimal text into a bounded 64-bit number, stored only on success.
 */
#include "platform/number.h"

namespace platform {

bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Checked before multiplying so v can't wrap: with max 255, v 25 and digit 6, 25 > 24 fails.
    if (digit > max || v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}

}  // namespace platform
