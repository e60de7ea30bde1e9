// Candidate cells for the idle hint, the item information and the tutorial: resource items at
// their top level, generators with stock, gift boxes, merge pairs and the cells an item can be
// obtained from. Everything here only reads the board; each call builds a new list.
#include <algorithm>
#include <map>
#include <string>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr const char* kTag = "MergeLogic";
constexpr int32_t kCobwebPairMaxLevel = 5;  // merge level up to which cobweb pairs are hinted first

using LockType = UserMergeData::LockType;

bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// An item under a cobweb (WeakLock) is not free, which is why the pair search handles it
// separately.
bool IsFree(const UserMergeData::MergeItem& item) { return item.GetLockType() == LockType::Normal; }

// Stock waiting in refillProducts counts too, so a generator with an empty products list can still
// be hinted.
bool HasStock(const UserMergeData::MergeItem& item) { return !item.products.empty() || !item.refillProducts.empty(); }

int32_t GroupOf(int32_t mergeId) {
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(mergeId, group, level);
  return group;
}
}  // namespace

// Finds resource items that have reached the end of their chain and are ready to use. Those below
// the top level are left out because they can still be merged.
std::deque<Position> MergeLogic::GetMaxLevelResourcePos() const {
  std::deque<Position> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return out;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr item = GetMergeItem(x, y);
      if (!item || !IsFree(*item) || item->giftCd > 0) continue;
      if (!data->GetCollectConfig(item->groupId, item->mergeLevel)) continue;
      if (item->mergeLevel >= data->GetGroupMaxLevel(item->groupId)) out.emplace_back(x, y);
    }
  return out;
}

// Works in two steps: with onlyTask it first collects the groups that current tasks still lack,
// then it scans the board for free generators with stock. Each merge id is reported once, at its
// first cell in x, then y order.
std::deque<Position> MergeLogic::GetContainerHelpPos(bool onlyTask) const {
  std::deque<Position> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return out;
  // No generator is hinted at zero hearts; a missing hearts service does not stop the search.
  if (Seam<IBoardHearts>::Find() && Seam<IBoardHearts>::Find()->HeartCount() == 0) return out;

  // If onlyTask is set and this stays empty, no generator matches and the result is empty.
  std::vector<int32_t> wantedGroups;
  if (onlyTask && Seam<IMergeTaskSource>::Find()) {
    // At most three groups are wanted, but the counter is only looked at between tasks, so the
    // task that passes the limit still brings all of its groups.
    int32_t remaining = 3;
    for (const auto& task : Seam<IMergeTaskSource>::Find()->currentTasks()) {
      if (remaining == 0) break;
      if (!task) continue;
      for (const auto& collect : task->collects) {
        if (!collect) continue;
        if (GetAreaItemCount(*collect) >= collect->count) break;
        const int32_t group = GroupOf(collect->mergeId);
        if (!Contains(wantedGroups, group)) {
          wantedGroups.push_back(group);
          --remaining;
        }
      }
    }
  }

  std::vector<int32_t> seenIds;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr item = GetMergeItem(x, y);
      if (!item || !IsFree(*item) || !HasStock(*item)) continue;
      const int32_t id = item->MergeId();
      if (Contains(seenIds, id)) continue;
      // Noted before the task check, so further copies of a generator that makes nothing wanted
      // are skipped without searching its products again.
      seenIds.push_back(id);
      if (!onlyTask) {
        out.emplace_back(x, y);
        continue;
      }
      const MergeData::ContainerItem* config = data->GetContainerConfig(item->groupId, item->mergeLevel);
      if (!config) continue;
      // Compared by group, not by id: a generator that yields a low level of a wanted chain
      // qualifies, since its output can be merged up.
      for (const auto& product : config->products)
        if (product && Contains(wantedGroups, GroupOf(product->mergeId))) {
          out.emplace_back(x, y);
          break;
        }
    }
  return out;
}

// Lists boxes that a tap can act on now. It needs an empty cell, because GiftProduce must have
// somewhere to put the product.
std::deque<Position> MergeLogic::GetGiftHelpPos() const {
  std::deque<Position> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !HasEmptyPos()) return out;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr item = GetMergeItem(x, y);
      if (!item || !IsFree(*item) || item->giftCd > 0) continue;
      if (!data->GetGiftConfig(item->groupId, item->mergeLevel)) continue;
      // A locked box is hinted only while no other one is unlocking, as StartUnlockGift would
      // refuse it; an open box is hinted either way.
      if (!item->giftLock || !m_hasUnlockingGift) out.emplace_back(x, y);
    }
  return out;
}

