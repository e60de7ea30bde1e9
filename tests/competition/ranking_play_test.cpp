// The seasonal ranking in the running game against the local cloud server: a player of the
// ranking's level with points in the running season logs in, the map's tick loads the season's
// leaderboard and creates the player's row, and the HUD's ranking button opens the ranking window
// with the leaderboard. On the main board, a level reward claimed in the window opened from the
// item bar's ranking panel takes the dots of the bar's ranking tab and panel with it.
#include <gtest/gtest.h>

#include <filesystem>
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
  void PrepareSeason(bool season = true, int points = 40) {
    ASSERT_TRUE(PlayOnline("tap 1.0 540 620\n", 400));
    const int64_t now = Start().Ticks();
    nlohmann::ordered_json record = {{"activeTimes", 1},
                                     {"Identifier", "Garden"},
                                     {"hasShowDialog", false},
                                     {"hasSuggestChangeName", false},
                                     {"hasActive", true},
                                     {"startTicks", now - 3 * kDay},
                                     {"finishTicks", now + 5 * kDay},
                                     {"currentExp", points},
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

// 60 points reach the first level: its reward waits. Login and the map's popups, the start
// button, the task bonus's notice on the board, the ranking tab, its panel's open button, the
// window's first level cell, the reward popup, the window's close button.
TEST_F(RankingPlay, OnTheBoardClaimingTheOnlyWaitingRewardTakesTheRankingDotsWithIt) {
  PrepareSeason(true, 60);
  const std::string script =
      "tap 1.0 540 620\nback 5.0\nback 6.0\nback 8.0\nback 9.0\ntap 10.5 540 346\nback 12.5\n"
      "tap 14.0 828 584\ntap 15.5 600 134\ntap 17.5 206 1790\ntap 20.0 540 1200\ntap 22.5 978 2044\n";
  const std::filesystem::path samples = dir_ / "samples";
  ASSERT_TRUE(PlayOnline(script, 60 * 25, "--skip-intro --sample-frames 900 --sample-dir " + samples.string()));
  const auto record = SavedRecord("RankingUserData");
  ASSERT_TRUE(record.is_object()) << Log();
  EXPECT_EQ(record["rewardClaimedIndex"], nlohmann::json::array({0})) << "the first level's reward is claimed";
  // The tab's dot and the panel's open button's dot: up at 15 s, gone once the window closed (the
  // tab's dot read beside the count in its middle).
  auto dots = [](const engine::TextureData& shot) {
    auto red = [&](float x, float y) {
      const auto c = PixelOf(shot, x, y);
      return c[0] > 180 && c[1] < 90 && c[2] < 90;
    };
    return std::make_pair(red(914, 600), red(700, 160));
  };
  engine::TextureData before, after;
  ASSERT_TRUE(engine::LoadImageFile((samples / "frame_000900.png").string(), before));
  EXPECT_EQ(dots(before), std::make_pair(true, true));
  ASSERT_TRUE(Screenshot(after));
  EXPECT_EQ(dots(after), std::make_pair(false, false));
  EXPECT_EQ(ErrorLines().find("Ranking"), std::string::npos) << ErrorLines();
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
