// What the dance-party board's rules ask of their screen: the board view and the party's HUD window
// over it. Both belong to the dance-party views; until they are provided the rules run without
// them: view calls change nothing (flights land at once, so their completions run at once), the
// HUD's collect targets are the origin, and the start and end windows open nothing.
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
#include "side_boards/sub_game_view.h"

namespace engine {
class Transform;
}  // namespace engine

namespace lk::sideboards {

// The board view the rules drive. The neutral body of each operation is what a board without a
// screen needs: nothing is drawn and every completion runs at once.
class IMiniGameView {
 public:
  virtual ~IMiniGameView() = default;
  virtual void Init() {}
  virtual void InitGame() {}
  // Plays the board's entrance (and opens the party's HUD); `onComplete` runs once it is on screen.
  virtual void ShowView(std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  // Hides the board (and closes the party's HUD). `showHud` is kept for the shared call shape.
  virtual void ClearView(bool showHud) {}
  virtual void RefreshSelectFrame(Position pos, bool hideFrame) {}
  virtual void RefreshItem(int32_t x, int32_t y) {}
  virtual void RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) {
    if (onFlyComplete) onFlyComplete();
  }
  virtual void MoveSelectBlock(Position pos, engine::Vector2 finger) {}
  virtual void ResetSelectBlock(Position pos, bool animate) {}
  virtual void ExchangeBlock(Position a, Position b) {}
  virtual void MergeItem(Position target, const UserMergeData::MergeItem& item) {}
  // A merge's board reward flies from the merged cell to the cell it was placed on.
  virtual void MergeReward(Position from, Position to) {}
  virtual void UnlockGrid(Position pos) {}
  // The item at `cell` has left the board by collection; its block goes.
  virtual void CollectItem(const UserMergeData::MergeItem& item, Position cell) {}
  virtual void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) {}
  virtual void PlayContainerCdEnd(int32_t x, int32_t y) {}
  virtual void PlayGiftOpenEnd(int32_t x, int32_t y) {}
  virtual void PlayEffect(std::string_view name, Position cell) {}
  virtual void ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) {}
  virtual void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool uperBlock, bool animationEffect) {}
  virtual void HideBlockEffect(int32_t x, int32_t y) {}
  virtual void PlayBlockClickAnim(Position pos) {}
  // Plays a named animation on the block of a cell ("DancingParty_click" on a paid item).
  virtual void PlayBlockAnim(Position pos, std::string_view animation) {}
  virtual void PlayContainerIdleEffect() {}
  virtual void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) {}
  virtual void OnItemCountChange() {}
  virtual void OnAreaFull() {}
  virtual void OnAreaNotFull() {}
  // Flies a copy of the item at `cell` to `target` (world position); `onComplete` when it lands.
  virtual void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  virtual void PlayCollectResEffect(Position cell, CollectRewardType type, int32_t count, std::function<void()> onAllComplete) {
    if (onAllComplete) onAllComplete();
  }
  virtual engine::Transform* GetMergeTransform() { return nullptr; }
  virtual engine::Vector3 GetGridPos(int32_t x, int32_t y) { return {}; }
  virtual void ProcessHelp() {}
  virtual void ResetHelpTime() {}
  virtual void HideHelp() {}
};

}  // namespace lk::sideboards

namespace lk {

// Makes the dance-party board's view. Unprovided: the neutral IMiniGameView above.
class IMiniGameViews {
 public:
  virtual ~IMiniGameViews() = default;
  virtual std::unique_ptr<sideboards::IMiniGameView> MakeView() = 0;
};
LK_SEAM(IMiniGameViews, "dance-party board view");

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
}  // namespace lk::sideboards
