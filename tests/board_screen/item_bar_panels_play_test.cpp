// The item bar's tabs, event panels, basket and booster panels and block tip in the running game,
// headless on fixed frames. What the save holds when the game quits, and the last frame's pixels, tell what
// happened.
#include <gtest/gtest.h>

#include <array>
#include <filesystem>
#include <fstream>
#include <string>
#include <utility>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

const std::string kLogin = "tap 1.0 540 620\n";
// The bar's right button place, its battle-pass tab, the first two entries of the basket row and
// the basket panel's right button.
const std::pair<float, float> kRightButton{740, 130};
const std::pair<float, float> kBpTab{351, 570};
const std::pair<float, float> kBasketEntry1{560, 350};
// The basket window's (topmost) entry's button that puts its generator back on the board.
const std::pair<float, float> kBasketWindowOut{240, 1190};
// A point of the toast's box over the board.
const std::pair<float, float> kToast{840, 1440};
// A point of the item bar's selected-item panel, off its texts and buttons.
const std::pair<float, float> kItemPanel{760, 480};
// A point of the bar's panel area, left of its buttons.
const std::pair<float, float> kBarPanel{300, 450};
// The weekly challenge's tab, and a point of the bar's lower right that only the event panels'
// backgrounds cover.
const std::pair<float, float> kWeeklyTab{477, 570};
const std::pair<float, float> kPanelCorner{860, 70};
// A Monday: the weekly challenge's day is one of its first goals.
const std::string kMonday = "--skip-intro --enter-board --start-time 2026-12-28T10:00:00";

class ItemBarPanelsPlay : public testsupport::GameRunTest {
 protected:
  ItemBarPanelsPlay() : GameRunTest("item_bar_panels_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(kLogin + gestures, frames, "--skip-intro --enter-board");
  }
  static void SetBoard(nlohmann::json& save, const nlohmann::json& board) { SetRecord(save, "UserMergeData", board); }
  static nlohmann::json& Cell(nlohmann::json& board, int x, int y) { return board["mergeItems"]["values"][x * 9 + y]; }
  static int CountGroup(const nlohmann::json& board, int group) {
    int n = 0;
    for (const auto& v : board["mergeItems"]["values"]) n += v.value("groupId", -1) == group;
    return n;
  }
  // Puts a basket of the level-1 to level-2 chain of group 0 generators on an empty cell.
  void PutBasket(int x, int y) {
    nlohmann::json save = ReadSave();
    nlohmann::json board = Board(save);
    auto& cell = Cell(board, x, y);
    ASSERT_EQ(cell.value("groupId", -1), -1) << "an empty cell of the starting board";
    cell["groupId"] = 54;
    cell["mergeLevel"] = 0;
    cell["containerBagGroupId"] = 0;
    nlohmann::json gen1 = cell, gen2 = cell;
    for (auto* g : {&gen1, &gen2}) {
      (*g)["groupId"] = 0;
      (*g)["containerBagGroupId"] = -1;
    }
    gen1["mergeLevel"] = 1;
    gen2["mergeLevel"] = 2;
    board["containerBag"] = nlohmann::json::array(
        {{{"bagGroupId", 0}, {"mergeItemList", nlohmann::json::array({gen1, gen2})}, {"curSelectIndex", 0}}});
    SetBoard(save, board);
    WriteSave(save);
  }
};

// A tapped basket shows its stored generators: an entry picks the one it produces from, and the
// panel's button opens the basket window, whose entry puts its generator back on the board.
TEST_F(ItemBarPanelsPlay, TheBasketPanelPicksAGeneratorAndOpensTheBasketWindow) {
  ASSERT_TRUE(Play("", 300));
  PutBasket(1, 6);
  ASSERT_TRUE(Play(Tap(6.0, CellOnScreen(1, 6)) + Tap(7.0, kBasketEntry1), 600));
  EXPECT_EQ(ErrorLines(), "");
  nlohmann::json board = Board(ReadSave());
  ASSERT_EQ(board["containerBag"].size(), 1u);
  EXPECT_EQ(board["containerBag"][0]["curSelectIndex"], 1) << "the second entry was picked";

  const int generators = CountGroup(board, 0);
  ASSERT_TRUE(Play(Tap(6.0, CellOnScreen(1, 6)) + Tap(7.0, kRightButton) + Tap(8.5, kBasketWindowOut), 700));
  EXPECT_EQ(ErrorLines(), "");
  board = Board(ReadSave());
  EXPECT_EQ(board["containerBag"][0]["mergeItemList"].size(), 1u) << "one generator left the basket";
  EXPECT_EQ(CountGroup(board, 0), generators + 1) << "onto the board";
}

