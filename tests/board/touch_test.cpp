/*
 * Drives the board with touch gestures and checks which cell they hit and whether they select,
 * swap, merge, use, collect or bag an item. The helpers turn a cell into a screen point and send
 * it through OnTouchBegin, OnTouchMove and OnTouchEnd, in that order. Results are read from the
 * grid, from m_selectPos and from the recorded view calls, sounds and n.calls. Timing matters as
 * well, because the logic keeps the time of the last handled touch and compares later taps with
 * it.
 */
#include <algorithm>

#include "framework/window_service.h"
#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;
using Kind = IBoardTutorialStep::Kind;

// The gesture helpers do not move the clock, so two taps in a row happen at the same instant
// unless a test advances it in between.
class TouchTest : public RoadTest {
 protected:
  // The screen point at the centre of a cell (no game camera: screen and world coincide).
  static engine::Vector2 Centre(int32_t x, int32_t y) {
    // Row numbers grow downwards while screen y grows upwards, hence the minus for y.
    return {MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(x),
            MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(y)};
  }
  // The defaults describe a touch the logic accepts: finger 0 and not over the GUI.
  static BoardGesture G(engine::Vector2 p, int finger = 0, bool ui = false) {
    BoardGesture g;
    g.position = p;
    g.fingerIndex = finger;
    g.isOverGui = ui;
    return g;
  }
  void Tap(int32_t x, int32_t y) {
    logic->OnTouchBegin(G(Centre(x, y)));
    logic->OnTouchEnd(G(Centre(x, y)));
  }
  // One move straight to the target is enough; the cells between are not visited.
  void Drag(Position from, Position to) {
    logic->OnTouchBegin(G(Centre(from.x, from.y)));
    logic->OnTouchMove(G(Centre(to.x, to.y)));
    logic->OnTouchEnd(G(Centre(to.x, to.y)));
  }
  // This overload hides the base class's Put, so tests that place a prepared item have to name
  // EngineTest::Put in full.
  void Put(int32_t x, int32_t y, int32_t id, int32_t lock = 0) { EngineTest::Put(x, y, Item(id, lock)); }
};

TEST_F(TouchTest, CellCentresPickTheirCell) {
  Board();
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) EXPECT_EQ(logic->GetBlockByTouch(Centre(x, y)), Position(x, y));
}

TEST_F(TouchTest, SpacingPicksTheNearestCentreAndTiesTheLowerColumnThenRow) {
  Board();
  // W and H are the distance from one cell centre to the next, the gap included. At 0.4 W right of
  // column 2 the centre of column 3 is still 0.6 W away; at 0.6 W it is the nearer one.
  const float W = MergeLogic::BLOCKWIDTH + MergeLogic::BLOCK_SPACE;
  const float H = MergeLogic::BLOCKHEIGHT + MergeLogic::BLOCK_SPACE;
  engine::Vector2 c = Centre(2, 3);
  EXPECT_EQ(logic->GetBlockByTouch({c.x + 0.4f * W, c.y}), Position(2, 3));
  EXPECT_EQ(logic->GetBlockByTouch({c.x + 0.6f * W, c.y}), Position(3, 3));
  EXPECT_EQ(logic->GetBlockByTouch({c.x + 0.5f * W, c.y}), Position(2, 3));  // tie: lower column
  EXPECT_EQ(logic->GetBlockByTouch({c.x, c.y - 0.5f * H}), Position(2, 3));  // tie: lower row
}

TEST_F(TouchTest, TheBottomEdgeAndOutsideGiveNoCell) {
  Board();
  const float H = MergeLogic::BLOCKHEIGHT + MergeLogic::BLOCK_SPACE;
  // The far edge of the ninth row. A point exactly on it already counts as outside.
  const float bottom = MergeLogic::GameAreaOffset.y - (MergeLogic::gameAreaY + 9 * H);
  EXPECT_FALSE(logic->GetBlockByTouch({Centre(3, 8).x, bottom}).IsAvailable());
  EXPECT_FALSE(logic->GetBlockByTouch({Centre(0, 0).x - 1000, Centre(0, 0).y}).IsAvailable());
  // A release there counts as a drop outside the board: with no bag button under it the item returns.
  Put(3, 8, 101);
  logic->OnTouchBegin(G(Centre(3, 8)));
  logic->OnTouchMove(G({Centre(3, 8).x, bottom}));
  // Dropped here so that the comparison below covers just what the release itself causes.
  viewCalls.clear();
  logic->OnTouchEnd(G({Centre(3, 8).x, bottom}));
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"ResetSelectBlock 3,8 refresh"}));
  EXPECT_EQ(IdAt(3, 8), 101);
}

