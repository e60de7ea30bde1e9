/*
 * Drives the merge board's bag page through its logic and checks how slots are priced, unlocked,
 * tapped and filled. The fixture first brings the page to one known state, then its small helpers
 * set up single slots, and the tests act through UnlockBag or through touch begin, move and end at
 * slot centres. Results are read from the slots themselves and from recorded lists: viewCalls,
 * sounds, n.calls and n.events. Those lists keep growing within a test, so a test that wants only
 * its latest step clears them first. A slot's lock level is 0 when open, 1 when it can be unlocked
 * for its price, and above 1 while sealed.
 */
#include <string>
#include <vector>

#include "main_road_fixture.h"
#include "shell/global_vars.h"

namespace lk {
namespace {

using test::RoadTest;
using Kind = IBoardTutorialStep::Kind;
using UnlockType = MergeBagConfig::UnlockType;

class BagTest : public RoadTest {
 protected:
  static engine::Vector2 Centre(int32_t x, int32_t y) {
    return {MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(x),
            MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(y)};
  }
  static BoardGesture G(engine::Vector2 p, bool ui = false) {
    BoardGesture g;
    g.position = p;
    g.isOverGui = ui;
    return g;
  }
  // 1000 left of the first column's centre, so the point is on no slot. Whether it counts as the
  // bag button is decided by view->inBagButton, not by this position.
  static engine::Vector2 Outside() { return {Centre(0, 0).x - 1000, Centre(0, 0).y}; }

