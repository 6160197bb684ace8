#pragma once
// A reader of resource scripts: the lexer and the parser of the blocks the
// program uses (string tables, menus, accelerators, dialog templates). Used
// at build time by the generator, which refuses a malformed script, and at
// run time by the shells.
#include <string>
#include <string_view>
#include <vector>

#include "resources/rcrecords.h"

namespace rc {

struct Token {
  enum Kind { Word, Number, String, Comma, Bar, End } kind = End;
  std::string text;  // a word, or a string with its escapes resolved
  long number = 0;
  int line = 0;
};

// Splits a script into tokens, skipping // and /* */ comments and
// preprocessor lines (#include, #define). Strings take "" for a quote and the
// escapes \n \t \r \a \\ \" \ooo \xhh; any other escape is an error.
class Lexer {
 public:
  explicit Lexer(std::string_view script) : src_(script) {}
  // The next token; an End token at the end of the script or on an error
  // (then error() is not empty).
  Token Next();
  const std::string& error() const { return error_; }
  int line() const { return line_; }

 private:
  bool ReadString(Token& token);
  std::string_view src_;
  std::size_t pos_ = 0;
  int line_ = 1;
  std::string error_;
};

struct Error {
  int line = 0;
  std::string message;  // empty: no error
};

// Every block of the script, each in script order. A malformed block (an
// unknown statement, style or control class, a missing field, a number out
// of range, a name or string number defined twice, more than 255 controls
// in a dialog) is an error; then the result is empty.
Resources ParseScript(std::string_view script, Error& error);

// The string tables of ParseScript: every entry, in script order.
std::vector<StringResource> ParseStringTables(std::string_view script, Error& error);

}  // namespace rc
