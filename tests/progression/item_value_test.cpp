/*
 * Checks how the item value manager prices merge items from three config tables: difficulty,
 * transaction and cover task. The fixture puts table texts in valueAssets, and each test sets the
 * switch, adjusts those texts where needed, builds a manager through MakeValues and then queries
 * it. An item id is group * 100 + level, and an item's plain worth is 2^level, scaled by a
 * multiplier that the merge progress of a root chain selects. With the switch off, or with rows
 * missing, the answers fall back to powers of two or neutral values, and the captured log tells
 * these two cases apart.
 */
#include <cmath>

#include "progression_fixture.h"

namespace lk::test {
namespace {

class ItemValueTest : public ProgressionTest {
 protected:
  // The tables are in place before a test body runs, so a test can still replace or erase one,
  // provided it does so before MakeValues.
  void SetUp() override {
    ProgressionTest::SetUp();
    // Group 1 follows root chain 3; group 4 has a zero base; item 105 sells for 10.
    valueAssets["DifficultyConfig"] = Table<GenData::DifficultyConfig>(
        {Row(1, 3, 1.25f, {1.0f, 1.2f, 1.5f, 1.6f, 1.7f, 1.8f, 1.9f, 2, 2.1f, 2.5f}, 2), Row(4, 3, 0, {1.0f})});
    valueAssets["TransactionConfig"] = Table<GenData::TransactionConfig>({{105, 10}, {403, 7}});
    valueAssets["CoverTaskConfig"] = Table<GenData::CoverTaskConfig>({{102, 3}});
  }
  // Keeps repeated ids as separate entries, which the star value test relies on to show rounding
  // per entry.
  static std::vector<std::shared_ptr<MergeTask::CollectItem>> Needs(std::vector<std::pair<int32_t, int32_t>> list) {
    std::vector<std::shared_ptr<MergeTask::CollectItem>> out;
    for (auto [id, count] : list) {
      auto c = std::make_shared<MergeTask::CollectItem>();
      c->mergeId = id;
      c->count = count;
      out.push_back(c);
    }
    return out;
  }
};

// The failed constructor must leave both registrations, Instance and the seam, pointing at the
// first manager. No destructor runs for the object whose constructor threw, so any clean-up there
// cannot be what restores them.
TEST_F(ItemValueTest, SecondConstructionThrowsAndTheFirstStaysRegistered) {
  ItemValueManager& first = MakeValues();
  EXPECT_EQ(Seam<IItemValueManager>::Find(), &first);
  try {
    ItemValueManager second([](std::string_view) { return std::optional<std::string>(); });
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：ItemValueManager");
  }
  EXPECT_EQ(ItemValueManager::Instance, &first);
  EXPECT_EQ(Seam<IItemValueManager>::Find(), &first);
}

TEST_F(ItemValueTest, SwitchOffLeavesTablesEmptyAndAnswersPowersOfTwo) {
  SetSwitch(&ModuleSwitch::NewValueConfig, false);
  ItemValueManager& v = MakeValues();
  EXPECT_FALSE(v.UseNewConfig());
  EXPECT_TRUE(v.DifficultyValues().empty());
  EXPECT_TRUE(v.TransactionValues().empty());
  EXPECT_TRUE(v.CoverTaskConfigs().empty());
  EXPECT_EQ(v.GetDifficultyValue(100), 1);
  // Id 105 is level 5, so 2^5 = 32.
  EXPECT_EQ(v.GetDifficultyValue(105), 32);
  EXPECT_EQ(v.GetBaseDifficultyValue(1, 5), 32);
  EXPECT_EQ(v.GetDifficultyRatio(105), 1.0f);
  // The two transaction queries differ here: the scaled value is a flat 1, while the config value
  // is 2^5 = 32.
  EXPECT_EQ(v.GetTransactionValue(105), 1);
  EXPECT_EQ(v.GetTransactionConfigValue(105), 32);
  EXPECT_EQ(v.GetStartRatio(105), 1.0f);
  Put(0, 0, Item(102));
  Put(1, 0, Item(102));
  Put(2, 0, Item(102));
  // Three held items would satisfy the row for 102, so the refusal comes from the switch.
  EXPECT_FALSE(v.NeedCreateCoverTask(102));
  // ceil(2^4 * 2 / 30) = ceil(1.07) = 2.
  EXPECT_EQ(v.GetTaskStarValue(Needs({{104, 2}})), 2);
  // Falling back because of the switch is silent, unlike a missing row with the switch on.
  EXPECT_EQ(Count(engine::LogLevel::Error, "ItemValueManager"), 0);
}

struct ReachedCase {
  int32_t rootMergedUpTo;  // -1: never merged
  int32_t level;
  int32_t value;
  float ratio;
};

TEST_F(ItemValueTest, RootChainProgressSelectsTheMultiplier) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  ItemValueManager& v = MakeValues();
  // Root group 3 tops out at 4 in the tables; the tests write merged states beyond it through a
  // taller group so the cap at index 9 shows.
  const ReachedCase cases[] = {
      {-1, 3, 8, 0.8f},  // nothing merged: value0 = 1.0
      {2, 3, 12, 1.2f},  // value2 = 1.5: 1.5 * 8 = 12, 1.5 / 1.25
      {4, 0, 2, 1.36f},  // value4 = 1.7: ceil(1.7)
  };
  // One manager serves all cases, so the multiplier has to follow the merge record at call time.
  // Clearing the record first keeps one case's progress out of the next.
  for (const auto& c : cases) {
    logic->userMergeData->mergedInfos.Clear();
    if (c.rootMergedUpTo >= 0) Merged(3, c.rootMergedUpTo);
    EXPECT_EQ(v.GetDifficultyValue(1, c.level), c.value) << c.rootMergedUpTo;
    EXPECT_FLOAT_EQ(v.GetDifficultyRatio(1, c.level), c.ratio) << c.rootMergedUpTo;
  }
  // The base value ignores progress: ceil(1.25 * 8).
  EXPECT_EQ(v.GetBaseDifficultyValue(103), 10);
  // Read while the root chain stands at level 4, yet it is still the 2 given as the row's last
  // argument.
  EXPECT_EQ(v.GetStartRatio(103), 2.0f);
}

TEST_F(ItemValueTest, TransactionValueScalesByTheRatio) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  ItemValueManager& v = MakeValues();
  Merged(3, 2);  // ratio 1.2
  // The configured 10 times the ratio 1.5 / 1.25 = 1.2 gives 12; the config value below stays at
  // 10.
  EXPECT_EQ(v.GetTransactionValue(105), 12);
  EXPECT_EQ(v.GetTransactionValue(1, 5), 12);
  EXPECT_EQ(v.GetTransactionConfigValue(105), 10);
  EXPECT_EQ(Count(engine::LogLevel::Error, "ItemValueManager"), 0);
}

