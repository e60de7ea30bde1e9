// Touch input of the dance-party board: selecting, dragging, and on release a swap, a merge, a
// refusal with a tip, or a tap that opens a gift, collects an item or offers the collect button;
// and what comes onto the board: new items with their producer or gift state and gift products.
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "shell/shell_seams.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/side_board_items.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {

// Turns one finger's press, move and release into changes of the board, then carries them through
// to counts, discovery records and the view. The press stores the start cell and the double-tap
// flag, the move lifts the item and arms the hint for equal items, and the release reads all of
// this to choose one outcome. A merge keeps the target's item object, raises its level and empties
// the start cell. The cell setters differ in whether they take the old item off the counts, so the
// right one depends on what the cell holds.
const MergeDataManager* Config() { return MergeDataManager::Instance; }
bool HasOrigin(const UserMergeData::MergeItem& item) { return item.rewardFromId >= 1; }
bool IsHole(const UserMergeData::MergeItem& item) { return item.GetLockType() == UserMergeData::LockType::EmptyGrid; }

}  // namespace

bool MiniGameLogic::AcceptsTouch(const BoardGesture& ges) const { return m_isPlaying && ges.fingerIndex == 0; }

void MiniGameLogic::OnTouchBegin(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  Draged = false;
  OnAreaTouchBegin(ges);
  const double now = RealNow();
  // Measured from press to press and read at the release. The clock restarts with each press, so
  // in three quick taps both the second and the third count as double.
  m_inTimeDouleClick = now - m_lastClickTime <= m_doubleClickInterval;
  m_lastClickTime = now;
}

void MiniGameLogic::OnTouchMove(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchMove(ges);
}

void MiniGameLogic::OnTouchEnd(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchEnd(ges);
}

void MiniGameLogic::SetSelectPos(Position position, bool hideFrame, bool /*force*/) {
  m_selectPos = position;
  if (mergeView) mergeView->RefreshSelectFrame(position, hideFrame);
}

void MiniGameLogic::ShowTip(std::string_view icon, Position cell, std::string_view anim, std::string_view sound) {
  mergeView->ShowBlockTips(icon, cell, anim, sound);
}

void MiniGameLogic::OnAreaTouchBegin(const BoardGesture& ges) {
  const Position cell = GetBlockByTouch(ges.position);
  if (!cell.IsAvailable()) {
    // An unavailable start cell marks a press outside the grid; the move and the release both stop
    // on it.
    m_touchBeginPos = Position(-1, -1);
    return;
  }
  m_touchBeginPos = cell;
  mergeView->HideHelp();
}

void MiniGameLogic::OnAreaTouchMove(const BoardGesture& ges) {
  if (!m_touchBeginPos.IsAvailable()) return;
  const MergeItemPtr item = GetAreaItem(m_touchBeginPos);
  if (!item || item->lockLevel > 0) return;
  mergeView->MoveSelectBlock(m_touchBeginPos, ges.position);
  m_isDragging = true;
  Draged = true;
  SetSelectPos(m_touchBeginPos, true);
  // A negative time means the hint is not armed. PlayTick fires it about 0.01 s later and disarms
  // it; further moves arm it again, but m_showingEffect turns the repeats into nothing until the
  // release.
  if (m_startSameItemTime < 0) m_startSameItemTime = RealNow() + 0.01;
}

