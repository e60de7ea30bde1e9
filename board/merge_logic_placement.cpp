// Items entering, leaving and being looked up on the board and the bag; item counts, discovery
// states and the task marks recomputed after every count change.
#include <algorithm>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/game_random.h"
#include "board/game_utils.h"
#include "board/merge_logic.h"
#include "engine/random.h"
#include "framework/game_debug.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
const MergeDataManager* Config() { return MergeDataManager::Instance; }

// Wraps one item as a reward, for the cases where SetMergeItem has no cell to put it in.
std::shared_ptr<MergeReward> ItemReward(int32_t mergeId) {
  auto reward = std::make_shared<MergeReward>();
  reward->type = MergeReward::RewardType::MergeItem;
  reward->mergeId = mergeId;
  reward->count = 1;
  return reward;
}

bool Contains(const std::vector<int32_t>& list, int32_t id) {
  return std::find(list.begin(), list.end(), id) != list.end();
}

// Same length and no entry missing from the copy.
bool SameAs(const std::vector<int32_t>& list, const std::vector<int32_t>& copy) {
  // Repeats are not compared by number: {a, a, b} and {a, b, b} pass as the same.
  // OnItemCountChange therefore compares a sum of ids as well.
  if (list.size() != copy.size()) return false;
  for (int32_t id : list)
    if (!Contains(copy, id)) return false;
  return true;
}
}  // namespace

// Null until user data is present, so callers check the result before they index it.
UserMergeData::ArrayMergeItem* MergeLogic::Grid(bool bag) const {
  if (!userMergeData) return nullptr;
  return bag ? &userMergeData->bagItems : &userMergeData->mergeItems;
}

// ---- lookups ----

MergeLogic::MergeItemPtr MergeLogic::GetMergeItem(int32_t x, int32_t y, bool fromBag) const {
  const auto* grid = Grid(fromBag);
  // An empty cell, a position outside the grid and absent user data all give null, so callers can
  // probe neighbours without a bounds check but cannot tell the three apart.
  if (!grid || !grid->Contains(x, y)) return nullptr;
  return (*grid)(x, y);
}

int32_t MergeLogic::GetGridLockLevel(int32_t x, int32_t y) const {
  auto item = GetMergeItem(x, y);
  return item ? item->lockLevel : 0;
}

// Finds an occupied cell, not an empty one: the first item with a Normal lock, scanning y within
// x. GetEmptyAreaPos is the search for a free cell.
Position MergeLogic::GetAvalibleBlockPos() const {
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      auto item = GetMergeItem(x, y);
      if (item && item->GetLockType() == UserMergeData::LockType::Normal) return {x, y};
    }
  return Position::UnAvailablePos;
}

// Searches whichever grid is open at the moment, the bag or the board; the overload below lets the
// caller choose.
std::vector<Position> MergeLogic::GetMergeItemPos(int32_t group, int32_t level) const {
  return GetMergeItemPos(MergeDataManager::GetMergeId(group, level), m_isBagOpen);
}

std::vector<Position> MergeLogic::GetMergeItemPos(int32_t id, bool fromBag) const {
  std::vector<Position> out;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      auto item = GetMergeItem(x, y, fromBag);
      if (!item || item->MergeId() != id) continue;
      const auto lock = item->GetLockType();
      // Cobwebbed items are included because they can still take part in a merge as the target;
      // fully locked ones are left out.
      if (lock == UserMergeData::LockType::Normal || lock == UserMergeData::LockType::WeakLock) out.emplace_back(x, y);
    }
  return out;
}

BlockView* MergeLogic::GetMergeBlockView(Position position) const {
  return mergeView ? mergeView->GetMergeTransform(position) : nullptr;
}

// Results are grouped in the order of idList, and an id listed twice yields its cells twice. The
// lock state is not looked at.
std::vector<Position> MergeLogic::GetMergeBlock(const std::vector<int32_t>& idList) const {
  std::vector<Position> out;
  for (int32_t id : idList)
    for (int32_t x = 0; x < BlockCountX; ++x)
      for (int32_t y = 0; y < BlockCountY; ++y) {
        auto item = GetAreaItem(x, y);
        if (item && item->MergeId() == id) out.emplace_back(x, y);
      }
  return out;
}

