// Shared fixture of the board tests: a clean global state per test (singletons, seams, log sink,
// random stream) and helpers that build item tables in code and hand them to the manager as text.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/item_values.h"
#include "board/config/merge_bag_config.h"
#include "board/config/merge_data.h"
#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "board/config/reward_pipeline.h"
#include "board/config/side_board_query.h"
#include "engine/log.h"
#include "engine/random.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk::test {

struct LogLine {
  engine::LogLevel level;
  // An owned copy, because the text handed to the sink is only a view.
  std::string text;
};

inline std::shared_ptr<MergeData::ProductItem> Product(int32_t mergeId, int32_t value) {
  auto p = std::make_shared<MergeData::ProductItem>();
  p->mergeId = mergeId;
  p->value = value;
  return p;
}

inline MergeData::MergeGroup Group(int32_t maxLevel, std::string resName, float time = 1.0f, float add = 0.0f) {
  MergeData::MergeGroup g;
  g.maxLevel = maxLevel;
  // Built before the next line moves resName away; in the other order the name would lose its
  // first part. "Cup" gives the name "Cupname".
  g.name = resName + "name";
  g.resName = std::move(resName);
  g.time = time;
  g.add = add;
  return g;
}

inline MergeData::ContainerItem Generator(MergeData::ProductList products, MergeData::ProductList autoProducts = {}) {
  MergeData::ContainerItem c;
  // Fixed values, so that tests that care only about the products need not give them.
  c.times = 10;
  c.cd = 600;
  c.products = std::move(products);
  c.autoProducts = std::move(autoProducts);
  return c;
}

class BoardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    GameDebug::CloseLog = false;
    // The sink captures this fixture, so TearDown has to take it out again before the fixture is
    // destroyed.
    engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      logs.push_back({level, std::string(text)});
    });
    // The same seed before each test makes random draws repeatable, whatever ran earlier.
    engine::Random::InitState(1234);
  }
  void TearDown() override {
    manager.reset();
    // Seams and setting instances are global and outlive the fixture; left set, they would leak
    // into the next test.
    Seam<IItemValueManager>::Replace(nullptr);
    Seam<IGameRewardManager>::Replace(nullptr);
    Seam<ISideBoardQuery>::Replace(nullptr);
    MergeBaseSettingData::Instance.reset();
    MergeItemSortSettingData::Instance.reset();
    engine::Log::SetSink({});
  }

  // Makes the manager read its two assets from `assets` (absent names read as missing).
  MergeDataManager& Load() {
    // The reader looks into the map when the manager asks, so assets must be filled in before they
    // are read.
    manager = std::make_unique<MergeDataManager>([this](std::string_view name) -> std::optional<std::string> {
      auto it = assets.find(std::string(name));
      if (it == assets.end()) return std::nullopt;
      return it->second;
    });
    return *manager;
  }
  MergeDataManager& Load(const MergeData& data) {
    assets["MergeData"] = KsJson::ToEngineJson(data);
    // An empty bag table is supplied only if the test has not put in its own, while "MergeData" is
    // always overwritten.
    if (!assets.count("MergeBagConfig")) assets["MergeBagConfig"] = KsJson::ToEngineJson(MergeBagConfig());
    return Load();
  }

  int Count(engine::LogLevel level, std::string_view part) const {
    int n = 0;
    // Matches any part of the text, and a line counts once however often the part occurs in it.
    for (const auto& l : logs)
      if (l.level == level && l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  std::map<std::string, std::string> assets;
  std::unique_ptr<MergeDataManager> manager;
  std::vector<LogLine> logs;
};

}  // namespace lk::test