// With boosters available, a base generator's booster button switches the energy booster on and
// the game keeps it; a second tap on the booster panel's switch turns it off again.
TEST_F(ItemBarPanelsPlay, TheBoosterSwitchIsKeptInTheSave) {
  ASSERT_TRUE(Play("", 300));
  nlohmann::json save = ReadSave();
  // Boosters open once the main chapters are done.
  save["values"]["FinishMainChapter"] = {{"t", "i32"}, {"v", 1}};
  WriteSave(save);
  nlohmann::json board = Board(save);
  int gx = -1, gy = -1;
  for (int x = 0; x < 7 && gx < 0; ++x)
    for (int y = 0; y < 9; ++y)
      if (Cell(board, x, y).value("groupId", -1) == 0) {
        gx = x, gy = y;
        break;
      }
  ASSERT_GE(gx, 0) << "the starting board has a base generator";

  ASSERT_TRUE(Play(Tap(6.0, CellOnScreen(gx, gy)) + Tap(7.0, kRightButton), 600));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("OpenBoosterMode"), "1");
  // Kept on across the restart, a second switch turns it off.
  ASSERT_TRUE(Play(Tap(6.0, CellOnScreen(gx, gy)) + Tap(7.0, kRightButton), 600));
  EXPECT_EQ(Saved("OpenBoosterMode"), "0");
}

// The battle pass is closed on a new game: its tab toasts over the board and the selected-item
// banner stays.
TEST_F(ItemBarPanelsPlay, AClosedTabToastsAndKeepsTheBanner) {
  ASSERT_TRUE(Play("", 420));
  const int panel = Brightness(kItemPanel);
  const auto beforeToast = Pixel(kToast.first, kToast.second);
  ASSERT_GT(panel, 600) << "the selected-item panel shows";
  ASSERT_TRUE(Play(Tap(6.0, kBpTab), 420));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Brightness(kItemPanel), panel) << "the banner stayed";
  EXPECT_NE(Pixel(kToast.first, kToast.second), beforeToast) << "the unlock toast";
}

// A locked gift's block tip stands beside it with its unlock button, which starts the opening.
TEST_F(ItemBarPanelsPlay, TheBlockTipUnlocksALockedGift) {
  ASSERT_TRUE(Play("", 300));
  nlohmann::json save = ReadSave();
  nlohmann::json board = Board(save);
  auto& cell = Cell(board, 1, 6);
  ASSERT_EQ(cell.value("groupId", -1), -1);
  cell["groupId"] = 35;
  cell["mergeLevel"] = 0;
  cell["giftLock"] = true;
  SetBoard(save, board);
  WriteSave(save);
  // The tip stands above the cell, clear of it, with its unlock button a little below its middle.
  const auto at = CellOnScreen(1, 6);
  const std::pair<float, float> tipButton{at.first, at.second + 155};
  ASSERT_TRUE(Play(Tap(6.0, at) + Tap(7.0, tipButton), 600));
  EXPECT_EQ(ErrorLines(), "");
  board = Board(ReadSave());
  EXPECT_FALSE(Cell(board, 1, 6)["giftLock"].get<bool>()) << "unlocking from the tip";
}

// A recharging generator's speed-up stands beside it, never over it: tapping the generator again
// and again, anywhere on its cell, only selects it and spends nothing, whether the skip would be a
// free one or cost diamonds. The skip is bought by its own button in the tip.
TEST_F(ItemBarPanelsPlay, TappingARechargingGeneratorThriceTakesNoSkipAndSpendsNoDiamond) {
  struct Case {
    const char* name;
    int freeSkips;
  };
  for (const Case c : {Case{"a free skip on offer", 3}, Case{"a skip for diamonds", 0}}) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(dir_ / "data");
    std::filesystem::create_directories(dir_ / "data");
    ASSERT_TRUE(Play("", 300));
    nlohmann::json save = ReadSave();
    nlohmann::json board = Board(save);
    auto& generator = Cell(board, 1, 5);
    ASSERT_EQ(generator.value("groupId", -1), 3) << "the fresh board's first generator";
    generator["products"] = nlohmann::json::array();
    generator["containerCdPart"] = {Start().Ticks() + 30 * 60 * 10'000'000LL};
    SetBoard(save, board);
    save["values"]["FreeCDChance"] = {{"t", "i32"}, {"v", c.freeSkips}};
    WriteSave(save);
    const int diamonds = std::stoi(Saved("UserDiamond"));
    // Its middle, a little below it where the tip's button once stood, and its top edge, next to
    // the tip.
    const auto at = CellOnScreen(1, 5);
    const std::pair<float, float> low{at.first, at.second - 30}, high{at.first, at.second + 60};
    ASSERT_TRUE(Play(Tap(6.0, at) + Tap(6.6, low) + Tap(7.2, high), 600));
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds);
    EXPECT_EQ(Saved("FreeCDChance"), std::to_string(c.freeSkips));
    nlohmann::json later = Board(ReadSave());
    EXPECT_TRUE(Cell(later, 1, 5)["products"].empty()) << "the generator still recharges: no skip was taken";

    // The tip's own button above the cell takes the skip.
    const std::pair<float, float> tipButton{at.first, at.second + 155};
    ASSERT_TRUE(Play(Tap(6.0, at) + Tap(7.0, tipButton), 600));
    later = Board(ReadSave());
    EXPECT_FALSE(Cell(later, 1, 5)["products"].empty()) << "the skip refilled the generator";
    if (c.freeSkips > 0) {
      EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds);
      EXPECT_EQ(Saved("FreeCDChance"), std::to_string(c.freeSkips - 1));
    } else {
      EXPECT_LT(std::stoi(Saved("UserDiamond")), diamonds);
    }
  }
}