std::vector<BlockView*> MergeLogic::GetMergeBlockView(const std::vector<int32_t>& idList) const {
  std::vector<BlockView*> out;
  // Without a view the entries are null, but there is still one for each position GetMergeBlock
  // returned, so the two lists line up by index.
  for (Position p : GetMergeBlock(idList)) out.push_back(GetMergeBlockView(p));
  return out;
}

// ---- empty cells ----

Position MergeLogic::GetEmptyAreaPos() const {
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (!GetAreaItem(x, y)) return {x, y};
  return Position::UnAvailablePos;
}

// Scans the whole grid and keeps the closest empty cell. The strict comparison means that on a tie
// the first one found wins, which is the lower x and then the lower y. A full grid gives
// UnAvailablePos, which callers must test with IsAvailable before using it.
Position MergeLogic::GetNearestEmptyPos(Position targetPos, bool fromBag) const {
  Position best = Position::UnAvailablePos;
  int32_t bestDistance = 0;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      if (GetMergeItem(x, y, fromBag)) continue;
      const int32_t d = Position::GetSqrtDistance(targetPos, Position(x, y));
      if (best == Position::UnAvailablePos || d < bestDistance) {
        best = Position(x, y);
        bestDistance = d;
      }
    }
  return best;
}

bool MergeLogic::HasEmptyPos() const {
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (!GetMergeItem(x, y)) return true;
  return false;
}

int32_t MergeLogic::GetEmptyAreaCount() const {
  int32_t n = 0;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y)
      if (!GetAreaItem(x, y)) ++n;
  return n;
}

// Counts the cells open to the player, that is empty ones plus those with an unlocked item.
// GetEmptyAreaCount counts just the empty ones.
int32_t MergeLogic::GetGameSpace() const {
  int32_t n = 0;
  for (int32_t x = 0; x < BlockCountX; ++x)
    for (int32_t y = 0; y < BlockCountY; ++y) {
      auto item = GetAreaItem(x, y);
      if (!item || item->GetLockType() == UserMergeData::LockType::Normal) ++n;
    }
  return n;
}

// ---- changes ----

int32_t MergeLogic::ChooseBasketGroup() const {
  // The order of this list is the order of preference: base generator groups first, then the
  // current chains that are not already in it.
  std::vector<int32_t> candidates(GameUtils::BaseContainer.begin(), GameUtils::BaseContainer.end());
  for (int32_t g : BoardShell::GetCurrentChains())
    if (!Contains(candidates, g)) candidates.push_back(g);
  // Looks at items on the board but not in the bag, and counts refill stock as stock.
  auto groupHoldsStock = [this](int32_t group) {
    for (const auto& item : userMergeData->mergeItems.Cells())
      if (item && item->groupId == group && (!item->products.empty() || !item->refillProducts.empty())) return true;
    return false;
  };
  // The first pass prefers a group that has no basket yet and has something left to produce. The
  // second drops the stock condition, and -1 means that all candidate groups already have a
  // basket.
  for (int32_t g : candidates)
    if (!userMergeData->GetContainerBag(g) && groupHoldsStock(g)) return g;
  for (int32_t g : candidates)
    if (!userMergeData->GetContainerBag(g)) return g;
  return -1;
}

