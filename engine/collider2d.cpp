/*
 * Tests whether world points lie inside polygon and box colliders, and names object layers. A
 * point is first taken into the object's local space and then shifted by the collider's offset, so
 * the shapes follow the object's transform. Boxes keep themselves in a shared list while enabled,
 * which OverlapPointAll walks.
 */
#include "engine/collider2d.h"

#include <algorithm>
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
    // A near-zero cross product puts the point on the edge's line; the range checks limit that to
    // the edge itself.
    if (std::fabs(cross) < 1e-4f && p.x >= std::fmin(a.x, b.x) - 1e-4f && p.x <= std::fmax(a.x, b.x) + 1e-4f &&
        p.y >= std::fmin(a.y, b.y) - 1e-4f && p.y <= std::fmax(a.y, b.y) + 1e-4f)
      return true;
    // Each edge crossed to the right of the point flips the answer. For the square (0,0) to (2,2)
    // and point (1,1) only the edge at x = 2 counts, giving inside. Level edges fail the first
    // test, so the division never sees zero.
    if ((a.y > p.y) != (b.y > p.y) && p.x < (b.x - a.x) * (p.y - a.y) / (b.y - a.y) + a.x) inside = !inside;
  }
  return inside;
}

std::unique_ptr<Component> BoxCollider2D::Clone() const {
  auto c = std::make_unique<BoxCollider2D>();
  c->size = size;
  c->offset = offset;
  c->enabled = enabled;
  return c;
}

void BoxCollider2D::OnEnable() {
  if (std::find(enabled_.begin(), enabled_.end(), this) == enabled_.end()) enabled_.push_back(this);
}

void BoxCollider2D::Unlist() { enabled_.erase(std::remove(enabled_.begin(), enabled_.end(), this), enabled_.end()); }

bool BoxCollider2D::OverlapPoint(Vector2 world) const {
  if (!isActiveAndEnabled()) return false;
  const Vector2 p = transform()->InverseTransformPoint({world.x, world.y, 0}).xy() - offset;
  return std::fabs(p.x) <= size.x * 0.5f && std::fabs(p.y) <= size.y * 0.5f;
}

void BoxCollider2D::OverlapPointAll(Vector2 world, std::vector<BoxCollider2D*>& out) {
  for (BoxCollider2D* c : enabled_)
    if (c->OverlapPoint(world)) out.push_back(c);
}

int LayerMask::NameToLayer(std::string_view name) {
  if (name == "Default") return 0;
  if (name == "UI") return kUI;
  if (name == "MapUI") return kMapUI;
  if (name == "Activity") return kActivity;
  return -1;
}

}  // namespace engine
