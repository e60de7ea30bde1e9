// A canvas image that takes touches only inside the polygon collider on its object, so irregular
// buttons let touches beside their art fall through to what lies beneath.
#pragma once
#include "engine/collider2d.h"
#include "engine/ui_image.h"

namespace lk {

class ImageForCollider : public engine::Image {
 public:
  engine::Ref<engine::PolygonCollider2D> imageCollider;

  const char* TypeName() const override { return "ImageForCollider"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Awake() override;
  // Takes every field of a plain image (the template reader builds one first).
  void CopyFromImage(const engine::Image& o) { CopyImage(o); }
  // Without a collider nothing is hit.
  bool HitTestLocal(engine::Vector2 local) const override;
};

}  // namespace lk