TEST_F(ItemValueTest, MissingRowsLogOnEveryCallAndFallBack) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  ItemValueManager& v = MakeValues();
  EXPECT_EQ(v.GetDifficultyValue(7, 3), 8);
  // Repeated on purpose: the error is logged per call, not once per id.
  EXPECT_EQ(v.GetDifficultyValue(7, 3), 8);
  EXPECT_EQ(Count(engine::LogLevel::Error, "难度系数配置中未找到该元素，id：703"), 2);
  logs.clear();
  EXPECT_EQ(v.GetDifficultyRatio(7, 3), 1.0f);
  EXPECT_EQ(v.GetBaseDifficultyValue(7, 3), 8);
  EXPECT_EQ(Count(engine::LogLevel::Error, "难度系数配置中未找到该元素，id：703"), 2);
  logs.clear();
  // Missing from both tables: two lines, the plain power of two.
  EXPECT_EQ(v.GetTransactionValue(704), 16);
  EXPECT_EQ(Count(engine::LogLevel::Error, "交易价值配置中未找到该元素，id：704"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "难度系数配置中未找到该元素，id：704"), 1);
  EXPECT_EQ(v.GetStartRatio(704), 1.0f);
  EXPECT_EQ(v.GetTransactionConfigValue(704), 16);
}

TEST_F(ItemValueTest, ZeroBaseValueGivesRatioOneWithAnError) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  ItemValueManager& v = MakeValues();
  const float ratio = v.GetDifficultyRatio(4, 3);
  EXPECT_EQ(ratio, 1.0f);
  // The guard replaces a division by the zero base, so the ratio is 1 and item 403 keeps its
  // configured 7.
  EXPECT_EQ(Count(engine::LogLevel::Error, "baseValue is 0"), 1);
  // A transaction value on that chain stays finite.
  EXPECT_EQ(v.GetTransactionValue(403), 7);
}

TEST_F(ItemValueTest, StarValueTakesTheCeilingPerRequirement) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  // Base and multiplier are both 1, so difficulty is plain 2^level and only the division by 30 and
  // the rounding are tested.
  valueAssets["DifficultyConfig"] = Table<GenData::DifficultyConfig>({Row(1, 3, 1, {1.0f}, 1)});
  ItemValueManager& v = MakeValues();
  // Level 0, count 1: 1 / 30 each.
  EXPECT_EQ(v.GetTaskStarValue(Needs({{100, 1}, {100, 1}})), 2);
  EXPECT_EQ(v.GetTaskStarValue({}), 0);
  // ceil(32 * 3 / 30) = 4.
  EXPECT_EQ(v.GetTaskStarValue(Needs({{105, 3}})), 4);
}

TEST_F(ItemValueTest, CoverTaskNeedsEnoughHeldAndNoTaskAsking) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  ItemValueManager& v = MakeValues();
  Put(0, 0, Item(102));
  Put(1, 0, Item(102));
  EXPECT_FALSE(v.NeedCreateCoverTask(102));
  Put(2, 0, Item(102));
  EXPECT_TRUE(v.NeedCreateCoverTask(102));
  // The request for 102 is the task's second requirement, so looking at the first one alone would
  // miss it.
  tasks.AddTask({{401, 1}, {102, 1}});
  EXPECT_FALSE(v.NeedCreateCoverTask(102));
  EXPECT_FALSE(v.NeedCreateCoverTask(105));  // no row
  EXPECT_EQ(v.GetCoverTaskCollectCount(102), 3);
  // Without a row the collect count falls back to 1.
  EXPECT_EQ(v.GetCoverTaskCollectCount(105), 1);
}

TEST_F(ItemValueTest, MissingOrBrokenTablesLeaveNeutralAnswers) {
  SetSwitch(&ModuleSwitch::NewValueConfig, true);
  valueAssets.erase("CoverTaskConfig");
  valueAssets["TransactionConfig"] = "{not json";
  valueAssets["DifficultyConfig"] = Table<GenData::DifficultyConfig>({Row(1, 3, 1, {2.0f}), Row(1, 3, 1, {3.0f})});
  ItemValueManager& v = MakeValues();
  EXPECT_TRUE(v.CoverTaskConfigs().empty());
  EXPECT_TRUE(v.TransactionValues().empty());
  // 2.0 * 2^1 = 4; the second row would have given 6.
  EXPECT_EQ(v.GetDifficultyValue(101), 4);  // the first of the repeated rows
  EXPECT_EQ(v.GetCoverTaskCollectCount(102), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "missing value table CoverTaskConfig"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "unreadable value table TransactionConfig"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "DifficultyConfig repeats the id 1"), 1);
}

}  // namespace
}  // namespace lk::test
