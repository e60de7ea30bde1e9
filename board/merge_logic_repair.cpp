// The repair every board record passes before the engine uses it, the one-time redraw of the
// generators' pending products, and the merging of equal generators inside a basket.
#include <algorithm>
#include <cmath>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "framework/game_debug.h"
#include "shell/merge_project_setting.h"

namespace lk {

namespace {

constexpr int32_t kWidth = 7;
constexpr int32_t kHeight = 9;
constexpr int32_t kBasketGroup = 54;
// The build whose two retired chains are moved to their replacements on the board and in the bag.
constexpr int64_t kReplacementBuild = 305;

using Item = UserMergeData::MergeItem;
using ItemPtr = UserMergeData::MergeItemPtr;

const MergeDataManager* Config() { return MergeDataManager::Instance; }

bool IsConfiguredItem(const MergeDataManager& config, int32_t mergeId) {
  const int32_t group = mergeId / 100;
  const int32_t level = mergeId % 100;
  const MergeData::MergeGroup* g = config.GetMergeGroup(group);
  return g && level >= 0 && level <= g->maxLevel;
}

int32_t MergedState(const UserMergeData& data, int32_t mergeId) {
  int32_t state = 0;
  data.mergedInfos.TryGetValue(mergeId, state);
  return state;
}

void SetMergedState(UserMergeData& data, int32_t mergeId, int32_t state) { data.mergedInfos[mergeId] = state; }

// Moves a generator's pending products to a newly pre-rolled list, keeping how many it holds.
void RedrawProducts(Item& item) {
  const MergeData::ContainerItem* c = Config() ? Config()->GetContainerConfig(item.groupId, item.mergeLevel) : nullptr;
  if (!c) return;
  item.prepareProducts.clear();
  if (const auto n = static_cast<int32_t>(item.refillProducts.size()); n > 0) {
    item.refillProducts.clear();
    item.FillContainerByItem(n);
  }
  if (const auto m = static_cast<int32_t>(item.products.size()); m > 0) {
    item.products.clear();
    item.FillContainerByCount(std::min(c->times, m));
  }
}

// One stored cell of the board (`board` true) or the bag. False when the cell was emptied.
bool RepairCell(UserMergeData& data, UserMergeData::ArrayMergeItem& grid, int32_t x, int32_t y, bool board,
                bool replaceRetired) {
  ItemPtr& cell = grid(x, y);
  if (!cell) return false;
  Item& item = *cell;
  const MergeDataManager& config = *Config();
  const int32_t id = item.MergeId();
  if (item.groupId == 18 || item.groupId == 13) {
    if (!config.GetContainerConfig(item.groupId, item.mergeLevel)) item.products.clear();
  } else if (item.groupId == -1) {
    // A bubble whose content lost its group still carries what the player paid for and its
    // expiry: keep it as it is.
    if (item.rewardFromId > 0 || item.rewardCd > 0) return true;
    cell = nullptr;
    return false;
  } else if (!IsConfiguredItem(config, id)) {
    GameDebug::Log("UserMergeData", "游戏区保存的元素已经被删除 group:" + std::to_string(item.groupId) +
                                        " level:" + std::to_string(item.mergeLevel));
    cell = nullptr;
    return false;
  }

  if (replaceRetired) {
    const std::string pos = "Pos(" + std::to_string(x) + "," + std::to_string(y) + ").";
    if (item.groupId == 14) {
      item.groupId = 28;
      GameDebug::Log("UserMergeData", pos + "平替元素 group:14 => 28");
    } else if (item.groupId == 16) {
      item.groupId = 4;
      GameDebug::Log("UserMergeData", pos + "平替元素 group:16 => 4");
    }
  }

  if (board && (item.lockLevel == 0 || item.lockLevel == 1)) {
    const int32_t state = item.lockLevel == 0 ? 2 : 1;
    if (MergedState(data, id) < state) {
      SetMergedState(data, id, state);
      GameDebug::Log("AddMergeID", "pos" + std::to_string(x) + std::to_string(y) + "mergeId:" + std::to_string(id) +
                                       "Lv" + std::to_string(state));
    }
    if (IBoardAnalytics* analytics = Seam<IBoardAnalytics>::Find()) {
      analytics->CheckUnlockChain(item.groupId);
      analytics->CheckUnlockContainer(id);
      analytics->CheckUnlockBook(id);
    }
  }

  const MergeData::ContainerItem* c = config.GetContainerConfig(item.groupId, item.mergeLevel);
  const auto held = static_cast<int32_t>(item.products.size());
  if (c && c->times > 0 && c->overType == MergeData::ContainerItem::OverType::CD && held < c->times &&
      item.containerCdPart.empty())
    item.FillContainerByCount(c->times - held);
  return true;
}

// A slot paid for with diamonds or coins that stayed locked opens, and its sealed neighbours
// become unlockable. Slots paid by items or ads are left to their own rules.
void RepairBagSlot(UserMergeData& data, int32_t x, int32_t y) {
  if (data.bagLockInfos(x, y) <= 0 || data.bagProgress(x, y) <= 0) return;
  const MergeBagConfig::LockItem* lock = Config()->GetBagLockItem(x, y);
  if (!lock) return;
  using Type = MergeBagConfig::UnlockType;
  if (lock->unlockType != Type::ByMoney && lock->unlockType != Type::ByCoin) return;
  data.bagLockInfos(x, y) = 0;
  for (TDirection dir : {TDirection::EDir_Up, TDirection::EDir_Down, TDirection::EDir_Left, TDirection::EDir_Right}) {
    const Position n = Position(x, y).GoTo(dir, 1);
    if (n.x < 0 || n.y < 0 || n.x >= kWidth || n.y >= kHeight) continue;
    if (data.bagLockInfos(n.x, n.y) > 1) data.bagLockInfos(n.x, n.y) = 1;
  }
}

void CleanRewardQueue(UserMergeData& data) {
  auto& queue = data.rewardItems;
  queue.erase(std::remove(queue.begin(), queue.end(), nullptr), queue.end());
  for (auto& entry : queue) {
    const int32_t group = entry->mergeId / 100;
    const int32_t level = entry->mergeId % 100;
    if (group == 14)
      entry->mergeId = 2800 + level;
    else if (group == 16)
      entry->mergeId = 400 + level;
  }
  const MergeDataManager& config = *Config();
  queue.erase(std::remove_if(queue.begin(), queue.end(),
                             [&config](const auto& entry) { return !IsConfiguredItem(config, entry->mergeId); }),
              queue.end());
}

bool BasketOnBoard(const UserMergeData& data, int32_t bagGroupId) {
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y) {
      const ItemPtr& item = data.mergeItems(x, y);
      if (item && item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag &&
          item->containerBagGroupId == bagGroupId)
        return true;
    }
  return false;
}

bool BasketInStore(int32_t bagGroupId) {
  IBoardChainRules* store = Seam<IBoardChainRules>::Find();
  return store && store->IsStoreActive() && store->GetItemState(bagGroupId) == IBoardChainRules::StoreState::InStore;
}

// The first empty board cell, else the first unlocked plain item without products; none when
// neither. The displaced item waits in the queue by its merge id alone, so a locked item would
// come back unlocked and one holding products would lose them.
Position BasketCell(const UserMergeData& data) {
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y)
      if (!data.mergeItems(x, y)) return {x, y};
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y) {
      const Item& item = *data.mergeItems(x, y);
      if (item.GetMergeItemType() == UserMergeData::MergeItemType::Normal &&
          item.GetLockType() == UserMergeData::LockType::Normal && item.products.empty())
        return {x, y};
    }
  return Position::UnAvailablePos;
}

}  // namespace

