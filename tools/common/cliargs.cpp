/*
 * Splits command-line arguments into options and values, and parses decimal numbers against a
 * limit.
 */
#include "tools/common/cliargs.h"

bool ArgReader::Next() {
  if (++at_ >= argc_) return false;
  std::string_view arg = argv_[at_];
  // The first '=' splits, so "--n=a=b" gives "--n" and "a=b"; "-n=a" stays whole.
  std::size_t equals = arg.rfind("--", 0) == 0 ? arg.find('=') : std::string_view::npos;
  inline_ = equals != std::string_view::npos;
  option_ = inline_ ? arg.substr(0, equals) : arg;
  value_ = inline_ ? arg.substr(equals + 1) : std::string_view();
  return true;
}

bool ArgReader::Value(std::string& value, std::string& error) {
  if (inline_) {
    value = value_;
    inline_ = false;
    return true;
  }
  if (at_ + 1 >= argc_) {
    error = "option " + std::string(option_) + " needs a value";
    return false;
  }
  value = argv_[++at_];
  return true;
}

bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value) {
  if (text.empty() || text.size() > 20) return false;
  std::uint64_t v = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return false;
    std::uint64_t digit = static_cast<std::uint64_t>(c - '0');
    // Tests before multiplying, so v cannot overflow: with max 255, "256" stops at v = 25, since
    // (255 - 6) / 10 is 24.
    if (digit > max || v > (max - digit) / 10) return false;
    v = v * 10 + digit;
  }
  value = v;
  return true;
}
