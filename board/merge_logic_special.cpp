// Special items acting on other items: refill, scissors, copy camera, infinite energy, and the
// magic hats that copy what the player produces while they last.
#include <cmath>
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

// Applies a special item to a target cell, and lets active hats copy what a producer puts out.
// ProcessSpecialItem picks the handler by item kind. Each handler makes its checks before it
// changes the board, so a refusal leaves both items where they were. On success the special item
// is used up, the view is refreshed and true goes back to the caller. ProcessMagicHat stands
// apart: it is told the cost and the product, and walks the whole board.
constexpr const char* kTag = "MergeLogic";

// The settings list entry at the special item's level; none (logged) when the list is shorter,
// so a record missing an entry refuses the item instead of reading past the list.
bool LevelEntry(const std::vector<int32_t>& list, int32_t level, const char* listName, int32_t& value) {
  if (level < 0 || level >= static_cast<int32_t>(list.size())) {
    GameDebug::LogError(kTag, std::string(listName) + " has no entry for level " + std::to_string(level));
    return false;
  }
  value = list[static_cast<size_t>(level)];
  return true;
}

}  // namespace

// True means the item was used up. On false the caller goes on to its next rule, so a refused drop
// can still end as a swap.
bool MergeLogic::ProcessSpecialItem(Position itemPos, Position targetPos, MergeData::SpecialGameItem item,
                                    int32_t itemLevel) {
  bool used = false;
  switch (item) {
    case MergeData::SpecialGameItem::Refill:
      used = ProcessRefill(itemPos, targetPos, itemLevel);
      break;
    case MergeData::SpecialGameItem::Scissor:
      used = ProcessScissor(itemPos, targetPos);
      break;
    case MergeData::SpecialGameItem::CopyCam:
      used = ProcessCopyCam(itemPos, targetPos, itemLevel);
      break;
    case MergeData::SpecialGameItem::InfiniteHeart:
      used = ProcessInfiniteHeart(itemPos);
      break;
    default:
      return false;
  }
  // Refused uses send no event. For a used item the event's value is 2 to the power of its level,
  // so level 3 reports 8.
  if (!used) return false;
  if (Seam<IBoardRoadAnalytics>::Find())
    Seam<IBoardRoadAnalytics>::Find()->LogEvent(std::string("SpecialItem:Use:") + MergeData::SpecialGameItemName(item),
                                                static_cast<float>(std::pow(2.0, itemLevel)));
  return true;
}

bool MergeLogic::ProcessRefill(Position itemPos, Position targetPos, int32_t level) {
  MergeDataManager* data = MergeDataManager::Instance;
  MergeItemPtr target = GetMergeItem(targetPos);
  if (!target || !data) return false;
  // For a container bag the refill goes to the item that ProducerAt names, provided it has a
  // container config. Otherwise the bag itself stays the target and has to pass the checks below.
  if (target->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
    MergeItemPtr active = ProducerAt(targetPos);
    if (active && data->GetContainerConfig(active->groupId, active->mergeLevel)) target = active;
  }
  const MergeData::ContainerItem* config = data->GetContainerConfig(target->groupId, target->mergeLevel);
  // Refilling applies just to containers with a positive number of times whose overType is CD.
  if (!config || config->times <= 0 || config->overType != MergeData::ContainerItem::OverType::CD) return false;
  int32_t count = 0;
  // The special item's own level picks the amount, not the target's level.
  if (!LevelEntry(MergeBaseSettingData::Current().refillItemConfig, level, "refillItemConfig", count)) return false;
  target->FillContainerByItem(count);
  RemoveAreaItem(itemPos);
  if (mergeView) {
    mergeView->RefreshItem(itemPos);
    // The view is tested again inside the callback, since it may have gone by the time the effect
    // calls back.
    mergeView->PlayBlockEffect(targetPos.x, targetPos.y, "Effect_AddMergeAfter", true, false, [this, targetPos] {
      if (mergeView) mergeView->RefreshItem(targetPos);
    });
  }
  GameAudioManager::PlaySound("sound_useadd");
  return true;
}

// Splits the target into two items of the same group, one level lower: a level 3 item becomes two
// of level 2. Level 0 has nothing below it and is refused.
bool MergeLogic::ProcessScissor(Position itemPos, Position targetPos) {
  MergeItemPtr target = GetMergeItem(targetPos);
  if (!target || target->mergeLevel < 1) return false;
  const int32_t group = target->groupId, level = target->mergeLevel - 1;
  // The scissors leave before the search for an empty cell, so that the cell they stood on can
  // take the second half even on a full board.
  RemoveMergeItem(itemPos);
  if (mergeView) mergeView->RefreshItem(itemPos);
  // The target still fills its own cell during this search, so the cell found is a different one.
  // Removing the target first could put both halves in the same place.
  const Position cell = GetNearestEmptyPos(targetPos);
  RemoveMergeItem(targetPos);
  AddMergeItem(targetPos, group, level, false);
  if (cell.IsAvailable()) {
    AddMergeItem(cell, group, level, false);
  } else {
    // Only with the bag page open can the board lack the cell the scissors freed; the second
    // half then waits in the reward queue instead of vanishing.
    SetMergeItem(Position::UnAvailablePos, group, level, false);
  }
  if (mergeView) {
    mergeView->RefreshItem(targetPos);
    if (cell.IsAvailable()) mergeView->RefreshProduce(targetPos, cell, nullptr);
  }
  GameAudioManager::PlaySound("sound_usekscissors");
  return true;
}

