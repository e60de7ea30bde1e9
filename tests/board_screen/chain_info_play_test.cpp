// The chain information window in the running binary: the item bar's info button and a task
// card's requirement open it, a content or source cell opens that item's chain in the window, and
// the back button returns to the chain seen before. The window's back corner tells the history
// apart (a blue back button while it holds a chain, the panel's cream while it is empty) and the
// sixth level cell, which only chains of six levels or more have, tells the chain apart.
#include <gtest/gtest.h>

#include <array>
#include <fstream>
#include <string>
#include <utility>

#include "tests/common/game_run.h"

namespace {

using Point = std::pair<float, float>;

// The window's parts on the design screen (its panel stands 20 units above the centre).
const Point kBackCorner{120, 2020};  // "ButtonBack", or "ImageEmpty" in its place
const Point kSixthLevel{430, 1645};  // level cell 5, second row, second column
const Point kFirstContentInfo{189, 1018};
const Point kFirstSourceInfo{189, 818};
// The item bar's info button and the first task card's requirement (right of the build button,
// which stands first while the player's star pays for a furniture piece).
const Point kBarInfo{870, 480};
const Point kFirstRequirement{358, 2056};

class ChainInfoPlay : public testsupport::GameRunTest {
 protected:
  ChainInfoPlay() : GameRunTest("chain_info_play") {}
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(kLogin + gestures, frames, "--skip-intro --enter-board");
  }
  static bool Near(std::array<int, 3> p, std::array<int, 3> want) {
    for (int i = 0; i < 3; ++i)
      if (p[i] < want[i] - 8 || p[i] > want[i] + 8) return false;
    return true;
  }
  // The blue of the back button and the cream of the level list behind an absent cell.
  bool BackShown() const { return Near(Pixel(kBackCorner.first, kBackCorner.second), {77, 140, 217}); }
  bool BackEmpty() const { return Near(Pixel(kBackCorner.first, kBackCorner.second), {250, 237, 209}); }
  bool SixthLevelShown() const { return !Near(Pixel(kSixthLevel.first, kSixthLevel.second), {250, 237, 209}); }

  static inline const std::string kLogin = "tap 1.0 540 620\n";
};

// The starting board's toolbox (five levels) at (3, 5) makes the tools items (eight levels).
TEST_F(ChainInfoPlay, TheItemBarOpensTheChainAndAContentCellAndBackNavigate) {
  const std::string open = Tap(7.0, CellOnScreen(3, 5)) + Tap(8.0, kBarInfo);
  ASSERT_TRUE(Play(open, 600));
  EXPECT_TRUE(BackEmpty()) << "opened with an empty history";
  EXPECT_FALSE(SixthLevelShown()) << "the toolbox has five levels";

  const std::string toContent = open + Tap(10.0, kFirstContentInfo);
  ASSERT_TRUE(Play(toContent, 690));
  EXPECT_TRUE(BackShown()) << "the toolbox is in the history";
  EXPECT_TRUE(SixthLevelShown()) << "the tools chain has eight levels";

  ASSERT_TRUE(Play(toContent + Tap(11.5, kBackCorner), 780));
  EXPECT_TRUE(BackEmpty());
  EXPECT_FALSE(SixthLevelShown()) << "back on the toolbox";
  EXPECT_EQ(ErrorLines(), "");
}

// A requirement of the first card (a tools item) opens its chain; its first source, the
// toolbox, opens in the window and back returns.
TEST_F(ChainInfoPlay, ATaskRequirementOpensTheChainAndASourceCellAndBackNavigate) {
  const std::string open = Tap(7.0, kFirstRequirement);
  ASSERT_TRUE(Play(open, 520));
  EXPECT_TRUE(BackEmpty()) << "the window is open with an empty history";
  EXPECT_TRUE(SixthLevelShown()) << "the tools chain";

  const std::string toSource = open + Tap(9.0, kFirstSourceInfo);
  ASSERT_TRUE(Play(toSource, 600));
  EXPECT_TRUE(BackShown());
  EXPECT_FALSE(SixthLevelShown()) << "the toolbox";

  ASSERT_TRUE(Play(toSource + Tap(10.5, kBackCorner), 700));
  EXPECT_TRUE(BackEmpty());
  EXPECT_TRUE(SixthLevelShown()) << "back on the tools chain";
  EXPECT_EQ(ErrorLines(), "");
}

// The back key closes the window as its close button does, and a second press leaves the board
// through the side menu; neither writes the window base's reminder to override the back key, even
// with the developer's log open.
TEST_F(ChainInfoPlay, TheBackKeyClosesTheWindowThenLeavesTheBoardWithoutAReminder) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  const std::string open = Tap(7.0, CellOnScreen(3, 5)) + Tap(8.0, kBarInfo);
  ASSERT_TRUE(Play(open + "back 10.0\n", 700));
  EXPECT_FALSE(BackEmpty() || BackShown()) << "the window closed";
  const auto bar = Pixel(kBarInfo.first, kBarInfo.second);
  EXPECT_NE(Log().find("<KestrovaApp>"), std::string::npos) << "the game's log is open";

  ASSERT_TRUE(Play(open + "back 10.0\nback 11.5\n", 800));
  EXPECT_NE(Pixel(kBarInfo.first, kBarInfo.second), bar) << "the board has been left";
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey()"), 0) << Log();
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
