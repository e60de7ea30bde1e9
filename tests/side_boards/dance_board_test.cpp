// The dance-party board's rules on small fixture boards: geometry, taps and drags, swaps that
// stand in for merges, gifts, the rewards merges draw and their waiting, the task ladder,
// collecting and paying items, the store's items and saving.
#include "dance_party_fixture.h"

#include "framework/window_service.h"
#include "side_boards/sub_game_manager.h"

namespace dptest {
namespace {

// A window stack whose top popup is the party's panel over the board.
struct PanelOpen : lk::IWindowService {
  // Lookups and both ways of creating a window hand back this one panel, so whichever way the code
  // asks, it meets the same open popup.
  struct Panel : lk::WindowObject {
    std::string GetUIName() override { return "UIDancingParty"; }
  } panel;
  std::string name = "UIDancingParty";
  const std::string& WindowName(const lk::WindowClass&) override { return name; }
  lk::WindowObject* FindWindow(const std::string&) override { return &panel; }
  lk::WindowObject* CreateWindow(const lk::WindowClass&, const std::string&) override { return &panel; }
  lk::WindowObject* CreateWindow(const lk::WindowClass&, engine::GameObject*) override { return &panel; }
  lk::WindowObject* PopWindow(lk::WindowObject* w) override { return w; }
  lk::WindowObject* PopSubWindow(lk::WindowObject* w) override { return w; }
  void ShowWindow(lk::WindowObject*, bool) override {}
  void HideWindow(lk::WindowObject*, bool) override {}
  bool IsWindowActive(const lk::WindowObject*) const override { return true; }
  void DestoryWindow(lk::WindowObject*) override {}
  void ClosePop() override {}
  void ClearWindowStack() override {}
  // The interface wants a mutable pointer from a const method, hence the cast.
  lk::WindowObject* CurrentPopWindow() const override { return const_cast<Panel*>(&panel); }
};

// Adds a nearly full board to the party fixture, for the tests where it matters which cells have
// room.
class DanceBoardTest : public DancePartyTest {
 protected:
  // Makes every free cell but `keep` a dust item, so only `keep` has room.
  void FillBoardExcept(std::vector<Position> keep) {
    // Filling comes before clearing, so an item already put on a kept cell is removed too. Tests
    // therefore put their items on those cells after this call.
    FillBoard();
    for (Position p : keep) cells[p.x][p.y] = nullptr;
  }
};

// The expected edges follow from the pitch: six steps of 148 make 888, so columns run from -444 to
// 444, and eight steps make 1184, so rows run from -592 to 592.
TEST_F(DanceBoardTest, CellsAre143UnitsOnAPitchOf148) {
  Open();
  struct Case {
    float got, want;
  };
  for (Case c : {Case{MiniGameLogic::GetXPos(0.0f), -444}, Case{MiniGameLogic::GetXPos(6.0f), 444},
                 Case{MiniGameLogic::GetYPos(0.0f), -592}, Case{MiniGameLogic::GetYPos(8.0f), 592},
                 Case{MiniGameLogic::GetXPos(1.0f) - MiniGameLogic::GetXPos(0.0f), 148},
                 Case{MiniGameLogic::BLOCKWIDTH, 143}, Case{MiniGameLogic::AREA_OFFSET.y, -220},
                 Case{MiniGameLogic::BLOCK_SCALE.x, 110}, Case{MiniGameLogic::BLOCK_SCALE.z, 1}})
    EXPECT_NEAR(c.got, c.want, 1e-3);
  // GetPos turns the row axis round: GetYPos(0) is -592, yet cell (0, 0) lies at y = 592.
  const engine::Vector3 corner = MiniGameLogic::GetPos(Position(0, 0));
  EXPECT_NEAR(corner.x, -444, 1e-3);
  EXPECT_NEAR(corner.y, 592, 1e-3);
  // A round trip: the world point of a cell must lead back to the same cell, which catches a lost
  // offset or a flipped axis.
  EXPECT_EQ(MiniGameLogic::GetBlockByWorld(MiniGameLogic::GameAreaOffset() + MiniGameLogic::GetPos(Position(4, 7))),
            Position(4, 7));
}

TEST_F(DanceBoardTest, ASecondTapWithinASecondCollectsASpecialItemThroughTheRewardPipeline) {
  struct Case {
    double pause;
    bool collected;
  };
  // One pause on each side of the one-second limit: 0.8 collects the item, 1.2 makes the second
  // tap count as a first one again.
  for (Case c : {Case{0.8, true}, Case{1.2, false}}) {
    for (auto& column : cells) column.fill(nullptr);
    Put(2, 2, 31, 0);
    // The previous case's board goes before Open, so the new one is built from the cells just put.
    MiniGameLogic::ReleaseAll();
    Open();
    Tap(Position(2, 2));
    Wait(c.pause);
    Tap(Position(2, 2));
    EXPECT_EQ(CellId(2, 2) == -1, c.collected) << c.pause;
    EXPECT_EQ(Logged("anim DancingParty_click 2,2"), c.collected) << c.pause;
    // An entry reads type, merge id, count and source. Group 31 at level 0 is merge id 31 * 100 +
    // 0 = 3100.
    EXPECT_EQ(pipeline.credited,
              c.collected ? std::vector<std::string>{"4:3100x1 DanceParty"} : std::vector<std::string>{});
    // The pipeline's list grows across cases, whereas Open clears the view's log by itself.
    pipeline.credited.clear();
  }
}

TEST_F(DanceBoardTest, APaidItemLeavesTheRecordAtOnceAndOnlyItsBlockLingers) {
  Put(2, 2, 31, 0);
  Open();
  Tap(Position(2, 2));
  // No Wait lies between the taps, so the virtual clock stands still and the second one is inside
  // the one-second window.
  Tap(Position(2, 2));
  EXPECT_FALSE(Cell(2, 2)) << "gone from the record when it is paid";
  EXPECT_EQ(board->GetAreaItemCount(3100), 0);
  board->SaveUserData();
  EXPECT_EQ(SavedCell(2, 2), -1) << "a save during the animation does not keep the paid item";
  EXPECT_EQ(board->SelectPos(), Position(2, 2));
  Wait(0.6);
  EXPECT_EQ(board->SelectPos(), Position::UnAvailablePos) << "the selection goes when the animation has played";
}

TEST_F(DanceBoardTest, ASecondFingerIsIgnoredAndTheOpenHudDoesNotBlockTouches) {
  Put(1, 1, 60, 0);
  Put(2, 1, 60, 0);
  PanelOpen panel;
  lk::IWindowService::Register(&panel);
  Open();
  // This is a complete drag by finger 1 that would merge if it were followed. The same drag by
  // finger 0 comes next and does merge, so the finger is the only difference.
  Touch(Position(1, 1), Position(2, 1), 1);
  EXPECT_EQ(CellId(1, 1), 6000);
  Touch(Position(1, 1), Position(2, 1), 0);
  EXPECT_EQ(CellId(2, 1), 6001) << "the first finger merges under the open panel";
  // The panel is a local object, so it has to be unregistered before the test returns. The checks
  // above are EXPECTs, which never skip this line.
  lk::IWindowService::Unregister(&panel);
}

TEST_F(DanceBoardTest, ItemsWithARewardOriginOrARunningBubbleSwapInsteadOfMerging) {
  struct Case {
    const char* name;
    int originAt;  // 0 none, 1 the dragged item, 2 the target
    bool bubble;
  };
  for (Case c :
       {Case{"dragged reward item", 1, false}, Case{"target reward item", 2, false}, Case{"bubble", 0, true}}) {
    for (auto& column : cells) column.fill(nullptr);
    auto a = Put(1, 1, 60, 1);
    auto b = Put(3, 1, 60, 1);
    if (c.originAt == 1) a->rewardFromId = 6001;
    if (c.originAt == 2) b->rewardFromId = 6001;
    // A cooldown ending a minute from now marks the bubble as still running.
    if (c.bubble) b->rewardCd = MiniGameLogic::UtcNowTicks() + engine::TimeSpan::kTicksPerMinute;
    MiniGameLogic::ReleaseAll();
    Open();
    Touch(Position(1, 1), Position(3, 1));
    // A merge would have emptied this cell. The ASSERT stops the test before the later checks read
    // through a null item.
    ASSERT_TRUE(Cell(1, 1)) << c.name;
    EXPECT_EQ(CellId(1, 1), 6001) << c.name;
    EXPECT_EQ(CellId(3, 1), 6001) << c.name;
    // Both items are 6001, so ids can't tell a swap from a drag put back; the marks can. A mark on
    // the target must now be at (1, 1), while a mark on the dragged item must have left it.
    EXPECT_EQ(Cell(1, 1)->rewardFromId != 0 || Cell(1, 1)->rewardCd != 0, c.originAt == 2 || c.bubble)
        << c.name << ": the two swapped";
  }
}

TEST_F(DanceBoardTest, TwoOpenedGiftsDoNotMergeAndAGiftOnAFullBoardKeepsItsProducts) {
  auto a = Put(1, 1, 63, 0);
  auto b = Put(3, 1, 63, 0);
  // Level isn't what stops this merge: group 63 goes up to level 1 and both gifts are at level 0.
  a->giftLock = b->giftLock = false;  // their locks have run out
  a->products = b->products = {6000};
  Put(5, 5, 62, 0)->products = {6000, 6000};
  // Dust goes only into empty cells, so the three gifts stay and the opened one has nowhere to put
  // its products.
  FillBoard();
  Open();
  Touch(Position(1, 1), Position(3, 1));
  EXPECT_EQ(CellId(1, 1), 6300) << "put back";
  EXPECT_EQ(CellId(3, 1), 6300);
  // The first tap selects the gift and the second tries to open it.
  Tap(Position(5, 5));
  Tap(Position(5, 5));
  EXPECT_TRUE(Logged("tip tip_boardisfull 5,5 ContainerNotGenerate sound_genfail"));
  EXPECT_EQ(Cell(5, 5)->products.size(), 2u);
}

TEST_F(DanceBoardTest, AMergeTurnsOrthogonalCratesIntoCobwebsAndLeavesDiagonalOnes) {
  Put(1, 4, 60, 0);
  Put(3, 4, 60, 0);
  // The merge lands on (3, 4). The first four positions share an edge with it, and the last two
  // touch it only at a corner. Lock 2 is a crate and lock 1 a cobweb.
  for (Position p : {Position(3, 3), Position(3, 5), Position(2, 4), Position(4, 4), Position(4, 5), Position(2, 3)})
    Put(p.x, p.y, 60, 3, 2);
  Open();
  Touch(Position(1, 4), Position(3, 4));
  EXPECT_EQ(CellId(3, 4), 6001);
  for (Position p : {Position(3, 3), Position(3, 5), Position(2, 4), Position(4, 4)})
    EXPECT_EQ(Cell(p.x, p.y)->lockLevel, 1);
  for (Position p : {Position(4, 5), Position(2, 3)})
    EXPECT_EQ(Cell(p.x, p.y)->lockLevel, 2) << "a diagonal stays a crate";
}

TEST_F(DanceBoardTest, MergeRewardsAreDrawnByTheirProbability) {
  struct Case {
    int level;
    int rewards;
  };
  // The draw needs only the manager and its settings, so no board is opened.
  StartParty();
  // Level 2 lists two rewards and level 3 one, both with probability 1. Level 4 lists one with
  // probability 0, and level 5 has no entry at all.
  for (Case c : {Case{2, 2}, Case{3, 1}, Case{4, 0}, Case{5, 0}}) {
    // The draw is random, so it is repeated: probabilities of 1 and 0 must give the same result
    // each time.
    for (int i = 0; i < 20; ++i)
      EXPECT_EQ(party->GetMergeRewardsByLevel(c.level).mergeRewards.size(), static_cast<size_t>(c.rewards)) << c.level;
  }
}

TEST_F(DanceBoardTest, ItemRewardsLandOnTheNearestFreeCells) {
  // Seen from the merge at (0, 1), cells (0, 0) and (0, 2) are one step away and (6, 8) is far
  // off. With two rewards to place, the far cell must stay empty.
  FillBoardExcept({Position(0, 0), Position(0, 1), Position(0, 2), Position(6, 8)});
  Put(0, 0, 60, 1);
  Put(0, 1, 60, 1);
  Open();
  // The drag frees its own starting cell, so (0, 0) can take a reward from the very merge that
  // emptied it.
  Touch(Position(0, 0), Position(0, 1));
  EXPECT_EQ(CellId(0, 1), 6002);
  EXPECT_EQ(CellId(0, 0), 2000) << "the first reward on the first of the nearest cells";
  EXPECT_EQ(CellId(0, 2), 2000) << "the second on the other";
  EXPECT_EQ(CellId(6, 8), -1);
  EXPECT_TRUE(Logged("reward 0,1 to 0,0"));
  EXPECT_TRUE(Cell(0, 1)->unissuedRewards.mergeRewards.empty());
}

TEST_F(DanceBoardTest, WaitingItemRewardsArePlacedOnTheFirstTickAfterACellFrees) {
  // The merge pays two coin items, but only (2, 2) becomes free, since (2, 4) is filled below. One
  // reward is placed and one has to wait.
  FillBoardExcept({Position(2, 2), Position(2, 3), Position(2, 4)});
  Put(2, 2, 60, 1);
  Put(2, 3, 60, 1);
  Put(2, 4, 20, 0);  // the only other cell, taken
  Open();
  Touch(Position(2, 2), Position(2, 3));
  // Holding the merged item itself lets the test follow its waiting list through the later ticks.
  const auto merged = Cell(2, 3);
  ASSERT_EQ(merged->MergeId(), 6002);
  EXPECT_EQ(CellId(2, 2), 2000) << "the dragged item's cell took one reward";
  ASSERT_EQ(merged->unissuedRewards.mergeRewards.size(), 1u) << "the other waits";
  // A tick without a free cell must neither drop the waiting reward nor place it over another
  // item.
  Tick();
  EXPECT_EQ(merged->unissuedRewards.mergeRewards.size(), 1u) << "no room yet";
  Tap(Position(2, 4));
  Tap(Position(2, 4));  // collecting the coins frees their cell
  EXPECT_EQ(CellId(2, 4), -1);
  Tick();
  EXPECT_EQ(CellId(2, 4), 2000);
  EXPECT_TRUE(merged->unissuedRewards.mergeRewards.empty());
}

TEST_F(DanceBoardTest, PendingRewardsOfBothItemsMoveToTheResultAndACoinRewardStays) {
  // Each call makes a new reward, so the three list entries are separate objects and the total of
  // 3 can't come from sharing.
  auto coin = [] {
    auto r = std::make_shared<lk::MergeReward>();
    r->type = lk::MergeReward::RewardType::Coin;
    r->count = 5;
    return r;
  };
  Put(1, 1, 60, 3)->unissuedRewards.mergeRewards = {coin()};
  Put(2, 1, 60, 3)->unissuedRewards.mergeRewards = {coin(), coin()};
  Open();
  // 6003 and 6003 give 6004. The settings list a reward for level 4 with probability 0, so the
  // result holds just the 1 + 2 rewards its parents carried.
  Touch(Position(1, 1), Position(2, 1));
  ASSERT_EQ(CellId(2, 1), 6004);
  EXPECT_EQ(Cell(2, 1)->unissuedRewards.mergeRewards.size(), 3u) << "one plus two; a merge into level 4 draws nothing";
  Tick(5);
  EXPECT_EQ(Cell(2, 1)->unissuedRewards.mergeRewards.size(), 3u) << "coin rewards wait for the end of the run";
}

TEST_F(DanceBoardTest, TheLadderCollectsTheCurrentStepsItemsAndLeavesThemOnTheBoard) {
  Put(0, 0, 60, 0);
  Open();
  // The first step asks for one 6000, which the layout already holds, so the board is in
  // FinishTask on opening and the next tick does the collecting.
  EXPECT_EQ(board->CurrentTaskIndex(), 0);
  EXPECT_EQ(board->GetFlow(), Flow::FinishTask) << "the step's item stands free";
  Tick();
  // The target is the window double's position for step 0, whose x is 100 * 0.
  EXPECT_TRUE(Logged("collect 0,0 to 0"));
  EXPECT_TRUE(windows.Has("collect anim"));
  EXPECT_EQ(analytics.ga, std::vector<std::string>{"DancePartyUnlock:-1"});
  EXPECT_EQ(analytics.app, std::vector<std::string>{"DancePartyUnlock_-1"});
  EXPECT_EQ(party->CurrentData()->completeTaskCount, 1);
  EXPECT_EQ(CellId(0, 0), 6000) << "the item stays";
  EXPECT_EQ(board->CurrentTaskIndex(), 1);
}

TEST_F(DanceBoardTest, AnIdListedTwiceNeedsTwoFreeItemsAndAddsTwoSteps) {
  Put(0, 0, 60, 2);
  Put(1, 0, 60, 2, 1);  // under a cobweb: not counted
  StartParty();
  // Finishing two steps on the manager before Open moves the ladder to index 2, the step that
  // lists 6002 twice.
  party->FinishOneTask();
  party->FinishOneTask();
  Open();
  EXPECT_EQ(board->CurrentTaskIndex(), 2);
  EXPECT_EQ(board->GetFlow(), Flow::Playing);
  EXPECT_TRUE(board->CanUnlockGrid(6002)) << "a merge could free the cobwebbed twin";
  // Both items now stand free in the layout. The running board doesn't change until it is left and
  // opened again.
  Put(0, 0, 60, 2);  // (layouts are read at entering)
  Put(1, 0, 60, 2);
  party->LeaveGame();
  // The saved board would otherwise be read in place of the new layout.
  DB::DeleteKey(DancePartyManager::kBoardKey);
  Open();
  ASSERT_EQ(board->GetFlow(), Flow::FinishTask);
  Tick();
  // The count goes up once per listed item, not once per step: 2 finished before, plus 2 items
  // here, makes 4.
  EXPECT_EQ(party->CurrentData()->completeTaskCount, 4);
  // Both items fly to the same target, x = 100 * 2, because they belong to the one step at index
  // 2.
  EXPECT_TRUE(Logged("collect 0,0 to 200"));
  EXPECT_TRUE(Logged("collect 1,0 to 200"));
}

TEST_F(DanceBoardTest, TheTopOfTheChainLeavesOnceItsRewardsArePlaced) {
  auto top = Put(3, 3, 60, 3);
  auto reward = std::make_shared<lk::MergeReward>();
  reward->type = lk::MergeReward::RewardType::MergeItem;
  reward->mergeId = 2000;
  // The reward is a board item, so it needs a free cell, and the neighbours are all empty.
  top->unissuedRewards.mergeRewards = {reward};
  Open();
  board->ChangeFlow(Flow::Playing);
  // One tick has to cover both steps in this order: if the item left before its reward was placed,
  // the 2000 would be lost with it.
  Tick();
  EXPECT_EQ(CellId(3, 3), -1) << "placed its reward, then left in the same tick";
  EXPECT_EQ(board->GetAreaItemCount(6003), 0);
  EXPECT_EQ(board->GetAreaItemCount(2000), 1);
}

TEST_F(DanceBoardTest, ResourceItemsCreditTheirCurrencyAndTheCollectButtonShowsForPayableItems) {
  struct Case {
    int group, level;
    bool button;
  };
  // A level-0 coin pile shows no button although a second tap pays it out. Of the coins only level
  // 1, the top of their group, gets the button.
  for (Case c : {Case{31, 0, true}, Case{20, 1, true}, Case{20, 0, false}, Case{60, 0, false}}) {
    for (auto& column : cells) column.fill(nullptr);
    Put(4, 4, c.group, c.level);
    MiniGameLogic::ReleaseAll();
    Open();
    // Cleared after Open, so a button entry can come only from the tap below.
    windows.log.clear();
    Tap(Position(4, 4));
    EXPECT_EQ(windows.Has("button at 4,4"), c.button) << c.group << " " << c.level;
  }
  for (auto& column : cells) column.fill(nullptr);
  Put(4, 4, 24, 0);
  Put(5, 4, 20, 1);
  MiniGameLogic::ReleaseAll();
  Open();
  const int hearts = lk::HeartManager::heartCount;
  Tap(Position(4, 4));
  Tap(Position(4, 4));
  EXPECT_EQ(lk::HeartManager::heartCount, hearts + 2);
  const int coins = lk::LocalUser::Current->Coins;
  // This is the button's path: one call, with no tap to select the item first. 2001 pays 25 coins.
  board->DancePartyCollectRewardItem(Position(5, 4));
  EXPECT_EQ(lk::LocalUser::Current->Coins, coins + 25) << "the button collects a resource item";
  EXPECT_EQ(analytics.ga, (std::vector<std::string>{"ResourceItem:Use:Energy:0", "ResourceItem:Use:Coin:1"}));
}

TEST_F(DanceBoardTest, AStoreItemGoesNearTheCornerAndLeavesTheStoreAndTheBoardSavedTogether) {
  // Dust on the corner itself, so the nearest free cell has to be looked for.
  Put(0, 0, 30, 0);
  Open();
  const int before = party->GetStoreCount();
  ASSERT_TRUE(board->AddRewardToArea(DancePartyManager::StoreMergeId(party->GetCurrentMergeLevel())));
  EXPECT_EQ(CellId(0, 1), 6000) << "the free cell nearest (0, 0)";
  EXPECT_EQ(party->GetStoreCount(), before - 1);
  EXPECT_EQ(SavedCell(0, 1), 6000) << "the board is saved with the store";
  // The saved store is compared as well, because the item must not be both on the saved board and
  // still in the saved store.
  EXPECT_EQ(SavedJson(DancePartyManager::kGameDataKey)["levelAndCount"].size(), static_cast<size_t>(before - 1));
  EXPECT_TRUE(windows.Has("store flight"));

  // The second half starts from a full board. The saved one is deleted, or Open would bring back
  // the free cells of the first half.
  party->LeaveGame();
  for (auto& column : cells) column.fill(nullptr);
  DB::DeleteKey(DancePartyManager::kBoardKey);
  FillBoard();
  Open();
  const int stored = party->GetStoreCount();
  EXPECT_FALSE(board->AddRewardToArea(6000));
  EXPECT_EQ(party->GetStoreCount(), stored) << "a full board takes nothing from the store";
}

TEST_F(DanceBoardTest, SavingWritesTheCountsThenTheBoardUnlessThePartyIsFinished) {
  Put(0, 0, 60, 0);
  Put(1, 0, 60, 0);
  // Locked by a cobweb, so it is missing from the saved counts, which hold only the two free 6000
  // items.
  Put(2, 0, 60, 1, 1);
  Open();
  board->SaveUserData();
  EXPECT_EQ(SavedJson(DancePartyManager::kItemCountKey), (nlohmann::json{{"6000", 2}}));
  EXPECT_EQ(SavedCell(1, 0), 6000);
  // The merge makes the live board differ from the saved one: (1, 0) now holds 6001, so a save
  // that went through would show up below.
  Touch(Position(0, 0), Position(1, 0));
  lk::sideboards::SubGameManager::SetFinished(SubGame::DanceParty, true);
  board->SaveUserData();
  EXPECT_EQ(SavedCell(1, 0), 6000) << "the finished party keeps its last save";
  EXPECT_EQ(SavedJson(DancePartyManager::kItemCountKey), (nlohmann::json{{"6000", 2}}));
  // The flag lives in the manager, not in this board, so it is put back for whatever runs next.
  lk::sideboards::SubGameManager::SetFinished(SubGame::DanceParty, false);
}

}  // namespace
}  // namespace dptest
