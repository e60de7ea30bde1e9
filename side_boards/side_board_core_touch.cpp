// Touch input of every side board: selecting, dragging, and on release a swap, a merge, a refusal
// with a tip, or a tap the board's policy answers; the merge itself, lock changes and the
// same-item highlight.
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "framework/window_service.h"
#include "side_boards/side_board_core.h"
#include "side_boards/side_board_items.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
}  // namespace

bool SideBoardCore::PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}

// Returns null when the policy ignores the tutorial. StepKind is then None and the tutorial
// branches below drop out, which is why they may use Step() without a null check once they have
// matched another kind.
IBoardTutorialStep* SideBoardCore::Step() const {
  return m_policy.tutorialVetoes ? Seam<IBoardTutorialStep>::Find() : nullptr;
}

SideBoardCore::TK SideBoardCore::StepKind() const { return Step() ? Step()->CurrentKind() : TK::None; }

// Fingers after the first are ignored, so one touch at a time drives the shared drag state.
bool SideBoardCore::AcceptsTouch(const BoardGesture& ges) const {
  return m_isPlaying && ges.fingerIndex == 0 && (m_policy.touchesUnderPopups || !PopupShown());
}

void SideBoardCore::OnTouchBegin(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  Draged = false;
  OnAreaTouchBegin(ges);
  const double now = RealNow();
  // The interval runs from one touch begin to the next, so it must be measured before
  // m_lastClickTime is overwritten.
  m_inTimeDouleClick = now - m_lastClickTime <= m_doubleClickInterval;
  m_lastClickTime = now;
}

void SideBoardCore::OnTouchMove(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchMove(ges);
}

void SideBoardCore::OnTouchEnd(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchEnd(ges);
}

void SideBoardCore::Select(Position p, bool hideFrame) {
  m_selectPos = p;
  if (mergeView) mergeView->RefreshSelectFrame(p, hideFrame);
}

void SideBoardCore::ShowTip(std::string_view icon, Position cell, std::string_view anim, std::string_view sound) {
  mergeView->ShowBlockTips(icon, cell, anim, sound);
}

// Decides whether this touch may act on a cell. An unavailable m_touchBeginPos makes the later
// move and release do nothing to the board's items.
void SideBoardCore::OnAreaTouchBegin(const BoardGesture& ges) {
  if (IgnoresUi(ges)) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  const Position cell = GetBlockByTouch(ges.position);
  if (!cell.IsAvailable()) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  const TK kind = StepKind();
  // A merge or bag step lets the finger pick up just the cells it names, and a WaitingClick step
  // blocks the board entirely.
  if (((kind == TK::WaitingMerge || kind == TK::DragItemToBag) && !Step()->CanMove(cell)) || kind == TK::WaitingClick) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  if (kind == TK::WaitingSelectMergeItem) {
    const MergeItemPtr item = GetAreaItem(cell);
    if (!Step()->CanClick(cell) || !item || !Step()->CanClickId(item->MergeId())) return;
    Step()->OnSelected();
  } else if (kind == TK::WaittingGenerate || kind == TK::WaitingDoubleClickItem) {
    if (!Step()->CanClick(cell) || !GetAreaItem(cell)) return;
  }
  mergeView->ResetHelpTime();
  mergeView->HideHelp();
  m_touchBeginPos = cell;
}

// Starts the drag on the first move that passes the checks, then keeps the item under the finger.
// Locked items and empty cells never start one.
void SideBoardCore::OnAreaTouchMove(const BoardGesture& ges) {
  if (IgnoresUi(ges) || !m_touchBeginPos.IsAvailable()) return;
  const MergeItemPtr item = GetAreaItem(m_touchBeginPos);
  if (!item || item->lockLevel > 0) return;
  if (!m_isDragging) {
    const TK kind = StepKind();
    if ((kind == TK::WaitingMerge || kind == TK::DragItemToBag) && !Step()->CanMove(GetBlockByTouch(ges.position)))
      return;
    OnDragStart(*item);
    // During these steps the item stays in place and Draged stays false, so a finger that slips a
    // little still counts as a tap on release.
    if (kind == TK::WaittingGenerate || kind == TK::WaitingDoubleClickItem) return;
  }
  mergeView->MoveSelectBlock(m_touchBeginPos, ges.position);
  m_isDragging = true;
  Draged = true;
  Select(m_touchBeginPos, true);
  // A negative time means the highlight is not scheduled, so further moves do not push it back.
  // HideSameItemEffect restores -1.
  if (m_startSameItemTime < 0) m_startSameItemTime = RealNow() + 0.01;
}

