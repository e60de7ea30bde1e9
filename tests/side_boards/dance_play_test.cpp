// The game binary played headless on a day of the dance party: the HUD's dance button opens the
// dance floor with the party's HUD over it, the store button places two dance items on the floor
// and a drag merges them; the board is saved when the game quits, and the HUD's close button
// leaves the floor for the main board at the next start.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class DanceFloorPlay : public testsupport::GameRunTest {
 protected:
  DanceFloorPlay() : GameRunTest("dance_floor_play") {}
  // A day inside one of the party's four-day windows of the calendar.
  static constexpr const char* kOptions = "--skip-intro --start-time 2026-12-18T10:00:00";
  // The HUD's dance button (left column, seventh slot), the party HUD's store and close buttons.
  static constexpr std::pair<float, float> kDanceButton{120, 1015};
  static constexpr std::pair<float, float> kStoreButton{540, 135};
  static constexpr std::pair<float, float> kCloseButton{990, 2330};
  static constexpr std::pair<float, float> kHelpButton{88, 2330};
  // The help window's OK button.
  static constexpr std::pair<float, float> kHelpOk{540, 840};
  // On the main board: the item bar's dance tab and its panel's open button.
  static constexpr std::pair<float, float> kDanceTab{724, 584};
  static constexpr std::pair<float, float> kDanceOpen{600, 134};
  // Where dance cell (x, y) shows on the design screen: 148-unit pitch, the area 220 units below
  // the board camera's centre.
  static std::pair<float, float> DanceCell(float x, float y) {
    const float ppu = 2400.0f / 2311.111f;
    return {540 + (-444 + 148.0f * x) * ppu, 1200 + (372 - 148.0f * y) * ppu};
  }
  // A player past the party's opening level who has seen today's offers (an offer's popup could
  // otherwise open over the board).
  void PartyPlayer() {
    SetSavedInt("MergeLevel", 6);
    SetSavedInt("StartGiftClosed", 1);
    SetSavedInt("WeeklyGift_PopTip", 1);
    SetSavedInt("WeekChallenge_PopTip", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  // Login, the arrival popups closed, then the HUD's dance button.
  static std::string EnterParty() {
    return testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\n" + Tap(10.5, kDanceButton);
  }
  // The merge id at dance cell (x, y) of the saved board; -1 for an empty cell, -2 without a board.
  int SavedDanceItem(int x, int y) const {
    const auto board = SavedRecord("DancePartyUserData");
    if (board.is_discarded() || !board.contains("mergeItems")) return -2;
    const auto& cell = board["mergeItems"]["values"][x * 9 + y];
    const int group = cell.is_null() ? -1 : cell.value("groupId", -1);
    return group < 0 ? -1 : group * 100 + cell.value("mergeLevel", 0);
  }
  std::vector<int> SavedStore() const {
    const auto run = SavedRecord("DPGameData");
    if (run.is_discarded() || !run.contains("levelAndCount")) return {-1};
    return run["levelAndCount"].get<std::vector<int>>();
  }
  // The share of violet points (the floor's two tones) between the party's two bars, where the
  // main board's cells and item bar stand when they are on screen.
  double FloorShare() const {
    engine::TextureData shot;
    if (!Screenshot(shot)) return -1;
    int n = 0, violet = 0;
    for (float y = 300; y < 1300; y += 12)
      for (float x = 40; x < 1040; x += 12) {
        const auto c = PixelOf(shot, x, y);
        ++n;
        violet += c[2] > c[1] + 25 && c[0] > c[1] + 10;
      }
    return static_cast<double>(violet) / n;
  }
  static bool Cream(std::array<int, 3> c) { return c[0] > 210 && c[1] > 195 && c[2] > 165 && c[0] > c[2] + 25; }
  static bool Near(std::array<int, 3> c, int r, int g, int b) {
    return std::abs(c[0] - r) < 14 && std::abs(c[1] - g) < 14 && std::abs(c[2] - b) < 14;
  }
};

TEST_F(DanceFloorPlay, TheHudsDanceButtonOpensTheFloorWhereStoredItemsArePlacedAndMerged) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PartyPlayer();
  // The run starts with its basic items [1, 1, 1, 2]. Two presses of the store button place the
  // two oldest on the free cells nearest the
  // corner ((1, 0), then (1, 1): the corner itself is no cell), and a drag merges them.
  ASSERT_TRUE(Play(
      EnterParty() + Tap(12.5, kStoreButton) + Tap(13.5, kStoreButton) + Drag(15.0, DanceCell(1, 1), DanceCell(1, 0)),
      1080, kOptions));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedStore(), (std::vector<int>{1, 2})) << "each press spent the oldest stored item";
  EXPECT_EQ(SavedDanceItem(1, 0), 6501) << "two level-one dance items merged into the next level";
  EXPECT_EQ(SavedDanceItem(1, 1), -1) << "the dragged item left its cell";
  // The floor is drawn: the emptied cell shows its dark floor, the merged item covers its own,
  // and the party's HUD stands above and below the floor.
  const auto [ex, ey] = DanceCell(1, 1);
  EXPECT_TRUE(Near(Pixel(ex, ey), 0x8e, 0x4f, 0x9e)) << "the dark dance floor";
  const auto [lx, ly] = DanceCell(2, 1);
  EXPECT_TRUE(Near(Pixel(lx, ly), 0xd4, 0x9e, 0xe0)) << "the light dance floor beside it";
  const auto [mx, my] = DanceCell(1, 0);
  EXPECT_FALSE(Near(Pixel(mx, my), 0xd4, 0x9e, 0xe0)) << "the merged item is drawn over its floor";
  EXPECT_TRUE(Cream(Pixel(300, 1800))) << "the party's HUD is over the floor";
  EXPECT_TRUE(Cream(Pixel(200, 60))) << "the store bar is under the floor";

  // The next start enters the same floor; the HUD's close button leaves it for the main board,
  // saving it on the way out.
  ASSERT_TRUE(Play(EnterParty() + Tap(13.0, kCloseButton), 1020, kOptions));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(SavedDanceItem(1, 0), 6501);
  EXPECT_EQ(SavedStore(), (std::vector<int>{1, 2}));
  EXPECT_FALSE(Cream(Pixel(300, 1800))) << "the party's HUD has closed";
  EXPECT_FALSE(Near(Pixel(ex, ey), 0x8e, 0x4f, 0x9e)) << "the dance floor has gone";
}

// The main board's item bar enters the floor too: the main board and its windows step aside while
// the floor is up, also when the floor comes back from its help window, and return when it closes.
TEST_F(DanceFloorPlay, TheItemBarsDanceTabOpensTheFloorWithTheMainBoardOutOfSight) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, kOptions));
  PartyPlayer();
  const std::string enter = "tap 1.0 540 620\n" + Tap(7.0, kDanceTab) + Tap(8.0, kDanceOpen);
  const std::string options = std::string(kOptions) + " --enter-board";
  ASSERT_TRUE(Play(enter, 720, options));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_GT(FloorShare(), 0.7) << "only the floor shows between the party's bars";

  // The party's help button leaves the floor for its window; its OK enters the floor again.
  ASSERT_TRUE(Play(enter + Tap(11.0, kHelpButton) + Tap(12.0, kHelpOk), 840, options));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_GT(FloorShare(), 0.7);

  // The close button brings the main board back with its item bar.
  ASSERT_TRUE(Play(enter + Tap(11.0, kCloseButton), 840, options));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_LT(FloorShare(), 0.1) << "the main board is back";
}

}  // namespace
