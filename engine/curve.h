// Key-framed curves: the easing curves of the animation records and the speed curves of
// components. Between two keys the value follows a cubic Hermite segment given by the keys' values
// and tangents (slopes per unit of time); outside the keys the wrap modes decide.
//
// Text form: {"keys": [{"time", "value", "inTangent", "outTangent"}...], "preWrapMode",
// "postWrapMode"}. A form without "keys" reads as the straight ramp from (0, 0) to (1, 1); wrap
// modes are integers (the values below) or their names.
#pragma once
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/json_record.h"

namespace engine {

// Once and Clamp hold the end key's value; ClampForever does too (kept so stored values read).
enum class WrapMode { Default = 0, Once = 1, Clamp = 1, Loop = 2, PingPong = 4, ClampForever = 8 };

struct Keyframe {
  float time = 0;
  float value = 0;
  float inTangent = 0;
  float outTangent = 0;
  constexpr bool operator==(const Keyframe&) const = default;
};

class AnimationCurve {
 public:
  // The straight ramp (0, 0) to (1, 1): what an absent easing curve means.
  AnimationCurve();
  explicit AnimationCurve(std::vector<Keyframe> keys, WrapMode pre = WrapMode::Clamp, WrapMode post = WrapMode::Clamp);
  static AnimationCurve Linear(float t0, float v0, float t1, float v1);
  static AnimationCurve Constant(float t0, float t1, float v);
  // Ease in and out between two keys (flat tangents at both ends).
  static AnimationCurve EaseInOut(float t0, float v0, float t1, float v1);

  // No allocation; 0 for a curve without keys.
  float Evaluate(float time) const;

  const std::vector<Keyframe>& keys() const { return keys_; }
  int length() const { return static_cast<int>(keys_.size()); }
  // Keeps the keys ordered by time; returns the index the key landed at.
  int AddKey(Keyframe k);
  void SetKeys(std::vector<Keyframe> keys);
  WrapMode preWrapMode = WrapMode::Clamp;
  WrapMode postWrapMode = WrapMode::Clamp;

  bool operator==(const AnimationCurve& o) const {
    return keys_ == o.keys_ && Norm(preWrapMode) == Norm(o.preWrapMode) && Norm(postWrapMode) == Norm(o.postWrapMode);
  }

  // Malformed text logs an error and gives the straight ramp; never throws.
  static AnimationCurve FromJson(const nlohmann::json& j);
  static AnimationCurve FromJson(const nlohmann::ordered_json& j);
  nlohmann::json ToJson() const;
  nlohmann::ordered_json ToOrderedJson() const;

 private:
  static WrapMode Norm(WrapMode m);
  std::vector<Keyframe> keys_;
};

// nlohmann adapters, so records can hold curves as plain fields.
inline void to_json(nlohmann::json& j, const AnimationCurve& c) { j = c.ToJson(); }
inline void from_json(const nlohmann::json& j, AnimationCurve& c) { c = AnimationCurve::FromJson(j); }
inline void to_json(nlohmann::ordered_json& j, const AnimationCurve& c) { j = c.ToOrderedJson(); }
inline void from_json(const nlohmann::ordered_json& j, AnimationCurve& c) { c = AnimationCurve::FromJson(j); }

// Record fields (engine/json_record.h) hold curves in the text form above; a null keeps the
// field's default, malformed text logs and reads as the straight ramp.
template <>
struct JsonValue<AnimationCurve> {
  static void Write(RecordJson& j, const AnimationCurve& c) { j = c.ToOrderedJson(); }
  static void Read(const RecordInput& j, AnimationCurve& c) {
    if (!j.is_null()) c = AnimationCurve::FromJson(j);
  }
};

}  // namespace engine