TEST_F(TouchTest, OnlyFingerZeroWithoutPopupWhilePlayingIsHandled) {
  Board();
  Put(1, 1, 101);
  // A handled touch stores its time here, so an unchanged value proves that the touch was ignored.
  // The clock is moved first, otherwise a handled touch could store the same number.
  const float before = logic->m_lastClickTime;
  engine::Clock::Get().Advance(5);
  logic->OnTouchBegin(G(Centre(1, 1), 1));
  EXPECT_EQ(logic->m_lastClickTime, before);
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());
  logic->SetIsPlaying(false);
  logic->OnTouchBegin(G(Centre(1, 1)));
  EXPECT_EQ(logic->m_lastClickTime, before);
  logic->SetIsPlaying(true);
  logic->OnTouchBegin(G(Centre(1, 1)));
  EXPECT_NE(logic->m_lastClickTime, before);
  EXPECT_EQ(logic->m_touchBeginPos, Position(1, 1));
}

// A window manager whose only state is the current popup.
struct PopupService : IWindowService {
  struct Window : WindowObject {
    std::string GetUIName() override { return "UIPopup"; }
  } window;
  // Not owned: the windows belong to the caller, and ClosePop merely forgets the pointer.
  WindowObject* current = nullptr;
  std::string name = "UIPopup";
  // Returns a reference, so the name has to be a member that lives as long as the service.
  const std::string& WindowName(const WindowClass&) override { return name; }
  WindowObject* FindWindow(const std::string&) override { return nullptr; }
  WindowObject* CreateWindow(const WindowClass&, const std::string&) override { return nullptr; }
  WindowObject* CreateWindow(const WindowClass&, engine::GameObject*) override { return nullptr; }
  WindowObject* PopWindow(WindowObject* w) override { return current = w; }
  WindowObject* PopSubWindow(WindowObject* w) override { return current = w; }
  void ShowWindow(WindowObject*, bool) override {}
  void HideWindow(WindowObject*, bool) override {}
  bool IsWindowActive(const WindowObject*) const override { return false; }
  void DestoryWindow(WindowObject*) override {}
  void ClosePop() override { current = nullptr; }
  void ClearWindowStack() override {}
  WindowObject* CurrentPopWindow() const override { return current; }
};

TEST_F(TouchTest, NothingHappensUnderAPopupNotEvenTheDoubleTapTiming) {
  Board();
  Put(1, 1, 101);
  PopupService popups;
  IWindowService::Register(&popups);
  popups.PopWindow(&popups.window);
  engine::Clock::Get().Advance(5);
  const float before = logic->m_lastClickTime;
  Tap(1, 1);
  EXPECT_EQ(logic->m_lastClickTime, before);
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  EXPECT_TRUE(viewCalls.empty());
  popups.ClosePop();
  Tap(1, 1);
  EXPECT_EQ(logic->m_selectPos, Position(1, 1));
  // The service is a local object, so it must be unregistered before it goes out of scope. The
  // checks above are EXPECT, which do not return early, so this line is reached.
  IWindowService::Unregister(&popups);
}

