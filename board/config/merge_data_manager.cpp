/*
 * Loads the item tables and bag locks through a replaceable text loader, then answers lookups on
 * them by group, level or merge id. Loading happens in the constructor, which also registers the
 * single instance; the group lists are derived from the tables straight afterwards and must be
 * rebuilt whenever those change. Item values come from the registered value tables when their
 * switch is on, else from the old rules here. Product lists are turned into concrete merge ids by
 * quotas, random draws and a shuffle.
 */
#include "board/config/merge_data_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <limits>
#include <stdexcept>

#include "board/config/item_values.h"
#include "board/config/merge_settings.h"
#include "board/config/side_board_query.h"
#include "board/game_random.h"
#include "engine/log.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {

void LogWarning(std::string_view message) {
  if (GameDebug::CloseLog) return;
  engine::Log::Warning(GameDebug::Format(MergeDataManager::TAG, message));
}

// Rounds a 32-bit float up into an integer; values beyond the integer range stay at its ends.
int32_t CeilToInt(float v) {
  const float c = std::ceil(v);
  // Only NaN differs from itself; it becomes 0, because converting it to an integer is undefined.
  if (!(c == c)) return 0;
  // As a float this bound is 2^31, one past the largest integer, so `>=` catches each value that
  // would not fit the cast below.
  if (c >= 2147483647.0f) return std::numeric_limits<int32_t>::max();
  if (c <= -2147483648.0f) return std::numeric_limits<int32_t>::min();
  return static_cast<int32_t>(c);
}

// Keeps the order of first appearance and tells whether the value was added.
bool AppendUnique(std::vector<int32_t>& list, int32_t value) {
  if (std::find(list.begin(), list.end(), value) != list.end()) return false;
  list.push_back(value);
  return true;
}

// Reduces merge ids to their groups, each listed once: 1201 and 1203 both give group 12.
template <typename Dict>
void CollectGroups(const Dict& dict, std::vector<int32_t>& out) {
  out.clear();
  for (const auto& [mergeId, entry] : dict) AppendUnique(out, mergeId / 100);
}

bool Contains(const std::vector<int32_t>& list, int32_t value) {
  return std::find(list.begin(), list.end(), value) != list.end();
}

// True if the list yields the group at the given level or lower. For group 12 and level 3, 1202
// matches and 1204 does not. Null entries are skipped.
bool AnyOfGroupAtMost(const MergeData::ProductList& products, int32_t groupId, int32_t mergeLevel) {
  for (const auto& p : products)
    if (p && p->mergeId / 100 == groupId && p->mergeId % 100 <= mergeLevel) return true;
  return false;
}

bool AnyOfGroup(const MergeData::ProductList& products, int32_t groupId) {
  for (const auto& p : products)
    if (p && p->mergeId / 100 == groupId) return true;
  return false;
}

// Reads one table asset; a missing, blank or unreadable text leaves `out` as a new record and
// answers false.
template <typename T>
bool ReadTable(const MergeDataManager::TextLoader& loader, std::string_view assetName, T& out) {
  // An empty loader counts as a missing text rather than being called, which would throw.
  std::optional<std::string> text = loader ? loader(assetName) : std::nullopt;
  if (!text || KsJson::IsBlank(*text)) {
    GameDebug::LogError(MergeDataManager::TAG, std::string(MergeDataManager::kMissingData) + " record " +
                                                   std::string(assetName) + ": missing or blank");
    return false;
  }
  try {
    // Parsing goes into a local record that is moved out only when complete, so an exception
    // halfway never exposes a partly filled table.
    T table;
    engine::FromJsonText<engine::JsonMode::Engine>(*text, table);
    out = std::move(table);
    return true;
  } catch (const std::exception& e) {
    out = T();
    GameDebug::LogError(MergeDataManager::TAG, std::string(MergeDataManager::kMissingData) + " record " +
                                                   std::string(assetName) + ": " + e.what());
    return false;
  }
}

}  // namespace

namespace merge_config_detail {
// Sits outside the unnamed namespace so that code in other source files can link to it.
void LogRepeatedKey(int32_t key) {
  LogWarning("The table repeats the key " + std::to_string(key) + "; the first entry is kept");
}
}  // namespace merge_config_detail

