// The dance-party board's counts and task ladder, the rewards merges draw and the pending rewards
// that wait on an item for room, collecting and paying items, and placing the store's items.
#include <algorithm>

#include "board/config/merge_data_manager.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "shell/shell_seams.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/mini_game_logic.h"

namespace lk::sideboards {

namespace {

// Turns merges, payments and store items into task steps, rewards and changed cells. Items enter
// and leave through the shared count map, and each count change tests the current task again, so a
// cell is written before its count. Rewards drawn by a merge go to empty cells near it, and what
// finds no room stays attached to the merged item. Animations can outlast the board, so their
// callbacks reach it through the live token.
const MergeDataManager* Config() { return MergeDataManager::Instance; }
IDancePartyWindows* Windows() { return Seam<IDancePartyWindows>::Find(); }
bool IsFree(const UserMergeData::MergeItem& item) { return item.GetLockType() == UserMergeData::LockType::Normal; }
bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

}  // namespace

// Clamps the number of finished steps to a valid slot: with 5 tasks and 5 steps done it gives 4.
// An empty ladder also gives 0, so callers must test for empty before they index with it.
int32_t MiniGameLogic::CurrentTaskIndex() const {
  const auto& tasks = userMergeData->GetTasks();
  const int32_t last = static_cast<int32_t>(tasks.size()) - 1;
  const DancePartyManager* party = DancePartyManager::Instance;
  const int32_t done = party && party->CurrentData() ? party->CurrentData()->completeTaskCount : 0;
  return std::max(0, std::min(last, done));
}

void MiniGameLogic::MarkTask(const MergeTask::TaskItem&, bool met) {
  CanUnlockGridID.clear();
  if (met) return;
  // Cobwebbed items whose twin stands free somewhere: a merge would free them. The free ids are
  // the count map's keys, so no list is built for them.
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const MergeItemPtr& item = userMergeData->mergeItems(x, y);
      if (!item || item->lockLevel != 1) continue;
      const int32_t id = item->MergeId();
      if (GetAreaItemCount(id) > 0 && !Contains(CanUnlockGridID, id)) CanUnlockGridID.push_back(id);
    }
}

bool MiniGameLogic::CanUnlockGrid(int32_t mergeId) const { return Contains(CanUnlockGridID, mergeId); }

void MiniGameLogic::FinishTask() {
  const auto& tasks = userMergeData->GetTasks();
  DancePartyManager* party = DancePartyManager::Instance;
  if (tasks.empty() || !party || party->IsFinishAllTask()) return;
  // Read once before the callbacks, so the flight's target and the event number stay on this step
  // whatever FinishOneTask does to the finished count.
  const int32_t index = CurrentTaskIndex();
  std::vector<int32_t> wanted;
  for (const auto& c : tasks[static_cast<size_t>(index)]->collects) wanted.push_back(c->mergeId);
  // The collected items stay on the board: the ladder is a record of items reached.
  TakeWantedItems(std::move(wanted), [&](Position cell) {
    IDancePartyWindows* windows = Windows();
    const engine::Vector3 target = windows ? windows->GetCollectPos(index) : engine::Vector3{};
    // Which step the readers expect in these events is not settled; they carry the index less one.
    const std::string number = std::to_string(index - 1);
    if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
      a->GALogEvent("DanceParty" + std::string("Unlock:") + number);
      a->AppLogEvent("DanceParty" + std::string("Unlock_") + number, {});
    }
    party->FinishOneTask();
    // The flight may end after the board was left. The windows still show the arrival then, but
    // the flow changes only while the token points to a board.
    mergeView->PlayCollect(cell, target, [live = LiveToken()] {
      if (IDancePartyWindows* w = Windows()) w->PlayCollectAnim();
      if (*live) static_cast<MiniGameLogic*>(*live)->ChangeFlow(GameFlow::Playing);
    });
    mergeView->RefreshItem(cell.x, cell.y);
  });
}

void MiniGameLogic::GenMergedRewards(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || Kind() != SubGame::DanceParty || !DancePartyManager::Instance) return;
  if (Config() && Config()->GetCollectConfig(item->groupId, item->mergeLevel)) return;
  const MergeRewards rewards = DancePartyManager::Instance->GetMergeRewardsByLevel(item->mergeLevel);
  if (rewards.mergeRewards.empty()) return;
  MergeRewards waiting;
  for (const auto& reward : rewards.mergeRewards) {
    if (!reward) continue;
    if (reward->type == MergeReward::RewardType::MergeItem) {
      // Searched again for each reward, because the item just placed has used up a cell. With two
      // item rewards and one empty cell, the first lands and the second joins the waiting list.
      const Position cell = GetNearestEmptyPos(position);
      if (cell.IsAvailable()) {
        // An id packs group and level as group * 100 + level, so 1203 gives group 12, level 3.
        AddBubbleMergeItem(cell, reward->mergeId / 100, reward->mergeId % 100);
        mergeView->MergeReward(position, cell);
        continue;
      }
    }
    // The configured list is only read: the item keeps copies of its own.
    waiting.mergeRewards.push_back(reward->Copy());
  }
  if (!waiting.mergeRewards.empty()) item->AddUnissuedReward(waiting);
}

