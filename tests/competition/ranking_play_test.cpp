// The seasonal ranking in the running game against the local cloud server: a player of the
// ranking's level with points in the running season logs in, the map's tick loads the season's
// leaderboard and creates the player's row, and the HUD's ranking button opens the ranking window
// with the leaderboard.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/online_game_run.h"

namespace {

constexpr int64_t kDay = 24 * testsupport::StartTime::kTicksPerHour;

class RankingPlay : public testsupport::OnlineGameRunTest {
 protected:
  // A Sunday: on the race's days a player of this level also gets the race's invitation, one more
  // window in the popup queue the scripts close.
  RankingPlay() : OnlineGameRunTest("ranking_play") { startTime_ = "2026-12-27T10:00:00"; }
  // A played save at merge level 10 with a name and a head; with `season`, a running season of
  // "Garden" with 40 points. Today's daily ranking popup counts as shown, so the window opens
  // only from the HUD.
  void PrepareSeason(bool season = true) {
    ASSERT_TRUE(PlayOnline("tap 1.0 540 620\n", 400));
    const int64_t now = Start().Ticks();
    nlohmann::ordered_json record = {{"activeTimes", 1},
                                     {"Identifier", "Garden"},
                                     {"hasShowDialog", false},
                                     {"hasSuggestChangeName", false},
                                     {"hasActive", true},
                                     {"startTicks", now - 3 * kDay},
                                     {"finishTicks", now + 5 * kDay},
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
    SetSavedInt("PopUIRanking_Date", Start().day);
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
  const auto record = SavedRecord("RankingUserData");
  ASSERT_TRUE(record.is_object()) << log;
  EXPECT_EQ(record["hasActive"], true);
  EXPECT_TRUE(record["Identifier"] == "Garden" || record["Identifier"] == "Harbor") << record.dump();
  EXPECT_GT(record["finishTicks"].get<int64_t>(), Start().Ticks()) << "the season runs now";
  EXPECT_NE(log.find("Ranking window: too few points for the leaderboard"), std::string::npos) << log;
  EXPECT_EQ(LeaderboardQueries(), 0u) << "no leaderboard below the points to enter";
}

}  // namespace
