// The jewel miner's board view over the shipped templates, in a booted application: the board
// ignores touches and ticks until its entrance has played, its floor and frame are laid out, and
// its exit keeps the area on the screen while it fades, telling the side-game page once it ends; a
// board left during its entrance starts nothing when the entrance ends.
#include <gtest/gtest.h>

#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "framework/app_extensions.h"
#include "side_boards/sub_game_board_view.h"
#include "side_boards/sub_game_logic.h"
#include "tests/side_boards/board_view_fixture.h"
#include "tests/side_boards/side_board_fixture.h"
#include "tutorial/finger_manager.h"
#include "ui/ui_agile_object.h"

namespace {

using lk::sideboards::SubGame;
using lk::sideboards::SubGameBoardView;
using lk::sideboards::SubGameLogic;

class SubGameView : public sbviewtest::BoardViewTest {
 protected:
  void SetUp() override {
    Start({"ui/ui_jewelminer/JewelMinerMergeArea.prefab", "ui/ui_gameelement/SelectFrame.prefab",
           "ui/ui_gameelement/MergeGrid.prefab", "ui/ui_gameelement/MergeBlock.prefab",
           "effect/effects/Effect_BlockText.prefab", "ui/ui_ftue/FingerClick.prefab",
           "ui/ui_ftue/FingerDoubleClick.prefab"},
          sbtest::kMergeData, sbtest::kSettings);
    SubGameBoardView::Register();
    // The top corners are no cells; a gem and a generator.
    Put(0, 0, -1, 0)->lockLevel = -1;
    Put(6, 0, -1, 0)->lockLevel = -1;
    Put(1, 1, 43, 0);
    Put(3, 4, 42, 1);
  }
  void TearDown() override {
    Stop([this] {
      SubGameLogic::ReleaseAll();
      fingers.reset();
    });
  }
  std::string Record() const override {
    lk::sideboards::JewelMinerGameData record;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) record.mergeItems(x, y) = cells[x][y];
    return record.ToJson();
  }
  SubGameBoardView& Open() {
    SubGameLogic::Open(SubGame::JewelMiner);
    return *static_cast<SubGameBoardView*>(SubGameLogic::Instance->View());
  }
  // The board entered and its entrance played.
  SubGameBoardView& Entered() {
    SubGameBoardView& view = Open();
    SubGameLogic::Instance->ShowMergeArea();
    Run(1.0f);
    return view;
  }
  std::unique_ptr<lk::FingerManager> fingers;
};

TEST_F(SubGameView, TheFloorAlternatesTheJewelMinersTwoSpritesAndIsFramedAroundTheMissingCorners) {
  SubGameBoardView& view = Open();
  EXPECT_EQ(view.GetGrid(0, 0), nullptr) << "no floor where there is no cell";
  EXPECT_EQ(view.GetBlock(0, 0), nullptr) << "nor an item view for the hole's marker";
  ASSERT_NE(view.GetGrid(1, 0), nullptr);
  ASSERT_TRUE(view.GetGrid(1, 0)->floor && view.GetGrid(1, 0)->floor->sprite);
  EXPECT_EQ(view.GetGrid(1, 0)->floor->sprite->name, "jewelminerbg_2") << "light where x + y is odd";
  EXPECT_EQ(view.GetGrid(1, 1)->floor->sprite->name, "jewelminerbg_1");
  EXPECT_FLOAT_EQ(view.GetGrid(1, 1)->transform->localScale().x, 100);
  EXPECT_NE(view.GetBlock(1, 1), nullptr);
  EXPECT_FALSE(view.BorderPieces().empty());
  EXPECT_FLOAT_EQ(view.Background()->localPosition().y, 70) << "the background stays put while the grid moves down";
}

TEST_F(SubGameView, TheBoardPlaysOnlyOnceItsEntranceHasEndedAndItsExitTellsTheSideGamePageOnceItHasEnded) {
  SubGameBoardView& view = Open();
  SubGameLogic::Instance->ShowMergeArea();
  EXPECT_FALSE(SubGameLogic::Instance->IsPlaying()) << "the area is still coming in";
  Run(1.0f);
  ASSERT_TRUE(SubGameLogic::Instance->IsPlaying());
  EXPECT_EQ(refreshes, 0);
  engine::GameObject* area = view.GameArea()->gameObject();
  ASSERT_TRUE(area->activeSelf());
  SubGameLogic::Instance->UnloadGame();
  SubGameLogic::ReleaseLeft();
  EXPECT_EQ(refreshes, 0) << "the area is still fading out";
  EXPECT_TRUE(area->activeSelf());
  Run(2.0f);
  EXPECT_EQ(refreshes, 1);
  EXPECT_FALSE(area->activeSelf()) << "the area is back in the pool";
}

