/*
 * Reads three value tables once, in the constructor, and answers from them what an item is worth.
 * An item id packs its chain and level as group * 100 + level, so 1203 is level 3 of group 12.
 * Values double with each level, are scaled by the multiplier the player's progress selects, and
 * are rounded up to whole numbers. Most queries look at the switch again on each call; when it is
 * on but a row is absent, they fall back to a power of two or a neutral number, several with an
 * error line.
 */
#include "progression/values/item_value_manager.h"

#include <cmath>
#include <exception>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/merge_logic.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "progression/values/value_configs.h"
#include "shell/module_switch.h"

namespace lk {

namespace {

float Pow2(int32_t level) { return std::pow(2.0f, static_cast<float>(level)); }
// Rounding up keeps a small positive value from turning into 0: 0.2 becomes 1 and 5.2 becomes 6.
int32_t Ceil(float value) { return static_cast<int32_t>(std::ceil(value)); }

// One table's rows; a missing or unreadable asset leaves the table empty with an error line, so
// every lookup falls back to the neutral values instead of stopping the start-up.
template <typename Row>
std::vector<Row> ReadRows(const ItemValueManager::TextLoader& loader, std::string_view assetName) {
  // An empty loader counts as a missing asset, so it ends in the same error line and an empty
  // table.
  std::optional<std::string> text = loader ? loader(assetName) : std::nullopt;
  if (!text) {
    GameDebug::LogError(ItemValueManager::kTag, "missing value table " + std::string(assetName));
    return {};
  }
  try {
    auto list = KsJson::FromEngineJson<JsonTemplate<Row>>(*text);
    // A null list falls through to the empty result below without an error line.
    if (list) return std::move(list->values);
  } catch (const std::exception& e) {
    GameDebug::LogError(ItemValueManager::kTag, "unreadable value table " + std::string(assetName) + ": " + e.what());
  }
  return {};
}

void LogRepeated(std::string_view assetName, int32_t id) {
  GameDebug::LogError(ItemValueManager::kTag,
                      std::string(assetName) + " repeats the id " + std::to_string(id) + "; the first row is kept");
}

}  // namespace

std::optional<std::string> ItemValueManager::BundleText(std::string_view assetName) {
  std::shared_ptr<const TextAsset> asset = GameBundleManager::GetTextAsset(std::string(assetName));
  if (!asset) return std::nullopt;
  return asset->text;
}

ItemValueManager::ItemValueManager() : ItemValueManager(&ItemValueManager::BundleText) {}

ItemValueManager::ItemValueManager(TextLoader loader) : loader_(std::move(loader)) {
  // The check comes before Instance and the seam are touched, so a second manager fails while the
  // first one stays in service.
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  Seam<IItemValueManager>::Install(*this);
  LoadData();
}

ItemValueManager::~ItemValueManager() {
  if (Instance == this) Instance = nullptr;
  Seam<IItemValueManager>::Withdraw(this);
}

bool ItemValueManager::UseNewConfig() const { return ModuleSwitch::IsOn(&ModuleSwitch::NewValueConfig); }

void ItemValueManager::LoadData() {
  // With the switch off the maps stay empty, and the queries that skip the switch answer with
  // their fallbacks.
  if (!UseNewConfig()) return;

  m_difficultyValues.clear();
  for (const auto& row : ReadRows<GenData::DifficultyConfig>(loader_, "DifficultyConfig")) {
    DifficultyValue v;
    v.rootGroup = row.rootGroup;
    v.baseValue = row.baseValue;
    v.starRate = row.starRate;
    // The order matters: ReachedValue uses the reached level as the index into this list, and all
    // ten entries must be there for its clamp to hold.
    v.values = {row.value0, row.value1, row.value2, row.value3, row.value4,
                row.value5, row.value6, row.value7, row.value8, row.value9};
    // emplace does not overwrite, so of two rows with one id the first in the table wins.
    if (!m_difficultyValues.emplace(row.groupId, std::move(v)).second) LogRepeated("DifficultyConfig", row.groupId);
  }

  m_transactionValues.clear();
  for (const auto& row : ReadRows<GenData::TransactionConfig>(loader_, "TransactionConfig"))
    if (!m_transactionValues.emplace(row.itemId, row.value).second) LogRepeated("TransactionConfig", row.itemId);

  m_coverTaskConfigs.clear();
  for (const auto& row : ReadRows<GenData::CoverTaskConfig>(loader_, "CoverTaskConfig"))
    if (!m_coverTaskConfigs.emplace(row.itemId, row.count).second) LogRepeated("CoverTaskConfig", row.itemId);
}

float ItemValueManager::ReachedValue(const DifficultyValue& row) {
  // The level comes from the row's root chain, which may differ from the item's own chain. It is
  // clamped to the ten values: 12 reads value9 and -1 reads value0. Before the merge logic exists,
  // value0 is used.
  int32_t index = MergeLogic::Instance ? MergeLogic::Instance->GetMaxInfoLevel(row.rootGroup) : 0;
  if (index > kLastValueIndex) index = kLastValueIndex;
  if (index < 0) index = 0;
  return row.values[static_cast<size_t>(index)];
}

void ItemValueManager::LogDifficultyError(int32_t groupId, int32_t level) {
  GameDebug::LogError(kTag, "难度系数配置中未找到该元素，id：" + std::to_string(groupId * 100 + level));
}

int32_t ItemValueManager::GetDifficultyValue(int32_t groupId, int32_t level) const {
  if (UseNewConfig()) {
    auto it = m_difficultyValues.find(groupId);
    // With a reached multiplier of 1.3, level 2 gives 1.3 * 4 = 5.2, so 6. Without a row the same
    // level gives 4.
    if (it != m_difficultyValues.end()) return Ceil(ReachedValue(it->second) * Pow2(level));
    LogDifficultyError(groupId, level);
  }
  return Ceil(Pow2(level));
}

float ItemValueManager::GetDifficultyRatio(int32_t groupId, int32_t level) const {
  if (!UseNewConfig()) return 1;
  auto it = m_difficultyValues.find(groupId);
  if (it == m_difficultyValues.end()) {
    LogDifficultyError(groupId, level);
    return 1;
  }
  // A zero base would turn every scaled value into infinity; the chain counts as unscaled.
  if (it->second.baseValue == 0) {
    GameDebug::LogError(kTag, "baseValue is 0 in DifficultyConfig, id：" + std::to_string(groupId * 100 + level));
    return 1;
  }
  // The ratio tells how far the reached multiplier lies above the base: 3 over a base of 2 gives
  // 1.5. The level argument serves only the error lines.
  return ReachedValue(it->second) / it->second.baseValue;
}

int32_t ItemValueManager::GetTransactionValue(int32_t itemId) const {
  if (!UseNewConfig()) return 1;
  const int32_t group = itemId / 100;
  const int32_t level = itemId % 100;
  auto it = m_transactionValues.find(itemId);
  // A configured value of 10 at a ratio of 1.5 sells for 15. If the chain has no difficulty row
  // the ratio is 1 and the configured value stands.
  if (it != m_transactionValues.end()) return Ceil(it->second * GetDifficultyRatio(group, level));
  GameDebug::LogError(kTag, "交易价值配置中未找到该元素，id：" + std::to_string(itemId));
  return GetDifficultyValue(group, level);
}

// The configured value without the difficulty ratio. The switch is not asked; an item without a
// row, as when the tables were not loaded, gives two to the power of its level.
int32_t ItemValueManager::GetTransactionConfigValue(int32_t itemId) const {
  auto it = m_transactionValues.find(itemId);
  if (it != m_transactionValues.end()) return Ceil(it->second);
  return Ceil(Pow2(itemId % 100));
}

// Uses the row's baseValue in place of the reached multiplier, so the result does not move with
// the player's progress.
int32_t ItemValueManager::GetBaseDifficultyValue(int32_t groupId, int32_t level) const {
  if (UseNewConfig()) {
    auto it = m_difficultyValues.find(groupId);
    if (it != m_difficultyValues.end()) return Ceil(it->second.baseValue * Pow2(level));
    LogDifficultyError(groupId, level);
  }
  return Ceil(Pow2(level));
}

float ItemValueManager::GetStartRatio(int32_t mergeId) const {
  auto it = m_difficultyValues.find(mergeId / 100);
  return it == m_difficultyValues.end() ? 1.0f : it->second.starRate;
}

int32_t ItemValueManager::GetTaskStarValue(
    const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collectItems) const {
  int32_t stars = 0;
  for (const auto& collect : collectItems) {
    if (!collect) continue;
    const int32_t group = collect->mergeId / 100;
    const int32_t level = collect->mergeId % 100;
    const int32_t base = GetBaseDifficultyValue(group, level);
    // Each entry is rounded up on its own, not the sum. Base 16, count 2 and rate 1 give 32 / 30,
    // so 2 stars; two such entries give 4, where rounding the sum of 64 / 30 would give 3.
    const float value = static_cast<float>(base * collect->count) / (GetStartRatio(collect->mergeId) * 30.0f);
    stars += Ceil(value);
  }
  return stars;
}

// A cover task is due when the item has a row, the held count reaches the row's count and no
// current task already asks for the item. With a count of 5, holding 4 answers false and holding 5
// goes on to the task check.
bool ItemValueManager::NeedCreateCoverTask(int32_t itemId) const {
  if (!UseNewConfig()) return false;
  auto it = m_coverTaskConfigs.find(itemId);
  if (it == m_coverTaskConfigs.end()) return false;
  const int32_t held = MergeLogic::Instance ? MergeLogic::Instance->GetAreaItemCount(itemId) : 0;
  if (held < it->second) return false;
  // Without an installed task source there is no task to collide with, and the held count alone
  // decides.
  if (Seam<IMergeTaskSource>::Find())
    for (const auto& task : Seam<IMergeTaskSource>::Find()->currentTasks()) {
      if (!task) continue;
      for (const auto& collect : task->collects)
        if (collect && collect->mergeId == itemId) return false;
    }
  return true;
}

// An item without a row asks for a single piece.
int32_t ItemValueManager::GetCoverTaskCollectCount(int32_t itemId) const {
  auto it = m_coverTaskConfigs.find(itemId);
  return it == m_coverTaskConfigs.end() ? 1 : it->second;
}

}  // namespace lk
