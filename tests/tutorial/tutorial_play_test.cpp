// The first tutorial of a fresh install, played on the game binary: once the board is on screen
// the overlay dims it, a hand shows the merge, every other drag is refused, the shown merge, the
// order's hand-in and the toolbox's item end the tutorial and the finished tutorial is in the save.
#include <gtest/gtest.h>

#include <algorithm>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class TutorialPlay : public testsupport::GameRunTest {
 protected:
  TutorialPlay() : GameRunTest("tutorial_play") { tutorials_ = true; }
  bool Play(const std::string& gestures, int frames) {
    return GameRunTest::Play(gestures, frames, "--skip-intro --enter-board");
  }
  // The summed colour where the bubble of the first tutorial shows (its top anchor), the darkest
  // of three points across it: the strip's cards behind it are bright in places.
  int Bubble() const {
    int darkest = 765;
    for (int x : {400, 520, 640}) {
      const auto p = Pixel(x, 2020);
      darkest = std::min(darkest, p[0] + p[1] + p[2]);
    }
    return darkest;
  }
  struct Item {
    int groupId = -1, mergeLevel = 0;
  };
  Item SavedCell(int x, int y) const {
    const auto data = SavedRecord("UserMergeData");
    if (data.is_discarded()) return {};
    const auto& v = data["mergeItems"]["values"][x * 9 + y];
    return {v.value("groupId", -1), v.value("mergeLevel", 0)};
  }
};

constexpr const char* kLogin = "tap 1.0 540 620\n";

TEST_F(TutorialPlay, AFreshInstallSeesTheFirstMergeTutorialUntilItsMergeIsMade) {
  // Only logging in: the tutorial is shown and waits.
  ASSERT_TRUE(Play(kLogin, 480));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_GT(Bubble(), 700) << "the speech bubble is shown above the board";

  // Another drag is refused; the shown merge is made. The same tutorial then raises the order
  // that the starting board can already fill, and holds the board (a drag is refused) until its
  // OK is tapped, then shows the toolbox; the toolbox's item ends the tutorial, which is saved.
  std::string g = kLogin;
  g += Drag(8.0, CellOnScreen(0, 4), CellOnScreen(0, 6));
  g += Drag(9.5, CellOnScreen(6, 7), CellOnScreen(0, 2));
  g += Drag(11.5, CellOnScreen(4, 4), CellOnScreen(4, 6));  // while the order waits: refused
  g += "tap 13.0 686 1954\n" + Tap(15.0, CellOnScreen(3, 5)) + Tap(16.0, CellOnScreen(3, 5));
  ASSERT_TRUE(Play(g, 1100));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_NE(Saved("FtueFinishedList").find('0'), std::string::npos) << Saved("FtueFinishedList");
  EXPECT_EQ(SavedCell(0, 2).groupId, 4);
  EXPECT_EQ(SavedCell(0, 2).mergeLevel, 2) << "the shown merge was made";
  EXPECT_EQ(SavedCell(6, 7).groupId, -1);
  EXPECT_EQ(SavedCell(0, 4).groupId, 1) << "the drag the tutorial did not ask for was refused";
  EXPECT_EQ(SavedCell(0, 6).groupId, -1);
  EXPECT_EQ(SavedCell(4, 4).groupId, 7) << "the board was held while the order waited";
  EXPECT_EQ(SavedCell(0, 7).groupId, -1) << "the order took its item";
  EXPECT_EQ(Saved("UserStar"), "6") << "the order paid its five stars";
  EXPECT_LT(Bubble(), 600) << "the bubble is hidden at the end";

  // The next start does not show it again.
  ASSERT_TRUE(Play(kLogin, 480));
  EXPECT_LT(Bubble(), 600) << "a finished tutorial is not shown again";
}

}  // namespace