  // A playing board shown on its bag page: every slot sealed (2) and priced ByCoin 1 unless a
  // test says otherwise, nothing on board or bag.
  MergeLogic& BagPage() {
    Board();
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        // Items are nulled directly in the user data here, so RefreshItemCount has to follow the
        // loop to bring the item counts in line. Clearing viewCalls comes last, so a test sees
        // only the calls it caused itself.
        logic->userMergeData->bagItems(x, y) = nullptr;
        logic->SetBagLockLevel({x, y}, 2);
        SetPrice({x, y}, UnlockType::ByCoin, 0, 1);
      }
    logic->RefreshItemCount();
    logic->SetIsBagOpen(true);
    viewCalls.clear();
    return *logic;
  }
  // Only the configuration changes: the slot's lock level and its progress stay as they were. The
  // entry must be taken by reference, or the new price would land in a copy.
  void SetPrice(Position slot, UnlockType type, int32_t mergeId, int32_t price) {
    auto& lock = manager->bagConfig.lockItems(slot.x, slot.y);
    lock.unlockType = type;
    lock.mergeId = mergeId;
    lock.price = price;
  }
  // A locked slot (1) with its price.
  void Locked(Position slot, UnlockType type, int32_t mergeId, int32_t price) {
    SetPrice(slot, type, mergeId, price);
    logic->SetBagLockLevel(slot, 1);
  }
  // Sets the level directly, with no payment, no effect and no unsealing of the neighbours, unlike
  // UnlockBag.
  void Open(Position slot) { logic->SetBagLockLevel(slot, 0); }
  // The slot is opened first, because only an item in an open slot can be lifted by a drag.
  void PutBag(Position slot, int32_t id) {
    Open(slot);
    EngineTest::Put(slot.x, slot.y, Item(id), true);
  }
  // Gives -1 for an empty slot; 0 cannot stand for empty, as it is a real merge id.
  int32_t BagIdAt(Position slot) {
    auto item = logic->GetBagItem(slot);
    return item ? item->MergeId() : -1;
  }
  int32_t Progress(Position slot) { return logic->userMergeData->bagProgress(slot.x, slot.y); }
  // The move between begin and end is what makes this a drag: it lifts the item. Tap leaves it out
  // and so ends as a selection.
  void DragTo(Position from, engine::Vector2 to) {
    logic->OnTouchBegin(G(Centre(from.x, from.y)));
    logic->OnTouchMove(G(to));
    logic->OnTouchEnd(G(to));
  }
  void Drag(Position from, Position to) { DragTo(from, Centre(to.x, to.y)); }
  void Tap(Position slot) {
    logic->OnTouchBegin(G(Centre(slot.x, slot.y)));
    logic->OnTouchEnd(G(Centre(slot.x, slot.y)));
  }
  // Holds when the not-enough tip was shown at this slot and the refusal sound was the last one
  // played. The empty check must come before back(), which is undefined on an empty vector.
  bool Refused(Position slot) {
    return HasCall("ShowBlockTips tip_notenoughitem " + test::RecordingView::P(slot.x, slot.y) + "  ") &&
           !sounds.empty() && sounds.back() == "sound_bagunclockfaild";
  }
};

TEST_F(BagTest, TheBagIsUnlockedAboveMergeLevelThree) {
  Board();
  for (auto [level, unlocked] : std::vector<std::pair<int, bool>>{{0, false}, {3, false}, {4, true}, {9, true}}) {
    n.level = level;
    EXPECT_EQ(logic->IsBagUnlock(), unlocked) << level;
  }
}

TEST_F(BagTest, RemainingPriceHalvesOnlyDiamondSlotsForALowerPriceUser) {
  BagPage();
  struct Case {
    UnlockType type;
    int32_t price, progress;
    bool lowerPrice;
    int32_t delta;
  };
  // A diamond price of 15 is halved to 7.5 and rounded up to 8. Progress is taken off after the
  // halving: with 3 paid, 8 - 3 = 5 remains, not half of 12. The coin, ads and item rows keep
  // their full price even with the flag set.
  const std::vector<Case> cases = {
      {UnlockType::ByMoney, 15, 0, false, 15}, {UnlockType::ByMoney, 15, 0, true, 8},
      {UnlockType::ByMoney, 15, 3, true, 5},   {UnlockType::ByCoin, 15, 0, true, 15},
      {UnlockType::ByAds, 3, 1, true, 2},      {UnlockType::ByItem, 3, 2, true, 1},
  };
  for (const Case& c : cases) {
    // The flag outlasts a turn of the loop, so it is removed before each case and set again only
    // where the case asks for it.
    DB::DeleteKey("IsLowerPriceBagUser");
    if (c.lowerPrice) GlobalVars::SetIsLowerPriceBagUser(true);
    SetPrice({1, 1}, c.type, 102, c.price);
    logic->userMergeData->bagProgress(1, 1) = c.progress;
    EXPECT_EQ(logic->GetBagUnlockDelta({1, 1}), c.delta) << int(c.type) << " " << c.price << " " << c.lowerPrice;
    // The editor's figure ignores the lower price: 15 with 3 paid leaves 12 here, against 5 above.
    EXPECT_EQ(logic->GetBagUnlockDeltaOnEditor({1, 1}), c.price - c.progress);
  }
}

TEST_F(BagTest, DiamondAndCoinSlotsSpendTheirPriceAndOpen) {
  BagPage();
  GlobalVars::SetIsLowerPriceBagUser(true);
  n.diamonds = 20;
  n.coins = 20;
  // The two slots are far apart, so opening one does not touch the other. With the flag set, the
  // diamond slot costs 8 and leaves 20 - 8 = 12, while the coin slot costs its full 15 and leaves
  // 5.
  Locked({1, 1}, UnlockType::ByMoney, 0, 15);
  Locked({5, 5}, UnlockType::ByCoin, 0, 15);
  logic->UnlockBag({1, 1});
  logic->UnlockBag({5, 5});
  EXPECT_EQ(n.calls, (std::vector<std::string>{"UseDiamond 8 UnlockBag", "RefreshUseDiamond 8", "UseCoin 15 UnlockBag",
                                               "RefreshUseCoin 15"}));
  EXPECT_EQ(n.diamonds, 12);
  EXPECT_EQ(n.coins, 5);
  EXPECT_EQ(logic->GetBagLockLevel({1, 1}), 0);
  EXPECT_EQ(logic->GetBagLockLevel({5, 5}), 0);
  EXPECT_TRUE(HasCall("PlayUnlockBag 1,1 1"));
  EXPECT_TRUE(HasCall("PlayUnlockBag 5,5 1"));
}

TEST_F(BagTest, AnUnaffordablePriceIsRefusedAndChangesNothing) {
  BagPage();
  // One short of the price of 15. This needs the lower price flag to be off: at the halved price
  // of 8, 14 diamonds would be enough.
  n.diamonds = 14;
  n.coins = 14;
  struct Case {
    UnlockType type;
    int32_t mergeId, price;
  };
  for (const Case& c :
       std::vector<Case>{{UnlockType::ByMoney, 0, 15}, {UnlockType::ByCoin, 0, 15}, {UnlockType::ByItem, 102, 1}}) {
    viewCalls.clear();
    sounds.clear();
    Locked({2, 2}, c.type, c.mergeId, c.price);
    logic->UnlockBag({2, 2});
    EXPECT_TRUE(Refused({2, 2})) << int(c.type);
    EXPECT_EQ(logic->GetBagLockLevel({2, 2}), 1);
    EXPECT_EQ(Progress({2, 2}), 0);
    EXPECT_EQ(CountCalls("PlayUnlockBag"), 0);
  }
  EXPECT_EQ(n.diamonds, 14);
  EXPECT_EQ(n.coins, 14);
  EXPECT_TRUE(n.events.empty());
}

TEST_F(BagTest, AWaitingClickStepOpensACoinSlotWithoutSpending) {
  BagPage();
  n.kind = Kind::WaitingClick;
  // With no coins against a price of 30, the slot can open only if the step skips the payment; no
  // UseCoin call is recorded.
  n.coins = 0;
  Locked({0, 0}, UnlockType::ByCoin, 0, 30);
  logic->UnlockBag({0, 0});
  EXPECT_EQ(logic->GetBagLockLevel({0, 0}), 0);
  // The coin display still re-reads the balance.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"RefreshUseCoin 30"}));
}

TEST_F(BagTest, AnAdsSlotOfPriceTwoOpensAtTheSecondAd) {
  BagPage();
  Locked({4, 4}, UnlockType::ByAds, 0, 2);
  // UnlockBag without an argument works on the selected slot. The selection survives the first ad,
  // so the second call counts towards the same slot: progress 1 of 2 keeps it locked, 2 of 2 opens
  // it.
  logic->SetSelectPos({4, 4}, false);
  logic->UnlockBag();
  EXPECT_EQ(logic->GetBagLockLevel({4, 4}), 1);
  EXPECT_EQ(Progress({4, 4}), 1);
  EXPECT_TRUE(HasCall("PlayUnlockBag 4,4 0"));
  EXPECT_TRUE(HasCall("RefreshBag 4,4"));
  logic->UnlockBag();
  EXPECT_EQ(logic->GetBagLockLevel({4, 4}), 0);
  EXPECT_TRUE(HasCall("PlayUnlockBag 4,4 1"));
}

TEST_F(BagTest, AnItemSlotTakesBoardItemsFirstThenBagItemsAndOpensAtTheLastHandedIn) {
  BagPage();
  // Of the price of 3, the board item at 1,1 pays one and the bag item at 0,0 pays one. That
  // leaves progress at 2 and the slot locked, and what was handed in stays spent.
  Locked({3, 4}, UnlockType::ByItem, 102, 3);
  EngineTest::Put(1, 1, Item(102));
  EngineTest::Put(1, 2, Item(102, 1));  // a cobweb does not count
  PutBag({0, 0}, 102);
  logic->UnlockBag({3, 4});
  EXPECT_EQ(IdAt(1, 1), -1);
  EXPECT_EQ(IdAt(1, 2), 102);
  EXPECT_EQ(BagIdAt({0, 0}), -1);
  EXPECT_EQ(Progress({3, 4}), 2);
  EXPECT_EQ(logic->GetBagLockLevel({3, 4}), 1);
  EXPECT_TRUE(HasCall("RefreshItem 1,1"));
  EXPECT_TRUE(HasCall("RefreshBag 0,0"));
  EXPECT_TRUE(HasCall("PlayUnlockBag 3,4 0"));
  // The count covers board and bag but leaves out the item under a cobweb, which is still lying at
  // 1,2.
  EXPECT_EQ(logic->GetAreaItemCount(102), 0);
  // Two items were handed in, yet one call reports a single pair of events.
  EXPECT_EQ(n.events, (std::vector<std::string>{"UnlockByItem", "App UnlockByItem"}));

  // The third, dropped on the slot, opens it.
  PutBag({0, 1}, 102);
  n.events.clear();
  viewCalls.clear();
  Drag({0, 1}, {3, 4});
  EXPECT_EQ(BagIdAt({0, 1}), -1);
  EXPECT_EQ(logic->GetBagLockLevel({3, 4}), 0);
  EXPECT_TRUE(HasCall("PlayUnlockBag 3,4 1"));
  EXPECT_EQ(logic->m_selectPos, Position(3, 4));
  // The 3 is the number of open slots after the unlock: 0,0 and 0,1, opened by PutBag, and 3,4
  // itself.
  EXPECT_EQ(n.events.front(), "Unlock_storage_space 3 (3,4)");
  EXPECT_EQ(n.events.back(), "App UnlockByItem");
  EXPECT_FALSE(logic->IsDragging());
  EXPECT_FALSE(logic->Draged);
}

TEST_F(BagTest, AnItemSlotLeavesTheBagItemWhenTheBoardPaysTheWholePrice) {
  BagPage();
  Locked({3, 4}, UnlockType::ByItem, 102, 1);
  // The last cell of the board, so the whole board has to be searched before the bag is touched.
  EngineTest::Put(6, 8, Item(102));
  PutBag({0, 0}, 102);
  logic->UnlockBag({3, 4});
  EXPECT_EQ(IdAt(6, 8), -1);
  EXPECT_EQ(BagIdAt({0, 0}), 102);
  EXPECT_EQ(logic->GetBagLockLevel({3, 4}), 0);
}

TEST_F(BagTest, OpeningASlotMakesItsSealedNeighboursUnlockable) {
  BagPage();
  n.coins = 10;
  Locked({3, 4}, UnlockType::ByCoin, 0, 1);
  // A level above 2 shows that a sealed neighbour drops straight to 1 rather than by one step.
  logic->SetBagLockLevel({3, 5}, 5);
  logic->UnlockBag({3, 4});
  for (Position p : {Position(3, 3), Position(3, 5), Position(2, 4), Position(4, 4)}) {
    EXPECT_EQ(logic->GetBagLockLevel(p), 1) << p.x << "," << p.y;
    EXPECT_TRUE(HasCall("PlayEffect Effect_CartonExplode " + test::RecordingView::P(p.x, p.y)));
    EXPECT_TRUE(HasCall("RefreshBag " + test::RecordingView::P(p.x, p.y)));
  }
  EXPECT_EQ(logic->GetBagLockLevel({2, 3}), 2);  // a diagonal stays sealed
  EXPECT_EQ(n.events, (std::vector<std::string>{"Unlock_storage_space 1 (3,4)"}));

  // Open and already unlockable neighbours stay as they are; those off the page are skipped.
  viewCalls.clear();
  Open({1, 0});
  Locked({0, 0}, UnlockType::ByCoin, 0, 1);
  // Of the corner slot's four sides, two are off the page and 1,0 is already open, so just 0,1
  // bursts its carton.
  logic->UnlockBag({0, 0});
  EXPECT_EQ(logic->GetBagLockLevel({1, 0}), 0);
  EXPECT_EQ(logic->GetBagLockLevel({0, 1}), 1);
  EXPECT_EQ(CountCalls("PlayEffect Effect_CartonExplode"), 1);
  // The neighbours of 3,4 are already at level 1, so no further effect plays, but the event is
  // still sent. It counts three open slots: 3,4, 1,0 and 0,0.
  logic->UnlockBagNearby({3, 4});
  EXPECT_EQ(CountCalls("PlayEffect Effect_CartonExplode"), 1);
  EXPECT_EQ(n.events.back(), "Unlock_storage_space 3 (3,4)");
}

TEST_F(BagTest, ThePageSwitchesOnlyWhenTheViewSaysItIsDone) {
  Board();
  logic->SetSelectPos({2, 2}, false);
  viewCalls.clear();
  // This clears the selection and asks the view to switch; IsBagOpen changes only when the view
  // runs its bagSwitched callback. Closing works the same way, so the page still counts as open
  // until then.
  logic->OpenMergeBag();
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"RefreshSelectFrame -99999,-99999", "OpenMergeBag"}));
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  EXPECT_FALSE(logic->IsBagOpen());
  view->bagSwitched();
  EXPECT_TRUE(logic->IsBagOpen());
  EXPECT_EQ(n.calls, (std::vector<std::string>{"MenuSetBagImg"}));
  logic->CloseMergeBag();
  EXPECT_TRUE(logic->IsBagOpen());
  view->bagSwitched();
  EXPECT_FALSE(logic->IsBagOpen());
  EXPECT_EQ(n.calls.size(), 2u);
}

