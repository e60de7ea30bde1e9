// The panel over the timed board while a run is open: the goal strip of the current task, the
// score and its bar, the star marks and the reward preview of a normal run, the cup and the new
// record tag of a challenge, and the quit button that pauses the run.
#pragma once
#include <array>
#include <cstdint>
#include <vector>

#include "engine/math.h"
#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
class LegacyAnimation;
}  // namespace engine

namespace lk {

class UITimeMerge : public UIWindow {
 public:
  struct StarGroup {
    engine::Transform* trans = nullptr;
    std::vector<engine::Transform*> stars;
    bool isActive = false;
    int32_t effectsPlayed = 0;  // star effects played so far
    // Each light's picture colour when lit, taken from the template the first time it is drawn.
    std::vector<engine::Color> litColors;
    // A lit group shows its lights in their colour; an unlit one keeps them in place, dimmed, so
    // the marks still to reach stay on the bar.
    void SetStarActive(bool active);
    static engine::Color Dimmed(engine::Color lit) { return {lit.r * 0.4f, lit.g * 0.4f, lit.b * 0.4f, lit.a * 0.6f}; }
  };
  struct TaskItem {
    engine::Transform* trans = nullptr;
    engine::Image* finish = nullptr;
    engine::Image* icon = nullptr;
    engine::LegacyAnimation* anim = nullptr;
  };

  static constexpr float showDuration = 4;

  // The bar's fill of `score` against `divisor`; a divisor of 0 (or less) fills it.
  static float ScoreFraction(int32_t score, int32_t divisor);

  std::string GetUIName() override { return "UITimeMerge"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBackKey() override;

  void RefreshCollect();
  void RefreshScore();
  engine::Vector3 GetCollectPos(int32_t collectIndex) const;
  void OnCollectFlyEnd();
  void ShowRewardBoard();
  void HideRewardBoard();
  void QuiteGame();
  // Places the two star groups along the bar by the configured thresholds.
  void PlaceStars();

  std::array<StarGroup, 2> stars{};
  engine::Image* starProgress = nullptr;
  engine::Text* scoreText = nullptr;
  std::array<TaskItem, 4> taskItem{};
  engine::Button* quitBtn = nullptr;
  engine::Transform* rewardBoard = nullptr;
  engine::Button* giftBtn = nullptr;
  engine::Transform* newTag = nullptr;
  engine::Transform* cup = nullptr;
  engine::Image* npc = nullptr;
  engine::Button* maskBtn = nullptr;
  engine::Transform* starProgressBg = nullptr;
  float showTime = 0;
  bool rewardBoardShown = false;
};

}  // namespace lk
