// A legacy clip whose playback speed follows a curve over the run's normalised time. The run lasts
// m_duration seconds of game time; SetDurationByArea picks the duration over which the curve,
// scaled to a speed, covers a given area (distance).
#pragma once
#include <functional>
#include <string_view>

#include "engine/behaviour.h"
#include "engine/curve.h"
#include "engine/legacy_animation.h"

namespace lk {

class AnimationSpeed : public engine::Behaviour {
 public:
  engine::AnimationCurve curve = engine::AnimationCurve::Constant(0, 1, 1);
  engine::Ref<engine::LegacyAnimation> anim;
  float m_duration = 0;
  bool play = false;
  float m_startTime = 0;
  std::function<void()> m_onAllComplete;

  const char* TypeName() const override { return "AnimationSpeed"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void Start() override;
  void Update() override;

  AnimationSpeed* Play(std::string_view animName = {});
  AnimationSpeed* SetDuration(float duration);
  AnimationSpeed* SetDurationByArea(float speed, float area);
  AnimationSpeed* OnAllComplete(std::function<void()> onAllComplete);
  AnimationSpeed* SetAnimSpeed(float speed);
  AnimationSpeed* ResetAnim();
  // The integral of the curve over its keys (cubic segments from values and tangents).
  float DefiniteIntegralCurve() const;
};

}  // namespace lk