void MiniGameLogic::OnAreaTouchEnd(const BoardGesture& ges) {
  const Position begin = m_touchBeginPos;
  HideSameItemEffect();
  if (IDancePartyWindows* w = Seam<IDancePartyWindows>::Find()) w->SetCollectBtnActive(false, Position::UnAvailablePos);
  m_isDragging = false;
  if (!begin.IsAvailable()) return;
  const MergeItemPtr source = GetAreaItem(begin);
  if (!source || (source->groupId < 0 && !HasOrigin(*source))) {
    SetSelectPos(Position::UnAvailablePos, true);
    return;
  }
  const Position target = GetBlockByTouch(ges.position);
  if (source->lockLevel > 0) {
    // A cobwebbed item can be selected by a tap but not dragged; deeper locks ignore the release.
    if (source->lockLevel == 1 && target == begin) SetSelectPos(begin, false);
    return;
  }
  if (!target.IsAvailable()) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  const MergeItemPtr dest = GetAreaItem(target);
  const int32_t level = dest ? dest->lockLevel : 0;
  auto snap = [&] {
    mergeView->ResetSelectBlock(begin, true);
    SetSelectPos(begin, false);
  };
  if (level >= 2) {
    ShowTip("tip_unlock", target, "", "sound_mergefail");
    snap();
    return;
  }
  if (target == begin) {
    // A tap.
    mergeView->ResetSelectBlock(begin, false);
    // The first tap only selects. An item acts on a tap when it was already selected and the
    // finger did not drag it in between.
    if (m_selectPos != begin || Draged) {
      SetSelectPos(begin, false);
      mergeView->PlayBlockClickAnim(begin);
      PlaySelectSound(*source);
    } else {
      // A gift that produces uses up the tap. When the board is full it returns false, and the tap
      // goes on as an ordinary click.
      if (GiftProduce(begin)) return;
      if (!m_inTimeDouleClick) {
        mergeView->RefreshSelectFrame(begin, false);
      } else if (CollectItem(begin)) {
        return;
      }
    }
    SingleClickItem(begin);
    return;
  }
  // Without an item in the target both flags are false, and the release falls through to the
  // exchange, which moves the item into the empty cell. Two free items also swap, even when equal,
  // if either has a running rewardCd.
  const bool bubbleFree = source->rewardCd <= 0 && dest && dest->rewardCd <= 0;
  const bool originFree = !HasOrigin(*source) && dest && !HasOrigin(*dest);
  if (dest && (level != 0 || bubbleFree) && (originFree || IsHole(*source) || IsHole(*dest))) {
    if (source->groupId == dest->groupId && source->mergeLevel == dest->mergeLevel) {
      // Without configuration the top is 0, so an equal pair at level 0 or above is refused, not
      // merged.
      const int32_t top = Config() ? Config()->GetGroupMaxLevel(source->groupId) : 0;
      if (source->mergeLevel >= top) {
        snap();
        ShowTip("tip_maxlevel", target, "ContainerNotGenerate", "sound_mergefail");
        return;
      }
      const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(source->groupId, source->mergeLevel) : nullptr;
      if (gift && gift->lockTime > 0) {
        // Gifts with a lock time merge only while both are closed, meaning locked or still
        // counting down. If either countdown has started, the target goes back to locked with no
        // timer before the merge.
        const bool sourceClosed = source->giftLock || source->giftCd != 0;
        const bool destClosed = dest->giftLock || dest->giftCd != 0;
        if (!sourceClosed || !destClosed) {
          snap();
          return;
        }
        if (source->giftCd != 0 || dest->giftCd != 0) {
          dest->giftCd = 0;
          dest->giftLock = true;
        }
      }
      // A cobwebbed target was never in the counts, so only the dragged item is subtracted. From 4
      // free items of an id, merging two free ones leaves 2, while merging one into a cobweb
      // leaves 3.
      bool needReduceCount = true;
      if (level == 1) {
        SetGridLockLevel(target, 0);
        mergeView->UnlockGrid(target);
        needReduceCount = false;
      }
      const MergeRewards dragRewards = source->unissuedRewards;
      const MergeRewards targetRewards = dest->unissuedRewards;
      MergeItem(begin, target, needReduceCount);
      MergeItemUnissuedReward(target, dragRewards, targetRewards);
      GenMergedRewards(target);
      SetSelectPos(target, false);
      return;
    }
    if (level != 0) {
      if (HasGridDatas(target)) ShowTip("tip_unlock", target, "ContainerNotGenerate", "sound_mergefail");
      snap();
      return;
    }
  }
  ExchangeMergeItem(begin, target);
  SetSelectPos(target, false);
}

// Only the cells change hands. Both items stay on the board, so the counts need no update.
void MiniGameLogic::ExchangeMergeItem(Position position1, Position position2) {
  std::swap(userMergeData->mergeItems(position1.x, position1.y), userMergeData->mergeItems(position2.x, position2.y));
  mergeView->ExchangeBlock(position1, position2);
}

