// Dialog templates, menus and accelerators read from resource scripts, and
// the pixel sizes made of them.
#include <gtest/gtest.h>

#include "platform/resources.h"
#include "resources/dialogunits.h"
#include "resources/rcscript.h"
#include "resources/rcsymbols.h"

namespace {

// For scripts that must parse. An error fails the test but doesn't end it, so callers assert the
// number of dialogs, menus or tables before they index into them.
rc::Resources Parse(const std::string& script) {
  rc::Error error;
  rc::Resources r = rc::ParseScript(script, error);
  EXPECT_EQ(error.message, "") << script;
  return r;
}

TEST(RcDialog, HeaderRecords) {
  struct Case {
    const char* script;
    std::uint32_t style;
    rc::ResourceRef::Kind menuKind;
    int menuOrdinal;
    const char* menuName;
    const char* className;
    const char* caption;
    int pointSize;
    const char* face;
  };
  // Without STYLE a dialog gets popup, border and system menu. FONT adds DS_SETFONT to the style
  // though the script doesn't write it. MENU takes a number, a bare word or a quoted name, which
  // may hold a blank; a name leaves the ordinal at 0.
  const Case cases[] = {
      {"D DIALOG 1, 2, 30, 40 BEGIN END", rc::WS_POPUP | rc::WS_BORDER | rc::WS_SYSMENU, rc::ResourceRef::None, 0,
       "", "", "", 0, ""},
      {"D DIALOG DISCARDABLE 1, 2, 30, 40 STYLE WS_CHILD | 0x10 MENU 7 CAPTION \"Hi\" BEGIN END",
       rc::WS_CHILD | 0x10, rc::ResourceRef::Ordinal, 7, "", "", "Hi", 0, ""},
      {"D DIALOG 1, 2, 30, 40 STYLE WS_POPUP MENU VLNetMenu CLASS \"CPDialog\" BEGIN END", rc::WS_POPUP,
       rc::ResourceRef::Name, 0, "VLNetMenu", "CPDialog", "", 0, ""},
      {"D DIALOG 1, 2, 30, 40 STYLE WS_POPUP MENU \"M 2\" FONT 8, \"DejaVu Sans\" BEGIN END",
       rc::WS_POPUP | rc::DS_SETFONT, rc::ResourceRef::Name, 0, "M 2", "", "", 8, "DejaVu Sans"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    rc::Resources r = Parse(c.script);
    ASSERT_EQ(r.dialogs.size(), 1u);
    const rc::DialogTemplate& d = r.dialogs[0];
    EXPECT_EQ(d.name, "D");
    // The extra parentheses keep the commas inside the braces from splitting the macro's
    // arguments.
    EXPECT_EQ((std::vector<int>{d.x, d.y, d.cx, d.cy}), (std::vector<int>{1, 2, 30, 40}));
    EXPECT_EQ(d.style, c.style);
    EXPECT_EQ(d.menu.kind, c.menuKind);
    EXPECT_EQ(d.menu.ordinal, c.menuOrdinal);
    EXPECT_EQ(d.menu.name, c.menuName);
    EXPECT_EQ(d.className, c.className);
    EXPECT_EQ(d.caption, c.caption);
    EXPECT_EQ(d.pointSize, c.pointSize);
    EXPECT_EQ(d.faceName, c.face);
    EXPECT_TRUE(d.items.empty());
  }
}

TEST(RcDialog, ItemClassesByNameAndByClassByte) {
  // The first six controls give their class as a byte and the last two as a name. Each has its own
  // letter as text, so the loop below also proves that the order of the script is kept.
  rc::Resources r = Parse(
      "D DIALOG 0, 0, 10, 10 MENU 3 BEGIN\n"
      "  CONTROL \"a\", 1, 0x80, BS_DEFPUSHBUTTON | WS_TABSTOP, 1, 2, 3, 4\n"
      "  CONTROL \"b\", 2, 0x81, WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"c\", 3, 0x82, WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"d\", 4, 0x83, WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"e\", 5, 0x84, WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"f\", 6, 0x85, WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"g\", -1, \"listbox\", WS_CHILD, 0, 0, 1, 1\n"
      "  CONTROL \"h\", 65535, \"CPMeter\", WS_CHILD | WS_VISIBLE, 0, 0, 1, 1\n"
      "END\n");
  ASSERT_EQ(r.dialogs.size(), 1u);
  const auto& items = r.dialogs[0].items;
  ASSERT_EQ(items.size(), 8u);
  const char* names[] = {"BUTTON", "EDIT", "STATIC", "LISTBOX", "SCROLLBAR", "COMBOBOX", "LISTBOX", "CPMeter"};
  // The index is the class byte less 0x80, so 0x85 gives 5, COMBOBOX. The name "listbox" is
  // matched without regard to case and gives the same 3 as byte 0x83. A class outside these six
  // gets -1 and keeps its spelling.
  const int predefined[] = {0, 1, 2, 3, 4, 5, 3, -1};
  for (int i = 0; i < 8; ++i) {
    EXPECT_EQ(items[i].cls.name, names[i]) << i;
    EXPECT_EQ(items[i].cls.predefined, predefined[i]) << i;
    EXPECT_EQ(items[i].text, std::string(1, static_cast<char>('a' + i)));
  }
  EXPECT_EQ(items[0].style, rc::BS_DEFPUSHBUTTON | rc::WS_TABSTOP);
  EXPECT_EQ((std::vector<int>{items[0].x, items[0].y, items[0].cx, items[0].cy}), (std::vector<int>{1, 2, 3, 4}));
  // Lines count from 1, and the first control stands right below the DIALOG line.
  EXPECT_EQ(items[0].line, 2);
  // As 16-bit values -1 and 65535 would be the same; both ids must come back as the script wrote
  // them.
  EXPECT_EQ(items[6].id, -1);
  EXPECT_EQ(items[7].id, 65535);
}

TEST(RcDialog, MalformedTemplatesAreErrorsWithTheirLine) {
  std::string many = "D DIALOG 0, 0, 1, 1\nBEGIN\n";
  for (int i = 0; i < 256; ++i) many += "CONTROL \"\", 1, \"STATIC\", 0, 0, 0, 1, 1\n";
  many += "END\n";
  struct Case {
    std::string script;
    int line;
    const char* message;
  };
  // The line is that of the token at which parsing can't go on. A control lacking its height is
  // noticed at END on the next line, and DS_SETFONT without a font only at BEGIN, since FONT may
  // still follow STYLE. The second dialog, d, clashes with D because names ignore case. CPGauge is
  // refused although CPMeter is accepted above, so a class outside the predefined six must be one
  // the parser knows.
  const Case cases[] = {
      {"D DIALOG 0, 0, 1, 1\nSTYLE WS_POPUP | WS_BOGUS\nBEGIN END", 2, "unknown style WS_BOGUS in D"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, \"CPGauge\", 0, 0, 0, 1, 1\nEND", 3,
       "unknown control class \"CPGauge\" of a control of D"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, 0x86, 0, 0, 0, 1, 1\nEND", 3,
       "bad class byte 0x86 of a control of D"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1\nEND", 4,
       "expected a comma before height of a control of D"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, \"EDIT\", 0, 0, 70000, 1, 1\nEND", 3,
       "y of a control of D 70000 out of range"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nLTEXT \"x\", 1, 0, 0, 1, 1\nEND", 3, "expected CONTROL or END in D"},
      {"D DIALOG 0, 0, 1, 1\nSTYLE DS_SETFONT\nBEGIN END", 3, "DS_SETFONT without a FONT statement in D"},
      {"D DIALOG 0, 0, 1, 1\nFONT 8\nBEGIN END", 3, "expected a comma before the font of D"},
      {"D DIALOG 0, 0, 1, 1\nHELP 3\nBEGIN END", 2, "unknown statement HELP in D"},
      {"D DIALOG 0, 0, 1, 1\nBEGIN\nCONTROL \"\", 1, \"EDIT\", 0, 0, 0, 1, 1\n", 4, "expected CONTROL or END in D"},
      {"D DIALOG 0, 0, 1, 1 BEGIN END\nd DIALOG 0, 0, 1, 1 BEGIN END", 2, "DIALOG d defined twice"},
      {"D BITMAP \"d.bmp\"", 1, "unknown resource type of D"},
      {many, 258, "D has more than 255 controls"},
      {"M MENU\nBEGIN\n MENUITEM \"&Open\" 3\nEND", 3, "expected a comma before the command of \"&Open\""},
      {"M MENU\nBEGIN\n POPUP \"&File\"\n BEGIN\n ITEM \"x\", 1\n END\nEND", 5,
       "expected MENUITEM, POPUP or END in POPUP \"&File\""},
      {"A ACCELERATORS\nBEGIN\n VK_F4, 301, SHIFT\nEND", 3, "a virtual key without VIRTKEY in A"},
      {"A ACCELERATORS\nBEGIN\n VK_F99, 301, VIRTKEY\nEND", 3, "unknown key VK_F99 in A"},
      {"A ACCELERATORS\nBEGIN\n \"ab\", 301\nEND", 3, "bad key \"ab\" in A"},
  };
  for (const Case& c : cases) {
    // Cut to 80 characters, as the script with 256 controls would otherwise fill the output of a
    // failure.
    SCOPED_TRACE(c.script.substr(0, 80));
    rc::Error error;
    rc::Resources r = rc::ParseScript(c.script, error);
    // One error empties the whole result: the good dialog D ahead of its duplicate d isn't
    // returned either.
    EXPECT_TRUE(r.dialogs.empty() && r.menus.empty() && r.accelerators.empty());
    EXPECT_EQ(error.message, c.message);
    EXPECT_EQ(error.line, c.line);
  }
}

TEST(RcMenu, NestedPopupsSeparatorsOptionsAndAccelerators) {
  // Options such as GRAYED and CHECKED may follow each other without a comma and are joined into
  // one flags value. The first popup holds three entries: a command, a separator and a nested
  // popup with an entry of its own.
  rc::Resources r = Parse(
      "M MENU BEGIN\n"
      "  POPUP \"&File\" BEGIN MENUITEM \"&Open\", 1, GRAYED CHECKED MENUITEM SEPARATOR\n"
      "    POPUP \"&More\" BEGIN MENUITEM \"x\", 2 END END\n"
      "  MENUITEM \"&Help\", 9, HELP\n"
      "END\n"
      "K ACCELERATORS BEGIN\n  VK_F4, 301, VIRTKEY, SHIFT\n  \"^C\", 5\n  \"q\", 6, ASCII, ALT\nEND\n");
  ASSERT_EQ(r.menus.size(), 1u);
  const auto& top = r.menus[0].items;
  ASSERT_EQ(top.size(), 2u);
  EXPECT_EQ(top[0].kind, rc::MenuItem::Popup);
  ASSERT_EQ(top[0].items.size(), 3u);
  EXPECT_EQ(top[0].items[0].flags, rc::MF_GRAYED | rc::MF_CHECKED);
  EXPECT_EQ(top[0].items[1].kind, rc::MenuItem::Separator);
  ASSERT_EQ(top[0].items[2].items.size(), 1u);
  EXPECT_EQ(top[0].items[2].items[0].id, 2);
  EXPECT_EQ(top[1].id, 9);
  EXPECT_EQ(top[1].flags, rc::MF_HELP);

  ASSERT_EQ(r.accelerators.size(), 1u);
  const auto& keys = r.accelerators[0].entries;
  ASSERT_EQ(keys.size(), 3u);
  EXPECT_EQ(keys[0].key, rc::VK_F4);
  EXPECT_TRUE(keys[0].virtKey);
  EXPECT_EQ(keys[0].modifiers, rc::ACC_SHIFT);
  EXPECT_EQ(keys[0].command, 301);
  // The caret isn't part of the key: "^C" becomes the letter C with the control modifier. It needs
  // neither ASCII nor VIRTKEY, whereas the VK_ name above has to carry VIRTKEY.
  EXPECT_EQ(keys[1].key, 'C');
  EXPECT_EQ(keys[1].modifiers, rc::ACC_CONTROL);
  // A quoted letter keeps its case; ALT doesn't turn it into a capital.
  EXPECT_EQ(keys[2].key, 'q');
  EXPECT_EQ(keys[2].modifiers, rc::ACC_ALT);
}

TEST(RcScript, TheProgramsScriptHasEveryTemplateMenuAndAcceleratorTable) {
  rc::Error error;
  // The script embedded in the program is parsed here in full, so a mistake in any dialog, menu or
  // accelerator table ends the test with the parser's message.
  rc::Resources r = rc::ParseScript(platform::ResourceScript(), error);
  ASSERT_EQ(error.message, "");
  for (const char* name : {"ERRORS", "JOBDEL", "NODEDISC", "PREFS", "JOBDONE", "STATUSBOX", "NODEBOX", "MSGBOX", "ABOUT"})
    EXPECT_NE(rc::FindDialog(r, name), nullptr) << name;
  // The script spells this name in capitals; the lookup must find it in lower case as well.
  const rc::DialogTemplate* nodebox = rc::FindDialog(r, "nodebox");
  ASSERT_NE(nodebox, nullptr);
  EXPECT_EQ(nodebox->className, "cDocWindow");
  // The counts here and below are fixed by the script, so adding a control, a top-level menu entry
  // or an accelerator means changing them too.
  EXPECT_EQ(nodebox->items.size(), 15u);
  const rc::MenuTemplate* menu = rc::FindMenu(r, "VLNetMenu");
  ASSERT_NE(menu, nullptr);
  ASSERT_EQ(menu->items.size(), 4u);
  EXPECT_EQ(menu->items[1].text, "&Node");
  const rc::AcceleratorTable* keys = rc::FindAccelerators(r, "NETACCEL");
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(keys->entries.size(), 1u);
  EXPECT_EQ(keys->entries[0].command, 301);
}

TEST(DialogUnits, ItemsAndDocumentWindowsInPixels) {
  // Horizontal dialog units are multiplied by the first number and divided by 4, vertical ones by
  // the second and divided by 8.
  const rc::DialogUnits units{7, 14};
  // In pixels: border 1, caption 18, dialog frame 4 each way, sizing frame 3 each way. The four
  // kinds differ, so taking one for another shows in the sum.
  const rc::FrameMetrics frame{1, 18, 4, 4, 3, 3};
  struct Case {
    const char* what;
    std::uint32_t style;
    int cx, cy;
    // The width always gets the border, while the height gets the caption in its place as soon as
    // either caption bit is set. Frames are then added on top. In the last case 4 by 8 units make
    // 7 by 14 pixels, then 7 + 1 + 4 + 3 = 15 wide and 14 + 18 + 4 + 3 = 39 high.
    rc::PixelRect expected;
  };
  // 219 × 7 / 4 = 383 (integer), 51 × 14 / 8 = 89.
  const Case cases[] = {
      {"no frame: a border each way", rc::WS_CHILD, 219, 51, {0, 0, 383 + 1, 89 + 1}},
      {"caption: border, caption and dialog frame", rc::WS_CAPTION, 219, 51, {0, 0, 383 + 1 + 4, 89 + 18 + 4}},
      {"border bit alone counts as caption", rc::WS_BORDER, 219, 51, {0, 0, 383 + 1, 89 + 18}},
      {"dialog frame without border", rc::WS_DLGFRAME, 219, 51, {0, 0, 383 + 1 + 4, 89 + 18 + 4}},
      {"sizing frame", rc::WS_THICKFRAME, 10, 10, {0, 0, 17 + 1 + 3, 17 + 1 + 3}},
      {"caption and sizing frame", rc::WS_CAPTION | rc::WS_THICKFRAME, 4, 8, {0, 0, 7 + 1 + 4 + 3, 14 + 18 + 4 + 3}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    rc::DialogTemplate d;
    d.style = c.style;
    d.x = 50;  // never used
    d.y = 60;
    d.cx = c.cx;
    d.cy = c.cy;
    EXPECT_EQ(rc::DocWindowRect(d, units, frame), c.expected);
  }
  // An item keeps its position and gets no frame, unlike the document windows above, whose
  // rectangle starts at 0, 0.
  rc::DialogItem item;
  item.x = 63, item.y = 18, item.cx = 151, item.cy = 9;
  // 63×7/4 = 110 (110.25), 18×14/8 = 31 (31.5), 151×7/4 = 264 (264.25), 9×14/8 = 15 (15.75): truncated.
  EXPECT_EQ(rc::ItemRect(item, units), (rc::PixelRect{110, 31, 264, 15}));
}

}  // namespace