void MiniGameLogic::MergeItemUnissuedReward(Position position, const MergeRewards& dragItemReward,
                                            const MergeRewards& targetItemReward) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  // The assignment replaces whatever list the merged item holds, so this has to run before
  // GenMergedRewards attaches new waiting rewards, or they would be lost.
  item->unissuedRewards.mergeRewards = targetItemReward.mergeRewards;
  item->AddUnissuedReward(dragItemReward);
}

// Returns how many items were placed, not the index reached: entries of other types are skipped
// uncounted. The list stays as it was, so dropping the issued rewards is left to the caller.
int32_t MiniGameLogic::GenUnissuedReward(Position position, const MergeRewards& rewards) {
  int32_t placed = 0;
  for (const auto& reward : rewards.mergeRewards) {
    if (!reward || reward->type != MergeReward::RewardType::MergeItem) continue;
    const Position cell = GetNearestEmptyPos(position);
    if (!cell.IsAvailable()) break;
    AddBubbleMergeItem(cell, reward->mergeId / 100, reward->mergeId % 100);
    mergeView->MergeReward(position, cell);
    ++placed;
  }
  return placed;
}

// Writes over the cell without taking an old item off the counts, so the cell must be empty; the
// callers above get theirs from GetNearestEmptyPos.
void MiniGameLogic::AddBubbleMergeItem(Position position, int32_t groupId, int32_t mergeLevel) {
  if (!position.IsAvailable()) return;
  auto item = std::make_shared<UserMergeData::MergeItem>(groupId, mergeLevel);
  // With rewardFromId at 1 or more, a release onto an equal free item swaps the two instead of
  // merging them.
  if (Config() && Config()->GetSpecialConfig(groupId, mergeLevel)) item->rewardFromId = item->MergeId();
  userMergeData->mergeItems(position.x, position.y) = item;
  AddItemCount(item->MergeId(), 1);
  SetUserMergedInfo(groupId, mergeLevel, 2);
}

void MiniGameLogic::PayItem(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  MergeReward reward;
  reward.type = MergeReward::RewardType::MergeItem;
  reward.mergeId = item->MergeId();
  reward.count = 1;
  reward.Accept(SubGameName(Kind()));
  if (GameRewardManager::Instance) GameRewardManager::Instance->Finished();
  mergeView->PlayBlockAnim(position, "DancingParty_click");
  // Paid, so gone from the record at once: a save before the animation ends must not keep it.
  SetMergeItem(position, MergeItemPtr());
  Timer::AddDelayFunc(kPaidItemLinger, [live = LiveToken(), position] {
    auto* board = static_cast<MiniGameLogic*>(*live);
    if (!board) return;
    // The selection may have moved on during the delay, so it is dropped only if it still points
    // at the paid cell.
    if (board->m_selectPos == position) board->SetSelectPos(Position::UnAvailablePos, false, false);
    board->mergeView->RefreshItem(position.x, position.y);
  });
}

bool MiniGameLogic::CollectItem(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || !IsFree(*item) || item->rewardCd > 0 || !Config()) return false;
  if (Config()->GetSpecialConfig(item->groupId, item->mergeLevel)) {
    PayItem(position);
    return true;
  }
  return CollectResource(position);
}

void MiniGameLogic::SingleClickItem(Position pos) {
  if (Kind() != SubGame::DanceParty) return;
  IDancePartyWindows* windows = Windows();
  if (!windows) return;
  windows->SetCollectBtnActive(false, Position::UnAvailablePos);
  const MergeItemPtr item = GetAreaItem(pos);
  if (!item || !IsFree(*item) || item->rewardCd > 0 || !Config()) return;
  const bool special = Config()->GetSpecialConfig(item->groupId, item->mergeLevel) != nullptr;
  // A resource gets the button only from its group's top level: with a top of 5, level 4 leaves it
  // hidden.
  const bool topResource = Config()->GetCollectConfig(item->groupId, item->mergeLevel) &&
                           item->mergeLevel >= Config()->GetGroupMaxLevel(item->groupId);
  if (special || topResource) windows->SetCollectBtnActive(true, pos);
}

void MiniGameLogic::DancePartyCollectRewardItem(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || item->groupId < 0) return;
  if (Config() && Config()->GetCollectConfig(item->groupId, item->mergeLevel)) {
    CollectItem(position);
    return;
  }
  PayItem(position);
}

bool MiniGameLogic::AddRewardToArea(int32_t mergeId) {
  const Position cell = GetNearestEmptyPos(Position(0, 0));
  if (!cell.IsAvailable()) return false;
  AddMergeItem(cell, mergeId / 100, mergeId % 100);
  if (DancePartyManager::Instance) DancePartyManager::Instance->UserMergeItem();
  // The store has given the item up: the board that holds it is written at the same moment.
  SaveUserData();
  // The cell is redrawn when the flight lands, or at once without windows.
  auto refresh = [live = LiveToken(), cell] {
    if (*live) static_cast<MiniGameLogic*>(*live)->mergeView->RefreshItem(cell.x, cell.y);
  };
  if (IDancePartyWindows* windows = Windows())
    windows->PlayAddMergeItemAnim(GetGridPos(cell.x, cell.y), refresh);
  else
    refresh();
  return true;
}

// Null means no item; an item with nothing waiting gives an empty list. The pointer reaches into
// the item, so it must not be kept once the item leaves the board.
const MergeRewards* MiniGameLogic::CheckMergeItemUnissuedReward(Position position) const {
  const MergeItemPtr item = GetAreaItem(position);
  return item ? &item->unissuedRewards : nullptr;
}

}  // namespace lk::sideboards
