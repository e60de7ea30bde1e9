/*
 * Estimates how much of each candidate group the board can supply, picks the richest group and
 * turns a value band into a task with one or two requirements. ProducerFactors walks from a group
 * to the generators that yield it, and BoardValue applies those factors to the items on the board
 * and in the bag. Build compares the sums, adjusts the top of the band for difficulty, chooses the
 * items and attaches the rewards. Nothing is stored between calls; the board, the configuration
 * and the difficulty managers are read afresh.
 */
#include "progression/tasks/infinite_task_builder.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/values/item_value_manager.h"
#include "shell/setting_records.h"

namespace lk {

namespace {

using Overs = MergeData::ContainerItem::OverType;

// Climbs from a group to its producers, each judged by its configuration at the top level.
// Producers without a configuration or of type CD are left out, and so is whatever lies above
// them.
void FindNextItem(int32_t group, float time, std::map<int32_t, float>& factors, std::set<int32_t>& visited) {
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return;
  for (int32_t producer : data->GetFromGroupList(group)) {
    const int32_t top = data->GetGroupMaxLevel(producer);
    const MergeData::ContainerItem* config = data->GetContainerConfig(producer, top);
    if (!config || config->overType == Overs::CD) continue;
    float weights = 0;
    for (const auto& p : config->products)
      if (p) weights += static_cast<float>(p->value);
    for (const auto& p : config->products) {
      if (!p || p->mergeId / 100 != group) continue;
      // The weights of all products share out the output, and dividing by 2 to the power of top
      // brings it down to one level-0 unit. With times 10, weights 100, a product value of 20 and
      // top 3, time is multiplied by 10 / 100 * 20 / 8 = 0.25.
      if (weights > 0)
        time =
            time * (static_cast<float>(config->times) / weights) * static_cast<float>(p->value) / std::ldexp(1.0f, top);
      if (config->overType == Overs::BecomeNew) time *= 2;
      // A producer reached by several paths keeps the factor that was found first, since emplace
      // does not overwrite.
      factors.emplace(producer, time);
      if (visited.insert(producer).second) FindNextItem(producer, time, factors, visited);
      break;
    }
  }
}

int32_t TaskValue(int32_t mergeId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetItemTaskValue(mergeId) : 0;
}

bool Available(int32_t mergeId) {
  return mergeId >= 0 && MergeDataManager::Instance && MergeDataManager::Instance->IsAvailableItem(mergeId);
}

int32_t Near(int32_t group, int32_t value, bool stepUp) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetNearTaskValueItem(group, value, stepUp) : -1;
}

template <typename Fn>
void ScanBoard(Fn&& fn) {
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic) return;
  for (int32_t x = 0; x < MergeLogic::BlockCountX; ++x)
    for (int32_t y = 0; y < MergeLogic::BlockCountY; ++y) {
      if (auto item = logic->GetAreaItem(x, y)) fn(*item);
      if (auto item = logic->GetBagItem(x, y)) fn(*item);
    }
}

// The neutral score 1 is returned for a group without a chain and when the manager of the rule in
// force is absent, which leaves the band top unchanged.
float DifficultyScore(int32_t group) {
  const ChainSettingData* settings = ChainSettingData::Instance.get();
  const int32_t chain = settings ? settings->GetContainerId(group) : -1;
  if (chain < 0) return 1;
  // Only the manager of the rule in force exists.
  if (settings->isNewRule && NewChainManager::Instance) return NewChainManager::Instance->GetDifficultScore(chain);
  if (!settings->isNewRule && ChainManager::Instance) return ChainManager::Instance->GetDifficultScore(chain);
  return 1;
}

}  // namespace

std::map<int32_t, float> InfiniteTaskBuilder::ProducerFactors(int32_t group) {
  std::map<int32_t, float> factors;
  std::set<int32_t> visited{group};
  FindNextItem(group, 1.0f, factors, visited);
  return factors;
}

int64_t InfiniteTaskBuilder::BoardValue(int32_t group, int32_t maxValue, const std::map<int32_t, float>& factors) {
  const MergeDataManager* data = MergeDataManager::Instance;
  if (!data) return 0;
  const int32_t baseValue = TaskValue(MergeDataManager::GetMergeId(group, 0));
  int64_t value = 0;
  ScanBoard([&](const UserMergeData::MergeItem& item) {
    if (item.groupId == group) {
      const int32_t v = TaskValue(item.MergeId());
      if (v < maxValue) value += v;
    }
    // There is no return after the first sum: an item of the group that also appears among the
    // producers counts both for itself and for what it yields.
    auto f = factors.find(item.groupId);
    if (f == factors.end()) return;
    // CD generators and items without a configuration count as one full charge. For the others the
    // integer division counts whole charges, so 25 products with times 10 give 2. With factor
    // 0.25, base value 4 and level 3 that item adds 2 * 0.25 * 4 * 8 = 16.
    int32_t charge = 1;
    const MergeData::ContainerItem* config = data->GetContainerConfig(item.groupId, item.mergeLevel);
    if (config && config->overType != Overs::CD)
      charge = config->times > 0 ? static_cast<int32_t>(item.products.size()) / config->times : 0;
    value += static_cast<int64_t>(std::ceil(static_cast<float>(charge) * f->second * static_cast<float>(baseValue) *
                                            std::ldexp(1.0f, item.mergeLevel)));
  });
  return value;
}

