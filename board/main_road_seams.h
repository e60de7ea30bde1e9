// What the board's main road (touch, merging, production, tasks, collecting and the reward queue)
// needs of the features above the board. Each feature registers its side when it is created;
// until one is registered the board asks nobody and takes the neutral answer given with each
// interface, so a board without its neighbours still plays.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <vector>
#include "framework/seams.h"

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board/position.h"
#include "engine/math.h"

namespace engine {
class Camera;
}

namespace lk {

// The five task sources. Unregistered: no source is active or exists, nothing is dispatched.
class IMergeTaskSources {
 public:
  using TaskType = MergeTask::TaskType;
  virtual ~IMergeTaskSources() = default;
  // The source's static IsActive(); the special-generator source is made by the infinite one.
  virtual bool IsActive(TaskType source) = 0;
  // Whether the source's singleton exists now.
  virtual bool Exists(TaskType source) = 0;
  // Constructs the source; it registers itself and may hand its tasks to the task manager.
  virtual void Create(TaskType source) = 0;
  // Forgets the source's singleton so that it can be constructed again after a cloud restore.
  virtual void ClearInstance(TaskType source) = 0;
  // The source's FinishTask; the side source finishes its one task without an id.
  virtual void FinishTask(TaskType source, int32_t taskId) = 0;
  virtual void SubInitRunningData(bool reset) = 0;                       // SubTaskManager.InitRunningData
  virtual void EliteFillTask() = 0;                                      // EliteTaskManager.FillTask
  virtual void TryCreateCoverTask(const MergeTask::TaskItem& task) = 0;  // NewInfiniteTaskManager
  virtual void TryCreateCoverTask(int32_t mergeId) = 0;                  // NewInfiniteTaskManager
  virtual int32_t MainCurrentChapterId() = 0;                            // MainTaskManager.GetCurrentChapterId
  virtual int32_t MainCurrentGroupId() = 0;                              // MainTaskManager.GetCurrentGroupId
};
LK_SEAM(IMergeTaskSources, "task sources");

// The chain rules as far as tasks depend on them. Unregistered: the old rule, nothing retired.
class IMergeTaskChains {
 public:
  struct Tree {
    int32_t containerGroupId = -1;
    std::vector<int32_t> coverGroupId;
  };
  virtual ~IMergeTaskChains() = default;
  virtual bool IsNewRule() = 0;                                        // ChainSettingData.isNewRule
  virtual bool IsDisuseTask(const MergeTask::TaskItem& task) = 0;      // ChainSettingData.IsDisuseTask
  virtual bool IsRealDisuseTask(const MergeTask::TaskItem& task) = 0;  // ChainManager.IsRealDisuseTask
  virtual bool GetTree(int32_t groupId, Tree& tree) = 0;               // ChainSettingData.GetTree; false for none
};
LK_SEAM(IMergeTaskChains, "new-rule chain manager");

// The task strip UIMergeTask. Unregistered: nothing is drawn.
class IMergeTaskStrip {
 public:
  virtual ~IMergeTaskStrip() = default;
  virtual void OnTaskAdd(const std::shared_ptr<MergeTask::TaskItem>& item, bool needSort) = 0;
  virtual void SetTmpId(int32_t id) = 0;  // the strip's tmp_id
  virtual void OnTaskRemoveRefreshTask() = 0;
  virtual void PlayCollect(int32_t collectIndex, const std::shared_ptr<MergeTask::TaskItem>& taskItem,
                           Position collectPos, bool fromBag, bool isLast) = 0;
  virtual void RefreshBuildBtn() = 0;
};
LK_SEAM(IMergeTaskStrip, "task strip");

// The player's profile and the currencies (LocalUser). Unregistered: a level-0 player with no
// money, whose credits go nowhere and whose spending fails.
class IBoardProfile {
 public:
  virtual ~IBoardProfile() = default;
  virtual int32_t MergeLevel() = 0;
  virtual int32_t Star() = 0;
  virtual bool FinishMainChapter() = 0;  // m_finishMainChapter
  virtual void AddCoin(int32_t count, std::string_view source, bool refresh) = 0;
  virtual void AddMoney(int32_t count, std::string_view source) = 0;
  virtual void AddStar(int32_t count, std::string_view source, bool refresh) = 0;
  virtual void AddMergeExp(int32_t count, std::string_view source, bool refresh) = 0;
  virtual bool UseDiamond(int32_t count, std::string_view source) = 0;
  virtual void RefreshUseDiamond(int32_t count) = 0;
  // False, with nothing spent, when the balance is short.
  virtual bool UseCoin(int32_t count, std::string_view source) = 0;
  virtual void RefreshUseCoin(int32_t count) = 0;  // the coin display re-reads the balance
  virtual int32_t FreeCDChance() = 0;
  virtual void SetFreeCDChance(int32_t value) = 0;
  virtual bool UsedInfiniteHeart() = 0;
  virtual double TotalPurchase() = 0;                           // total paid, above 0 for a payer
  virtual void SetPurchaseSource(std::string_view source) = 0;  // GlobalVars.PurchaseSource
};
LK_SEAM(IBoardProfile, "player profile");

// Analytics. Unregistered: nothing is sent.
class IBoardRoadAnalytics {
 public:
  virtual ~IBoardRoadAnalytics() = default;
  virtual void LogEvent(std::string_view name) = 0;               // GA design event
  virtual void LogEvent(std::string_view name, float value) = 0;  // GA design event with a value
  virtual void LogSumEvent(std::string_view name, float value, float submitValue) = 0;
  virtual void AppLogEvent(std::string_view name) = 0;  // app analytics, no parameters
  virtual std::string TAGetUID() = 0;
  virtual void TraceDictionary(std::string_view key, const std::map<std::string, std::string>& values) = 0;
  virtual void Track_first_merge() = 0;  // MergeEventAnalytics
  virtual void Track_Unlock_space(int32_t spaceNumAfter, std::string_view spaceId) = 0;
  // The open bag slots after a slot opened, and that slot as "(x,y)".
  virtual void Track_Unlock_storage_space(int32_t storageSpaceNum, std::string_view storageSpaceId) {}
};
LK_SEAM(IBoardRoadAnalytics, "event analytics");

// Seasonal events, race and ranking around a finished task or a merge. Unregistered: none runs.
class IBoardEvents {
 public:
  virtual ~IBoardEvents() = default;
  virtual bool WeekChallengeActive() = 0;  // the manager exists and is active
  virtual void WeekChallengeOnFinishTask() = 0;
  virtual void WeekChallengeOnMergeItem() = 0;  // called whenever the manager exists
  virtual bool WeekChallengeExists() = 0;
  virtual int32_t ExtraStarAddCount() = 0;  // ExtraStarManager.AddCount
  virtual bool RaceActive() = 0;            // MergeRaceManager.Instance.m_isActive
  virtual void RaceAddPlayerScore(int32_t score) = 0;
  virtual bool RankingRunning() = 0;  // RankingManager.IsRunningState
  virtual int32_t RankingGetTaskValue(int32_t taskId) = 0;
  virtual void RankingOnTaskComplete(int32_t value) = 0;
  virtual bool TaskDailyRewardActive() = 0;  // exists and is active
  virtual void TaskDailyRewardTrySendReward(int32_t taskId) = 0;
  virtual bool DancePartyExists() = 0;
  virtual bool DancePartyGenMergeItem() = 0;
};
LK_SEAM(IBoardEvents, "seasonal events, race and ranking");

// Hearts (HeartManager). Unregistered: energy is free and never runs out.
class IBoardHearts {
 public:
  virtual ~IBoardHearts() = default;
  virtual bool CanUseHeart(int32_t count) = 0;
  virtual void UseHeart(std::string_view source, int32_t count, bool refresh) = 0;
  virtual void AddHeart(int32_t count, std::string_view source, bool refresh) = 0;
  virtual bool IsNewHeartRuleUser() = 0;
  // Starts or extends the free-energy period of an infinite-energy item.
  virtual void StartInfiniteEnergy() {}
  virtual int32_t HeartCount() = 0;  // HeartManager.heartCount
};
LK_SEAM(IBoardHearts, "energy");

// Offers and passes of the economy. Unregistered: none is open or active.
class IBoardOffers {
 public:
  virtual ~IBoardOffers() = default;
  // EnergyBoosterManager.
  virtual bool EnergyBoosterIsBoosterOpen() = 0;
  virtual bool EnergyBoosterIsActive() = 0;
  virtual int32_t EnergyBoosterGetEnergy() = 0;
  virtual int32_t EnergyBoosterGetMergeLevel(int32_t groupId, int32_t level) = 0;
  // BattlePassManager and BattlePassSettingData.
  virtual bool BattlePassIsActive() = 0;
  virtual bool BattlePassFinishPass() = 0;
  virtual void BattlePassOnGetExp(int32_t count) = 0;
  virtual int32_t BattlePassBasePercent() = 0;
  virtual int32_t BattlePassHighLevelPercent() = 0;
  // PiggyBankManager.
  virtual bool PiggyBankIsActive() = 0;
  virtual void PiggyBankOnGetStar(int32_t count) = 0;
  virtual void PiggyBankResetPopFull() = 0;
  // ShopPopManager.PopWindow.
  virtual void ShopPopWindow(bool popSub, bool fromBackKey) = 0;
};
LK_SEAM(IBoardOffers, "shop and offers");

// The board's windows beyond the view contract. Unregistered: nothing opens.
class IBoardWindows {
 public:
  virtual ~IBoardWindows() = default;
  // UINewContainerFirst (first) or UINewContainer: SetData then popped.
  virtual void PopNewContainer(bool first, int32_t groupId, int32_t mergeLevel) = 0;
  virtual void PopGetMoreHeart() = 0;                                      // UIGetMoreHeart
  virtual void ItemBarSetSelectPos(Position pos, bool hideBoard) = 0;      // UIMergeItemBar.SetSelectPos
  virtual void ItemBarChangeTypeMergeItem() = 0;                           // ChangeType(MergeItem, true, false)
  virtual void MenuOnPushToBag(bool success) = 0;                          // UIMergeMenu.OnPushToBag
  virtual void MenuSetBagImg() {}                                          // UIMergeMenu.SetBagImg
  virtual void ShowTips(std::string_view key) = 0;                         // UIGameTips.ShowTips
  virtual void PlayCollectDancePartyItemEffect(int32_t x, int32_t y) = 0;  // MergeViewNormal
};
LK_SEAM(IBoardWindows, "board windows");

// The running tutorial step, by its kind. Unregistered: no step runs.
class IBoardTutorialStep {
 public:
  enum class Kind {
    None,
    WaitingMerge,
    DragItemToBag,
    WaitingClick,
    WaitingSelectMergeItem,
    WaittingGenerate,
    WaitingDoubleClickItem,
    WaitingSelectBagGrid,
    Other
  };
  virtual ~IBoardTutorialStep() = default;
  virtual Kind CurrentKind() = 0;
  virtual bool CanMove(Position cell) = 0;   // WaitingMerge, DragItemToBag
  virtual bool CanMerge(Position cell) = 0;  // WaitingMerge
  // WaitingSelectMergeItem, WaittingGenerate, WaitingDoubleClickItem, WaitingSelectBagGrid
  virtual bool CanClick(Position cell) = 0;
  virtual bool CanClickId(int32_t mergeId) = 0;  // WaitingSelectMergeItem
  virtual void OnSelected() = 0;
  virtual void DoClick() = 0;
  virtual void DoMerge() = 0;
  virtual void CallBack() = 0;
  virtual void OnDragEnd() = 0;
};
LK_SEAM(IBoardTutorialStep, "tutorial engine");

// Chain rules and the container store. Unregistered: the old rule, no base generators, nothing
// retires, the store takes nothing.
class IBoardChainRules {
 public:
  enum class StoreState { None, NewGrid, OutStore, InStore };
  virtual ~IBoardChainRules() = default;
  virtual bool IsNewRule() = 0;
  virtual bool IsBaseContainer(int32_t groupId) = 0;
  virtual bool EndDisuseChain(int32_t groupId, int32_t level) = 0;  // ChainManager
  virtual void OnEndDisuseChain() = 0;
  virtual void OnContainerLevelUp(int32_t groupId) = 0;  // NewChainManager
  virtual StoreState GetItemState(int32_t groupId) = 0;  // ContainerStoreManager
  virtual bool IsStoreActive() = 0;                      // ContainerStoreManager.m_isActive
  virtual void MoveToStore(int32_t groupId, int32_t x, int32_t y) = 0;
  // The chain's difficulty score (1 for a chain the manager does not hold) and whether the group
  // is one of the player's chains; asked by the bubble price and the copy camera.
  virtual float GetDifficultScore(int32_t /*groupId*/) { return 1.0f; }
  virtual bool IsUserChain(int32_t /*groupId*/) { return false; }
};
LK_SEAM(IBoardChainRules, "new-rule chain manager");

// The reward pipeline's popup step after a batch of Append calls. Unregistered: nothing shows.
class IBoardRewardPopup {
 public:
  virtual ~IBoardRewardPopup() = default;
  virtual void Finished() = 0;  // GameRewardManager.Finished
};
LK_SEAM(IBoardRewardPopup, "reward pipeline");

// One gesture event as the board reads it.
struct BoardGesture {
  int32_t fingerIndex = 0;
  bool isOverGui = false;
  engine::Vector2 position;  // screen
};

// The bubble settings the board reads. Unregistered: the loaded "NewBubbleSettingData" answers.
class IBoardLaterRules {
 public:
  virtual ~IBoardLaterRules() = default;
  virtual bool BubbleCanGen(int32_t groupId) = 0;
  virtual bool NeedGenBubble(int32_t value, int32_t level, bool subGame) = 0;
  virtual int32_t GetBubbleType(int32_t value, bool subGame) = 0;
  virtual int32_t BubbleExistTime() = 0;
  virtual int32_t CanWatchBubbleCost() = 0;
};
LK_SEAM(IBoardLaterRules, "bubble settings");

// The shell's switches and developer flags the road reads. Unregistered: all off, project 0.
class IBoardRoadShell {
 public:
  virtual ~IBoardRoadShell() = default;
  virtual int64_t ProjectCode() = 0;
  virtual bool IsManualRewardOn() = 0;
  virtual bool OpenBubbleTest() = 0;         // developer mode with DebugSwitch.OpenBubbleTest
  virtual engine::Camera* GameCamera() = 0;  // GlobalVars.cameraGame
};
LK_SEAM(IBoardRoadShell, "shell switches");

}  // namespace lk
