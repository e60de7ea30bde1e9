// What the side boards' rules ask of their screen. Both the sub-game boards and the dance-party
// board drive their view through these operations; the neutral body of each is what a board
// without a screen needs: nothing is drawn and every completion runs at once. The views and the
// windows over the boards belong to the side-board screens, which provide a factory per kind of
// board and the windows the rules open or ask.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string_view>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/datetime.h"
#include "engine/math.h"
#include "framework/seams.h"

namespace engine {
class Transform;
}  // namespace engine

namespace lk::sideboards {

enum class CollectRewardType : int32_t { Coin = 0, Diamond = 1, Exp = 2, Heart = 3 };

class SideBoardView {
 public:
  virtual ~SideBoardView() = default;
  virtual void Init() {}
  virtual void InitGame() {}
  // Plays the board's entrance (with its windows); `onComplete` runs once it is on screen.
  virtual void ShowView(std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  // Takes the board off the screen with its windows; the map's HUD comes back when `showHud`.
  virtual void ClearView(bool showHud) {}
  virtual void RefreshSelectFrame(Position pos, bool hideFrame) {}
  virtual void RefreshItem(int32_t x, int32_t y) {}
  virtual void RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) {
    if (onFlyComplete) onFlyComplete();
  }
  virtual void MoveSelectBlock(Position pos, engine::Vector2 finger) {}
  virtual void ResetSelectBlock(Position pos, bool refresh) {}
  virtual void ExchangeBlock(Position a, Position b) {}
  virtual void MergeItem(Position target, const UserMergeData::MergeItem& item) {}
  // A merge's board reward flies from the merged cell to the cell it was placed on.
  virtual void MergeReward(Position from, Position to) {}
  virtual void UnlockGrid(Position pos) {}
  // The item at `cell` has left the board by collection; its block goes.
  virtual void CollectItem(const UserMergeData::MergeItem& item, Position cell) {}
  virtual void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) {}
  virtual void PlayContainerCdStart(Position pos) {}
  virtual void PlayContainerCdEnd(int32_t x, int32_t y) {}
  virtual void PlayGiftOpenEnd(int32_t x, int32_t y) {}
  virtual void PlayEffect(std::string_view name, Position cell) {}
  virtual void ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) {
  }
  virtual void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock, bool animationEffect) {}
  virtual void HideBlockEffect(int32_t x, int32_t y) {}
  virtual void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) {}
  virtual void PlayBlockClickAnim(Position pos) {}
  // Plays a named animation on the block of a cell ("DancingParty_click" on a paid item).
  virtual void PlayBlockAnim(Position pos, std::string_view animation) {}
  virtual void PlayContainerIdleEffect() {}
  virtual void OnItemCountChange() {}
  virtual void OnAreaFull() {}
  virtual void OnAreaNotFull() {}
  // Flies a copy of the item at `cell` to `target` (world position); `onComplete` when it lands.
  virtual void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  // The currency's fly-in from the cell to the currency panel; the amount is already credited.
  virtual void PlayCollectResEffect(Position cell, CollectRewardType type, int32_t count,
                                    std::function<void()> onAllComplete) {
    if (onAllComplete) onAllComplete();
  }
  virtual engine::Transform* GetMergeTransform() { return nullptr; }
  virtual engine::Vector3 GetGridPos(int32_t x, int32_t y) { return {}; }
  virtual void ResetHelpTime() {}
  virtual void ResetHelpPos() {}
  virtual void HideHelp() {}
  virtual void ProcessHelp() {}
  virtual void SetMergeMaskActive(bool active) {}
};

// The names the two kinds of board give their view.
using MergeViewSubGame = SideBoardView;
using IMiniGameView = SideBoardView;

}  // namespace lk::sideboards

namespace lk {

// Makes a sub-game board's view. Unprovided: a view that only makes way for the board under the HUD.
class ISubGameViews {
 public:
  virtual ~ISubGameViews() = default;
  virtual std::unique_ptr<sideboards::MergeViewSubGame> MakeView(int32_t subGame) = 0;
};
LK_SEAM(ISubGameViews, "side-board views");

// Makes the dance-party board's view. Unprovided: the neutral view.
class IMiniGameViews {
 public:
  virtual ~IMiniGameViews() = default;
  virtual std::unique_ptr<sideboards::IMiniGameView> MakeView() = 0;
};
LK_SEAM(IMiniGameViews, "dance-party board view");

// The sub-game windows, opened by their class names ("UIJewelMinerWin", "UIMasterBuilderEventEnd").
// Unprovided: nothing opens, no popup counts as open and the collect targets are the origin.
class ISubGameWindows {
 public:
  virtual ~ISubGameWindows() = default;
  virtual void Pop(std::string_view windowName) = 0;
  virtual engine::Vector3 GetCollectPos(int32_t subGame, int32_t collectIndex) = 0;
};
LK_SEAM(ISubGameWindows, "side-board windows");

// The dance party's windows as the rules and the manager use them: the HUD over the board
// (UIDancingParty) and the start and end windows. Unprovided: no window opens, the collect targets
// are the origin, the collect button and the HUD's animations do nothing, and a store item's flight
// lands at once.
class IDancePartyWindows {
 public:
  virtual ~IDancePartyWindows() = default;
  // Opens "UIDancingPartyStart" or "UIDancingPartyEnd" through the current state.
  virtual void Pop(std::string_view windowName) = 0;
  // World position of the ladder's slot i (where a collected task item flies).
  virtual engine::Vector3 GetCollectPos(int32_t index) = 0;
  // A task item has arrived at its slot: the ladder and the progress move on (the last step's
  // reward was paid at the step; the filled ladder shows it).
  virtual void PlayCollectAnim() = 0;
  virtual void SetCollectBtnActive(bool active, Position position) = 0;
  // The flight of a store item from the HUD's store button to `toPos` (world). The rules have already
  // taken the item from the store, put it on the board and saved both; `flyCallBack` refreshes the
  // cell when the flight lands.
  virtual void PlayAddMergeItemAnim(engine::Vector3 toPos, std::function<void()> flyCallBack) = 0;
};
LK_SEAM(IDancePartyWindows, "dance party windows");

}  // namespace lk

namespace lk::sideboards {
using ::lk::IDancePartyWindows;
using ::lk::IMiniGameViews;
using ::lk::ISubGameViews;
using ::lk::ISubGameWindows;
}  // namespace lk::sideboards
