/*
 * Moves a content rectangle inside a viewport. Drag handlers place the content from the pointer's
 * total travel, and Tick then measures its speed while the drag lasts and afterwards glides it or
 * springs it back. Both ask CalculateOffset how far a position lies outside the bounds and hand
 * the result to MoveContentTo, which writes the anchored position and raises onValueChanged.
 * Bounds are measured afresh from the live transforms on each call, so content that changes size
 * is picked up without being told.
 */
#include "engine/ui_scroll_rect.h"

#include <algorithm>
#include <cmath>

#include "engine/camera.h"
#include "engine/scene_animation.h"

namespace engine {

std::unique_ptr<Component> ScrollRect::Clone() const {
  auto c = std::make_unique<ScrollRect>();
  c->content = content;
  c->viewport = viewport;
  c->horizontal = horizontal;
  c->vertical = vertical;
  c->movementType = movementType;
  c->elasticity = elasticity;
  c->inertia = inertia;
  c->decelerationRate = decelerationRate;
  c->scrollSensitivity = scrollSensitivity;
  c->enabled = enabled;
  return c;
}

// Clone copies the references as they are, still pointing at the source's objects; this swaps them
// for whatever the clone map gives.
void ScrollRect::RemapReferences(const CloneMap& map) {
  content = Ref<GameObject>(map.Map(content.get()));
  viewport = Ref<GameObject>(map.Map(viewport.get()));
}

void ScrollRect::OnEnable() { AnimationSystem::Register(this); }

// Drops drag and motion state as well, so a view disabled in mid-drag or mid-glide comes back at
// rest.
void ScrollRect::OnDisable() {
  AnimationSystem::Unregister(this);
  dragging_ = false;
  velocity = {0, 0};
  springVelocity_ = {0, 0};
  hasPrev_ = false;
}

Transform* ScrollRect::ViewT() const {
  if (GameObject* v = viewport.get()) return v->transform();
  return transform();
}

Rect ScrollRect::ViewBounds() const {
  Transform* v = ViewT();
  return v ? v->GetLocalRect() : Rect{};
}

// Box around the content's four corners in viewport space, so scale or rotation between the two is
// accounted for. Empty without content.
Rect ScrollRect::ContentBounds() const {
  GameObject* c = content.get();
  Transform* v = ViewT();
  if (!c || !v) return {};
  Vector3 w[4];
  c->transform()->GetWorldCorners(w);
  float minX = 1e30f, minY = 1e30f, maxX = -1e30f, maxY = -1e30f;
  for (auto& p : w) {
    Vector3 l = v->InverseTransformPoint(p);
    minX = std::min(minX, l.x);
    minY = std::min(minY, l.y);
    maxX = std::max(maxX, l.x);
    maxY = std::max(maxY, l.y);
  }
  return {minX, minY, maxX - minX, maxY - minY};
}

// Share of the hidden length that lies before the viewport's start. With a view from 0 to 100 and
// content from -50 to 250, x is 50 / 200 = 0.25. Content pulled past an edge gives values below 0
// or above 1.
Vector2 ScrollRect::normalizedPosition() const {
  Rect vb = ViewBounds(), cb = ContentBounds();
  auto axis = [](float viewMin, float viewSize, float cMin, float cSize) {
    // Content that fits has no hidden length to divide by, so the answer is one of the two ends.
    if (cSize <= viewSize + 0.001f) return viewMin > cMin + 0.001f ? 1.0f : 0.0f;
    return (viewMin - cMin) / (cSize - viewSize);
  };
  return {axis(vb.x, vb.width, cb.x, cb.width), axis(vb.y, vb.height, cb.y, cb.height)};
}

void ScrollRect::MoveContentTo(Vector2 anchoredPos) {
  GameObject* c = content.get();
  if (!c) return;
  Transform* t = c->transform();
  // An axis that does not scroll keeps its present value, whatever the caller worked out for it.
  if (!horizontal) anchoredPos.x = t->anchoredPosition().x;
  if (!vertical) anchoredPos.y = t->anchoredPosition().y;
  // Tick calls this each frame, so the early return keeps onValueChanged silent while the content
  // rests.
  if (anchoredPos == t->anchoredPosition()) return;
  t->SetAnchoredPosition(anchoredPos);
  onValueChanged.Invoke(normalizedPosition());
}

void ScrollRect::SetNormalizedPosition(Vector2 p) {
  GameObject* c = content.get();
  if (!c) return;
  Rect vb = ViewBounds(), cb = ContentBounds();
  Vector2 ap = c->transform()->anchoredPosition();
  // The content's parent is the viewport (as scroll views are built), so a shift of the bounds
  // in viewport space is the same shift of the anchored position.
  if (horizontal && cb.width > vb.width) {
    // The formula of normalizedPosition solved for the content's start: view at 0, width 100,
    // content width 300 and p.x = 0.25 give -50. Content now at -20 is then shifted by -30.
    float targetMin = vb.x - Clamp01(p.x) * (cb.width - vb.width);
    ap.x += targetMin - cb.x;
  }
  if (vertical && cb.height > vb.height) {
    float targetMin = vb.y - Clamp01(p.y) * (cb.height - vb.height);
    ap.y += targetMin - cb.y;
  }
  MoveContentTo(ap);
}

void ScrollRect::SetHorizontalNormalizedPosition(float v) { SetNormalizedPosition({v, normalizedPosition().y}); }
void ScrollRect::SetVerticalNormalizedPosition(float v) { SetNormalizedPosition({normalizedPosition().x, v}); }

// How far the content must move (in viewport units) to be back inside the bounds after `delta`.
Vector2 ScrollRect::CalculateOffset(Vector2 delta) const {
  Vector2 off{0, 0};
  if (movementType == MovementType::Unrestricted) return off;
  Rect vb = ViewBounds(), cb = ContentBounds();
  float cMinX = cb.x + delta.x, cMaxX = cb.x + cb.width + delta.x;
  float cMinY = cb.y + delta.y, cMaxY = cb.y + cb.height + delta.y;
  if (horizontal) {
    if (cb.width <= vb.width)
      off.x = vb.x - cMinX;  // short content rests at the start
    else if (cMinX > vb.x)
      off.x = vb.x - cMinX;
    else if (cMaxX < vb.x + vb.width)
      off.x = vb.x + vb.width - cMaxX;
  }
  if (vertical) {
    // The vertical axis tests the top edge first, where the horizontal one starts from the left.
    if (cb.height <= vb.height)
      off.y = vb.y + vb.height - cMaxY;  // short lists rest at the top
    else if (cMaxY < vb.y + vb.height)
      off.y = vb.y + vb.height - cMaxY;
    else if (cMinY > vb.y)
      off.y = vb.y - cMinY;
  }
  return off;
}

Vector2 ScrollRect::ScreenToView(Vector2 screen) const {
  Transform* v = ViewT();
  Vector3 w = Camera::Main().ScreenToWorldPoint(Vector3(screen));
  return v ? v->InverseTransformPoint(w).xy() : w.xy();
}

void ScrollRect::OnBeginDrag(const PointerEventData& e) {
  if (!isActiveAndEnabled() || !content) return;
  dragging_ = true;
  velocity = {0, 0};
  springVelocity_ = {0, 0};
  pointerStartLocal_ = ScreenToView(e.position);
  // OnDrag measures from these two start values, not from the last event, so the rubber band is
  // applied to the whole pull and does not compound from event to event.
  contentStartPos_ = content->transform()->anchoredPosition();
  prevContentPos_ = contentStartPos_;
  hasPrev_ = true;
}

void ScrollRect::OnDrag(const PointerEventData& e) {
  if (!dragging_ || !content) return;
  Vector2 move = (ScreenToView(e.position) - pointerStartLocal_) * scrollSensitivity;
  Vector2 target = contentStartPos_ + move;
  Vector2 cur = content->transform()->anchoredPosition();
  // The bounds belong to the current position, so the wanted position is passed as a difference
  // from it.
  Vector2 off = CalculateOffset(target - cur);
  if (movementType == MovementType::Clamped) {
    target = target + off;
  } else if (movementType == MovementType::Elastic) {
    // Rubber band: beyond the edge the content follows ever less.
    Rect vb = ViewBounds();
    // An overshoot of 100 in a view of 100 shows as (1 - 1 / 1.55) * 100, about 35; the result
    // approaches the view size but stays below it.
    auto rubber = [](float over, float viewSize) {
      if (viewSize <= 0) return 0.0f;
      return (1 - 1 / (std::fabs(over) * 0.55f / viewSize + 1)) * viewSize * (over < 0 ? -1.0f : 1.0f);
    };
    // Adding `off` lands on the edge. `off` points back inside, so subtracting its damped value
    // leaves the content slightly outside.
    if (off.x != 0) target.x = target.x + off.x - rubber(off.x, vb.width);
    if (off.y != 0) target.y = target.y + off.y - rubber(off.y, vb.height);
  }
  MoveContentTo(target);
}

void ScrollRect::OnEndDrag(const PointerEventData&) { dragging_ = false; }

void ScrollRect::Tick(float dt) {
  GameObject* c = content.get();
  if (!c || dt <= 0) return;
  Transform* t = c->transform();
  Vector2 pos = t->anchoredPosition();
  if (dragging_) {
    // Track the drag speed for the glide after release.
    if (hasPrev_ && inertia) {
      Vector2 v = (pos - prevContentPos_) / dt;
      // Blends in a tenth of the new speed per 10 ms, which evens out jerky input; frames of 100
      // ms or more take the new speed outright.
      velocity = velocity + (v - velocity) * std::min(1.0f, dt * 10);
    }
    prevContentPos_ = pos;
    hasPrev_ = true;
    return;
  }
  Vector2 off = CalculateOffset({0, 0});
  Vector2 next = pos;
  for (int axis = 0; axis < 2; ++axis) {
    float& p = axis == 0 ? next.x : next.y;
    float& v = axis == 0 ? velocity.x : velocity.y;
    float& sv = axis == 0 ? springVelocity_.x : springVelocity_.y;
    float o = axis == 0 ? off.x : off.y;
    if (movementType == MovementType::Elastic && std::fabs(o) > 0.01f) {
      // Critically damped spring back to the edge over about `elasticity` seconds.
      float target = p + o;
      // The floor keeps an elasticity of 0 from dividing by zero.
      float smooth = std::max(0.0001f, elasticity);
      float omega = 2.0f / smooth, x = omega * dt;
      float e = 1.0f / (1 + x + 0.48f * x * x + 0.235f * x * x * x);
      float change = p - target;
      float temp = (sv + omega * change) * dt;
      sv = (sv - omega * temp) * e;
      p = target + (change + temp) * e;
      // The spring takes over the axis, so glide speed left from the drag must not push on once
      // the edge is reached.
      v = 0;
    } else if (inertia) {
      sv = 0;
      // The rate is the share of speed left after one second, 0.135 by default, so the glide does
      // not depend on the frame rate.
      v *= std::pow(decelerationRate, dt);
      // Decay alone would not reach zero; below one unit per second the axis stops.
      if (std::fabs(v) < 1) v = 0;
      p += v * dt;
    } else {
      v = 0;
    }
  }
  if (movementType == MovementType::Clamped) {
    Vector2 d = next - pos;
    // Tests the position after this step, so a fast glide ends on the edge, and the axis that hit
    // it loses its speed.
    Vector2 co = CalculateOffset(d);
    next = next + co;
    if (co.x != 0) velocity.x = 0;
    if (co.y != 0) velocity.y = 0;
  }
  MoveContentTo(next);
  prevContentPos_ = next;
}

}  // namespace engine
