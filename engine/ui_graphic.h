// What canvas graphics share: a tint, whether the pointer can hit them, and the rectangle of their
// object. Image and Text derive from it; raycasts only ever hit graphics.
#pragma once
#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Graphic : public Component {
 public:
  Color color = Color::white();
  // Tint of the graphic's material, multiplied with `color` when drawn (animations write it for
  // colours that must not touch the graphic's own colour).
  Color materialColor = Color::white();
  bool raycastTarget = true;

  void SetColor(Color c) { color = c; }
  // Keeps red, green and blue.
  void SetAlpha(float a) { color.a = a; }
  // Whether a point in the object's local space hits the graphic (the rectangle by default).
  virtual bool HitTestLocal(Vector2 local) const;

 protected:
  void CopyGraphic(const Graphic& o) {
    color = o.color;
    materialColor = o.materialColor;
    raycastTarget = o.raycastTarget;
    enabled = o.enabled;
  }
};

}  // namespace engine
