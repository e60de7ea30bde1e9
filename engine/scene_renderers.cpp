/*
 * Copies renderers for instantiation, stores per-renderer float properties and records trails. A
 * trail registers with AnimationSystem while enabled, and that system's tick drives its ring of
 * points.
 */
#include "engine/scene_renderers.h"

#include "engine/scene_animation.h"

namespace engine {

// Fields are copied by hand; one left out would come up with its default in the clone. m_floats is
// copied by value, so later SetFloat calls on either renderer do not reach the other.
std::unique_ptr<Component> SpriteRenderer::Clone() const {
  auto c = std::make_unique<SpriteRenderer>();
  c->sprite = sprite;
  c->color = color;
  c->materialColor = materialColor;
  c->sortingOrder = sortingOrder;
  c->flipX = flipX;
  c->flipY = flipY;
  c->drawMode = drawMode;
  c->m_floats = m_floats;
  c->size = size;
  c->material = material;
  c->enabled = enabled;
  return c;
}

std::unique_ptr<Component> SortingGroup::Clone() const {
  auto c = std::make_unique<SortingGroup>();
  c->sortingOrder = sortingOrder;
  c->enabled = enabled;
  return c;
}

// Only settings are copied: the clone starts with an empty trail.
std::unique_ptr<Component> TrailRenderer::Clone() const {
  auto c = std::make_unique<TrailRenderer>();
  c->time = time;
  c->width = width;
  c->color = color;
  c->emitting = emitting;
  c->sortingOrder = sortingOrder;
  c->enabled = enabled;
  return c;
}

void TrailRenderer::OnEnable() { AnimationSystem::Register(this); }
// While disabled the trail gets no ticks, so its remembered points stop ageing until it is enabled
// again.
void TrailRenderer::OnDisable() { AnimationSystem::Unregister(this); }

void TrailRenderer::Tick(float dt) {
  // Age every point and drop the expired ones from the old end.
  for (int i = 0; i < count_; ++i) points_[(head_ + i) % kMax].age += dt;
  // Points are stored oldest first, so the loop can stop at the first one still young enough.
  while (count_ > 0 && points_[head_].age >= time) {
    head_ = (head_ + 1) % kMax;
    --count_;
  }
  if (!emitting || !transform()) return;
  Vector3 p = transform()->position();
  sinceLast_ += dt;
  const Point* last = count_ ? &points_[(head_ + count_ - 1) % kMax] : nullptr;
  // A new point when the object moved or time passed; the ring keeps the newest points.
  if (last && last->pos == p) return;
  // Spaces points so that the ring spans the lifetime: 0.5 s over 32 slots gives at least 0.015625
  // s between points.
  if (last && sinceLast_ < time / kMax) return;
  sinceLast_ = 0;
  if (count_ == kMax) {
    head_ = (head_ + 1) % kMax;
    --count_;
  }
  // With head_ 30 and count_ 5 the points fill slots 30, 31, 0, 1 and 2, and the next goes to 35 %
  // 32 = 3.
  points_[(head_ + count_) % kMax] = {p, 0};
  ++count_;
}

}  // namespace engine

namespace engine {

// Overwrites an existing key, so each name occurs once and the lookups can stop at the first
// match.
void SpriteRenderer::SetFloat(std::string_view name, float value) {
  for (auto& [key, v] : m_floats) {
    if (key == name) {
      v = value;
      return;
    }
  }
  m_floats.emplace_back(std::string(name), value);
}

// An unset name also reads as 0; HasFloat tells the two cases apart.
float SpriteRenderer::GetFloat(std::string_view name) const {
  for (const auto& [key, v] : m_floats)
    if (key == name) return v;
  return 0;
}

bool SpriteRenderer::HasFloat(std::string_view name) const {
  for (const auto& [key, v] : m_floats)
    if (key == name) return true;
  return false;
}

}  // namespace engine
