// Greying out a whole object tree (a board item's sprites, a mail reward's images) and restoring
// it. The sprite group keeps its grey material when restoring: that material shows the sprite's
// own colours under opaque white.
#pragma once
#include "engine/material.h"
#include "engine/math.h"
#include "engine/object.h"

namespace lk {

class GreyImageGroup : public engine::Component {
 public:
  engine::MaterialPtr greyMaterial;
  const char* TypeName() const override { return "GreyImageGroup"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Every canvas image below, inactive ones included.
  void ChangeToGrey();
  void ChangeToWhite();
};

class GreySpriteGroup : public engine::Component {
 public:
  engine::MaterialPtr greyMaterial;
  engine::Color greyColor{1, 1, 1, 0};
  const char* TypeName() const override { return "GreySpriteGroup"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // Every sprite renderer below, inactive ones included.
  void ChangeToGrey();
  void ChangeToWhite();
};

}  // namespace lk
