// Pointer events for UI components. The platform feeds presses, moves and releases (screen
// pixels, origin bottom-left) to UIEventSystem; it hit-tests with UIRaycast, then hands the events
// to the nearest component on the hit object or its ancestors that handles them: Button and Toggle
// take clicks, ScrollRect takes drags. A press that moves further than the drag threshold becomes
// a drag and no longer clicks.
#pragma once
#include <cstdint>

#include "engine/math.h"
#include "engine/object.h"

namespace engine {

class Camera;

struct PointerEventData {
  int pointerId = 0;
  Vector2 position;       // current screen position
  Vector2 pressPosition;  // where the press started
  Vector2 delta;          // movement since the previous event
  bool dragging = false;
};

// Implemented by components that react to the pointer; every method is optional.
class PointerHandler {
 public:
  virtual ~PointerHandler() = default;
  // Whether the component takes part at all right now (interactable, enabled...).
  virtual bool AcceptsPointer() const { return true; }
  virtual bool HandlesClick() const { return false; }
  virtual bool HandlesDrag() const { return false; }
  virtual void OnPointerDown(const PointerEventData&) {}
  virtual void OnPointerUp(const PointerEventData&) {}
  virtual void OnPointerClick(const PointerEventData&) {}
  virtual void OnBeginDrag(const PointerEventData&) {}
  virtual void OnDrag(const PointerEventData&) {}
  virtual void OnEndDrag(const PointerEventData&) {}
};

class UIEventSystem {
 public:
  static UIEventSystem& Get();
  // Screen pixels a press may move before it turns into a drag.
  float dragThreshold = 10.0f;
  // When false, pointer input is ignored (the game blocks input during transitions).
  bool enabled = true;

  // Each returns whether the pointer is over a UI raycast target (the "over UI" flag of gestures).
  bool PointerDown(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos);
  bool PointerMove(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos);
  bool PointerUp(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos);
  bool IsPointerOverUI(Scene& scene, const Camera& camera, Vector2 screenPos) const;
  // Forgets presses in flight (scene change, tests).
  void Reset();

 private:
  struct Press {
    int pointerId = -1;
    PointerEventData data;
    Ref<GameObject> pressed;     // object under the press
    Ref<Component> clickTarget;  // component that gets the click
    Ref<Component> dragTarget;   // component that gets the drag
    bool active = false;
  };
  Press* FindPress(int pointerId);
  static constexpr int kMaxPointers = 10;
  Press presses_[kMaxPointers];
};

}  // namespace engine
