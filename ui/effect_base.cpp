/*
 * Carries a visual effect from binding to the end of play. InitEffect hides the pooled object and
 * lets the subclass collect its components, the setters place it, and Play either starts it or
 * queues it with the manager. Starting enters it in the manager's lists, which then poll
 * CanRecovery to learn when the object can go back. The placement setters test effectObj first, so
 * on an unbound effect they do nothing.
 */
#include "ui/effect_base.h"

#include <stdexcept>

#include "engine/clock.h"
#include "engine/log.h"
#include "framework/app_extensions.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

using engine::GameObject;

namespace {
float Now() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

// A null object leaves the effect unbound. InitData comes last because the subclasses look up
// their components through effectObj.
EffectBase& EffectBase::InitEffect(GameObject* obj) {
  if (!obj) return *this;
  effectObj = obj;
  audio.clear();
  delay = 0;
  offset = {};
  onStart = nullptr;
  obj->SetActive(false);
  InitData();
  return *this;
}

// As a child the effect hangs under the target; otherwise it becomes the target's sibling under
// the same parent. For a sibling, a target at local (10, 0, 0) with offset (0, 5, 0) puts the
// effect at (10, 5, 0). A child that keeps its world position ignores the offset.
EffectBase& EffectBase::SetTarget(GameObject* t, bool child, bool keepWorldPos) {
  GameObject* obj = effectObj.get();
  if (!obj) {
    engine::Log::Error("effect prefab is empty！");
    return *this;
  }
  asChild = child;
  target = t;
  if (!t) return *this;
  engine::Transform* tr = obj->transform();
  if (child) {
    tr->SetParent(t->transform(), keepWorldPos);
    if (!keepWorldPos) tr->SetLocalPosition(offset);
  } else {
    tr->SetParent(t->transform()->parent(), true);
    tr->SetLocalPosition(t->transform()->localPosition() + offset);
  }
  if (obj->layer != t->layer) AppExtensions::SetLayer(obj, t->layer);
  return *this;
}

EffectBase& EffectBase::SetPosition(engine::Vector3 position) {
  if (GameObject* obj = effectObj.get()) obj->transform()->SetPosition(position);
  return *this;
}

EffectBase& EffectBase::SetLocalPosition(engine::Vector3 position) {
  if (GameObject* obj = effectObj.get()) obj->transform()->SetLocalPosition(position);
  return *this;
}

EffectBase& EffectBase::SetRotation(engine::Vector3 rotation) {
  if (GameObject* obj = effectObj.get()) obj->transform()->SetLocalEulerAngles(rotation);
  return *this;
}

EffectBase& EffectBase::SetScale(engine::Vector3 scale) {
  if (GameObject* obj = effectObj.get()) obj->transform()->SetLocalScale(scale);
  return *this;
}

EffectBase& EffectBase::SetLayer(int layer) {
  if (GameObject* obj = effectObj.get()) AppExtensions::SetLayer(obj, layer);
  return *this;
}

// Called at time 10 with duration 2, delay 0.5 and completeDely 1, the callback is due at 13.5,
// and later SetDelay or SetDuration calls do not move it. The stored owner keeps the effect alive
// until the entry is removed.
EffectBase& EffectBase::OnComplete(std::function<void()> onComplete, float completeDely,
                                   std::function<bool()> onCompleteCondition) {
  if (completeDely < 0) throw std::runtime_error("execTime 不能小于0!");
  if (!onComplete || !EffectManager::Instance) return *this;
  EffectManager::Instance->AddCallback({Now() + GetDuration() + delay + completeDely, std::move(onComplete),
                                        std::move(onCompleteCondition), weak_from_this().lock()});
  return *this;
}

// A delayed effect stays hidden in the manager's queue. When it is due, Update sets delay to 0 and
// calls Play again, which then takes the immediate branch. The effect must be held by a shared
// pointer, or shared_from_this throws.
void EffectBase::Play() {
  forceRecovery = false;
  if (!effectObj || !EffectManager::Instance) return;
  if (delay == 0) {
    StartNow();
  } else {
    startTime = Now() + delay;
    EffectManager::Instance->AddDelayed(shared_from_this());
  }
}

void EffectBase::StartNow() {
  GameObject* obj = effectObj.get();
  if (!obj) return;
  obj->SetActive(true);
  // This reference keeps the effect alive through PlayEffect even if onStart makes the manager
  // drop it.
  auto self = shared_from_this();
  EffectManager::Instance->AddRunning(self);
  if (!asChild) EffectManager::Instance->AddSibling(self);
  if (!audio.empty()) GameAudioManager::PlaySound(audio);
  if (onStart) onStart();
  PlayEffect();
}

// Only playback ends here. The effect stays in the running list until the manager's scan finds
// CanRecovery true.
void EffectBase::Stop(bool immediate) {
  if (effectObj) StopEffect(immediate);
}

// Hides the object at once; the manager collects a running effect with this flag on its next
// Update, without waiting for the periodic scan.
void EffectBase::ForceRecovery() {
  forceRecovery = true;
  if (GameObject* obj = effectObj.get()) obj->SetActive(false);
}

// Only effects entered as siblings are synced. They share the target's parent, so the two local
// positions are in the same space. Each sync overwrites a position set by hand unless syncPosition
// is off.
void EffectBase::SyncPosition() {
  if (!syncPosition) return;
  GameObject* obj = effectObj.get();
  GameObject* t = target.get();
  if (obj && t) obj->transform()->SetLocalPosition(t->transform()->localPosition() + offset);
}

// ---- ParticleEffect --------------------------------------------------------------------------

void ParticleEffect::InitData() {
  GameObject* obj = effectObj.get();
  particles.clear();
  trails.clear();
  particle = nullptr;
  if (!obj) return;
  std::vector<engine::ParticleSystem*> systems;
  obj->GetComponentsInChildren<engine::ParticleSystem>(systems, true);
  for (auto* p : systems) particles.emplace_back(p);
  std::vector<engine::TrailRenderer*> trailList;
  obj->GetComponentsInChildren<engine::TrailRenderer>(trailList, true);
  for (auto* t : trailList) trails.emplace_back(t);
  // The system on the root object is preferred as the main one, which is played and gives the
  // duration; otherwise the first one found serves.
  if (auto* own = obj->GetComponent<engine::ParticleSystem>()) {
    particle = own;
  } else if (!particles.empty()) {
    particle = particles.front().get();
  } else {
    // A template without any system still makes an effect: it plays nothing, lasts 0 and is
    // recovered by the next scan.
    engine::Log::Error("ParticleEffect: the template " + obj->name() + " has no particle system");
  }
}

void ParticleEffect::PlayEffect() {
  // StopEffect leaves the trails disabled and the object is reused, so they have to be enabled
  // again.
  for (auto& t : trails)
    if (auto* tr = t.get()) tr->SetEnabled(true);
  if (auto* p = particle.get()) p->Play(true);
}

void ParticleEffect::StopEffect(bool immediate) {
  if (auto* p = particle.get()) p->Stop(true, immediate);
  for (auto& ps : particles)
    if (auto* p = ps.get()) p->Stop(true, immediate);
  for (auto& t : trails)
    if (auto* tr = t.get()) {
      tr->Clear();
      tr->SetEnabled(false);
    }
}

bool ParticleEffect::CanRecovery() const {
  if (!effectObj || !particle) return true;
  // Update zeroes the delay before a queued start, so a positive value means the effect is still
  // waiting.
  if (delay > 0) return false;
  for (auto& ps : particles) {
    const auto* p = ps.get();
    // A system counts as playing while it emits or still shows particles.
    if (p && p->gameObject()->activeInHierarchy() && p->IsAlive(false)) return false;
  }
  return true;
}

float ParticleEffect::GetDuration() const {
  if (!effectObj) return 0;
  const auto* p = particle.get();
  return p ? p->duration : 0;
}

// OnComplete reads the duration when it is called, so a new value must be set before it to count.
EffectBase& ParticleEffect::SetDuration(float duration) {
  if (auto* p = particle.get()) {
    p->duration = duration;
    p->startLifetime = duration;
  }
  for (auto& ps : particles)
    if (auto* p = ps.get()) {
      p->duration = duration;
      p->startLifetime = duration;
    }
  return *this;
}

// ---- AnimationEffect -------------------------------------------------------------------------

AnimationEffect& AnimationEffect::SetClip(const std::string& clipName) {
  // An unknown clip name leaves the current clip in place.
  if (auto* a = m_animation.get())
    if (auto clip = a->GetClip(clipName)) a->SetClip(clip);
  return *this;
}

void AnimationEffect::InitData() {
  GameObject* obj = effectObj.get();
  m_animation = obj ? obj->GetComponent<engine::LegacyAnimation>() : nullptr;
}

void AnimationEffect::PlayEffect() {
  if (auto* a = m_animation.get()) a->Play();
}

void AnimationEffect::StopEffect(bool) {
  if (auto* a = m_animation.get()) a->Stop();
}

bool AnimationEffect::CanRecovery() const {
  const auto* a = m_animation.get();
  if (!effectObj || !a) return true;
  return !a->isPlaying();
}

// Without a clip the length is 0, so a completion waits only for the delays.
float AnimationEffect::GetDuration() const {
  const auto* a = m_animation.get();
  return a && a->clip() ? a->clip()->length : 0;
}

// The length comes from the clip, so the request is ignored.
EffectBase& AnimationEffect::SetDuration(float) { return *this; }

}  // namespace lk
