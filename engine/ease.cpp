/*
 * Turns a tween's normalised time into progress, and turns eases into text and back. EaseValue
 * settles both ends itself and then picks one formula, so the formulas only have to be right
 * strictly between 0 and 1. The helpers keep no state, so calls may come in any order. Both text
 * functions index one name table by the enum's number, so the enum and the table have to change
 * together.
 */
#include "engine/ease.h"

#include <charconv>
#include <cmath>

namespace engine {

// Inserting an enumerator among the unnumbered ones before OutBack shifts it off 27 and stops the
// build here, before callers that pass numbers get another curve.
static_assert(static_cast<int>(Ease::OutBack) == 27 && static_cast<int>(Ease::InOutBounce) == 31,
              "ease numbers are stable");

namespace {

constexpr float kPi = 3.14159265358979323846f;

float InPow(float t, int n) { return std::pow(t, static_cast<float>(n)); }
float OutPow(float t, int n) { return 1 - std::pow(1 - t, static_cast<float>(n)); }
// The halves meet at 0.5. For n = 2 and t = 0.5 the first form gives 2 * 0.25 = 0.5 and the second
// gives 1 - 1 / 2 = 0.5.
float InOutPow(float t, int n) {
  const float fn = static_cast<float>(n);
  return t < 0.5f ? std::pow(2.0f, fn - 1) * std::pow(t, fn) : 1 - std::pow(-2 * t + 2, fn) / 2;
}

float OutBounce(float t) {
  constexpr float n = 7.5625f, d = 2.75f;
  if (t < 1 / d) return n * t * t;
  if (t < 2 / d) {
    t -= 1.5f / d;
    return n * t * t + 0.75f;
  }
  if (t < 2.5f / d) {
    t -= 2.25f / d;
    return n * t * t + 0.9375f;
  }
  t -= 2.625f / d;
  return n * t * t + 0.984375f;
}

// Elastic swings: amplitude `a` (at least 1) and period `p`; `s` places the phase so the curve
// meets its end points.
struct ElasticShape {
  float a, p, s;
};
// Chooses `s` so that a * sin(2 * pi * s / p) is 1, which cancels the constant 1 at the curve's
// end. With a = 2 and p = 0.3, s is 0.025 and 2 * sin(pi / 6) = 1. An amplitude of 1 gives p / 4,
// the value used for smaller ones too.
ElasticShape Elastic(float amplitude, float period, float usualPeriod) {
  ElasticShape e{amplitude, period > 0 ? period : usualPeriod, 0};
  if (e.a < 1) {
    e.a = 1;
    e.s = e.p / 4;
  } else {
    e.s = e.p / (2 * kPi) * std::asin(1 / e.a);
  }
  return e;
}

// Swings back and forth toward the end: every swing reaches 1, and the dips between swings rise
// evenly, so the value settles on 1 after the last swing.
float FlashValue(float t, float swings) {
  long n = std::lround(swings);
  if (n < 1) n = 1;
  // The default overshoot 1.70158 rounds to 2 and so becomes 3 swings: 0 to 1, back to 2/3, then
  // up to 1.
  if (n % 2 == 0) ++n;  // an odd count always ends on a forward swing
  const float steps = static_cast<float>(n);
  const float pos = t * steps;
  long k = static_cast<long>(pos);
  // Rounding can lift `pos` to n when t is just under 1; the clamp keeps it in the last forward
  // swing.
  if (k >= n) k = n - 1;
  const float s = pos - static_cast<float>(k);
  if (k % 2 == 0) {
    const float from = static_cast<float>(k) / steps;  // the dip this swing starts from
    return from + (1 - from) * s;
  }
  const float to = static_cast<float>(k + 1) / steps;
  return 1 + (to - 1) * s;
}

}  // namespace

float EaseValue(Ease ease, float t, float overshoot, float period) {
  // Written as a negation so that NaN also gives 0. The early returns are needed because some
  // formulas miss their ends: InExpo at 0 would give 2^-10, about 0.001.
  if (!(t > 0)) return 0;
  if (t >= 1) return 1;
  switch (ease) {
    case Ease::Unset:
    case Ease::Linear:
    case Ease::Custom:
      return t;
    case Ease::InSine:
      return 1 - std::cos(t * kPi / 2);
    case Ease::OutSine:
      return std::sin(t * kPi / 2);
    case Ease::InOutSine:
      return -(std::cos(kPi * t) - 1) / 2;
    case Ease::InQuad:
      return InPow(t, 2);
    case Ease::OutQuad:
      return OutPow(t, 2);
    case Ease::InOutQuad:
      return InOutPow(t, 2);
    case Ease::InCubic:
      return InPow(t, 3);
    case Ease::OutCubic:
      return OutPow(t, 3);
    case Ease::InOutCubic:
      return InOutPow(t, 3);
    case Ease::InQuart:
      return InPow(t, 4);
    case Ease::OutQuart:
      return OutPow(t, 4);
    case Ease::InOutQuart:
      return InOutPow(t, 4);
    case Ease::InQuint:
      return InPow(t, 5);
    case Ease::OutQuint:
      return OutPow(t, 5);
    case Ease::InOutQuint:
      return InOutPow(t, 5);
    case Ease::InExpo:
      return std::pow(2.0f, 10 * (t - 1));
    case Ease::OutExpo:
      return 1 - std::pow(2.0f, -10 * t);
    case Ease::InOutExpo:
      return t < 0.5f ? std::pow(2.0f, 20 * t - 10) / 2 : 1 - std::pow(2.0f, -20 * t + 10) / 2;
    case Ease::InCirc:
      return 1 - std::sqrt(1 - t * t);
    case Ease::OutCirc:
      return std::sqrt(1 - (t - 1) * (t - 1));
    case Ease::InOutCirc:
      return t < 0.5f ? (1 - std::sqrt(1 - 4 * t * t)) / 2 : (std::sqrt(1 - (2 * t - 2) * (2 * t - 2)) + 1) / 2;
    case Ease::InElastic: {
      auto e = Elastic(overshoot, period, 0.3f);
      const float u = t - 1;
      return -(e.a * std::pow(2.0f, 10 * u) * std::sin((u - e.s) * 2 * kPi / e.p));
    }
    case Ease::OutElastic: {
      auto e = Elastic(overshoot, period, 0.3f);
      return e.a * std::pow(2.0f, -10 * t) * std::sin((t - e.s) * 2 * kPi / e.p) + 1;
    }
    case Ease::InOutElastic: {
      // `u` runs from -1 to 1, and both branches give 0.5 at u = 0, so the halves join.
      auto e = Elastic(overshoot, period, 0.45f);
      const float u = 2 * t - 1;
      if (u < 0) return -0.5f * (e.a * std::pow(2.0f, 10 * u) * std::sin((u - e.s) * 2 * kPi / e.p));
      return e.a * std::pow(2.0f, -10 * u) * std::sin((u - e.s) * 2 * kPi / e.p) * 0.5f + 1;
    }
    case Ease::InBack: {
      const float s = overshoot;
      // Goes below 0 first: with the default overshoot, t = 0.5 gives about -0.088. Callers must
      // accept progress outside 0..1.
      return t * t * ((s + 1) * t - s);
    }
    case Ease::OutBack: {
      const float s = overshoot, u = t - 1;
      return u * u * ((s + 1) * u + s) + 1;
    }
    case Ease::InOutBack: {
      // Each half is scaled by 0.5 below, which shrinks its overshoot; the larger factor makes up
      // for part of that.
      const float s = overshoot * 1.525f;
      float u = 2 * t;
      if (u < 1) return 0.5f * (u * u * ((s + 1) * u - s));
      u -= 2;
      return 0.5f * (u * u * ((s + 1) * u + s) + 2);
    }
    case Ease::InBounce:
      return 1 - OutBounce(1 - t);
    case Ease::OutBounce:
      return OutBounce(t);
    case Ease::InOutBounce:
      return t < 0.5f ? (1 - OutBounce(1 - 2 * t)) / 2 : (OutBounce(2 * t - 1) + 1) / 2;
    case Ease::Flash:
      return FlashValue(t, overshoot);
    case Ease::InFlash:
      // The flash variants bend the time, not the value: t = 0.5 reads the plain flash at 0.25, so
      // the swing heights stay the same.
      return FlashValue(t * t, overshoot);
    case Ease::OutFlash:
      return FlashValue(1 - (1 - t) * (1 - t), overshoot);
    case Ease::InOutFlash:
      return FlashValue(InOutPow(t, 2), overshoot);
  }
  // Reached only by a number outside the enum, which then runs as Linear.
  return t;
}

namespace {
constexpr const char* kNames[] = {
    "Unset",      "Linear",       "InSine",     "OutSine",    "InOutSine", "InQuad",     "OutQuad",   "InOutQuad",
    "InCubic",    "OutCubic",     "InOutCubic", "InQuart",    "OutQuart",  "InOutQuart", "InQuint",   "OutQuint",
    "InOutQuint", "InExpo",       "OutExpo",    "InOutExpo",  "InCirc",    "OutCirc",    "InOutCirc", "InElastic",
    "OutElastic", "InOutElastic", "InBack",     "OutBack",    "InOutBack", "InBounce",   "OutBounce", "InOutBounce",
    "Flash",      "InFlash",      "OutFlash",   "InOutFlash", "Custom"};
constexpr int kCount = static_cast<int>(sizeof(kNames) / sizeof(kNames[0]));
// Proves the count only; the order of the names has to be kept by hand.
static_assert(kCount == static_cast<int>(Ease::Custom) + 1);
}  // namespace

std::optional<Ease> EaseFromName(std::string_view name) {
  for (int i = 0; i < kCount; ++i)
    if (name == kNames[i]) return static_cast<Ease>(i);
  int n = -1;
  auto [p, ec] = std::from_chars(name.data(), name.data() + name.size(), n);
  // The whole text must be a number in range: "27" gives OutBack, while "27x", "37", "-1" and an
  // empty name give nullopt.
  if (ec == std::errc() && p == name.data() + name.size() && n >= 0 && n < kCount) return static_cast<Ease>(n);
  return std::nullopt;
}

const char* EaseName(Ease ease) {
  const int i = static_cast<int>(ease);
  return i >= 0 && i < kCount ? kNames[i] : "Unset";
}

}  // namespace engine