TEST_F(SubGameView, ABoardLeftDuringItsEntranceStartsNothingAndTheNextBoardPlays) {
  Open();
  SubGameLogic::Instance->ShowMergeArea();
  // Left while its area is still coming in, and dropped at once.
  SubGameLogic::Instance->UnloadGame();
  SubGameLogic::ReleaseLeft();
  SubGameBoardView& next = Open();
  SubGameLogic::Instance->ShowMergeArea();
  ASSERT_NO_FATAL_FAILURE(Run(1.0f));
  ASSERT_TRUE(SubGameLogic::Instance);
  EXPECT_TRUE(SubGameLogic::Instance->IsPlaying()) << "the board entered next has arrived";
  EXPECT_TRUE(next.GameArea()->gameObject()->activeSelf());
}

// The mask under the boards' anchor stays hidden while the board comes and goes.
TEST_F(SubGameView, TheMaskUnderTheBoardsIsHiddenWhenTheBoardComesAndWhenItGoes) {
  engine::GameObject* under = engine::Scene::Main().Create("MergeUnderMask", lk::GlobalVars::mergeRoot->transform());
  Entered();
  EXPECT_FALSE(under->activeSelf()) << "hidden as the board comes";
  under->SetActive(true);
  SubGameLogic::Instance->UnloadGame();
  SubGameLogic::ReleaseLeft();
  EXPECT_FALSE(under->activeSelf()) << "and as it goes";
}

// Tips, hints and item animations the rules do not ask for yet, on the board's cells.
TEST_F(SubGameView, ItsPictureTipHintHandsAndGeneratorHintWorkOnItsCells) {
  fingers = std::make_unique<lk::FingerManager>();
  SubGameBoardView& view = Entered();
  // A picture tip on a part: the block text effect as its child, at its origin, a hundred times
  // larger, showing the picture.
  engine::Transform* cell = view.GetGrid(1, 1)->GetTrans();
  view.ShowImgTips("tip_boardisfull", cell);
  engine::Transform* tip = nullptr;
  for (int i = 0; i < cell->childCount(); ++i)
    if (cell->GetChild(i)->gameObject()->name().rfind("Effect_BlockText", 0) == 0) tip = cell->GetChild(i);
  ASSERT_NE(tip, nullptr);
  EXPECT_FLOAT_EQ(tip->localScale().x, 100);
  EXPECT_FLOAT_EQ(tip->localPosition().x, 0);
  auto* icon = lk::AppExtensions::FindComponent<engine::SpriteRenderer>(tip, "Icon");
  ASSERT_TRUE(icon && icon->sprite);
  EXPECT_EQ(icon->sprite->name, "tip_boardisfull");

  // The tap and double-tap hands stand on the cell's floor; the hint time restarts when they end.
  for (bool twice : {false, true}) {
    SCOPED_TRACE(twice);
    view.PlayClickFinger(lk::Position(1, 1), twice);
    EXPECT_TRUE(view.PlayingHelp());
    engine::GameObject* hand = twice ? fingers->DoubleClickHand() : fingers->ClickHand();
    ASSERT_NE(hand, nullptr);
    EXPECT_TRUE(hand->activeInHierarchy());
    EXPECT_NEAR(hand->transform()->position().x, view.GetGridPos(1, 1).x, 0.5f);
    Run(4.0f);
    EXPECT_FALSE(view.PlayingHelp()) << "the hand has ended";
    EXPECT_FLOAT_EQ(view.HelpTime(), 0);
  }

  // The generator's looping hint plays on its item until the item's animation is stopped.
  lk::BlockView* generator = view.GetBlock(3, 4);
  ASSERT_TRUE(generator && generator->agileObj);
  using AnimState = lk::UIAgileObject::AnimState;
  view.PlayContainerHelp(3, 4, true);
  Run(0.1f);
  EXPECT_NE(generator->agileObj->State, AnimState::Stoped);
  EXPECT_NE(generator->agileObj->State, AnimState::None);
  view.StopBlockAgile(3, 4);
  EXPECT_EQ(generator->agileObj->State, AnimState::Stoped);
  // A task's reward shows nothing and completes nothing.
  bool completed = false;
  view.PlayTaskReward(
      0, [&completed] { completed = true; }, lk::MergeTask::TaskItem{});
  Run(0.5f);
  EXPECT_FALSE(completed);
}

}  // namespace
