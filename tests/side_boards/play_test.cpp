// The game binary played headless: the HUD's side-game page opens the jewel miner on its day, its
// board is drawn with its panel and item bar and played by a drag, a merge on it is saved when the
// game quits, and the next start plays on from that board; the bar sells a generator's skip; the
// level-up hands over to the jewel miner's guide, which leads to the side-game page; a run that
// ended unplayed is settled on a later day and its rewards are paid once, even across a restart;
// the master builder on its own day is framed, played and settled the same way.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class SideBoardPlay : public testsupport::GameRunTest {
 protected:
  SideBoardPlay() : GameRunTest("side_board_play") {}
  // A day on which the jewel miner's calendar window is open and the master builder's is not.
  static constexpr const char* kOptions = "--skip-intro --start-time 2026-12-24T10:00:00";
  // Three days on, when the jewel miner's window has closed.
  static constexpr const char* kLater = "--skip-intro --start-time 2026-12-27T10:00:00";
  // The "ContinueBtn" of the end and settlement popups, the guide's "PlayBtn" and the item bar's
  // skip button on the design screen.
  static constexpr std::pair<float, float> kContinueButton{540, 880};
  static constexpr std::pair<float, float> kPlayButton{540, 900};
  static constexpr std::pair<float, float> kSkipButton{716, 108};
  // Where jewel-miner cell (x, y) shows on the design screen: its area sits 70 units below the
  // board camera's centre.
  static std::pair<float, float> JewelCell(int x, int y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-405 + 135.0f * x) * ppu, 1200 + (470 - 135.0f * y) * ppu};
  }
  // Where master-builder cell (x, y) shows: its area sits 65 units left of and 65 above the
  // camera's centre on a screen without a notch. Fractions of a cell reach the border's quarters.
  static std::pair<float, float> BuilderCell(float x, float y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-470 + 135.0f * x) * ppu, 1200 + (605 - 135.0f * y) * ppu};
  }
  static std::pair<float, float> JewelSpot(float x, float y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-405 + 135.0f * x) * ppu, 1200 + (470 - 135.0f * y) * ppu};
  }
  // The placeholder frame: edges and outer corners in a dark wood tone.
  static bool FrameWood(std::array<int, 3> c) {
    return std::abs(c[0] - 0x5a) < 14 && std::abs(c[1] - 0x3a) < 14 && std::abs(c[2] - 0x22) < 14;
  }
  // A player of the jewel miner's opening level who is past the starter offer and has seen
  // today's offers (an offer's popup could otherwise open over the board).
  void PlayerOfLevel11() {
    SetSavedInt("MergeLevel", 11);
    SetSavedInt("StartGiftClosed", 1);
    SetSavedInt("WeeklyGift_PopTip", 1);
    SetSavedInt("WeekChallenge_PopTip", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  // The merge id at jewel-miner cell (x, y) of the saved board; -1 for an empty cell, -2 without a board.
  int SavedJewelItem(int x, int y) {
    const auto board = SavedRecord("JewelMinerUserData");
    if (board.is_discarded()) return -2;
    const auto& cell = board["mergeItems"]["values"][x * 9 + y];
    const int group = cell.value("groupId", -1);
    return group < 0 ? -1 : group * 100 + cell.value("mergeLevel", 0);
  }
  // Edits cell (x, y) of the saved jewel-miner board.
  template <typename Edit>
  void EditJewelCell(int x, int y, Edit edit) {
    EditSave([&](nlohmann::json& values) {
      auto board = nlohmann::json::parse(values["JewelMinerUserData"]["v"].get<std::string>());
      edit(board["mergeItems"]["values"][x * 9 + y]);
      values["JewelMinerUserData"]["v"] = board.dump();
    });
  }
  static bool Cream(std::array<int, 3> c) { return c[0] > 210 && c[1] > 195 && c[2] > 165 && c[0] > c[2] + 25; }
  // Login, the arrival popups closed, a swipe to the side-game page and its jewel-miner button
  // (the back key on the board would leave it).
  static std::string EnterJewelMiner() {
    return testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\ndrag 10.0 800 1300 300 1300 0.12 10\n" +
           Tap(11.0, {840, 980});
  }
  // The same page's master-builder button, the lower of the two.
  static std::string EnterMasterBuilder() {
    return testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\ndrag 10.0 800 1300 300 1300 0.12 10\n" +
           Tap(11.0, {840, 610});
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
  EXPECT_TRUE(Cream(Pixel(300, 1975))) << "the jewel miner's panel is over the board";
  EXPECT_TRUE(Cream(Pixel(300, 100))) << "the item bar is under the board";
  // The frame runs down both sides of the board, half a cell wide, outside its outer columns.
  for (const auto& [x, y] : {JewelSpot(-0.75f, 4.25f), JewelSpot(-0.75f, 3.75f), JewelSpot(6.75f, 4.25f)}) {
    EXPECT_TRUE(FrameWood(Pixel(x, y))) << "a border piece at " << x << ", " << y;
  }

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

TEST_F(SideBoardPlay, TheItemBarSkipsASelectedGeneratorsCooldownForDiamonds) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PlayerOfLevel11();
  ASSERT_TRUE(Play(EnterJewelMiner(), 900, kOptions));
  ASSERT_EQ(SavedJewelItem(3, 4), 4201);
  // The generator has given all it had and waits ten minutes for its next charge.
  EditJewelCell(3, 4, [](nlohmann::json& cell) {
    cell["products"] = nlohmann::json::array();
    cell["containerCdPart"] =
        nlohmann::json::array({static_cast<int64_t>(639337038000000000LL)});  // 2026-12-24 10:10 UTC in ticks
  });
  EditSave([](nlohmann::json& values) { values["UserDiamond"] = {{"t", "i32"}, {"v", 100}}; });
  ASSERT_TRUE(Play(EnterJewelMiner() + Tap(19.5, JewelCell(3, 4)) + Tap(21.0, kSkipButton), 1380, kOptions));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_LT(SavedInt("UserDiamond"), 100) << "the skip was paid";
  const auto board = SavedRecord("JewelMinerUserData");
  EXPECT_TRUE(board["mergeItems"]["values"][3 * 9 + 4]["containerCdPart"].empty()) << "the charge came at once";
}

TEST_F(SideBoardPlay, ARunLeftUnplayedIsSettledOnALaterDayAndPaidOnceAcrossARestart) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PlayerOfLevel11();
  ASSERT_TRUE(Play(EnterJewelMiner(), 900, kOptions));
  // A free gem of the first task's kind stands on the board when the day ends.
  EditJewelCell(0, 8, [](nlohmann::json& cell) {
    cell["groupId"] = 43;
    cell["mergeLevel"] = 2;
    cell["lockLevel"] = 0;
  });
  const int coins = SavedInt("UserCoin");
  // Three days later the map settles the run and queues its end popup; the game quits over it.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 480, kLater));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("JewelMinerUserData"), "");
  EXPECT_NE(Saved("JewelMinerPendingRewards"), "") << "the rewards wait in the save";
  EXPECT_EQ(SavedInt("UserCoin"), coins);
  // The next start shows the end popup again; its button leads to the settlement, which pays.
  ASSERT_TRUE(
      Play(testsupport::kLoginToMap + Tap(8.0, kContinueButton) + Tap(10.0, kContinueButton) + Tap(13.0, {540, 300}),
           1000, kLater));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("JewelMinerPendingRewards"), "");
  EXPECT_EQ(SavedInt("UserCoin"), coins + 100);
  // Nothing waits and nothing is paid a second time.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 600, kLater));
  EXPECT_EQ(SavedInt("UserCoin"), coins + 100);
  EXPECT_EQ(Saved("JewelMinerPendingRewards"), "");
}

