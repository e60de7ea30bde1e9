// Fixture of the chain and value tests: the board engine's fixture (item tables, a playing board,
// the save store, recording neighbours) plus helpers to mark items as merged and to hand the
// value tables to the manager as text.
#pragma once
#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "board/merge_logic_fixture.h"
#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "progression/values/item_value_manager.h"
#include "progression/values/value_configs.h"

namespace lk::test {

class ProgressionTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    MakePlaying();
  }
  void TearDown() override {
    values.reset();
    ItemValueManager::Instance = nullptr;
    EngineTest::TearDown();
  }

  // The player has owned the group's items up to this level.
  void Merged(int32_t group, int32_t upToLevel) {
    for (int32_t l = 0; l <= upToLevel; ++l) logic->SetUserMergedInfo(group, l, 2);
  }

  static GenData::DifficultyConfig Row(int32_t group, int32_t root, float base, std::vector<float> v, float star = 1) {
    GenData::DifficultyConfig r;
    r.groupId = group;
    r.rootGroup = root;
    r.baseValue = base;
    r.starRate = star;
    float* slots[] = {&r.value0, &r.value1, &r.value2, &r.value3, &r.value4,
                      &r.value5, &r.value6, &r.value7, &r.value8, &r.value9};
    for (size_t i = 0; i < 10; ++i) *slots[i] = i < v.size() ? v[i] : (v.empty() ? 0 : v.back());
    return r;
  }
  template <typename Row>
  static std::string Table(std::vector<Row> rows) {
    JsonTemplate<Row> t;
    t.values = std::move(rows);
    return KsJson::ToEngineJson(t);
  }

  ItemValueManager& MakeValues() {
    logs.clear();
    values = std::make_unique<ItemValueManager>([this](std::string_view name) -> std::optional<std::string> {
      auto it = valueAssets.find(std::string(name));
      if (it == valueAssets.end()) return std::nullopt;
      return it->second;
    });
    return *values;
  }

  std::map<std::string, std::string> valueAssets;
  std::unique_ptr<ItemValueManager> values;
};

}  // namespace lk::test
