#pragma once
// The parts of the resource script reader shared by its block parsers.
#include <set>
#include <string>

#include "resources/rcscript.h"

namespace rc {

// The tokens of a script with one token of look-ahead, and the first error
// met (a lexer error wins over the parser's own message).
class TokenStream {
 public:
  explicit TokenStream(std::string_view script) : lexer_(script) {}
  const Token& Peek();
  Token Next();
  // True if the next token is the word `word` (taken then).
  bool Accept(std::string_view word);
  // Records the error (the first only) and returns false.
  bool Fail(int line, std::string message);
  const Error& error() const { return error_; }

 private:
  Lexer lexer_;
  Token peeked_;
  bool hasPeeked_ = false;
  Error error_;
};

// Each parses one block after its keyword (and name) up to its END.
bool ParseStringTable(TokenStream& in, std::vector<StringResource>& strings, std::set<int>& seen);
bool ParseDialog(TokenStream& in, DialogTemplate& dialog);
bool ParseMenu(TokenStream& in, MenuTemplate& menu);
bool ParseAcceleratorTable(TokenStream& in, AcceleratorTable& table);

// Shared field readers: each reads one field or fails with a message that
// names `what`.
bool ReadNumber(TokenStream& in, const std::string& what, long min, long max, int& value);
bool ReadString(TokenStream& in, const std::string& what, std::string& text);
bool ReadComma(TokenStream& in, const std::string& what);
// Skips memory options (DISCARDABLE, PRELOAD, ...) and takes BEGIN.
bool ReadBegin(TokenStream& in, const std::string& what);
// Memory options that may follow a block's keyword.
bool IsMemoryOption(const Token& token);

}  // namespace rc
