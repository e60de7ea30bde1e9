#include "engine/curve.h"

#include <algorithm>
#include <cmath>
#include <string_view>

#include "engine/log.h"

namespace engine {

namespace {

std::vector<Keyframe> Ramp() { return {{0, 0, 0, 1}, {1, 1, 1, 0}}; }

bool ByTime(const Keyframe& a, const Keyframe& b) { return a.time < b.time; }

float Hermite(const Keyframe& a, const Keyframe& b, float t) {
  const float dt = b.time - a.time;
  if (!(dt > 0)) return b.value;
  const float m0 = a.outTangent * dt;
  const float m1 = b.inTangent * dt;
  // An infinite tangent is a step: the segment holds the left key's value.
  if (!std::isfinite(m0) || !std::isfinite(m1)) return a.value;
  const float s = (t - a.time) / dt;
  const float s2 = s * s, s3 = s2 * s;
  return (2 * s3 - 3 * s2 + 1) * a.value + (s3 - 2 * s2 + s) * m0 + (-2 * s3 + 3 * s2) * b.value + (s3 - s2) * m1;
}

template <typename J>
bool ReadWrap(const J& j, const char* key, WrapMode& out) {
  auto it = j.find(key);
  if (it == j.end() || it->is_null()) return true;
  if (it->is_number_integer()) {
    const auto v = it->template get<int64_t>();
    if (v == 0 || v == 1 || v == 2 || v == 4 || v == 8) {
      out = static_cast<WrapMode>(v);
      return true;
    }
    return false;
  }
  if (it->is_string()) {
    const auto& s = it->template get_ref<const std::string&>();
    static constexpr std::pair<std::string_view, WrapMode> kNames[] = {
        {"Default", WrapMode::Default}, {"Once", WrapMode::Once},         {"Clamp", WrapMode::Clamp},
        {"Loop", WrapMode::Loop},       {"PingPong", WrapMode::PingPong}, {"ClampForever", WrapMode::ClampForever}};
    for (const auto& [name, mode] : kNames)
      if (s == name) {
        out = mode;
        return true;
      }
  }
  return false;
}

template <typename J>
bool ReadFloat(const J& k, const char* key, float& out) {
  auto it = k.find(key);
  if (it == k.end()) return true;  // absent field keeps 0
  if (!it->is_number()) return false;
  out = it->template get<float>();
  return true;
}

template <typename J>
AnimationCurve Parse(const J& j) {
  if (j.is_null()) return AnimationCurve();
  if (!j.is_object()) {
    Log::Error("AnimationCurve: expected an object, using the straight ramp");
    return AnimationCurve();
  }
  AnimationCurve c;
  if (!ReadWrap(j, "preWrapMode", c.preWrapMode) || !ReadWrap(j, "postWrapMode", c.postWrapMode))
    Log::Error("AnimationCurve: unknown wrap mode, clamping instead");
  auto keys = j.find("keys");
  if (keys == j.end() || keys->is_null()) return c;
  if (!keys->is_array()) {
    Log::Error("AnimationCurve: \"keys\" is not a list, using the straight ramp");
    return c;
  }
  std::vector<Keyframe> out;
  out.reserve(keys->size());
  for (const auto& k : *keys) {
    Keyframe f;
    if (!k.is_object() || !ReadFloat(k, "time", f.time) || !ReadFloat(k, "value", f.value) ||
        !ReadFloat(k, "inTangent", f.inTangent) || !ReadFloat(k, "outTangent", f.outTangent)) {
      Log::Error("AnimationCurve: malformed key frame, using the straight ramp");
      return AnimationCurve(Ramp(), c.preWrapMode, c.postWrapMode);
    }
    out.push_back(f);
  }
  c.SetKeys(std::move(out));
  return c;
}

template <typename J>
J Write(const std::vector<Keyframe>& keys, WrapMode pre, WrapMode post) {
  J j = J::object();
  J arr = J::array();
  for (const auto& k : keys) {
    J o = J::object();
    o["time"] = k.time;
    o["value"] = k.value;
    o["inTangent"] = k.inTangent;
    o["outTangent"] = k.outTangent;
    arr.push_back(std::move(o));
  }
  j["keys"] = std::move(arr);
  j["preWrapMode"] = static_cast<int>(pre);
  j["postWrapMode"] = static_cast<int>(post);
  return j;
}

// Folds `t` into [t0, t1] by a repeating wrap mode.
float Wrap(WrapMode m, float t, float t0, float t1) {
  const float len = t1 - t0;
  if (!(len > 0)) return t < t0 ? t0 : t1;
  if (m == WrapMode::Loop) {
    float u = std::fmod(t - t0, len);
    if (u < 0) u += len;
    return t0 + u;
  }
  if (m == WrapMode::PingPong) {
    float u = std::fmod(t - t0, 2 * len);
    if (u < 0) u += 2 * len;
    return t0 + (u > len ? 2 * len - u : u);
  }
  return t < t0 ? t0 : t1;
}

}  // namespace

AnimationCurve::AnimationCurve() : keys_(Ramp()) {}

AnimationCurve::AnimationCurve(std::vector<Keyframe> keys, WrapMode pre, WrapMode post)
    : preWrapMode(pre), postWrapMode(post) {
  SetKeys(std::move(keys));
}

AnimationCurve AnimationCurve::Linear(float t0, float v0, float t1, float v1) {
  const float slope = t1 != t0 ? (v1 - v0) / (t1 - t0) : 0;
  return AnimationCurve({{t0, v0, 0, slope}, {t1, v1, slope, 0}});
}

AnimationCurve AnimationCurve::Constant(float t0, float t1, float v) {
  return AnimationCurve({{t0, v, 0, 0}, {t1, v, 0, 0}});
}

AnimationCurve AnimationCurve::EaseInOut(float t0, float v0, float t1, float v1) {
  return AnimationCurve({{t0, v0, 0, 0}, {t1, v1, 0, 0}});
}

void AnimationCurve::SetKeys(std::vector<Keyframe> keys) {
  keys_ = std::move(keys);
  std::stable_sort(keys_.begin(), keys_.end(), ByTime);
}

int AnimationCurve::AddKey(Keyframe k) {
  auto it = std::upper_bound(keys_.begin(), keys_.end(), k, ByTime);
  it = keys_.insert(it, k);
  return static_cast<int>(it - keys_.begin());
}

WrapMode AnimationCurve::Norm(WrapMode m) {
  return (m == WrapMode::Loop || m == WrapMode::PingPong) ? m : WrapMode::Clamp;
}

float AnimationCurve::Evaluate(float time) const {
  if (keys_.empty()) return 0;
  if (keys_.size() == 1) return keys_.front().value;
  const float t0 = keys_.front().time, t1 = keys_.back().time;
  if (std::isnan(time)) return keys_.front().value;
  float t = time;
  if (t < t0) {
    if (Norm(preWrapMode) == WrapMode::Clamp) return keys_.front().value;
    t = Wrap(preWrapMode, t, t0, t1);
  } else if (t > t1) {
    if (Norm(postWrapMode) == WrapMode::Clamp) return keys_.back().value;
    t = Wrap(postWrapMode, t, t0, t1);
  }
  // First key strictly after t; the segment is the one before it.
  auto it = std::upper_bound(keys_.begin(), keys_.end(), t, [](float v, const Keyframe& k) { return v < k.time; });
  if (it == keys_.begin()) return keys_.front().value;
  if (it == keys_.end()) return keys_.back().value;
  return Hermite(*(it - 1), *it, t);
}

AnimationCurve AnimationCurve::FromJson(const nlohmann::json& j) { return Parse(j); }
AnimationCurve AnimationCurve::FromJson(const nlohmann::ordered_json& j) { return Parse(j); }

nlohmann::json AnimationCurve::ToJson() const { return Write<nlohmann::json>(keys_, preWrapMode, postWrapMode); }
nlohmann::ordered_json AnimationCurve::ToOrderedJson() const {
  return Write<nlohmann::ordered_json>(keys_, preWrapMode, postWrapMode);
}

}  // namespace engine
