// Short visual effects made by name from templates: particle bursts and trails, and clip
// animations. An effect wraps one instance of its template taken from the current state's pool;
// it is placed and configured through chained setters, played at once or after a delay, and
// handed back to the pool by the effect manager once it has finished. The wrapper is used once;
// the scene object is reused.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/legacy_animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"

namespace lk {

class EffectBase;

struct EffectCallback {
  float execTime = 0;  // game time at which it is due
  std::function<void()> callback;
  std::function<bool()> condition;  // none: always runs
  // The effect whose completion this is. Completions capture what the effect was placed on, so
  // one whose effect's target object has been destroyed by the time it is due is dropped, as a
  // tween's callbacks are dropped with its target.
  std::shared_ptr<const EffectBase> owner;
};

// Made by EffectManager::CreateEffect and held by shared pointer (Play hands the manager one).
class EffectBase : public std::enable_shared_from_this<EffectBase> {
 public:
  virtual ~EffectBase() = default;

  engine::GameObject* EffectObj() const { return effectObj.get(); }
  engine::GameObject* Target() const { return target.get(); }
  float StartTime() const { return startTime; }
  float Delay() const { return delay; }
  bool AsChild() const { return asChild; }

  EffectBase& InitEffect(engine::GameObject* obj);
  EffectBase& SetTarget(engine::GameObject* target, bool asChild, bool keepWorldPos);
  EffectBase& SetPosition(engine::Vector3 position);
  EffectBase& SetLocalPosition(engine::Vector3 position);
  EffectBase& SetRotation(engine::Vector3 rotation);
  EffectBase& SetScale(engine::Vector3 scale);
  EffectBase& SetAudio(std::string value) {
    audio = std::move(value);
    return *this;
  }
  EffectBase& SetDelay(float value) {
    delay = value;
    return *this;
  }
  // Set before SetTarget: the target placement applies it.
  EffectBase& SetOffset(engine::Vector3 value) {
    offset = value;
    return *this;
  }
  EffectBase& OnStart(std::function<void()> action) {
    onStart = std::move(action);
    return *this;
  }
  EffectBase& SetSyncPosition(bool value) {
    syncPosition = value;
    return *this;
  }
  EffectBase& SetLayer(int layer);
  // Due at now + duration + delay + completeDely, as they are at this call; runs whether or not
  // the effect was stopped or recovered meanwhile, unless the object the effect was placed on
  // (SetTarget, before or after this call) has been destroyed by then. A negative delay throws.
  EffectBase& OnComplete(std::function<void()> onComplete, float completeDely = 0,
                         std::function<bool()> onCompleteCondition = nullptr);
  void Play();
  void Stop(bool immediate);
  void ForceRecovery();
  bool IsForceRecovery() const { return forceRecovery; }
  // The effect was placed on an object that has been destroyed since.
  bool TargetGone() const { return target.id() != 0 && !target.get(); }
  void SyncPosition();

  virtual void InitData() = 0;
  virtual void PlayEffect() = 0;
  virtual void StopEffect(bool immediate) = 0;
  virtual bool CanRecovery() const = 0;
  virtual float GetDuration() const = 0;
  virtual EffectBase& SetDuration(float duration) = 0;
  virtual void OnRecovery() {}

 protected:
  friend class EffectManager;
  // Shows the object and enters it among the running effects.
  void StartNow();

  engine::Ref<engine::GameObject> effectObj;
  engine::Ref<engine::GameObject> target;
  std::string audio;
  float delay = 0;
  float startTime = 0;
  bool asChild = false;
  engine::Vector3 offset{};
  bool syncPosition = true;
  std::function<void()> onStart;
  bool forceRecovery = false;
  // Manager bookkeeping.
  bool m_inSiblings = false;
  bool m_leaving = false;
};

class ParticleEffect : public EffectBase {
 public:
  engine::ParticleSystem* Particle() const { return particle.get(); }
  const std::vector<engine::Ref<engine::ParticleSystem>>& Particles() const { return particles; }
  const std::vector<engine::Ref<engine::TrailRenderer>>& Trails() const { return trails; }

  void InitData() override;
  void PlayEffect() override;
  void StopEffect(bool immediate) override;
  bool CanRecovery() const override;
  float GetDuration() const override;
  EffectBase& SetDuration(float duration) override;

 private:
  engine::Ref<engine::ParticleSystem> particle;
  std::vector<engine::Ref<engine::ParticleSystem>> particles;
  std::vector<engine::Ref<engine::TrailRenderer>> trails;
};

class AnimationEffect : public EffectBase {
 public:
  engine::LegacyAnimation* Animation() const { return m_animation.get(); }
  AnimationEffect& SetClip(const std::string& clipName);

  void InitData() override;
  void PlayEffect() override;
  void StopEffect(bool immediate) override;
  bool CanRecovery() const override;
  float GetDuration() const override;
  EffectBase& SetDuration(float duration) override;

 private:
  engine::Ref<engine::LegacyAnimation> m_animation;
};

}  // namespace lk
