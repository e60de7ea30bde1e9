// The item bar and the side menu in the running game, headless on fixed frames: a tapped cell
// shows its panel, the panel's buttons sell, undo and unlock, the bag button opens the bag page,
// items go into the bag by a drop on the button and come back the same way, and the back button
// leaves the board. The save the game wrote when it quit tells what happened.
#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

// The bar's two button places (its panel stands at the bottom of the screen) and the menu's
// back and bag buttons at the bottom corners.
const std::pair<float, float> kLeftButton{520, 130}, kRightButton{740, 130};
const std::pair<float, float> kBack{80, 140}, kBag{1000, 140};
// A point of the item bar's light panel.
const std::pair<float, float> kBarPanel{300, 450};
const std::string kLogin = "tap 1.0 540 620\n";

class ItemBarPlay : public testsupport::GameRunTest {
 protected:
  ItemBarPlay() : GameRunTest("item_bar_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  static void SetBoard(nlohmann::json& save, const nlohmann::json& board) { SetRecord(save, "UserMergeData", board); }
  static nlohmann::json& Cell(nlohmann::json& board, const char* grid, int x, int y) {
    return board[grid]["values"][x * 9 + y];
  }
  static int Coins(const nlohmann::json& save) { return save["values"]["UserCoin"]["v"].get<int>(); }
  static int Items(const nlohmann::json& board, const char* grid) {
    int n = 0;
    for (const auto& v : board[grid]["values"]) n += v.value("groupId", -1) >= 0;
    return n;
  }
};

// Before the first tap the panel tells how to choose an item and shows no empty white picture box
// where a selected item's picture goes.
TEST_F(ItemBarPlay, BeforeTheFirstTapThePanelShowsNoEmptyPicture) {
  ASSERT_TRUE(Play(kLogin, 480));
  EXPECT_EQ(ErrorLines(), "");
  const auto c = Pixel(290, 350);
  EXPECT_FALSE(c[0] > 240 && c[1] > 240 && c[2] > 240) << c[0] << " " << c[1] << " " << c[2];
  EXPECT_EQ(Pixel(290, 350), Pixel(kBarPanel.first, kBarPanel.second)) << "the panel's own colour";
}

// A tapped item's panel sells it for its value, paid once; undo takes the coins back and returns
// the item to its cell.
TEST_F(ItemBarPlay, TheSellButtonPaysOnceAndUndoPutsTheItemBack) {
  ASSERT_TRUE(Play(kLogin, 300));
  const int coins = Coins(ReadSave());
  nlohmann::json board = Board(ReadSave());
  ASSERT_EQ(Cell(board, "mergeItems", 0, 4)["groupId"], 1) << "the starting board's level-one Tools item";

  ASSERT_TRUE(Play(kLogin + Tap(6.0, CellOnScreen(0, 4)) + Tap(7.0, kLeftButton), 600));
  EXPECT_EQ(ErrorLines(), "");
  nlohmann::json save = ReadSave();
  board = Board(save);
  EXPECT_EQ(Cell(board, "mergeItems", 0, 4).value("groupId", -1), -1) << "sold";
  EXPECT_EQ(Coins(save), coins + 1) << "its sell value, paid once";

  // Another cell of the same kind, sold and taken back in one session.
  ASSERT_EQ(Cell(board, "mergeItems", 0, 7)["groupId"], 1);
  ASSERT_TRUE(Play(kLogin + Tap(6.0, CellOnScreen(0, 7)) + Tap(7.0, kLeftButton) + Tap(8.0, kLeftButton), 660));
  save = ReadSave();
  board = Board(save);
  EXPECT_EQ(Cell(board, "mergeItems", 0, 7)["groupId"], 1) << "undone";
  EXPECT_EQ(Coins(save), coins + 1) << "the undo took its coins back";
}

// A locked gift's panel starts its unlocking.
TEST_F(ItemBarPlay, TheUnlockButtonStartsOpeningALockedGift) {
  ASSERT_TRUE(Play(kLogin, 300));
  nlohmann::json save = ReadSave();
  nlohmann::json board = Board(save);
  auto& cell = Cell(board, "mergeItems", 1, 6);
  ASSERT_EQ(cell.value("groupId", -1), -1) << "an empty cell of the starting board";
  cell["groupId"] = 35;  // a chest that takes an hour to open
  cell["mergeLevel"] = 0;
  cell["giftLock"] = true;
  SetBoard(save, board);
  WriteSave(save);

  ASSERT_TRUE(Play(kLogin + Tap(6.0, CellOnScreen(1, 6)) + Tap(7.0, kRightButton), 600));
  EXPECT_EQ(ErrorLines(), "");
  board = Board(ReadSave());
  const auto& gift = Cell(board, "mergeItems", 1, 6);
  EXPECT_EQ(gift["groupId"], 35);
  EXPECT_FALSE(gift["giftLock"].get<bool>()) << "unlocking";
  EXPECT_GT(gift["giftCd"].get<int64_t>(), 0) << "with its deadline";
}

// From merge level 4 the bag takes an item dropped on its button, its page opens from the button,
// the item comes back to the board by the same drop, and the back button closes the bag and then
// leaves the board.
TEST_F(ItemBarPlay, TheBagTakesADropOpensFromItsButtonAndTheBackButtonLeavesTheBoard) {
  ASSERT_TRUE(Play(kLogin, 300));
  nlohmann::json save = ReadSave();
  save["values"]["MergeLevel"] = {{"t", "i32"}, {"v", 4}};
  WriteSave(save);
  const int onBoard = Items(Board(save), "mergeItems");

  ASSERT_TRUE(Play(kLogin + Drag(6.0, CellOnScreen(0, 4), kBag), 500));
  EXPECT_EQ(ErrorLines(), "");
  nlohmann::json board = Board(ReadSave());
  EXPECT_EQ(Items(board, "bagItems"), 1) << "the item went into the bag";
  EXPECT_EQ(Items(board, "mergeItems"), onBoard - 1);
  EXPECT_GT(Brightness(kBarPanel), 600) << "the board screen with its item bar";
  int slotX = -1, slotY = -1;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y)
      if (Cell(board, "bagItems", x, y).value("groupId", -1) == 1) slotX = x, slotY = y;
  ASSERT_GE(slotX, 0);

