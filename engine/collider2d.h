// A 2D polygon in an object's local space: what hit filters and touch tests ask whether a world
// point lies inside.
#pragma once
#include <string_view>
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

// A rectangle in an object's local space, centred on `offset`. Every enabled one is listed, so a
// tap can ask for all boxes under a world point at once.
class BoxCollider2D : public Component {
 public:
  Vector2 size{1, 1};
  Vector2 offset{0, 0};
  ~BoxCollider2D() override { Unlist(); }
  const char* TypeName() const override { return "BoxCollider2D"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override { Unlist(); }
  bool OverlapPoint(Vector2 world) const;
  // Every enabled box whose rectangle holds the world point, in the order they were enabled.
  static void OverlapPointAll(Vector2 world, std::vector<BoxCollider2D*>& out);

 private:
  void Unlist();
  static inline std::vector<BoxCollider2D*> enabled_;
};

// Object layers by name. The names the game uses have fixed numbers; an unknown name is -1.
struct LayerMask {
  static constexpr int kUI = 5;
  static constexpr int kMapUI = 8;
  // Item views of an event board drawn over the main board's.
  static constexpr int kActivity = 11;
  static int NameToLayer(std::string_view name);
};

}  // namespace engine