// Returns a copy of the text, so the caller doesn't have to keep the shared asset alive. A missing
// asset gives no value, which ReadTable reports.
std::optional<std::string> MergeDataManager::BundleText(std::string_view assetName) {
  std::shared_ptr<const TextAsset> asset = GameBundleManager::GetTextAsset(std::string(assetName));
  if (!asset) return std::nullopt;
  return asset->text;
}

MergeDataManager::MergeDataManager() : MergeDataManager(&MergeDataManager::BundleText) {}

MergeDataManager::MergeDataManager(TextLoader loader) : loader_(std::move(loader)) {
  // The check comes before the assignment, so a refused second manager leaves the first one
  // registered.
  if (Instance) throw std::runtime_error("重复的单例：MergeDataManager");
  Instance = this;
  LoadData();
  LoadBagConfig();
}

MergeDataManager::~MergeDataManager() {
  // Clears the pointer only if it is this object's own, so another registered manager would stay
  // in place.
  if (Instance == this) Instance = nullptr;
}

// tablesLoaded_ is true only if the text was read and names at least one group. The corrections
// and the classification run either way, so the group lists match whatever the tables hold, even
// nothing.
void MergeDataManager::LoadData() {
  tablesLoaded_ = ReadTable(loader_, "MergeData", mergeData);
  // A table that reads but names no item group is as unusable as one that does not read.
  if (tablesLoaded_ && mergeData.groupConfig.Count() == 0) {
    GameDebug::LogError(TAG, "record MergeData holds no item group");
    tablesLoaded_ = false;
  }
  for (auto& [mergeId, container] : mergeData.containerConfig) {
    if (container.cdPart >= 1) continue;
    LogWarning("Generator " + std::to_string(mergeId) + " has cdPart " + std::to_string(container.cdPart) +
               "; it recharges in one part");
    // The stored table is corrected as well, so code that reads cdPart directly also sees at least
    // 1.
    container.cdPart = 1;
  }
  ClassifyGroups();
}

// The result is dropped on purpose of the flag: a failed bag table is logged but leaves
// tablesLoaded_ as the item tables set it.
void MergeDataManager::LoadBagConfig() { ReadTable(loader_, "MergeBagConfig", bagConfig); }

// A group can appear in several lists. Normal groups are those with no generator, resource, gift
// or special entry; factory and translator groups do not exclude a group, so it may be both normal
// and one of these.
void MergeDataManager::ClassifyGroups() {
  CollectGroups(mergeData.containerConfig, containerGroups);
  CollectGroups(mergeData.collectConfig, collectGroups);
  CollectGroups(mergeData.giftConfig, giftGroups);
  CollectGroups(mergeData.specialConfig, specialGroups);
  CollectGroups(mergeData.factoryConfig, factoryGroups);
  CollectGroups(mergeData.translatorConfig, translatorGroups);
  normalGroups.clear();
  for (const auto& [groupId, group] : mergeData.groupConfig) {
    if (Contains(containerGroups, groupId) || Contains(collectGroups, groupId) || Contains(giftGroups, groupId) ||
        Contains(specialGroups, groupId))
      continue;
    AppendUnique(normalGroups, groupId);
  }
  // A copy of containerGroups for quick membership tests; it has to be rebuilt together with that
  // list.
  containerSet_ = std::unordered_set<int32_t>(containerGroups.begin(), containerGroups.end());
}

// Finds the smallest free group id. With groups 0, 1 and 3 the count is 3 and the answer is 2. If
// 0 to count - 1 are all taken, no group is left to hold count itself, so that id is free.
int32_t MergeDataManager::GetCreateGroupId() const {
  const int32_t count = GetMergeGroupCount();
  for (int32_t i = 0; i < count; ++i)
    if (!mergeData.groupConfig.ContainsKey(i)) return i;
  return count;
}

std::vector<int32_t> MergeDataManager::GetMergeGroupList() const {
  std::vector<int32_t> ids;
  ids.reserve(mergeData.groupConfig.Count());
  for (const auto& [groupId, group] : mergeData.groupConfig) ids.push_back(groupId);
  return ids;
}

