// Easing functions: map the normalised time of a tween (0..1) to its progress. The numbering is
// stable (game code names eases by number as well as by name): 0 is "not set", 1 Linear, then
// the In, Out and InOut forms of each family, then the flash forms, then a custom curve.
#pragma once
#include <optional>
#include <string_view>

namespace engine {

enum class Ease {
  Unset = 0,
  Linear = 1,
  InSine,
  OutSine,
  InOutSine,
  InQuad,
  OutQuad,
  InOutQuad,
  InCubic,
  OutCubic,
  InOutCubic,
  InQuart,
  OutQuart,
  InOutQuart,
  InQuint,
  OutQuint,
  InOutQuint,
  InExpo,
  OutExpo,
  InOutExpo,
  InCirc,
  OutCirc,
  InOutCirc,
  InElastic,
  OutElastic,
  InOutElastic,
  InBack,
  OutBack,
  InOutBack,
  InBounce,
  OutBounce,
  InOutBounce,
  Flash = 32,
  InFlash,
  OutFlash,
  InOutFlash,
  Custom = 36,  // an AnimationCurve or a function supplied with the tween
};

// Back: how far the value overshoots. Elastic: the amplitude (values below 1 count as 1).
// Flash: the number of swings (rounded, at least 1).
constexpr float kDefaultOvershoot = 1.70158f;
// Elastic: the period as a fraction of the tween; 0 picks the family's usual period.
constexpr float kDefaultPeriod = 0;

// Every ease gives exactly 0 at t = 0 and 1 at t = 1. Unset and Custom evaluate as Linear.
float EaseValue(Ease ease, float t, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);

// "OutBack" -> Ease::OutBack; also accepts the number as text ("27"). Case-sensitive.
std::optional<Ease> EaseFromName(std::string_view name);
const char* EaseName(Ease ease);

}  // namespace engine
