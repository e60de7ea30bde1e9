/*
 * Checks how a chain setting record answers lookups of container trees, level rewards, opening
 * dates and disused tasks. Each test parses its record from JSON text, so absent keys show the
 * declared defaults. Some answers also depend on state outside the record: the UTC clock, which
 * the fixture ties to its own `utc` field, and the chain progress interface, which a test provides
 * through a scoped override. That state is shared by the whole process, so the fixture resets it
 * around each test.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/log.h"
#include "framework/ks_json.h"
#include "shell/global_vars.h"
#include "shell/setting_records.h"

namespace {

using lk::ChainSettingData;

class ChainSettingDataTest : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::SeamRegistry::ResetAll();
    // The UTC source reads the field at call time, so assigning `utc` moves the clock in the
    // middle of a test.
    lk::GlobalVars::SetClockSource({[] { return engine::DateTime(); }, [this] { return utc; }, [] { return 0.0; }});
    engine::Log::SetSink([this](engine::LogLevel, std::string_view m) { logs.emplace_back(m); });
  }
  // The clock source and the log sink capture this fixture, so both must be replaced before it is
  // destroyed.
  void TearDown() override {
    lk::SeamRegistry::ResetAll();
    lk::GlobalVars::SetClockSource({});
    engine::Log::SetSink({});
  }
  // The parse result is dereferenced unchecked, so the text must be a readable record.
  static ChainSettingData Read(const std::string& text) { return *lk::KsJson::FromEngineJson<ChainSettingData>(text); }

  engine::DateTime utc;
  std::vector<std::string> logs;
};

TEST_F(ChainSettingDataTest, ReadsDefaultsAndNextContainerLevel) {
  ChainSettingData data = Read(R"({"chainTree":[{"containerGroupId":51,"nextContainerLevel":-1},
    {"containerGroupId":52,"nextContainerLevel":0},{"containerGroupId":53,"nextContainerLevel":5},
    {"containerGroupId":54}]})");
  EXPECT_EQ(data.levelRewardCount, 4);
  EXPECT_EQ(data.inStoreReward, 1);
  EXPECT_FALSE(data.isNewRule);
  // A stored -1 falls back to 3, while 0 is a real level and comes back unchanged.
  EXPECT_EQ(data.chainTree[0].GetNextContainerLevel(), 3);
  EXPECT_EQ(data.chainTree[1].GetNextContainerLevel(), 0);
  EXPECT_EQ(data.chainTree[2].GetNextContainerLevel(), 5);
  EXPECT_EQ(data.chainTree[3].GetNextContainerLevel(), 3);  // the declared default is -1
  EXPECT_EQ(data.chainTree[3].nextGroupId, -1);
}

TEST_F(ChainSettingDataTest, LevelRewardsFallBackToTheRecord) {
  ChainSettingData data = Read(R"({"levelRewards":[{"rewards":[{"level":1,"count":2}]}],
    "chainTree":[{"containerGroupId":51,"levelRewardCount":0},{"containerGroupId":52,"levelRewardCount":7,
    "levelRewards":[{"rewards":[{"level":3,"count":1}]}]}]})");
  // Tree 51 stores 0 and group 99 has no tree, so both take the record's default of 4.
  EXPECT_EQ(data.GetLevelRewardCount(51), 4);
  EXPECT_EQ(data.GetLevelRewardCount(52), 7);
  EXPECT_EQ(data.GetLevelRewardCount(99), 4);
  EXPECT_EQ(data.GetLevelRewards(data.GetTree(51))[0].rewards[0].count, 2);
  EXPECT_EQ(data.GetLevelRewards(nullptr)[0].rewards[0].count, 2);
  EXPECT_EQ(data.GetLevelRewards(data.GetTree(52))[0].rewards[0].level, 3);
}

TEST_F(ChainSettingDataTest, ContainerIdPrefersCurrentTreesThenListOrder) {
  ChainSettingData data = Read(R"({"chainTree":[{"containerGroupId":51,"coverGroupId":[11,12]},
    {"containerGroupId":52,"coverGroupId":[12,13]},{"containerGroupId":53,"coverGroupId":[13]}]})");
  // Group 12 is covered by trees 51 and 52; the one listed first wins.
  EXPECT_EQ(data.GetContainerId(12), 51);  // no manager: list order
  EXPECT_EQ(data.GetContainerId(13), 52);
  EXPECT_EQ(data.GetContainerId(51), -1);  // a generator group is found only through a cover list
  EXPECT_EQ(data.GetContainerId(77), -1);
  struct Chains : lk::IChainProgress {
    std::vector<int32_t> CurrentChains() override { return {99, 53, 52}; }
    bool IsDisusedGroup(int32_t) override { return false; }
  } chains;
  lk::Seam<lk::IChainProgress>::Override provided(&chains);
  // With current chains 99, 53, 52 the answer for 12 moves to 52, because 51 is not current, and
  // 13 moves to 53, which now comes before 52.
  EXPECT_EQ(data.GetContainerId(12), 52);
  EXPECT_EQ(data.GetContainerId(13), 53);
  auto trees = data.GetCurrentTrees();
  ASSERT_EQ(trees.size(), 3u);
  EXPECT_EQ(trees[0], nullptr);  // a current chain without a tree
  EXPECT_EQ(trees[1]->containerGroupId, 53);
}

TEST_F(ChainSettingDataTest, BaseContainersAreTheTreeHeads) {
  ChainSettingData data = Read(R"({"chainTree":[{"containerGroupId":51,"coverGroupId":[11]},
    {"containerGroupId":53,"coverGroupId":[31]}]})");
  EXPECT_TRUE(data.IsBaseContainer(51));
  EXPECT_TRUE(data.IsBaseContainer(53));
  EXPECT_FALSE(data.IsBaseContainer(11));
  EXPECT_FALSE(data.IsBaseContainer(31));
}

TEST_F(ChainSettingDataTest, OpenDateGatesAtMidnightUtc) {
  ChainSettingData data = Read(R"({"chainsOpenDate":[{"groupId":52,"year":2024,"month":3,"day":1},
    {"groupId":52,"year":2030,"month":1,"day":1},{"groupId":53,"year":2024,"month":2,"day":30}]})");
  // One second before the gate of 1 March; 2024 is a leap year, so 29 February exists but the 30th
  // does not.
  utc = engine::DateTime(2024, 2, 29, 23, 59, 59);
  EXPECT_FALSE(data.IsChainDateOpen(52));
  EXPECT_TRUE(data.IsChainDateOpen(51));  // not listed
  utc = engine::DateTime(2024, 3, 1, 0, 0, 0);
  EXPECT_TRUE(data.IsChainDateOpen(52));  // the second entry of a group is ignored
  EXPECT_TRUE(data.IsChainDateOpen(53));  // no such day: cannot gate
  // The sink collects from SetUp on, so the count covers the parsing and the four queries above.
  EXPECT_EQ(logs.size(), 2u);
  ChainSettingData none = Read("{}");
  utc = engine::DateTime(1, 1, 1);
  EXPECT_TRUE(none.IsChainDateOpen(52));
}

TEST_F(ChainSettingDataTest, DisuseTaskAsksTheManagerInForce) {
  ChainSettingData data = Read("{}");
  EXPECT_FALSE(data.IsDisuseTask(1101));
  struct Chains : lk::IChainProgress {
    std::vector<int32_t> CurrentChains() override { return {}; }
    bool IsDisusedGroup(int32_t groupId) override { return groupId == 11; }
  } chains;
  lk::Seam<lk::IChainProgress>::Override provided(&chains);
  // The fake disuses group 11 only, so 1101 and 1102 must both lead to that group and 1201 to
  // another.
  EXPECT_TRUE(data.IsDisuseTask(1101));
  EXPECT_TRUE(data.IsDisuseTask(1102));  // the same chain
  EXPECT_FALSE(data.IsDisuseTask(1201));
}

}  // namespace
