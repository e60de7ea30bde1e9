/*
 * Runs an effect as a small timing state machine, with no individual particles simulated. Play
 * arms emitting_, alive_ and the start delay; Tick then moves the clocks through delay, emission
 * and die-out, and Stop can cut emission short. VisibleAlpha turns the same state into a fade for
 * drawing. OnEnable registers the system with AnimationSystem and OnDisable unregisters it and
 * resets the play state.
 */
#include "engine/particle.h"

#include <cmath>

#include "engine/scene_animation.h"

namespace engine {

// Copies settings only: emitting_, alive_ and the clocks keep their defaults, so a clone of a
// running effect starts idle.
std::unique_ptr<Component> ParticleSystem::Clone() const {
  auto c = std::make_unique<ParticleSystem>();
  c->duration = duration;
  c->startLifetime = startLifetime;
  c->startDelay = startDelay;
  c->loop = loop;
  c->playOnAwake = playOnAwake;
  c->simulationSpeed = simulationSpeed;
  c->sprite = sprite;
  c->startColor = startColor;
  c->startSize = startSize;
  c->sortingOrder = sortingOrder;
  c->shape = shape;
  c->enabled = enabled;
  return c;
}

void ParticleSystem::OnEnable() {
  AnimationSystem::Register(this);
  // Plays this system alone, since each child decides by its own playOnAwake.
  if (playOnAwake) Play(false);
}

void ParticleSystem::OnDisable() {
  AnimationSystem::Unregister(this);
  // Switching the object off ends the effect, like a cleared stop.
  emitting_ = alive_ = false;
  time_ = sinceEmitEnd_ = 0;
}

template <typename F>
void ParticleSystem::ForSelfAndChildren(bool withChildren, F&& f) {
  // Without an owner there is no tree to walk, so only this system is handled.
  if (!withChildren || !gameObject()) {
    f(*this);
    return;
  }
  for (ParticleSystem* p : gameObject()->GetComponentsInChildren<ParticleSystem>(true)) f(*p);
}

namespace {
// Walks without building a list: effect managers ask this of every running effect each scan.
template <typename F>
bool AnyInTree(const GameObject* g, F& f) {
  for (auto& c : g->components())
    if (auto* p = dynamic_cast<const ParticleSystem*>(c.get()); p && f(*p)) return true;
  for (const Transform* ch : g->transform()->children())
    if (AnyInTree(ch->gameObject(), f)) return true;
  return false;
}
}  // namespace

template <typename F>
bool ParticleSystem::AnySelfOrChild(bool withChildren, F&& f) const {
  if (!withChildren || !gameObject()) return f(*this);
  return AnyInTree(gameObject(), f);
}

void ParticleSystem::Play(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    if (p.emitting_) return;  // playing again does not restart a running system
    p.emitting_ = true;
    p.alive_ = true;
    p.delayLeft_ = p.startDelay;
    p.time_ = 0;
    p.sinceEmitEnd_ = 0;
  });
}

void ParticleSystem::Stop(bool withChildren, bool clear) {
  ForSelfAndChildren(withChildren, [clear](ParticleSystem& p) {
    // A repeated Stop skips this block, so a fade already under way is not restarted.
    if (p.emitting_) {
      p.emitting_ = false;
      // Nothing was emitted yet while still in the start delay.
      p.alive_ = p.delayLeft_ <= 0 && p.startLifetime > 0;
      p.sinceEmitEnd_ = 0;
    }
    if (clear) p.alive_ = false;
  });
}

void ParticleSystem::Clear(bool withChildren) {
  ForSelfAndChildren(withChildren, [](ParticleSystem& p) {
    // An emitting system must keep alive_, because Tick returns at once without it and emission
    // would never end.
    if (!p.emitting_) p.alive_ = false;
  });
}

bool ParticleSystem::IsPlaying(bool withChildren) const {
  return AnySelfOrChild(withChildren, [](const ParticleSystem& p) { return p.emitting_; });
}

bool ParticleSystem::IsAlive(bool withChildren) const {
  return AnySelfOrChild(withChildren, [](const ParticleSystem& p) { return p.alive_; });
}

float ParticleSystem::VisibleAlpha() const {
  if (!alive_) return 0;
  if (emitting_) return delayLeft_ > 0 ? 0 : 1;
  return startLifetime > 0 ? Clamp01(1 - sinceEmitEnd_ / startLifetime) : 0;
}

void ParticleSystem::Tick(float dt) {
  if (!alive_) return;
  float step = dt * simulationSpeed;
  if (emitting_) {
    if (delayLeft_ > 0) {
      delayLeft_ -= step;
      if (delayLeft_ > 0) return;
      // Time beyond the delay counts as emission: 0.1 s left and a step of 0.25 give 0.15.
      step = -delayLeft_;
      delayLeft_ = 0;
    }
    time_ += step;
    if (time_ < duration) return;
    // A zero duration must not reach fmod, which would yield NaN; it ends emission instead.
    if (loop && duration > 0) {
      time_ = std::fmod(time_, duration);
      return;
    }
    // Emission ended: particles emitted last live on for their lifetime.
    float over = time_ - duration;
    time_ = duration;
    emitting_ = false;
    // The overshoot already ages the particles: duration 1 and time_ 1.25 give 0.25, so a lifetime
    // of 1 shows alpha 0.75.
    sinceEmitEnd_ = over;
    if (sinceEmitEnd_ >= startLifetime) alive_ = false;
    return;
  }
  sinceEmitEnd_ += step;
  if (sinceEmitEnd_ >= startLifetime) alive_ = false;
}

}  // namespace engine
