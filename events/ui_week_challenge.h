// The weekly challenge's window: the day's ladder progress with the daily box, one row per goal in
// play, the locked and finished goals, and the week's score on a scale with its thresholds. Its
// content is drawn when it shows; only the two countdowns and the box tip follow the clock.
#pragma once
#include <string>
#include <vector>

#include "events/week_challenge_manager.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIWeekChallenge : public UIWindow {
 public:
  static constexpr float kDayBarWidth = 705;
  static constexpr float kDayBarHeight = 46;
  static constexpr float kScaleWidth = 979.7f;
  static constexpr float kRowBarWidth = 690.7f;
  static constexpr float kRowBarHeight = 59;
  static constexpr float kArrowTravel = 950;
  static constexpr float kArrowY = -30;
  static constexpr float kRowSpacing = 8;

  enum class RowState { Current, Lock, Finished };

  struct UIChallengeItem {
    engine::GameObject* obj = nullptr;
    engine::GameObject* current = nullptr;
    engine::GameObject* lock = nullptr;
    engine::GameObject* finished = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Text* scoreCount = nullptr;
    engine::Text* rewardCount = nullptr;
    engine::Text* currentText = nullptr;
    engine::Text* taskProgressText = nullptr;
    engine::Text* lockText = nullptr;
    engine::Text* finishedText = nullptr;
    engine::Transform* taskProgress = nullptr;
    engine::GameObject* scoreIcon = nullptr;
  };
  struct WeekReward {
    engine::Transform* rect = nullptr;
    engine::GameObject* line = nullptr;
    engine::Image* rewardIcon = nullptr;
    engine::Text* rewardCount = nullptr;
    engine::Text* needScore = nullptr;
  };
  struct BoxRewardItem {
    engine::GameObject* obj = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };

  std::string GetUIName() override { return "UIWeekChallenge"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  // The phone's back key closes the window, as its close button does.
  void OnBackKey() override;

  void ShowBoxTip();
  void HideBoxTip();

  // Read by tests: the rows and markers as drawn.
  std::vector<UIChallengeItem> rows;
  std::vector<RowState> rowStates;
  std::vector<WeekReward> markers;
  std::vector<BoxRewardItem> boxItems;
  engine::Text* dayProgressText = nullptr;
  engine::Transform* dayProgress = nullptr;
  engine::Image* weekProgress = nullptr;
  engine::Text* scoreText = nullptr;
  engine::Transform* arrow = nullptr;
  engine::Image* dayBoxImage = nullptr;
  engine::Button* dayBoxButton = nullptr;
  engine::GameObject* boxTip = nullptr;

 private:
  void RefreshTop();
  void RefreshMiddle();
  void RefreshBottom();
  UIChallengeItem& Row(size_t i);
  void DrawRow(UIChallengeItem& row, RowState state, const WeekChallengeManager::ChallengeItem* item,
               const std::string& lockText);

  engine::Button* closeBtn = nullptr;
  engine::Text* timeText = nullptr;
  engine::Text* weekTimeText = nullptr;
  engine::GameObject* taskItem = nullptr;
  engine::GameObject* weekItem = nullptr;
  engine::GameObject* boxItem = nullptr;
  bool m_markersBuilt = false;
  float m_nextTimeRefresh = 0;
  float m_boxTipHideAt = 0;
};

}  // namespace lk
