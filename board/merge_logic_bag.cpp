// The bag page: a second 7 x 9 grid of slots that open one ring at a time, each by its configured
// price (items handed in, diamonds, coins or watched ads), and the touches that drive it while it
// is shown.
#include <string>

#include "board/config/merge_bag_config.h"
#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

constexpr const char* kTag = "MergeLogic";
using UnlockType = MergeBagConfig::UnlockType;
using Kind = IBoardTutorialStep::Kind;

// Without a tutorial the step is None, so callers may compare it unconditionally. Any other result
// means the seam is registered and can be dereferenced.
Kind StepKind() {
  return Seam<IBoardTutorialStep>::Find() ? Seam<IBoardTutorialStep>::Find()->CurrentKind() : Kind::None;
}

const MergeBagConfig::LockItem* LockItemAt(Position slot) {
  if (!MergeDataManager::Instance || !slot.IsAvailable()) return nullptr;
  return MergeDataManager::Instance->GetBagLockItem(slot.x, slot.y);
}

template <typename Grid>
bool InGrid(const Grid& grid, int32_t x, int32_t y) {
  return x >= 0 && y >= 0 && x < grid.GridRows() && y < grid.GridCols();
}

std::string SlotText(Position slot) { return "(" + std::to_string(slot.x) + "," + std::to_string(slot.y) + ")"; }

// Points into the save itself, so adding 1 through it changes the stored progress. The pointer
// must not be kept after the save object or its grid is replaced.
int32_t* ProgressAt(UserMergeData* data, Position slot) {
  if (!data || !InGrid(data->bagProgress, slot.x, slot.y)) return nullptr;
  return &data->bagProgress(slot.x, slot.y);
}

}  // namespace

bool MergeLogic::IsBagUnlock() const {
  // The bag opens at level 4; with no profile the level counts as 0 and the bag stays closed.
  return (Seam<IBoardProfile>::Find() ? Seam<IBoardProfile>::Find()->MergeLevel() : 0) > 3;
}

int32_t MergeLogic::GetBagGridCount() const { return UnlockedBagCount(); }

int32_t MergeLogic::GetBagItemCount() const {
  int32_t n = 0;
  if (!userMergeData) return 0;
  for (const auto& item : userMergeData->bagItems.Cells())
    if (item) ++n;
  return n;
}

// 0 is an open slot, 1 a slot that can be unlocked now, 2 or more a slot whose turn has not come.
// A position outside the grid also gives 0, so callers that must tell it from an open slot have to
// check the position themselves.
int32_t MergeLogic::GetBagLockLevel(int32_t x, int32_t y) const {
  if (!userMergeData || !InGrid(userMergeData->bagLockInfos, x, y)) return 0;
  return userMergeData->bagLockInfos(x, y);
}

void MergeLogic::SetBagLockLevel(Position position, int32_t lockLevel) {
  if (!userMergeData || !InGrid(userMergeData->bagLockInfos, position.x, position.y)) return;
  userMergeData->bagLockInfos(position.x, position.y) = lockLevel;
}

BagGridView* MergeLogic::GetBagGridView(int32_t x, int32_t y) const {
  return mergeView ? mergeView->GetBagGridView(x, y) : nullptr;
}

void MergeLogic::RefreshBag(Position position) {
  if (mergeView) mergeView->RefreshBag(position);
}

// What is still to be paid: the price minus the progress already made.
int32_t MergeLogic::GetBagUnlockDelta(Position position) const {
  const MergeBagConfig::LockItem* lock = LockItemAt(position);
  if (!lock) return 0;
  int32_t base = lock->price;
  // The lower price applies to diamonds alone. It is half, rounded up, so 75 becomes 38 and a
  // price of 1 stays 1.
  if (lock->unlockType == UnlockType::ByMoney && GlobalVars::IsLowerPriceBagUser()) base = (lock->price + 1) / 2;
  const int32_t* progress = ProgressAt(userMergeData.get(), position);
  return base - (progress ? *progress : 0);
}

// The same difference without the lower diamond price.
int32_t MergeLogic::GetBagUnlockDeltaOnEditor(Position position) const {
  const MergeBagConfig::LockItem* lock = LockItemAt(position);
  if (!lock) return 0;
  const int32_t* progress = ProgressAt(userMergeData.get(), position);
  return lock->price - (progress ? *progress : 0);
}