// Creates an item with its starting stock and timers, puts it in the cell, counts it and marks it
// as owned. It returns false for a position outside the grid or a refused basket, and in both
// cases the cell is unchanged. An item already in the cell is overwritten without being taken off
// the counts; SetMergeItem does that first.
bool MergeLogic::AddMergeItem(Position position, int32_t groupId, int32_t mergeLevel, bool toBag) {
  auto* grid = Grid(toBag);
  if (!grid || !grid->Contains(position.x, position.y)) {
    GameDebug::LogError("MergeLogic", "AddMergeItem outside the grid at " + position.ToString());
    return false;
  }
  // Group -1 stands for "no item": the cell is cleared and the counts are left to the caller.
  if (groupId == -1) {
    (*grid)(position.x, position.y) = nullptr;
    return true;
  }
  auto item = std::make_shared<UserMergeData::MergeItem>(groupId, mergeLevel);
  const MergeDataManager* config = Config();
  const int64_t now = BoardShell::NowTicks();
  constexpr int64_t kSecond = engine::TimeSpan::kTicksPerSecond;
  // The config sections below are tested one after another, not as alternatives. For an item with
  // several configs the later section wins: a gift clears the products set here and a factory
  // replaces them.
  if (const MergeData::ContainerItem* c = config ? config->GetContainerConfig(groupId, mergeLevel) : nullptr) {
    if (c->emptyInit && c->isAuto) {
      // The timer covers the whole set of charges: 4 charges of 30 seconds fall due together, 120
      // seconds from now.
      item->autoContainerCd = now + static_cast<int64_t>(c->autoTimes) * c->autoCd * kSecond;
      item->autoContainerTimes = 0;
    } else if (c->emptyInit) {
      // At least one charge is scheduled even when the config names no parts, since an empty
      // schedule would leave the generator with no stock and nothing pending. All parts share one
      // due time.
      const int32_t parts = std::max(c->cdPart, 1);
      for (int32_t i = 0; i < parts; ++i) item->containerCdPart.push_back(now + c->OnePartCD() * kSecond);
    } else if (c->isAuto) {
      item->autoContainerCd = 0;
      item->autoContainerTimes = c->autoTimes;
    } else if (c->overType != MergeData::ContainerItem::OverType::CD) {
      item->products = config->GetContainerProducts(c, c->times);
    } else {
      item->FillContainerByPart(0);
    }
  }
  if (const MergeData::GiftItem* gift = config ? config->GetGiftConfig(groupId, mergeLevel) : nullptr) {
    // A gift without a lock time can be used at once. The countdown itself is not started here, so
    // giftCd stays 0.
    item->giftLock = gift->lockTime > 0;
    item->giftCd = 0;
    item->products.clear();
    // In this mode a product's value is an exact number of copies: values 2 and 3 always give five
    // items, and chance affects just their order.
    if (gift->type == MergeData::ProductType::ByCount) {
      for (const auto& p : gift->products)
        if (p)
          for (int32_t i = 0; i < p->value; ++i) item->products.push_back(p->mergeId);
      auto& list = item->products;
      // Each entry is swapped with a random one, so the gift does not hand out its products in
      // config order.
      for (size_t i = 0; i < list.size(); ++i)
        std::swap(list[i], list[static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(list.size())))]);
    } else {
      // Otherwise the value is a weight. Values 1 and 3 fill a pool of four, so the second product
      // comes up in three draws of four. Draws do not shrink the pool, so the same product can
      // repeat.
      std::vector<int32_t> pool;
      for (const auto& p : gift->products)
        if (p)
          for (int32_t i = 0; i < p->value; ++i) pool.push_back(p->mergeId);
      // An empty pool has no valid index to draw, so the gift is left without products.
      if (!pool.empty())
        for (int32_t i = 0; i < gift->times; ++i)
          item->products.push_back(pool[static_cast<size_t>(GameRandom::Range(0, static_cast<int32_t>(pool.size())))]);
    }
  }
  if (const MergeData::SpecialItem* sp = config ? config->GetSpecialConfig(groupId, mergeLevel) : nullptr) {
    if (sp->item == MergeData::SpecialGameItem::MagicHat) {
      const int32_t duration = MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->magicHatDuration : 0;
      // Stored as the end time, not a duration. Without base settings the duration is 0 and the
      // time is already up.
      item->boosterItemTime = now + static_cast<int64_t>(duration) * kSecond;
      item->boosterProgress = 0;
    }
  }
  if (const MergeData::FactoryItem* f = config ? config->GetFactoryConfig(groupId, mergeLevel) : nullptr) {
    item->factoryDelay = now + static_cast<int64_t>(f->delay) * kSecond;
    item->products = config->GetProducts(f->products, f->count);
  }
  if (const MergeData::TranslatorItem* t = config ? config->GetTranslatorConfig(groupId, mergeLevel) : nullptr) {
    // Counted down per item, so it is copied out of the shared config.
    item->translateTimes = t->times;
    if (mergeView) mergeView->ShowTranslatorTip(position, t->material ? t->material->mergeId : 0);
  }
  // The basket's group is settled before the item reaches the grid, so a refusal can return with
  // the cell and the counts untouched.
  if (groupId == 54) {
    const int32_t group = ChooseBasketGroup();
    if (group < 0) {
      GameDebug::LogError("MergeLogic", "Too Much ContainerBag id");
      return false;
    }
    // The item and the bag record are tied by this group number alone; ProducerAt uses it to find
    // the generator inside the basket. A group has at most one record, which ChooseBasketGroup
    // ensures.
    item->containerBagGroupId = group;
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = group;
    userMergeData->containerBag.push_back(std::move(bag));
  }
  (*grid)(position.x, position.y) = item;
  // Must follow the write to the grid, because the count change rescans the cells for free and
  // cobwebbed items.
  AddItemCount(item->MergeId(), 1);
  // An item already owned needs no tip and no change of state.
  if (GetUserMergedInfo(groupId, mergeLevel) > 1) return true;
  if (BoardShell::IsManualRewardOn() && mergeView)
    mergeView->ShowBlockTips("tip_new_item", position, "ContainerNotGenerate", "");
  SetUserMergedInfo(groupId, mergeLevel, 2);
  return true;
}