TEST_F(BagTest, TappingASlotSelectsOrClearsByItsState) {
  BagPage();
  Open({0, 0});
  PutBag({0, 1}, 102);
  Locked({0, 2}, UnlockType::ByCoin, 0, 5);
  struct Case {
    Position slot;
    bool selects;
  };
  for (const Case& c : std::vector<Case>{{{0, 0}, false}, {{0, 1}, true}, {{0, 2}, true}, {{5, 5}, false}}) {
    // Another slot is selected beforehand, so a tap that clears the selection can be told from one
    // that leaves it alone.
    logic->SetSelectPos({6, 8}, false);
    viewCalls.clear();
    Tap(c.slot);
    EXPECT_EQ(logic->m_selectPos, c.selects ? c.slot : Position::UnAvailablePos) << c.slot.x << "," << c.slot.y;
    EXPECT_TRUE(HasCall("ResetSelectBagBlock " + test::RecordingView::P(c.slot.x, c.slot.y)));
  }
  EXPECT_EQ(logic->GetBagLockLevel({0, 2}), 1);  // selecting a locked slot only offers its price
}

TEST_F(BagTest, DropsOnOtherSlots) {
  BagPage();
  PutBag({0, 0}, 102);
  Open({1, 0});
  PutBag({2, 0}, 401);
  // The slot wants 401 while the dragged item is 102, so the drop pays nothing and progress stays
  // at 0.
  Locked({3, 0}, UnlockType::ByItem, 401, 1);
  // A slot asking for another item, and one still sealed, return the item.
  Drag({0, 0}, {3, 0});
  EXPECT_EQ(BagIdAt({0, 0}), 102);
  EXPECT_EQ(Progress({3, 0}), 0);
  EXPECT_TRUE(HasCall("ResetSelectBagBlock 0,0"));
  viewCalls.clear();
  Drag({0, 0}, {6, 6});
  EXPECT_EQ(BagIdAt({0, 0}), 102);
  EXPECT_TRUE(HasCall("ResetSelectBagBlock 0,0"));
  // An open slot swaps, empty or not, and is selected.
  Drag({0, 0}, {1, 0});
  EXPECT_EQ(BagIdAt({1, 0}), 102);
  EXPECT_TRUE(HasCall("ExchangeBagBlock 0,0 1,0"));
  EXPECT_EQ(logic->m_selectPos, Position(1, 0));
  Drag({1, 0}, {2, 0});
  EXPECT_EQ(BagIdAt({1, 0}), 401);
  EXPECT_EQ(BagIdAt({2, 0}), 102);
  // Moving keeps the item counts and never sets the board's drag flags.
  EXPECT_EQ(logic->GetAreaItemCount(102), 1);
  EXPECT_FALSE(logic->Draged);
}