// Pays for one slot in the way its configuration asks and opens it once the price is met. The
// current lock level is not tested here, so the caller decides which slot may be bought.
void MergeLogic::UnlockBag(Position position) {
  const MergeBagConfig::LockItem* lock = LockItemAt(position);
  int32_t* progress = ProgressAt(userMergeData.get(), position);
  if (!lock || !progress) {
    GameDebug::LogError(kTag, "no bag slot configuration at " + SlotText(position));
    return;
  }
  IBoardProfile* profile = Seam<IBoardProfile>::Find();
  auto refuse = [this, position] {
    if (mergeView) mergeView->ShowBlockTips("tip_notenoughitem", position, "", "");
    GameAudioManager::PlaySound("sound_bagunclockfaild");
  };
  auto open = [this, position] {
    // The slot must be open before UnlockBagNearby runs, because that method reports the number of
    // open slots and has to include this one. The diamond and coin cases keep the same order.
    SetBagLockLevel(position, 0);
    if (mergeView) mergeView->PlayUnlockBag(position.x, position.y, true);
    UnlockBagNearby(position);
  };
  auto showProgress = [this, position] {
    if (!mergeView) return;
    mergeView->PlayUnlockBag(position.x, position.y, false);
    mergeView->RefreshBag(position);
  };

  switch (lock->unlockType) {
    case UnlockType::ByItem: {
      const std::vector<Position> onBoard = FindAllItemPos(lock->mergeId, true);
      const std::vector<Position> inBag = FindAllItemPos(lock->mergeId, false);
      if (onBoard.empty() && inBag.empty()) {
        refuse();
        return;
      }
      LogUnlockBagEvent();
      int32_t need = GetBagUnlockDelta(position);
      // Items on the board are used before those in the bag. With 3 needed, 2 on the board and 2
      // in the bag, both board items and one bag item go.
      for (bool bag : {false, true}) {
        for (const Position& cell : bag ? inBag : onBoard) {
          if (need <= 0) break;
          SetMergeItem(cell, nullptr, bag);
          if (mergeView) {
            if (bag)
              mergeView->RefreshBag(cell);
            else
              mergeView->RefreshItem(cell);
          }
          *progress += 1;
          --need;
        }
      }
      // A partial payment is kept: the items are gone, the progress stays in the save, and the
      // next attempt asks for the rest.
      if (need > 0)
        showProgress();
      else
        open();
      return;
    }
    case UnlockType::ByMoney: {
      const int32_t cost = GetBagUnlockDelta(position);
      // The slot is touched after the payment succeeded, so a refused payment changes nothing.
      if (!profile || !profile->UseDiamond(cost, "UnlockBag")) {
        refuse();
        return;
      }
      SetBagLockLevel(position, 0);
      if (mergeView) mergeView->PlayUnlockBag(position.x, position.y, true);
      profile->RefreshUseDiamond(cost);
      UnlockBagNearby(position);
      return;
    }
    case UnlockType::ByCoin: {
      const int32_t price = lock->price;
      // While the tutorial waits for this click, the slot opens without UseCoin being called. Coin
      // slots charge the full price and ignore progress.
      const bool free = StepKind() == Kind::WaitingClick;
      if (!free && (!profile || !profile->UseCoin(price, "UnlockBag"))) {
        refuse();
        return;
      }
      SetBagLockLevel(position, 0);
      if (mergeView) mergeView->PlayUnlockBag(position.x, position.y, true);
      if (profile) profile->RefreshUseCoin(price);
      UnlockBagNearby(position);
      return;
    }
    // One call counts one ad. With a price of 3, the first two calls show progress and the third
    // opens the slot.
    case UnlockType::ByAds:
      *progress += 1;
      if (*progress < lock->price)
        showProgress();
      else
        open();
      return;
    case UnlockType::None:
      return;
  }
}

// Hands the dragged item, the one at m_touchBeginPos, to the slot it was dropped on. True means
// that the item was taken, even if the slot needs more before it opens; false leaves everything
// unchanged, and OnBagTouchEnd then puts the item back.
bool MergeLogic::UnlockBagByTouch(Position position) {
  const MergeBagConfig::LockItem* lock = LockItemAt(position);
  int32_t* progress = ProgressAt(userMergeData.get(), position);
  if (!lock || !progress) {
    GameDebug::LogError(kTag, "no bag slot configuration at " + SlotText(position));
    return false;
  }
  // Only a slot that asks for items takes one: the merge id of a slot priced in diamonds, coins or
  // ads is 0, which is also a real item (the first level of group 0) that would otherwise vanish.
  if (lock->unlockType != UnlockType::ByItem) return false;
  const Position begin = m_touchBeginPos;
  const MergeItemPtr item = GetMergeItem(begin.x, begin.y, true);
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(lock->mergeId, group, level);
  // Group and level must both match; a higher level of the same group is not accepted in place of
  // several lower ones.
  if (!item || item->groupId != group || item->mergeLevel != level) return false;
  SetMergeItem(begin, nullptr, true);
  if (mergeView) mergeView->RefreshBag(begin);
  *progress += 1;
  // Progress was raised just before, so the last item needed brings the difference to 0: price 3
  // with progress now 3 opens the slot.
  if (GetBagUnlockDelta(position) != 0) {
    if (mergeView) {
      mergeView->PlayUnlockBag(position.x, position.y, false);
      mergeView->RefreshBag(position);
    }
  } else {
    SetBagLockLevel(position, 0);
    if (mergeView) mergeView->PlayUnlockBag(position.x, position.y, true);
    UnlockBagNearby(position);
  }
  LogUnlockBagEvent();
  return true;
}

