// While a booster item is dragged over the board, its possible targets get a target effect and
// every other free item is dimmed; the release puts back exactly what was changed. The highlight
// only shows: whether a drop works is decided by the special-item rules.
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/game_utils.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"
#include "shell/merge_project_setting.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

using Special = MergeData::SpecialGameItem;
using ItemType = UserMergeData::MergeItemType;

// Compares group and level, not identity, so a second item equal to the dragged one also matches.
// A null b matches nothing.
bool SameItem(const UserMergeData::MergeItem& a, const UserMergeData::MergeItem* b) {
  return b && a.groupId == b->groupId && a.mergeLevel == b->mergeLevel;
}

// For the two listed project codes a group is copyable unless the chain rules call it a user
// chain, and without chain rules every group is. Other codes use the general rule in GameUtils.
bool CopyableGroup(int32_t group) {
  const int64_t code = MergeProjectSetting::CurrentCode();
  if (code == 319 || code == 351)
    return !(Seam<IBoardChainRules>::Find() && Seam<IBoardChainRules>::Find()->IsUserChain(group));
  return GameUtils::CanCopyCamItem(group);
}

// The highest level the copy camera of `cameraLevel` copies, or -1 (nothing) without an entry.
int32_t CopyCamMaxLevel(int32_t cameraLevel) {
  // The table is indexed by the camera's own level. The -1 for a missing entry lies below level 0,
  // so the level test in the drag start then fails for ordinary levels.
  const std::vector<int32_t>& table = MergeBaseSettingData::Current().copyCamConfig;
  if (cameraLevel < 0 || cameraLevel >= static_cast<int32_t>(table.size())) {
    GameDebug::LogError("MergeLogic", "copyCamConfig has no entry for level " + std::to_string(cameraLevel));
    return -1;
  }
  return table[static_cast<size_t>(cameraLevel)];
}

}  // namespace

// Walks the whole board once and sorts each candidate into marked, dimmed or untouched.
// OnDragBoosterEnd must follow, since it alone undoes the changes and lets the next drag show its
// highlight.
void MergeLogic::OnDragBoosterStart(MergeData::SpecialGameItem item) {
  if (m_isBagOpen || m_playingBoosterEffect) return;
  // Set before the item kind is checked, so it is also set for items without a highlight, until
  // the drag ends.
  m_playingBoosterEffect = true;
  if (item != Special::Scissor && item != Special::Refill && item != Special::CopyCam) return;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !userMergeData) return;
  if (item == Special::Scissor || item == Special::CopyCam) GameAudioManager::PlaySound("sound_pickscissors");

  // May be null. Then no item counts as equal to the dragged one, and the copy limit stays -1.
  const MergeItemPtr dragged = GetAreaItem(m_touchBeginPos);
  const int32_t copyMaxLevel = item == Special::CopyCam && dragged ? CopyCamMaxLevel(dragged->mergeLevel) : -1;

  // Records the cell even without a view. The two position sets are the only memory of what was
  // changed, so every change has to go through mark or dim.
  auto mark = [this](int32_t x, int32_t y, const char* effect, bool animated) {
    if (mergeView) mergeView->PlayBlockEffect(x, y, effect, true, animated, nullptr);
    boosterEffectPos.insert(Position(x, y));
  };
  auto dim = [this](int32_t x, int32_t y) {
    if (mergeView) mergeView->SetMergeItemAlpha(x, y, 0.5f);
    halfAlphaPos.insert(Position(x, y));
  };

  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      const MergeItemPtr target = GetAreaItem(x, y);
      // Empty cells and items with any lock are skipped: they are neither marked nor dimmed.
      if (!target || target->GetLockType() != UserMergeData::LockType::Normal) continue;
      if (m_touchBeginPos.x == x && m_touchBeginPos.y == y) continue;
      const int32_t group = target->groupId, level = target->mergeLevel;
      switch (item) {
        case Special::Scissor:
          // Level 0 is dimmed for the scissors; every level from 1 up is marked.
          if (level < 1)
            dim(x, y);
          else
            mark(x, y, "Effect_ScissorStart", true);
          break;
        case Special::Refill: {
          // Leaves equal items as they look now; the break ends the switch, not the loop over the
          // cells.
          if (SameItem(*target, dragged.get())) break;
          bool fillable = false;
          // A basket is judged by the generator that GetItem returns, not by its own config. An
          // empty basket is dimmed.
          if (target->GetMergeItemType() == ItemType::ContainerBag) {
            const auto basket = userMergeData->GetContainerBag(target->containerBagGroupId);
            const MergeItemPtr inside = basket ? basket->GetItem() : nullptr;
            fillable = inside && data->GetContainerConfig(inside->groupId, inside->mergeLevel);
          } else if (const auto* config = data->GetContainerConfig(group, level)) {
            // Outside baskets only a generator with overType CD and at least one use in times can
            // be refilled; items without a container config keep fillable false.
            fillable = config->overType == MergeData::ContainerItem::OverType::CD && config->times > 0;
          }
          if (fillable)
            mark(x, y, "Effect_AddStart", false);
          else
            dim(x, y);
          break;
        }
        case Special::CopyCam: {
          // Equal items, baskets and items whose rewardCd is still running are left untouched, not
          // dimmed.
          if (SameItem(*target, dragged.get()) || target->GetMergeItemType() == ItemType::ContainerBag ||
              target->rewardCd > 0)
            break;
          // Gifts, collectables and special items are ruled out whatever their level. The limit is
          // inclusive: with a table entry of 4, level 4 is marked and level 5 is dimmed.
          const bool copyable = CopyableGroup(group) && !data->GetGiftConfig(group, level) &&
                                !data->GetCollectConfig(group, level) && !data->GetSpecialConfig(group, level) &&
                                level <= copyMaxLevel;
          if (copyable)
            mark(x, y, "Effect_CopyCamera", false);
          else
            dim(x, y);
          break;
        }
        default:
          break;
      }
    }
}

// Can be called without a highlight having been shown: both sets are then empty and only the flag
// and the sound are reset.
void MergeLogic::OnDragBoosterEnd() {
  m_playingBoosterEffect = false;
  GameAudioManager::StopSound("sound_pickscissors", 0);
  for (const Position& p : halfAlphaPos)
    if (mergeView) mergeView->SetMergeItemAlpha(p.x, p.y, 1);
  // Emptied even without a view, so that the next drag does not restore cells of this one.
  halfAlphaPos.clear();
  for (const Position& p : boosterEffectPos)
    if (mergeView) mergeView->HideBlockEffect(p.x, p.y);
  boosterEffectPos.clear();
}

}  // namespace lk
