// The weekly challenge in the running game: a player at the opening level gets the challenge's
// window from the map's popup queue once, a merge on the board finishes the day's merge goal and
// pays its diamonds once, and the day's progress survives a restart without paying again.
#include <gtest/gtest.h>

#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

// A Monday, whose first goal is a single merge.
const std::string kMonday = "--skip-intro --start-time 2026-12-28T10:00:00";

class WeekChallengePlay : public testsupport::GameRunTest {
 protected:
  WeekChallengePlay() : GameRunTest("week_challenge_play") {}
  nlohmann::json Day() const {
    const std::string text = Saved("WeekChallengeDayData");
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
  }
  // The window's lock row under the four goals: grey.
  bool LockRowShows() const {
    const auto c = Pixel(130, 1230);
    return c[0] > 160 && c[0] < 190 && c[1] > 160 && c[1] < 190 && c[2] > 160 && c[2] < 190;
  }
};

TEST_F(WeekChallengePlay, TheWindowOpensFromTheMapAndAMergePaysItsGoalOnce) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kMonday));
  EXPECT_EQ(Saved("WeekChallenge_PopTip"), "") << "closed below the opening level";
  ASSERT_FALSE(Day().is_null()) << "the map's load made the day's record";
  EXPECT_EQ(Day()["mergeCount"], 0);
  SetSavedInt("MergeLevel", 10);

  // The queue opens the challenge after the sign-in calendar, ahead of the offers.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 720, kMonday));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("WeekChallenge_PopTip"), "1");
  EXPECT_TRUE(LockRowShows()) << "the challenge's window is up";
  const int diamonds = std::stoi(Saved("UserDiamond"));

  // On the board (whose task bonus popup starts at 5.5 s), a level-two item dropped onto its equal
  // under a cobweb merges.
  const std::string merge = "tap 1.0 540 620\ntap 5.5 540 880\n" + Drag(7.5, CellOnScreen(6, 7), CellOnScreen(0, 2));
  ASSERT_TRUE(Play(merge, 600, kMonday + " --enter-board"));
  EXPECT_EQ(ErrorLines(), "");
  auto day = Day();
  EXPECT_EQ(day["mergeCount"], 1);
  EXPECT_EQ(day["finishIndex"], nlohmann::json::array({0}));
  EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds + 3) << "the merge goal pays 3 diamonds";
  EXPECT_EQ(Count(Events(), "Resources:Get:Money:ChallengeDayTask"), 1);

  // A restart the same day keeps the progress and pays nothing again; the window does not come back.
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 9.5 800 1560\n", 720, kMonday));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_FALSE(LockRowShows());
  day = Day();
  EXPECT_EQ(day["mergeCount"], 1);
  EXPECT_EQ(day["finishIndex"], nlohmann::json::array({0}));
  EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds + 3);
  EXPECT_EQ(Count(Events(), "Resources:Get:Money:ChallengeDayTask"), 1);
}

}  // namespace
