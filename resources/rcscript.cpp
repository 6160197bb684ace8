/*
 * Turns the text of a resource script into records in two layers. The lexer cuts the text into
 * tokens, TokenStream holds one of them back for look-ahead, and recursive readers pull tokens
 * from it to fill the blocks. Failure travels as a false return: the first call to
 * TokenStream::Fail fixes the message, and each caller stops and passes false up to ParseScript,
 * which then empties the result. A lexer failure shows up as an End token, so the parser needs no
 * separate check for it. Finished blocks are found again by name, ignoring case.
 */
#include "resources/rcscript.h"

#include <algorithm>
#include <cctype>
#include <set>

#include "resources/rcparser.h"

namespace rc {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Gives -1 for a character that is no hex digit; 'F' and 'f' both give 15.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

// Skips blanks and comments, then picks the kind of token from its first character. pos_ never
// passes the end of src_, which the compare calls below rely on, as they throw for a start beyond
// it.
Token Lexer::Next() {
  Token token;
  for (;;) {
    while (pos_ < src_.size() && std::isspace(static_cast<unsigned char>(src_[pos_]))) {
      if (src_[pos_] == '\n') ++line_;
      ++pos_;
    }
    // A '#' that stands where a token could start drops the rest of its line, even after other
    // tokens on that line.
    if (src_.compare(pos_, 2, "//") == 0 || (pos_ < src_.size() && src_[pos_] == '#')) {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      continue;
    }
    if (src_.compare(pos_, 2, "/*") == 0) {
      std::size_t end = src_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) {
        error_ = "unterminated comment";
        token.line = line_;
        // The token still has its default kind, End, which is how an error is handed to the
        // parser.
        return token;
      }
      // Newlines inside the comment are counted too, or later error messages would name too low a
      // line.
      for (std::size_t i = pos_; i < end; ++i) line_ += src_[i] == '\n';
      pos_ = end + 2;
      continue;
    }
    break;
  }
  // Taken after the skipping, so it is the line where the token itself starts.
  token.line = line_;
  if (pos_ >= src_.size()) return token;
  char c = src_[pos_];
  if (c == ',' || c == '|') {
    token.kind = c == ',' ? Token::Comma : Token::Bar;
    token.text = c;
    ++pos_;
    return token;
  }
  if (c == '"') {
    // A failed read may have left part of the text in the token, so a fresh End token replaces it.
    if (!ReadString(token)) token = Token{Token::End, "", 0, line_};
    return token;
  }
  // A minus belongs to a number only when a digit follows directly; otherwise it ends up as an
  // unexpected character.
  bool negative = c == '-' && pos_ + 1 < src_.size() &&
                  std::isdigit(static_cast<unsigned char>(src_[pos_ + 1]));
  if (negative || std::isdigit(static_cast<unsigned char>(c))) {
    // All word characters are taken, so "12ab" is refused as one bad number instead of being split
    // into 12 and ab.
    std::size_t start = pos_;
    if (negative) ++pos_;
    while (pos_ < src_.size() && IsWordChar(src_[pos_])) ++pos_;
    token.text = std::string(src_.substr(start, pos_ - start));
    std::size_t used = 0;
    try {
      // Base 0 lets the prefix decide: 0x1F is 31, 010 is 8 and 10 is 10. A value too large for
      // long throws, and used = 0 then makes the length test below fail.
      token.number = std::stol(token.text, &used, 0);
    } catch (const std::exception&) {
      used = 0;
    }
    if (used != token.text.size()) {
      error_ = "bad number " + token.text;
      return Token{Token::End, "", 0, line_};
    }
    token.kind = Token::Number;
    return token;
  }
  if (IsWordChar(c)) {
    std::size_t start = pos_;
    while (pos_ < src_.size() && IsWordChar(src_[pos_])) ++pos_;
    token.kind = Token::Word;
    token.text = std::string(src_.substr(start, pos_ - start));
    return token;
  }
  error_ = std::string("unexpected character '") + c + "'";
  return Token{Token::End, "", 0, line_};
}

