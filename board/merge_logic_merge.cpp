// The merge rule: two equal items become one of the next level on the target, with the
// generator, gift and translator set-up of the result, the crates around it turned to cobwebs and
// the drops a merge may leave (experience, bubble, battle-pass item).
#include <algorithm>
#include <cmath>

#include "board/board_seams.h"
#include "board/bubble_rules.h"
#include "board/config/merge_data_manager.h"
#include "board/game_random.h"
#include "board/game_utils.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "engine/clock.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"

namespace lk {
namespace {

// Indexed by the bubble type chosen in GenMergedRewards, so the order must follow that switch:
// entry 0 is the merged item itself and entries 1 to 4 match cases 1 to 4. A new case needs a new
// entry here, or the log line reads past the end.
constexpr const char* kBubbleTypeNames[] = {"MergeObject", "Enengy", "Add40Item", "CameraItem", "InfiniteHeart"};

void LogEvent(const std::string& name) {
  if (Seam<IBoardRoadAnalytics>::Find()) Seam<IBoardRoadAnalytics>::Find()->LogEvent(name);
}

int64_t UtcTicks() { return BoardShell::NowTicks(); }
// Ticks are 100-nanosecond units, so a cooldown in seconds is multiplied by this before it is
// added to UtcTicks().
constexpr int64_t kTicksPerSecond = 10000000;

}  // namespace

float MergeLogic::GetProduceCountTime() const { return UserMergeData::MergeItem::GetProduceCountTime(); }

// Walks down from the group's top level and stops at the first one whose state is 2 or more. A
// result of 0 can mean level 0 or that nothing was found.
int32_t MergeLogic::GetMaxInfoLevel(int32_t groupId) const {
  if (!MergeDataManager::Instance) return 0;
  for (int32_t level = MergeDataManager::Instance->GetGroupMaxLevel(groupId); level >= 0; --level)
    if (GetUserMergedInfo(groupId, level) > 1) return level;
  return 0;
}

void MergeLogic::ShowNewContainerUI(int32_t groupId, int32_t mergeLevel) {
  // True when the level below is a generator too. The window receives the negation, so its first
  // argument is true for the lowest generator level of a group.
  const bool fromLower =
      MergeDataManager::Instance && MergeDataManager::Instance->GetContainerConfig(groupId, mergeLevel - 1) != nullptr;
  if (Seam<IBoardWindows>::Find()) Seam<IBoardWindows>::Find()->PopNewContainer(!fromLower, groupId, mergeLevel);
}

// The target object is upgraded in place and the dragged one is dropped from its cell. Nothing
// here compares the two items, so the caller must already have established that they are equal and
// may merge.
void MergeLogic::MergeItem(Position selectPosition, Position targetPosition, bool needReduceCount) {
  MergeItemPtr target = GetAreaItem(targetPosition.x, targetPosition.y);
  MergeItemPtr dragged = GetAreaItem(selectPosition.x, selectPosition.y);
  MergeDataManager* data = MergeDataManager::Instance;
  // All checks come before the first change, so an early return leaves both items as they were.
  if (!target || !dragged || !data) return;
  const int32_t g = target->groupId;
  target->mergeLevel += 1;
  // From here on L is the level of the result; the two merged items were of level L - 1, which the
  // count update near the end relies on.
  const int32_t L = target->mergeLevel;

  if (const MergeData::ContainerItem* C = data->GetContainerConfig(g, L)) {
    if (C->emptyInit) {
      if (C->cdPart > 0) {
        // All parts receive the same due time instead of being chained: with 3 parts of 60
        // seconds, three entries fall due 60 seconds from now.
        const int64_t due = UtcTicks() + static_cast<int64_t>(C->OnePartCD()) * kTicksPerSecond;
        for (int32_t i = 0; i < C->cdPart; ++i) target->containerCdPart.push_back(due);
      }
      if (C->isAuto) {
        // An automatic generator that starts empty has no charges and one timer for the full set:
        // 5 charges of 30 seconds give a due time 150 seconds ahead.
        target->autoContainerCd = UtcTicks() + static_cast<int64_t>(C->autoTimes) * C->autoCd * kTicksPerSecond;
        target->autoContainerTimes = 0;
      }
    } else if (C->isAuto) {
      // An automatic generator that starts full has no timer running and all its charges ready.
      target->autoContainerCd = 0;
      target->autoContainerTimes = C->autoTimes;
    } else if (C->overType != MergeData::ContainerItem::OverType::CD) {
      // Generators that do not recharge get a newly rolled stock for the new level; it replaces
      // whatever the target had left.
      target->products = data->GetContainerProducts(C, C->times);
    } else if (L >= 5) {
      // From level 5 up the leftover stock is discarded before the fill, so it does not add to the
      // new level's stock.
      target->products.clear();
      target->FillContainerByPart(0);
    } else {
      // Below level 5 the fuller of the two stocks survives, not their sum: 6 left in the dragged
      // item and 4 in the target give 6. On a tie the target keeps its own.
      if (dragged->products.size() > target->products.size()) target->products = dragged->products;
      target->containerCdPart.clear();
      // The bonus is a share of the new level's full stock, rounded down: a factor of 0.5 with 15
      // times adds 7 products.
      const int32_t extra = static_cast<int32_t>(std::floor(GetProduceCountTime() * C->times));
      if (extra > 0) target->FillContainerByCount(extra);
      // Refill stock is added up rather than compared. ContainerProduce draws from it before the
      // ordinary products.
      target->refillProducts.insert(target->refillProducts.end(), dragged->refillProducts.begin(),
                                    dragged->refillProducts.end());
    }
    // Has to be evaluated before the discovery state is raised to 2 further down, since that would
    // make it false. A level already seen under a cobweb has state 1 and therefore opens no
    // window.
    const bool newLevel = !C->products.empty() && GetUserMergedInfo(g, L) == 0 && L >= GetMaxInfoLevel(g);
    IBoardChainRules* chains = Seam<IBoardChainRules>::Find();
    // Under the old rule, ending a disused chain takes the place of the new-generator window; the
    // two are not shown for the same merge.
    if (!chains || !chains->IsNewRule()) {
      if (chains && chains->EndDisuseChain(g, L))
        chains->OnEndDisuseChain();
      else if (newLevel)
        ShowNewContainerUI(g, L);
    } else if (newLevel) {
      chains->OnContainerLevelUp(g);
      ShowNewContainerUI(g, L);
    }
  }

  if (g == 23 && data->GetGiftConfig(g, L)) {
    // Generators still inside either gift are carried into the new one, because assigning the new
    // product list would otherwise lose them. Other leftovers are dropped. An id divided by 100
    // gives its group.
    std::vector<int32_t> kept;
    for (const auto* list : {&dragged->products, &target->products})
      for (int32_t id : *list)
        if (data->IsContainerItem(id / 100)) kept.push_back(id);
    std::vector<int32_t> products = GetGiftProducts(g, L);
    products.insert(products.end(), kept.begin(), kept.end());
    // Shuffled after the carried generators are appended, so they do not simply sit at the end of
    // the list.
    target->products = AppExtensions::Shuffle(products, true);
  }

  // The uses already spent on either input do not count against the result, which starts with the
  // full number for its level.
  if (const auto* translator = data->GetTranslatorConfig(g, L)) target->translateTimes = translator->times;

  if (mergeView) {
    // The view is handed the item itself, so this comes after stock, timers and translator uses
    // are settled.
    mergeView->MergeItem(targetPosition, *target);
    mergeView->OnAreaNotFull();
  }

  // Covers both an unknown item (0) and one seen but not yet owned (1). The tip depends on the
  // shell setting, while the state is raised in either case.
  if (GetUserMergedInfo(g, L) <= 1) {
    if (Seam<IBoardRoadShell>::Find() && Seam<IBoardRoadShell>::Find()->IsManualRewardOn() && mergeView)
      mergeView->ShowBlockTips("tip_new_item", targetPosition, "ContainerNotGenerate", "");
    SetUserMergedInfo(g, L, 2);
  }

  // Offsets of the four side neighbours; diagonal cells are not touched by a merge.
  static constexpr int32_t kDx[] = {0, 0, -1, 1};
  static constexpr int32_t kDy[] = {-1, 1, 0, 0};
  for (int i = 0; i < 4; ++i) {
    const Position n(targetPosition.x + kDx[i], targetPosition.y + kDy[i]);
    if (n.x < 0 || n.y < 0 || n.x >= BlockCountX || n.y >= BlockCountY) continue;
    MergeItemPtr neighbour = GetAreaItem(n.x, n.y);
    // Any lock above 1 drops straight to 1, however high it was. A neighbour already at 1 stays
    // there, so a merge next to a cobweb does not free it.
    if (neighbour && neighbour->lockLevel > 1) {
      SetGridLockLevel(n, 1);
      if (mergeView) mergeView->RefreshItem(n);
    }
  }

  // The cell is emptied before the counts change, because the count calls rescan the grid for free
  // items and would otherwise still find the dragged one.
  userMergeData->mergeItems(selectPosition.x, selectPosition.y) = nullptr;
  // Two items of the old level leave the counts, or one when the caller passes false because just
  // one of the pair was counted. RefreshItemCount, for instance, leaves out items that are still
  // locked.
  RemoveItemCount(MergeDataManager::GetMergeId(g, L - 1), needReduceCount ? 2 : 1);
  AddItemCount(MergeDataManager::GetMergeId(g, L), 1);
  if (Seam<IBoardEvents>::Find() && Seam<IBoardEvents>::Find()->WeekChallengeExists())
    Seam<IBoardEvents>::Find()->WeekChallengeOnMergeItem();
  if (mergeView) mergeView->RefreshItem(selectPosition);
  if (Seam<IBoardRoadAnalytics>::Find()) Seam<IBoardRoadAnalytics>::Find()->Track_first_merge();
  m_lastUserActionTime = static_cast<float>(engine::Clock::Get().Time());
}

void MergeLogic::SetGridLockLevel(Position position, int32_t lockLevel) {
  MergeItemPtr item = GetMergeItem(position.x, position.y);
  if (!item) return;
  // Both effects are chosen from the lock type the item has before the change, so they must stay
  // above the assignment of lockLevel.
  if (item->GetLockType() == UserMergeData::LockType::Lock && mergeView)
    mergeView->PlayEffect("Effect_CartonExplode", position, engine::Vector3{1, 1, 1}, 0);
  const int64_t code = Seam<IBoardRoadShell>::Find() ? Seam<IBoardRoadShell>::Find()->ProjectCode() : 0;
  if ((code == 319 || code == 351 || code == 3192) && item->GetLockType() == UserMergeData::LockType::WeakLock &&
      mergeView)
    mergeView->PlayEffect("Effect_SpiderWeb_1", position, engine::Vector3{1, 1, 1}, 0);
  item->lockLevel = lockLevel;
  // Lowering a lock also reveals the item: at level 1 it counts as seen (state 1), at level 0 as
  // owned (state 2). The comparisons keep a higher state from being touched.
  if (lockLevel == 1) {
    if (GetUserMergedInfo(item->groupId, item->mergeLevel) < 1) SetUserMergedInfo(item->groupId, item->mergeLevel, 1);
  } else if (lockLevel == 0) {
    if (GetUserMergedInfo(item->groupId, item->mergeLevel) < 2) SetUserMergedInfo(item->groupId, item->mergeLevel, 2);
    if (Seam<IBoardRoadAnalytics>::Find())
      Seam<IBoardRoadAnalytics>::Find()->Track_Unlock_space(GetGameSpace(), position.ToString());
  } else if (userMergeData->mergedInfos.find(item->MergeId()) == userMergeData->mergedInfos.end()) {
    SetUserMergedInfo(item->groupId, item->mergeLevel, 0);
  }
}

// The level plays no part. The bubble test setting forces a yes without a roll, otherwise one roll
// is held against the battle pass base percentage.
bool MergeLogic::NeedGenFly(int32_t /*level*/) {
  if (Seam<IBoardRoadShell>::Find() && Seam<IBoardRoadShell>::Find()->OpenBubbleTest()) return true;
  const int32_t basePercent = Seam<IBoardOffers>::Find() ? Seam<IBoardOffers>::Find()->BattlePassBasePercent() : 0;
  return basePercent >= GameRandom::Range(0, 100);
}

// Reads the item now standing at the position, so it has to run after MergeItem has raised the
// level. The drops are independent of one another, and each looks for its own empty cell because
// the one before may have taken the nearest. Generators and collectable items leave nothing.
void MergeLogic::GenMergedRewards(Position position) {
  MergeItemPtr item = GetAreaItem(position.x, position.y);
  MergeDataManager* data = MergeDataManager::Instance;
  if (!item || !data) return;
  if (item->GetMergeItemType() == UserMergeData::MergeItemType::Container) return;
  if (data->GetCollectConfig(item->groupId, item->mergeLevel)) return;
  const int32_t group = item->groupId;
  const int32_t level = item->mergeLevel;
  const int32_t id = item->MergeId();

  if (level >= 4) {
    const Position cell = GetNearestEmptyPos(position);
    // With no empty cell this drop is simply skipped, unlike the battle-pass item below, which
    // becomes a reward.
    if (cell.IsAvailable()) {
      AddMergeItem(cell, 11, 0, false);
      if (mergeView) mergeView->MergeReward(position, cell);
    }
  }

  if (BubbleRules::CanGen(group)) {
    const Position cell = GetNearestEmptyPos(position);
    if (!cell.IsAvailable()) {
      LogEvent("Bubble:Gen:AreaFull");
    } else {
      const int32_t value = data->GetItemDifficultyValue(id);
      bool make = BubbleRules::NeedGenBubble(value, level, false);
      const bool payer = Seam<IBoardProfile>::Find() && Seam<IBoardProfile>::Find()->TotalPurchase() > 0;
      // For players with any purchase a bubble that passed the first check survives one roll in
      // two.
      if (make && payer) make = GameRandom::Range(0, 2) == 0;
      int32_t type = make ? BubbleRules::GetBubbleType(value, false) : 0;
      int32_t content = id;
      if (make) {
        switch (type) {
          case 1:
            content = (Seam<IBoardHearts>::Find() && Seam<IBoardHearts>::Find()->IsNewHeartRuleUser())
                          ? MergeDataManager::GetMergeId(24, 2)
                          : MergeDataManager::GetMergeId(24, 3);
            break;
          case 2:
            content = MergeDataManager::GetMergeId(32, 2);
            break;
          case 3:
            // A literal merge id: group 51, level 2.
            content = 5102;
            break;
          case 4:
            // A literal merge id: group 50, level 1.
            content = 5001;
            break;
          default:
            // The bubble holds a copy of the merged item, and then it appears only if a task needs
            // that item. Resetting the type to 0 also keeps the lookup in kBubbleTypeNames within
            // its bounds.
            type = 0;
            content = id;
            make = IsTaskNeedItem(group, level);
            break;
        }
      }
      if (make) {
        if (type == 0 && GameUtils::IsBaseContainerMainItem(group)) {
          LogEvent("Bubble:GenType:MergeObject:" + std::to_string(group) + ":" + std::to_string(level));
          const bool noAds = BubbleRules::CanWatchBubbleCost() < data->GetBuyBubblePrice(group, level);
          LogEvent(std::string("Bubble:") + (noAds ? "NoAds:Generate:" : "Ads:Generate:") + std::to_string(level));
        }
        LogEvent(std::string("Bubble:Gen:GenSuccessType:") + kBubbleTypeNames[type]);
        // The bubble is written straight into the grid instead of through AddMergeItem, so its
        // content is neither counted nor marked as discovered at this point. The content is kept
        // as an id in rewardFromId, and rewardCd holds the tick at which the bubble's time ends.
        auto bubble = std::make_shared<UserMergeData::MergeItem>();
        bubble->rewardCd = UtcTicks() + static_cast<int64_t>(BubbleRules::BubbleExistTime()) * kTicksPerSecond;
        bubble->rewardFromId = content;
        userMergeData->mergeItems(cell.x, cell.y) = bubble;
        if (mergeView) mergeView->MergeReward(position, cell);
      }
    }
  }

  IBoardOffers* offers = Seam<IBoardOffers>::Find();
  if (level >= 2 && offers && offers->BattlePassIsActive() && !offers->BattlePassFinishPass() && NeedGenFly(level)) {
    const int32_t r = GameRandom::Range(0, 100);
    // With a high-level percentage of 20, rolls 0 to 19 give level 1 and the rest level 0.
    const int32_t bpLevel = r < offers->BattlePassHighLevelPercent() ? 1 : 0;
    const Position cell = GetNearestEmptyPos(position);
    if (cell.IsAvailable()) {
      AddMergeItem(cell, 49, bpLevel, false);
      if (mergeView) mergeView->MergeReward(position, cell);
    } else {
      // On a full board the item goes to the reward queue, so the player still receives it.
      auto reward = std::make_shared<MergeReward>();
      reward->type = MergeReward::RewardType::MergeItem;
      reward->count = 1;
      reward->mergeId = MergeDataManager::GetMergeId(49, bpLevel);
      AddRewardItem(reward, true, "");
    }
  }
}

// Merges are reported in batches that shrink as the level rises: 1 << (7 - level) is 128 at level
// 0, 4 at level 5, 2 at level 6 and 1 from level 7 on. AddItemCount calls this for levels above 4,
// so the batches it produces are 4, 2 and 1.
void MergeLogic::MergeItemAnalytics(int32_t groupId, int32_t level) {
  auto& counters = m_mergeAnalytics[groupId];
  if (counters.empty()) counters.assign(20, 0);
  // The counter list has 20 slots, so levels outside 0 to 19 are ignored before they are used as
  // an index.
  if (level >= 20 || level < 0) return;
  counters[level] += 1;
  const int32_t batch = 1 << std::max(7 - level, 0);
  if (counters[level] >= batch) {
    if (Seam<IBoardRoadAnalytics>::Find())
      Seam<IBoardRoadAnalytics>::Find()->LogSumEvent(
          "MergerItem:" + std::to_string(groupId) + ":" + std::to_string(level), static_cast<float>(batch),
          static_cast<float>(batch));
    counters[level] = 0;
  }
}

}  // namespace lk