// Settles a touch by elimination: tutorial vetoes, locked source, release off the board, locked
// target, tap, swap, merge. The order matters, because later branches rely on what the earlier
// ones ruled out, such as a source with lockLevel 0.
void SideBoardCore::OnAreaTouchEnd(const BoardGesture& ges) {
  // Copied before OnTouchEnded runs, so the rest of the release works from the starting cell
  // whatever that hook does to m_touchBeginPos.
  const Position begin = m_touchBeginPos;
  HideSameItemEffect();
  OnTouchEnded();
  m_isDragging = false;
  if (!begin.IsAvailable()) return;
  if (IgnoresUi(ges)) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  const MergeItemPtr source = GetAreaItem(begin);
  // A placeholder with no group and no rewardFromId is treated like an empty cell: the selection
  // is dropped.
  if (!source || (source->groupId < 0 && source->rewardFromId < 1)) {
    Select(Position::UnAvailablePos, true);
    return;
  }
  const Position target = GetBlockByTouch(ges.position);
  auto snap = [&] {
    mergeView->ResetSelectBlock(begin, true);
    Select(begin, false);
  };
  const TK kind = StepKind();
  // Remembered now because the step is told of the merge only after the board has changed.
  const bool mergeStep = kind == TK::WaitingMerge && Step()->CanMerge(target);
  if (kind == TK::WaitingMerge && !mergeStep) {
    snap();
    return;
  }
  if ((kind == TK::WaittingGenerate || kind == TK::WaitingDoubleClickItem) && !Step()->CanClick(target)) return;
  if (source->lockLevel > 0) {
    // An item at lock level 1 can be selected but not moved. Higher levels do not react.
    if (source->lockLevel == 1 && target == begin) Select(begin, false);
    return;
  }
  if (!target.IsAvailable()) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  const MergeItemPtr dest = GetAreaItem(target);
  const int32_t level = dest ? dest->lockLevel : 0;
  if (level > 1) {
    ShowTip("tip_unlock", target, "", "sound_mergefail");
    snap();
    return;
  }
  if (target == begin) {
    mergeView->ResetSelectBlock(begin, false);
    // Dragging also selects the starting cell, so Draged is needed to tell a second tap from an
    // item dragged away and brought back. The first tap selects, and the next one on the same cell
    // reaches OnTap with again set.
    const bool again = m_selectPos == begin && !Draged;
    if (!again) {
      Select(begin, false);
      mergeView->PlayBlockClickAnim(begin);
      PlaySelectSound(*source);
    }
    OnTap(begin, again);
    return;
  }
  auto done = [&] {
    Select(target, false);
    mergeView->ResetHelpPos();
  };
  // An empty target, a pair MayMerge refuses, or an open target when either item still has
  // rewardCd running leads to a swap, even if the two items are equal.
  if (!dest || (level == 0 && (source->rewardCd > 0 || dest->rewardCd > 0)) || !MayMerge(*source, *dest)) {
    ExchangeMergeItem(begin, target);
    done();
    return;
  }
  if (source->groupId == dest->groupId && source->mergeLevel == dest->mergeLevel) {
    const int32_t top = Config() ? Config()->GetGroupMaxLevel(source->groupId) : 0;
    // With a top level of 5, two level 4 items go on to merge and two level 5 items snap back with
    // the tip. Without a configuration top is 0, so nothing merges.
    if (source->mergeLevel >= top) {
      snap();
      ShowTip("tip_maxlevel", target, "ContainerNotGenerate", "sound_mergefail");
      return;
    }
    const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(source->groupId, source->mergeLevel) : nullptr;
    if (gift && gift->lockTime > 0) {
      // Gifts that unlock merge only while both are still closed; a running unlock is cancelled.
      const bool sourceClosed = source->giftLock || source->giftCd != 0;
      const bool destClosed = dest->giftLock || dest->giftCd != 0;
      if (!sourceClosed || !destClosed) {
        snap();
        return;
      }
      // The target's object becomes the merged gift and LevelUpItem leaves its lock and timer
      // alone, so both are set here. A running timer on either gift is enough to close the result
      // again.
      if (source->giftCd != 0 || dest->giftCd != 0) {
        m_hasUnlockingGift = false;
        dest->giftCd = 0;
        dest->giftLock = true;
      }
    }
    // Both reward sets are copied first, so OnMerged receives what each item carried before the
    // merge changed the cells.
    const MergeRewards dragRewards = source->unissuedRewards;
    const MergeRewards targetRewards = dest->unissuedRewards;
    // A merge onto a cobweb opens it: only the dragged item leaves the count.
    if (level == 1) {
      SetGridLockLevel(target, 0);
      mergeView->UnlockGrid(target);
    }
    MergeItem(begin, target, level != 1);
    if (mergeStep) Step()->DoMerge();
    OnMerged(target, dragRewards, targetRewards);
    done();
    return;
  }
  // Only lock level 1 can get here, because higher levels were refused above. A different item
  // cannot be dropped on it.
  if (level != 0) {
    if (HasGridDatas(target)) ShowTip("tip_unlock", target, "ContainerNotGenerate", "sound_mergefail");
    snap();
    return;
  }
  // Two different open items that MayMerge allowed simply trade places.
  ExchangeMergeItem(begin, target);
  done();
}