// Starts with pos_ on the opening quote and appends to token.text as it goes. The kind becomes
// String only at the closing quote. A raw line break inside the quotes is an error, so a string
// stays on one line and line_ needs no update here.
bool Lexer::ReadString(Token& token) {
  ++pos_;  // the opening quote
  for (;;) {
    if (pos_ >= src_.size() || src_[pos_] == '\n') {
      error_ = "unterminated string";
      return false;
    }
    char c = src_[pos_++];
    if (c == '"') {
      // Two quotes in a row stand for one, so "a""b" reads as a"b; a single one closes the string.
      if (pos_ < src_.size() && src_[pos_] == '"') {
        token.text += '"';
        ++pos_;
        continue;
      }
      token.kind = Token::String;
      return true;
    }
    if (c != '\\') {
      token.text += c;
      continue;
    }
    if (pos_ >= src_.size()) continue;  // reported as unterminated above
    char e = src_[pos_++];
    switch (e) {
      case 'n': token.text += '\n'; break;
      case 't': token.text += '\t'; break;
      case 'r': token.text += '\r'; break;
      case 'a': token.text += '\a'; break;
      case '\\': token.text += '\\'; break;
      case '"': token.text += '"'; break;
      // At most two digits are taken: \x41B gives 4 * 16 + 1 = 65, 'A', followed by a plain B.
      case 'x': {
        int value = 0, digits = 0;
        while (digits < 2 && pos_ < src_.size() && HexValue(src_[pos_]) >= 0)
          value = value * 16 + HexValue(src_[pos_++]), ++digits;
        if (digits == 0) {
          error_ = "bad \\x escape";
          return false;
        }
        token.text += static_cast<char>(value);
        break;
      }
      default:
        // One to three octal digits: \101 gives (1 * 8 + 0) * 8 + 1 = 65, 'A'.
        if (e >= '0' && e <= '7') {
          int value = e - '0', digits = 1;
          while (digits < 3 && pos_ < src_.size() && src_[pos_] >= '0' && src_[pos_] <= '7')
            value = value * 8 + (src_[pos_++] - '0'), ++digits;
          token.text += static_cast<char>(value);
          break;
        }
        error_ = std::string("unknown escape \\") + e;
        return false;
    }
  }
}

// The reference points at the look-ahead slot; its text is gone once Next is called, so copy what
// is needed before that.
const Token& TokenStream::Peek() {
  if (!hasPeeked_) {
    peeked_ = lexer_.Next();
    hasPeeked_ = true;
  }
  return peeked_;
}

Token TokenStream::Next() {
  Peek();
  // Clearing the flag makes the next Peek read a new token over the moved-from one.
  hasPeeked_ = false;
  return std::move(peeked_);
}

bool TokenStream::Accept(std::string_view word) {
  if (Peek().kind != Token::Word || Peek().text != word) return false;
  Next();
  return true;
}

bool TokenStream::Fail(int line, std::string message) {
  // The lexer's message wins because its End token would otherwise be reported as a vague
  // "expected ..." error. An empty message with no lexer error still counts as no error.
  if (error_.message.empty()) error_ = {line, lexer_.error().empty() ? std::move(message) : lexer_.error()};
  return false;
}

// Both bounds are inclusive and have to fit an int, given the cast below. `value` is left alone on
// failure.
bool ReadNumber(TokenStream& in, const std::string& what, long min, long max, int& value) {
  Token t = in.Next();
  if (t.kind != Token::Number) return in.Fail(t.line, "expected " + what);
  if (t.number < min || t.number > max) return in.Fail(t.line, what + " " + t.text + " out of range");
  value = static_cast<int>(t.number);
  return true;
}

bool ReadString(TokenStream& in, const std::string& what, std::string& text) {
  Token t = in.Next();
  if (t.kind != Token::String) return in.Fail(t.line, "expected " + what);
  text = std::move(t.text);
  return true;
}

bool ReadComma(TokenStream& in, const std::string& what) {
  Token t = in.Next();
  return t.kind == Token::Comma || in.Fail(t.line, "expected a comma before " + what);
}

bool IsMemoryOption(const Token& token) {
  static const char* const kOptions[] = {"DISCARDABLE", "PRELOAD", "LOADONCALL", "MOVEABLE", "FIXED", "PURE", "IMPURE"};
  if (token.kind != Token::Word) return false;
  for (const char* option : kOptions)
    if (token.text == option) return true;
  return false;
}

bool ReadBegin(TokenStream& in, const std::string& what) {
  while (IsMemoryOption(in.Peek())) in.Next();
  Token t = in.Next();
  return (t.kind == Token::Word && t.text == "BEGIN") || in.Fail(t.line, what + " without BEGIN");
}