TEST_F(SideBoardPlay, TheLevelUpHandsOverToTheJewelMinersGuideWhichLeadsToTheSideGamePage) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  // A jewel-miner player one build short of the next level, with the rating asked and today's hat
  // lottery and infinite-reward offers already seen (they would come first).
  EditSave([](nlohmann::json& values) {
    for (const auto& [key, value] : std::map<std::string, int>{{"MergeLevel", 11},
                                                               {"MergeExp", 99},
                                                               {"UserStar", 100},
                                                               {"RatedUser", 1},
                                                               {"StartGiftClosed", 1},
                                                               {"WeeklyGift_PopTip", 1},
                                                               {"WeekChallenge_PopTip", 1},
                                                               {"EnergyBooster_PopTip", 1},
                                                               {"UIHatLottery_Poped", 1},
                                                               {"InfiniteRewardPoped", 1}})
      values[key] = {{"t", "i32"}, {"v", value}};
  });
  // A build on the map completes the level; a tap on the level-up window hands over to the guide,
  // whose play button turns the HUD to the side-game page; the back key then closes the offer the
  // map's queue opens over it.
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 7.0 940 345\ntap 9.0 540 1180\ntap 14.0 540 300\n" +
                       Tap(16.0, kPlayButton) + "back 18.5\n",
                   1230, kOptions));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedInt("MergeLevel"), 12);
  EXPECT_EQ(SavedInt("JewelMinerWindowPoped"), 1) << "the guide was shown";
  const auto page = Pixel(320, 2104);  // the side-game page's lilac background
  EXPECT_TRUE(page[2] > 235 && page[0] > 215 && page[1] < page[0]) << page[0] << " " << page[1] << " " << page[2];
}

