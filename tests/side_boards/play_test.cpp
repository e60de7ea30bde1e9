// The game binary played headless: the HUD's side-game page opens the jewel miner on its day, its
// board is drawn and played by a drag, a merge on it is saved when the game quits, and the next
// start plays on from that board.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class SideBoardPlay : public testsupport::GameRunTest {
 protected:
  SideBoardPlay() : GameRunTest("side_board_play") {}
  // A day on which the jewel miner's calendar window is open and the master builder's is not.
  static constexpr const char* kOptions = "--skip-intro --start-time 2026-12-24T10:00:00";
  // Where jewel-miner cell (x, y) shows on the design screen: its area sits 70 units below the
  // board camera's centre.
  static std::pair<float, float> JewelCell(int x, int y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-405 + 135.0f * x) * ppu, 1200 + (470 - 135.0f * y) * ppu};
  }
  // A player of the jewel miner's opening level who is past the starter offer and has seen
  // today's offers (an offer's popup could otherwise open over the board).
  void PlayerOfLevel11() {
    SetSavedInt("MergeLevel", 11);
    SetSavedInt("StartGiftClosed", 1);
    SetSavedInt("WeeklyGift_PopTip", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  // The merge id at jewel-miner cell (x, y) of the saved board; -1 for an empty cell, -2 without a board.
  int SavedJewelItem(int x, int y) {
    const std::string text = Saved("JewelMinerUserData");
    const auto board = nlohmann::json::parse(text, nullptr, false);
    if (text.empty() || board.is_discarded()) return -2;
    const auto& cell = board["mergeItems"]["values"][x * 9 + y];
    const int group = cell.value("groupId", -1);
    return group < 0 ? -1 : group * 100 + cell.value("mergeLevel", 0);
  }
  // Login, the arrival popups closed, a swipe to the side-game page and its jewel-miner button
  // (the back key on the board would leave it).
  static std::string EnterJewelMiner() {
    return testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\ndrag 10.0 800 1300 300 1300 0.12 10\n" +
           Tap(11.0, {840, 980});
  }
};

TEST_F(SideBoardPlay, TheSideGamePageOpensTheJewelMinerWhoseMergedBoardSurvivesARestart) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PlayerOfLevel11();
  ASSERT_TRUE(Play(EnterJewelMiner() + Drag(19.5, JewelCell(1, 4), JewelCell(2, 4)), 1260, kOptions));
  EXPECT_EQ(SavedJewelItem(1, 4), -1) << "the dragged gem left its cell";
  EXPECT_EQ(SavedJewelItem(2, 4), 4301) << "two gems merged into the next level";
  EXPECT_EQ(SavedJewelItem(3, 4), 4201) << "the layout's generator";
  // The board is drawn: the emptied cell shows the jewel miner's light floor and the merged gem
  // covers its cell's floor.
  const auto [ex, ey] = JewelCell(1, 4);
  const auto emptied = Pixel(ex, ey);
  EXPECT_NEAR(emptied[0], 0x8d, 12);
  EXPECT_NEAR(emptied[1], 0xa3, 12);
  EXPECT_NEAR(emptied[2], 0xd6, 12);
  const auto [mx, my] = JewelCell(2, 4);
  const auto merged = Pixel(mx, my);
  EXPECT_FALSE(std::abs(merged[0] - 0x5b) < 12 && std::abs(merged[1] - 0x6e) < 12 && std::abs(merged[2] - 0x9e) < 12)
      << "the merged gem is drawn over the dark floor";
  EXPECT_EQ(ErrorLines(), "");

  // The next start enters the same board, not a new layout: a tap selects the merged gem, and the
  // board saved at the quit still holds it.
  // The back key then leaves it for the HUD's side-game page, saving the board on the way out.
  ASSERT_TRUE(Play(EnterJewelMiner() + Tap(19.5, JewelCell(2, 4)) + "back 20.5\n", 1320, kOptions));
  EXPECT_EQ(SavedJewelItem(1, 4), -1);
  EXPECT_EQ(SavedJewelItem(2, 4), 4301);
  const auto page = Pixel(600, 1180);  // inside the jewel miner's entry panel
  EXPECT_GT(page[0], 200) << "the side-game page is back";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(SideBoardPlay, OffTheSubGamesDaysThePageOpensNoBoard) {
  // The master builder's and the jewel miner's windows are both closed on 27 December.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, "--skip-intro --start-time 2026-12-27T10:00:00"));
  PlayerOfLevel11();
  ASSERT_TRUE(Play(EnterJewelMiner(), 1200, "--skip-intro --start-time 2026-12-27T10:00:00"));
  EXPECT_EQ(Saved("JewelMinerUserData"), "");
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
