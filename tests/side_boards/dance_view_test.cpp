// The dance-party board view over the shipped templates, in a booted application whose state pool
// makes its clones: the party's floors and frame, item views in the event layer, the selection
// frame on a cell's centre, the idle cue only where rewards wait, and the hide animation telling
// the side-game page once when it ends.
#include <gtest/gtest.h>

#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "engine/collider2d.h"
#include "side_boards/merge_view_mini_game.h"
#include "side_boards/mini_game_logic.h"
#include "tests/side_boards/board_view_fixture.h"
#include "tests/side_boards/dance_party_fixture.h"

namespace {

using lk::Position;
using lk::sideboards::MergeViewMiniGame;
using lk::sideboards::MiniGameLogic;
using sbviewtest::Item;

// Opens the side game's board on its registered view and checks the objects that view builds. The
// set-up boots the application with the party's templates, registers the view and fills the cells;
// a test then opens the board, which reads those cells as its saved record. Animations move on
// only while the test runs the application for a stretch of time, so a check before and after such
// a run sees a fade under way and then ended. Boards are released as part of stopping the
// application.
class DanceView : public sbviewtest::BoardViewTest {
 protected:
  void SetUp() override {
    Start({"ui/ui_dancingparty/DancePartyMergeArea.prefab", "ui/ui_dancingparty/SelectFrameActivity.prefab",
           "ui/ui_dancingparty/MergeGridActivity.prefab", "ui/ui_dancingparty/MergeBlockActivity.prefab",
           "effect/effects/Effect_LightningTip.prefab"},
          dptest::kMergeData, dptest::kSettings);
    // This must come before a board is opened, since Open casts the board's view to this type
    // without a check.
    MergeViewMiniGame::Register();
    // The corner is no cell; two dance items and a producer whose rewards wait.
    Put(0, 0, -1, 0)->lockLevel = -1;
    Put(1, 0, 60, 0);
    Put(2, 0, 60, 1);
    // An empty reward is enough, as the cue depends on whether something waits and not on what it
    // is. The same producer at (4, 4) has nothing waiting and serves as the counterpart.
    Put(3, 3, 61, 0)->unissuedRewards.mergeRewards.push_back(std::make_shared<lk::MergeReward>());
    Put(4, 4, 61, 0);
  }
  void TearDown() override {
    Stop([] { MiniGameLogic::ReleaseAll(); });
  }
  // The text is built from the cells when it is asked for, so an item put down after the board has
  // opened does not show up on it.
  std::string Record() const override {
    lk::sideboards::DancingPartyGameData record;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y];
    return record.ToJson();
  }
  MergeViewMiniGame& Open() {
    MiniGameLogic::Open();
    return *static_cast<MergeViewMiniGame*>(MiniGameLogic::Instance->View());
  }
};

TEST_F(DanceView, TheFloorAlternatesThePartysTwoSpritesAndIsFramedAroundTheMissingCorner) {
  MergeViewMiniGame& view = Open();
  EXPECT_EQ(view.GetGrid(0, 0), nullptr) << "no floor where there is no cell";
  for (const auto& [x, y] : std::vector<std::pair<int, int>>{{1, 0}, {2, 0}, {1, 1}, {6, 8}}) {
    auto* grid = view.GetGrid(x, y);
    ASSERT_NE(grid, nullptr);
    ASSERT_TRUE(grid->floor && grid->floor->sprite);
    // Cells with an even x + y take the first sprite: (2, 0), (1, 1) and (6, 8) do, while (1, 0)
    // has the sum 1 and takes the second.
    EXPECT_EQ(grid->floor->sprite->name, (x + y) % 2 == 0 ? "game_qipan01" : "game_qipan02") << x << "," << y;
    EXPECT_FLOAT_EQ(grid->transform->localScale().x, 110) << "the party's cells are 143 units";
  }
  EXPECT_FALSE(view.BorderPieces().empty());
  const engine::Vector3 bg = view.Background()->localPosition();
  EXPECT_FLOAT_EQ(bg.y, 220) << "the background stays put while the grid moves down";
}

TEST_F(DanceView, ItemViewsDrawInTheEventLayerAndTheFrameSitsOnTheCellsCentre) {
  MergeViewMiniGame& view = Open();
  const int activity = engine::LayerMask::NameToLayer("Activity");
  // An unknown layer name gives -1, and a view left with that value would otherwise match it.
  ASSERT_NE(activity, -1);
  ASSERT_NE(view.GetBlockView(1, 0), nullptr);
  EXPECT_EQ(view.GetBlockView(1, 0)->currentLayer, activity);
  EXPECT_EQ(view.GetBlockView(0, 0), nullptr);
  view.RefreshSelectFrame(Position(1, 1), false);
  ASSERT_NE(view.SelectFrame(), nullptr);
  // The frame is moved from (1, 1) to the corner. With a pitch of 148 and the middle cell (3, 4)
  // at the origin, the corner lies at -3 * 148 = -444 and 4 * 148 = 592.
  view.RefreshSelectFrame(Position(0, 0), false);
  const engine::Vector3 at = view.SelectFrame()->localPosition();
  EXPECT_FLOAT_EQ(at.x, -444);
  EXPECT_FLOAT_EQ(at.y, 592);
  EXPECT_TRUE(view.SelectFrame()->gameObject()->activeSelf());
  // The unavailable position hides the frame but keeps the object, so it can be asked for its
  // active state.
  view.RefreshSelectFrame(Position::UnAvailablePos, false);
  EXPECT_FALSE(view.SelectFrame()->gameObject()->activeSelf());
}

TEST_F(DanceView, OnlyItemsWhoseRewardsWaitGetTheIdleCue) {
  MergeViewMiniGame& view = Open();
  view.PlayContainerIdleEffect();
  EXPECT_TRUE(view.GetBlockView(3, 3)->IsPlayingAnimation()) << "its board rewards wait for room";
  EXPECT_FALSE(view.GetBlockView(4, 4)->IsPlayingAnimation()) << "the same producer with nothing waiting";
  EXPECT_FALSE(view.GetBlockView(1, 0)->IsPlayingAnimation());
}

TEST_F(DanceView, ShowingTellsNobodyAndTheHideTellsTheSideGamePageOnceItHasEnded) {
  MiniGameLogic::Open();
  MiniGameLogic::Instance->ShowMergeArea();
  // A second lets the area finish showing. The counter must still be 0, as the page is to be told
  // about hiding and not about showing.
  Run(1.0f);
  EXPECT_TRUE(MiniGameLogic::Instance->IsPlaying());
  EXPECT_EQ(refreshes, 0);
  auto& view = *static_cast<MergeViewMiniGame*>(MiniGameLogic::Instance->View());
  // Fetched before the unload because the board and its view are released while the area is still
  // fading; afterwards only this pointer is used.
  engine::GameObject* area = view.GameArea()->gameObject();
  ASSERT_TRUE(area->activeSelf());
  MiniGameLogic::Instance->UnloadGame();
  MiniGameLogic::ReleaseLeft();
  EXPECT_EQ(refreshes, 0) << "the area is still fading out";
  // Long enough for the fade to end. The count must be exactly 1, so a notice sent at the unload
  // and again at the end would fail.
  Run(2.0f);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(area->activeSelf()) << "the area is back in the pool";
}

}  // namespace
