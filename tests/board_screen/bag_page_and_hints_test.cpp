// The main board view's bag page and idle hints over the board screen fixture: the bag button's
// drop zone, page switches, swaps inside the bag, refused pushes, the hint search's order and
// waits and the nudge of two equal items.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "shell/local_user.h"
#include "tests/board_screen/board_profile_double.h"
#include "tests/board_screen/board_view_fixture.h"

namespace lk::test {
namespace {

using HP = MergeViewNormal::HelpPriority;

class MenuParts : public RecordingParts {
 public:
  using RecordingParts::RecordingParts;
  engine::Vector3 bagButton{500, 500, 0};
  engine::Transform* bagTransform = nullptr;
  engine::Vector3 MenuGetBagBtnPos() override { return bagButton; }
  void MenuOnPushToBag(bool success) override { Add(success ? "MenuOnPushToBag true" : "MenuOnPushToBag false"); }
  engine::Transform* MenuBagButton() override { return bagTransform; }
};

class BagPageAndHintsTest : public BoardViewFixture {
 protected:
  void SetUp() override {
    BoardViewFixture::SetUp();
    Seam<IBoardScreenParts>::Replace(&menu);
    Seam<IBoardProfile>::Replace(&profile);
    level = LocalUser::Current->MergeLevel;
  }
  void TearDown() override {
    Seam<IBoardProfile>::Replace(nullptr);
    LocalUser::Current->MergeLevel = level;
    BoardViewFixture::TearDown();
  }
  // The rules ask the profile seam, the view the profile itself.
  void SetLevel(int32_t l) {
    LocalUser::Current->MergeLevel = l;
    profile.level = l;
  }
  MenuParts menu{&journal};
  BoardProfileDouble profile;
  int32_t level = 0;
};

TEST_F(BagPageAndHintsTest, TheBagButtonsDropZoneIsASquareOf200PixelsEachSideBoundsExcluded) {
  struct Case {
    float dx, dy;
    bool inside;
  } cases[] = {{199, 199, true}, {-199, -199, true}, {200, 0, false},
               {0, 200, false},  {-200, 199, false}, {0, 0, true}};
  for (const Case& c : cases)
    EXPECT_EQ(view->IsInBagBtnArea({500 + c.dx, 500 + c.dy, 0}), c.inside) << c.dx << "," << c.dy;
}

TEST_F(BagPageAndHintsTest, OpeningAndClosingTheBagSwitchPagesAndCallBackOnce) {
  int opened = 0, closed = 0;
  view->InitGame();
  view->OpenMergeBag([&] { ++opened; });
  Run(1.0f);
  EXPECT_EQ(opened, 1);
  EXPECT_FALSE(view->m_playArea->gameObject()->activeSelf());
  EXPECT_TRUE(view->m_bagArea->gameObject()->activeSelf());
  EXPECT_EQ(journal.Count("sound sound_switchbag"), 1);
  view->CloseMergeBag([&] { ++closed; });
  Run(1.0f);
  EXPECT_EQ(closed, 1);
  EXPECT_TRUE(view->m_playArea->gameObject()->activeSelf());
  EXPECT_FALSE(view->m_bagArea->gameObject()->activeSelf());
  EXPECT_EQ(journal.Count("sound sound_swtichboard"), 1);
}

TEST_F(BagPageAndHintsTest, ASwapInTheBagSoundsOnceAMoveIntoAnEmptySlotIsSilent) {
  Put(0, 0, 1, 0, true);
  Put(1, 0, 1, 1, true);
  view->InitGame();
  journal.lines.clear();
  view->ExchangeBagBlock({0, 0}, {1, 0});
  EXPECT_EQ(journal.Count("sound sound_itemmove"), 1);
  Run(0.5f);
  EXPECT_EQ(view->m_bagBlocks[0][0]->GetSortingOrder(), BlockView::BlockOrder::Normal);
  EXPECT_EQ(view->m_bagBlocks[1][0]->GetSortingOrder(), BlockView::BlockOrder::Normal);
  journal.lines.clear();
  view->ExchangeBagBlock({1, 0}, {2, 0});
  EXPECT_EQ(journal.Count("sound sound_itemmove"), 0);
  EXPECT_EQ(view->m_bagBlocks[1][0], nullptr);
  ASSERT_NE(view->m_bagBlocks[2][0], nullptr);
  // Dropped back on its own slot it lands below the others.
  view->ResetSelectBagBlock({2, 0});
  Run(0.5f);
  EXPECT_EQ(view->m_bagBlocks[2][0]->GetSortingOrder(), BlockView::BlockOrder::Low);
}

// A refused push shows the full-bag picture on the button only once the bag is open to the player.
TEST_F(BagPageAndHintsTest, ARefusedPushShowsTheFullPictureOnlyFromLevelFour) {
  logic->m_selectPos = Position::UnAvailablePos;
  engine::GameObject* button = engine::Scene::Main().Create("BagButton");
  menu.bagTransform = button->transform();
  SetLevel(3);
  view->OnPushToBag(false, Position::UnAvailablePos);
  EXPECT_EQ(button->transform()->childCount(), 0);
  EXPECT_EQ(journal.Count("MenuOnPushToBag false"), 1);
  SetLevel(4);
  view->OnPushToBag(false, Position::UnAvailablePos);
  EXPECT_EQ(button->transform()->childCount(), 1) << "tip_boardisfull on the bag button";
}

// Nothing to hint at level 2: after 1.5 s the kinds are tried from UnlockRoom down, one per
// frame, and after Resource the wait starts over.
TEST_F(BagPageAndHintsTest, TheSearchTriesOneKindPerFrameAndStartsOverAfterTheLast) {
  SetLevel(2);
  view->InitGame();
  view->ResetHelpPos();
  view->m_HelpTime = 1.5f;
  std::vector<HP> seen;
  for (int i = 0; i < 10; ++i) {
    view->ProcessHelp();
    seen.push_back(view->m_curHelp);
  }
  const std::vector<HP> expected = {HP::CanBuild,           HP::FinishTask, HP::ClickUITaskGift, HP::MergeContainer,
                                    HP::ClickTaskContainer, HP::MergeItem,  HP::ClickGift,       HP::ClickContainer,
                                    HP::Resource,           HP::Min};
  EXPECT_EQ(seen, expected);
  view->ProcessHelp();
  EXPECT_EQ(view->m_curHelp, HP::Max);
  EXPECT_EQ(view->m_HelpTime, 0.0f) << "the wait starts again";
}

TEST_F(BagPageAndHintsTest, TheWaitGrowsWithTheMergeLevel) {
  struct Case {
    int32_t level;
    float wait;
  } cases[] = {{1, 1.5f}, {3, 1.5f}, {4, 2.0f}, {5, 2.0f}, {6, 3.0f}, {12, 3.0f}};
  for (const Case& c : cases) {
    SetLevel(c.level);
    EXPECT_FLOAT_EQ(view->HelpInterval(), c.wait) << c.level;
  }
}

// From level 10 only equal items are hinted, by the nudge alone; the two lean 20 units toward
// each other whatever their distance, and the hint ends with the first one's nudge.
TEST_F(BagPageAndHintsTest, FromLevelTenTwoEqualItemsNudgeAndTheHintEnds) {
  SetLevel(12);
  Put(0, 0, 1, 0);
  Put(2, 0, 1, 0);
  logic->RefreshItemCount();
  view->InitGame();
  view->ResetHelpPos();
  journal.lines.clear();
  view->m_HelpTime = 3.0f;
  for (int i = 0; i < 7 && journal.Count("sound sound_mergetip") == 0; ++i) view->ProcessHelp();
  EXPECT_EQ(journal.Count("sound sound_mergetip"), 1);
  EXPECT_EQ(view->m_curHelp, HP::MergeItem);
  Run(2.0f);
  EXPECT_FALSE(view->m_playingHelp) << "the nudge's end ended the hint";
}

// A nudge skipped on a moving item still ends its hint, or the board would hint no more.
TEST_F(BagPageAndHintsTest, ASkippedNudgeEndsTheHintAtOnce) {
  SetLevel(12);
  Put(0, 0, 1, 0);
  Put(1, 0, 1, 0);
  view->InitGame();
  view->GetBlock(0, 0)->isMoving = true;
  view->PlayDragFinger({0, 0}, {1, 0});
  EXPECT_FALSE(view->m_playingHelp);
}

TEST_F(BagPageAndHintsTest, WithAFullBoardTheGeneratorHintsAreSkipped) {
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) Put(x, y, 1, (x * 9 + y) % 5);
  auto generator = Put(3, 3, 0, 1);
  generator->products = {100};
  EXPECT_FALSE(view->CheckContainer());
  EXPECT_FALSE(view->CheckTaskContainer());
}

}  // namespace
}  // namespace lk::test