TEST_F(TouchTest, TapsSelectAndPlayTheSelectionSounds) {
  Board();
  Put(0, 0, 101);
  auto gift = Item(2100);
  gift->giftLock = true;
  EngineTest::Put(1, 0, gift);
  auto fromBubble = Item(102);
  // No rewardCd is set: having come from a bubble is enough to get the bubble's tap sound.
  fromBubble->rewardFromId = 102;
  EngineTest::Put(2, 0, fromBubble);
  Tap(0, 0);
  EXPECT_EQ(logic->m_selectPos, Position(0, 0));
  EXPECT_TRUE(HasCall("PlayBlockClickAnim 0,0"));
  Tap(1, 0);
  Tap(2, 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound_tapitem", "sound_taplockcrate", "sound_tapbubble"}));
  Tap(5, 5);  // empty
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
}

TEST_F(TouchTest, LockedCellsOnlyPlayTheirTapSound) {
  Board();
  // The two lock levels differ: a cell at 2 cannot even be selected, while one at 1 can.
  Put(0, 0, 101, 2);
  Put(1, 0, 101, 1);
  Tap(0, 0);
  EXPECT_EQ(sounds, (std::vector<std::string>{"sound_tapblockbox"}));
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  Tap(1, 0);
  EXPECT_EQ(sounds.back(), "sound_tapblockbag");
  EXPECT_EQ(logic->m_selectPos, Position(1, 0));
  // Neither can be dragged.
  viewCalls.clear();
  logic->OnTouchBegin(G(Centre(0, 0)));
  logic->OnTouchMove(G(Centre(3, 3)));
  logic->OnTouchBegin(G(Centre(1, 0)));
  logic->OnTouchMove(G(Centre(3, 3)));
  EXPECT_EQ(CountCalls("MoveSelectBlock"), 0);
}

TEST_F(TouchTest, DropsOnLockedItemsAreRefused) {
  Board();
  Put(0, 0, 101);
  Put(1, 0, 401, 2);
  Put(2, 0, 401, 1);
  Drag({0, 0}, {1, 0});
  // The double space is an empty field between the cell and the sound. At lock level 2 no further
  // text is passed, at level 1 it is ContainerNotGenerate.
  EXPECT_TRUE(HasCall("ShowBlockTips tip_unlock 1,0  sound_mergefail"));
  EXPECT_EQ(IdAt(0, 0), 101);
  viewCalls.clear();
  Drag({0, 0}, {2, 0});
  EXPECT_TRUE(HasCall("ShowBlockTips tip_unlock 2,0 ContainerNotGenerate sound_mergefail"));
  EXPECT_EQ(IdAt(0, 0), 101);
  EXPECT_EQ(logic->m_selectPos, Position(0, 0));
}

TEST_F(TouchTest, DragOntoAFreeCellOrItemSwaps) {
  Board();
  Put(0, 0, 101);
  Put(3, 3, 401);
  Drag({0, 0}, {4, 4});
  EXPECT_EQ(IdAt(4, 4), 101);
  EXPECT_EQ(At(0, 0), nullptr);
  // The selection follows the item to its new cell.
  EXPECT_EQ(logic->m_selectPos, Position(4, 4));
  Drag({4, 4}, {3, 3});
  EXPECT_EQ(IdAt(3, 3), 101);
  EXPECT_EQ(IdAt(4, 4), 401);
  EXPECT_TRUE(HasCall("ExchangeBlock 4,4 3,3"));
}

TEST_F(TouchTest, TopLevelItemsDoNotMerge) {
  Board();
  Put(0, 0, 107);
  Put(1, 0, 107);
  Drag({0, 0}, {1, 0});
  EXPECT_TRUE(HasCall("ShowBlockTips tip_maxlevel 1,0 ContainerNotGenerate sound_mergefail"));
  EXPECT_EQ(IdAt(0, 0), 107);
  EXPECT_EQ(IdAt(1, 0), 107);
}

TEST_F(TouchTest, ABubbleOnAnEqualFreeItemIsSwapped) {
  Board();
  auto bubble = Item(101);
  // The running timer is what makes this a bubble. Two plain 101 items would merge into 102; here
  // they change places, and the pointer check shows that the bubble object itself moved.
  bubble->rewardCd = Now() + 60 * kSec;
  EngineTest::Put(0, 0, bubble);
  Put(1, 0, 101);
  Drag({0, 0}, {1, 0});
  EXPECT_EQ(At(1, 0), bubble);
  EXPECT_EQ(IdAt(0, 0), 101);
}

TEST_F(TouchTest, TheBagButtonBelowLevelFourOrWhenFull) {
  Board();
  Put(0, 0, 101);
  view->inBagButton = true;
  n.level = 3;
  // Far left of the board, so the release counts as outside and inBagButton decides that it lands
  // on the bag.
  const engine::Vector2 out{Centre(0, 0).x - 1000, Centre(0, 0).y};
  logic->OnTouchBegin(G(Centre(0, 0)));
  logic->OnTouchMove(G(out));
  logic->OnTouchEnd(G(out));
  EXPECT_EQ(n.calls, (std::vector<std::string>{"ShowTips UI_BagNotUnlock"}));
  // A failed push reports 0 and the position -99999,-99999 in place of a slot.
  EXPECT_TRUE(HasCall("OnPushToBag 0 -99999,-99999"));
  EXPECT_EQ(IdAt(0, 0), 101);
  n.level = 5;
  n.calls.clear();
  // Every slot locked: the bag is full.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) logic->SetBagLockLevel({x, y}, 1);
  viewCalls.clear();
  logic->OnTouchBegin(G(Centre(0, 0)));
  // No move is sent this time; a release away from the begin point is enough for a drop.
  logic->OnTouchEnd(G(out));
  EXPECT_TRUE(n.calls.empty());
  EXPECT_TRUE(HasCall("OnPushToBag 0 -99999,-99999"));
  EXPECT_EQ(IdAt(0, 0), 101);
  // The first open empty slot takes it; the counts cover both grids and stay.
  logic->SetBagLockLevel({2, 2}, 0);
  logic->OnTouchBegin(G(Centre(0, 0)));
  logic->OnTouchEnd(G(out));
  EXPECT_TRUE(HasCall("OnPushToBag 1 2,2"));
  // IdAt gives -1 for an empty cell, so the item has left the board and was not copied.
  EXPECT_EQ(IdAt(0, 0), -1);
  ASSERT_TRUE(logic->GetBagItem(2, 2));
  EXPECT_EQ(logic->GetBagItem(2, 2)->MergeId(), 101);
  EXPECT_EQ(logic->GetAreaItemCount(101), 1);
  EXPECT_EQ(sounds.back(), "sound_bag");
}

TEST_F(TouchTest, AWaitingMergeStepLiftsOnlyItsSourceAndAcceptsOnlyItsTarget) {
  Board();
  Put(0, 0, 101);
  Put(1, 0, 101);
  Put(2, 0, 101);
  n.kind = Kind::WaitingMerge;
  n.stepCell = Position(0, 0);
  n.stepTarget = Position(1, 0);
  logic->OnTouchBegin(G(Centre(2, 0)));
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());
  // The item at (2,0) is equal and would normally merge, but it is not the step's target, so both
  // stay and the source remains selected.
  Drag({0, 0}, {2, 0});
  EXPECT_EQ(IdAt(0, 0), 101);
  EXPECT_EQ(IdAt(2, 0), 101);
  EXPECT_EQ(logic->m_selectPos, Position(0, 0));
  Drag({0, 0}, {1, 0});
  EXPECT_EQ(IdAt(1, 0), 102);
  EXPECT_EQ(n.calls.back(), "step.DoMerge");
}

