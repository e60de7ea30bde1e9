#include "engine/collider2d.h"

#include <cmath>

namespace engine {

std::unique_ptr<Component> PolygonCollider2D::Clone() const {
  auto c = std::make_unique<PolygonCollider2D>();
  c->points = points;
  c->offset = offset;
  c->enabled = enabled;
  return c;
}

bool PolygonCollider2D::OverlapPoint(Vector2 world) const {
  if (!isActiveAndEnabled() || points.size() < 3) return false;
  const Vector2 p = transform()->InverseTransformPoint({world.x, world.y, 0}).xy() - offset;
  bool inside = false;
  const size_t n = points.size();
  for (size_t i = 0, j = n - 1; i < n; j = i++) {
    const Vector2 a = points[i], b = points[j];
    // On an edge: inside.
    const float cross = (b.x - a.x) * (p.y - a.y) - (b.y - a.y) * (p.x - a.x);
    if (std::fabs(cross) < 1e-4f && p.x >= std::fmin(a.x, b.x) - 1e-4f && p.x <= std::fmax(a.x, b.x) + 1e-4f &&
        p.y >= std::fmin(a.y, b.y) - 1e-4f && p.y <= std::fmax(a.y, b.y) + 1e-4f)
      return true;
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

}  // namespace engine
