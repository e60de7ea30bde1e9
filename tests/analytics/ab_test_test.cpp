// Local A/B groups: drawn once and kept, fixed groups overriding drawn ones, version gates,
// removed tests leaving the map and the report, the developer's changes, and configurations
// whose numbers or kinds cannot be used.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "analytics_fixture.h"
#include "framework/db.h"
#include "framework/ks_json.h"

namespace {

using lk::ABTestItem;
using lk::ABTestKind;
using lk::ABTestManager;
using lk_test::AnalyticsTest;

class ABTests : public AnalyticsTest {
 protected:
  void SetUp() override {
    AnalyticsTest::SetUp();
    // Replaces chance with the highest group, n - 1, and records the group count asked for. Three
    // groups give group 2, two give group 1, and the size of drawCounts tells how often a draw was
    // made.
    ABTestManager::RandomSource = [this](int32_t n) {
      drawCounts.push_back(n);
      return n - 1;
    };
  }
  // The configuration as the record would load it.
  void Configure(const std::string& json) {
    // Replaces the whole configuration, so a later call drops the tests of an earlier one.
    // Validate runs before Init, as the tests for unusable values need.
    lk::ABTestSettingData::Instance = lk::KsJson::FromEngineJson<lk::ABTestSettingData>(json);
    ASSERT_TRUE(lk::ABTestSettingData::Instance);
    lk::ABTestSettingData::Instance->Validate();
  }
  static std::string Test(const std::string& name, const std::string& kind, int type, int groups, bool android = true,
                          int firstVersion = 0, bool fixed = false, int fixedGroup = 0) {
    // Names and kinds go into the JSON unescaped, so they must not contain quotes or backslashes.
    // Type 0 is a user test and type 1 a function test.
    return R"({"kind": ")" + kind + R"(", "TestName": ")" + name + R"(", "TestType": )" + std::to_string(type) +
           R"(, "GroupCount": )" + std::to_string(groups) + R"(, "IsUsingInAndroid": )" + (android ? "true" : "false") +
           R"(, "androidSetting": {"FirstVersion": )" + std::to_string(firstVersion) + R"(, "IsAllUseOneGroup": )" +
           (fixed ? "true" : "false") + R"(, "AllUseGroup": )" + std::to_string(fixedGroup) + "}}";
  }
  static std::string Tests(std::initializer_list<std::string> tests) {
    std::string s = R"({"ABTests": [)";
    bool first = true;
    for (const auto& t : tests) {
      s += (first ? "" : ",") + t;
      first = false;
    }
    return s + "]}";
  }
  // A new start of the game on the same save.
  void Restart() {
    // The save store is left alone, so Init finds the groups stored by the previous start.
    ResetAnalytics();
    ABTestManager::Init();
  }
  nlohmann::ordered_json LastReport(const char* property) {
    // Update sends what is waiting before the calls are searched. The last call with the property
    // wins, and the result is a null JSON value if there was none.
    lk::MergeEventAnalytics::Update();
    nlohmann::ordered_json last;
    for (const auto& c : sdk->Of("user_set"))
      if (c.properties.contains(property)) last = c.properties[property];
    return last;
  }
  std::vector<int32_t> drawCounts;
};

TEST_F(ABTests, AUserGroupIsDrawnOnceAndKeptAcrossStarts) {
  Configure(Tests({Test("Rooms", "ABTest_FirstRoom", 0, 3)}));
  ABTestManager::Init();
  EXPECT_EQ(drawCounts, std::vector<int32_t>{3});
  // The map is stored as two parallel arrays, so the group of keys[i] is values[i].
  EXPECT_EQ(lk::DB::GetString(ABTestManager::kUserKey), R"({"keys":["Rooms"],"values":[2]})");
  EXPECT_EQ(LastReport("ab_user"), (nlohmann::ordered_json{"Rooms_2"}));
  Restart();
  EXPECT_EQ(drawCounts.size(), 1u) << "never redrawn";
  EXPECT_EQ(ABTestManager::GetABTestGroup("Rooms"), 2);
  lk::MergeEventAnalytics::Update();
  // The restored group equals the one already reported, so a second start sends nothing.
  EXPECT_TRUE(sdk->calls.empty()) << "nothing new to report";
}

TEST_F(ABTests, FunctionTestsHaveTheirOwnMapAndReport) {
  Configure(Tests({Test("Load", "ABTest_Loading", 1, 2)}));
  ABTestManager::Init();
  EXPECT_EQ(lk::DB::GetString(ABTestManager::kFuncKey), R"({"keys":["Load"],"values":[1]})");
  // With no user test the user map is not written at all, not even as an empty one.
  EXPECT_FALSE(lk::DB::HasKey(ABTestManager::kUserKey));
  EXPECT_EQ(LastReport("ab_func"), (nlohmann::ordered_json{"Load_1"}));
}

TEST_F(ABTests, AFixedGroupOverridesADrawnOneAtTheNextStart) {
  Configure(Tests({Test("Rooms", "ABTest_FirstRoom", 0, 3)}));
  ABTestManager::Init();
  ASSERT_EQ(ABTestManager::GetABTestGroup("Rooms"), 2);
  // The same test, now with IsAllUseOneGroup on and AllUseGroup 1. The drawn 2 is already in the
  // save, and the fixed group has to replace it there and in the report.
  Configure(Tests({Test("Rooms", "ABTest_FirstRoom", 0, 3, true, 0, true, 1)}));
  Restart();
  EXPECT_EQ(ABTestManager::GetABTestGroup("Rooms"), 1);
  EXPECT_EQ(LastReport("ab_user"), (nlohmann::ordered_json{"Rooms_1"}));
}

TEST_F(ABTests, APlayerFromBeforeTheTestsFirstVersionIsNotInIt) {
  // The player began at 10203, below the test's first version 20000, so no group is drawn or
  // stored.
  facts->firstVersion = 10203;
  Configure(Tests({Test("Level", "ABTest_LevelConfig", 0, 2, true, 20000)}));
  ABTestManager::Init();
  EXPECT_EQ(ABTestManager::GetABTestGroup(ABTestKind::LevelConfig), 0);
  // Group 0 is also what a player outside the test gets, so IsABTesting is needed to tell that
  // apart from really being in group 0.
  EXPECT_FALSE(ABTestManager::IsABTesting(ABTestKind::LevelConfig));
  EXPECT_FALSE(lk::DB::HasKey(ABTestManager::kUserKey));
  EXPECT_TRUE(drawCounts.empty());
}

TEST_F(ABTests, ARemovedTestLeavesTheMapAndTheReport) {
  Configure(Tests({Test("A", "ABTestItem", 0, 2), Test("B", "ABTestItem", 0, 2)}));
  ABTestManager::Init();
  // A is gone from the configuration, and C is present but switched off for Android. Neither may
  // appear after the restart, while B keeps its group 1.
  Configure(Tests({Test("B", "ABTestItem", 0, 2), Test("C", "ABTestItem", 0, 2, false)}));
  Restart();
  EXPECT_EQ(ABTestManager::GetUserTestList(), std::vector<std::string>{"B"});
  EXPECT_EQ(LastReport("ab_user"), (nlohmann::ordered_json{"B_1"}));
}

TEST_F(ABTests, ANameNowOfAFunctionTestStaysInTheUserMap) {
  Configure(Tests({Test("A", "ABTestItem", 0, 2)}));
  ABTestManager::Init();
  Configure(Tests({Test("A", "ABTestItem", 1, 2)}));
  Restart();
  // The stored entry stays because its name is still configured, even though the test's type has
  // changed. A is then listed in both maps.
  EXPECT_EQ(ABTestManager::GetUserTestList(), std::vector<std::string>{"A"});
  EXPECT_EQ(ABTestManager::GetFuncTestList(), std::vector<std::string>{"A"});
}

TEST_F(ABTests, DeveloperChanges) {
  Configure(Tests({Test("U", "ABTestItem", 0, 3), Test("F", "ABTestItem", 1, 3),
                   Test("Fixed", "ABTestItem", 0, 3, true, 0, true, 0), Test("Unstored", "ABTestItem", 0, 3, false)}));
  ABTestManager::Init();  // U gets 2; F gets 2
  struct Case {
    const char* test;
    int32_t group;
    bool accepted;
  };
  // The order matters, since an accepted change alters the state for the cases after it. U has
  // groups 0 to 2, so -1 and 3 are out of range, and 2 is refused because U is already in it; that
  // case must come before the change to 0.
  const Case cases[] = {
      {"Nobody", 1, false}, {"Fixed", 1, false},    {"U", -1, false}, {"U", 3, false}, {"U", 2, false},
      {"U", 0, true},       {"Unstored", 1, false}, {"F", -1, false}, {"F", 3, false}, {"F", 0, true},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ABTestManager::SetABTestGroup(c.test, c.group), c.accepted) << c.test << " " << c.group;
  EXPECT_TRUE(AnyErrorContains("ABTest已应用，不能再改变分组"));
  EXPECT_EQ(ABTestManager::GetABTestGroup("U"), 0);

  // A function test without a stored group is stored.
  lk::DB::DeleteKey(ABTestManager::kFuncKey);
  // Deleting the key clears just the save. The loaded maps must be dropped too, or F would still
  // be found in memory with its old group.
  ABTestManager::DropLoaded();
  EXPECT_TRUE(ABTestManager::SetABTestGroup("F", 1));
  EXPECT_EQ(lk::DB::GetString(ABTestManager::kFuncKey), R"({"keys":["F"],"values":[1]})");
  // An unknown test reads as group 0 instead of failing.
  EXPECT_EQ(ABTestManager::GetABTestGroup("Nobody"), 0);
}

TEST_F(ABTests, UnusableConfigurationsAreLoggedAndSkipped) {
  // Zero groups leave nothing to draw, fixed group 2 is outside 0 to 1, and Odd names a kind that
  // does not exist. Level is the one usable test, so a single draw from two groups is expected.
  Configure(Tests({Test("NoGroups", "ABTestItem", 0, 0), Test("BadFixed", "ABTestItem", 0, 2, true, 0, true, 2),
                   Test("Odd", "System.IO.File", 0, 2), Test("Level", "ABTest_LevelConfig", 0, 2)}));
  ABTestManager::Init();
  EXPECT_EQ(ABTestManager::GetUserTestList(), std::vector<std::string>{"Level"});
  EXPECT_EQ(drawCounts, std::vector<int32_t>{2});
  EXPECT_TRUE(AnyErrorContains("NoGroups"));
  EXPECT_TRUE(AnyErrorContains("BadFixed"));
  EXPECT_TRUE(AnyErrorContains("System.IO.File"));
  // The skipped test is still in the configuration under the Unknown kind; it just takes no part
  // in the groups.
  EXPECT_EQ(ABTestManager::GetConfig("Odd")->Kind, ABTestKind::Unknown);
  EXPECT_EQ(ABTestManager::GetConfig(ABTestKind::LevelConfig)->TestName, "Level");
}

TEST_F(ABTests, AnUnreadableStoredMapIsKeptAsideAndStartsEmpty) {
  // The closing brace is missing, so the text does not parse.
  lk::DB::SetString(ABTestManager::kUserKey, "{\"keys\": [\"A\"]");
  Configure(Tests({Test("A", "ABTestItem", 0, 2)}));
  ABTestManager::Init();
  // The damaged text is copied to a second key first, because storing the newly drawn group
  // overwrites the original one.
  EXPECT_EQ(lk::DB::GetString(std::string(ABTestManager::kUserKey) + "_Corrupt"), "{\"keys\": [\"A\"]");
  EXPECT_EQ(ABTestManager::GetABTestGroup("A"), 1);
}

TEST_F(ABTests, PercentOutsideItsRangeIsClamped) {
  // Values are limited to 0 through 100: -5 becomes 0, 140 becomes 100, and 30 passes unchanged.
  for (auto [given, used] : {std::pair{-5, 0}, std::pair{140, 100}, std::pair{30, 30}}) {
    lk::EventAnalyticsSettingData s;
    s.percent = given;
    s.Validate();
    EXPECT_EQ(s.percent, used);
  }
  EXPECT_TRUE(AnyErrorContains("percent"));
}

TEST_F(ABTests, TheShippedConfigurationRunsItsLevelTestOnTheShippedTable) {
  // Read from the source tree when the test runs, so a change to the shipped configuration can
  // change this test's result.
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/ABTestSettingData.json");
  std::stringstream ss;
  ss << in.rdbuf();
  Configure(ss.str());
  ABTestManager::Init();
  // Checked along with the group, because 0 alone would also be the answer for a player who is not
  // in the test.
  EXPECT_TRUE(ABTestManager::IsABTesting(ABTestKind::LevelConfig));
  EXPECT_EQ(ABTestManager::GetABTestGroup(ABTestKind::LevelConfig), 0);
  EXPECT_EQ(LastReport("ab_user"), (nlohmann::ordered_json{"LevelConfig_0"}));
}

}  // namespace