// An unknown group answers 0, the same as a group whose only level is 0; use IsAvailableItem to
// tell them apart.
int32_t MergeDataManager::GetGroupMaxLevel(int32_t groupId) const {
  const auto* group = GetMergeGroup(groupId);
  return group ? group->maxLevel : 0;
}

// Levels run from 0 up to and including maxLevel.
bool MergeDataManager::IsAvailableItem(int32_t groupId, int32_t mergeLevel) const {
  if (mergeLevel < 0) return false;
  const auto* group = GetMergeGroup(groupId);
  return group && mergeLevel <= group->maxLevel;
}

std::vector<int32_t> MergeDataManager::GetGiftGroups(bool skipNoPoke) const {
  if (skipNoPoke) return giftGroups;
  std::vector<int32_t> out;
  for (int32_t g : giftGroups) {
    // The level 0 item speaks for its whole group: group 12 is looked up as 1200.
    const auto* gift = mergeData.giftConfig.Get(g * 100);
    if (gift && !gift->noPoke) out.push_back(g);
  }
  return out;
}

const MergeBagConfig::LockItem* MergeDataManager::GetBagLockItem(int32_t x, int32_t y) const {
  const auto& grid = bagConfig.lockItems;
  // The grid is built as columns by rows, so x is checked against its first dimension and y
  // against its second. The returned pointer refers into bagConfig and is valid only while that
  // table stays unchanged.
  if (x < 0 || y < 0 || x >= grid.GridRows() || y >= grid.GridCols()) return nullptr;
  return &grid(x, y);
}

// A resName of "cup_" at level 3 gives "cup_3". The level is not checked against the group's
// maximum; an unknown group gives an empty string.
std::string MergeDataManager::GetItemIcon(int32_t groupId, int32_t mergeLevel) const {
  const auto* group = GetMergeGroup(groupId);
  return group ? group->resName + std::to_string(mergeLevel) : std::string();
}

std::string MergeDataManager::GetItemName(int32_t groupId, int32_t mergeLevel) const {
  const auto* group = GetMergeGroup(groupId);
  return group ? group->name + std::to_string(mergeLevel) : std::string();
}

std::string MergeDataManager::GetItemNickName(int32_t groupId) const {
  const auto* group = GetMergeGroup(groupId);
  return group ? group->name : std::string();
}

std::string MergeDataManager::GetBagLockIcon(const MergeBagConfig::LockItem& lockItem) const {
  switch (lockItem.unlockType) {
    case MergeBagConfig::UnlockType::ByItem:
      return GetItemIcon(lockItem.mergeId);
    case MergeBagConfig::UnlockType::ByMoney:
      return "c_diamond_1";
    case MergeBagConfig::UnlockType::ByCoin:
      return "c_coin_1";
    case MergeBagConfig::UnlockType::ByAds:
      return "c_ads";
    // A slot with unlock type None has no icon.
    default:
      return std::string();
  }
}

std::string MergeDataManager::GetLockIcon(int32_t lockLevel) const {
  if (Seam<ISideBoardQuery>::Find())
    if (auto icon = Seam<ISideBoardQuery>::Find()->PlayingSubGameLockIcon(lockLevel)) return *icon;
  return "grid_lock_" + std::to_string(lockLevel);
}

// The value is add + 2^level * time, rounded up. With add 2 and time 1.5, level 3 gives 2 + 8 *
// 1.5 = 14. An unknown group gives the bare power, 8 here. High levels exceed the integer range
// and stop at its maximum in CeilToInt.
int32_t MergeDataManager::OldTaskValue(int32_t mergeId) const {
  const int32_t level = mergeId % 100;
  const float power = std::pow(2.0f, static_cast<float>(level));
  const auto* group = GetMergeGroup(mergeId / 100);
  if (!group) return CeilToInt(power);
  return CeilToInt(group->add + power * group->time);
}

