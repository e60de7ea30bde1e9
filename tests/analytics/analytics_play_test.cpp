// The game's own analytics in the running game, with a project id configured through the remote
// flags: the login, a handed-in task's currencies, a merge and the first sights reach the event
// log in the data folder, and the A/B group drawn on the first start is the one of every later
// start.
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <regex>
#include <string>
#include <vector>

#include "tests/common/game_run.h"

namespace {

class AnalyticsPlay : public testsupport::GameRunTest {
 protected:
  AnalyticsPlay() : GameRunTest("analytics_play") {}
  void SetUp() override {
    GameRunTest::SetUp();
    if (IsSkipped()) return;
    const nlohmann::json settings = {
        {"APPID_Android", "larkespire-play"}, {"percent", 100}, {"samplingVersion", 99999999}, {"SERVER", ""}};
    const nlohmann::json tests = {{"ABTests",
                                   {{{"kind", "ABTestItem"},
                                     {"TestName", "PlayGroups"},
                                     {"TestType", 0},
                                     {"GroupCount", 3},
                                     {"IsUsingInAndroid", true},
                                     {"androidSetting", {{"FirstVersion", 0}, {"IsAllUseOneGroup", false}}}}}}};
    std::ofstream(dir_ / "data" / "remote_flags.json")
        << nlohmann::json{{"EventAnalyticsSettingData", settings.dump()}, {"ABTestSettingData", tests.dump()}}.dump();
  }
  bool PlayBoard(const std::string& gestures, int frames) {
    return Play(gestures, frames, "--skip-intro --enter-board");
  }
  // The event log's records.
  std::vector<nlohmann::json> Records() const {
    std::vector<nlohmann::json> out;
    std::ifstream in(dir_ / "data" / "event_analytics.jsonl");
    std::string line;
    while (std::getline(in, line)) out.push_back(nlohmann::json::parse(line, nullptr, false));
    return out;
  }
  std::vector<nlohmann::json> Events(const std::vector<nlohmann::json>& records, const std::string& name) const {
    std::vector<nlohmann::json> out;
    for (const auto& r : records)
      if (r.value("#type", "") == "track" && r.value("#event_name", "") == name) out.push_back(r["properties"]);
    return out;
  }
  // The last "ab_user" the log holds.
  static nlohmann::json AbUser(const std::vector<nlohmann::json>& records) {
    nlohmann::json last;
    for (const auto& r : records)
      if (r.value("#type", "") == "user_set" && r["properties"].contains("ab_user")) last = r["properties"]["ab_user"];
    return last;
  }
};

TEST_F(AnalyticsPlay, ALoginATaskAndAMergeAreRecordedAndTheGroupStaysAcrossRestarts) {
  std::string g = "tap 1.0 540 620\n";                     // the login window's play button
  g += Tap(6.0, {360, 1956});                              // hands in the first task card
  g += Drag(7.5, CellOnScreen(6, 7), CellOnScreen(0, 2));  // a merge
  g += Tap(12.0, CellOnScreen(3, 5));                      // selects the generator
  g += Tap(13.0, CellOnScreen(3, 5));                      // and spends energy on it
  ASSERT_TRUE(PlayBoard(g, 900));
  EXPECT_EQ(ErrorLines(), "");
  auto records = Records();
  ASSERT_FALSE(records.empty()) << Log();
  // The login runs at the end of the start and again when the map first loads, each time whole.
  const size_t registers = Events(records, "register").size();
  EXPECT_EQ(registers, 2u);
  ASSERT_FALSE(Events(records, "login").empty());
  EXPECT_EQ(Events(records, "login")[0]["is_first"], true);
  EXPECT_EQ(Events(records, "ta_app_install").size(), 1u);
  EXPECT_EQ(Events(records, "first_enter_map").size(), 1u);
  ASSERT_EQ(Events(records, "first_merge").size(), 1u);
  EXPECT_EQ(Events(records, "first_merge")[0]["times"], 1);
  EXPECT_FALSE(Events(records, "Unlock_book").empty()) << "the board's items are first sights";
  bool coinsOfTheTask = false;
  for (const auto& e : Events(records, "resource_change"))
    coinsOfTheTask = coinsOfTheTask || (e["resource_type"] == "Coin" && e["change_type"] == "Add");
  EXPECT_TRUE(coinsOfTheTask) << "the task's coins were reported once the next change came";
  EXPECT_TRUE(Events(records, "login")[0].contains("curr_level")) << "events carry the super properties";
  // The player's properties name the version the game was built as.
  std::string version;
  for (const auto& r : records)
    if (r.value("#type", "") == "user_set" && r["properties"].contains("client_version"))
      version = r["properties"]["client_version"].get<std::string>();
  EXPECT_TRUE(std::regex_match(version, std::regex(R"(\d+\.\d+\.\d+)"))) << "client_version \"" << version << "\"";
  const nlohmann::json group = AbUser(records);
  ASSERT_TRUE(group.is_array() && group.size() == 1) << group.dump();
  const std::string drawn = group[0];
  ASSERT_EQ(drawn.rfind("PlayGroups_", 0), 0u);
  EXPECT_EQ(Saved("UseMergeThinkingAnalytics"), "1");
  const std::string stored = Saved("NewUserTestDic");

  for (int restart = 0; restart < 2; ++restart) {
    ASSERT_TRUE(PlayBoard("tap 1.0 540 620\n", 300));
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_EQ(Saved("NewUserTestDic"), stored) << "the group is never drawn again";
  }
  records = Records();
  EXPECT_EQ(Events(records, "register").size(), registers) << "only the first start registers";
  const auto logins = Events(records, "login");
  ASSERT_GE(logins.size(), 3u);
  EXPECT_EQ(logins.back()["is_first"], false);
  EXPECT_EQ(AbUser(records), group) << "the last report names the first start's group";
  EXPECT_EQ(Events(records, "first_enter_map").size(), 1u);
  EXPECT_EQ(Log().find("larkespire-play"), std::string::npos) << "the project id is never logged";
}

TEST_F(AnalyticsPlay, WithoutAProjectIdNothingIsRecorded) {
  std::filesystem::remove(dir_ / "data" / "remote_flags.json");
  ASSERT_TRUE(PlayBoard("tap 1.0 540 620\n", 300));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_TRUE(Records().empty());
  EXPECT_EQ(Saved("NewUserTestDic"), R"({"keys":["LevelConfig"],"values":[0]})") << "the shipped test runs";
}

}  // namespace
