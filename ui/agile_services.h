// Neighbours the agile objects call: sound effects, pooled particle effects and animation clips
// from the loaded bundles. They are reached through these hooks so the animation code does not
// depend on when those services start; start-up installs them, tests install doubles. A hook left
// empty does nothing (no sound, no effect, no clip).
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/legacy_animation.h"
#include "engine/math.h"
#include "ui/agile_db.h"

namespace engine {
class Transform;
}

namespace lk {

// What a channel asks for when its tween starts.
struct AgileEffectRequest {
  TweenerEffectData data;
  engine::Transform* target = nullptr;  // the animated object
  int sortingOrder = 0;                 // already moved to the front or back as `data.sort` says
  int layer = 0;
};

// A started effect, stopped when its agile ends.
class AgileEffect {
 public:
  virtual ~AgileEffect() = default;
  virtual void Stop(bool immediate) = 0;
};

class AgileServices {
 public:
  static inline std::function<void(const std::string& sound)> PlaySound;
  static inline std::function<std::shared_ptr<AgileEffect>(const AgileEffectRequest&)> PlayEffect;
  static inline std::function<engine::AnimationClipPtr(const std::string& clipName)> GetAnimationClip;

  static void Reset() {
    PlaySound = nullptr;
    PlayEffect = nullptr;
    GetAnimationClip = nullptr;
  }
};

}  // namespace lk
