// The item help window in the running binary: a special item's panel in the item bar carries the
// big help button, and a press opens the item's explanation over a dimmed board.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class ItemHelpPlay : public testsupport::GameRunTest {
 protected:
  ItemHelpPlay() : GameRunTest("item_help_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }

  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  // The item bar's big help button, right of the panel's buttons.
  static constexpr std::pair<float, float> kHelp{740, 130};
};

TEST_F(ItemHelpPlay, TheHelpButtonOfAScissorsItemOpensItsExplanation) {
  ASSERT_TRUE(Play(kLogin, 300));
  auto save = ReadSave();
  ASSERT_FALSE(save.is_discarded());
  auto board = Board(save);
  // A pair of scissors (merge id 3100) on an unlocked cell.
  auto& cell = board["mergeItems"]["values"][3 * 9 + 8];
  cell["groupId"] = 31;
  cell["mergeLevel"] = 0;
  cell["lockLevel"] = 0;
  save["values"]["UserMergeData"]["v"] = board.dump();
  WriteSave(save);

  // Without the press this corner of the window is the board; with it, the window's panel.
  ASSERT_TRUE(Play(std::string(kLogin) + Tap(7.0, CellOnScreen(3, 8)), 600));
  const auto boardPixel = Pixel(110, 830);
  ASSERT_TRUE(Play(std::string(kLogin) + Tap(7.0, CellOnScreen(3, 8)) + Tap(8.5, kHelp), 600));
  const auto shown = Pixel(110, 830);
  EXPECT_NE(shown, boardPixel);
  // The panel's cream (0.96, 0.89, 0.76).
  EXPECT_NEAR(shown[0], 245, 6);
  EXPECT_NEAR(shown[1], 227, 6);
  EXPECT_NEAR(shown[2], 194, 6);
  EXPECT_EQ(ErrorLines().find("UITutorial"), std::string::npos) << ErrorLines();
}

}  // namespace
