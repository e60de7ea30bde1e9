// Plays the named animations the reward road waits on: a fly request goes to the agile player, as a
// carrier flight (Mode1: the animation runs on a pooled carrier that shows a sprite or carries an
// object) or on the object itself (Mode2). Every wait here ends: an animation the database lacks
// or a target that is gone counts as finished at once (logged), so a presentation never stays
// locked on something that cannot play. The player is a seam so that the effects' timing can be
// driven by a test clock without the animation tables.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "engine/math.h"

namespace engine {
class GameObject;
}

namespace lk {

class UIAgileObject;

struct FlySpec {
  enum class Kind { Carrier, OnObject };
  Kind kind = Kind::OnObject;
  std::string agile;
  engine::GameObject* object = nullptr;  // carried (Carrier) or animated (OnObject)
  std::string sprite;                    // Carrier without object: the sprite it shows
  bool move = false;
  engine::Vector3 from{0, 0, 0}, to{0, 0, 0};
  bool scale = false;
  engine::Vector3 scaleFrom{1, 1, 1}, scaleTo{1, 1, 1};
  float delay = 0;
  float timeScale = 1;
  bool banOriginal = false;
  bool autoOriginal = false;
  std::string endTrigger, startTrigger;
  engine::GameObject* triggerObj = nullptr;
  std::string sound;
  std::function<void()> onStart;
  std::function<void()> onComplete;
};

class IResFlyPlayer {
 public:
  virtual ~IResFlyPlayer() = default;
  virtual void Play(FlySpec flySpec) = 0;
};

class ResFlyAnim {
 public:
  static constexpr const char* kTag = "ResFly";
  // The player in use; the agile player unless a test installed another.
  static IResFlyPlayer& Player();
  static void SetPlayer(IResFlyPlayer* player) { s_player = player; }
  static void Play(FlySpec flySpec) { Player().Play(std::move(flySpec)); }
  // Plays an agile animation on the object and calls `onComplete` once when it has finished.
  static void PlayAgile(engine::GameObject* target, std::string_view agileName, std::function<void()> onComplete);
  static bool HasAgile(std::string_view agileName);

 private:
  static inline IResFlyPlayer* s_player = nullptr;
};

}  // namespace lk
