// The board screen's neighbours that are built above it or not yet at all: the board's windows,
// the map HUD, the tutorial's hint fingers, the balloon, the energy booster and the toast. Each
// call is skipped while nothing is registered.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include "framework/seams.h"

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board/position.h"
#include "engine/math.h"
#include "engine/object.h"

namespace lk {

class BlockView;

class IBoardScreenParts {
 public:
  using Callback = std::function<void()>;
  virtual ~IBoardScreenParts() = default;

  // Windows by class name ("UIMergeItemBar", "UIMergeMenu", "UIMergeTask"), through the state's UI.
  virtual void ShowWindow(const std::string& name) = 0;
  virtual void HideWindow(const std::string& name) = 0;
  // UIMergeItemBar.
  virtual void ItemBarSetSelectPos(Position position, bool hideFrame) = 0;
  virtual void ItemBarShowMergeItemPanel() = 0;  // ChangeType(MergeItem, true, false)
  virtual void ItemBarOnCollectBP(engine::Transform* from, Position position) = 0;
  virtual void ItemBarOnCollectDancePartyItem(engine::Transform* from) = 0;
  virtual void ItemBarShowTranslatorTip(BlockView* view, int32_t materialMergeId) = 0;
  // UIMergeMenu.
  virtual void MenuOnAreaFull() = 0;
  virtual void MenuOnAreaNotFull() = 0;
  virtual engine::Vector3 MenuGetBagBtnPos() = 0;
  virtual void MenuOnPushToBag(bool success) = 0;
  // The bag button itself (the board's pictures attach to it), or none.
  virtual engine::Transform* MenuBagButton() { return nullptr; }
  virtual void MenuSetBagImg() {}
  // UIMergeTask.
  virtual void TaskRefreshGiftBtn(bool hideImg) = 0;
  virtual void TaskTrySortFinishedItem() = 0;
  virtual engine::Vector3 TaskGetCarCollectPos(int32_t collectIndex) = 0;
  virtual engine::Vector3 TaskGetCollectPosition(const MergeTask::TaskItem& taskItem, int32_t collectIndex) = 0;
  virtual void TaskOnCollectFlyEnd(const MergeTask::TaskItem& taskItem) = 0;
  virtual void TaskOnAddRewardToMergeArea(const std::string& spriteName, Position toPos, Callback flyCallBack) = 0;
  // UIResPanel.PlayCollectEffect.
  virtual void ResPanelPlayCollectEffect(engine::Transform* from, MergeReward::RewardType type, int32_t count,
                                         Callback onAllComplete, bool simpleMode, int32_t yPos, bool inGame) = 0;
  // HudManager, FingerManager, HotAirBalloonManager.
  virtual void ShowHud() = 0;
  virtual void HideHud() = 0;
  virtual void HideAllFinger() = 0;
  virtual void RebackBalloon() = 0;
  virtual void HideBalloon() = 0;
  // EnergyBoosterManager.IsBoosterOpen.
  virtual bool IsBoosterOpen() = 0;
  // UIGameTips.ShowLocalizationTips.
  virtual void ShowLocalizationTips(const std::string& key, float seconds) = 0;
};
LK_SEAM(IBoardScreenParts, "board screen");

// The tutorial's hint hands at world positions. Unprovided: no hand shows and each completion
// runs at once, so a hint ends as soon as it starts.
class IHintFingers {
 public:
  using Callback = std::function<void()>;
  virtual ~IHintFingers() = default;
  virtual void PlayClickFinger(engine::Vector3 worldPos, Callback onComplete) = 0;
  virtual void PlayDoubleClickFinger(engine::Vector3 worldPos, Callback onComplete) = 0;
  virtual void PlayFingerDrag(engine::Vector3 from, engine::Vector3 to, Callback onComplete) = 0;
  // A tap hint at a window part (a button of the task strip), drawn above the windows.
  virtual void PlayClickFingerOverWindows(engine::Vector3 worldPos, Callback onComplete) {
    PlayClickFinger(worldPos, std::move(onComplete));
  }
};
LK_SEAM(IHintFingers, "tutorial hint hands");

// What the idle hints ask of the home. Unprovided: no room to unlock and nothing to build.
class IHintRooms {
 public:
  virtual ~IHintRooms() = default;
  virtual bool IsCurrentRoomFinished() = 0;  // UserRoomManager.IsFinishedRoom(AvailableRoomIndex)
  virtual bool CheckNewRoomUnlock() = 0;     // UserRoomManager.CheckNewRoomUnlock
  virtual int32_t GetCanBuildCount() = 0;    // UserRoomManager.GetCanBuildCount(AvailableRoomIndex)
};
LK_SEAM(IHintRooms, "home rooms");

}  // namespace lk