// Returns at most one pair of cells per merge id, in two passes: for players of low merge level a
// free item with its copy under a cobweb, then two free copies. The list done is shared by both
// passes, so an id paired in the first is not repeated in the second.
std::deque<MergeLogic::HintPair> MergeLogic::GetMergeItemPos(bool onlyContainer) const {
  std::deque<HintPair> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return out;
  // Ids that tasks ask for are never paired, because merging them would use up the items the task
  // needs.
  auto askedByTask = [this](int32_t id) { return Contains(CanCollectID, id) || Contains(CanFinishID, id); };
  // Merging onto an item at its top level or outside its chain gives nothing.
  auto mergeable = [data](int32_t group, int32_t level) {
    return level < data->GetGroupMaxLevel(group) && data->IsAvailableItem(group, level);
  };
  // Returns the first free cell holding id, or UnAvailablePos. skip leaves out one cell, and
  // UnAvailablePos there leaves out none. With skipOpenGifts, gift boxes that are no longer locked
  // are passed over.
  auto firstFreeCell = [this](int32_t id, Position skip, bool skipOpenGifts, const MergeDataManager* d) {
    for (int32_t x = 0; x < BlockCountX; ++x)
      for (int32_t y = 0; y < BlockCountY; ++y) {
        if (Position(x, y) == skip) continue;
        MergeItemPtr item = GetMergeItem(x, y);
        if (!item || item->MergeId() != id || !IsFree(*item)) continue;
        if (skipOpenGifts && !item->giftLock && d->GetGiftConfig(item->groupId, item->mergeLevel)) continue;
        return Position(x, y);
      }
    return Position::UnAvailablePos;
  };
  std::vector<int32_t> done;

  if (BoardShell::MergeLevel() <= kCobwebPairMaxLevel) {
    // Freeing a cobweb is worth more to a new player than any free pair: those come first.
    std::map<int32_t, Position> cobwebCell;
    for (int32_t x = 0; x < BlockCountX; ++x)
      for (int32_t y = 0; y < BlockCountY; ++y) {
        MergeItemPtr item = GetMergeItem(x, y);
        if (!item || item->GetLockType() != LockType::WeakLock) continue;
        if (onlyContainer && !IsContainerGroup(item->groupId)) continue;
        if (!item->giftLock && data->GetGiftConfig(item->groupId, item->mergeLevel)) continue;
        const int32_t id = item->MergeId();
        // The first cobweb cell of an id wins; later ones are ignored.
        if (askedByTask(id) || cobwebCell.count(id)) continue;
        cobwebCell.emplace(id, Position(x, y));
      }
    // Walks dictItemCount and only looks cells up in cobwebCell, so the order of pairs follows the
    // former. The count is not tested: one free copy is enough, since the partner sits under the
    // cobweb.
    for (const auto& [id, count] : dictItemCount) {
      auto it = cobwebCell.find(id);
      if (it == cobwebCell.end() || Contains(done, id)) continue;
      const int32_t group = id / 100, level = id % 100;
      if (!mergeable(group, level)) continue;
      const Position free = firstFreeCell(id, Position::UnAvailablePos, false, data);
      if (!free.IsAvailable()) continue;
      out.push_back({free, it->second});
      done.push_back(id);
    }
  }

  for (const auto& [id, count] : dictItemCount) {
    // The count is only a quick filter. Two cells must still be found below, as copies may be
    // locked or be open gift boxes.
    if (count < 2 || Contains(done, id) || askedByTask(id)) continue;
    const int32_t group = id / 100, level = id % 100;
    if (onlyContainer && !IsContainerGroup(group)) continue;
    if (!mergeable(group, level)) continue;
    const Position first = firstFreeCell(id, Position::UnAvailablePos, true, data);
    if (!first.IsAvailable()) continue;
    // Passing first as the cell to skip keeps a pair from naming the same cell twice.
    const Position second = firstFreeCell(id, first, true, data);
    if (!second.IsAvailable()) continue;
    out.push_back({first, second});
    done.push_back(id);
  }
  return out;
}

// Starts the search with an empty askedGroups, so the loop check in TipPositionInto covers one
// request only.
std::vector<Position> MergeLogic::GetTipPosition(int32_t mergeId) const {
  std::vector<Position> out;
  std::vector<int32_t> askedGroups;
  TipPositionInto(mergeId, askedGroups, out);
  return out;
}

