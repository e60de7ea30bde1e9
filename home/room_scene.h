// The components the room's scene objects carry: the screen fit of a room root, the grow
// animation of a furniture style (a maker on the style's root, a selector on each part that
// grows), the build effect placements of a style, and the focus curves of the map camera. Templates
// name them by type; RegisterRoomSceneComponents makes them readable.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "engine/curve.h"
#include "engine/math.h"
#include "engine/object.h"
#include "framework/adaptation.h"
#include "home/room_data.h"

namespace lk {

// Scales the room root uniformly so that the screen is always covered by the room picture: the
// active area fills the screen along its limiting side unless that would show the screen beyond the
// whole picture, in which case the whole picture's width or height is fitted instead.
class AdaptationRoom : public AdaptationBase {
 public:
  const char* TypeName() const override { return "AdaptationRoom"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void OnScreenChange() override;

  void SetRoomAdaptation(const RoomAdaptation& adaptation);
  const std::optional<RoomAdaptation>& roomAdaptation() const { return m_room; }
  // The room picture's size in world units after fitting; 0 before a room is set.
  float GetRoomWidth() const;
  float GetRoomHeight() const;

  float activeAspect = 0;
  float maxAspect = 0;
  float minAspect = 0;
  float screenWidth = 0;
  float screenHeight = 0;

 private:
  std::optional<RoomAdaptation> m_room;
};

// One growing part of a furniture style.
class GrowAnimSelector : public engine::Component {
 public:
  static constexpr const char* kTag = "GrowAnimSelector";
  enum class SelectAgile : int32_t { BasicAgile = 0 };

  SelectAgile agile = SelectAgile::BasicAgile;
  bool alpha = true, scale = true, position = true, rotation = true, color = true;

  const char* TypeName() const override { return "GrowAnimSelector"; }
  std::unique_ptr<engine::Component> Clone() const override;

  static bool NoRotationAgile(SelectAgile kind) { return kind == SelectAgile::BasicAgile; }
  static bool NoColorAgile(SelectAgile kind) { return kind == SelectAgile::BasicAgile; }
  static bool NoAlphaAgile(SelectAgile) { return false; }
  static bool NoScaleAgile(SelectAgile) { return false; }
  static bool NoPositionAgile(SelectAgile) { return false; }

  // "GrowAnim" for BasicAgile, empty otherwise.
  std::string GetAgileName() const;
  // No channel would play (rotation and colour do not count for a kind that lacks them).
  bool NoChannelChosen() const;
  // Plays the part's agile animation after `delay` seconds; `onStart` runs once when it starts and
  // `onComplete` when it has finished. An animation that cannot play (unknown to the agile
  // database) shows the part and runs both after the delay, so nothing waiting on it hangs.
  void Play(float delay, std::function<void()> onStart, std::function<void()> onComplete);
};

// Grows the parts of a furniture style from back to front.
class GrowAnimMaker : public engine::Component {
 public:
  static constexpr const char* kEndEffect = "Effect_RoomBuildEnd";
  static constexpr float kPartInterval = 0.25f;

  const char* TypeName() const override { return "GrowAnimMaker"; }
  std::unique_ptr<engine::Component> Clone() const override;

  // Hides every part, then plays part k (ordered by its sprite renderer's sorting order, ties in
  // discovery order) after delay + 0.25 × k; `onStart` comes with the first part, `onComplete`
  // (then the end effect, when asked) when the last part has finished. Without parts both run
  // after the delay.
  void PlayGrowAgile(float delay, std::function<void()> onStart, std::function<void()> onComplete, bool needEndEffect);
  void PlayEndEffect();

  // For an object that cannot grow: after `delay` seconds it is shown, then `onStart`,
  // `onComplete` and, when asked, the end effect at the object run.
  static void PlayWithoutGrowth(engine::GameObject* obj, float delay, std::function<void()> onStart,
                                std::function<void()> onComplete, bool needEndEffect);
  static void PlayEndEffectAt(engine::GameObject* obj);
};

// Where the build particles of a style burst.
class BuildEffectMaker : public engine::Component {
 public:
  static constexpr const char* kEffect = "Effect_RoomBuild";

  struct BuildEffect {
    // A descendant of the maker's object by name; empty or the maker's own name: the object.
    std::string parent;
    engine::Vector2 size{1, 1};
    float scale = 1;
    engine::Vector2 offset{0, 0};
    // Scales the shapes of the particle systems below the effect object (inactive included) whose
    // shape module is on; a system named "SmokeB" bursts 1.2 times wider.
    void Refresh(engine::GameObject* effectObj) const;
  };

  std::string EffectStr;
  std::vector<BuildEffect> effectList;
  static inline float shapeTime = 1;

  const char* TypeName() const override { return "BuildEffectMaker"; }
  std::unique_ptr<engine::Component> Clone() const override;
  // One build effect per entry, placed at its parent, then moved under the room's effect layer
  // keeping where it is.
  void PlayEffect();

 private:
  bool NamesMaker(const std::string& part) const;
};

// The durations and easing of the map camera's zoom onto a furniture and back.
class CameraFocusCurve : public engine::Component {
 public:
  float focusDuration = 0.5f;
  engine::AnimationCurve focusCurve;
  float backDuration = 0.5f;
  engine::AnimationCurve backCurve;
  const char* TypeName() const override { return "CameraFocusCurve"; }
  std::unique_ptr<engine::Component> Clone() const override;
};

// Template readers of the components above; safe to call more than once.
void RegisterRoomSceneComponents();

}  // namespace lk