// The old rule here skips valueConfig, unlike the difficulty and sell values, which try that table
// first.
int32_t MergeDataManager::GetItemTaskValue(int32_t mergeId) const {
  const auto* values = Seam<IItemValueManager>::Find();
  if (values && values->UseNewConfig()) return values->GetBaseDifficultyValue(mergeId);
  return OldTaskValue(mergeId);
}

int32_t MergeDataManager::GetItemDifficultyValue(int32_t mergeId) const {
  const auto* values = Seam<IItemValueManager>::Find();
  if (values && values->UseNewConfig()) return values->GetDifficultyValue(mergeId);
  const auto* v = mergeData.valueConfig.Get(mergeId);
  // An entry below 1 counts as not set, so 0 falls back to the computed value just as a missing
  // entry does.
  return v && *v >= 1 ? *v : OldTaskValue(mergeId);
}

int32_t MergeDataManager::GetItemSellValue(int32_t mergeId) const {
  const auto* values = Seam<IItemValueManager>::Find();
  if (values && values->UseNewConfig()) return values->GetTransactionValue(mergeId);
  const auto* v = mergeData.valueConfig.Get(mergeId);
  return v && *v >= 1 ? *v : OldTaskValue(mergeId);
}

// Gives the raw table entry, whatever the value switch says. A missing entry is -1, while a stored
// 0 is returned as 0.
int32_t MergeDataManager::GetItemNewValue(int32_t mergeId) const {
  const auto* v = mergeData.valueConfig.Get(mergeId);
  return v ? *v : -1;
}

// Rounded up after multiplying: a factor of 1.5 and a sell price of 5 make 7.5, so the price is 8.
int32_t MergeDataManager::GetBuyBubblePrice(int32_t groupId, int32_t mergeLevel) const {
  return CeilToInt(MergeBaseSettingData::Current().bubbleTime * static_cast<float>(GetSellPrice(groupId, mergeLevel)));
}

int32_t MergeDataManager::GetBuyBubblePriceSubGame(int32_t groupId, int32_t mergeLevel) const {
  return CeilToInt(MergeBaseSettingData::Current().bubbleTimeSubGame *
                   static_cast<float>(GetSellPrice(groupId, mergeLevel)));
}

// Climbs from level 0 and stops at the first item worth more than the target, so it relies on
// values rising with the level. With values 1, 2, 4, 8 and target 5 it stops at level 3, returning
// that item if `beyond` is set and level 2 otherwise. If level 0 is already too dear, the answer
// without `beyond` is -1.
int32_t MergeDataManager::GetNearTaskValueItem(int32_t groupId, int32_t targetValue, bool beyond) const {
  const int32_t maxLevel = GetGroupMaxLevel(groupId);
  if (maxLevel < 0) return -1;
  int32_t fitting = -1;
  for (int32_t level = 0;; ++level) {
    const int32_t mergeId = GetMergeId(groupId, level);
    if (GetItemTaskValue(mergeId) > targetValue) return beyond ? mergeId : fitting;
    // No level exceeded the target, so the top item is returned, even with `beyond`.
    if (level >= maxLevel) return mergeId;
    fitting = mergeId;
  }
}

// Lists generators first, then gifts. A generator whose normal and automatic products both match
// appears twice, so callers needing distinct ids must filter them.
std::vector<int32_t> MergeDataManager::GetFromList(int32_t groupId, int32_t mergeLevel, bool skipGift) const {
  std::vector<int32_t> out;
  for (const auto& [mergeId, container] : mergeData.containerConfig) {
    if (AnyOfGroupAtMost(container.products, groupId, mergeLevel)) out.push_back(mergeId);
    if (AnyOfGroupAtMost(container.autoProducts, groupId, mergeLevel)) out.push_back(mergeId);
  }
  if (!skipGift) {
    for (const auto& [mergeId, gift] : mergeData.giftConfig) {
      if (gift.noComeFrom) continue;
      if (AnyOfGroupAtMost(gift.products, groupId, mergeLevel)) out.push_back(mergeId);
    }
  }
  return out;
}

