/*
 * Keeps the enabled behaviours in a list and runs them in the order they registered. While a pass
 * is running, Unregister only empties a slot, so the indexes in Walk stay valid; Compact removes
 * the empty slots once the outermost pass is over. walking_ counts nested passes.
 */
#include "engine/behaviour.h"

#include <algorithm>

namespace engine {

void Behaviour::OnEnable() { BehaviourSystem::Register(this); }
void Behaviour::OnDisable() { BehaviourSystem::Unregister(this); }

// A slot counts as the same registration only while its reference still gives `b`, so a stale slot
// with a reused address does not block a new object.
void BehaviourSystem::Register(Behaviour* b) {
  if (!b) return;
  for (auto& s : slots_)
    if (s.raw == b && s.ref.get() == b) return;
  slots_.push_back({Ref<Component>(b), b});
}

void BehaviourSystem::Unregister(Behaviour* b) {
  for (auto& s : slots_)
    if (s.raw == b) {
      s.raw = nullptr;
      s.ref = nullptr;
      holes_ = true;
    }
  if (walking_ == 0) Compact();
}

void BehaviourSystem::Compact() {
  if (!holes_) return;
  slots_.erase(std::remove_if(slots_.begin(), slots_.end(), [](const Slot& s) { return !s.raw; }), slots_.end());
  holes_ = false;
}

size_t BehaviourSystem::Count() {
  size_t n = 0;
  for (auto& s : slots_)
    if (s.raw && s.ref.get()) ++n;
  return n;
}

// Call this outside a pass, since Walk indexes the list up to the count it took at the start.
void BehaviourSystem::Reset() {
  slots_.clear();
  holes_ = false;
  walking_ = 0;
}

namespace {
template <typename Slots, typename F>
void Walk(Slots& slots, bool& holes, F&& f) {
  // Index loop over the count at the start: callbacks may register (appended, run next frame) or
  // unregister (the slot turns empty and is skipped).
  size_t n = slots.size();
  // Slots are indexed anew at each use, because a registration in a callback may move the vector's
  // storage.
  for (size_t i = 0; i < n; ++i) {
    Component* c = slots[i].ref.get();
    if (!c || !slots[i].raw) {
      slots[i].raw = nullptr;
      holes = true;
      continue;
    }
    if (!c->isActiveAndEnabled()) continue;
    f(slots[i].raw);
  }
}
}  // namespace

void BehaviourSystem::Update() {
  ++walking_;
  Walk(slots_, holes_, [](Behaviour* b) {
    if (!b->started_) {
      // Set before Start runs, so a nested Update cannot start it twice.
      b->started_ = true;
      b->Start();
      // Start may have switched the component off.
      if (!Object::IsAlive(b->GetInstanceID(), b) || !b->isActiveAndEnabled()) return;
    }
    b->Update();
  });
  --walking_;
  if (walking_ == 0) Compact();
}

void BehaviourSystem::LateUpdate() {
  ++walking_;
  Walk(slots_, holes_, [](Behaviour* b) {
    // One enabled after this frame's Update has not started yet and waits.
    if (b->started_) b->LateUpdate();
  });
  --walking_;
  if (walking_ == 0) Compact();
}

}  // namespace engine