// The battle pass opens at merge level 6; a level-one pass item is worth 3 points.
TEST_F(ItemBarPanelsPlay, ACollectedPassItemFliesToThePassPanelAndItsPointsLandOnce) {
  ASSERT_TRUE(Play("", 300));
  SetSavedInt("MergeLevel", 6);
  ASSERT_TRUE(Play("", 300));
  nlohmann::json save = ReadSave();
  const nlohmann::json pass = Record(save, "UserBattlePassData");
  ASSERT_TRUE(pass.is_object()) << "the pass runs at level 6";
  const int level = pass["level"], exp = pass["exp"];
  const auto panelBefore = Pixel(kBarPanel.first, kBarPanel.second);

  nlohmann::json board = Board(save);
  auto& cell = Cell(board, 1, 6);
  ASSERT_EQ(cell.value("groupId", -1), -1) << "an empty cell of the starting board";
  cell["groupId"] = 49;
  cell["mergeLevel"] = 1;
  SetBoard(save, board);
  WriteSave(save);

  // A double tap uses the item; the run goes on well past its flight.
  ASSERT_TRUE(Play(Tap(6.0, CellOnScreen(1, 6)) + Tap(6.15, CellOnScreen(1, 6)), 720));
  EXPECT_EQ(ErrorLines(), "");
  save = ReadSave();
  board = Board(save);
  EXPECT_EQ(Cell(board, 1, 6).value("groupId", -1), -1) << "the item was used";
  const nlohmann::json after = Record(save, "UserBattlePassData");
  ASSERT_TRUE(after.is_object());
  EXPECT_EQ(after["level"].get<int>() * 1000 + after["exp"].get<int>(), level * 1000 + exp + 3)
      << "its three points, credited once";
  const auto panelAfter = Pixel(kBarPanel.first, kBarPanel.second);
  EXPECT_NE(panelAfter, panelBefore) << "the bar shows the pass panel instead of the item panel";
  // The pass panel's own background colour.
  EXPECT_GT(panelAfter[2], panelAfter[0]);
}

// At merge level 10 the battle pass and the weekly challenge are open: each one's tab shows its
// own panel in place of the selected-item panel, and the item tab brings that back.
TEST_F(ItemBarPanelsPlay, AnOpenFeaturesTabShowsItsPanel) {
  auto play = [this](const std::string& gestures, int frames) {
    return GameRunTest::Play(kLogin + gestures, frames, kMonday);
  };
  ASSERT_TRUE(play("", 300));
  SetSavedInt("MergeLevel", 10);
  SetSavedInt("WeekChallenge_PopTip", 1);  // the challenge's first invitation seen
  SetSavedInt("EnergyBoosterOpened", 1);   // the energy booster introduced
  SetSavedInt("EnergyBooster_PopTip", 1);  // and offered today
  // The task bonus opens over the board the first time; its start button closes it.
  ASSERT_TRUE(play(Tap(5.5, {540, 880}), 420));
  const int item = Brightness(kItemPanel);
  ASSERT_GT(item, 600) << "the selected-item panel shows";

  // Each panel's background colour, as the template gives it.
  struct Case {
    const char* name;
    std::pair<float, float> tab;
    std::array<int, 3> colour;
  } cases[] = {
      {"battle pass", kBpTab, {204, 224, 255}},
      {"weekly challenge", kWeeklyTab, {214, 245, 204}},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(play(Tap(6.0, c.tab), 420)) << c.name;
    EXPECT_EQ(ErrorLines(), "") << c.name;
    const auto shown = Pixel(kPanelCorner.first, kPanelCorner.second);
    for (int i = 0; i < 3; ++i) EXPECT_NEAR(shown[i], c.colour[i], 8) << c.name << " channel " << i;
  }
  const std::pair<float, float> itemTab{225, 570};
  ASSERT_TRUE(play(Tap(6.0, kBpTab) + Tap(7.0, itemTab), 480));
  EXPECT_EQ(Brightness(kItemPanel), item) << "the item tab brings its panel back";
}

}  // namespace
