#include "ui/windowclass.h"

#include <QString>
#include <list>

namespace ui {
namespace {

// A list, so that a class found stays where it is while others come and go.
std::list<WindowClass>& Classes() {
  static std::list<WindowClass> classes;
  return classes;
}

std::list<WindowClass>::iterator Find(const std::string& name) {
  const QString key = QString::fromStdString(name);
  auto& classes = Classes();
  for (auto it = classes.begin(); it != classes.end(); ++it)
    if (QString::fromStdString(it->name).compare(key, Qt::CaseInsensitive) == 0) return it;
  return classes.end();
}

}  // namespace

bool RegisterWindowClass(const WindowClass& cls) {
  if (Find(cls.name) != Classes().end()) return false;
  Classes().push_back(cls);
  return true;
}

bool UnregisterWindowClass(const std::string& name) {
  auto it = Find(name);
  if (it == Classes().end()) return false;
  Classes().erase(it);
  return true;
}

WindowClass* FindWindowClass(const std::string& name) {
  auto it = Find(name);
  return it == Classes().end() ? nullptr : &*it;
}

}  // namespace ui