// Replaces the content of a cell and keeps the counts in step: the old item is taken off before
// AddMergeItem adds the new one. When the position is unavailable, for example because a search
// for an empty cell failed, the item becomes a reward instead.
void MergeLogic::SetMergeItem(Position position, int32_t groupId, int32_t mergeLevel, bool toBag) {
  if (!position.IsAvailable()) {
    AddRewardItem(ItemReward(MergeDataManager::GetMergeId(groupId, mergeLevel)), true, "");
    return;
  }
  auto* grid = Grid(toBag);
  if (!grid) return;
  MergeItemPtr old = (*grid)(position.x, position.y);
  if (old) RemoveItemCount(old->MergeId(), 1);
  // A refused basket leaves the old item in its cell: it is still on the board.
  if (!AddMergeItem(position, groupId, mergeLevel, toBag) && old) ++dictItemCount[old->MergeId()];
}

// Puts an existing object in the cell, so its stock and timers stay as they are, unlike the
// overload above, which builds a fresh item. A null item clears the cell. The discovery state is
// not changed here.
void MergeLogic::SetMergeItem(Position position, MergeItemPtr item, bool toBag) {
  if (!position.IsAvailable()) {
    if (item) AddRewardItem(ItemReward(item->MergeId()), true, "");
    return;
  }
  auto* grid = Grid(toBag);
  if (!grid) return;
  MergeItemPtr old = (*grid)(position.x, position.y);
  (*grid)(position.x, position.y) = item;
  // Both count calls come after the cell has its new content, so neither scan sees the replaced
  // item.
  if (old) RemoveItemCount(old->MergeId(), 1);
  if (item) AddItemCount(item->MergeId(), 1);
}

// Moves the object from the bag to the board. The counts cover both grids, so the total per id
// stays the same and needs no update. The board cell is overwritten without a check, so the caller
// must pass an empty one.
void MergeLogic::PushToArea(Position bagPos, Position areaPos) {
  if (!userMergeData || !bagPos.IsAvailable() || !areaPos.IsAvailable()) return;
  userMergeData->mergeItems(areaPos.x, areaPos.y) = userMergeData->bagItems(bagPos.x, bagPos.y);
  userMergeData->bagItems(bagPos.x, bagPos.y) = nullptr;
  if (mergeView) {
    mergeView->RefreshBag(bagPos);
    mergeView->RefreshItem(areaPos);
  }
  GameAudioManager::PlaySound("sound_bag");
}

// Without config data the list is empty, and the item loses its current products.
void MergeLogic::SetItemProducts(Position position, const MergeData::ProductList& produceItems, bool fixedOrder) {
  SetItemProducts(position,
                  Config() ? Config()->GetMergeRewardProducts(produceItems, fixedOrder) : std::vector<int32_t>{});
}

void MergeLogic::SetItemProducts(Position position, const std::vector<int32_t>& products) {
  auto item = GetMergeItem(position);
  if (!item) return;
  item->products = products;
  // A generator given a stock by hand drops its pending charges, which were scheduled for the
  // stock it had before.
  if (Config() && Config()->GetContainerConfig(item->groupId, item->mergeLevel)) item->containerCdPart.clear();
}

