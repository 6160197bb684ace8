#pragma once
// The base of the kit's controls: a widget that asks its parent for its
// attributes before it paints and tells it of clicks.
#include "ui/kit/kitattributes.h"

namespace kit {

class KitControl : public QWidget, public AttributeHolder {
 public:
  KitControl(Kind kind, QWidget* parent);
  Kind kind() const { return kind_; }
  // The attributes of `part` as the parent answers for them now.
  Attributes AttributesOf(int part);
  // Where a request for `part` starts: the stored attributes.
  virtual Attributes PartDefaults(int part) const;

 private:
  Kind kind_;
};

}  // namespace kit