// Opening a slot makes its four direct neighbours available: opening (3,4) sets (3,3), (3,5),
// (2,4) and (4,4) to 1 where they were at 2 or more. Neighbours at 0 or 1 stay as they are, so an
// open slot is not locked again.
void MergeLogic::UnlockBagNearby(Position position) {
  const Position neighbours[] = {{position.x, position.y - 1},
                                 {position.x, position.y + 1},
                                 {position.x - 1, position.y},
                                 {position.x + 1, position.y}};
  for (const Position& n : neighbours) {
    if (!n.IsAvailable() || GetBagLockLevel(n) <= 1) continue;
    SetBagLockLevel(n, 1);
    if (mergeView) {
      mergeView->PlayEffect("Effect_CartonExplode", n, engine::Vector3{1, 1, 1}, 0);
      mergeView->RefreshBag(n);
    }
  }
  if (Seam<IBoardRoadAnalytics>::Find())
    Seam<IBoardRoadAnalytics>::Find()->Track_Unlock_storage_space(GetBagGridCount(), SlotText(position));
}

void MergeLogic::LogUnlockBagEvent() {
  if (!Seam<IBoardRoadAnalytics>::Find()) return;
  Seam<IBoardRoadAnalytics>::Find()->LogEvent("UnlockByItem");
  Seam<IBoardRoadAnalytics>::Find()->AppLogEvent("UnlockByItem");
}

// Goes down one x after another and returns the first slot that is open and empty, or
// UnAvailablePos when there is none.
Position MergeLogic::GetEmptyBagPos() const {
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (GetBagLockLevel(x, y) < 1 && !GetBagItem(x, y)) return {x, y};
  return Position::UnAvailablePos;
}

// Whatever the bag slot holds is overwritten, so the caller has to pass an empty one, as
// GetEmptyBagPos returns.
void MergeLogic::PushToBag(Position areaPos, Position bagPos) {
  if (!userMergeData || !userMergeData->mergeItems.Contains(areaPos.x, areaPos.y) ||
      !userMergeData->bagItems.Contains(bagPos.x, bagPos.y))
    return;
  // Both grids are counted, so the item counts stay as they are.
  userMergeData->bagItems(bagPos.x, bagPos.y) = userMergeData->mergeItems(areaPos.x, areaPos.y);
  userMergeData->mergeItems(areaPos.x, areaPos.y) = nullptr;
  if (mergeView) {
    mergeView->RefreshItem(areaPos);
    mergeView->RefreshBag(bagPos);
  }
  GameAudioManager::PlaySound("sound_bag");
}

// An empty slot on either side is fine: the swap is then a plain move.
void MergeLogic::ExchangeBagItem(Position position1, Position position2) {
  if (!userMergeData || !userMergeData->bagItems.Contains(position1.x, position1.y) ||
      !userMergeData->bagItems.Contains(position2.x, position2.y))
    return;
  std::swap(userMergeData->bagItems(position1.x, position1.y), userMergeData->bagItems(position2.x, position2.y));
  if (mergeView) mergeView->ExchangeBagBlock(position1, position2);
}

void MergeLogic::OpenMergeBag() {
  SetSelectPos(Position::UnAvailablePos, false);
  // Touches keep going to the board until the page has switched.
  auto done = [this] {
    m_isBagOpen = true;
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuSetBagImg();
  };
  if (mergeView)
    mergeView->OpenMergeBag(done);
  else
    done();
}

// m_isBagOpen stays set until the view reports that the page has closed.
void MergeLogic::CloseMergeBag() {
  SetSelectPos(Position::UnAvailablePos, false);
  auto done = [this] {
    m_isBagOpen = false;
    if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->MenuSetBagImg();
  };
  if (mergeView)
    mergeView->CloseMergeBag(done);
  else
    done();
}

// Resets the locks alone; items and unlock progress in the save are not touched.
void MergeLogic::ClearBagData() {
  if (userMergeData) userMergeData->bagLockInfos = UserMergeData::ArrayBagLockInfo(BlockCountX, BlockCountY);
}

