// Key-frame clips on transforms, played by name: the legacy clip player. A clip holds curves per
// child path and property; the component holds named clips, each with its own playback state
// (time, speed, enabled), and poses its object when sampled.
//
// Properties: "localPosition.x|y|z", "localScale.x|y|z", "localEulerAngles.x|y|z", "color.a"
// (alpha of the Image, Text or SpriteRenderer on the target), "alpha" (the CanvasGroup's, falling
// back to the graphic's), "active" (the target's own active flag, on while the value is > 0.5).
#pragma once
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/curve.h"
#include "engine/object.h"

namespace engine {

// One animated value: a curve (engine/curve.h) on a property of the object at `path`.
struct ClipCurve {
  std::string path;      // child path from the animated object ("" = the object itself)
  std::string property;  // as listed above
  AnimationCurve curve;
};

class AnimationClip {
 public:
  std::string name;
  float length = 0;
  WrapMode wrapMode = WrapMode::Once;
  std::vector<ClipCurve> curves;
  // {"name", "length", "wrap": "Once"|"Loop"|"PingPong"|"ClampForever", "curves": [{"path",
  // "property", "keys": [[t, v] or [t, v, inTangent, outTangent], ...]}]}. Keys without tangents
  // are joined by straight lines. Length defaults to the last key. Returns nullptr and fills
  // `error` for malformed input.
  static std::shared_ptr<AnimationClip> FromJson(const nlohmann::json& j, std::string& error);
};
using AnimationClipPtr = std::shared_ptr<const AnimationClip>;

class AnimationState {
 public:
  const std::string& name() const { return name_; }
  const AnimationClip& clip() const { return *clip_; }
  AnimationClipPtr clipPtr() const { return clip_; }
  float time = 0;
  float speed = 1;
  bool enabled = false;
  WrapMode wrapMode = WrapMode::Once;
  float length() const { return clip_->length; }
  float normalizedTime() const { return clip_->length > 0 ? time / clip_->length : 0; }
  void SetNormalizedTime(float n) { time = n * clip_->length; }

 private:
  friend class LegacyAnimation;
  std::string name_;
  AnimationClipPtr clip_;
  std::vector<Ref<GameObject>> bindings_;  // one per curve, resolved on first use
};

class LegacyAnimation : public Component {
 public:
  bool playAutomatically = true;
  const char* TypeName() const override { return "LegacyAnimation"; }
  std::unique_ptr<Component> Clone() const override;
  void Awake() override;
  void OnEnable() override;
  void OnDisable() override;

  // The default clip (Play() without a name; played on enable when playAutomatically).
  AnimationClipPtr clip() const { return defaultClip_; }
  void SetClip(AnimationClipPtr c) { defaultClip_ = std::move(c); }

  // Adds or replaces the clip under `name`.
  void AddClip(AnimationClipPtr c, std::string_view name);
  void RemoveClip(std::string_view name);
  AnimationClipPtr GetClip(std::string_view name) const;
  int GetClipCount() const { return static_cast<int>(states_.size()); }
  // The state at `index` (0 .. GetClipCount() - 1), for walking every clip; nullptr outside.
  AnimationState* GetStateAt(int index) {
    return index >= 0 && index < GetClipCount() ? states_[static_cast<size_t>(index)].get() : nullptr;
  }
  AnimationState* GetState(std::string_view name);
  AnimationState* operator[](std::string_view name) { return GetState(name); }

  // Stops the other clips, rewinds and starts the named one; false when it has no such clip.
  // A clip played once ends on its last pose however it ends: run out, cut short by another
  // clip or a Stop, or by its object going inactive; so a pop or a shake that returns to rest
  // never leaves its object half-way. Looping clips stay where they were.
  bool Play(std::string_view name);
  bool Play();  // the default clip
  void Stop();
  void Stop(std::string_view name);
  bool IsPlaying(std::string_view name) const;
  bool isPlaying() const;
  // Poses the object from every enabled state at its current time.
  void Sample();
  // Poses the object from one clip at `time` without changing any state.
  void SampleClip(const AnimationClip& clip, float time);

  // Advances playing states by dt (times their speed), samples, and ends clips that finished.
  void Tick(float dt);

 private:
  void SampleState(AnimationState& s);
  // Poses a playing once-clip at its end (the rest of the stopping is the caller's).
  void FinishCutShort(AnimationState& s);
  AnimationState* FindOrAddDefault();
  std::vector<std::unique_ptr<AnimationState>> states_;
  AnimationClipPtr defaultClip_;
};

}  // namespace engine