TEST_F(BagTest, AnItemOfIdZeroIsNotHandedInToASlotPricedInCoins) {
  // The merge id of a slot priced in coins is 0, the first level of the generator group 0.
  BagPage();
  // The item's id equals the slot's merge id, so comparing ids alone would take it as payment. The
  // slot's unlock type has to be ByItem as well.
  PutBag({0, 0}, 0);
  Locked({0, 1}, UnlockType::ByCoin, 0, 5);
  Drag({0, 0}, {0, 1});
  EXPECT_EQ(BagIdAt({0, 0}), 0);
  EXPECT_EQ(Progress({0, 1}), 0);
  EXPECT_EQ(logic->GetBagLockLevel({0, 1}), 1);
  EXPECT_TRUE(HasCall("ResetSelectBagBlock 0,0"));
}

TEST_F(BagTest, AReleaseOnTheBagButtonMovesTheItemToTheFirstEmptyBoardCell) {
  BagPage();
  FillBoard(401);
  // Two free cells show the search order: x is the outer step and y the inner one, so 4,2 is found
  // before 5,0. A search row by row would find 5,0 first.
  logic->RemoveAreaItem({4, 2});
  logic->RemoveAreaItem({5, 0});
  PutBag({6, 8}, 102);
  view->inBagButton = true;
  DragTo({6, 8}, Outside());
  EXPECT_EQ(BagIdAt({6, 8}), -1);
  EXPECT_EQ(IdAt(4, 2), 102);
  EXPECT_TRUE(HasCall("OnPushToBag 1 4,2"));
  EXPECT_EQ(sounds.back(), "sound_bag");
  // A full board keeps it in the bag.
  PutBag({6, 8}, 102);
  // Since 4,2 now holds the moved item, 5,0 is the last gap, and filling it leaves the board full.
  logic->RemoveAreaItem({5, 0});
  EngineTest::Put(5, 0, Item(401));
  viewCalls.clear();
  DragTo({6, 8}, Outside());
  EXPECT_EQ(BagIdAt({6, 8}), 102);
  EXPECT_TRUE(HasCall("OnPushToBag 0 -99999,-99999"));
  EXPECT_TRUE(HasCall("ResetSelectBagBlock 6,8"));
  // Away from the button the item returns.
  view->inBagButton = false;
  // A cell is freed again, so there is room on the board and only the release point can be the
  // reason the item goes back.
  logic->RemoveAreaItem({5, 0});
  viewCalls.clear();
  DragTo({6, 8}, Outside());
  EXPECT_EQ(BagIdAt({6, 8}), 102);
  EXPECT_EQ(viewCalls.back(), "ResetSelectBagBlock 6,8");
}

