// A particle system stand-in with the timing the game relies on: it emits for `duration` seconds
// (again and again when looping), and every particle lives `startLifetime` seconds, so the system
// stays alive that long after emission ends or after a Stop that lets particles die out. It draws
// its sprite (when it has one) while particles are alive, fading with their age.
#pragma once
#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

class ParticleSystem : public Component {
 public:
  float duration = 1.0f;
  float startLifetime = 1.0f;
  float startDelay = 0;
  bool loop = false;
  bool playOnAwake = true;
  float simulationSpeed = 1.0f;
  SpritePtr sprite;
  Color startColor = Color::white();
  float startSize = 64;
  int sortingOrder = 0;
  // The emitter's shape: effects resize their bursts to the object they play on through its scale.
  struct ShapeModule {
    bool enabled = false;
    Vector3 scale{1, 1, 1};
  } shape;

  const char* TypeName() const override { return "ParticleSystem"; }
  std::unique_ptr<Component> Clone() const override;
  void OnEnable() override;
  void OnDisable() override;

  // withChildren: also the systems on objects below this one.
  void Play(bool withChildren = true);
  // clear: drop live particles at once; otherwise they die out over their lifetime.
  void Stop(bool withChildren = true, bool clear = false);
  void Clear(bool withChildren = true);
  // Emitting (or waiting out its start delay).
  bool IsPlaying(bool withChildren = true) const;
  // Emitting or with live particles.
  bool IsAlive(bool withChildren = true) const;
  // Seconds since the current play started (looping wraps at duration).
  float time() const { return time_; }
  // Fraction of live-particle visibility for drawing (1 while emitting, falling after).
  float VisibleAlpha() const;

  // Advances by dt seconds of game time; called by AnimationSystem.
  void Tick(float dt);

 private:
  template <typename F>
  void ForSelfAndChildren(bool withChildren, F&& f);
  template <typename F>
  bool AnySelfOrChild(bool withChildren, F&& f) const;
  bool emitting_ = false;  // between Play and the end of emission / Stop
  bool alive_ = false;     // emitting or particles still live
  float delayLeft_ = 0;
  float time_ = 0;
  float sinceEmitEnd_ = 0;  // seconds since emission ended
};

}  // namespace engine
