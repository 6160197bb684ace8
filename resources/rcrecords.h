#pragma once
// The records a resource script's blocks are read into: string table
// entries, dialog templates, menus and accelerator tables. Plain data; the
// shells build their windows from them.
#include <cstdint>
#include <string>
#include <vector>

namespace rc {

struct StringResource {
  int id = 0;
  std::string text;
};

// A resource named in a template (a dialog's menu): none, a number or a name.
struct ResourceRef {
  enum Kind { None, Ordinal, Name } kind = None;
  int ordinal = 0;
  std::string name;
};

// The predefined control classes, in the order of their class bytes
// 0x80 to 0x85.
enum PredefinedClass { kButton, kEdit, kStatic, kListBox, kScrollBar, kComboBox, kPredefinedCount };
constexpr int kPredefinedClassByte = 0x80;

// The class of a template item: a predefined class, or one named (a class
// of the control kit).
struct ControlClass {
  int predefined = -1;  // a PredefinedClass, or -1 for a named class
  std::string name;     // the class's name in either case ("BUTTON", "CPMeter")
};

struct DialogItem {
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  int id = 0;
  std::uint32_t style = 0;
  ControlClass cls;
  std::string text;
  int line = 0;  // where the item stands in the script
};

struct DialogTemplate {
  std::string name;
  std::uint32_t style = 0;
  int x = 0, y = 0, cx = 0, cy = 0;  // dialog units
  ResourceRef menu;
  std::string className;  // empty: the platform's dialog class
  std::string caption;
  int pointSize = 0;  // with the face, only when the style has DS_SETFONT
  std::string faceName;
  std::vector<DialogItem> items;  // at most 255
};

struct MenuItem {
  enum Kind { Command, Separator, Popup } kind = Command;
  std::string text;
  int id = 0;
  std::uint32_t flags = 0;  // MF_GRAYED, MF_CHECKED, ...
  std::vector<MenuItem> items;  // a popup's items
};

struct MenuTemplate {
  std::string name;
  std::vector<MenuItem> items;
};

struct Accelerator {
  int key = 0;           // a VirtualKey when virtKey, else the character
  bool virtKey = false;
  std::uint32_t modifiers = 0;  // ACC_SHIFT, ACC_CONTROL, ACC_ALT
  int command = 0;
};

struct AcceleratorTable {
  std::string name;
  std::vector<Accelerator> entries;
};

// Every block of a script.
struct Resources {
  std::vector<StringResource> strings;
  std::vector<DialogTemplate> dialogs;
  std::vector<MenuTemplate> menus;
  std::vector<AcceleratorTable> accelerators;
};

// The block named `name` (names compare without regard to case, as the
// resource loader does), or null.
const DialogTemplate* FindDialog(const Resources& resources, const std::string& name);
const MenuTemplate* FindMenu(const Resources& resources, const std::string& name);
const AcceleratorTable* FindAccelerators(const Resources& resources, const std::string& name);

}  // namespace rc