TEST_F(BagTest, ADragItemToBagStepOnlyAcceptsTheBagButton) {
  BagPage();
  PutBag({2, 2}, 102);
  n.kind = Kind::DragItemToBag;
  Drag({2, 2}, {3, 3});
  EXPECT_EQ(BagIdAt({2, 2}), 102);
  // The refused drop leaves the item's own slot selected, and the step is not told that the drag
  // ended.
  EXPECT_EQ(logic->m_selectPos, Position(2, 2));
  EXPECT_TRUE(n.calls.empty());
  view->inBagButton = true;
  DragTo({2, 2}, Outside());
  // The board is empty here, so the first free cell is 0,0.
  EXPECT_EQ(IdAt(0, 0), 102);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"step.OnDragEnd"}));
}

TEST_F(BagTest, TouchStartGatesAndMoves) {
  BagPage();
  PutBag({1, 1}, 102);
  PutBag({2, 2}, 102);
  // While the step waits for a bag slot to be selected, it accepts a touch on its own cell and
  // turns away one on 2,2, although both slots hold an item.
  n.stepCell = Position(1, 1);
  n.kind = Kind::WaitingSelectBagGrid;
  logic->OnTouchBegin(G(Centre(2, 2)));
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());
  logic->OnTouchBegin(G(Centre(1, 1)));
  EXPECT_EQ(logic->m_touchBeginPos, Position(1, 1));
  EXPECT_EQ(n.calls, (std::vector<std::string>{"step.OnSelected"}));
  n.kind = Kind::WaitingClick;
  // The touch before this one left 1,1 as the begin position, so a refused touch must also reset
  // it, even on the step's own cell.
  logic->OnTouchBegin(G(Centre(1, 1)));
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());
  logic->OnTouchBegin(G(Centre(1, 1), true));
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());

  // A move lifts only an item in an open slot and clears the selection.
  n.kind = Kind::None;
  for (Position begin : {Position(3, 3), Position(4, 4)}) {  // empty open slot, sealed slot
    if (begin == Position(3, 3)) Open(begin);
    logic->SetSelectPos({1, 1}, false);
    viewCalls.clear();
    logic->OnTouchBegin(G(Centre(begin.x, begin.y)));
    logic->OnTouchMove(G(Centre(5, 5)));
    EXPECT_TRUE(viewCalls.empty());
    EXPECT_EQ(logic->m_selectPos, Position(1, 1));
  }
  logic->OnTouchBegin(G(Centre(2, 2)));
  logic->OnTouchMove(G(Centre(5, 5)));
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"MoveBagBlock 2,2", "RefreshSelectFrame -99999,-99999"}));
  // Lifting a bag item does not count as dragging on the board, even in the middle of the move.
  EXPECT_FALSE(logic->IsDragging());
  // A release over the UI returns it.
  logic->OnTouchEnd(G(Centre(5, 5), true));
  EXPECT_EQ(viewCalls.back(), "ResetSelectBagBlock 2,2");
  EXPECT_EQ(BagIdAt({2, 2}), 102);
}

TEST_F(BagTest, FreeSlotsCountsAndClearing) {
  BagPage();
  EXPECT_FALSE(logic->GetEmptyBagPos().IsAvailable());
  Open({3, 1});
  PutBag({2, 5}, 102);
  Open({2, 6});
  // 2,5 is open but filled, and 2,6 comes before 3,1 because x is the outer step of the search.
  // The grid count below takes in the filled slot too, hence 3.
  EXPECT_EQ(logic->GetEmptyBagPos(), Position(2, 6));
  EXPECT_EQ(logic->GetBagGridCount(), 3);
  EXPECT_EQ(logic->GetBagUnlockCount(), 3);
  EXPECT_EQ(logic->GetBagItemCount(), 1);
  // Clearing opens all 7 x 9 = 63 slots and resets only the locks: the item at 2,5 stays where it
  // was.
  logic->ClearBagData();
  EXPECT_EQ(logic->GetBagGridCount(), 63);
  EXPECT_EQ(logic->GetEmptyBagPos(), Position(0, 0));
  EXPECT_EQ(BagIdAt({2, 5}), 102);
}

}  // namespace
}  // namespace lk
