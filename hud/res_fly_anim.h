// Plays the named animations and effects the reward road waits on. Every wait here ends: an
// animation the database lacks, a target that is gone or an effect template that cannot be made
// counts as finished at once (logged), so a presentation never stays locked on something that
// cannot play.
#pragma once
#include <functional>
#include <string>
#include <string_view>

namespace engine {
class GameObject;
}

namespace lk {

class UIAgileObject;

class ResFlyAnim {
 public:
  static constexpr const char* kTag = "ResFly";
  // Plays the agile animation on the object (adding the player component when it has none) and
  // calls `onComplete` once when it has finished.
  static void PlayAgile(engine::GameObject* target, std::string_view agileName, std::function<void()> onComplete);
  // The object's agile player, added when missing.
  static UIAgileObject* AgileOf(engine::GameObject* target);
  static bool HasAgile(std::string_view agileName);
};

}  // namespace lk
