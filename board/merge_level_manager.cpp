/*
 * Loads the level table, answers how much experience a level needs, and builds the rewards a level
 * pays. The constructor registers the single instance and calls LoadData, which picks an asset,
 * parses it and passes it to SetTable; that step drops null rows and repairs thresholds, so the
 * lookups can use rows without checking them. Without a table the lookups return an unreachable
 * threshold or empty rewards. For the last row and beyond, GetLevelReward builds a gift from the
 * gift config, adds chain contents by the new or the old rule, and shuffles the result.
 */
#include "board/merge_level_manager.h"

#include <algorithm>
#include <exception>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/game_random.h"
#include "board/merge_logic.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "shell/setting_records.h"

namespace lk {

namespace {

// A static list lets GetAllLevelConfig return a reference that stays valid while no table is
// loaded.
const std::vector<std::shared_ptr<MergeLevel::LevelConfig>>& EmptyRows() {
  static const std::vector<std::shared_ptr<MergeLevel::LevelConfig>> rows;
  return rows;
}

// Adds count separate entries of value 1 instead of one entry of value count, so that Shuffle can
// scatter them. A zero or negative count adds nothing.
void AddItems(MergeData::ProductList& products, int32_t mergeId, int64_t count) {
  for (int64_t i = 0; i < count; ++i) {
    auto p = std::make_shared<MergeData::ProductItem>();
    p->mergeId = mergeId;
    p->value = 1;
    products.push_back(std::move(p));
  }
}

// A merge id is group * 100 + level: group 12 with level 3 gives 1203.
void AddPairs(MergeData::ProductList& products, int32_t groupId, const ChainSettingData::ContainerLevelReward& entry) {
  for (const auto& pair : entry.rewards) AddItems(products, groupId * 100 + pair.level, pair.count);
}

// A uniformly random order (Fisher-Yates on the shared stream).
void Shuffle(MergeData::ProductList& list) {
  const int32_t n = static_cast<int32_t>(list.size());
  for (int32_t i = n - 1; i > 0; --i) {
    const int32_t j = GameRandom::Range(0, i + 1);
    if (j != i) std::swap(list[static_cast<size_t>(i)], list[static_cast<size_t>(j)]);
  }
}

// Worth of an item counted in level 0 items, since two of one level make one of the next: level 3
// is worth 8. Levels of 0 and below count as 1, and the result stops at 2^62 because a larger
// shift would overflow the signed 64-bit value.
int64_t Pow2(int32_t level) { return level <= 0 ? 1 : (level >= 62 ? (int64_t{1} << 62) : (int64_t{1} << level)); }

}  // namespace

MergeLevelManager::MergeLevelManager() : MergeLevelManager(&MergeDataManager::BundleText) {}

MergeLevelManager::MergeLevelManager(TextLoader loader) : m_loader(std::move(loader)) {
  // Checked before s_instance is written, so a refused second manager leaves the first one
  // registered.
  if (s_instance) throw std::runtime_error(kDuplicate);
  s_instance = this;
  LoadData(-1);
}

MergeLevelManager::~MergeLevelManager() {
  // SetInstance may have registered another manager meanwhile, and that one must stay.
  if (s_instance == this) s_instance = nullptr;
}

// An index of -1 lets the A/B test choose; 0 takes MergeLevel and any other value MergeLevel_1.
// The index is stored before the text is read. If the text is missing, blank or does not parse,
// the table held so far stays in place.
void MergeLevelManager::LoadData(int32_t configIndex) {
  std::string asset = "MergeLevel";
  if (configIndex != -1) {
    m_configIndex = configIndex;
    if (configIndex != 0) asset = "MergeLevel_1";
  } else if (Seam<ILevelABTest>::Find() && Seam<ILevelABTest>::Find()->IsABTesting()) {
    const int32_t group = Seam<ILevelABTest>::Find()->GetABTestGroup();
    // Every group other than 0 shares index 1, the value GetLevelExp tests before it reads
    // LevelExps.
    m_configIndex = group == 0 ? 0 : 1;
    if (group != 0) asset = "MergeLevel_1";
  } else {
    m_configIndex = 0;
  }
  std::optional<std::string> text = m_loader ? m_loader(asset) : std::nullopt;
  if (!text || KsJson::IsBlank(*text)) {
    GameDebug::LogError(TAG, kMissingTable);
    return;
  }
  try {
    // Parsed into a local, so an exception halfway through cannot leave a half-filled mergeLevel.
    MergeLevel table;
    engine::FromJsonText<engine::JsonMode::Engine>(*text, table);
    SetTable(std::move(table));
  } catch (const std::exception& e) {
    GameDebug::LogError(TAG, kMissingTable);
    GameDebug::Log(TAG, asset + ": " + e.what());
  }
}

void MergeLevelManager::SetTable(MergeLevel table) {
  // Later code dereferences rows unchecked, so null rows go first. The rows behind a removed one
  // move up by one level, because a row's position is its level.
  table.levelConfigs.erase(std::remove(table.levelConfigs.begin(), table.levelConfigs.end(), nullptr),
                           table.levelConfigs.end());
  // Unlike a failed load, an empty table discards the current one. This keeps the rule that a
  // table installed here has at least one row, which rows.back() relies on.
  if (table.levelConfigs.empty()) {
    GameDebug::LogError(TAG, kMissingTable);
    mergeLevel.reset();
    return;
  }
  mergeLevel = std::move(table);
  CheckThresholds();
}

// A threshold below 1 would let one grant complete levels forever; such a row takes the previous
// level's threshold instead.
void MergeLevelManager::CheckThresholds() {
  // Starting at 1 gives a bad first row a usable threshold. Thresholds 0, 20, -5, 40 become 1, 20,
  // 20, 40.
  int32_t previous = 1;
  int32_t level = 1;
  for (auto& row : mergeLevel->levelConfigs) {
    if (row->exp < 1) {
      GameDebug::LogError(TAG, "level " + std::to_string(level) + " exp " + std::to_string(row->exp) +
                                   " is below 1, using " + std::to_string(previous));
      row->exp = previous;
    }
    previous = row->exp;
    ++level;
  }
}

const std::vector<std::shared_ptr<MergeLevel::LevelConfig>>& MergeLevelManager::GetAllLevelConfig() const {
  return mergeLevel ? mergeLevel->levelConfigs : EmptyRows();
}

// Levels count from 1, and anything lower is read as level 1. Past the table, the A/B list
// continues it when index 1 is active; past that list, or without it, the threshold grows linearly
// from the last table row.
int32_t MergeLevelManager::GetLevelExp(int32_t level) const {
  if (!mergeLevel) return kUnreachableExp;
  const auto& rows = mergeLevel->levelConfigs;
  const int32_t n = static_cast<int32_t>(rows.size());
  if (level <= n) return rows[static_cast<size_t>(std::max(level, 1) - 1)]->exp;
  const int32_t last = rows.back()->exp;
  if (m_configIndex == 1 && Seam<ILevelABTest>::Find()) {
    const std::vector<int32_t> exps = Seam<ILevelABTest>::Find()->LevelExps();
    // The list continues where the table ends: with 50 rows, level 51 reads exps[0]. Here level >
    // n, so k is never negative.
    const int32_t k = level - n - 1;
    if (k < static_cast<int32_t>(exps.size())) {
      // The list is checked like the table: a value below 1 takes the level before.
      for (int32_t i = k; i >= 0; --i)
        if (exps[static_cast<size_t>(i)] >= 1) {
          if (i != k) GameDebug::LogError(TAG, "levelExps[" + std::to_string(k) + "] is below 1");
          return exps[static_cast<size_t>(i)];
        }
      GameDebug::LogError(TAG, "levelExps[" + std::to_string(k) + "] is below 1");
      // No entry from k down to 0 is usable, so the last table row is the nearest earlier level.
      return last;
    }
  }
  // Growth stops at kLastGrowingLevel. With 50 rows and a last threshold of 500, level 60 needs
  // 500 + 10 * 30 = 800, while level 100 and all later ones need 2000. The sum is made in 64 bits
  // and brought back into the int32_t range afterwards.
  const int64_t value =
      static_cast<int64_t>(last) + static_cast<int64_t>(std::min(level, kLastGrowingLevel) - n) * kExpPerLevelBeyond;
  return value > kUnreachableExp ? kUnreachableExp : static_cast<int32_t>(std::max<int64_t>(value, 1));
}

// Both indexes count from 0, unlike the level of the other overload. The returned pointer is the
// table's own reward, so a change made through it changes the table.
std::shared_ptr<MergeReward> MergeLevelManager::GetLevelReward(int32_t levelIndex, int32_t rewardIndex) const {
  const auto& rows = GetAllLevelConfig();
  if (levelIndex < 0 || levelIndex >= static_cast<int32_t>(rows.size())) return nullptr;
  const auto& rewards = rows[static_cast<size_t>(levelIndex)]->rewards;
  if (rewardIndex < 0 || rewardIndex >= static_cast<int32_t>(rewards.size())) return nullptr;
  return rewards[static_cast<size_t>(rewardIndex)];
}

// The level counts from 1. With onlyConfig the row is returned as configured, and a level past the
// table gives an empty list.
MergeRewardList MergeLevelManager::GetLevelReward(int32_t level, bool onlyConfig) const {
  if (!mergeLevel) return {};
  const auto& rows = mergeLevel->levelConfigs;
  const int32_t n = static_cast<int32_t>(rows.size());
  const int32_t i = level - 1;
  if (i < 0) return {};
  if (onlyConfig) return i >= n ? MergeRewardList{} : rows[static_cast<size_t>(i)]->rewards;
  // The last row already counts as open-ended: with 50 rows, levels 1 to 49 return here and level
  // 50 gets the built gift.
  if (i < n - 1) return rows[static_cast<size_t>(i)]->rewards;

  MergeRewardList result;
  for (const auto& r : rows.back()->rewards) {
    // The single gift below replaces the last row's own item rewards. The other rewards are
    // copied, so callers cannot alter the table through them.
    if (!r || r->type == MergeReward::RewardType::MergeItem) continue;
    auto copy = std::make_shared<MergeReward>();
    copy->type = r->type;
    copy->count = r->count;
    copy->mergeId = 0;
    result.push_back(std::move(copy));
  }
  auto gift = std::make_shared<MergeReward>();
  gift->type = MergeReward::RewardType::MergeItem;
  gift->count = 1;
  gift->mergeId = kLevelGiftId;
  // The id splits into group and level: 2300 is group 23, level 0.
  const MergeData::GiftItem* config =
      MergeDataManager::Instance ? MergeDataManager::Instance->GetGiftConfig(kLevelGiftId / 100, kLevelGiftId % 100)
                                 : nullptr;
  if (config) {
    // The products are copied one by one, so that later changes to the gift do not reach the
    // shared config.
    for (const auto& p : config->products)
      if (p) gift->products.push_back(std::make_shared<MergeData::ProductItem>(*p));
  } else {
    GameDebug::LogError(TAG, "no gift entry 2300: the level gift holds only the chain contents");
  }
  if (BoardShell::IsNewChainRule())
    AddNewRuleChainContents(gift->products);
  else
    AddOldRuleChainContents(gift->products);
  // Shuffled last, so the chain contents mix with the configured ones instead of following them.
  Shuffle(gift->products);
  result.push_back(std::move(gift));
  return result;
}

// Adds reward entries for the chains that start or upgrade at the player's level. Entry 0 belongs
// to level d - 1: with d = 20 and player level 22, the index is 22 + 1 - 20 = 3. A chain that
// starts now, at or after d, receives entries 0 to 3 together, to catch up; a chain in state
// Upgrade receives entry 3 alone.
void MergeLevelManager::AddNewRuleChainContents(MergeData::ProductList& products) const {
  const ChainSettingData* setting = ChainSettingData::Instance.get();
  if (!setting) return;
  const int32_t playerLevel = BoardShell::MergeLevel();
  // Set as soon as a chain matches either case, even if its index lies outside the entries and
  // nothing is added. The extra rewards are therefore paid when no chain matched, not when the
  // gift happens to be empty.
  bool marked = false;
  const std::vector<ILevelGiftChains::UserChain> chains = Seam<ILevelGiftChains>::Find()
                                                              ? Seam<ILevelGiftChains>::Find()->UserChains()
                                                              : std::vector<ILevelGiftChains::UserChain>{};
  for (const auto& chain : chains) {
    const ChainSettingData::ChainTree* tree = setting->GetTree(chain.groupId);
    const int32_t d = tree ? tree->startDisuseLevel : 0;
    const auto& rewards = setting->GetLevelRewards(tree);
    const int32_t count = static_cast<int32_t>(rewards.size());
    if (d > 0 && chain.startLevel >= d && chain.startLevel == playerLevel) {
      marked = true;
      const int32_t o = playerLevel + 1 - d;
      GameDebug::Log("Recovery", "分组" + std::to_string(chain.groupId) + "等级：" + std::to_string(playerLevel) +
                                     "overflow:" + std::to_string(o));
      if (o >= 0)
        for (int32_t k = 0; k <= o && k < count; ++k)
          AddPairs(products, chain.groupId, rewards[static_cast<size_t>(k)]);
    } else if (chain.state == ILevelGiftChains::ChainState::Upgrade) {
      marked = true;
      const int32_t delta = playerLevel - d + 1;
      if (delta < 0) {
        GameDebug::LogError("Recovery", "分组" + std::to_string(chain.groupId) + "等级：" +
                                            std::to_string(playerLevel) + "delta:" + std::to_string(delta) +
                                            " is before the first entry, nothing added");
      } else if (delta <= count - 1) {
        GameDebug::Log("Recovery", "分组" + std::to_string(chain.groupId) + "等级：" + std::to_string(playerLevel) +
                                       "delta:" + std::to_string(delta));
        AddPairs(products, chain.groupId, rewards[static_cast<size_t>(delta)]);
      }
    }
  }
  if (!marked)
    for (const auto& r : setting->extraRewards) AddItems(products, r.mergeId, r.count);
}

// Totals what the player holds of group g, in level 0 items: one of level 3 and two of level 1
// make 8 + 4 = 12. It covers waiting rewards, board, bag and containers; a place left out would
// make AddOldRuleChainContents give too much.
int64_t MergeLevelManager::HeldValue(int32_t g) {
  int64_t total = 0;
  auto add = [&](int32_t id) {
    if (id / 100 == g) total += Pow2(id % 100);
  };
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic || !logic->userMergeData) return 0;
  const UserMergeData& data = *logic->userMergeData;
  for (const auto& reward : data.rewardItems) {
    if (!reward) continue;
    add(reward->mergeId);
    for (int32_t id : reward->products) add(id);
  }
  auto addCell = [&](const UserMergeData::ArrayMergeItem& grid, int32_t x, int32_t y) {
    if (!grid.Contains(x, y)) return;
    const auto& item = grid(x, y);
    if (!item || item->groupId < 0) return;
    // The item and its prepared products are tested separately, so a generator of another group
    // still contributes the products of group g it holds.
    add(item->groupId * 100 + item->mergeLevel);
    for (int32_t id : item->prepareProducts) add(id);
  };
  for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
    for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y) {
      addCell(data.mergeItems, x, y);
      addCell(data.bagItems, x, y);
    }
  for (const auto& bag : data.containerBag) {
    // Containers are matched by their own group; the items inside are then counted by level alone.
    if (!bag || bag->bagGroupId != g) continue;
    for (const auto& item : bag->mergeItemList)
      if (item) total += Pow2(item->mergeLevel);
  }
  return total;
}

