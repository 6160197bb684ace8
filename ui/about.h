#pragma once
// The about box of the Help menu: name, version, a notice line, the free
// memory and the logo. Eight clicks on the version line in the pattern
// kCreditPattern (left 1, right 0, the newest last) show the credits.
#include <QWidget>
#include <cstdint>

#include "ui/winmsg.h"

namespace ui {

constexpr std::uint8_t kCreditPattern = 0xB5;  // left right left left right left right left

// Runs the about box modally over `frame`.
void AboutBox(QWidget* frame);

LRESULT ABOUTDLG(QWidget* dialog, unsigned msg, WPARAM wParam, LPARAM lParam);

}  // namespace ui
