// The seasonal ranking in the running game against the local cloud server: a player of the
// ranking's level with points in the running season logs in, the map's tick loads the season's
// leaderboard and creates the player's row, and the HUD's ranking button opens the ranking window
// with the leaderboard.
#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/online_game_run.h"

namespace {

// 100-ns ticks since 0001-01-01 of a system clock time.
int64_t Ticks(std::chrono::system_clock::time_point t) {
  const int64_t unixSeconds = std::chrono::duration_cast<std::chrono::seconds>(t.time_since_epoch()).count();
  return unixSeconds * 10'000'000LL + 621'355'968'000'000'000LL;
}

class RankingPlay : public testsupport::OnlineGameRunTest {
 protected:
  RankingPlay() : OnlineGameRunTest("ranking_play") {}
  // A played save at merge level 10 with a name and a head; with `season`, a running season of
  // "Garden" with 40 points. Today's daily ranking popup counts as shown, so the window opens
  // only from the HUD.
  void PrepareSeason(bool season = true) {
    ASSERT_TRUE(PlayOnline("tap 1.0 540 620\n", 400));
    const auto now = std::chrono::system_clock::now();
    nlohmann::ordered_json record = {{"activeTimes", 1},
                                     {"Identifier", "Garden"},
                                     {"hasShowDialog", false},
                                     {"hasSuggestChangeName", false},
                                     {"hasActive", true},
                                     {"startTicks", Ticks(now - std::chrono::hours(24 * 3))},
                                     {"finishTicks", Ticks(now + std::chrono::hours(24 * 5))},
                                     {"currentExp", 40},
                                     {"rewardClaimedIndex", nlohmann::json::array()},
                                     {"hasClaimRankingReward", false}};
    SetSavedInt("MergeLevel", 10);
    SetSavedInt("WeekChallenge_PopTip", 1);  // its first invitation seen
    SetSavedInt("EnergyBoosterOpened", 1);   // the energy booster introduced
    SetSavedInt("EnergyBooster_PopTip", 1);  // and offered today
    if (season) SetSavedString("RankingUserData", record.dump());
    SetSavedString("DisplayName", "Marigold");
    SetSavedString("HeadUrl", "portrait5");
    const std::time_t t = std::chrono::system_clock::to_time_t(now);
    std::tm local{};
    localtime_r(&t, &local);
    SetSavedInt("PopUIRanking_Date", local.tm_mday);
  }
  size_t LeaderboardQueries() const {
    size_t n = 0;
    for (const auto& r : server_.Requests())
      n += r.method == "POST" && r.path.find("/buckets/RankingDataTable/query") != std::string::npos;
    return n;
  }
};

TEST_F(RankingPlay, TheHudRankingButtonOpensTheSeasonsLeaderboard) {
  PrepareSeason();
  server_.ClearRequests();
  // Login, the back key for the sign-in calendar and for the offer the popup queue brings next,
  // then the HUD's ranking button (the lowest of the main page's right column).
  ASSERT_TRUE(PlayOnline("tap 1.0 540 620\nback 150.0\nback 170.0\ntap 200.0 960 745\n", 13000));
  const std::string log = Log();
  EXPECT_GE(LeaderboardQueries(), 1u) << log;
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 1u) << "the player's row is created";
  bool named = false;
  for (const auto& r : server_.Requests())
    named = named || (r.path.find("/buckets/RankingDataTable/objects") != std::string::npos &&
                      r.body.find("Marigold") != std::string::npos && r.body.find("portrait5") != std::string::npos);
  EXPECT_TRUE(named) << "the row carries the player's name and head";
  EXPECT_NE(log.find("Ranking window: the leaderboard"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error] Seams"), std::string::npos) << log;
  for (const char* part : {"RankingManager", "RankingCloudManager", "UIRanking", "RankingSettingData"}) {
    const std::string errors = ErrorLines();
    EXPECT_EQ(errors.find(part), std::string::npos) << errors;
  }
}

TEST_F(RankingPlay, AFreshPlayerGetsTheShippedScheduleSeasonAndSeesItBeforeEarningPoints) {
  PrepareSeason(false);
  ASSERT_TRUE(PlayOnline("tap 1.0 540 620\nback 150.0\nback 170.0\ntap 200.0 960 745\n", 13000));
  const std::string log = Log();
  const auto record = nlohmann::json::parse(Saved("RankingUserData"), nullptr, false);
  ASSERT_TRUE(record.is_object()) << log;
  EXPECT_EQ(record["hasActive"], true);
  EXPECT_TRUE(record["Identifier"] == "Garden" || record["Identifier"] == "Harbor") << record.dump();
  EXPECT_GT(record["finishTicks"].get<int64_t>(), Ticks(std::chrono::system_clock::now())) << "the season runs now";
  EXPECT_NE(log.find("Ranking window: too few points for the leaderboard"), std::string::npos) << log;
  EXPECT_EQ(LeaderboardQueries(), 0u) << "no leaderboard below the points to enter";
}

}  // namespace
