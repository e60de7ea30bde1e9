// The dance party's windows: the HUD over the dance-party board (the store button that places the
// oldest stored item, the ladder of up to ten steps with its progress bar, the countdown, the
// final-reward box with its tip, the collect button over a board cell), the one-time start window,
// the help window and the end window that shows and pays an ended run's consolation rewards.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "board/position.h"
#include "engine/math.h"
#include "side_boards/window_parts.h"

namespace lk {
class MergeRewards;
}  // namespace lk

namespace lk::sideboards {

class UIDancingParty : public UIWindow {
 public:
  static constexpr int32_t kSlots = 10;
  // After the last stored item is placed, the store button gives way to the play button this late.
  static constexpr float kPlayBtnDelay = 0.75f;

  struct TaskItem {
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Image* finishIcon = nullptr;
    engine::LegacyAnimation* anim = nullptr;
  };

  std::string GetUIName() override { return "UIDancingParty"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnUpdate() override;
  // Leaves the board, once whichever path starts it.
  void OnBackKey() override;

  // World position of slot i's icon, where a collected task item lands.
  engine::Vector3 GetCollectPos(int32_t i) const;
  void PlayCollectAnim();
  void SetCollectBtnActive(bool active, Position position);
  void PlayAddMergeItemAnim(engine::Vector3 toPos, std::function<void()> flyCallBack);
  void RefreshBtn(bool isAddMergeItem);
  void SetTaskItemIcon(int32_t n);
  void AddBasicItemToArea();
  // Once the ladder's progress has filled after the last step: the paid final reward's popup.
  void CheckTaskFinish();
  void ClickCollectBtn();
  void ShowRewardInfo();
  void HideRewardInfo();
  void OnInfo();
  // The window is on its way out (its hide hook has run), so it is not closed a second time.
  bool Hiding() const { return m_hiding; }

  engine::Button* infoBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::Button* itemBtn = nullptr;
  engine::Image* itemIcon = nullptr;
  engine::Text* itemCountText = nullptr;
  engine::Button* playBtn = nullptr;
  engine::Image* process = nullptr;
  engine::Text* timeText = nullptr;
  std::array<TaskItem, kSlots> taskItems{};
  engine::Transform* collectBtn = nullptr;
  Position clickPos = Position::UnAvailablePos;
  engine::Button* giftBoxBtn = nullptr;
  engine::Transform* giftBoxBoard = nullptr;
  engine::Transform* TipsRoot = nullptr;
  engine::Transform* TipsReward = nullptr;
  engine::Transform* TipsAdd = nullptr;
  engine::Button* TipsButton = nullptr;
  engine::Transform* tipTrans = nullptr;
  int32_t mergeId = 0;
  int32_t taskBaseMergeId = 0;
  bool clickBackKey = false;

 private:
  void ShowTipsBox(const MergeRewards& rewards);
  void AddRewardAndPlus(engine::Transform* root, const MergeRewards& rewards, size_t from, size_t to);
  void MoveProcess(float target);
  void TakeCollectBtn();

  bool m_hiding = false;
  // Bumped by every refresh of the store button: a delayed switch to the play button asked for
  // by an older one does nothing.
  uint64_t m_btnGeneration = 0;
  // Delayed calls hold it weakly: a window gone by then is left alone.
  std::shared_ptr<int> m_life = std::make_shared<int>(0);
  float m_processFrom = 0, m_processTo = 0, m_processTime = -1;
};

class UIDancingPartyStart : public UIWindow {
 public:
  std::string GetUIName() override { return "UIDancingPartyStart"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBackKey() override;
  void OnPlay();
  void OnInfo();

  engine::Button* infoBtn = nullptr;
  engine::Button* closeBtn = nullptr;
  engine::Button* playBtn = nullptr;
  engine::Text* tipText = nullptr;
  engine::Text* tipText2 = nullptr;
  engine::Text* timeText = nullptr;
};

class UIDancingPartyInfo : public UIWindow {
 public:
  std::string GetUIName() override { return "UIDancingPartyInfo"; }
  void OnCreate() override;
  void OnBackKey() override;

  engine::Button* underBtn = nullptr;
  bool isStart = false;
};

class UIDancingPartyEnd : public UIWindow {
 public:
  static constexpr int32_t kSlots = 9;
  static constexpr int32_t kRows = 3;
  struct RewardItem {
    engine::Transform* trans = nullptr;
    engine::Image* icon = nullptr;
    engine::Text* count = nullptr;
  };

  std::string GetUIName() override { return "UIDancingPartyEnd"; }
  void OnCreate() override;
  // Shows the consolation rewards and pays them at once.
  void OnPreShow() override;
  void OnBackKey() override;

  engine::Button* getBtn = nullptr;
  std::array<RewardItem, kSlots> items{};
  std::array<engine::Transform*, kRows> rewardBgs{};
};

// The number of reward rows the end window shows for n rewards: one per three, at least one.
int32_t DancePartyEndRows(int32_t n);

// Provides the dance-party board's view and windows to the rules.
void RegisterDancePartyScreens();

}  // namespace lk::sideboards
