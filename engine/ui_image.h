// Canvas images: a sprite (or a plain filled rectangle when there is none) stretched over the
// object's rectangle, drawn simple, nine-sliced or partly filled. RawImage shows a texture
// rectangle without a sprite.
#pragma once
#include "engine/material.h"
#include "engine/sprite.h"
#include "engine/ui_graphic.h"

namespace engine {

class Image : public Graphic {
 public:
  enum class Type { Simple = 0, Sliced = 1, Tiled = 2, Filled = 3 };
  enum class FillMethod { Horizontal = 0, Vertical = 1, Radial90 = 2, Radial180 = 3, Radial360 = 4 };
  // Horizontal: Left 0 / Right 1; vertical: Bottom 0 / Top 1; radial 360: Bottom 0, Right 1,
  // Top 2, Left 3 (where the fill starts).
  SpritePtr sprite;
  Type type = Type::Simple;
  bool preserveAspect = false;
  FillMethod fillMethod = FillMethod::Horizontal;
  int fillOrigin = 0;
  bool fillClockwise = true;
  bool fillCenter = true;
  // nullptr draws normally; see engine/material.h.
  MaterialPtr material;

  const char* TypeName() const override { return "Image"; }
  std::unique_ptr<Component> Clone() const override;

  void SetSprite(SpritePtr s) { sprite = std::move(s); }
  float fillAmount() const { return fillAmount_; }
  void SetFillAmount(float v) { fillAmount_ = Clamp01(v); }
  // Sizes the rectangle to the sprite's pixel size.
  void SetNativeSize();

 protected:
  // Every field of `o`, for components that are images themselves.
  void CopyImage(const Image& o);

 private:
  float fillAmount_ = 1.0f;
};

class RawImage : public Graphic {
 public:
  std::shared_ptr<const TextureData> texture;
  Rect uvRect{0, 0, 1, 1};  // normalised, origin bottom-left
  const char* TypeName() const override { return "RawImage"; }
  std::unique_ptr<Component> Clone() const override;
};

}  // namespace engine