// Unlike GetFromList this looks at generators only, ignores levels and names each source group
// once.
std::vector<int32_t> MergeDataManager::GetFromGroupList(int32_t groupId) const {
  std::vector<int32_t> out;
  for (const auto& [mergeId, container] : mergeData.containerConfig) {
    if (AnyOfGroup(container.products, groupId) || AnyOfGroup(container.autoProducts, groupId))
      AppendUnique(out, mergeId / 100);
  }
  return out;
}

std::vector<int32_t> MergeDataManager::GetContainerProducts(const MergeData::ContainerItem* container,
                                                            int32_t addCount) const {
  if (!container) {
    LogWarning("Products asked of a missing generator");
    return {};
  }
  return GetProducts(container->products, addCount);
}

// Treats values as weights and gives each entry its rounded-down share first. For 5 items with
// weights 3 and 1 the shares are 3.75 and 1.25, so the quotas are 3 and 1, and the one item left
// is drawn at random.
std::vector<int32_t> MergeDataManager::GetProducts(const MergeData::ProductList& productItems, int32_t addCount) const {
  std::vector<int32_t> ids;
  if (addCount <= 0) return ids;
  // Entries the text left null take no part, neither in the quotas nor in the draw.
  size_t present = 0;
  // Summed in 64 bits so that large weights don't overflow.
  int64_t sum = 0;
  for (const auto& p : productItems)
    if (p) {
      ++present;
      sum += p->value;
    }
  if (present == 0) {
    LogWarning("Products asked of an empty product list");
    return ids;
  }
  ids.reserve(static_cast<size_t>(addCount));
  int32_t quotas = 0;
  // A zero sum would divide by zero; without quotas all the items come from the random draw.
  if (sum != 0) {
    const float share = static_cast<float>(addCount) / static_cast<float>(sum);
    for (const auto& p : productItems) {
      if (!p) continue;
      const float q = std::floor(share * static_cast<float>(p->value));
      if (!(q >= 1.0f)) continue;
      // Capped before the cast, so one entry's quota never exceeds the request and the float
      // always fits the integer.
      const int32_t n = q >= static_cast<float>(addCount) ? addCount : static_cast<int32_t>(q);
      ids.insert(ids.end(), static_cast<size_t>(n), p->mergeId);
      quotas += n;
    }
  }
  // The remainder is drawn uniformly by position, whatever the weights.
  for (int32_t r = addCount - quotas; r > 0; --r) {
    // The pick counts only non-null entries and must stay below `present`.
    int32_t pick = GameRandom::Range(0, static_cast<int32_t>(present));
    if (present == productItems.size()) {
      ids.push_back(productItems[static_cast<size_t>(pick)]->mergeId);
      continue;
    }
    // With null entries in the list the pick is no direct index, so it is counted down over the
    // entries that exist.
    for (const auto& p : productItems) {
      if (!p) continue;
      if (pick-- == 0) {
        ids.push_back(p->mergeId);
        break;
      }
    }
  }
  // Without this the ids would come out grouped by entry, with the random remainder at the end.
  Shuffle(ids);
  return ids;
}

// Here a value is a count, not a weight: 101 with value 2 and 305 with value 1 give 101, 101, 305,
// in that order if fixedOrder is set. Entries with a value of 0 or less add nothing.
std::vector<int32_t> MergeDataManager::GetMergeRewardProducts(const MergeData::ProductList& produceItems,
                                                              bool fixedOrder) const {
  std::vector<int32_t> ids;
  for (const auto& p : produceItems)
    if (p && p->value > 0) ids.insert(ids.end(), static_cast<size_t>(p->value), p->mergeId);
  if (!fixedOrder) Shuffle(ids);
  return ids;
}

// Swaps each position with one drawn from the whole list. It makes exactly one draw per id, even
// when an id stays put, and none for an empty list.
void MergeDataManager::Shuffle(std::vector<int32_t>& ids) {
  const int32_t n = static_cast<int32_t>(ids.size());
  for (int32_t i = 0; i < n; ++i) {
    const int32_t j = GameRandom::Range(0, n);
    if (j != i) std::swap(ids[static_cast<size_t>(i)], ids[static_cast<size_t>(j)]);
  }
}

}  // namespace lk
