// The windows that frame a timed run: the start window (first start and after each extension),
// the time-up banner, the extension offer, the win window, the pause window and its quit
// confirmation. They read the run and drive it through its operations; they never change the
// board themselves.
#pragma once
#include <array>
#include <cstdint>
#include <string>

#include "ui/ui_window.h"

namespace engine {
class Button;
class Image;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class MergeRewards;

// Four reward slots ("Item_0".."Item_3" with an "ItemIcon"), optionally in two rows
// ("LayOutGroup_0", "LayOutGroup_1").
struct TimeMergeRewardSlots {
  std::array<engine::Transform*, 4> items{};
  std::array<engine::Image*, 4> icons{};
  std::array<engine::Transform*, 2> rows{};
  void Bind(engine::Transform* root, bool withRows);
  void Show(const MergeRewards* rewards);
};

class UITimeMergeStart : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeStart"; }
  void PopStart();
  void PopAddTime(float time);
  void OnCreate() override;
  void OnPreShow() override;
  void OnHideOver() override;
  void OnBackKey() override {}

  engine::Button* startBtn = nullptr;
  engine::Transform* cup = nullptr;
  engine::Transform* gift = nullptr;
  bool isAddTime = false;
  float tmp_time = 0;
};

class UITimeMergeTimeUp : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeTimeUp"; }
  void PopTimeUp();
  void PopWin();
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBackKey() override;

  engine::Button* buttonQuickClose = nullptr;
  engine::Transform* winTrans = nullptr;
  engine::Transform* loseTrans = nullptr;
  bool isWin = false;
  bool m_showBoard = false;
  float m_duration = 1;
  float m_startTime = 0;

 private:
  void Leave();
};

class UITimeMergeAddTime : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeAddTime"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override {}
  void OnContinue();
  void OnAds();
  void OnQuit();

  engine::Button* quitBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  engine::Button* adsBtn = nullptr;
  TimeMergeRewardSlots slots;
  engine::Text* cost = nullptr;
  engine::Text* addTime = nullptr;
  engine::Text* addTimeAds = nullptr;
  engine::Text* score = nullptr;
  engine::Text* deltaScore = nullptr;
  engine::Text* challengeTip = nullptr;
  engine::Transform* normalBoard = nullptr;
  engine::Transform* challengeBoard = nullptr;
  engine::Transform* npcHappy = nullptr;
  engine::Transform* npcSad = nullptr;
  engine::Text* title = nullptr;
  int32_t tmp_price = 0;
};

class UITimeMergeWin : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeWin"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  engine::Button* collectBtn = nullptr;
  TimeMergeRewardSlots slots;
  engine::Transform* normalBoard = nullptr;
  engine::Transform* challengeBoard = nullptr;
  engine::Text* score = nullptr;
  engine::Text* btnText = nullptr;
};

class UITimeMergePause : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergePause"; }
  // "{mm}:{ss}" of whole minutes and seconds of what is left.
  static std::string RemainText(float remainTime);
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  engine::Button* closeBtn = nullptr;
  engine::Button* quitBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  engine::Text* time = nullptr;
};

class UITimeMergeQuit : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeQuit"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnQuit();

  engine::Button* closeBtn = nullptr;
  engine::Button* quitBtn = nullptr;
  engine::Button* continueBtn = nullptr;
  TimeMergeRewardSlots slots;
  engine::Transform* normalBoard = nullptr;
  engine::Transform* challengeBoard = nullptr;
};

// The daily invitation to the timed merge: its play button leads to the side-game page.
class UITimeMergeGuide : public UIWindow {
 public:
  std::string GetUIName() override { return "UITimeMergeGuide"; }
  // While the normal mode runs, the guide was not shown today and the mode was never played.
  static bool Invited();
  // Invited, and its template is at hand.
  static bool Due();
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnPlay();

  engine::Button* btnPlay = nullptr;
  engine::Button* btnClose = nullptr;
};

}  // namespace lk
