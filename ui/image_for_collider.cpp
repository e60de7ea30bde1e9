#include "ui/image_for_collider.h"

namespace lk {

std::unique_ptr<engine::Component> ImageForCollider::Clone() const {
  auto c = std::make_unique<ImageForCollider>();
  c->CopyImage(*this);
  return c;
}

void ImageForCollider::Awake() {
  imageCollider = engine::Ref<engine::PolygonCollider2D>(gameObject()->GetComponent<engine::PolygonCollider2D>());
}

bool ImageForCollider::HitTestLocal(engine::Vector2 local) const {
  engine::PolygonCollider2D* collider = imageCollider.get();
  if (!collider) return false;
  // The raycast hands a point in this object's space; the collider tests world points.
  const engine::Vector3 world = transform()->TransformPoint({local.x, local.y, 0});
  return collider->OverlapPoint(world.xy());
}

}  // namespace lk
