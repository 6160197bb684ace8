#pragma once
// Decimal numbers in command lines and command templates.
#include <cstdint>
#include <string_view>

namespace platform {

// Parses `text` as a decimal number from 0 to `max`. False for anything else
// (a sign, blanks, other characters, an empty text, a value above `max`).
bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value);

}  // namespace platform
