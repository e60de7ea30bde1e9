// World-space 2D renderers (outside canvases): sprites, their sorting groups and trails.
#pragma once
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/material.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

class SpriteRenderer : public Component {
 public:
  enum class DrawMode { Simple = 0, Sliced = 1, Tiled = 2 };
  SpritePtr sprite;
  Color color = Color::white();
  // Tint of the renderer's material, multiplied with `color` when drawn.
  Color materialColor = Color::white();
  int sortingOrder = 0;
  bool flipX = false, flipY = false;
  DrawMode drawMode = DrawMode::Simple;
  // World size for sliced and tiled drawing.
  Vector2 size{1, 1};
  // nullptr draws normally; see engine/material.h.
  MaterialPtr material;
  const char* TypeName() const override { return "SpriteRenderer"; }
  std::unique_ptr<Component> Clone() const override;
  void SetSprite(SpritePtr s) { sprite = std::move(s); }
  void SetAlpha(float a) { color.a = a; }

  // Float properties of this renderer's own material instance, so that two renderers sharing a
  // template never share a value. "_Angle" (degrees, 0 to 360) draws the sprite as a clockwise
  // radial fill from the top, the dial of a countdown.
  void SetFloat(std::string_view name, float value);
  float GetFloat(std::string_view name) const;
  bool HasFloat(std::string_view name) const;

 private:
  std::vector<std::pair<std::string, float>> m_floats;
};

// Renderers below a sorting group are drawn together at the group's order, sorted among
// themselves by their own order.
class SortingGroup : public Component {
 public:
  int sortingOrder = 0;
  const char* TypeName() const override { return "SortingGroup"; }
  std::unique_ptr<Component> Clone() const override;
};

// A trail left behind a moving object: it remembers recent world positions while emitting and
// lets them fade out after `time` seconds. Clear drops every remembered point.
class TrailRenderer : public Component {
 public:
  float time = 0.5f;
  float width = 10.0f;
  Color color = Color::white();
  bool emitting = true;
  int sortingOrder = 0;
  const char* TypeName() const override { return "TrailRenderer"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;
  void Clear() { count_ = 0; }
  int positionCount() const { return count_; }
  Vector3 GetPosition(int i) const { return points_[(head_ + i) % kMax].pos; }
  // Called by AnimationSystem each frame.
  void Tick(float dt);

 private:
  static constexpr int kMax = 32;
  struct Point {
    Vector3 pos;
    float age;
  };
  Point points_[kMax];
  int head_ = 0, count_ = 0;
  float sinceLast_ = 0;
};

}  // namespace engine