  // Open the bag, drop its item back on the button, close the bag and leave the board.
  ASSERT_TRUE(
      Play(kLogin + Tap(6.0, kBag) + Drag(8.0, CellOnScreen(slotX, slotY), kBag) + Tap(10.0, kBack) + Tap(12.0, kBack),
           900));
  EXPECT_EQ(ErrorLines(), "");
  board = Board(ReadSave());
  EXPECT_EQ(Items(board, "bagItems"), 0) << "the item came out of the bag";
  EXPECT_EQ(Items(board, "mergeItems"), onBoard);
  EXPECT_LT(Brightness(kBarPanel), 500) << "the item bar went with the board: the map is back";
}

// Below merge level 4 the bag stays locked: a drop on its button snaps back.
TEST_F(ItemBarPlay, ALockedBagRefusesADrop) {
  ASSERT_TRUE(Play(kLogin, 300));
  const int onBoard = Items(Board(ReadSave()), "mergeItems");
  ASSERT_TRUE(Play(kLogin + Drag(6.0, CellOnScreen(0, 4), kBag) + Tap(8.0, kBag), 600));
  EXPECT_EQ(ErrorLines(), "");
  nlohmann::json board = Board(ReadSave());
  EXPECT_EQ(Items(board, "bagItems"), 0);
  EXPECT_EQ(Items(board, "mergeItems"), onBoard);
  EXPECT_EQ(Cell(board, "mergeItems", 0, 4)["groupId"], 1);
}

}  // namespace