// ---- counts and discovery ----

void MergeLogic::RefreshItemCount() {
  // Rebuilds the counts from scratch over board and bag, taking unlocked items alone. The task
  // marks are not recomputed here; that happens at the next OnItemCountChange.
  dictItemCount.clear();
  for (bool bag : {false, true}) {
    const auto* grid = Grid(bag);
    if (!grid) continue;
    for (const auto& item : grid->Cells())
      if (item && item->GetLockType() == UserMergeData::LockType::Normal) ++dictItemCount[item->MergeId()];
  }
}

// Besides the count this feeds the merge statistics, refreshes the task marks and offers the new
// id to the task source, so it is more than an addition to a map.
void MergeLogic::AddItemCount(int32_t mergeId, int32_t count) {
  dictItemCount[mergeId] += count;
  // Entries below 1 are erased, so an id present in the map always has a positive count.
  if (dictItemCount[mergeId] < 1) dictItemCount.erase(mergeId);
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(mergeId, group, level);
  const MergeDataManager* config = Config();
  const bool special = config && config->GetSpecialConfig(group, level);
  const bool collect = config && config->GetCollectConfig(group, level);
  // One call counts as one merge for the statistics, whatever the count is. Special and
  // collectable items and levels up to 4 are left out.
  if (!special && !collect && level > 4) MergeItemAnalytics(group, level);
  OnItemCountChange();
  if (Seam<IMergeTaskSource>::Find()) Seam<IMergeTaskSource>::Find()->TryCreateCoverTask(mergeId);
}

// Taking off more than is there removes the entry instead of going negative, and an id that is not
// counted is ignored. The marks are recomputed in either case.
void MergeLogic::RemoveItemCount(int32_t mergeId, int32_t count) {
  auto it = dictItemCount.find(mergeId);
  if (it != dictItemCount.end()) {
    it->second -= count;
    if (it->second < 1) dictItemCount.erase(it);
  }
  OnItemCountChange();
}

int32_t MergeLogic::GetAreaItemCount(int32_t itemId) const {
  auto it = dictItemCount.find(itemId);
  return it == dictItemCount.end() ? 0 : it->second;
}

// An id without an entry reads as 0, the same as a stored 0.
int32_t MergeLogic::GetUserMergedInfo(int32_t groupId, int32_t mergeLevel) const {
  if (!userMergeData) return 0;
  auto it = userMergeData->mergedInfos.find(MergeDataManager::GetMergeId(groupId, mergeLevel));
  return it == userMergeData->mergedInfos.end() ? 0 : it->second;
}

// States rise and never fall: 1 is seen, 2 is owned, 3 is claimed in the item manual. Asking for a
// state already reached changes nothing, so callers may repeat the call.
void MergeLogic::SetUserMergedInfo(int32_t groupId, int32_t mergeLevel, int32_t state) {
  if (!userMergeData) return;
  const int32_t id = MergeDataManager::GetMergeId(groupId, mergeLevel);
  auto unlockChecks = [&] {
    if (!Seam<IBoardAnalytics>::Find()) return;
    Seam<IBoardAnalytics>::Find()->CheckUnlockChain(groupId);
    Seam<IBoardAnalytics>::Find()->CheckUnlockContainer(id);
    Seam<IBoardAnalytics>::Find()->CheckUnlockBook(id);
  };
  if (GetUserMergedInfo(groupId, mergeLevel) >= state) {
    // The unlock checks run again even when the state does not change. With state 2 stored, a call
    // with 1 keeps the 2 but still checks chain, generator and book.
    if (state == 1 || state == 2) unlockChecks();
    return;
  }
  userMergeData->mergedInfos[id] = state;
  IBoardChains* chains = Seam<IBoardChains>::Find();
  // A claim informs the item manual and stops; the unlock checks belong to states 1 and 2.
  if (state == 3) {
    if (chains) chains->ItemManualOnItemClaimed(id);
    return;
  }
  if (state == 2) {
    if (chains) chains->ItemManualOnItemMerged(id);
    if (BoardShell::IsChainTreeContainerGroup(groupId))
      BoardShell::LogEvent("ContainerMerge:" + std::to_string(groupId) + ":" + std::to_string(mergeLevel));
  } else if (state != 1) {
    return;
  }
  unlockChecks();
}

