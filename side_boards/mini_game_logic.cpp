// The dance-party board object, its flows, what a tap, a merge, a tick and a save add to the core.
#include "side_boards/mini_game_logic.h"

#include "side_boards/dance_party_manager.h"
#include "side_boards/sub_game_manager.h"

namespace lk::sideboards {

namespace {

// The party's HUD is itself a popup over the board and takes the touches' user-interface mark.
const BoardPolicy kPolicy{MiniGameLogic::kTag,    SubGame::DanceParty,      MiniGameLogic::m_containerIdleSpace,
                          /*idleAfterHint*/ true, /*tutorialVetoes*/ false, /*touchesUnderPopups*/ true,
                          /*touchesOverUi*/ true};

bool HasOrigin(const UserMergeData::MergeItem& item) { return item.rewardFromId >= 1; }
bool IsHole(const UserMergeData::MergeItem& item) { return item.GetLockType() == UserMergeData::LockType::EmptyGrid; }

}  // namespace

MiniGameLogic::MiniGameLogic(SubGame kind) : SideBoardCore(kPolicy, s_geometry, m_startContainerIdleTime) {
  Start(this, kind);
}

MiniGameLogic::~MiniGameLogic() { Forget(this); }

void MiniGameLogic::Init(SubGame kind) {
  LoadRecord(kind, std::make_unique<DancingPartyGameData>());
  IMiniGameViews* views = Seam<IMiniGameViews>::Find();
  // With no view provider installed, the game is started with a null view.
  StartGame(views ? views->MakeView() : nullptr);
}

void MiniGameLogic::UnloadGame() {
  Leave(false);
  Unclaim(this);
}

void MiniGameLogic::BeforeSave() {
  if (DancePartyManager::Instance) DancePartyManager::Instance->SetAreaMergeItemInfo(dictItemCount);
}

void MiniGameLogic::SetSelectPos(Position position, bool hideFrame, bool /*force*/) { Select(position, hideFrame); }

void MiniGameLogic::OnTaskMet() {
  // Time running out takes precedence: a step met in the same period must not replace TimeUp, or
  // the run's closing work would be skipped.
  if (GetFlow() != GameFlow::TimeUp) ChangeFlow(GameFlow::FinishTask);
}

void MiniGameLogic::RunFlow() {
  // One state is handled per call. After FinishTask the next call only moves WaittingAction to
  // Playing, and the call after that ticks the board again.
  switch (GetFlow()) {
    case GameFlow::Playing:
      PlayTick();
      break;
    case GameFlow::WaittingAction:
      ChangeFlow(GameFlow::Playing);
      break;
    case GameFlow::FinishTask:
      FinishTask();
      ChangeFlow(GameFlow::WaittingAction);
      break;
    case GameFlow::TimeUp:
      SubGameManager::SetFinished(Kind(), true);
      userMergeData->ClearUserData();
      ChangeFlow(GameFlow::WaittingAction);
      break;
  }
}

void MiniGameLogic::OnTouchEnded() {
  if (IDancePartyWindows* w = Seam<IDancePartyWindows>::Find()) w->SetCollectBtnActive(false, Position::UnAvailablePos);
}

void MiniGameLogic::OnTap(Position cell, bool again) {
  // A repeated tap tries gift production first. Failing that, it redraws the select frame outside
  // the double-click time or tries to collect within it. A tap that neither produces nor collects
  // still counts as a single click.
  if (again) {
    if (GiftProduce(cell)) return;
    if (!m_inTimeDouleClick)
      mergeView->RefreshSelectFrame(cell, false);
    else if (CollectItem(cell))
      return;
  }
  SingleClickItem(cell);
}

bool MiniGameLogic::MayMerge(const UserMergeData::MergeItem& source, const UserMergeData::MergeItem& target) const {
  // Items placed as rewards (with an origin) never merge: a drop swaps them.
  return (!HasOrigin(source) && !HasOrigin(target)) || IsHole(source) || IsHole(target);
}

void MiniGameLogic::OnMerged(Position target, const MergeRewards& dragRewards, const MergeRewards& targetRewards) {
  MergeItemUnissuedReward(target, dragRewards, targetRewards);
  GenMergedRewards(target);
}

// Runs after a cell's tick. Rewards that find no room stay in the item's list and are tried again
// on a later tick.
void MiniGameLogic::PlacePendingRewards(int32_t x, int32_t y) {
  if (Kind() != SubGame::DanceParty) return;
  const MergeItemPtr item = userMergeData->mergeItems(x, y);
  auto& pending = item->unissuedRewards.mergeRewards;
  if (!pending.empty()) {
    int32_t placed = GenUnissuedReward(Position(x, y), item->unissuedRewards);
    // The placed ones are the first MergeItem rewards of the list, in order.
    for (auto it = pending.begin(); it != pending.end() && placed > 0;) {
      // With pending item A, a non-item reward, items B and C, and placed = 2, A and B are erased
      // while the non-item reward and C stay. Null entries are skipped and kept too.
      if (*it && (*it)->type == MergeReward::RewardType::MergeItem) {
        it = pending.erase(it);
        --placed;
      } else {
        ++it;
      }
    }
  }
  // Any reward left, of whatever type, keeps the item on the board.
  if (!pending.empty()) return;
  const int32_t top = LastTaskFirstId();
  // 0 means the ladder gives no top id, so nothing is removed then.
  if (top != 0 && item->MergeId() == top) {
    SetMergeItem(Position(x, y), MergeItemPtr());
    mergeView->RefreshItem(x, y);
  }
}

// The top of the chain is read from the ladder itself: the first collect of its last task. Each
// test guards the access after it.
int32_t MiniGameLogic::LastTaskFirstId() const {
  const auto& tasks = userMergeData->GetTasks();
  if (tasks.empty() || !tasks.back() || tasks.back()->collects.empty() || !tasks.back()->collects.front()) return 0;
  return tasks.back()->collects.front()->mergeId;
}

}  // namespace lk::sideboards