// Works with an empty cell on either side. The item counts stay the same, since both items remain
// on the board.
void SideBoardCore::ExchangeMergeItem(Position position1, Position position2) {
  std::swap(userMergeData->mergeItems(position1.x, position1.y), userMergeData->mergeItems(position2.x, position2.y));
  mergeView->ExchangeBlock(position1, position2);
}

// Raises the target item in place and empties the dragged item's cell last, because LevelUpItem
// still reads the source's products. Callers must have checked group, level and locks: only
// missing items are caught here.
void SideBoardCore::MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount) {
  const MergeItemPtr source = GetAreaItem(selectPosition);
  const MergeItemPtr item = GetAreaItem(targetPosition);
  if (!source || !item) return;
  // The id and the product total are taken before the level rises, as both describe the state
  // before the merge.
  const int32_t oldId = item->MergeId();
  const size_t productsBefore = source->products.size() + item->products.size();
  item->mergeLevel += 1;
  if (const MergeDataManager* config = Config()) {
    // Read before SetUserMergedInfo below marks the level as discovered, or no producer would ever
    // look new. Without MergeLogic the value 1 keeps the new-producer window closed.
    const int32_t discovered = MergeLogic::Instance ? GetUserMergedInfo(item->groupId, item->mergeLevel) : 1;
    if (LevelUpItem(*item, *source, productsBefore, *config, UtcNowTicks(), discovered))
      MergeLogic::ShowNewContainerUI(item->groupId, item->mergeLevel);
  }
  mergeView->MergeItem(targetPosition, *item);
  mergeView->OnAreaNotFull();
  // Two open level 3 items leave the count and one level 4 item enters it. When the target was a
  // cobweb, only the dragged item is removed.
  RemoveItemCount(oldId, needReduceCount ? 2 : 1);
  AddItemCount(item->MergeId(), 1);
  SetUserMergedInfo(item->groupId, item->mergeLevel, 2);
  for (TDirection dir : {TDirection::EDir_Up, TDirection::EDir_Down, TDirection::EDir_Left, TDirection::EDir_Right}) {
    const Position n = targetPosition.GoTo(dir, 1);
    const MergeItemPtr neighbour = GetAreaItem(n);
    // Neighbours on the four sides drop straight to level 1, so 3 becomes 1 and not 2. Those
    // already at 1 stay and have to be merged onto.
    if (neighbour && neighbour->lockLevel > 1) {
      SetGridLockLevel(n, 1);
      mergeView->RefreshItem(n.x, n.y);
    }
  }
  // Cleared directly and not through SetMergeItem, since the dragged item has already left the
  // count above.
  userMergeData->mergeItems(selectPosition.x, selectPosition.y) = nullptr;
  mergeView->RefreshItem(selectPosition.x, selectPosition.y);
}