// Looks for the nearest way to get an item: generators that can make it and lower levels that can
// be merged towards it, then generators that cannot produce yet, and finally, by recursion, the
// ways to get the generator itself. A later stage is tried only if the earlier ones added no cell.
void MergeLogic::TipPositionInto(int32_t mergeId, std::vector<int32_t>& askedGroups, std::vector<Position>& out) const {
  const int32_t producer = GetFromContainer(mergeId);
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(mergeId, group, level);
  // A negative producer means no generator makes the item; the search ends here without cells.
  if (producer < 0) return;
  // Recorded before going deeper so that a circle is noticed. If group 12 comes from 20 and 20
  // from 12, the second call finds 12 already listed and stops.
  askedGroups.push_back(group);

  // out is shared by the whole recursion, so growth is measured from here instead of testing for
  // empty.
  const size_t start = out.size();
  std::vector<Position> found = GetCanProductPos(producer);
  out.insert(out.end(), found.begin(), found.end());
  for (int32_t lower = 0; lower < level; ++lower) {
    std::vector<Position> cells = GetMergeItemPos(group, lower);
    // A merge needs two items of the same level, and at least one must be free to be moved; the
    // other may be locked, as under a cobweb.
    if (cells.size() < 2) continue;
    const bool anyFree = std::any_of(cells.begin(), cells.end(), [this](Position p) {
      MergeItemPtr item = GetMergeItem(p);
      return item && IsFree(*item);
    });
    if (anyFree) out.insert(out.end(), cells.begin(), cells.end());
  }
  if (out.size() > start) return;

  found = GetLockContainerPos(producer);
  out.insert(out.end(), found.begin(), found.end());
  if (out.size() > start) return;
  if (Contains(askedGroups, producer)) {
    // The producers lead back to a group already asked for: following them would never end.
    GameDebug::LogError(kTag, "GetTipPosition: the producers of " + std::to_string(mergeId) + " lead back to group " +
                                  std::to_string(producer) + "; stopped there");
    return;
  }
  // Asks for level 0 of the generator group, so the deeper call has no lower levels to look at and
  // depends on producers alone.
  TipPositionInto(MergeDataManager::GetMergeId(producer, 0), askedGroups, out);
}

// Lists cells that can supply the group: free items with a generator config, searched from the top
// level down, and container bags of that group with a generator inside.
std::vector<Position> MergeLogic::GetCanProductPos(int32_t group) const {
  std::vector<Position> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data || !userMergeData) return out;
  const int32_t top = data->GetGroupMaxLevel(group);
  // A negative top level means the group is not available, so there is nothing to search.
  if (top < 0) return out;
  std::vector<Position> baskets;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      MergeItemPtr item = GetAreaItem(x, y);
      if (item && item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag &&
          item->containerBagGroupId == group)
        baskets.emplace_back(x, y);
    }
  // One stored item with a generator config is enough; a bag without a record or with other items
  // only does not count.
  auto basketCanProduce = [this, data](const UserMergeData::MergeItem& basket) {
    auto record = userMergeData->GetContainerBag(basket.containerBagGroupId);
    if (!record) return false;
    for (const auto& stored : record->mergeItemList)
      if (stored && data->GetContainerConfig(stored->groupId, stored->mergeLevel)) return true;
    return false;
  };
  auto take = [&](Position cell) {
    MergeItemPtr item = GetMergeItem(cell);
    if (!item) return;
    if (item->GetMergeItemType() == UserMergeData::MergeItemType::ContainerBag) {
      if (basketCanProduce(*item)) out.push_back(cell);
    } else if (IsFree(*item) && data->GetContainerConfig(item->groupId, item->mergeLevel)) {
      out.push_back(cell);
    }
  };
  for (int32_t level = top; level >= 0; --level) {
    for (Position cell : GetMergeItemPos(group, level)) take(cell);
    for (Position cell : baskets) take(cell);
  }
  return out;
}

// Answers whether the generator parts on the board would, if merged together, reach a level that
// can produce. It returns all the cells considered or none.
std::vector<Position> MergeLogic::GetLockContainerPos(int32_t group) const {
  std::vector<Position> out;
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return out;
  int64_t sum = 0;
  for (int32_t level = data->GetGroupMaxLevel(group); level >= 0; --level)
    for (Position cell : GetMergeItemPos(group, level)) {
      MergeItemPtr item = GetMergeItem(cell);
      // Items that already have entries in containerCdPart are not counted as parts.
      if (!item || !item->containerCdPart.empty()) continue;
      out.push_back(cell);
      // Two items merge into one of the next level, so an item of level n is worth 2^n items of
      // level 0. The cap at 62 keeps the shift within int64_t.
      sum += int64_t{1} << std::min(level, 62);
    }
  // Finds the highest level whose worth fits into sum. Levels 0, 0 and 1 give 1 + 1 + 2 = 4, so
  // merged ends at 2; a sum of 3 gives 1. With no parts it stays at -1 and no config is looked up.
  int32_t merged = -1;
  while (merged < 62 && (int64_t{1} << (merged + 1)) <= sum) ++merged;
  const MergeData::ContainerItem* config = merged >= 0 ? data->GetContainerConfig(group, merged) : nullptr;
  // The reached level needs both uses left to give (times or autoTimes) and a product list; either
  // alone is not enough.
  const bool canProduce = config && (config->times > 0 || config->autoTimes > 0) &&
                          (!config->products.empty() || !config->autoProducts.empty());
  if (!canProduce) out.clear();
  return out;
}

}  // namespace lk
