// A 2D polygon in an object's local space: what hit filters and touch tests ask whether a world
// point lies inside.
#pragma once
#include <vector>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class PolygonCollider2D : public Component {
 public:
  std::vector<Vector2> points;  // local space, in order; closed implicitly
  Vector2 offset{0, 0};
  const char* TypeName() const override { return "PolygonCollider2D"; }
  std::unique_ptr<Component> Clone() const override;
  // Whether the world point lies inside the polygon (edges count as inside). A disabled collider
  // or one with fewer than three points overlaps nothing.
  bool OverlapPoint(Vector2 world) const;
};

}  // namespace engine
