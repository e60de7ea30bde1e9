// The game binary played headless on fixed frames without the developer shortcut onto the board:
// the player logs in, lands on the map with its HUD, swipes and taps through its pages and reaches
// the board by the start button.
#include <gtest/gtest.h>

#include <unistd.h>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

class HudPlay : public testsupport::GameRunTest {
 protected:
  HudPlay() : GameRunTest("hud_play") {}
  // The group id at board cell (x, y) of the saved board; -2 when there is no saved board.
  int SavedGroup(int x, int y) {
    const auto board = Board(ReadSave());
    if (board.is_null() || board.is_discarded()) return -2;
    return board["mergeItems"]["values"][x * 9 + y].value("groupId", -1);
  }
};

// The HUD's start button on the main page, and a point of the page area above the buttons, in
// design-screen points (y up).
const std::pair<float, float> kStart{540, 345};
const std::pair<float, float> kPageArea{540, 1300};
const std::string kLogin = testsupport::kLoginToMap;

TEST_F(HudPlay, TheStartButtonOpensThePlayableBoardFromTheMap) {
  // Without the start tap the map stays: a drag where the board would be moves nothing.
  ASSERT_TRUE(Play(kLogin + Drag(8.0, CellOnScreen(0, 4), CellOnScreen(0, 6)), 700));
  EXPECT_EQ(SavedGroup(0, 4), 1) << "the board was not played";
  EXPECT_EQ(SavedGroup(0, 6), -1);
  const int startOnMap = Brightness(kStart);
  EXPECT_EQ(ErrorLines(), "");

  // The start button enters the board, where the same drag moves the item.
  ASSERT_TRUE(Play(kLogin + Tap(7.0, kStart) + Drag(9.0, CellOnScreen(0, 4), CellOnScreen(0, 6)), 800));
  EXPECT_EQ(SavedGroup(0, 4), -1);
  EXPECT_EQ(SavedGroup(0, 6), 1) << "the board is played after the start tap";
  // The board is on screen: a floor cell shows, its neighbour without floor does not; the HUD's
  // green start button is gone.
  EXPECT_GT(Brightness(CellOnScreen(0, 3)), Brightness(CellOnScreen(1, 3)) + 300);
  EXPECT_NE(Brightness(kStart), startOnMap);
  EXPECT_EQ(ErrorLines(), "");
  // The tap's trace left the queue for the event log during the run.
  EXPECT_EQ(Count(Events(), R"("kind":"trace","name":"T06","params":{"U":)"), 1) << Events();
  EXPECT_EQ(Count(Events(), R"("UI":"5"})"), 1) << "the start button's trace";
}

TEST_F(HudPlay, ASwipeTurnsToTheNextPageAndTheHomeTabBringsTheMainPageBack) {
  ASSERT_TRUE(Play(kLogin, 480));
  const int mainPage = Brightness(kPageArea);
  // A quick swipe to the right shows the menu page (a light page over the whole screen).
  ASSERT_TRUE(Play(kLogin + Drag(7.0, {300, 1300}, {800, 1300}, 0.12), 540));
  const int menuPage = Brightness(kPageArea);
  EXPECT_GT(menuPage, 600);
  EXPECT_GT(menuPage, mainPage + 100);
  // With the menu page selected the home tab stands right of it, low in the bar.
  ASSERT_TRUE(Play(kLogin + Drag(7.0, {300, 1300}, {800, 1300}, 0.12) + Tap(8.5, {595, 65}), 660));
  EXPECT_NEAR(Brightness(kPageArea), mainPage, 30);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, TheMapQueueOpensAnOfferThePlayerCanBuyOnceTheScreenIsQuiet) {
  // The middle of the offer window's panel, and its close button.
  const std::pair<float, float> kPanel{300, 1500}, kClose{800, 1560};
  // A new player can buy no offer: the map (and its room) stays as it is.
  ASSERT_TRUE(Play(kLogin, 540));
  const int map = Brightness(kPanel);
  EXPECT_EQ(ErrorLines(), "");

  // At merge level 3 the starter gift can be bought: the queue opens it after the login window has
  // gone and the map has loaded, and the player closes it.
  SetSavedInt("MergeLevel", 3);
  ASSERT_TRUE(Play(kLogin, 540));
  EXPECT_GT(Brightness(kPanel), 600) << "the starter gift did not open";
  EXPECT_GT(Brightness(kPanel), map + 150) << "the starter gift did not open";
  ASSERT_TRUE(Play(kLogin + Tap(9.5, kClose), 720));
  EXPECT_NEAR(Brightness(kPanel), map, 40) << "the offer opened again after it was closed";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, TheLevelButtonOpensTheMergeLevelWindowAndATapBesideItClosesIt) {
  // The currency panel's level button, the middle of the window's panel and a point of its mask.
  const std::pair<float, float> kLevel{140, 2260}, kPanel{540, 1500}, kMask{540, 300};
  ASSERT_TRUE(Play(kLogin, 540));
  const int map = Brightness(kPanel), mapLow = Brightness(kMask);
  ASSERT_TRUE(Play(kLogin + Tap(8.0, kLevel), 600));
  EXPECT_GT(Brightness(kPanel), 600) << "the merge level window did not open";
  EXPECT_GT(Brightness(kPanel), map + 100);
  EXPECT_LT(Brightness(kMask), mapLow) << "the mask darkens the map around the window";
  ASSERT_TRUE(Play(kLogin + Tap(8.0, kLevel) + Tap(9.0, kMask), 660));
  EXPECT_NEAR(Brightness(kPanel), map, 40) << "the window stayed after a tap on its mask";
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, TwoSwipesReachTheSettingPageWhoseSoundSwitchIsKeptInTheSave) {
  const std::pair<float, float> kSound{240, 1940};
  const std::string toSettings = Drag(7.0, {800, 1300}, {300, 1300}, 0.12) + Drag(8.0, {800, 1300}, {300, 1300}, 0.12);
  ASSERT_TRUE(Play(kLogin + toSettings, 600));
  const int on = Brightness(kSound);
  EXPECT_NE(SavedInt("SoundOpen"), 0);
  // One tap switches the sound off: the icon greys and the save keeps it.
  ASSERT_TRUE(Play(kLogin + toSettings + Tap(9.5, kSound), 660));
  EXPECT_EQ(SavedInt("SoundOpen"), 0);
  EXPECT_GT(std::abs(Brightness(kSound) - on), 60) << "the switch's icon did not change";
  // The next session starts with the sound off; a second tap switches it on again.
  ASSERT_TRUE(Play(kLogin + toSettings + Tap(9.5, kSound), 660));
  EXPECT_EQ(SavedInt("SoundOpen"), 1);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, TheStarterGiftButtonShowsOnTheMainPageWhileTheGiftCanBeBought) {
  const std::pair<float, float> kClose{800, 1560}, kStarterGift{1000, 1580};
  ASSERT_TRUE(Play(kLogin, 540));
  const int without = Brightness(kStarterGift);
  // At merge level 3 the gift can be bought: the queue opens its window, the player closes it and
  // the button stands in the right column.
  SetSavedInt("MergeLevel", 3);
  ASSERT_TRUE(Play(kLogin + Tap(9.5, kClose), 720));
  EXPECT_GT(std::abs(Brightness(kStarterGift) - without), 100) << "no starter gift button";
  EXPECT_EQ(ErrorLines(), "");
}

