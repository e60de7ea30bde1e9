// The weekly challenge in the running game: a player at the opening level gets the challenge's
// window from the map's popup queue once, a merge on the board finishes the day's merge goal and
// pays its diamonds once, and the day's progress survives a restart without paying again.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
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

// The window the map opens on a Monday reads as a player reads it: the first goal, a single merge,
// says "Merge once"; the week's last milestone and its reward stand inside the panel; the daily box
// is the gift box's picture, not a flat square, though no reward popup has loaded the gift boxes.
TEST_F(WeekChallengePlay, TheWindowSaysMergeOnceKeepsItsLastMilestoneInsideAndShowsTheBoxPicture) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kMonday));
  SetSavedInt("MergeLevel", 10);
  ASSERT_TRUE(
      Play(testsupport::kLoginToMap, 720, kMonday + " --sample-frames 60 --sample-dir " + (dir_ / "s").string()));
  EXPECT_EQ(ErrorLines(), "");
  ASSERT_TRUE(LockRowShows()) << "the challenge's window is up";
  bool once = false, plural = false;
  float lastRight = 0;
  for (const auto& t : SampledTexts(dir_ / "s")) {
    if (t.frame != 660) continue;
    once |= t.text == "Merge once";
    plural |= t.text == "Merge 1 times";
    // The milestone rewards' counts ("x200", ..., "x500") along the week's scale at the bottom.
    if (t.y < 700 && t.text.size() > 1 && t.text[0] == 'x') lastRight = std::max(lastRight, t.x + t.width);
  }
  EXPECT_TRUE(once);
  EXPECT_FALSE(plural);
  ASSERT_GT(lastRight, 0) << "the milestones show";
  // The panel is 1000 wide in the middle of the screen.
  EXPECT_LE(lastRight, 1040) << "the last milestone's count leaves the panel";
  engine::TextureData shot;
  ASSERT_TRUE(Screenshot(shot));
  // The daily box, right of the day's progress bar.
  std::map<int, int> bins;
  int all = 0;
  for (float y = 1800; y < 1880; y += 2)
    for (float x = 900; x < 980; x += 2) {
      const auto p = PixelOf(shot, x, y);
      ++bins[(p[0] >> 5) << 6 | (p[1] >> 5) << 3 | (p[2] >> 5)];
      ++all;
    }
  int colours = 0, most = 0;
  for (const auto& [bin, n] : bins) {
    if (n > all / 50) ++colours;
    most = std::max(most, n);
  }
  EXPECT_GE(colours, 4) << "the box is a picture";
  EXPECT_LT(most, all * 7 / 10) << "not one flat colour";
}

}  // namespace
