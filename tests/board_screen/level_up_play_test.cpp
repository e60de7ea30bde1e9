// The level-up window in the running game: a resource item's experience completes a level on the
// board, the window shows over a dimmed screen, and a tap closes it or, when a rating request is
// pending, hands over to the rating window.
#include <gtest/gtest.h>

#include <fstream>
#include <set>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class LevelUpPlay : public testsupport::GameRunTest {
 protected:
  LevelUpPlay() : GameRunTest("level_up_play") {}

  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  // A played save whose player is at `level` with `exp` experience (one short of the next level),
  // with an experience item (3 experience) on the empty cell (2, 7).
  void PrepareSave(int level, int exp) {
    ASSERT_TRUE(Play(kLogin, 400));
    nlohmann::json save = ReadSave();
    ASSERT_FALSE(save.is_discarded());
    auto board = Board(save);
    auto& cell = board["mergeItems"]["values"][2 * 9 + 7];
    ASSERT_EQ(cell["groupId"], -1);
    cell["groupId"] = 11;
    cell["mergeLevel"] = 1;
    SetRecord(save, "UserMergeData", board);
    save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", level}};
    save["values"]["MergeExp"] = {{"t", "i32"}, {"v", exp}};
    WriteSave(save);
    // The preference store keeps a backup of the save: both are put back for the next run.
    std::filesystem::copy(dir_ / "data", dir_ / "prepared", std::filesystem::copy_options::recursive);
  }
  void RestoreSave() {
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::copy(dir_ / "prepared", dir_ / "data", std::filesystem::copy_options::recursive);
  }
  // A double tap on the experience item uses it.
  std::string UseItem(double t) const { return Tap(t, CellOnScreen(2, 7)) + Tap(t + 0.15, CellOnScreen(2, 7)); }

  static bool Cream(std::array<int, 3> c) { return c[0] > 230 && c[1] > 215 && c[2] > 180; }
  static bool Green(std::array<int, 3> c) { return c[1] > c[0] + 50 && c[1] > c[2] + 50; }
  // The currency panel's star icon: dark while a popup dims the screen.
  std::array<int, 3> Star() const { return Pixel(920, 2266); }
  // A corner of the level-up window's panel, and the rating window's rate button beside its
  // centred caption.
  std::array<int, 3> PanelCorner() const { return Pixel(200, 1000); }
  std::array<int, 3> RateButton() const { return Pixel(380, 1050); }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
};

TEST_F(LevelUpPlay, ExperienceThatCompletesALevelShowsTheWindowAndATapClosesIt) {
  PrepareSave(1, 9);
  ASSERT_TRUE(Play(kLogin + UseItem(6.0), 700));
  EXPECT_EQ(Saved("MergeLevel"), "2");
  EXPECT_LT(Star()[0], 150) << "the window dims the screen";
  EXPECT_TRUE(Cream(PanelCorner()));
  EXPECT_FALSE(Green(RateButton())) << "no rating request at level 2";
  EXPECT_EQ(ErrorLines(), "");

  RestoreSave();
  ASSERT_TRUE(Play(kLogin + UseItem(6.0) + Tap(10.0, {540, 300}), 800));
  EXPECT_EQ(Saved("MergeLevel"), "2");
  EXPECT_GT(Star()[0], 200) << "the tap closed the window";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(LevelUpPlay, APendingRatingRequestTakesOverWhenTheWindowIsTapped) {
  // Past level 5 the level-up asks for a rating; the shipped project asks in the store only.
  PrepareSave(6, 54);
  ASSERT_TRUE(Play(kLogin + UseItem(6.0) + Tap(10.0, {540, 300}), 800));
  EXPECT_EQ(Saved("MergeLevel"), "7");
  EXPECT_TRUE(Green(RateButton())) << "the rating window's store request is on screen";

  RestoreSave();
  ASSERT_TRUE(Play(kLogin + UseItem(6.0) + Tap(10.0, {540, 300}) + Tap(12.0, {540, 1050}), 900));
  EXPECT_EQ(Saved("RatedUser"), "1");
  EXPECT_NE(Log().find("/store/larkespire"), std::string::npos) << "the store link was opened";
  EXPECT_GT(Star()[0], 200) << "the rating window left";
  EXPECT_EQ(ErrorLines(), "");
}

// The level's rewards are credited as the experience lands, for this window to show rather than the
// reward popup: the currency panel counts to what the save holds while the window is open, not at
// the next coin change.
TEST_F(LevelUpPlay, TheCurrencyPanelShowsTheSavedTotalsOnceTheLevelsRewardsAreCredited) {
  PrepareSave(1, 9);
  const auto samples = dir_ / "samples";
  std::filesystem::create_directories(samples);
  ASSERT_TRUE(GameRunTest::Play(kLogin + UseItem(6.0) + Tap(10.0, {540, 300}), 1000,
                                "--skip-intro --enter-board --sample-frames 100 --sample-dir " + samples.string()));
  ASSERT_EQ(Saved("MergeLevel"), "2");
  const std::string coins = Saved("UserCoin"), diamonds = Saved("UserDiamond");
  ASSERT_NE(coins, "1000") << "the level paid coins";
  std::set<std::string> panel;  // the counts along the top of the last sampled frame
  const auto texts = SampledTexts(samples);
  ASSERT_FALSE(texts.empty());
  for (const auto& t : texts)
    if (t.frame == texts.back().frame && t.y > 2150) panel.insert(t.text);
  EXPECT_TRUE(panel.count(coins)) << "coins saved " << coins;
  EXPECT_TRUE(panel.count(diamonds)) << "diamonds saved " << diamonds;
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