// Puts a second item of the target's group and level on the board and leaves the target untouched.
bool MergeLogic::ProcessCopyCam(Position itemPos, Position targetPos, int32_t itemLevel) {
  MergeDataManager* data = MergeDataManager::Instance;
  MergeItemPtr target = GetMergeItem(targetPos);
  if (!target || !data) return false;
  if (target->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) return false;
  const int32_t group = target->groupId, level = target->mergeLevel;
  const int64_t code = MergeProjectSetting::CurrentCode();
  // Under these two project codes the chain rules decide, and without them the group is let
  // through. Under other codes GameUtils decides.
  if (code == 319 || code == 351) {
    if (Seam<IBoardChainRules>::Find() && Seam<IBoardChainRules>::Find()->IsUserChain(group)) return false;
  } else if (!GameUtils::CanCopyCamItem(group)) {
    return false;
  }
  // Items with a gift, collect or special config at this level cannot be copied.
  if (data->GetGiftConfig(group, level) || data->GetCollectConfig(group, level) || data->GetSpecialConfig(group, level))
    return false;
  int32_t maxLevel = 0;
  // The entry at the camera's level is the highest target level it can copy: an entry of 5 accepts
  // a level 5 target and refuses level 6.
  if (!LevelEntry(MergeBaseSettingData::Current().copyCamConfig, itemLevel, "copyCamConfig", maxLevel)) return false;
  if (maxLevel < level) return false;
  RemoveMergeItem(itemPos);
  if (mergeView) mergeView->RefreshItem(itemPos);
  // As with the scissors, the camera is already gone here, so its own cell counts as free.
  const Position cell = GetNearestEmptyPos(targetPos);
  if (cell.IsAvailable())
    AddMergeItem(cell, group, level, false);
  else
    SetMergeItem(Position::UnAvailablePos, group, level, false);
  if (mergeView) {
    mergeView->RefreshItem(targetPos);
    if (cell.IsAvailable()) mergeView->RefreshProduce(targetPos, cell, nullptr);
    mergeView->PlayBlockEffect(targetPos.x, targetPos.y, "Effect_CopyCamera_Collect", true, false, nullptr);
  }
  GameAudioManager::PlaySound("sound_useduplicate");
  return true;
}

// Needs no target. TapCell starts it by passing the item's own cell as both positions.
bool MergeLogic::ProcessInfiniteHeart(Position itemPos) {
  if (!GetMergeItem(itemPos)) return false;
  RemoveMergeItem(itemPos);
  if (mergeView) {
    mergeView->RefreshItem(itemPos);
    mergeView->PlayEffect("Effect_infinity_energy_3", itemPos, engine::Vector3{1, 1, 1}, 0);
  }
  if (Seam<IBoardHearts>::Find()) Seam<IBoardHearts>::Find()->StartInfiniteEnergy();
  return true;
}

// Each board item with boosterItemTime left gains one step of progress per unit of cost, and every
// sixth step gives one copy of the given item. From progress 4, a cost of 3 goes to 5, then to 6,
// which gives a copy and resets to 0, then to 1.
void MergeLogic::ProcessMagicHat(int32_t cost, int32_t groupId, int32_t mergeLevel) {
  if (cost <= 0 || !userMergeData) return;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr hat = GetAreaItem(x, y);
      if (!hat || hat->boosterItemTime <= 0) continue;
      const Position hatPos(x, y);
      // Counting one unit at a time lets a large cost give several copies: 13 from progress 0
      // gives two and leaves 1.
      for (int32_t i = 0; i < cost; ++i) {
        hat->boosterProgress += 1;
        if (hat->boosterProgress >= 6) {
          hat->boosterProgress = 0;
          const Position cell = GetNearestEmptyPos(hatPos);
          if (cell.IsAvailable()) {
            AddMergeItem(cell, groupId, mergeLevel, false);
            if (mergeView) mergeView->RefreshProduce(hatPos, cell, nullptr);
          } else {
            // With no free cell the copy becomes a reward, so a full board does not lose it.
            auto reward = std::make_shared<MergeReward>();
            reward->type = MergeReward::RewardType::MergeItem;
            reward->count = 1;
            reward->mergeId = MergeDataManager::GetMergeId(groupId, mergeLevel);
            AddRewardItem(reward, true, "");
          }
          if (mergeView) {
            mergeView->RefreshItem(hatPos);
            mergeView->PlayEffect("Effect_MagicHatGlow", hatPos, engine::Vector3{1, 1, 1}, 0);
            mergeView->PlayBlockAnimation(x, y, "Ani_Magichat_jump");
          }
        } else if (mergeView) {
          mergeView->RefreshItem(hatPos);
          mergeView->PlayBlockAnimation(x, y, "Ani_Magichat_shake");
        }
      }
    }
}

}  // namespace lk