// Normally each current chain adds level 0 items in its configured count. While a group is being
// retired, that group instead receives what it lacks for one item of its top level, spread over
// the levels left until the finish level.
void MergeLevelManager::AddOldRuleChainContents(MergeData::ProductList& products) const {
  const ChainSettingData* setting = ChainSettingData::Instance.get();
  const std::vector<int32_t> chains = BoardShell::GetCurrentChains();
  auto rewardCount = [&](int32_t h) { return setting ? setting->GetLevelRewardCount(h) : 0; };
  ILevelGiftChains* manager = Seam<ILevelGiftChains>::Find();
  if (!manager || !manager->IsDisuseRunning()) {
    for (int32_t h : chains) AddItems(products, h * 100, rewardCount(h));
    return;
  }
  const int32_t g = manager->GetCurrentDisuseGroup();
  const int32_t left = manager->GetFinishLevel() - BoardShell::MergeLevel();
  const int64_t held = HeldValue(g);
  GameDebug::Log("ChainManager", "场上" + std::to_string(held) + "个");
  const int32_t top = MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(g) : 0;
  // With top level 6 and 10 held, 64 - 10 = 54 are needed.
  const int64_t need = Pow2(top) - held;
  // Dividing by 2^left - 1 makes the shares double from level to level. With 54 needed and 2
  // levels left, 54 / 3 = 18 is given now; next level 36 are missing and 36 / 1 = 36 completes the
  // item. Remainders lost to integer division return in the next need, as it is computed from what
  // is held. With no level left the whole need is given, which also avoids dividing by zero.
  int64_t give = 0;
  if (need <= 0)
    give = 0;
  else if (left < 1)
    give = need;
  else
    give = need / (Pow2(left) - 1);
  GameDebug::Log("ChainManager", "需要" + std::to_string(need) + "个");
  GameDebug::Log("ChainManager", "放出" + std::to_string(give) + "个");
  // Writes give in binary, one item per set bit, highest level first: 18 = 16 + 2 becomes one item
  // of level 4 and one of level 1. This takes the fewest items for the amount.
  for (int32_t b = 62; b >= 0; --b)
    if (give & (int64_t{1} << b)) AddItems(products, g * 100 + b, 1);
  for (int32_t h : chains)
    if (h != g) AddItems(products, h * 100, rewardCount(h));
}

}  // namespace lk