// ---- repair on load ----

void UserMergeData::CheckUserData() {
  if (!Config() || !Config()->TablesLoaded()) {
    // Without the item tables every item would look retired; dropping them would lose the board.
    GameDebug::LogError(TAG, "the item tables (record MergeData) are not loaded; the board record is used as read");
    return;
  }
  const bool replaceRetired = MergeProjectSetting::CurrentCode() == kReplacementBuild;
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y) {
      RepairCell(*this, mergeItems, x, y, true, replaceRetired);
      RepairCell(*this, bagItems, x, y, false, replaceRetired);
      RepairBagSlot(*this, x, y);
    }
  CheckBusketExist();
  CleanRewardQueue(*this);
}

void UserMergeData::CheckBusketExist() {
  for (const auto& bag : containerBag) {
    if (bag->mergeItemList.empty()) continue;
    if (!BasketOnBoard(*this, bag->bagGroupId) && !BasketInStore(bag->bagGroupId)) {
      const Position cell = BasketCell(*this);
      if (cell.IsAvailable()) {
        ItemPtr& slot = mergeItems(cell.x, cell.y);
        if (slot) {
          auto waiting = std::make_shared<RewardItem>();
          waiting->mergeId = slot->MergeId();
          rewardItems.insert(rewardItems.begin(), std::move(waiting));
        }
        slot = std::make_shared<MergeItem>(kBasketGroup, 0);
        slot->containerBagGroupId = bag->bagGroupId;
      } else {
        // A queued basket item could not name its basket (a placed one takes a free group), so
        // the generators stay stored and the next load tries again.
        GameDebug::Log(TAG, "no cell for the basket of group " + std::to_string(bag->bagGroupId));
      }
    }
    for (const auto& generator : bag->mergeItemList)
      if (MergedState(*this, generator->MergeId()) <= 1) SetMergedState(*this, generator->MergeId(), 2);
  }
}

