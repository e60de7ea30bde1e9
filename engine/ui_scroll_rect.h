// A scrolling view: the content rectangle moves inside the viewport by drags, then glides on
// with inertia and springs back inside the bounds (elastic) or stops at them (clamped).
// Page views drive it from outside through normalizedPosition, velocity, StopMovement and the
// drag entry points, which other components may forward drags to.
#pragma once
#include "engine/event.h"
#include "engine/object.h"
#include "engine/ui_event.h"

namespace engine {

class ScrollRect : public Component, public PointerHandler {
 public:
  enum class MovementType { Unrestricted = 0, Elastic = 1, Clamped = 2 };
  Ref<GameObject> content;
  Ref<GameObject> viewport;  // the object's own rectangle when unset
  bool horizontal = true, vertical = true;
  MovementType movementType = MovementType::Elastic;
  float elasticity = 0.1f;
  bool inertia = true;
  float decelerationRate = 0.135f;
  float scrollSensitivity = 1.0f;
  Vector2 velocity{0, 0};
  // Raised with the normalised position whenever the content moves.
  Event<void(Vector2)> onValueChanged;

  const char* TypeName() const override { return "ScrollRect"; }
  std::unique_ptr<Component> Clone() const override;
  void RemapReferences(const CloneMap& map) override;
  void OnEnable() override;
  void OnDisable() override;

  // 0 = left/bottom edge of the content in view, 1 = right/top edge.
  Vector2 normalizedPosition() const;
  void SetNormalizedPosition(Vector2 p);
  float horizontalNormalizedPosition() const { return normalizedPosition().x; }
  float verticalNormalizedPosition() const { return normalizedPosition().y; }
  void SetHorizontalNormalizedPosition(float v);
  void SetVerticalNormalizedPosition(float v);
  void StopMovement() { velocity = {0, 0}; }
  bool isDragging() const { return dragging_; }

  bool AcceptsPointer() const override { return isActiveAndEnabled(); }
  bool HandlesDrag() const override { return true; }
  void OnBeginDrag(const PointerEventData& e) override;
  void OnDrag(const PointerEventData& e) override;
  void OnEndDrag(const PointerEventData& e) override;

  // Inertia and spring-back; called by AnimationSystem each frame.
  void Tick(float dt);

  // The viewport rectangle and the content's bounds in viewport space.
  Rect ViewBounds() const;
  Rect ContentBounds() const;

 private:
  Transform* ViewT() const;
  Vector2 CalculateOffset(Vector2 delta) const;
  void MoveContentTo(Vector2 anchoredPos);
  Vector2 ScreenToView(Vector2 screen) const;
  bool dragging_ = false;
  Vector2 pointerStartLocal_{};
  Vector2 contentStartPos_{};
  Vector2 prevContentPos_{};
  Vector2 springVelocity_{};
  bool hasPrev_ = false;
};

}  // namespace engine
