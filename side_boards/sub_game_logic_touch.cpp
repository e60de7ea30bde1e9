// Touch input of a sub-game board: selecting, dragging, and on release a swap, a merge, a refusal
// with a tip, or a tap that runs the selected item's generator, gift or collection.
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "framework/window_service.h"
#include "side_boards/side_board_items.h"
#include "side_boards/sub_game_logic.h"
#include "tutorial/ftue_manager.h"
#include "ui/game_audio_manager.h"

namespace lk::sideboards {

namespace {

using TK = IBoardTutorialStep::Kind;
const MergeDataManager* Config() { return MergeDataManager::Instance; }
IBoardTutorialStep* Step() { return Seam<IBoardTutorialStep>::Find(); }
TK StepKind() { return Step() ? Step()->CurrentKind() : TK::None; }
bool PopupShown() {
  IWindowService* service = IWindowService::Current();
  return service && service->CurrentPopWindow() != nullptr;
}
void Discover(int32_t group, int32_t level, int32_t info) {
  if (MergeLogic::Instance) MergeLogic::Instance->SetUserMergedInfo(group, level, info);
}

}  // namespace

bool SubGameLogic::AcceptsTouch(const BoardGesture& ges) const {
  return m_isPlaying && !PopupShown() && ges.fingerIndex == 0;
}

void SubGameLogic::OnTouchBegin(const BoardGesture& ges) {
  if (!AcceptsTouch(ges)) return;
  Draged = false;
  OnAreaTouchBegin(ges);
  const double now = RealNow();
  m_inTimeDouleClick = now - m_lastClickTime <= m_doubleClickInterval;
  m_lastClickTime = now;
}

void SubGameLogic::OnTouchMove(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchMove(ges);
}

void SubGameLogic::OnTouchEnd(const BoardGesture& ges) {
  if (AcceptsTouch(ges)) OnAreaTouchEnd(ges);
}

void SubGameLogic::Select(Position p, bool hideFrame) {
  m_selectPos = p;
  mergeView->RefreshSelectFrame(p, hideFrame);
}

void SubGameLogic::ShowTip(std::string_view icon, Position cell, std::string_view anim, std::string_view sound) {
  mergeView->ShowBlockTips(icon, cell, anim, sound);
}

void SubGameLogic::OnAreaTouchBegin(const BoardGesture& ges) {
  if (ges.isOverGui) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  const Position cell = GetBlockByTouch(ges.position);
  if (!cell.IsAvailable()) {
    m_touchBeginPos = Position::UnAvailablePos;
    return;
  }
  const TK kind = StepKind();
  if (((kind == TK::WaitingMerge || kind == TK::DragItemToBag) && !Step()->CanMove(cell)) ||
      kind == TK::WaitingClick) {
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

void SubGameLogic::OnAreaTouchMove(const BoardGesture& ges) {
  if (ges.isOverGui || !m_touchBeginPos.IsAvailable()) return;
  const MergeItemPtr item = GetAreaItem(m_touchBeginPos);
  if (!item || item->lockLevel > 0) return;
  if (!m_isDragging) {
    const TK kind = StepKind();
    if ((kind == TK::WaitingMerge || kind == TK::DragItemToBag) && !Step()->CanMove(GetBlockByTouch(ges.position)))
      return;
    if (Config())
      if (const auto* special = Config()->GetSpecialConfig(item->groupId, item->mergeLevel)) OnDragBoosterStart(special->item);
    if (kind == TK::WaittingGenerate || kind == TK::WaitingDoubleClickItem) return;
  }
  mergeView->MoveSelectBlock(m_touchBeginPos, ges.position);
  m_isDragging = true;
  Draged = true;
  Select(m_touchBeginPos, true);
  if (m_startSameItemTime < 0) m_startSameItemTime = RealNow() + 0.01;
}

void SubGameLogic::OnAreaTouchEnd(const BoardGesture& ges) {
  const Position begin = m_touchBeginPos;
  HideSameItemEffect();
  if (m_playingBoosterEffect) OnDragBoosterEnd();
  m_isDragging = false;
  if (!begin.IsAvailable()) return;
  if (ges.isOverGui) {
    mergeView->ResetSelectBlock(begin, true);
    return;
  }
  const MergeItemPtr source = GetAreaItem(begin);
  if (!source || (source->groupId < 0 && source->rewardFromId < 1)) {
    Select(Position::UnAvailablePos, true);
    return;
  }
  const Position target = GetBlockByTouch(ges.position);
  const TK kind = StepKind();
  bool mergeStep = false, generateStep = false, doubleStep = false;
  bool snapBack = false;
  if (kind == TK::WaitingMerge) {
    if (!Step()->CanMerge(target)) snapBack = true;
    else mergeStep = true;
  } else if (kind == TK::WaittingGenerate || kind == TK::WaitingDoubleClickItem) {
    if (!Step()->CanClick(target)) return;
    (kind == TK::WaittingGenerate ? generateStep : doubleStep) = true;
  }
  auto snap = [&] {
    mergeView->ResetSelectBlock(begin, true);
    Select(begin, false);
  };
  if (snapBack) {
    snap();
    return;
  }
  if (source->lockLevel > 0) {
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
    mergeView->ResetSelectBlock(begin, true);
    Select(begin, false);
    return;
  }
  auto done = [&] {
    Select(target, false);
    mergeView->ResetHelpPos();
  };
  if (target == begin) {
    // A tap.
    mergeView->ResetSelectBlock(begin, false);
    if (m_selectPos != begin || Draged) {
      Select(begin, false);
      mergeView->PlayBlockClickAnim(begin);
      PlaySelectSound(*source);
      return;
    }
    if (ContainerProduce(begin)) {
      if (generateStep) Step()->DoClick();
      mergeView->ResetHelpPos();
      return;
    }
    if (GiftProduce(begin)) {
      mergeView->ResetHelpPos();
      return;
    }
    if (m_inTimeDouleClick) {
      if (CollectItem(begin)) mergeView->ResetHelpPos();
      return;
    }
    if (doubleStep) Step()->CallBack();
    Select(begin, false);
    return;
  }
  if (!dest || (level == 0 && (source->rewardCd > 0 || dest->rewardCd > 0))) {
    ExchangeMergeItem(begin, target);
    done();
    return;
  }
  if (source->groupId == dest->groupId && source->mergeLevel == dest->mergeLevel) {
    const int32_t top = Config() ? Config()->GetGroupMaxLevel(source->groupId) : 0;
    if (source->mergeLevel >= top) {
      mergeView->ResetSelectBlock(begin, true);
      Select(begin, false);
      ShowTip("tip_maxlevel", target, "ContainerNotGenerate", "sound_mergefail");
      return;
    }
    const MergeData::GiftItem* gift = Config() ? Config()->GetGiftConfig(source->groupId, source->mergeLevel) : nullptr;
    if (gift && gift->lockTime > 0) {
      const bool sourceClosed = source->giftLock || source->giftCd != 0;
      const bool destClosed = dest->giftLock || dest->giftCd != 0;
      if (!sourceClosed || !destClosed) {
        snap();
        return;
      }
      if (source->giftCd != 0 || dest->giftCd != 0) {
        m_hasUnlockingGift = false;
        dest->giftCd = 0;
        dest->giftLock = true;
      }
    }
    if (level == 1) {
      SetGridLockLevel(target, 0);
      mergeView->UnlockGrid(target);
      MergeItem(begin, target, false);
    } else {
      MergeItem(begin, target, true);
    }
    if (mergeStep) Step()->DoMerge();
    GenMergedRewards(target);
    done();
    return;
  }
  if (level != 0) {
    if (HasGridDatas(target)) ShowTip("tip_unlock", target, "ContainerNotGenerate", "sound_mergefail");
    snap();
    return;
  }
  ExchangeMergeItem(begin, target);
  done();
}

void SubGameLogic::ExchangeMergeItem(Position a, Position b) {
  std::swap(userMergeData->mergeItems(a.x, a.y), userMergeData->mergeItems(b.x, b.y));
  mergeView->ExchangeBlock(a, b);
}

void SubGameLogic::MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount) {
  const MergeItemPtr source = GetAreaItem(selectPosition);
  const MergeItemPtr item = GetAreaItem(targetPosition);
  if (!source || !item) return;
  const int32_t oldId = item->MergeId();
  const size_t productsBefore = source->products.size() + item->products.size();
  item->mergeLevel += 1;
  if (const MergeDataManager* config = Config()) {
    const int32_t discovered =
        MergeLogic::Instance ? MergeLogic::Instance->GetUserMergedInfo(item->groupId, item->mergeLevel) : 1;
    if (LevelUpItem(*item, *source, productsBefore, *config, UtcNowTicks(), discovered))
      MergeLogic::ShowNewContainerUI(item->groupId, item->mergeLevel);
  }
  mergeView->MergeItem(targetPosition, *item);
  mergeView->OnAreaNotFull();
  RemoveItemCount(oldId, needReduceCount ? 2 : 1);
  AddItemCount(item->MergeId(), 1);
  Discover(item->groupId, item->mergeLevel, 2);
  for (TDirection dir : {TDirection::EDir_Up, TDirection::EDir_Down, TDirection::EDir_Left, TDirection::EDir_Right}) {
    const Position n = targetPosition.GoTo(dir, 1);
    const MergeItemPtr neighbour = GetAreaItem(n);
    if (neighbour && neighbour->lockLevel > 1) {
      SetGridLockLevel(n, 1);
      mergeView->RefreshItem(n.x, n.y);
    }
  }
  userMergeData->mergeItems(selectPosition.x, selectPosition.y) = nullptr;
  mergeView->RefreshItem(selectPosition.x, selectPosition.y);
}

void SubGameLogic::SetGridLockLevel(Position position, int32_t lockLevel) {
  const MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  const auto lock = item->GetLockType();
  if (lock == UserMergeData::LockType::Lock || lock == UserMergeData::LockType::WeakLock) {
    const std::string effect = GameUtils::GetSubGameUnlockGridEffect(Kind(), item->lockLevel);
    const std::string sound = GameUtils::GetUnlockGridSound(Kind(), item->lockLevel);
    if (!effect.empty()) mergeView->PlayEffect(effect, position);
    if (!sound.empty()) GameAudioManager::PlaySound(sound);
  }
  // No count changes here: the merge that opens a cobweb counts its result itself.
  item->lockLevel = lockLevel;
  Discover(item->groupId, item->mergeLevel, lockLevel == 1 ? 1 : lockLevel == 0 ? 2 : 0);
}

void SubGameLogic::PlaySelectSound(const UserMergeData::MergeItem& item) {
  if (item.giftLock) GameAudioManager::PlaySound("sound_taplockcrate");
  else if (item.rewardFromId >= 1) GameAudioManager::PlaySound("sound_tapbubble");
  else GameAudioManager::PlaySound("sound_tapitem");
}

void SubGameLogic::ShowSameItemEffect() {
  if ((FtueManager::Instance && FtueManager::Instance->IsRunning()) || m_showingEffect) return;
  m_showingEffect = true;
  sameEffectPos = GetSameMergeItemPos(m_selectPos);
  for (Position p : sameEffectPos) mergeView->PlayBlockEffect(p.x, p.y, "Effect_MergeBlock_Help", false, false);
}

PositionSet SubGameLogic::GetSameMergeItemPos(Position position) const {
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

void SubGameLogic::HideSameItemEffect() {
  m_startSameItemTime = -1;
  if (!m_showingEffect) return;
  m_showingEffect = false;
  for (Position p : sameEffectPos) mergeView->HideBlockEffect(p.x, p.y);
}

void SubGameLogic::OnDragBoosterStart(MergeData::SpecialGameItem kind) {
  if (m_playingBoosterEffect) return;
  m_playingBoosterEffect = true;
  const MergeItemPtr dragged = GetAreaItem(m_touchBeginPos);
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const MergeItemPtr& item = userMergeData->mergeItems(x, y);
      if (!item || Position(x, y) == m_touchBeginPos || item->lockLevel != 0 || item->groupId < 0) continue;
      if (kind == MergeData::SpecialGameItem::Refill) {
        if (dragged && item->groupId == dragged->groupId && item->mergeLevel == dragged->mergeLevel) continue;
        const MergeData::ContainerItem* c = Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
        if (c && c->overType == MergeData::ContainerItem::OverType::CD && c->times >= 1) {
          mergeView->PlayBlockEffect(x, y, "Effect_AddStart", true, false);
          boosterEffectPos.insert(Position(x, y));
        } else {
          mergeView->SetMergeItemAlpha(x, y, 0.5f);
          halfAlphaPos.insert(Position(x, y));
        }
      } else if (kind == MergeData::SpecialGameItem::Scissor) {
        if (item->mergeLevel >= 1) {
          mergeView->PlayBlockEffect(x, y, "Effect_ScissorStart", true, true);
          boosterEffectPos.insert(Position(x, y));
        } else {
          mergeView->SetMergeItemAlpha(x, y, 0.5f);
          halfAlphaPos.insert(Position(x, y));
        }
      }
    }
}

void SubGameLogic::OnDragBoosterEnd() {
  m_playingBoosterEffect = false;
  for (Position p : halfAlphaPos) mergeView->SetMergeItemAlpha(p.x, p.y, 1);
  for (Position p : boosterEffectPos) mergeView->HideBlockEffect(p.x, p.y);
  halfAlphaPos.clear();
  boosterEffectPos.clear();
}

}  // namespace lk::sideboards