// `seen` belongs to the caller and spans every STRINGTABLE of the script, so a number repeated in
// a later table is caught as well.
bool ParseStringTable(TokenStream& in, std::vector<StringResource>& strings, std::set<int>& seen) {
  if (!ReadBegin(in, "STRINGTABLE")) return false;
  for (;;) {
    Token id = in.Next();
    if (id.kind == Token::Word && id.text == "END") return true;
    if (id.kind != Token::Number) return in.Fail(id.line, "expected a string number or END");
    if (id.number < 0 || id.number > 65535)
      return in.Fail(id.line, "string number " + id.text + " out of range");
    // The comma between number and text is optional.
    if (in.Peek().kind == Token::Comma) in.Next();
    Token text = in.Next();
    if (text.kind != Token::String) return in.Fail(text.line, "expected the text of string " + id.text);
    if (!seen.insert(static_cast<int>(id.number)).second)
      return in.Fail(id.line, "string " + id.text + " defined twice");
    strings.push_back({static_cast<int>(id.number), text.text});
  }
}

namespace {

bool SameName(const std::string& a, const std::string& b) {
  return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
           return std::toupper(static_cast<unsigned char>(x)) == std::toupper(static_cast<unsigned char>(y));
         });
}

// Returns a pointer into the vector, which stops being valid when the vector grows.
template <typename Block>
const Block* FindBlock(const std::vector<Block>& blocks, const std::string& name) {
  for (const Block& block : blocks)
    if (SameName(block.name, name)) return &block;
  return nullptr;
}

// Parses the block `keyword` named `name` into a new element of `blocks`.
template <typename Block, typename Parse>
bool ParseNamedBlock(TokenStream& in, std::vector<Block>& blocks, const Token& name, const char* keyword,
                     Parse parse) {
  // The search covers one type of block and ignores case: a second menu "MAIN" clashes with
  // "Main", while a dialog may share the menu's name.
  if (FindBlock(blocks, name.text)) return in.Fail(name.line, std::string(keyword) + " " + name.text + " defined twice");
  Block block;
  block.name = name.text;
  if (!parse(in, block)) return false;
  // Added only once fully read, so the vector holds no half-read block.
  blocks.push_back(std::move(block));
  return true;
}

bool ParseTopLevel(TokenStream& in, Resources& out) {
  std::set<int> seenStrings;
  for (;;) {
    Token t = in.Next();
    if (t.kind == Token::End) {
      in.Fail(t.line, "");  // a lexer error ends the script too; else no error
      return in.error().message.empty();
    }
    // Tested before the name and type pair, because a string table has no name.
    if (t.kind == Token::Word && t.text == "STRINGTABLE") {
      if (!ParseStringTable(in, out.strings, seenStrings)) return false;
      continue;
    }
    if (t.kind != Token::Word) return in.Fail(t.line, "expected a resource name");
    Token type = in.Next();
    bool ok = false;
    if (type.kind == Token::Word && type.text == "DIALOG")
      ok = ParseNamedBlock(in, out.dialogs, t, "DIALOG", ParseDialog);
    else if (type.kind == Token::Word && type.text == "MENU")
      ok = ParseNamedBlock(in, out.menus, t, "MENU", ParseMenu);
    else if (type.kind == Token::Word && type.text == "ACCELERATORS")
      ok = ParseNamedBlock(in, out.accelerators, t, "ACCELERATORS", ParseAcceleratorTable);
    else
      return in.Fail(type.line, "unknown resource type of " + t.text);
    if (!ok) return false;
  }
}

}  // namespace

Resources ParseScript(std::string_view script, Error& error) {
  TokenStream in(script);
  Resources resources;
  bool ok = ParseTopLevel(in, resources);
  error = in.error();
  // Blocks read before the error are dropped too, so callers get the whole script or nothing.
  if (!ok) resources = {};
  return resources;
}

// The whole script is parsed, so an error in a dialog or menu also leaves this list empty.
std::vector<StringResource> ParseStringTables(std::string_view script, Error& error) {
  return ParseScript(script, error).strings;
}

const DialogTemplate* FindDialog(const Resources& r, const std::string& name) { return FindBlock(r.dialogs, name); }
const MenuTemplate* FindMenu(const Resources& r, const std::string& name) { return FindBlock(r.menus, name); }
const AcceleratorTable* FindAccelerators(const Resources& r, const std::string& name) {
  return FindBlock(r.accelerators, name);
}

}  // namespace rc