void MiniGameLogic::MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount) {
  const MergeItemPtr source = GetAreaItem(selectPosition);
  const MergeItemPtr item = GetAreaItem(targetPosition);
  if (!source || !item) return;
  const int32_t oldId = item->MergeId();
  const size_t productsBefore = source->products.size() + item->products.size();
  item->mergeLevel += 1;
  if (const MergeDataManager* config = Config()) {
    // Read before the new level is recorded below, or the merged item would always look
    // discovered. Without MergeLogic the value is 1.
    const int32_t discovered = MergeLogic::Instance ? GetUserMergedInfo(item->groupId, item->mergeLevel) : 1;
    if (LevelUpItem(*item, *source, productsBefore, *config, UtcNowTicks(), discovered))
      MergeLogic::ShowNewContainerUI(item->groupId, item->mergeLevel);
  }
  mergeView->MergeItem(targetPosition, *item);
  mergeView->OnAreaNotFull();
  RemoveItemCount(oldId, needReduceCount ? 2 : 1);
  AddItemCount(item->MergeId(), 1);
  SetUserMergedInfo(item->groupId, item->mergeLevel, 2);
  for (TDirection dir : {TDirection::EDir_Up, TDirection::EDir_Down, TDirection::EDir_Left, TDirection::EDir_Right}) {
    const Position n = targetPosition.GoTo(dir, 1);
    const MergeItemPtr neighbour = GetAreaItem(n);
    // Only the four direct neighbours are touched, and any lock above 1 falls straight to 1: a
    // level 3 cell becomes a cobweb in one merge. A neighbour outside the grid comes back as null.
    if (neighbour && neighbour->lockLevel > 1) {
      SetGridLockLevel(n, 1);
      mergeView->RefreshItem(n.x, n.y);
    }
  }
  // No count is taken here, because the dragged item was already subtracted above.
  userMergeData->mergeItems(selectPosition.x, selectPosition.y) = nullptr;
  mergeView->RefreshItem(selectPosition.x, selectPosition.y);
}

void MiniGameLogic::SetGridLockLevel(Position position, int32_t lockLevel) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  // Effect and sound are chosen by the old lock level, so they have to come before the assignment.
  if (item->lockLevel > 0) {
    const std::string effect = GameUtils::GetSubGameUnlockGridEffect(Kind(), item->lockLevel);
    const std::string sound = GameUtils::GetUnlockGridSound(Kind(), item->lockLevel);
    if (!effect.empty()) mergeView->PlayEffect(effect, position);
    if (!sound.empty()) GameAudioManager::PlaySound(sound);
  }
  // No count changes here: the merge that opens a cobweb counts its result itself.
  item->lockLevel = lockLevel;
  if (lockLevel == 1) SetUserMergedInfo(item->groupId, item->mergeLevel, 1);
  else if (lockLevel == 0) SetUserMergedInfo(item->groupId, item->mergeLevel, 2);
  else if (GetUserMergedInfo(item->groupId, item->mergeLevel) == 0) SetUserMergedInfo(item->groupId, item->mergeLevel, 0);
}

void MiniGameLogic::SetUserMergedInfo(int32_t groupId, int32_t mergeLevel, int32_t info) {
  if (MergeLogic::Instance) MergeLogic::Instance->SetUserMergedInfo(groupId, mergeLevel, info);
}

int32_t MiniGameLogic::GetUserMergedInfo(int32_t groupId, int32_t mergeLevel) const {
  return MergeLogic::Instance ? MergeLogic::Instance->GetUserMergedInfo(groupId, mergeLevel) : 0;
}

// Neither path takes a previous item off the counts: group -1 just empties the cell, and a new
// item overwrites it. For an occupied cell use SetMergeItem, which subtracts the old item first.
void MiniGameLogic::AddMergeItem(Position position, int32_t groupId, int32_t mergeLevel) {
  if (!position.IsAvailable()) return;
  if (groupId == -1) {
    userMergeData->mergeItems(position.x, position.y) = nullptr;
    return;
  }
  auto item = std::make_shared<UserMergeData::MergeItem>(groupId, mergeLevel);
  if (Config()) SetUpNewItem(*item, *Config(), UtcNowTicks());
  userMergeData->mergeItems(position.x, position.y) = item;
  AddItemCount(item->MergeId(), 1);
  SetUserMergedInfo(groupId, mergeLevel, 2);
}

void MiniGameLogic::SetMergeItem(Position position, int32_t groupId, int32_t mergeLevel) {
  if (!position.IsAvailable()) return;
  const MergeItemPtr old = userMergeData->mergeItems(position.x, position.y);
  if (old) RemoveItemCount(old->MergeId(), 1);
  AddMergeItem(position, groupId, mergeLevel);
}

