// Bubbles freed for diamonds or an ad or broken into dust, and the clean-up of the items of a
// feature that ended.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/board_seams.h"
#include "board/bubble_rules.h"
#include "board/config/item_values.h"
#include "board/config/merge_data_manager.h"
#include "board/game_utils.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "ui/game_audio_manager.h"

namespace lk {
namespace {

constexpr int32_t kDustGroup = 30;
constexpr int32_t kBattlePassGroup = 49;
constexpr const char* kTotalOpenBubbles = "TotalOpenBubbles";

// The names go into the event for bubbles opened at cost 0; groups without an own name share
// MergeItem.
const char* AdsBubbleName(int32_t group) {
  switch (group) {
    case 24:
      return "Energy";
    case 32:
      return "Refill";
    case 50:
      return "InfiniteHeart";
    case 51:
      return "Camera";
    default:
      return "MergeItem";
  }
}

}  // namespace

// First half of buying: remembers the item in the bubble and the selected cell. BuyBubble works on
// these two values and returns at once if no cell is remembered.
void MergeLogic::KeepBubbleData(int32_t id) {
  tmp_bubbleItemId = id;
  tmp_bubblePos = m_selectPos;
}

// The fixed group prices come first and need no config data. 10 is the price when the data manager
// is absent and for collectables and special items.
int32_t MergeLogic::GetBuyBubblePrice(int32_t groupId, int32_t mergeLevel) const {
  if (groupId == 32) return 8;
  if (groupId == kDustGroup) return 5;
  if (groupId == 24) return Seam<IBoardHearts>::Find() && Seam<IBoardHearts>::Find()->IsNewHeartRuleUser() ? 7 : 10;
  MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return 10;
  if (data->GetCollectConfig(groupId, mergeLevel) || data->GetSpecialConfig(groupId, mergeLevel)) return 10;
  // Stays 1 when the new item values are in use or no chain rules are present, so the configured
  // price then applies unscaled.
  float factor = 1.0f;
  const bool newValues = Seam<IItemValueManager>::Find() && Seam<IItemValueManager>::Find()->UseNewConfig();
  // The chain rules are answered by the chain manager of the rule in force, so its score is the
  // one the rule asks for.
  if (!newValues && Seam<IBoardChainRules>::Find()) factor = Seam<IBoardChainRules>::Find()->GetDifficultScore(groupId);
  // Rounded up, so a fraction costs a full diamond: a factor of 1.5 on a price of 7 gives 10.5 and
  // is charged as 11.
  return static_cast<int32_t>(std::ceil(factor * static_cast<float>(data->GetBuyBubblePrice(groupId, mergeLevel))));
}

int32_t MergeLogic::GetCanWatchBubbleAdsCost() const { return BubbleRules::CanWatchBubbleCost(); }

// Order matters: check the cell, then pay, then replace the bubble. A cost of 0 is logged as
// opened by an ad but takes the same path.
void MergeLogic::BuyBubble(int32_t cost) {
  if (!tmp_bubblePos.IsAvailable()) return;
  {
    // The remembered cell is only a hint: the bubble may have been moved, freed or have burst
    // since, and whatever is there now must not be replaced (nor paid for).
    const auto* grid = Grid(IsBagOpen());
    // Contains is asked before the grid is indexed, as the bag may be open now and the cell may
    // lie outside its grid.
    const MergeItemPtr held =
        grid && grid->Contains(tmp_bubblePos.x, tmp_bubblePos.y) ? (*grid)(tmp_bubblePos.x, tmp_bubblePos.y) : nullptr;
    // Being a bubble is not enough: it must also hold the remembered item, or another bubble that
    // moved to this cell would be replaced.
    if (!held || held->GetMergeItemType() != UserMergeData::MergeItemType::Bubble ||
        held->rewardFromId != tmp_bubbleItemId) {
      GameDebug::LogError("MergeLogic", "BuyBubble: cell " + std::to_string(tmp_bubblePos.x) + "," +
                                            std::to_string(tmp_bubblePos.y) + " no longer holds the bubble of " +
                                            std::to_string(tmp_bubbleItemId) + "; nothing bought");
      tmp_bubblePos = Position::UnAvailablePos;
      return;
    }
  }
  IBoardProfile* profile = Seam<IBoardProfile>::Find();
  // When the payment fails the shop is offered and the remembered cell is kept, so the purchase
  // can be tried again.
  if (!profile || !profile->UseDiamond(cost, "BuyBubble")) {
    if (profile) profile->SetPurchaseSource("MainGameBuyBubble");
    if (Seam<IBoardOffers>::Find()) {
      Seam<IBoardOffers>::Find()->ShopPopWindow(true, false);
      Seam<IBoardOffers>::Find()->PiggyBankResetPopFull();
    }
    return;
  }
  const int32_t id = tmp_bubbleItemId;
  // The id splits into group and level: 2403 is group 24, level 3.
  const int32_t group = id / 100, level = id % 100;
  LogAddRewardEvent(id, "Bubble");
  const Position cell = tmp_bubblePos;
  const bool bag = IsBagOpen();
  SetMergeItem(cell, group, level, bag);
  if (mergeView) {
    if (bag)
      mergeView->RefreshBag(cell);
    else
      mergeView->RefreshItem(cell);
    mergeView->PlayBlockEffect(cell.x, cell.y, "Effect_Bubble", true, true, nullptr);
  }
  // Forgotten after success, so a second call returns before it can charge again.
  tmp_bubblePos = Position::UnAvailablePos;
  profile->RefreshUseDiamond(cost);
  GameAudioManager::PlaySound("sound_bubbleuse");
  IBoardRoadAnalytics* analytics = Seam<IBoardRoadAnalytics>::Find();
  if (analytics) {
    if (cost == 0) analytics->LogEvent(std::string("AdsOpenBubble:") + AdsBubbleName(group));
    if (GameUtils::IsBaseContainerMainItem(group)) {
      const std::string lv = std::to_string(level);
      // Compares the ad limit with the price of this item. With a limit of 8 and a price of 10 the
      // event is NoAds; with a limit of 10 it is Ads, followed by Buy or Watch depending on
      // whether diamonds were paid.
      if (GetCanWatchBubbleAdsCost() < GetBuyBubblePrice(group, level))
        analytics->LogEvent("Bubble:NoAds:Buy:" + lv);
      else
        analytics->LogEvent(std::string("Bubble:Ads:") + (cost > 0 ? "Buy:" : "Watch:") + lv);
    }
  }
  DB::SetInt(kTotalOpenBubbles, DB::GetInt(kTotalOpenBubbles, 0) + 1);
}

// Only an empty cell is turned away here, so the caller has to make sure that the position holds a
// bubble. The content is lost and level 0 dust takes its place on the board.
void MergeLogic::BreakBubble(Position position) {
  MergeItemPtr item = GetAreaItem(position);
  if (!item) return;
  if (Seam<IBoardRoadAnalytics>::Find()) Seam<IBoardRoadAnalytics>::Find()->LogEvent("BreakBubble");
  item->rewardCd = 0;
  SetMergeItem(position, kDustGroup, 0, false);
  if (mergeView) {
    mergeView->RefreshItem(position);
    mergeView->PlayBlockEffect(position.x, position.y, "Effect_Bubble", true, true, nullptr);
  }
  GameAudioManager::PlaySound("sound_bubblebreak");
}

// Turns every item of the group into dust of the same level, in the bag, on the board and among
// the waiting rewards, so that no place is left with an item of the ended feature.
void MergeLogic::RemoveGroupItem(int32_t groupId) {
  if (!userMergeData) return;
  MergeDataManager* data = MergeDataManager::Instance;
  // The dust group may have fewer levels than the removed one. With top at 5, a level 7 item
  // becomes level 5 dust and a level 2 item level 2 dust. Without data everything becomes level 0.
  const int32_t top = data ? std::max(data->GetGroupMaxLevel(kDustGroup), 0) : 0;
  auto turn = [&](UserMergeData::ArrayMergeItem& grid, int32_t x, int32_t y, bool bag) {
    // Both grids are walked with the board's dimensions, so a cell outside the given grid is
    // skipped here.
    if (!grid.Contains(x, y)) return;
    const MergeItemPtr item = grid(x, y);
    if (item && item->groupId == groupId)
      SetMergeItem(Position(x, y), kDustGroup, std::min(item->mergeLevel, top), bag);
  };
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      turn(userMergeData->bagItems, x, y, true);
      turn(userMergeData->mergeItems, x, y, false);
    }
  for (auto& entry : userMergeData->rewardItems) {
    if (!entry || entry->mergeId / 100 != groupId) continue;
    // A new entry carries over nothing but the level. It takes the place of the old one, so the
    // order of the queue is kept.
    auto dust = std::make_shared<UserMergeData::RewardItem>();
    dust->mergeId = MergeDataManager::GetMergeId(kDustGroup, std::min(entry->mergeId % 100, top));
    entry = std::move(dust);
  }
  if (mergeView) {
    mergeView->RefreshArea();
    mergeView->RefreshBag();
  }
}

