// What the sub-game board rules ask of their screen: the board view and the sub-game windows. The
// screen (the view, the board panel with its requirement icons and the guide, win, end and
// settlement popups) belongs to the side-board views; until they are provided the rules run
// without them: view calls change nothing, except that showing the board hides the map's HUD and
// leaving it shows the HUD again, and windows open nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/datetime.h"
#include "engine/math.h"
#include "framework/seams.h"

namespace lk::sideboards {

enum class CollectRewardType : int32_t { Coin = 0, Diamond = 1, Exp = 2, Heart = 3 };

class MergeViewSubGame {
 public:
  virtual ~MergeViewSubGame() = default;
  virtual void Init() {}
  virtual void InitGame() {}
  // Plays the board's entrance; `onComplete` runs once it is on screen.
  virtual void ShowView(std::function<void()> onComplete);
  virtual void ClearView(bool showHud);
  virtual void RefreshSelectFrame(Position pos, bool hideFrame) {}
  virtual void RefreshItem(int32_t x, int32_t y) {}
  virtual void RefreshProduce(Position from, Position to, std::function<void()> onFlyComplete) {
    if (onFlyComplete) onFlyComplete();
  }
  virtual void MoveSelectBlock(Position pos, engine::Vector2 finger) {}
  virtual void ResetSelectBlock(Position pos, bool animate) {}
  virtual void ExchangeBlock(Position a, Position b) {}
  virtual void MergeItem(Position target, const UserMergeData::MergeItem& item) {}
  virtual void UnlockGrid(Position pos) {}
  virtual void ShowBlockTips(std::string_view icon, Position cell, std::string_view animation, std::string_view sound) {}
  virtual void PlayEffect(std::string_view name, Position cell) {}
  virtual void PlayBlockEffect(int32_t x, int32_t y, std::string_view name, bool a, bool b) {}
  virtual void HideBlockEffect(int32_t x, int32_t y) {}
  virtual void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) {}
  virtual void PlayBlockClickAnim(Position pos) {}
  virtual void PlayContainerCdEnd(int32_t x, int32_t y) {}
  virtual void PlayContainerCdStart(Position pos) {}
  virtual void PlayGiftOpenEnd(int32_t x, int32_t y) {}
  virtual void PlayContainerIdleEffect() {}
  virtual void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan cd, engine::TimeSpan autoCd) {}
  virtual void PlayCollect(Position cell, engine::Vector3 target, std::function<void()> onComplete) {
    if (onComplete) onComplete();
  }
  virtual void PlayCollectResEffect(Position cell, CollectRewardType type, int32_t count, std::function<void()> onAllComplete) {
    if (onAllComplete) onAllComplete();
  }
  virtual void CollectItem(const UserMergeData::MergeItem& item, Position cell) {}
  virtual void OnAreaFull() {}
  virtual void OnAreaNotFull() {}
  virtual void OnItemCountChange() {}
  virtual void ResetHelpTime() {}
  virtual void ResetHelpPos() {}
  virtual void HideHelp() {}
  virtual void ProcessHelp() {}
  virtual void SetMergeMaskActive(bool active) {}
  virtual engine::Vector3 GetGridPos(int32_t x, int32_t y) { return {}; }
};

}  // namespace lk::sideboards

namespace lk {

// Makes the board's view. Unprovided: the neutral MergeViewSubGame above.
class ISubGameViews {
 public:
  virtual ~ISubGameViews() = default;
  virtual std::unique_ptr<sideboards::MergeViewSubGame> MakeView(int32_t subGame) = 0;
};
LK_SEAM(ISubGameViews, "side-board views");

// The sub-game windows, opened by their class names ("UIJewelMinerWin", "UIMasterBuilderEventEnd").
// Unprovided: nothing opens, no popup counts as open and the collect targets are the origin.
class ISubGameWindows {
 public:
  virtual ~ISubGameWindows() = default;
  virtual void Pop(std::string_view windowName) = 0;
  virtual engine::Vector3 GetCollectPos(int32_t subGame, int32_t collectIndex) = 0;
};
LK_SEAM(ISubGameWindows, "side-board windows");

}  // namespace lk

namespace lk::sideboards {
using ::lk::ISubGameViews;
using ::lk::ISubGameWindows;
}  // namespace lk::sideboards
