// Every item value reads how far the player has merged the row's root chain, and the task
// builders ask for values in loops: 10,000 lookups over 20 chains.
#include <benchmark/benchmark.h>

#include <unistd.h>
#include "bench/bench_support.h"

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/user_merge_data.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "progression/values/item_value_manager.h"
#include "progression/values/value_configs.h"
#include "shell/module_switch.h"

namespace {

// Times difficulty and transaction value lookups on one ItemValueManager fed from tables built in
// memory. ValueBench prepares the board tables, the merge progress and the shared module switch,
// then builds the manager with a callback that hands out the tables as JSON text by name and owns
// its copies of that text. BM_ItemValueLookups makes this setup once, outside the timed loop.
// Teardown drops the values first, then the logic and the tables; the save folder goes last
// because it is the first member.
struct ValueBench {
  benchsupport::SaveFolder folder{"value"};
  benchsupport::EmptyAreas areas;
  std::unique_ptr<lk::MergeDataManager> manager;
  std::unique_ptr<lk::MergeLogic> logic;
  std::unique_ptr<lk::ItemValueManager> values;

  ValueBench() {
    lk::MergeData d;
    lk::MergeData::MergeGroup g;
    g.maxLevel = 9;
    lk::JsonTemplate<lk::GenData::DifficultyConfig> rows;
    lk::JsonTemplate<lk::GenData::TransactionConfig> sells;
    for (int group = 1; group <= 20; ++group) {
      d.groupConfig.Add(group, g);
      lk::GenData::DifficultyConfig r;
      r.groupId = group;
      r.rootGroup = group;
      r.baseValue = 1;
      r.starRate = 1;
      r.value0 = r.value1 = r.value2 = r.value3 = r.value4 = 1.5f;
      r.value5 = r.value6 = r.value7 = r.value8 = r.value9 = 2;
      rows.values.push_back(r);
      // An id is the group times 100 plus the level, so group 3 at level 7 is 307. The timed loop
      // builds its ids the same way.
      for (int level = 0; level <= 9; ++level) sells.values.push_back({group * 100 + level, 4});
    }
    manager = benchsupport::BoardTables(d);
    logic = std::make_unique<lk::MergeLogic>();
    // Progress differs by chain: group 13 is marked for levels 0 to 3, but groups 10 and 20 for
    // level 0 alone.
    for (int group = 1; group <= 20; ++group)
      for (int level = 0; level <= group % 10; ++level) logic->SetUserMergedInfo(group, level, 2);
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->NewValueConfig.cloudKey = "NewValueConfig";
    lk::ModuleSwitch::Instance->NewValueConfig.m_active = 1;
    const std::string rowText = lk::KsJson::ToEngineJson(rows);
    const std::string sellText = lk::KsJson::ToEngineJson(sells);
    values = std::make_unique<lk::ItemValueManager>(
        [rowText, sellText](std::string_view name) -> std::optional<std::string> {
          if (name == "DifficultyConfig") return rowText;
          if (name == "TransactionConfig") return sellText;
          return std::string(R"({"values":[]})");
        });
  }
  ~ValueBench() {
    values.reset();
    logic.reset();
    manager.reset();
    lk::ModuleSwitch::Instance.reset();
  }
};

void BM_ItemValueLookups(benchmark::State& state) {
  ValueBench bench;
  for (auto _ : state) {
    int64_t sum = 0;
    for (int i = 0; i < 10000; ++i) {
      // Because 20 is a multiple of 10, group and level move together: i = 13 and i = 33 both give
      // 1403. The loop therefore cycles through 20 distinct ids, 500 times each.
      const int32_t id = (1 + i % 20) * 100 + i % 10;
      sum += bench.values->GetDifficultyValue(id) + bench.values->GetTransactionValue(id);
    }
    benchmark::DoNotOptimize(sum);
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations()) * 10000);
}
BENCHMARK(BM_ItemValueLookups)->Unit(benchmark::kMicrosecond);

}  // namespace
