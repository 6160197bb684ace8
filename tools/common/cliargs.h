#pragma once
// Command-line parsing shared by the farm tools: GNU-style long options
// ("--name VALUE" or "--name=VALUE") and checked numbers.
#include <cstdint>
#include <string>
#include <string_view>

// Walks the arguments one option at a time.
class ArgReader {
 public:
  ArgReader(int argc, char** argv) : argc_(argc), argv_(argv) {}

  // Moves to the next argument; false when there is none.
  bool Next();
  // The option as given, without any "=VALUE".
  std::string_view Option() const { return option_; }
  // The option's value: the part after '=' or the next argument. False, with
  // a message in `error`, when there is none.
  bool Value(std::string& value, std::string& error);
  // True when the option was given as "--name=VALUE" for a flag that takes none.
  bool HasInlineValue() const { return inline_; }

 private:
  int argc_;
  char** argv_;
  int at_ = 0;
  std::string_view option_;
  std::string_view value_;
  bool inline_ = false;
};

// Parses `text` as a decimal number from 0 to `max`. False for anything else
// (a sign, blanks, other characters, an empty text, a value above `max`).
bool ParseNumber(std::string_view text, std::uint64_t max, std::uint64_t& value);