void UserMergeData::RefeshAllContainer() {
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y)
      for (ArrayMergeItem* grid : {&mergeItems, &bagItems}) {
        const ItemPtr& item = (*grid)(x, y);
        if (!item) continue;
        if (item->GetMergeItemType() == MergeItemType::ContainerBag) {
          if (auto bag = GetContainerBag(item->containerBagGroupId))
            for (const auto& generator : bag->mergeItemList) RedrawProducts(*generator);
          continue;
        }
        RedrawProducts(*item);
      }
}

// ---- merging inside a basket ----

namespace {

// `a` takes the next level; `b` is consumed by the caller.
void MergeGenerators(Item& a, const Item& b) {
  const int32_t group = a.groupId;
  a.mergeLevel += 1;
  const int32_t level = a.mergeLevel;
  MergeLogic* logic = MergeLogic::Instance;
  const MergeData::ContainerItem* c = Config() ? Config()->GetContainerConfig(group, level) : nullptr;
  if (c) {
    const auto x = static_cast<int32_t>(std::floor(Item::GetProduceCountTime() * static_cast<float>(c->times)));
    if (level >= 5) {
      a.products.clear();
      a.FillContainerByPart(0);
    } else {
      if (a.products.size() < b.products.size()) a.products = b.products;
      a.containerCdPart.clear();
      if (x >= 1) a.FillContainerByCount(x);
      a.refillProducts.insert(a.refillProducts.end(), b.refillProducts.begin(), b.refillProducts.end());
    }
    if (!BoardShell::IsTutorialRunning()) {
      IBoardChainRules* chains = Seam<IBoardChainRules>::Find();
      const bool newRule = chains && chains->IsNewRule();
      if (!newRule && chains && chains->EndDisuseChain(group, level)) {
        chains->OnEndDisuseChain();
      } else if (!c->products.empty() && logic && logic->GetUserMergedInfo(group, level) == 0 &&
                 level >= logic->GetMaxInfoLevel(group)) {
        MergeLogic::ShowNewContainerUI(group, level);
      }
    }
  }
  // Only grid cells are counted: the two generators and the merged one never were, so the
  // counts of loose generators of these ids stay as they are.
  if (logic) {
    logic->SetUserMergedInfo(group, level, 2);
    if (level > 4) logic->MergeItemAnalytics(group, level);
  }
}

}  // namespace

bool UserMergeData::ContainerBag::TryMerge() {
  const MergeDataManager* config = Config();
  for (size_t i = 0; i < mergeItemList.size(); ++i) {
    const ItemPtr& a = mergeItemList[i];
    const int32_t top = config ? config->GetGroupMaxLevel(a->groupId) : 0;
    if (a->mergeLevel == top) continue;
    for (size_t j = i + 1; j < mergeItemList.size(); ++j) {
      if (mergeItemList[j]->mergeLevel != a->mergeLevel) continue;
      const ItemPtr b = mergeItemList[j];
      MergeGenerators(*a, *b);
      mergeItemList.erase(mergeItemList.begin() + static_cast<std::ptrdiff_t>(j));
      return true;
    }
  }
  return false;
}

bool UserMergeData::ContainerBag::AutoMerge() {
  bool merged = false;
  while (TryMerge()) merged = true;
  return merged;
}

}  // namespace lk
