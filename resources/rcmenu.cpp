// The MENU block (POPUP and MENUITEM statements, nested) and the
// ACCELERATORS block (key, command, options).
#include <cctype>

#include "resources/rcparser.h"
#include "resources/rcsymbols.h"

namespace rc {
namespace {

// Options after a menu item's text or id, each after a comma or a space.
// An unknown word is left for the next statement.
void ReadMenuOptions(TokenStream& in, std::uint32_t& flags) {
  // Commas are optional here, so "GRAYED, CHECKED" and "GRAYED CHECKED" both give flags 0x1 | 0x2
  // = 0x3.
  for (;;) {
    if (in.Peek().kind == Token::Comma) in.Next();
    const Token& t = in.Peek();
    if (t.kind != Token::Word) return;
    // t refers to the stream's look-ahead slot, so its text has to be looked up before in.Next()
    // moves the token out.
    std::optional<std::uint32_t> value = MenuOptionValue(t.text);
    if (!value) return;
    flags |= *value;
    in.Next();
  }
}

// Reads from BEGIN to the matching END. Each POPUP calls this again with its own item list, so an
// END closes the innermost open popup. `what` serves the error messages. On failure, items read
// earlier stay in `items`, and it is up to the caller to drop them.
bool ReadMenuItems(TokenStream& in, const std::string& what, std::vector<MenuItem>& items) {
  if (!ReadBegin(in, what)) return false;
  for (;;) {
    Token t = in.Next();
    if (t.kind == Token::Word && t.text == "END") return true;
    MenuItem item;
    if (t.kind == Token::Word && t.text == "MENUITEM") {
      if (in.Accept("SEPARATOR")) {
        // A separator takes no text, id or options, so the next token has to start a new statement
        // or be END.
        item.kind = MenuItem::Separator;
      } else if (!ReadString(in, "the text of a menu item of " + what, item.text) ||
                 !ReadComma(in, "the command of \"" + item.text + "\"") ||
                 !ReadNumber(in, "the command of \"" + item.text + "\"", 0, 65535, item.id)) {
        return false;
      }
      ReadMenuOptions(in, item.flags);
    } else if (t.kind == Token::Word && t.text == "POPUP") {
      item.kind = MenuItem::Popup;
      if (!ReadString(in, "the text of a popup of " + what, item.text)) return false;
      ReadMenuOptions(in, item.flags);
      if (!ReadMenuItems(in, "POPUP \"" + item.text + "\"", item.items)) return false;
    } else {
      // A lexer error or the end of the script also arrives here, as an End token.
      return in.Fail(t.line, "expected MENUITEM, POPUP or END in " + what);
    }
    items.push_back(std::move(item));
  }
}

// The key of an accelerator: "a" (the character), "^C" (control and a
// letter), a number (a character code) or a virtual key name.
bool ReadAcceleratorKey(TokenStream& in, const std::string& what, Accelerator& acc, bool& needsVirtKey) {
  Token t = in.Next();
  // Set before the first return, because the caller passes the flag in uninitialised.
  needsVirtKey = false;
  if (t.kind == Token::String) {
    if (t.text.size() == 1) {
      // The cast keeps bytes above 127 positive: byte 0xE9 becomes 233, not a negative key.
      acc.key = static_cast<unsigned char>(t.text[0]);
    } else if (t.text.size() == 2 && t.text[0] == '^' && std::isalpha(static_cast<unsigned char>(t.text[1]))) {
      // "^c" and "^C" both store 'C' (67) with ACC_CONTROL; the key is the letter, not a control
      // code.
      acc.key = std::toupper(static_cast<unsigned char>(t.text[1]));
      acc.modifiers |= ACC_CONTROL;
    } else {
      return in.Fail(t.line, "bad key \"" + t.text + "\" in " + what);
    }
  } else if (t.kind == Token::Number) {
    if (t.number < 1 || t.number > 255) return in.Fail(t.line, "key " + t.text + " out of range in " + what);
    acc.key = static_cast<int>(t.number);
  } else if (t.kind == Token::Word) {
    std::optional<int> key = VirtualKeyValue(t.text);
    if (!key) return in.Fail(t.line, "unknown key " + t.text + " in " + what);
    acc.key = *key;
    needsVirtKey = true;
  } else {
    return in.Fail(t.line, "expected a key or END in " + what);
  }
  return true;
}

bool ReadAccelerator(TokenStream& in, const std::string& what, Accelerator& acc) {
  // Kept now because the check for VIRTKEY comes after the options, when the key's own token is
  // gone.
  int line = in.Peek().line;
  bool needsVirtKey;
  if (!ReadAcceleratorKey(in, what, acc, needsVirtKey) || !ReadComma(in, "the command of a key in " + what) ||
      !ReadNumber(in, "the command of a key in " + what, 0, 65535, acc.command))
    return false;
  // A comma announces another option. The next entry starts with its key and no comma, which ends
  // the loop.
  while (in.Peek().kind == Token::Comma) {
    in.Next();
    Token option = in.Next();
    if (option.kind != Token::Word) return in.Fail(option.line, "expected a key option in " + what);
    // ASCII and NOINVERT are accepted below but change nothing in the record.
    if (option.text == "VIRTKEY") acc.virtKey = true;
    else if (option.text == "SHIFT") acc.modifiers |= ACC_SHIFT;
    else if (option.text == "CONTROL") acc.modifiers |= ACC_CONTROL;
    else if (option.text == "ALT") acc.modifiers |= ACC_ALT;
    else if (option.text != "ASCII" && option.text != "NOINVERT")
      return in.Fail(option.line, "unknown key option " + option.text + " in " + what);
  }
  // Tested after the loop, since VIRTKEY may stand anywhere among the options.
  if (needsVirtKey && !acc.virtKey) return in.Fail(line, "a virtual key without VIRTKEY in " + what);
  return true;
}

}  // namespace

bool ParseMenu(TokenStream& in, MenuTemplate& menu) { return ReadMenuItems(in, menu.name, menu.items); }

bool ParseAcceleratorTable(TokenStream& in, AcceleratorTable& table) {
  if (!ReadBegin(in, table.name)) return false;
  // END is tried before a key is read; otherwise it would be looked up as a virtual key name and
  // refused.
  while (!in.Accept("END")) {
    Accelerator acc;
    if (!ReadAccelerator(in, table.name, acc)) return false;
    table.entries.push_back(acc);
  }
  return true;
}

}  // namespace rc
