// The DIALOG block: header statements, then one CONTROL statement per item.
#include <algorithm>
#include <cctype>

#include "resources/rcparser.h"
#include "resources/rcsymbols.h"

namespace rc {
namespace {

constexpr long kMinCoordinate = -32768, kMaxCoordinate = 32767;
constexpr std::size_t kMaxItems = 255;  // the item count is one byte

// The position of a name is its offset from kPredefinedClassByte, so the order matters.
const char* const kPredefinedNames[kPredefinedCount] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX"};
// The control kit's control classes; they are named as written.
const char* const kKitClasses[] = {"CPStatic", "CPCanvas", "CPMeter", "CPCheckBox", "CPRadioButton"};

// Only `a` is converted, so `b` must already be in capitals.
bool EqualNoCase(const std::string& a, const char* b) {
  std::string upper = a;
  for (char& c : upper) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return upper == b;
}

// Symbols and numbers joined by '|'.
bool ReadStyle(TokenStream& in, const std::string& what, std::uint32_t& style) {
  // Starting from zero makes a STYLE statement replace the default that ParseDialog set instead of
  // adding to it; of two STYLE statements the last one counts.
  style = 0;
  for (;;) {
    Token t = in.Next();
    if (t.kind == Token::Number) {
      style |= static_cast<std::uint32_t>(t.number);
    } else if (t.kind == Token::Word) {
      std::optional<std::uint32_t> value = StyleValue(t.text);
      if (!value) return in.Fail(t.line, "unknown style " + t.text + " in " + what);
      style |= *value;
    } else {
      return in.Fail(t.line, "expected the style of " + what);
    }
    // The token after the last value is only peeked at and stays for the caller. In "WS_POPUP |
    // WS_CAPTION CLASS" both styles are combined and CLASS is left for ReadHeader.
    if (in.Peek().kind != Token::Bar) return true;
    in.Next();
  }
}

// The chain stops at the first part that fails, so later parts are neither read nor reported.
// Positions may be negative, sizes may not.
bool ReadRect(TokenStream& in, const std::string& what, int& x, int& y, int& cx, int& cy) {
  return ReadNumber(in, "x of " + what, kMinCoordinate, kMaxCoordinate, x) && ReadComma(in, "y of " + what) &&
         ReadNumber(in, "y of " + what, kMinCoordinate, kMaxCoordinate, y) && ReadComma(in, "width of " + what) &&
         ReadNumber(in, "width of " + what, 0, kMaxCoordinate, cx) && ReadComma(in, "height of " + what) &&
         ReadNumber(in, "height of " + what, 0, kMaxCoordinate, cy);
}

// A predefined class by name or by its class byte, or a class of the kit.
bool ReadControlClass(TokenStream& in, const std::string& what, ControlClass& cls) {
  Token t = in.Next();
  if (t.kind == Token::Number) {
    // The base byte itself gives index 0, BUTTON, and the next one gives EDIT; a byte outside the
    // six classes is refused before the index reaches the name table.
    int index = static_cast<int>(t.number) - kPredefinedClassByte;
    if (index < 0 || index >= kPredefinedCount) return in.Fail(t.line, "bad class byte " + t.text + " of " + what);
    cls = {index, kPredefinedNames[index]};
    return true;
  }
  if (t.kind != Token::String) return in.Fail(t.line, "expected the class of " + what);
  for (int i = 0; i < kPredefinedCount; ++i)
    if (EqualNoCase(t.text, kPredefinedNames[i])) {
      cls = {i, kPredefinedNames[i]};
      return true;
    }
  // Unlike the predefined names, these must match in case: "button" is accepted above, but
  // "cpmeter" is an unknown class.
  for (const char* kit : kKitClasses)
    if (t.text == kit) {
      // An index of -1 tells a kit class from a predefined one, whose index starts at 0.
      cls = {-1, kit};
      return true;
    }
  return in.Fail(t.line, "unknown control class \"" + t.text + "\" of " + what);
}

// CONTROL text, id, class, style, x, y, width, height
bool ReadControl(TokenStream& in, const std::string& dialog, DialogItem& item) {
  const std::string what = "a control of " + dialog;
  // Taken before anything is read, so it is the line of the control's text even when the statement
  // runs over several lines.
  item.line = in.Peek().line;
  return ReadString(in, "the text of " + what, item.text) && ReadComma(in, "the id of " + what) &&
         ReadNumber(in, "the id of " + what, -32768, 65535, item.id) && ReadComma(in, "the class of " + what) &&
         ReadControlClass(in, what, item.cls) && ReadComma(in, "the style of " + what) &&
         ReadStyle(in, what, item.style) && ReadComma(in, "x of " + what) &&
         ReadRect(in, what, item.x, item.y, item.cx, item.cy);
}

bool ReadMenuRef(TokenStream& in, const std::string& what, ResourceRef& menu) {
  Token t = in.Next();
  if (t.kind == Token::Number) {
    if (t.number < 0 || t.number > 65535) return in.Fail(t.line, "menu number " + t.text + " of " + what + " out of range");
    menu = {ResourceRef::Ordinal, static_cast<int>(t.number), ""};
  } else if (t.kind == Token::Word || t.kind == Token::String) {
    // A bare word is kept as a name just like a quoted string; it isn't looked up as a symbol
    // here.
    menu = {ResourceRef::Name, 0, t.text};
  } else {
    return in.Fail(t.line, "expected the menu of " + what);
  }
  return true;
}

// Reads the statements in whatever order they come. A repeated statement overwrites the earlier
// value.
bool ReadHeader(TokenStream& in, DialogTemplate& dialog) {
  const std::string& what = dialog.name;
  bool hasFont = false;
  for (;;) {
    const Token& t = in.Peek();
    // BEGIN is left in the stream, because ParseDialog calls ReadBegin for it next.
    if (t.kind == Token::Word && t.text == "BEGIN") break;
    Token statement = in.Next();
    bool ok;
    if (statement.kind != Token::Word)
      ok = in.Fail(statement.line, "expected a statement of " + what);
    else if (statement.text == "STYLE")
      ok = ReadStyle(in, what, dialog.style);
    else if (statement.text == "CLASS")
      ok = ReadString(in, "the class of " + what, dialog.className);
    else if (statement.text == "CAPTION")
      ok = ReadString(in, "the caption of " + what, dialog.caption);
    else if (statement.text == "MENU")
      ok = ReadMenuRef(in, what, dialog.menu);
    else if (statement.text == "FONT")
      ok = hasFont = ReadNumber(in, "the point size of " + what, 1, 32767, dialog.pointSize) &&
                     ReadComma(in, "the font of " + what) && ReadString(in, "the font of " + what, dialog.faceName);
    else
      ok = in.Fail(statement.line, "unknown statement " + statement.text + " in " + what);
    if (!ok) return false;
  }
  // Settled only after the loop, since a STYLE that follows FONT would overwrite the bit. FONT
  // alone is enough to set DS_SETFONT, while the bit without a FONT is an error because no size
  // and face were given.
  if (hasFont) {
    dialog.style |= DS_SETFONT;
  } else if (dialog.style & DS_SETFONT) {
    return in.Fail(in.Peek().line, "DS_SETFONT without a FONT statement in " + what);
  }
  return true;
}

}  // namespace

// Reads the rectangle, the header statements and the controls up to END. The caller must have set
// dialog.name, which the error messages use. On failure the template stays partly filled, so its
// contents count only when the result is true.
bool ParseDialog(TokenStream& in, DialogTemplate& dialog) {
  while (IsMemoryOption(in.Peek())) in.Next();
  // Must come before ReadHeader, or it would wipe out the script's own STYLE.
  dialog.style = WS_POPUP | WS_BORDER | WS_SYSMENU;  // when no STYLE is given
  if (!ReadRect(in, dialog.name, dialog.x, dialog.y, dialog.cx, dialog.cy) || !ReadHeader(in, dialog) ||
      !ReadBegin(in, dialog.name))
    return false;
  for (;;) {
    Token t = in.Next();
    if (t.kind == Token::Word && t.text == "END") return true;
    if (t.kind != Token::Word || t.text != "CONTROL") return in.Fail(t.line, "expected CONTROL or END in " + dialog.name);
    // Tested before the control is read: the 255th is still stored, and the CONTROL after it fails
    // with its own line number.
    if (dialog.items.size() == kMaxItems)
      return in.Fail(t.line, dialog.name + " has more than " + std::to_string(kMaxItems) + " controls");
    DialogItem item;
    if (!ReadControl(in, dialog.name, item)) return false;
    dialog.items.push_back(std::move(item));
  }
}

}  // namespace rc