// The menu page's room list on the design screen: the cells stand from the top of the list down,
// the last room first; each cell's picture sits at its left and its visit button or mark at its
// right.
std::pair<float, float> RoomPicture(int cell) { return {210, 1690 - 324.0f * cell}; }
std::pair<float, float> RoomButton(int cell) { return {890, 1630 - 324.0f * cell}; }
const std::string kToMenu = "drag 7.0 300 1300 800 1300 0.12 10\n";

TEST_F(HudPlay, TheMenuPageListsTheRoomsLastFirstAndTheMarkOnTheViewedRoomLeadsBackToTheMainPage) {
  ASSERT_TRUE(Play(kLogin, 480));
  const int mainPage = Brightness(kPageArea);
  // Three rooms: rooms 3 and 2 locked (grey, under their lock), the first room in colour with
  // its progress and the mark of the room in view.
  ASSERT_TRUE(Play(kLogin + kToMenu, 560));
  for (int cell : {0, 1}) {
    const auto locked = Pixel(RoomPicture(cell).first + 90, RoomPicture(cell).second + 90);
    EXPECT_LT(std::abs(locked[0] - locked[1]), 20) << "room of cell " << cell << " is grey";
    EXPECT_LT(std::abs(locked[1] - locked[2]), 20) << "room of cell " << cell << " is grey";
  }
  const auto first = Pixel(RoomPicture(2).first + 90, RoomPicture(2).second + 90);
  EXPECT_GT(first[1], first[0] + 30) << "the first room's green picture";
  EXPECT_GT(first[1], first[2] + 30);
  EXPECT_EQ(ErrorLines(), "");
  // The mark turns the HUD to the main page.
  ASSERT_TRUE(Play(kLogin + kToMenu + Tap(9.0, RoomButton(2)), 680));
  EXPECT_NEAR(Brightness(kPageArea), mainPage, 30);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, AFinishedRoomVisitedFromTheMenuPageIsDrawnOnTheMap) {
  ASSERT_TRUE(Play(kLogin, 200));
  // The player builds the second room; its opening story was seen already.
  SetSavedInt("AvailableRoomIndex", 1);
  SetSavedString("Key_DialogGroup", R"({"keys":[2],"values":[0]})");
  ASSERT_TRUE(Play(kLogin, 480));
  const auto second = Pixel(540, 1700);
  EXPECT_GT(second[0], second[2] + 60) << "the map shows the second room's orange picture";
  // The first room's visit button reloads the map for it.
  ASSERT_TRUE(Play(kLogin + kToMenu + Tap(9.0, RoomButton(2)), 900));
  const auto first = Pixel(540, 1700);
  EXPECT_GT(first[1], first[0] + 30) << "the map shows the first room's green picture";
  EXPECT_GT(first[1], first[2] + 30);
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(HudPlay, TheSideGamePageShowsWhatOpensTheTimedMergeAndHidesTheSubGamesOffTheirDays) {
  // One swipe to the left from the main page; the page's lavender background, its first two
  // entries (the timed merge and its challenge) and, where the sub-games would stand, nothing.
  // 27 December 2026 is outside both sub-games' calendar windows.
  ASSERT_TRUE(
      Play(kLogin + "drag 7.0 800 1300 300 1300 0.12 10\n", 560, "--skip-intro --start-time 2026-12-27T10:00:00"));
  for (float y : {1650.0f, 1280.0f}) {
    const auto entry = Pixel(800, y);
    EXPECT_GT(entry[0], 240) << "an entry panel at " << y;
    EXPECT_GT(entry[0], entry[2] + 8) << "an entry panel at " << y;
  }
  for (float y : {1020.0f, 650.0f}) {
    const auto empty = Pixel(800, y);
    EXPECT_GT(empty[2], empty[0] + 8) << "no sub-game entry at " << y;
  }
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
