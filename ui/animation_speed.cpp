/*
 * Steers the speed of a legacy animation from a curve. Play stamps the start time, then Update
 * turns elapsed time into 0..1 and writes the curve's value to the clip states until the run ends
 * and the callback fires. The setters return the object for chaining; curve and duration should be
 * set before the first Update of a run.
 */
#include "ui/animation_speed.h"

#include "engine/clock.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
float GameNow() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

// Copies settings only; a clone starts idle, without callback or duration.
std::unique_ptr<engine::Component> AnimationSpeed::Clone() const {
  auto c = std::make_unique<AnimationSpeed>();
  c->curve = curve;
  c->enabled = enabled;
  return c;
}

void AnimationSpeed::Start() {
  anim = engine::Ref<engine::LegacyAnimation>(gameObject()->GetComponent<engine::LegacyAnimation>());
  if (!anim) {
    GameDebug::Log("AnimationSpeed", "预制体需要Animation脚本!");
    SetEnabled(false);
  }
}

AnimationSpeed* AnimationSpeed::Play(std::string_view animName) {
  if (engine::LegacyAnimation* a = anim.get()) {
    if (animName.empty())
      a->Play();
    else
      a->Play(animName);
  }
  m_startTime = GameNow();
  play = true;
  return this;
}

AnimationSpeed* AnimationSpeed::SetDuration(float duration) {
  m_duration = duration;
  return this;
}

// Reads the curve now, so set it first; speed and integral must not be zero. Area 600, speed 200
// and integral 1 give 3 seconds.
AnimationSpeed* AnimationSpeed::SetDurationByArea(float speed, float area) {
  m_duration = area / speed / DefiniteIntegralCurve();
  return this;
}

AnimationSpeed* AnimationSpeed::OnAllComplete(std::function<void()> onAllComplete) {
  m_onAllComplete = std::move(onAllComplete);
  return this;
}

AnimationSpeed* AnimationSpeed::SetAnimSpeed(float speed) {
  if (engine::LegacyAnimation* a = anim.get())
    for (int i = 0; i < a->GetClipCount(); ++i) a->GetStateAt(i)->speed = speed;
  return this;
}

AnimationSpeed* AnimationSpeed::ResetAnim() {
  // Looks the component up itself, so it also works before Start.
  if (!anim) anim = engine::Ref<engine::LegacyAnimation>(gameObject()->GetComponent<engine::LegacyAnimation>());
  if (engine::LegacyAnimation* a = anim.get()) {
    for (int i = 0; i < a->GetClipCount(); ++i) a->GetStateAt(i)->time = 0;
    // Applies the rewound pose at once; speed 0 then holds it.
    a->Sample();
  }
  return SetAnimSpeed(0);
}

float AnimationSpeed::DefiniteIntegralCurve() const {
  const auto& keys = curve.keys();
  float sum = 0;
  for (size_t i = 0; i + 1 < keys.size(); ++i) {
    const engine::Keyframe& a = keys[i];
    const engine::Keyframe& b = keys[i + 1];
    const float d = b.time - a.time;
    // Inner Bezier values of the cubic segment; its integral is the width times the mean of the
    // four values. From 0 to 1 with both tangents 1 and d = 1: (0 + 1/3 + 2/3 + 1) / 4 = 0.5.
    const float pA = a.value + a.outTangent * d / 3;
    const float pB = b.value - b.inTangent * d / 3;
    sum += d * (a.value + pA + pB + b.value) / 4;
  }
  return sum;
}

void AnimationSpeed::Update() {
  if (!play) return;
  const float t = (GameNow() - m_startTime) / m_duration;
  // A zero duration gives infinity or NaN, which fails this test and ends the run.
  if (t >= 0 && t <= 1) {
    SetAnimSpeed(curve.Evaluate(t));
    return;
  }
  // Cleared before the callback, so that the callback may call Play again.
  play = false;
  if (m_onAllComplete) m_onAllComplete();
}

}  // namespace lk