void SideBoardCore::SetGridLockLevel(Position position, int32_t lockLevel) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  // Effect and sound are chosen by the level being left, so this has to come before the new level
  // is stored.
  if (item->lockLevel > 0) {
    const std::string effect = GameUtils::GetSubGameUnlockGridEffect(Kind(), item->lockLevel);
    const std::string sound = GameUtils::GetUnlockGridSound(Kind(), item->lockLevel);
    if (!effect.empty()) mergeView->PlayEffect(effect, position);
    if (!sound.empty()) GameAudioManager::PlaySound(sound);
  }
  // No count changes here: the merge that opens a cobweb counts its result itself.
  item->lockLevel = lockLevel;
  // Lock level 0 records 2, level 1 records 1 and anything higher records 0, the value LevelUpItem
  // takes as undiscovered.
  SetUserMergedInfo(item->groupId, item->mergeLevel, lockLevel == 1 ? 1 : lockLevel == 0 ? 2 : 0);
}

void SideBoardCore::SetUserMergedInfo(int32_t groupId, int32_t mergeLevel, int32_t info) {
  if (MergeLogic::Instance) MergeLogic::Instance->SetUserMergedInfo(groupId, mergeLevel, info);
}

int32_t SideBoardCore::GetUserMergedInfo(int32_t groupId, int32_t mergeLevel) const {
  return MergeLogic::Instance ? MergeLogic::Instance->GetUserMergedInfo(groupId, mergeLevel) : 0;
}

// A locked gift takes precedence over rewardFromId when an item has both.
void SideBoardCore::PlaySelectSound(const UserMergeData::MergeItem& item) {
  if (item.giftLock)
    GameAudioManager::PlaySound("sound_taplockcrate");
  else if (item.rewardFromId >= 1)
    GameAudioManager::PlaySound("sound_tapbubble");
  else
    GameAudioManager::PlaySound("sound_tapitem");
}

// The cells are stored so that HideSameItemEffect clears exactly those lit here, even if items
// have moved since.
void SideBoardCore::ShowSameItemEffect() {
  if ((FtueManager::Instance && FtueManager::Instance->IsRunning()) || m_showingEffect) return;
  m_showingEffect = true;
  sameEffectPos = GetSameMergeItemPos(m_selectPos);
  for (Position p : sameEffectPos) mergeView->PlayBlockEffect(p.x, p.y, "Effect_MergeBlock_Help", false, false);
}

// Finds the cells the item could be merged onto, so lock level 1 is included. A top-level item has
// no partners and gives an empty set.
PositionSet SideBoardCore::GetSameMergeItemPos(Position position) const {
  PositionSet out;
  const MergeItemPtr item = GetAreaItem(position);
  if (!item || !Config() || item->mergeLevel >= Config()->GetGroupMaxLevel(item->groupId)) return out;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      if (Position(x, y) == position) continue;
      const MergeItemPtr& other = userMergeData->mergeItems(x, y);
      if (other && other->groupId == item->groupId && other->mergeLevel == item->mergeLevel &&
          (other->lockLevel == 0 || other->lockLevel == 1))
        out.insert(Position(x, y));
    }
  return out;
}

void SideBoardCore::HideSameItemEffect() {
  // The schedule is cancelled even when nothing is lit yet, so a quick release leaves no highlight
  // behind.
  m_startSameItemTime = -1;
  if (!m_showingEffect) return;
  m_showingEffect = false;
  for (Position p : sameEffectPos) mergeView->HideBlockEffect(p.x, p.y);
}

}  // namespace lk::sideboards
