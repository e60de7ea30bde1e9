#include "engine/scene_animation.h"

#include <algorithm>

#include "engine/legacy_animation.h"
#include "engine/particle.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/scene_renderers.h"
#include "engine/ui_scroll_rect.h"

namespace engine {

void AnimationSystem::Register(Component* c) {
  if (!c) return;
  for (auto& s : slots_)
    if (s.raw == c && s.ref.get() == c) return;
  slots_.push_back({Ref<Component>(c), c});
}

void AnimationSystem::Unregister(Component* c) {
  for (auto& s : slots_)
    if (s.raw == c) {
      s.raw = nullptr;
      s.ref = nullptr;
      holes_ = true;
    }
  if (!ticking_ && holes_) {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.raw; }), slots_.end());
    holes_ = false;
  }
}

size_t AnimationSystem::Count() {
  size_t n = 0;
  for (auto& s : slots_)
    if (s.raw && s.ref.get()) ++n;
  return n;
}

void AnimationSystem::Reset() {
  slots_.clear();
  holes_ = false;
}

void AnimationSystem::Tick(float dt) {
  if (ticking_) return;
  ticking_ = true;
  // Index loop: ticks may register new components (appended, ticked from the next frame on
  // because the count is read once) or unregister others (their slot turns empty).
  size_t n = slots_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = slots_[i].ref.get();
    if (!c) {
      slots_[i].raw = nullptr;
      holes_ = true;
      continue;
    }
    if (auto* p = dynamic_cast<ParticleSystem*>(c))
      p->Tick(dt);
    else if (auto* a = dynamic_cast<LegacyAnimation*>(c))
      a->Tick(dt);
    else if (auto* r = dynamic_cast<RecyclingScrollRect*>(c))
      r->Tick(dt);  // its own glide to a cell, then the plain scrolling
    else if (auto* s = dynamic_cast<ScrollRect*>(c))
      s->Tick(dt);
    else if (auto* t = dynamic_cast<TrailRenderer*>(c))
      t->Tick(dt);
  }
  ticking_ = false;
  if (holes_) {
    slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.raw; }), slots_.end());
    holes_ = false;
  }
}

}  // namespace engine
