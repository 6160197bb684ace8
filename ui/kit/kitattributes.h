#pragma once
// What a kit control (or the kit dialog) asks its parent for before it
// paints: font and text colour, background brush, bitmap. The parent answers
// with CPSetCtlFont, CPSetCtlBrush and CPSetCtlBitmap; what it doesn't set
// keeps the kit's default.
#include <QBrush>
#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QWidget>

namespace kit {

// The kinds of the attribute request (high word of lParam).
enum Kind { kStaticText = 0, kButton = 1, kCheckBox = 2, kRadioButton = 3, kCanvas = 4, kDialog = 5,
            kToolBar = 6, kMeter = 7, kSpinButton = 8 };
// The parts asked for (low word): the whole control, or a meter's part.
enum Part { kPartWhole = 0, kPartMeterDone = 1, kPartMeterLeft = 2 };

struct Attributes {
  QFont font;
  QColor textColor;
  QBrush brush;
  QPixmap bitmap;
};

// The attributes of one kit window: those set outside a request, and the
// set of the request under way, which the parent's answers fill.
class AttributeHolder {
 public:
  virtual ~AttributeHolder() = default;

  // Asks `answerer` (a control's parent; the kit dialog asks itself) for the
  // attributes of `part`, starting from `start`. Setting an attribute during
  // the request changes only the result and schedules no paint.
  Attributes Request(QWidget* asker, QWidget* answerer, Kind kind, int part, const Attributes& start);

  // The CPSetCtl* calls: during a request they fill its result; else they
  // change the stored attributes and repaint `self`.
  void SetFont(QWidget* self, const QFont* font, const QColor& color);
  void SetBrush(QWidget* self, const QBrush& brush);
  void SetBitmap(QWidget* self, const QPixmap& bitmap);

  const Attributes& stored() const { return stored_; }
  // False for a window that holds attributes without being of the kit (a
  // dialog of another class): the CPSetCtl* calls refuse it.
  virtual bool IsKitWindow() const { return true; }

 protected:
  void SetDefaults(const Attributes& defaults) { stored_ = defaults_ = defaults; }

 private:
  Attributes& Target() { return request_ ? *request_ : stored_; }
  Attributes defaults_;
  Attributes stored_;
  Attributes* request_ = nullptr;
};

// font null: the kit's default font. Each returns nonzero when `window` is a
// kit control (or, for the brush, a kit dialog).
int CPSetCtlFont(QWidget* window, const QFont* font, const QColor& color);
int CPSetCtlBitmap(QWidget* window, const QPixmap& bitmap);
int CPSetCtlBrush(QWidget* window, const QBrush& brush);

// The kit's default font (the UI font of the application).
QFont DefaultFont();

}  // namespace kit
