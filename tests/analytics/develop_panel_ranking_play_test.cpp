// The developer panel's ranking points in the running game against the local cloud server: a
// logged-in developer with a running season types points into the panel and the season's record
// in the save holds them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/online_game_run.h"

namespace {

class DevelopRankingPlay : public testsupport::OnlineGameRunTest {
 protected:
  // A Sunday: on the race's days a player of this level also gets the race's invitation, one more
  // window in the popup queue the script closes.
  DevelopRankingPlay() : OnlineGameRunTest("develop_ranking_play") { startTime_ = "2026-12-27T10:00:00"; }
  // A developer's played save at merge level 10 in a running season of "Garden" with 40 points;
  // the season's and the weekly challenge's first popups count as shown.
  void Prepare() {
    ASSERT_TRUE(PlayOnline("tap 1.0 540 620\n", 400));
    const int64_t now = Start().Ticks();
    constexpr int64_t kDay = 24 * testsupport::StartTime::kTicksPerHour;
    const nlohmann::ordered_json record = {{"activeTimes", 1},
                                           {"Identifier", "Garden"},
                                           {"hasShowDialog", false},
                                           {"hasSuggestChangeName", false},
                                           {"hasActive", true},
                                           {"startTicks", now - 3 * kDay},
                                           {"finishTicks", now + 5 * kDay},
                                           {"currentExp", 40},
                                           {"rewardClaimedIndex", nlohmann::json::array()},
                                           {"hasClaimRankingReward", false}};
    nlohmann::json save = ReadSave();
    ASSERT_FALSE(save.is_discarded());
    save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 10}};
    save["values"]["WeekChallenge_PopTip"] = {{"t", "i32"}, {"v", 1}};
    SetRecord(save, "RankingUserData", record);
    save["values"]["DisplayName"] = {{"t", "str"}, {"v", "Marigold"}};
    save["values"]["HeadUrl"] = {{"t", "str"}, {"v", "portrait5"}};
    save["values"]["PopUIRanking_Date"] = {{"t", "i32"}, {"v", Start().day}};
    WriteSave(save);
    // Developer mode, kept beside what the first run stored in the preferences.
    const std::filesystem::path prefsFile = dir_ / "data" / "prefs.json";
    std::ifstream p(prefsFile);
    auto prefs = nlohmann::json::parse(p, nullptr, false);
    p.close();
    if (!prefs.is_object()) prefs = nlohmann::json::object();
    prefs["DevelopMode"] = 1;
    std::ofstream(prefsFile) << prefs.dump();
  }
  int SavedPoints() const {
    const auto record = SavedRecord("RankingUserData");
    return record.is_object() ? record.value("currentExp", -1) : -1;
  }
};

TEST_F(DevelopRankingPlay, PointsTypedIntoThePanelReachTheSeasonInTheSave) {
  Prepare();
  ASSERT_EQ(SavedPoints(), 40);
  // Login, the back key for the sign-in calendar and the offer after it, then Tab, the ranking
  // points input with 25 and its button.
  const std::string panel = "tab 175.0\n" + Tap(176.0, {138, 1152}) + "text 176.5 25\n" + Tap(177.5, {406, 1152});
  ASSERT_TRUE(PlayOnline("tap 1.0 540 620\nback 150.0\nback 170.0\n" + panel, 60 * 182));
  EXPECT_EQ(SavedPoints(), 65) << Log();
  const std::string errors = ErrorLines();
  EXPECT_EQ(errors.find("UIDev"), std::string::npos) << errors;
  EXPECT_EQ(errors.find("Ranking"), std::string::npos) << errors;
}

}  // namespace