bool MergeLogic::IsTaskFinishable(const MergeTask::TaskItem& task) const {
  // Needs per merge id, summed over the requirements naming it; nothing is allocated per call.
  auto& needs = const_cast<MergeLogic*>(this)->m_needScratch;
  // The scratch list is shared by all calls on this object, so nothing called from this function
  // may call it again while the list is in use.
  needs.clear();
  for (const auto& c : task.collects) {
    if (!c) continue;
    auto it = std::find_if(needs.begin(), needs.end(), [&](const auto& n) { return n.first == c->mergeId; });
    if (it == needs.end())
      needs.emplace_back(c->mergeId, std::max(c->count, 1));
    else
      it->second += std::max(c->count, 1);
  }
  // A task with no usable requirement is never finishable; without this line the loop below would
  // let it pass.
  if (needs.empty()) return false;
  for (const auto& [id, need] : needs)
    if (GetAreaItemCount(id) < need) return false;
  return true;
}

// Works out from scratch which items some task wants, which belong to a task that can be finished
// now, and which cobwebbed items can be freed. The view is told to update the marks just when the
// outcome differs from the last one stored.
void MergeLogic::OnItemCountChange() {
  CanCollectID.clear();
  CanFinishID.clear();
  CanUnlockGridID.clear();
  if (Seam<IMergeTaskSource>::Find()) {
    for (const auto& task : Seam<IMergeTaskSource>::Find()->currentTasks()) {
      if (!task) continue;
      // An id is added once per requirement that names it, so repeats are possible here, while
      // CanFinishID is kept free of them.
      for (const auto& c : task->collects)
        if (c && GetAreaItemCount(c->mergeId) > 0) CanCollectID.push_back(c->mergeId);
      if (IsTaskFinishable(*task))
        for (const auto& c : task->collects)
          if (c && !Contains(CanFinishID, c->mergeId)) CanFinishID.push_back(c->mergeId);
    }
  }
  // Catches changes that SameAs misses because it ignores how often an id occurs: {101, 101, 102}
  // and {101, 102, 102} look alike to it, but their sums are 304 and 305.
  int32_t sum = 0;
  for (int32_t id : CanCollectID) sum += id;
  m_weakIds.clear();
  m_freeIds.clear();
  // Cobwebbed and free items are compared within the grid that is open, so a match between bag and
  // board does not count.
  if (const auto* grid = Grid(m_isBagOpen)) {
    for (const auto& item : grid->Cells()) {
      if (!item) continue;
      const auto lock = item->GetLockType();
      const int32_t id = item->MergeId();
      if (lock == UserMergeData::LockType::WeakLock && !Contains(m_weakIds, id))
        m_weakIds.push_back(id);
      else if (lock == UserMergeData::LockType::Normal && !Contains(m_freeIds, id))
        m_freeIds.push_back(id);
    }
  }
  // A cobwebbed item can be freed when an unlocked item with the same id is there to merge with
  // it.
  for (int32_t id : m_weakIds)
    if (Contains(m_freeIds, id)) CanUnlockGridID.push_back(id);
  if (SameAs(CanCollectID, Tmp_canCollectID) && SameAs(CanFinishID, Tmp_canFinishID) &&
      SameAs(CanUnlockGridID, Tmp_canUnlockGridID) && sum == totalUsefulItemCount) {
    if (mergeView) mergeView->RefreshBg();
    return;
  }
  // The new lists are stored before the view is called, so a count change triggered from there is
  // compared with the current state.
  Tmp_canCollectID = CanCollectID;
  Tmp_canFinishID = CanFinishID;
  Tmp_canUnlockGridID = CanUnlockGridID;
  totalUsefulItemCount = sum;
  if (mergeView) {
    mergeView->OnItemCountChange();
    mergeView->RefreshBg();
  }
}

// Answers from the list built by the last OnItemCountChange and does not look at the board itself.
bool MergeLogic::CanUnlockGrid(int32_t mergeId) const { return Contains(CanUnlockGridID, mergeId); }

}  // namespace lk
