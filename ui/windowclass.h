#pragma once
// The window classes a template or a window may name ("cDocWindow",
// "CPDialog", "nCPDialog"): registered by name, with what every window of
// the class shares. Names compare without regard to case.
#include <QBrush>
#include <string>

namespace ui {

struct WindowClass {
  std::string name;
  bool kitDialog = false;  // its dialogs paint and ask for attributes as the kit's dialog
  QBrush background;       // painted behind every window of the class
};

// Registers `cls`; false if a class of that name exists already.
bool RegisterWindowClass(const WindowClass& cls);
// False if there is no such class.
bool UnregisterWindowClass(const std::string& name);
// The class, or null. The pointer stays valid until the class is unregistered.
WindowClass* FindWindowClass(const std::string& name);

}  // namespace ui
