// What the task strip needs of features that sit above the board screen or are not in the tree
// yet: the rooms, the energy booster and the piggy bank behind the strip's side buttons, the
// item bar and the chain window, the tutorial, the race, ranking, extra-star and daily-reward
// events, flash sales, the energy store, the currency panel and the level-up window. Each
// answer of the base class is what the strip does while that neighbour does not exist, so a
// registered implementation overrides only what is built.
//
// The strip's animations go through a player that a test can replace; the default player hands
// them to the agile player and counts one whose animation is missing as finished at once.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>
#include "framework/seams.h"

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "board/position.h"
#include "engine/math.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {

class ITaskStripNeighbours {
 public:
  using Callback = std::function<void()>;
  virtual ~ITaskStripNeighbours() = default;

  // The player's rooms (UserRoomManager): how many furniture pieces of the viewed room the
  // player's stars pay for; whether the current room is finished and a next room can be opened.
  virtual int32_t CanBuildCount() { return 0; }
  virtual bool NextRoomOpenable() { return false; }
  // UIBuild popped from the board: closing it returns to the board.
  virtual void PopBuildFromBoard() {}
  virtual void PopNextRoom() {}

  // Energy booster (EnergyBoosterManager, UIEnergyBooster).
  virtual bool EnergyBoosterIsActive() { return false; }
  virtual bool EnergyBoosterIsOn() { return false; }
  virtual void PopEnergyBooster() {}

  // Piggy bank (PiggyBankManager and its windows).
  virtual bool PiggyBankIsActive() { return false; }
  // Saved diamonds over the current level's capacity, and that level.
  virtual float PiggyProgress() { return 0; }
  virtual int32_t PiggyLevel() { return 0; }
  virtual bool PiggyIsMaxLevel() { return true; }
  // UIPiggyBankBuy when `buy`, else UIPiggyBank.
  virtual void PopPiggyBank(bool /*buy*/) {}
  virtual bool PiggyNeedPopFullWindow() { return false; }
  // Pops UIPiggyBankFull; `nextWindowHideOver` runs when the window after it has hidden.
  virtual void PopPiggyBankFull(Callback nextWindowHideOver) {
    if (nextWindowHideOver) nextWindowHideOver();
  }

  // The side menu's bag button when an item leaves the bag for a task: its "Ani_Knapsack"
  // animation, bag count and container-store entry.
  virtual void MenuPlayBagCollect() {}

  // Item bar and chain information window.
  virtual void ItemBarOnTaskFinish(int32_t) {}
  virtual void ItemBarSetSelectItem(int32_t) {}
  virtual void PopItemInfo(int32_t /*groupId*/, int32_t /*level*/) {}
  virtual bool TutorialIsRunning() { return false; }

  // Events.
  virtual bool RaceIsRacing() { return false; }
  virtual bool RankingIsRunning() { return false; }
  virtual int32_t RankingGetTaskValue(int32_t) { return 0; }
  virtual std::string RankingCurrentIdentifier() { return {}; }
  virtual int32_t ExtraStarAddCount() { return 0; }
  virtual bool ExtraStarIsBpActive() { return false; }
  virtual bool TaskDailyRewardIsActive() { return false; }
  virtual std::string TaskDailyRewardCountdown() { return {}; }
  // The period's reward index of a generated task the strip shows, drawn on first sight; -1 none.
  virtual int32_t TaskDailyRewardIndex(const MergeTask::TaskItem&) { return -1; }
  // The badge's icon for a reward index, the reward it stands for (none while no period runs)
  // and the rewards of its pool.
  virtual std::string TaskDailyRewardIcon(int32_t) { return {}; }
  virtual std::shared_ptr<MergeReward> TaskDailyRewardByIndex(int32_t) { return nullptr; }
  virtual std::vector<MergeReward> TaskDailyRewardPool(int32_t) { return {}; }
  // Flies a currency reward from `from` into the currency panel.
  virtual void PanelPlayCollect(engine::Transform* /*from*/, MergeReward::RewardType, int32_t /*count*/) {}

  // Flash sales: initialised, active for the player and still offering the item or a lower
  // level of its chain.
  virtual bool FlashSaleOffers(int32_t) { return false; }
  // HeartManager.RefreshHeart.
  virtual void RefreshHeart() {}

  // The currency panel's icon for a reward type (world position, object).
  virtual engine::Vector3 GetRewardPos(MergeReward::RewardType) { return {0, 0, 0}; }
  virtual engine::GameObject* GetRewardObj(MergeReward::RewardType) { return nullptr; }

  // The developer label's value of one requirement: ceil(c × item task value) with the chain
  // difficulty c of the rule in force; with no chain manager, the plain task value.
  virtual int32_t RequirementValue(int32_t mergeId);

  // The registered neighbours, or the base answers.
  static ITaskStripNeighbours& Get();
};
LK_SEAM(ITaskStripNeighbours, "board screen neighbours");

// The running tutorial step as a tap on a requirement of the side task's car sees it: a step that
// waits for a task click (WaitingClickTask) takes the board cells the tap hinted, whose hints then
// loop until a later step stops them. Unprovided: no tutorial waits for a task click.
class ITaskClickTutorial {
 public:
  virtual ~ITaskClickTutorial() = default;
  // The running step is a WaitingClickTask.
  virtual bool WaitsForTaskClick() = 0;
  // Replaces that step's cells (its `pos`).
  virtual void SetTaskCells(std::vector<Position> cells) = 0;
  // WaitingClickTask.KeepData: the steps after it find it, and its cells.
  virtual void KeepData() = 0;
};
LK_SEAM(ITaskClickTutorial, "tutorial engine");

// One animation request of the strip.
struct StripAnim {
  enum class Kind { Carrier, OnObject };
  Kind kind = Kind::Carrier;
  std::string agile;
  engine::GameObject* object = nullptr;  // carried (Carrier) or animated (OnObject)
  std::string sprite;                    // Carrier without object: the image it shows
  bool move = false;
  engine::Vector3 from{0, 0, 0}, to{0, 0, 0};
  float delay = 0;
  float timeScale = 1;
  std::string endTrigger, startTrigger;  // trigger agile on triggerObj
  engine::GameObject* triggerObj = nullptr;
  std::string sound;
  std::function<void(int)> onSubItemComplete;
  std::function<void()> onStart;  // OnObject: when the animation starts, after its delay
  std::function<void()> onComplete;
};

class ITaskStripPlayer {
 public:
  virtual ~ITaskStripPlayer() = default;
  virtual void Play(StripAnim anim) = 0;

  // The provided player, or the agile player.
  static ITaskStripPlayer& Get();
};
// Unprovided: the strip's flights play through the agile player.
LK_SEAM(ITaskStripPlayer, "task strip flights");

}  // namespace lk
