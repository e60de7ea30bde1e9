// The game binary played headless on the sub-game boards' days: each board fades and grows into
// place when it is entered instead of appearing at once, and a resource item collected by a double
// tap flies to the currency panel, whose coins show the gain once it has landed; the coins are
// paid once, also when the board is left while they fly.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "tests/common/game_run.h"

namespace {

constexpr float kPpu = 2400.0f / 2311.111f;
using Point = std::pair<float, float>;

struct SubGameDay {
  const char* name;
  const char* options;
  int level;
  Point pageButton;
  // Where cell (x, y) of the board shows on the design screen.
  Point (*cell)(float x, float y);
  const char* savedKey;
};

Point JewelCell(float x, float y) { return {540 + (-405 + 135.0f * x) * kPpu, 1200 + (470 - 135.0f * y) * kPpu}; }
Point BuilderCell(float x, float y) { return {540 + (-470 + 135.0f * x) * kPpu, 1200 + (605 - 135.0f * y) * kPpu}; }

const SubGameDay kDays[] = {
    {"jewel miner", "--skip-intro --start-time 2026-12-24T10:00:00", 11, {840, 980}, JewelCell, "JewelMinerUserData"},
    {"master builder",
     "--skip-intro --start-time 2026-12-28T10:00:00",
     13,
     {840, 610},
     BuilderCell,
     "MasterBuilderUserData"},
};

// The side-game page's button of the board is pressed at 11 s, frame 660.
constexpr int kEnterFrame = 660;
// The layout's coin pile (5 coins) at (2, 2).
constexpr float kCoinX = 2, kCoinY = 2;
// The digits of the currency panel's coins.
constexpr float kCoinsLeft = 500, kCoinsRight = 610, kCoinsBottom = 2250, kCoinsTop = 2290;

class SubGameEntrancePlay : public testsupport::GameRunTest, public ::testing::WithParamInterface<int> {
 protected:
  SubGameEntrancePlay() : GameRunTest("sub_game_entrance_play_" + std::to_string(GetParam())) {}
  const SubGameDay& Day() const { return kDays[GetParam()]; }

  // A player of the board's level past the starter offer and today's offers (an offer's popup
  // could otherwise open over the board); the data folder is kept aside so each run starts from it.
  void PreparePlayer() {
    ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Day().options));
    SetSavedInt("MergeLevel", Day().level);
    for (const char* seen : {"StartGiftClosed", "WeeklyGift_PopTip", "WeekChallenge_PopTip", "EnergyBooster_PopTip"})
      SetSavedInt(seen, 1);
    std::filesystem::remove_all(dir_ / "player");
    std::filesystem::copy(dir_ / "data", dir_ / "player", std::filesystem::copy_options::recursive);
  }
  // The kept player, with `coins` coins.
  void RestorePlayer(int coins) {
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::copy(dir_ / "player", dir_ / "data", std::filesystem::copy_options::recursive);
    SetSavedInt("UserCoin", coins);
  }
  // Login, the arrival popups closed, a swipe to the side-game page and the board's button.
  std::string Enter() const {
    return testsupport::kLoginToMap + "back 6.0\nback 7.5\nback 9.0\ndrag 10.0 800 1300 300 1300 0.12 10\n" +
           Tap(11.0, Day().pageButton);
  }
  // A double tap on the coin pile at `t`: the first tap selects it, the second collects it.
  std::string CollectCoins(double t) const {
    const Point coin = Day().cell(kCoinX, kCoinY);
    return Tap(t, coin) + Tap(t + 0.3, coin);
  }
  int Brightness(Point cell) const {
    const auto p = Pixel(cell.first, cell.second);
    return p[0] + p[1] + p[2];
  }
  // The pixels of the panel's coin digits in the last screenshot.
  std::vector<uint8_t> CoinDigits() const {
    engine::TextureData shot;
    std::vector<uint8_t> out;
    if (!Screenshot(shot)) return out;
    for (float y = kCoinsBottom; y < kCoinsTop; y += 2)
      for (float x = kCoinsLeft; x < kCoinsRight; x += 2)
        for (int c : PixelOf(shot, x, y)) out.push_back(static_cast<uint8_t>(c));
    return out;
  }
  int SavedCellGroup(int x, int y) const {
    const auto board = SavedRecord(Day().savedKey);
    if (board.is_discarded()) return -2;
    const auto& cell = board["mergeItems"]["values"][x * 9 + y];
    return cell.is_object() ? cell.value("groupId", -1) : -1;
  }
};