TEST_F(TouchTest, AGeneratorAnswersASecondTapAtAnyPace) {
  Board();
  logic->AddMergeItem(Position(3, 3), 0, 1, false);  // a charged toolbox
  Tap(3, 3);
  // 63 cells less the toolbox make 62: the first tap selects and produces nothing. The second
  // produces one item, which leaves 61, although 5 s have passed.
  EXPECT_EQ(logic->GetEmptyAreaCount(), 62);
  engine::Clock::Get().Advance(5);
  Tap(3, 3);
  EXPECT_EQ(logic->GetEmptyAreaCount(), 61);
  EXPECT_NE(std::find(n.calls.begin(), n.calls.end(), "UseHeart MainGame 1 true"), n.calls.end());
}

TEST_F(TouchTest, AResourceItemIsCollectedOnlyWithinTheDoubleTapInterval) {
  Board();
  Put(2, 2, 2001);
  Tap(2, 2);
  engine::Clock::Get().Advance(1.2);
  Tap(2, 2);
  EXPECT_EQ(IdAt(2, 2), 2001);
  EXPECT_EQ(logic->m_selectPos, Position(2, 2));
  // Measured from the previous tap, not the first one: 1.2 s was too slow, but that late tap
  // started a new interval, and 0.5 s after it the item is collected.
  engine::Clock::Get().Advance(0.5);
  Tap(2, 2);
  EXPECT_EQ(At(2, 2), nullptr);
  EXPECT_EQ(n.calls.back(), "AddCoin 12 CollectItem");
}

}  // namespace
}  // namespace lk
