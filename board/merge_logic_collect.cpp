// Turning board items into rewards: using a resource item where it lies, and finishing a task by
// taking its required items from the board and then the bag before its rewards are handed out.
#include <string>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board/config/reward_pipeline.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/game_debug.h"

namespace lk {
namespace {

using CollectType = MergeData::CollectType;
using RewardType = MergeReward::RewardType;
using TaskType = MergeTask::TaskType;

// Spells the type for the analytics event name that CollectItem builds, so a renamed string here
// changes the reported event. There is no default label, which lets a compiler with switch
// warnings point out a new enumerator; a value outside the cases ends up as "Coin".
const char* CollectTypeName(CollectType type) {
  switch (type) {
    case CollectType::Coin:
      return "Coin";
    case CollectType::Diamond:
      return "Diamond";
    case CollectType::Exp:
      return "Exp";
    case CollectType::Energy:
      return "Energy";
    case CollectType::BP:
      return "BP";
    case CollectType::Star:
      return "Star";
  }
  return "Coin";
}

// Forms the first part of the reward source in SendTaskRewards, which appends "Task" to it: Elite
// becomes "EliteTask". A value outside the cases is reported as "None".
const char* TaskTypeName(TaskType type) {
  switch (type) {
    case TaskType::None:
      return "None";
    case TaskType::Main:
      return "Main";
    case TaskType::Sub:
      return "Sub";
    case TaskType::Infinite:
      return "Infinite";
    case TaskType::Elite:
      return "Elite";
    case TaskType::SpContainer:
      return "SpContainer";
  }
  return "None";
}

}  // namespace

// Uses up the resource item at a board cell: pay the reward, start the flying effect, empty the
// cell, tell the view. A false result means nothing was changed. Once a collect record is found
// the item is spent and the result is true, even if the service that would receive the reward is
// not there.
bool MergeLogic::CollectItem(Position position) {
  MergeItemPtr item = GetAreaItem(position.x, position.y);
  MergeDataManager* data = MergeDataManager::Instance;
  if (!item || !data || item->GetLockType() != UserMergeData::LockType::Normal || item->rewardCd > 0) return false;
  const MergeData::CollectItem* record = data->GetCollectConfig(item->groupId, item->mergeLevel);
  if (!record) return false;
  // Works on a copy, so the steps after the reward calls do not depend on the config record
  // staying in place.
  const MergeData::CollectItem collect = *record;
  if (Seam<IBoardRoadAnalytics>::Find())
    Seam<IBoardRoadAnalytics>::Find()->LogEvent(std::string("ResourceItem:Use:") + CollectTypeName(collect.type) + ":" +
                                                std::to_string(item->mergeLevel));
  const int32_t n = collect.count;
  IBoardProfile* profile = Seam<IBoardProfile>::Find();
  // Only the BP case turns the effect off; every other type flies even when its receiving service
  // is absent.
  bool fly = true;
  RewardType flyType = RewardType::Coin;
  switch (collect.type) {
    case CollectType::Coin:
      if (profile) profile->AddCoin(n, "CollectItem", false);
      flyType = RewardType::Coin;
      break;
    case CollectType::Diamond:
      if (profile) profile->AddMoney(n, "CollectItem");
      flyType = RewardType::Diamond;
      break;
    case CollectType::Exp:
      if (profile) profile->AddMergeExp(n, "CollectItem", false);
      flyType = RewardType::Exp;
      break;
    // Energy goes to the hearts service instead of the profile, and its effect is shown as Heart.
    case CollectType::Energy:
      if (Seam<IBoardHearts>::Find()) Seam<IBoardHearts>::Find()->AddHeart(n, "EnergyItem", false);
      flyType = RewardType::Heart;
      break;
    case CollectType::BP: {
      IBoardOffers* offers = Seam<IBoardOffers>::Find();
      flyType = RewardType::BP;
      // With no offers service or a finished pass no experience is given and nothing flies, but
      // the item is still removed below.
      if (!offers || offers->BattlePassFinishPass()) {
        fly = false;
      } else {
        offers->BattlePassOnGetExp(n);
        // Asked again because the experience just added can complete the pass; in that case the
        // experience counts but the effect is skipped.
        if (offers->BattlePassFinishPass()) fly = false;
      }
      break;
    }
    case CollectType::Star:
      if (profile) profile->AddStar(n, "CollectItem", false);
      flyType = RewardType::Star;
      break;
  }
  // The callback captures only flyType, by value, and looks up the strip and the tutorial step
  // when it runs. It therefore stays valid after this method has returned and acts on the tutorial
  // step that is current at that moment.
  if (fly && mergeView)
    mergeView->PlayCollectResEffect(position, flyType, n, [flyType] {
      if (flyType == RewardType::Star && Seam<IMergeTaskStrip>::Find())
        Seam<IMergeTaskStrip>::Find()->RefreshBuildBtn();
      IBoardTutorialStep* step = Seam<IBoardTutorialStep>::Find();
      if (step && step->CurrentKind() == IBoardTutorialStep::Kind::WaitingDoubleClickItem) step->CallBack();
    });
  // The last argument selects the area: false is the board, true the bag. The view is given the
  // collect copy on the next line because the cell is already empty by then.
  SetMergeItem(position, nullptr, false);
  if (mergeView) mergeView->CollectItem(collect, position);
  // The selection is dropped with the item, except for BP items, which leave it where it was.
  if (collect.type != CollectType::BP) SetSelectPos(Position::UnAvailablePos, false);
  return true;
}

// Common body of FinishTask and FinishTaskNoAnim. It scans the board, then the bag, removes each
// free item that an entry still needs, and runs finish once all entries are filled. For entries
// 1203 x2 and 1501 x1, m_taskNeed starts as {2, 1}; the second 1203 raises done to 1, the 1501
// raises it to 2, which equals count, and the rewards go out. The result is true only if finish
// ran.
bool MergeLogic::TakeTaskItems(const std::shared_ptr<MergeTask::TaskItem>& taskItem, bool animate) {
  if (!taskItem) return false;
  // The strip offers the finish button only when everything is there; a task that is not
  // covered after all (items moved in between) takes nothing, so no item is lost for nothing.
  if (!IsTaskFinishable(*taskItem)) {
    GameDebug::LogError("MergeLogic", "FinishTask " + std::to_string(taskItem->id) +
                                          ": the open items do not cover the task, nothing taken");
    return false;
  }
  const auto& collects = taskItem->collects;
  const int32_t count = static_cast<int32_t>(collects.size());
  // m_taskNeed runs parallel to collects by index and is refilled on each call. A null entry gets
  // a need of 0.
  m_taskNeed.assign(collects.size(), 0);
  for (size_t i = 0; i < collects.size(); ++i) m_taskNeed[i] = collects[i] ? collects[i]->count : 0;
  // Entries that need nothing are counted as done up front. They are never decremented to 0 in the
  // scan, so without this done could not reach count.
  int32_t done = 0;
  for (int32_t i = 0; i < count; ++i)
    if (m_taskNeed[static_cast<size_t>(i)] <= 0) ++done;
  bool finished = false;
  // Rewards are sent before the manager finishes the task, so the chapter id that SendTaskRewards
  // reads for a Main task is the one from before FinishTask.
  auto finish = [&] {
    finished = true;
    SendTaskRewards(taskItem);
    if (MergeTaskManager::Instance) MergeTaskManager::Instance->FinishTask(taskItem);
    if (animate)
      OnItemCountChange();
    else if (Seam<IMergeTaskStrip>::Find())
      Seam<IMergeTaskStrip>::Find()->OnTaskRemoveRefreshTask();
  };
  // Board first, bag second. Both inner loops also test done < count, so the bag is left alone
  // when the board has covered everything.
  for (bool bag : {false, true}) {
    for (int32_t x = 0; x < BlockCountX && done < count; ++x)
      for (int32_t y = 0; y < BlockCountY && done < count; ++y) {
        MergeItemPtr item = GetMergeItem(x, y, bag);
        if (!item || item->GetLockType() != UserMergeData::LockType::Normal) continue;
        int32_t i = 0;
        // Finds the first entry that still needs this id. The need test has to come first: null
        // entries have need 0, so it also keeps the pointer after it from being null. Two entries
        // with the same id are filled in list order.
        while (i < count && !(m_taskNeed[static_cast<size_t>(i)] > 0 &&
                              collects[static_cast<size_t>(i)]->mergeId == item->MergeId()))
          ++i;
        if (i == count) continue;
        const Position cell(x, y);
        m_taskNeed[static_cast<size_t>(i)] -= 1;
        SetMergeItem(cell, nullptr, bag);
        if (mergeView) {
          if (bag)
            mergeView->RefreshBag(x, y);
          else
            mergeView->RefreshItem(x, y);
          mergeView->ResetHelpPos();
        }
        // Only board cells are compared with the selection, since a bag slot can have the same x
        // and y.
        if (!bag && cell == m_selectPos) SetSelectPos(Position::UnAvailablePos, false);
        if (m_taskNeed[static_cast<size_t>(i)] == 0) ++done;
        // A bag item has no board cell to fly from, so UnAvailablePos is passed with the bag flag.
        // The last argument says that the entry is last in the list, not that this is the last
        // item taken.
        if (animate && Seam<IMergeTaskStrip>::Find())
          Seam<IMergeTaskStrip>::Find()->PlayCollect(i, taskItem, bag ? Position::UnAvailablePos : cell, bag,
                                                     i == count - 1);
        if (done == count) finish();
      }
  }
  // Covers a task with nothing to take: done equals count from the start, the loops never run, and
  // finish has not been called yet.
  if (!finished && done == count) finish();
  if (mergeView) mergeView->OnAreaNotFull();
  return finished;
}

void MergeLogic::FinishTask(const std::shared_ptr<MergeTask::TaskItem>& taskItem) { TakeTaskItems(taskItem, true); }

void MergeLogic::FinishTaskNoAnim(const std::shared_ptr<MergeTask::TaskItem>& taskItem) {
  TakeTaskItems(taskItem, false);
}

// Finishes the task without looking at the board: no items are taken and no rewards are sent from
// here.
void MergeLogic::ForceFinishTask(const std::shared_ptr<MergeTask::TaskItem>& taskItem) {
  if (MergeTaskManager::Instance) MergeTaskManager::Instance->FinishTask(taskItem);
  if (Seam<IMergeTaskStrip>::Find()) Seam<IMergeTaskStrip>::Find()->OnTaskRemoveRefreshTask();
}

// Hands out everything a finished task earns, in a fixed order: race score, ranking, the rewards
// themselves, daily reward, then the popup. With 3 stars and an extra of 2 on a Main task, the
// race (if it has no RacePoint reward to use) gets 5, the pipeline gets 3 and then 2 as a separate
// entry, and the stored reward count ends at 5.
void MergeLogic::SendTaskRewards(const std::shared_ptr<MergeTask::TaskItem>& taskItem) {
  if (!taskItem) return;
  IBoardEvents* events = Seam<IBoardEvents>::Find();
  // Only Main and Infinite tasks earn extra stars; without an events service the extra is 0.
  const bool earnsExtra = taskItem->type == TaskType::Main || taskItem->type == TaskType::Infinite;
  const int32_t extra = earnsExtra && events ? events->ExtraStarAddCount() : 0;

  // The score must be taken before the reward loop, which adds extra to the star count; afterwards
  // the extra would be counted twice. A RacePoint reward takes precedence and the first Star
  // reward is the fallback.
  if (events && events->RaceActive()) {
    const MergeReward* found = nullptr;
    for (const auto& r : taskItem->rewards)
      if (r && r->type == RewardType::RacePoint) {
        found = r.get();
        break;
      }
    if (!found)
      for (const auto& r : taskItem->rewards)
        if (r && r->type == RewardType::Star) {
          found = r.get();
          break;
        }
    if (found) events->RaceAddPlayerScore(found->count + extra);
  }
  if (events && events->RankingRunning()) events->RankingOnTaskComplete(events->RankingGetTaskValue(taskItem->id));

  std::string source = std::string(TaskTypeName(taskItem->type)) + "Task";
  // Main tasks also carry the chapter, for example "MainTask_7"; with no manager kFinishedChapter
  // is used.
  if (taskItem->type == TaskType::Main)
    source += "_" + std::to_string(MergeTaskManager::Instance ? MergeTaskManager::Instance->GetCurrentChapterId()
                                                              : MergeTaskManager::kFinishedChapter);
  IGameRewardManager* pipeline = Seam<IGameRewardManager>::Find();
  for (const auto& reward : taskItem->rewards) {
    if (!reward) continue;
    if (pipeline) pipeline->Append(*reward, source);
    if (reward->type != RewardType::Star) continue;
    // The piggy bank is told the count before the extra is added, 3 in the example above.
    if (Seam<IBoardOffers>::Find() && Seam<IBoardOffers>::Find()->PiggyBankIsActive())
      Seam<IBoardOffers>::Find()->PiggyBankOnGetStar(reward->count);
    // The extra goes to the pipeline under its own source, such as "MainTask_7ExtraStar", so it
    // can be told apart from the base reward. The stored count is raised only after the base
    // reward was appended.
    if (extra > 0 && earnsExtra) {
      MergeReward star;
      star.type = RewardType::Star;
      star.count = extra;
      if (pipeline) pipeline->Append(star, source + "ExtraStar");
      reward->count += extra;
    }
  }
  if (events && events->TaskDailyRewardActive()) events->TaskDailyRewardTrySendReward(taskItem->id);
  if (Seam<IBoardRewardPopup>::Find()) Seam<IBoardRewardPopup>::Find()->Finished();
}

// Answers from CanCollectID alone, so the result is as current as that list; the board is not
// read.
bool MergeLogic::CanCollect(int32_t mergeId) const {
  for (int32_t id : CanCollectID)
    if (id == mergeId) return true;
  return false;
}

bool MergeLogic::CanFinishTask(int32_t mergeId) const {
  for (int32_t id : CanFinishID)
    if (id == mergeId) return true;
  return false;
}

// A merge id is group * 100 + level, so a task asking for 1203 wants group 12 at level 3. Items of
// group 12 at levels 0 to 3 give true, level 4 gives false: a lower item counts as well as the
// exact one.
bool MergeLogic::IsTaskNeedItem(int32_t groupId, int32_t level) const {
  if (!MergeTaskManager::Instance) return false;
  for (const auto& task : MergeTaskManager::Instance->currentTasks)
    for (const auto& collect : task->collects)
      if (collect && collect->mergeId / 100 == groupId && collect->mergeId % 100 >= level) return true;
  return false;
}

}  // namespace lk