TEST_F(SideBoardPlay, TheMasterBuilderOnItsDayIsFramedPlayedAndSettledOnce) {
  // A Monday: the master builder's days, not the jewel miner's.
  const char* monday = "--skip-intro --start-time 2026-12-28T10:00:00";
  const char* sunday = "--skip-intro --start-time 2027-01-03T10:00:00";
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, monday));
  PlayerOfLevel11();
  SetSavedInt("MergeLevel", 13);
  ASSERT_TRUE(Play(EnterMasterBuilder() + Drag(19.5, BuilderCell(1, 4), BuilderCell(2, 4)), 1260, monday));
  EXPECT_EQ(ErrorLines(), "");
  const auto board = SavedRecord("MasterBuilderUserData");
  ASSERT_FALSE(board.is_discarded());
  const auto& cells = board["mergeItems"]["values"];
  EXPECT_EQ(cells[1 * 9 + 4].value("groupId", 0), -1) << "the dragged block left its cell";
  EXPECT_EQ(cells[2 * 9 + 4].value("groupId", 0) * 100 + cells[2 * 9 + 4].value("mergeLevel", 0), 4701)
      << "two blocks merged into the next level";
  EXPECT_EQ(Saved("JewelMinerUserData"), "");
  // Its floor in the master builder's light tone, its panel over it and the item bar under it.
  const auto emptied = Pixel(BuilderCell(1, 4).first, BuilderCell(1, 4).second);
  EXPECT_NEAR(emptied[0], 0xd6, 12);
  EXPECT_NEAR(emptied[1], 0xb8, 12);
  EXPECT_NEAR(emptied[2], 0x8d, 12);
  EXPECT_TRUE(Cream(Pixel(300, 1975))) << "the master builder's panel is over the board";
  EXPECT_TRUE(Cream(Pixel(300, 100))) << "the item bar is under the board";
  // The frame: the right edge beside the outer column, and the missing corner cell (6, 0)
  // framed on its left like the board's side.
  for (const auto& [x, y] : {BuilderCell(6.75f, 4.25f), BuilderCell(6.75f, 3.75f), BuilderCell(5.75f, 0.25f)}) {
    EXPECT_TRUE(FrameWood(Pixel(x, y))) << "a border piece at " << x << ", " << y;
  }
  const auto hole = Pixel(BuilderCell(6.25f, 0).first, BuilderCell(6.25f, 0).second);
  EXPECT_FALSE(FrameWood(hole)) << "the missing cell's own middle stays open";

  // A free block of the first task's kind stands on the board when the run ends.
  EditSave([](nlohmann::json& values) {
    auto saved = nlohmann::json::parse(values["MasterBuilderUserData"]["v"].get<std::string>());
    auto& cell = saved["mergeItems"]["values"][0 * 9 + 7];
    cell["groupId"] = 47;
    cell["mergeLevel"] = 2;
    cell["lockLevel"] = 0;
    values["MasterBuilderUserData"]["v"] = saved.dump();
  });
  const int coins = SavedInt("UserCoin");
  // On a later day off its calendar the map settles the run: the end popup leads to the
  // settlement, which pays once; another start pays nothing more.
  ASSERT_TRUE(
      Play(testsupport::kLoginToMap + Tap(8.0, kContinueButton) + Tap(10.0, kContinueButton) + Tap(13.0, {540, 300}),
           1000, sunday));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("MasterBuilderUserData"), "");
  EXPECT_EQ(Saved("MasterBuilderPendingRewards"), "");
  EXPECT_EQ(SavedInt("UserCoin"), coins + 100);
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 600, sunday));
  EXPECT_EQ(SavedInt("UserCoin"), coins + 100);
}

}  // namespace