InfiniteTaskBuilder::Result InfiniteTaskBuilder::Build(const Request& request) {
  Result result;
  if (request.candidates.empty()) {
    if (request.variant == Variant::Generated) GameDebug::LogError(kTag, kNoCandidate);
    return result;
  }
  int64_t best = -1;
  for (int32_t group : request.candidates) {
    const int64_t v = BoardValue(group, request.maxValue, ProducerFactors(group));
    // On equal values the later candidate wins, so the order of the candidates matters.
    if (v >= best) {
      best = v;
      result.group = group;
    }
  }
  const int32_t G = result.group;
  const int64_t v = best;

  int32_t maxValue = request.maxValue;
  const ItemValueManager* values = ItemValueManager::Instance;
  if (values && values->UseNewConfig()) {
    // A ratio above 1 lowers the band top and one below 1 raises it: 100 with ratio 1.5 becomes
    // 67. The board values were already summed with the caller's own maxValue.
    const float ratio = values->GetDifficultyRatio(G, 0);
    if (ratio > 0) maxValue = static_cast<int32_t>(std::ceil(static_cast<float>(maxValue) / ratio));
  } else {
    // In the Generated variant groups 12 and 28 keep the caller's band top as it is.
    const bool unscaled = request.variant == Variant::Generated && (G == 12 || G == 28);
    if (!unscaled) {
      const float score = DifficultyScore(G);
      if (score > 0) maxValue = static_cast<int32_t>(std::ceil(static_cast<float>(maxValue) / score));
      if (request.variant == Variant::SpContainer && request.eventDifficultTime > 0)
        maxValue = static_cast<int32_t>(std::ceil(static_cast<float>(maxValue) / request.eventDifficultTime));
    }
  }

  std::vector<int32_t> ids;
  const int32_t minValue = request.minValue;
  // Take minValue 50 and an adjusted maxValue of 120. A board value of 80 asks for an item near
  // 80, and 300 asks for one near 120. With 40 the empty cells decide: 13 or more ask near 120,
  // while 12 ask near 50 and add a filler worth less than 25.
  if (v > minValue) {
    ids.push_back(v <= maxValue ? Near(G, static_cast<int32_t>(v), true) : Near(G, maxValue, false));
  } else if (MergeLogic::Instance && MergeLogic::Instance->GetEmptyAreaCount() >= kRoomyBoard) {
    ids.push_back(Near(G, maxValue, false));
  } else {
    ids.push_back(Near(G, minValue, true));
    const float cheap = static_cast<float>(minValue) * 0.5f;
    // What the player holds anywhere, in the bag too, can be handed in at once.
    std::vector<int32_t> fillers;
    ScanBoard([&](const UserMergeData::MergeItem& item) {
      if (item.groupId == G) return;
      if (std::find(request.fillerGroups.begin(), request.fillerGroups.end(), item.groupId) ==
          request.fillerGroups.end())
        return;
      if (static_cast<float>(TaskValue(item.MergeId())) < cheap) fillers.push_back(item.MergeId());
    });
    if (!fillers.empty()) {
      ids.push_back(AppExtensions::Shuffle(fillers, true).front());
    } else if (request.drawFallbackGroup) {
      const int32_t group = request.drawFallbackGroup();
      if (group >= 0) ids.push_back(Near(group, static_cast<int32_t>(std::ceil(cheap)), false));
    }
  }

  Collects collects;
  for (int32_t id : ids) {
    // Near gives -1 without merge data, and such ids are dropped here. If none is left, the result
    // still names the group but has no task, so callers must check both.
    if (!Available(id)) continue;
    auto c = std::make_shared<MergeTask::CollectItem>();
    c->mergeId = id;
    c->count = 1;
    collects.push_back(std::move(c));
  }
  if (collects.empty()) return result;
  auto task = std::make_shared<MergeTask::TaskItem>();
  task->collects = collects;
  auto stars = std::make_shared<MergeReward>();
  stars->type = MergeReward::RewardType::Star;
  stars->count = request.starValue ? request.starValue(collects) : 0;
  auto race = std::make_shared<MergeReward>();
  race->type = MergeReward::RewardType::RacePoint;
  race->count = request.difficulty;
  task->rewards = {stars, race};
  result.task = std::move(task);
  return result;
}

}  // namespace lk
