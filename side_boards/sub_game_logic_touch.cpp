// What a sub-game board adds to the core's touches: a second tap runs the selected item's
// generator, gift or collection, and dragging a special item highlights what it works on.
#include "board/config/merge_data_manager.h"
#include "side_boards/sub_game_logic.h"

namespace lk::sideboards {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }
}  // namespace

// The first tap on a cell does nothing here. On a repeated tap the generator is tried first, then
// the gift, then the collection, and the first success ends the tap.
void SubGameLogic::OnTap(Position cell, bool again) {
  if (!again) return;
  // The step is read before anything runs: a landing may move the tutorial on.
  const TK kind = StepKind();
  if (ContainerProduce(cell)) {
    if (kind == TK::WaittingGenerate) Step()->DoClick();
    mergeView->ResetHelpPos();
    return;
  }
  if (GiftProduce(cell)) {
    mergeView->ResetHelpPos();
    return;
  }
  // Collecting needs the second tap to fall within the double-click time; a slower one only
  // selects the cell again.
  if (m_inTimeDouleClick) {
    if (CollectItem(cell)) mergeView->ResetHelpPos();
    return;
  }
  if (kind == TK::WaitingDoubleClickItem) Step()->CallBack();
  Select(cell, false);
}

void SubGameLogic::OnDragStart(const UserMergeData::MergeItem& item) {
  if (Config())
    if (const auto* special = Config()->GetSpecialConfig(item.groupId, item.mergeLevel))
      OnDragBoosterStart(special->item);
}

void SubGameLogic::OnTouchEnded() {
  if (m_playingBoosterEffect) OnDragBoosterEnd();
}

// Marks each cell in one of two sets, so that OnDragBoosterEnd can undo exactly what was changed
// here.
void SubGameLogic::OnDragBoosterStart(MergeData::SpecialGameItem kind) {
  // A second start during the same drag would play the effects twice.
  if (m_playingBoosterEffect) return;
  m_playingBoosterEffect = true;
  const MergeItemPtr dragged = GetAreaItem(m_touchBeginPos);
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const MergeItemPtr& item = userMergeData->mergeItems(x, y);
      // Empty cells, the dragged item's own cell, locked items and negative groups keep their
      // normal look.
      if (!item || Position(x, y) == m_touchBeginPos || item->lockLevel != 0 || item->groupId < 0) continue;
      if (kind == MergeData::SpecialGameItem::Refill) {
        // Other copies of the dragged item are neither lit nor dimmed.
        if (dragged && item->groupId == dragged->groupId && item->mergeLevel == dragged->mergeLevel) continue;
        const MergeData::ContainerItem* c =
            Config() ? Config()->GetContainerConfig(item->groupId, item->mergeLevel) : nullptr;
        // Refill lights up only generators that recharge and hold at least one product; everything
        // else is dimmed.
        if (c && c->overType == MergeData::ContainerItem::OverType::CD && c->times >= 1) {
          mergeView->PlayBlockEffect(x, y, "Effect_AddStart", true, false);
          boosterEffectPos.insert(Position(x, y));
        } else {
          mergeView->SetMergeItemAlpha(x, y, 0.5f);
          halfAlphaPos.insert(Position(x, y));
        }
      } else if (kind == MergeData::SpecialGameItem::Scissor) {
        // A level 0 item is dimmed, so scissors light up items from level 1 on.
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
  // Cleared so that the next drag does not restore cells it never marked.
  halfAlphaPos.clear();
  boosterEffectPos.clear();
}

}  // namespace lk::sideboards