// ---- touches on the bag page ----

void MergeLogic::OnBagTouchBegin(const BoardGesture& ges) {
  // Cleared first, so that after each early return below the move and end handlers find no start
  // slot and do nothing.
  m_touchBeginPos = Position::UnAvailablePos;
  if (ges.isOverGui) return;
  const Position slot = GetBlockByTouch(ges.position);
  if (!slot.IsAvailable()) return;
  switch (StepKind()) {
    case Kind::WaitingSelectBagGrid:
      if (!Seam<IBoardTutorialStep>::Find()->CanClick(slot)) return;
      Seam<IBoardTutorialStep>::Find()->OnSelected();
      break;
    case Kind::WaitingClick:
      return;
    default:
      break;
  }
  // Locked and empty slots are recorded too, because OnBagTouchEnd still handles a tap on them or
  // a release elsewhere.
  m_touchBeginPos = slot;
}

void MergeLogic::OnBagTouchMove(const BoardGesture& ges) {
  if (ges.isOverGui || !m_touchBeginPos.IsAvailable()) return;
  // An item follows the finger only from an open slot; the selection frame is removed while it
  // moves.
  if (GetBagLockLevel(m_touchBeginPos) >= 1 || !GetBagItem(m_touchBeginPos)) return;
  if (mergeView) mergeView->MoveBagBlock(m_touchBeginPos, ges.position);
  SetSelectPos(Position::UnAvailablePos, false);
}

// Decides by where the finger was lifted: over other UI the item goes back, outside the grid it
// may move to the board, on its own slot the touch is a tap, and on another slot it is an unlock
// attempt or an exchange. Paths that do not move the item have to call returnItem, or it would
// stay drawn at the finger.
void MergeLogic::OnBagTouchEnd(const BoardGesture& ges) {
  const Position begin = m_touchBeginPos;
  if (!begin.IsAvailable()) return;
  auto returnItem = [this, begin] {
    if (mergeView) mergeView->ResetSelectBagBlock(begin);
  };
  auto select = [this](Position slot) { SetSelectPos(slot, false); };
  const engine::Vector3 point{ges.position.x, ges.position.y, 0};
  const bool inBagButton = mergeView && mergeView->IsInBagBtnArea(point);
  // The bag button is itself a window part: a release on it is a drop, not a touch of the UI.
  if (ges.isOverGui && !inBagButton) {
    returnItem();
    return;
  }
  // During this tutorial step the bag button is the one accepted target; any other release puts
  // the item back and selects it again.
  if (StepKind() == Kind::DragItemToBag && !inBagButton) {
    returnItem();
    select(begin);
    return;
  }
  const MergeItemPtr beginItem = GetBagItem(begin);
  const Position drop = GetBlockByTouch(ges.position);

  if (!drop.IsAvailable()) {
    if (!beginItem) return;
    if (!inBagButton) {
      returnItem();
      return;
    }
    // A release on the bag button sends the item to a free board cell. With the board full, the
    // view is told of the failure and the item returns to its slot.
    const Position cell = GetEmptyAreaPos();
    if (cell.IsAvailable()) {
      PushToArea(begin, cell);
      if (mergeView) mergeView->OnPushToBag(true, cell);
      if (StepKind() == Kind::DragItemToBag) Seam<IBoardTutorialStep>::Find()->OnDragEnd();
    } else {
      if (mergeView) mergeView->OnPushToBag(false, Position::UnAvailablePos);
      returnItem();
    }
    return;
  }

  if (drop == begin) {
    returnItem();
    const int32_t lock = GetBagLockLevel(begin);
    // A tap selects a slot that can be unlocked now, or an open slot with an item. An open empty
    // slot or one at 2 or more clears the selection instead.
    if (lock == 1) {
      select(begin);
    } else if (lock == 0 && beginItem) {
      returnItem();
      select(begin);
    } else {
      SetSelectPos(Position::UnAvailablePos, false);
    }
    return;
  }

  const int32_t dropLock = GetBagLockLevel(drop);
  if (dropLock == 1) {
    // The drop slot is selected if it took the item, whether or not that opened it.
    if (UnlockBagByTouch(drop))
      select(drop);
    else if (beginItem)
      returnItem();
    return;
  }
  if (dropLock >= 2) {
    if (beginItem) returnItem();
    return;
  }
  // From here the drop slot is open. Without an item at the start there is nothing to move, and
  // exchanging would pull the other slot's item over.
  if (!beginItem) return;
  ExchangeBagItem(begin, drop);
  select(drop);
}

}  // namespace lk
