#include "resources/rcscript.h"

#include <cctype>
#include <set>

namespace rc {
namespace {

bool IsWordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return -1;
}

}  // namespace

Token Lexer::Next() {
  Token token;
  for (;;) {
    while (pos_ < src_.size() && std::isspace(static_cast<unsigned char>(src_[pos_]))) {
      if (src_[pos_] == '\n') ++line_;
      ++pos_;
    }
    if (src_.compare(pos_, 2, "//") == 0 || (pos_ < src_.size() && src_[pos_] == '#')) {
      while (pos_ < src_.size() && src_[pos_] != '\n') ++pos_;
      continue;
    }
    if (src_.compare(pos_, 2, "/*") == 0) {
      std::size_t end = src_.find("*/", pos_ + 2);
      if (end == std::string_view::npos) {
        error_ = "unterminated comment";
        token.line = line_;
        return token;
      }
      for (std::size_t i = pos_; i < end; ++i) line_ += src_[i] == '\n';
      pos_ = end + 2;
      continue;
    }
    break;
  }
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
    if (!ReadString(token)) token = Token{Token::End, "", 0, line_};
    return token;
  }
  bool negative = c == '-' && pos_ + 1 < src_.size() &&
                  std::isdigit(static_cast<unsigned char>(src_[pos_ + 1]));
  if (negative || std::isdigit(static_cast<unsigned char>(c))) {
    std::size_t start = pos_;
    if (negative) ++pos_;
    while (pos_ < src_.size() && IsWordChar(src_[pos_])) ++pos_;
    token.text = std::string(src_.substr(start, pos_ - start));
    std::size_t used = 0;
    try {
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

bool Lexer::ReadString(Token& token) {
  ++pos_;  // the opening quote
  for (;;) {
    if (pos_ >= src_.size() || src_[pos_] == '\n') {
      error_ = "unterminated string";
      return false;
    }
    char c = src_[pos_++];
    if (c == '"') {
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

std::vector<StringResource> ParseStringTables(std::string_view script, Error& error) {
  std::vector<StringResource> strings;
  std::set<int> seen;
  Lexer lexer(script);
  auto fail = [&](int line, std::string message) {
    error = {line, lexer.error().empty() ? std::move(message) : lexer.error()};
    return std::vector<StringResource>{};
  };
  error = {};
  for (Token t = lexer.Next(); t.kind != Token::End; t = lexer.Next()) {
    if (t.kind != Token::Word || t.text != "STRINGTABLE") continue;
    // Memory options (DISCARDABLE and the like) may stand before BEGIN.
    Token open = lexer.Next();
    while (open.kind == Token::Word && open.text != "BEGIN") open = lexer.Next();
    if (open.kind != Token::Word) return fail(open.line, "STRINGTABLE without BEGIN");
    for (;;) {
      Token id = lexer.Next();
      if (id.kind == Token::Word && id.text == "END") break;
      if (id.kind != Token::Number) return fail(id.line, "expected a string number or END");
      if (id.number < 0 || id.number > 65535)
        return fail(id.line, "string number " + id.text + " out of range");
      Token text = lexer.Next();
      if (text.kind == Token::Comma) text = lexer.Next();
      if (text.kind != Token::String) return fail(text.line, "expected the text of string " + id.text);
      if (!seen.insert(static_cast<int>(id.number)).second)
        return fail(id.line, "string " + id.text + " defined twice");
      strings.push_back({static_cast<int>(id.number), text.text});
    }
  }
  if (!lexer.error().empty()) return fail(lexer.line(), "");
  return strings;
}

}  // namespace rc
