// The late game's costs that grow with the data: one batch of four generated tasks on a full
// board and bag (per candidate a walk up the production tree and a 126-slot scan with value
// lookups), and the lost-generator pass over 20 chain trees against a task configuration of
// 3,000 tasks.
#include <benchmark/benchmark.h>

#include "bench/bench_support.h"

#include <memory>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board/user_merge_data.h"
#include "framework/ks_json.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/tasks/infinite_task_builder.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"

namespace {

// Groups 1-20 are items of 8 levels; groups 40-59 their generators (top level 4, turning new),
// each also fed by the next generator so the production tree is 20 deep.
lk::MergeData Tables() {
  lk::MergeData d;
  lk::MergeData::MergeGroup items;
  // Levels count from 0, so a maximum of 7 gives 8 levels and a maximum of 4 gives a generator 5.
  items.maxLevel = 7;
  lk::MergeData::MergeGroup gens;
  gens.maxLevel = 4;
  for (int g = 1; g <= 20; ++g) {
    d.groupConfig.Add(g, items);
    d.groupConfig.Add(39 + g, gens);
    lk::MergeData::ContainerItem gen = benchsupport::Generator();
    gen.overType = lk::MergeData::ContainerItem::OverType::BecomeNew;
    gen.products.clear();
    // An id is group * 100 + level. For g = 1, generator group 40 yields 100 (its item) and 4100
    // (the next generator); for g = 20 the second id is 6000, whose group 60 is not in the tables,
    // so the chain of generators ends there.
    for (int id : {g * 100, (39 + g + 1) * 100}) {
      auto p = std::make_shared<lk::MergeData::ProductItem>();
      p->mergeId = id;
      p->value = 1;
      gen.products.push_back(p);
    }
    for (int level = 0; level <= 4; ++level) d.containerConfig.Add((39 + g) * 100 + level, gen);
  }
  return d;
}

// The fixture both benchmarks build on. Members are constructed in declaration order, so the save
// folder and the tables exist before the constructor body makes the logic, and they outlive it
// because the destructor drops the logic first.
struct LateGameBench {
  benchsupport::SaveFolder folder{"generated_tasks"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager = benchsupport::BoardTables(Tables());
  std::unique_ptr<lk::MergeLogic> logic;

  LateGameBench() {
    logic = std::make_unique<lk::MergeLogic>();
    logic->InitGame();
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        // The 63 cells cycle through the 20 groups: x = 2, y = 1 gives 1 + 19 % 20 = 20, and the
        // next cell starts again at 1. Each bag slot gets the top-level generator of the same
        // group, with 12 queued products.
        const int g = 1 + (x * 9 + y) % 20;
        logic->userMergeData->mergeItems(x, y) = std::make_shared<lk::UserMergeData::MergeItem>(g, y % 5);
        auto gen = std::make_shared<lk::UserMergeData::MergeItem>(39 + g, 4);
        gen->products.assign(12, g * 100);
        logic->userMergeData->bagItems(x, y) = gen;
      }
    // The slots above were written directly, so the item counts are taken again once all are
    // filled.
    logic->RefreshItemCount();
  }
  ~LateGameBench() {
    logic.reset();
    // The static pointer must not outlive the object it named, since the next benchmark runs in
    // the same process.
    lk::MergeLogic::Instance = nullptr;
  }
};

void BM_GeneratedBatchOnAFullBoard(benchmark::State& state) {
  LateGameBench bench;
  int64_t made = 0;
  for (auto _ : state) {
    // Refilled for each batch, because every build below removes the group it chose so that later
    // tasks of the batch cannot take it again.
    std::vector<int32_t> candidates = {3, 7, 11, 15};
    for (int d = 1; d <= 4; ++d) {
      lk::InfiniteTaskBuilder::Request r;
      r.difficulty = d;
      // The value range doubles with difficulty: 2 to 4 at difficulty 1, 16 to 32 at difficulty 4.
      r.minValue = 1 << d;
      r.maxValue = 2 << d;
      r.candidates = candidates;
      r.fillerGroups = {1, 2, 3, 4, 5};
      r.starValue = [](const lk::InfiniteTaskBuilder::Collects& c) { return static_cast<int32_t>(c.size()); };
      auto result = lk::InfiniteTaskBuilder::Build(r);
      std::erase(candidates, result.group);
      made += result.task != nullptr;
    }
  }
  benchmark::DoNotOptimize(made);
}
BENCHMARK(BM_GeneratedBatchOnAFullBoard);

void BM_RecoveryPassWithAFullTaskConfiguration(benchmark::State& state) {
  LateGameBench bench;
  lk::MergeTask config;
  for (int chapter = 1; chapter <= 30; ++chapter) {
    auto c = std::make_shared<lk::MergeTask::TaskChapter>();
    c->chapterId = chapter;
    for (int group = 0; group < 10; ++group) {
      auto gr = std::make_shared<lk::MergeTask::TaskGroup>();
      gr->groupId = group;
      for (int t = 0; t < 10; ++t) {
        // Unique because group * 10 + t stays below 100: chapter 30, group 9, task 9 gives 30099.
        const int id = chapter * 1000 + group * 10 + t;
        gr->tasks.push_back(id);
        auto task = std::make_shared<lk::MergeTask::TaskItem>();
        task->id = id;
        auto reward = std::make_shared<lk::MergeReward>();
        // Spreads level 1 generators evenly over groups 40 to 59: task 1005 rewards 4501, and each
        // group is rewarded 150 times in the 3,000 tasks.
        reward->mergeId = (40 + id % 20) * 100 + 1;
        task->rewards.push_back(reward);
        config.taskItems.push_back(task);
      }
      c->groups.push_back(gr);
    }
    config.taskChapters.push_back(c);
  }
  const std::string text = lk::KsJson::ToEngineJson(config);
  auto tasks =
      std::make_unique<lk::MergeTaskManager>([text](std::string_view) { return std::optional<std::string>(text); });
  auto settings = std::make_shared<lk::ChainSettingData>();
  settings->isNewRule = true;
  for (int g = 0; g < 20; ++g) {
    auto& tree = settings->chainTree.emplace_back();
    tree.containerGroupId = 40 + g;
    tree.startDisuseLevel = 1;
    tree.levelRewards.resize(40);
  }
  lk::ChainSettingData::Instance = settings;
  // Installed before the chain manager is constructed, and returns no text.
  lk::NewChainManager::ChainSettingText = [] { return std::optional<std::string>(); };
  lk::LocalUser::Current->MergeLevel = 20;
  auto chains = std::make_unique<lk::NewChainManager>();
  chains->userData.userChains.clear();
  for (int g = 0; g < 20; ++g) {
    lk::NewChainManager::UserChain c;
    c.groupId = 40 + g;
    c.state = lk::NewChainManager::UserChainState::Active;
    chains->userData.userChains.push_back(c);
  }
  for (auto _ : state) {
    // This flag is static and outlasts a pass, so it is cleared to start each iteration from the
    // same state.
    lk::NewChainManager::recoveryRan = false;
    chains->TryRecoveryContainers();
    state.PauseTiming();
    // Emptied outside the timing so that rewards cannot pile up from one pass to the next.
    bench.logic->userMergeData->rewardItems.clear();
    state.ResumeTiming();
  }
  chains.reset();
  lk::NewChainManager::Instance = nullptr;
  lk::NewChainManager::ChainSettingText = nullptr;
  lk::ChainSettingData::Instance.reset();
  tasks.reset();
  lk::LocalUser::Current->MergeLevel = 0;
}
BENCHMARK(BM_RecoveryPassWithAFullTaskConfiguration);

}  // namespace
