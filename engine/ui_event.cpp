/*
 * Turns presses, moves and releases into calls on UI components. A press takes a slot in presses_,
 * which remembers the click and drag targets until the release or Reset. PointerMove may turn the
 * press into a drag, and PointerUp frees the slot and ends the drag or finishes the click. Without
 * a slot, moves and releases just report whether the pointer is over UI.
 */
#include "engine/ui_event.h"

#include "engine/draw_list.h"

namespace engine {

UIEventSystem& UIEventSystem::Get() {
  static UIEventSystem sys;
  return sys;
}

// Clears the slots silently: no release or drag end reaches their targets.
void UIEventSystem::Reset() {
  for (auto& p : presses_) p = Press{};
}

UIEventSystem::Press* UIEventSystem::FindPress(int pointerId) {
  for (auto& p : presses_)
    if (p.active && p.pointerId == pointerId) return &p;
  return nullptr;
}

namespace {
// The nearest handler on the object or above it that wants this kind of event.
Component* FindHandler(GameObject* g, bool drag) {
  for (Transform* t = g ? g->transform() : nullptr; t; t = t->parent()) {
    for (auto& c : t->gameObject()->components()) {
      auto* h = dynamic_cast<PointerHandler*>(c.get());
      if (!h || !(drag ? h->HandlesDrag() : h->HandlesClick())) continue;
      // Disabled handlers are passed over, so an ancestor can take the event. AcceptsPointer is
      // not asked here, so a control that is merely not interactable still becomes the target.
      if (!c->isActiveAndEnabled()) continue;
      return c.get();
    }
  }
  return nullptr;
}
PointerHandler* AsHandler(Component* c) { return dynamic_cast<PointerHandler*>(c); }
}  // namespace

bool UIEventSystem::IsPointerOverUI(Scene& scene, const Camera& camera, Vector2 screenPos) const {
  return static_cast<bool>(UIRaycast(scene, camera, screenPos));
}

bool UIEventSystem::PointerDown(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos) {
  RaycastHit hit = UIRaycast(scene, camera, screenPos);
  if (!enabled) return static_cast<bool>(hit);
  Press* p = FindPress(pointerId);
  if (!p)
    for (auto& q : presses_)
      if (!q.active) {
        p = &q;
        break;
      }
  // With all slots in use the press is not tracked, though the hit is still reported.
  if (!p) return static_cast<bool>(hit);
  *p = Press{};
  p->active = true;
  p->pointerId = pointerId;
  p->data.pointerId = pointerId;
  p->data.position = p->data.pressPosition = screenPos;
  p->pressed = Ref<GameObject>(hit.gameObject);
  // Looked up separately, so a button inside a scroll view gets the tap while the view gets the
  // drag.
  Component* click = FindHandler(hit.gameObject, false);
  Component* drag = FindHandler(hit.gameObject, true);
  p->clickTarget = Ref<Component>(click);
  p->dragTarget = Ref<Component>(drag);
  if (auto* h = AsHandler(click); h && h->AcceptsPointer()) h->OnPointerDown(p->data);
  return static_cast<bool>(hit);
}

bool UIEventSystem::PointerMove(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos) {
  Press* p = FindPress(pointerId);
  bool over = static_cast<bool>(UIRaycast(scene, camera, screenPos));
  if (!p || !enabled) return over;
  p->data.delta = screenPos - p->data.position;
  p->data.position = screenPos;
  // Measured from the press point, not the last move: 6 across and 8 up is 10, which meets the
  // default threshold.
  if (!p->data.dragging && (screenPos - p->data.pressPosition).Magnitude() >= dragThreshold) {
    p->data.dragging = true;
    // A drag cancels the press on the click target.
    if (auto* h = AsHandler(p->clickTarget.get())) h->OnPointerUp(p->data);
    p->clickTarget = nullptr;
    if (auto* h = AsHandler(p->dragTarget.get()); h && h->AcceptsPointer())
      h->OnBeginDrag(p->data);
    else
      p->dragTarget = nullptr;
  }
  // The move that starts a drag also delivers its first OnDrag.
  if (p->data.dragging)
    if (auto* h = AsHandler(p->dragTarget.get())) h->OnDrag(p->data);
  return over;
}

bool UIEventSystem::PointerUp(Scene& scene, const Camera& camera, int pointerId, Vector2 screenPos) {
  RaycastHit hit = UIRaycast(scene, camera, screenPos);
  Press* p = FindPress(pointerId);
  if (!p) return static_cast<bool>(hit);
  p->data.delta = screenPos - p->data.position;
  p->data.position = screenPos;
  // Copied so the slot can be freed before handlers run; a handler may then reset or start
  // presses.
  Press done = *p;
  *p = Press{};
  if (done.data.dragging) {
    if (auto* h = AsHandler(done.dragTarget.get())) h->OnEndDrag(done.data);
    return static_cast<bool>(hit);
  }
  Component* click = done.clickTarget.get();
  if (auto* h = AsHandler(click)) {
    h->OnPointerUp(done.data);
    // A click needs the release over the same control it pressed.
    if (enabled && click && FindHandler(hit.gameObject, false) == click && h->AcceptsPointer())
      h->OnPointerClick(done.data);
  }
  return static_cast<bool>(hit);
}

}  // namespace engine