// Returns a list of its own, column by column, so callers may clear cells while they walk it. A
// missing grid or no match gives an empty list.
std::vector<Position> MergeLogic::GetItemPosByGroup(int32_t groupId, bool bag) const {
  std::vector<Position> found;
  const UserMergeData::ArrayMergeItem* grid = Grid(bag);
  if (!grid) return found;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (grid->Contains(x, y)) {
        const MergeItemPtr& item = (*grid)(x, y);
        if (item && item->groupId == groupId) found.emplace_back(x, y);
      }
  return found;
}

// Unlike RemoveGroupItem this leaves no dust behind: the items vanish from board, bag and reward
// queue.
void MergeLogic::ClearBattlePassItem() {
  if (!userMergeData) return;
  for (const Position& p : GetItemPosByGroup(kBattlePassGroup, false)) {
    SetMergeItem(p, nullptr, false);
    if (mergeView) mergeView->RefreshItem(p);
  }
  const std::vector<Position> inBag = GetItemPosByGroup(kBattlePassGroup, true);
  // All slots are cleared first and the bag is redrawn once, and only if something was removed.
  for (const Position& p : inBag) SetMergeItem(p, nullptr, true);
  if (!inBag.empty() && mergeView) mergeView->RefreshBag();
  auto& queue = userMergeData->rewardItems;
  // Null entries do not match and stay in the queue; the test for e also keeps them from being
  // dereferenced.
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [](const auto& e) { return e && e->mergeId / 100 == kBattlePassGroup; }),
              queue.end());
  if (IsPlaying() && mergeView) mergeView->RefreshRewardItems();
}

}  // namespace lk
