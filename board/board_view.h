// The board rules reach the screen only through this view contract; the board screen above the
// board supplies the main board's implementation by registering a factory. The rules never read
// anything back from the view except the cell positions and item views they hand on.
#pragma once
#include "board/config/merge_task.h"

#include <functional>
#include <memory>
#include <string>

#include "board/config/merge_data.h"
#include "board/config/merge_reward.h"
#include "board/position.h"
#include "board/user_merge_data.h"
#include "engine/datetime.h"
#include "engine/math.h"
#include "framework/seams.h"

namespace lk {

// The view of one item; the board only hands it on.
class BlockView;
// The view of one bag slot; the tutorial lifts it.
class BagGridView;

class MergeView {
 public:
  using Callback = std::function<void()>;

  virtual ~MergeView() = default;

  // Template methods.
  void Init() { OnInit(); }
  void InitGame() {
    RefreshSelectFrame(Position::UnAvailablePos, false);
    OnInitGame();
  }
  void ClearView() { OnClearView(); }

  // The bag page, task flights and single-item touches. A board without a bag (the timed board)
  // keeps these empty; its rules never call them.
  virtual void OpenMergeBag(Callback onComplete) {}
  virtual void CloseMergeBag(Callback onComplete) {}
  virtual void PlayUnlockBag(int32_t x, int32_t y, bool success) {}
  virtual void MoveBagBlock(Position selectPosition, engine::Vector2 gesPosition) {}
  virtual void ResetSelectBagBlock(Position selectPosition) {}
  virtual void ExchangeBagBlock(Position touchBeginPos, Position position) {}
  virtual void PlayCollect(int32_t collectIndex, const MergeTask::TaskItem& taskItem, Position collectPos,
                           Callback onComplete, bool fromBag) {}
  virtual void InitMergeMask() {}
  virtual BagGridView* GetBagGridView(int32_t x, int32_t y) { return nullptr; }
  virtual void SetMergeItemAlpha(int32_t x, int32_t y, float alpha) {}
  virtual void PlayChangeContainerBagItem(int32_t x, int32_t y) {}

  virtual void OnInit() = 0;
  virtual void OnInitGame() = 0;
  virtual void OnClearView() = 0;

  virtual void ShowView(Callback action) = 0;
  virtual void HideView(bool showHud, Callback onComplete) = 0;
  virtual void RefreshArea() = 0;
  virtual void RefreshBag() = 0;
  virtual void RefreshBag(int32_t x, int32_t y) = 0;
  void RefreshBag(Position position) { RefreshBag(position.x, position.y); }
  virtual void RefreshItem(int32_t x, int32_t y) = 0;
  void RefreshItem(Position position) { RefreshItem(position.x, position.y); }
  virtual void RefreshBg() = 0;
  virtual void RefreshSelectFrame(Position position, bool hideFrame) = 0;
  virtual void SetMergeMaskActive(bool active) = 0;
  virtual void ResetHelpPos() = 0;
  virtual void ResetHelpTime() = 0;
  virtual void ProcessHelp() = 0;
  virtual void PlayContainerHelp(int32_t x, int32_t y, bool loop) = 0;
  virtual void StopBlockAgile(int32_t x, int32_t y) = 0;
  virtual engine::Vector3 GetGridPos(int32_t x, int32_t y) = 0;
  virtual BlockView* GetMergeTransform(Position position) = 0;
  virtual void OnItemCountChange() = 0;
  virtual void ShowBlockTips(const std::string& iconStr, Position blockPos, const std::string& blockAnim,
                             const std::string& soundStr) = 0;
  virtual void ShowTranslatorTip(Position targetPosition, int32_t materialMergeId) = 0;

  // Time-driven drawing.
  virtual void PlayContainerIdleEffect() = 0;
  virtual void PlayContainerCdEnd(int32_t x, int32_t y) = 0;
  virtual void UpdateBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan,
                             engine::TimeSpan tempAutoTimeSpan) = 0;
  virtual void UpdateBagBlockCd(int32_t x, int32_t y, engine::TimeSpan tempTimeSpan) = 0;
  virtual void PlayBlockEffect(int32_t x, int32_t y, const std::string& effectName, bool uperBlock,
                               bool animationEffect, Callback onComplete) = 0;
  virtual void HideBlockEffect(int32_t x, int32_t y) = 0;
  virtual void PlayEffect(const std::string& effectName, Position p, engine::Vector3 scale, float delay) = 0;
  virtual void RefreshProduce(Position containerPos, Position producePos, Callback onFlyComplete) = 0;
  virtual void PlayGiftOpenEnd(int32_t x, int32_t y) = 0;

  // ---- touch, merging, production, tasks and the reward queue ----
  // Drawing of the board's main road. A view that draws none of it keeps the empty defaults.
  virtual void MergeItem(Position position, const UserMergeData::MergeItem& mergeItem) {}
  virtual void MergeReward(Position fromPos, Position rewardPos) {}
  virtual void OnAreaFull() {}
  virtual void OnAreaNotFull() {}
  virtual void CollectItem(const MergeData::CollectItem& collectItem, Position position) {}
  virtual void PlayCollectResEffect(Position position, MergeReward::RewardType type, int32_t count,
                                    Callback onAllComplete) {}
  virtual void AddItemToMergeArea(int32_t mergeId, Position toPos) {}
  virtual void RefreshRewardItems() {}
  virtual void ExchangeBlock(Position selectPosition, Position position) {}
  virtual void MoveSelectBlock(Position selectPosition, engine::Vector2 gesPosition) {}
  virtual void ResetSelectBlock(Position selectPosition, bool refresh) {}
  virtual void PlayBlockClickAnim(int32_t x, int32_t y) {}
  virtual void HideHelp() {}
  virtual bool IsInBagBtnArea(engine::Vector3 position) { return false; }
  virtual void OnPushToBag(bool success, Position pos) {}
  virtual void ShowTips(const std::string& content) {}
  virtual void PlayBlockAnimation(int32_t x, int32_t y, const std::string& name) {}
  virtual void PlayContainerCdStart(int32_t x, int32_t y) {}
  virtual void UnlockGrid(Position position) {}
  // ---- end of the main road's drawing ----
};

// Makes the main board's view. Unprovided: the engine runs without a screen (headless tools and
// tests of the rules).
class IMainViewFactory {
 public:
  virtual ~IMainViewFactory() = default;
  virtual std::unique_ptr<MergeView> CreateMainView() = 0;
};
LK_SEAM(IMainViewFactory, "board view");

// A factory made of a function, for the board screen's one view kind and for tests.
class MainViewFactory : public IMainViewFactory {
 public:
  explicit MainViewFactory(std::function<std::unique_ptr<MergeView>()> make) : make_(std::move(make)) {}
  std::unique_ptr<MergeView> CreateMainView() override { return make_ ? make_() : nullptr; }

 private:
  std::function<std::unique_ptr<MergeView>()> make_;
};

}  // namespace lk