void MiniGameLogic::SetMergeItem(Position position, MergeItemPtr item) {
  if (!position.IsAvailable()) return;
  const MergeItemPtr old = userMergeData->mergeItems(position.x, position.y);
  // The cell is changed before the counts, since each count change may test the task and scan the
  // board. A null item empties the cell.
  userMergeData->mergeItems(position.x, position.y) = item;
  if (old) RemoveItemCount(old->MergeId(), 1);
  if (item) AddItemCount(item->MergeId(), 1);
}

std::vector<int32_t> MiniGameLogic::GetGiftProducts(const MergeData::GiftItem& gift) const { return GiftProductList(gift); }

void MiniGameLogic::OpenGift(Position position) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  item->giftCd = 0;
  item->giftLock = false;
  // A level 0 gift keeps products it already has; higher levels get a fresh list each time they
  // open.
  if (item->mergeLevel > 0 || item->products.empty())
    if (const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(item->groupId, item->mergeLevel) : nullptr)
      item->products = GetGiftProducts(*gift);
  mergeView->PlayGiftOpenEnd(position.x, position.y);
}

bool MiniGameLogic::GiftProduce(Position giftPos) {
  const MergeItemPtr item = GetAreaItem(giftPos);
  if (!item || item->lockLevel != 0 || item->rewardCd > 0 || item->giftLock || item->giftCd > 0 || item->products.empty())
    return false;
  if (!Config() || !Config()->GetGiftConfig(item->groupId, item->mergeLevel)) return false;
  const Position landing = GetNearestEmptyPos(giftPos);
  if (!landing.IsAvailable()) {
    ShowTip("tip_boardisfull", giftPos, "ContainerNotGenerate", "sound_genfail");
    mergeView->OnAreaFull();
    return false;
  }
  // Products leave in list order, one per tap. An entry of 1203 lands as group 12, level 3.
  const int32_t product = item->products.front();
  AddMergeItem(landing, product / 100, product % 100);
  item->products.erase(item->products.begin());
  mergeView->RefreshProduce(giftPos, landing, nullptr);
  // The gift stays on the board while products remain; the tap that takes the last one also
  // removes the gift and its count.
  if (!item->products.empty()) return true;
  const MergeData::MergeGroup* group = Config()->GetMergeGroup(item->groupId);
  if (group && group->maxLevel > 0)
    if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) a->GALogEvent("ExplodeGiftID:" + std::to_string(item->MergeId()));
  const std::string effect = group ? "Effect_" + group->resName + std::to_string(item->mergeLevel) : "Effect_";
  SetMergeItem(giftPos, MergeItemPtr());
  mergeView->RefreshItem(giftPos.x, giftPos.y);
  mergeView->PlayEffect(effect, giftPos);
  return true;
}

PositionSet MiniGameLogic::GetSameMergeItemPos(Position position) const {
  PositionSet out;
  const MergeItemPtr item = GetAreaItem(position);
  // An item at its group's top level has no partner, so the set stays empty.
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

void MiniGameLogic::ShowSameItemEffect() {
  if ((FtueManager::Instance && FtueManager::Instance->IsRunning()) || m_showingEffect) return;
  m_showingEffect = true;
  // The cells are remembered so that hiding reaches the same ones that were lit, even if their
  // items have moved since.
  sameEffectPos = GetSameMergeItemPos(m_selectPos);
  for (Position p : sameEffectPos) mergeView->PlayBlockEffect(p.x, p.y, "Effect_MergeBlock_Help", false, false);
}

void MiniGameLogic::HideSameItemEffect() {
  // Disarmed even when nothing is lit, so a release before the delay runs out leaves no late hint.
  m_startSameItemTime = -1;
  if (!m_showingEffect) return;
  m_showingEffect = false;
  for (Position p : sameEffectPos) mergeView->HideBlockEffect(p.x, p.y);
}

void MiniGameLogic::PlaySelectSound(const UserMergeData::MergeItem& item) {
  if (item.giftLock) GameAudioManager::PlaySound("sound_taplockcrate");
  else if (HasOrigin(item)) GameAudioManager::PlaySound("sound_tapbubble");
  else GameAudioManager::PlaySound("sound_tapitem");
}

}  // namespace lk::sideboards
