#pragma once
// A push button whose parent draws it: it sends WM_DRAWITEM and draws
// itself as a plain button when the parent doesn't.
#include <QPushButton>

namespace ui {

class OwnerDrawButton : public QPushButton {
 public:
  using QPushButton::QPushButton;

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace ui