TEST_P(SubGameEntrancePlay, TheBoardFadesAndGrowsIntoPlaceWhenItIsEnteredAndTheSideGamePageFadesInOverItsExit) {
  ASSERT_NO_FATAL_FAILURE(PreparePlayer());
  // A light floor cell of the board's top row.
  const Point floor = Day().cell(1, 0);
  RestorePlayer(1000);
  ASSERT_TRUE(Play(Enter(), kEnterFrame + 4, Day().options));
  const int entering = Brightness(floor);
  RestorePlayer(1000);
  ASSERT_TRUE(Play(Enter(), kEnterFrame + 100, Day().options));
  const int entered = Brightness(floor);
  EXPECT_GT(entered, 450) << Day().name << ": the board has arrived, its light floor drawn in full";
  EXPECT_GT(std::abs(entering - entered), 100) << Day().name << ": four frames in, the board is still coming in";
  // The board is left by the back key at 13 s: the side-game page comes back over the board's exit
  // instead of at once.
  RestorePlayer(1000);
  const std::string leave = Enter() + "back 13.0\n";
  ASSERT_TRUE(Play(leave, 780 + 60, Day().options));
  const int page = Brightness(floor);
  RestorePlayer(1000);
  ASSERT_TRUE(Play(leave, 780 + 4, Day().options));
  const int leaving = Brightness(floor);
  EXPECT_GT(page, 600) << Day().name << ": the side-game page is back";
  EXPECT_LT(leaving, page - 100) << Day().name << ": four frames after the back key the page is still fading in";
  EXPECT_EQ(ErrorLines(), "");
}

// Each board fits the screen with its border: the screen's two edges show the same beside each of
// its rows (the master builder's board stands half a cell left of the centre, and its first column
// is no cell). Before the first tap the item bar under it tells how to choose an item, with no
// empty picture box where a chosen item's picture goes.
TEST_P(SubGameEntrancePlay, TheBoardFitsTheScreenWithItsBorderAndItsBarShowsItsHint) {
  ASSERT_NO_FATAL_FAILURE(PreparePlayer());
  RestorePlayer(1000);
  ASSERT_TRUE(Play(Enter(), kEnterFrame + 100, Day().options));
  for (int row = 2; row <= 7; ++row) {
    const float y = Day().cell(1, static_cast<float>(row)).second;
    EXPECT_EQ(Pixel(4, y), Pixel(1076, y)) << Day().name << ", row " << row;
  }
  engine::TextureData shot;
  ASSERT_TRUE(Screenshot(shot));
  int ink = 0;
  for (float y = 290; y < 430; y += 4)
    for (float x = 400; x < 850; x += 4) {
      const auto c = PixelOf(shot, x, y);
      ink += c[0] < 150 && c[1] < 120;
    }
  EXPECT_GT(ink, 20) << Day().name << ": the bar's hint is written";
  EXPECT_EQ(Pixel(288, 310), Pixel(300, 100)) << Day().name << ": the bar's own colour where no picture shows";
  EXPECT_EQ(ErrorLines(), "");
}

INSTANTIATE_TEST_SUITE_P(EachSubGame, SubGameEntrancePlay, ::testing::Range(0, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return std::string(info.param == 0 ? "JewelMiner" : "MasterBuilder");
                         });

}  // namespace
