// Placement of new items with their starting state, item counts, discovery states and the task
// marks computed after every count change.
#include "merge_logic_fixture.h"

namespace lk {
namespace {

using test::EngineTest;

class PlacementTest : public EngineTest {};

// The grid is 7 by 9, so x = 7 and x = -1 both lie outside. Whether the call names the board or
// the bag, the item goes to the reward queue; group 12, level 3 becomes id 1203.
TEST_F(PlacementTest, OutsideTheGridQueuesARewardAndLeavesBothGrids) {
  MakePlaying();
  const std::string before = logic->userMergeData->ToJson();
  auto& queue = logic->userMergeData->rewardItems;
  for (Position p : {Position(7, 0), Position(-1, 3)}) {
    logic->SetMergeItem(p, 12, 3, false);
    logic->SetMergeItem(p, 12, 3, true);
    logic->SetMergeItem(p, Item(1203), false);
    logic->SetMergeItem(p, UserMergeData::MergeItemPtr(), false);
    // Four calls leave three entries because the null item queues nothing.
    ASSERT_EQ(queue.size(), 3u);
    for (const auto& entry : queue) EXPECT_EQ(entry->mergeId, 1203);
    queue.clear();
  }
  // The queue was emptied after each round, so equal JSON means that nothing else in the saved
  // data moved, the two grids included.
  EXPECT_EQ(logic->userMergeData->ToJson(), before);
  EXPECT_TRUE(logic->dictItemCount.empty());
}

// Counts cover the board and the bag together; the last argument chooses the bag when true. 102
// goes from 2 to 1 when a 400 replaces one on the board, and its entry disappears when the bag's
// copy is removed.
TEST_F(PlacementTest, CountsFollowReplacementAndNeverHoldAnEntryBelowOne) {
  MakePlaying();
  logic->SetMergeItem({1, 1}, 1, 2, false);
  logic->SetMergeItem({1, 2}, 1, 2, true);
  EXPECT_EQ(logic->GetAreaItemCount(102), 2);
  logic->SetMergeItem({1, 1}, 4, 0, false);
  EXPECT_EQ(logic->GetAreaItemCount(102), 1);
  EXPECT_EQ(logic->GetAreaItemCount(400), 1);
  logic->RemoveBagItem({1, 2});
  EXPECT_FALSE(logic->HasMergeItem(102));
  // Taking 5 from an id that has no entry must not create one with a negative count, which the
  // loop below would find.
  logic->RemoveItemCount(999, 5);
  for (const auto& [id, n] : logic->dictItemCount) EXPECT_GE(n, 1) << id;
  logic->RemoveAreaItem({1, 1});
  EXPECT_TRUE(logic->dictItemCount.empty());
}

TEST_F(PlacementTest, GeneratorStartingStates) {
  MakePlaying();
  // The timer checks below compare for equality, so the clock must stand still between this read
  // and the placements.
  const int64_t now = Now();
  logic->AddMergeItem({0, 0}, 3, 1, false);  // emptyInit, 3 parts
  auto empty = logic->GetAreaItem(0, 0);
  ASSERT_EQ(empty->containerCdPart.size(), 3u);
  // The three parts run side by side: all end at now + 300 s, not one after another at 300, 600
  // and 900.
  for (int64_t t : empty->containerCdPart) EXPECT_EQ(t, now + 300 * kSec);  // one part of 900 s
  EXPECT_TRUE(empty->products.empty());

  logic->AddMergeItem({0, 1}, 3, 0, false);  // CD: a full charge
  EXPECT_EQ(logic->GetAreaItem(0, 1)->products.size(), 12u);
  // The end state leaves prepareProducts empty, so nothing is held back for a later charge as it
  // could be for a generator that refills.
  logic->AddMergeItem({0, 2}, 3, 4, false);  // BecomeNew: its whole list at once
  EXPECT_EQ(logic->GetAreaItem(0, 2)->products.size(), 6u);
  EXPECT_TRUE(logic->GetAreaItem(0, 2)->prepareProducts.empty());
  logic->AddMergeItem({0, 3}, 3, 2, false);  // auto, full
  // Starts with its stock of 4 already there, so no timer runs and autoContainerCd is 0.
  EXPECT_EQ(logic->GetAreaItem(0, 3)->autoContainerTimes, 4);
  EXPECT_EQ(logic->GetAreaItem(0, 3)->autoContainerCd, 0);
}

TEST_F(PlacementTest, GiftsTimersFactoriesAndTranslators) {
  MakePlaying();
  const int64_t now = Now();
  logic->AddMergeItem({0, 0}, 21, 0, false);
  auto byWeight = logic->GetAreaItem(0, 0);
  EXPECT_EQ(byWeight->products.size(), 5u);
  EXPECT_FALSE(byWeight->giftLock);
  // A gift by weight draws its contents at random, so the test can fix the number, 5, and the
  // allowed ids, but not how many of each.
  for (int id : byWeight->products) EXPECT_TRUE(id == 101 || id == 401);
  logic->AddMergeItem({0, 1}, 21, 1, false);
  auto byCount = logic->GetAreaItem(0, 1);
  EXPECT_EQ(byCount->products.size(), 5u);
  // A gift by count has set amounts: three of its five products are 401 in any run. Unlike the
  // gift by weight, it also starts locked.
  EXPECT_EQ(std::count(byCount->products.begin(), byCount->products.end(), 401), 3);
  EXPECT_TRUE(byCount->giftLock);
  logic->AddMergeItem({0, 2}, 52, 0, false);
  // Booster and factory times are stored as the moment they end, not as a length, so both are
  // measured from now.
  EXPECT_EQ(logic->GetAreaItem(0, 2)->boosterItemTime, now + 120 * kSec);
  logic->AddMergeItem({0, 3}, 25, 0, false);
  EXPECT_EQ(logic->GetAreaItem(0, 3)->factoryDelay, now + 30 * kSec);
  EXPECT_EQ(logic->GetAreaItem(0, 3)->products.size(), 3u);
  logic->AddMergeItem({0, 4}, 26, 0, false);
  EXPECT_EQ(logic->GetAreaItem(0, 4)->translateTimes, 3);
  EXPECT_TRUE(HasCall("ShowTranslatorTip 0,4 101"));
}

// Each basket is tied to a group no other basket holds, and the set of groups is limited. Group 3
// is in the base order and among the active chains but is handed out once. With eight baskets out,
// the ninth finds no group.
TEST_F(PlacementTest, BasketGroupsAreTriedInOrderAndAFullSetIsRefused) {
  MakePlaying();
  currentChains = {3, 21, 22};
  Put(5, 5, [] {
    auto g = Item(600);
    g->products = {701};
    return g;
  }());
  std::vector<int32_t> chosen;
  for (int i = 0; i < 8; ++i) {
    // Eight baskets fill (0, 0) to (6, 0) and then (0, 1), away from the generator at (5, 5).
    logic->AddMergeItem({i % 7, i / 7}, 54, 0, false);
    if (auto item = logic->GetAreaItem(i % 7, i / 7)) chosen.push_back(item->containerBagGroupId);
  }
  // Group 6 first: one of its generators holds stock. Then the base order, then active chains.
  EXPECT_EQ(chosen, (std::vector<int32_t>{6, 3, 0, 9, 15, 17, 21, 22}));
  EXPECT_EQ(logic->userMergeData->containerBag.size(), 8u);
  logic->AddMergeItem({3, 3}, 54, 0, false);
  EXPECT_FALSE(logic->GetAreaItem(3, 3));
  Put(4, 4, Item(101));
  logic->SetMergeItem({4, 4}, 54, 0, false);  // refused: the cell and its count stay
  ASSERT_TRUE(logic->GetAreaItem(4, 4));
  EXPECT_EQ(logic->GetAreaItem(4, 4)->MergeId(), 101);
  EXPECT_EQ(logic->GetAreaItemCount(101), 1);
  EXPECT_EQ(logic->userMergeData->containerBag.size(), 8u);
  // One error for each refusal: the empty cell at (3, 3) and the occupied one at (4, 4).
  EXPECT_EQ(Count(engine::LogLevel::Error, "<MergeLogic>---[0]---Too Much ContainerBag id"), 2);
}

// Below state 2 an item still counts as new. 101 stands at 1 and 103 has no state, so both show
// the tip, while 102 at 2 does not: two tips with manual rewards on and none with them off. Either
// way all three end at 2 or more.
TEST_F(PlacementTest, NewItemTipAndDiscoveryState) {
  for (bool manual : {true, false}) {
    MakePlaying();
    SetSwitch(&ModuleSwitch::ManualReward, manual);
    logic->userMergeData->mergedInfos[101] = 1;  // seen under a cobweb
    logic->userMergeData->mergedInfos[102] = 2;
    viewCalls.clear();
    logic->AddMergeItem({0, 0}, 1, 1, false);
    logic->AddMergeItem({0, 1}, 1, 2, false);
    logic->AddMergeItem({0, 2}, 1, 3, false);
    EXPECT_EQ(CountCalls("ShowBlockTips tip_new_item"), manual ? 2 : 0);
    if (manual) {
      EXPECT_TRUE(HasCall("ShowBlockTips tip_new_item 0,0 ContainerNotGenerate"));
    }
    for (int id : {101, 102, 103}) EXPECT_GE(logic->GetUserMergedInfo(id / 100, id % 100), 2) << id;
    // Unloads the game before dropping it, so the second round starts from a new board with no
    // discoveries carried over.
    logic->UnloadGame();
    logic.reset();
  }
}

// State 2 reports the item as merged to the chains and state 3 as claimed. A lower value leaves
// the state at 3 and does not reach the chains.
TEST_F(PlacementTest, DiscoveryStatesOnlyRiseButFirstSightChecksStillRun) {
  MakePlaying();
  logic->SetUserMergedInfo(3, 1, 2);
  EXPECT_EQ(chains.calls.back(), "Merged 301");
  EXPECT_EQ(analytics.calls,
            (std::vector<std::string>{"Event ContainerMerge:3:1", "Chain 3", "Container 301", "Book 301"}));
  logic->SetUserMergedInfo(3, 1, 3);
  EXPECT_EQ(chains.calls.back(), "Claimed 301");
  analytics.calls.clear();
  chains.calls.clear();
  for (int lower : {1, 2}) logic->SetUserMergedInfo(3, 1, lower);
  EXPECT_EQ(logic->GetUserMergedInfo(3, 1), 3);
  EXPECT_TRUE(chains.calls.empty());
  // The two lower calls still run the analytics checks, three entries each, 2 * 3 = 6. State 0
  // runs none.
  EXPECT_EQ(analytics.calls.size(), 6u);
  analytics.calls.clear();
  logic->SetUserMergedInfo(3, 1, 0);
  EXPECT_TRUE(analytics.calls.empty());
}

TEST_F(PlacementTest, CountIncreasesReportAnalyticsAndCoverTasks) {
  MakePlaying();
  logic->SetMergeItem({0, 0}, 1, 5, false);
  logic->SetMergeItem({0, 1}, 1, 4, false);
  logic->SetMergeItem({0, 2}, 52, 0, false);
  // Only the plain level-5 item is counted for the merge analytics.
  ASSERT_EQ(logic->m_mergeAnalytics.size(), 1u);
  // Level 5 is counted and level 4 is not, and the booster 5200 adds no group of its own. The
  // cover list is wider: all three placements appear there, in the order they were made.
  EXPECT_EQ(logic->m_mergeAnalytics[1][5], 1);
  EXPECT_EQ(logic->m_mergeAnalytics[1][4], 0);
  EXPECT_EQ(tasks.cover, (std::vector<int32_t>{105, 104, 5200}));
}

// A task's requirements for the same id are added up, so {305, 1} twice needs two 305, and one on
// the board is not enough. The second task has two of its three 101. Only the third, with one 102
// and one 401, can be finished.
TEST_F(PlacementTest, FinishableOnlyWhenItemsCoverTheSummedCounts) {
  MakePlaying();
  tasks.AddTask({{305, 1}, {305, 1}});
  tasks.AddTask({{101, 3}});
  tasks.AddTask({{102, 1}, {401, 1}});
  Put(0, 0, Item(305));
  Put(0, 1, Item(101));
  Put(0, 2, Item(101));
  Put(0, 3, Item(102));
  Put(0, 4, Item(401));
  logic->OnItemCountChange();
  // CanCollectID lists the requirements task by task and keeps the repeated 305, whether or not
  // the board has the items.
  EXPECT_EQ(logic->CanCollectID, (std::vector<int32_t>{305, 305, 101, 102, 401}));
  EXPECT_EQ(logic->CanFinishID, (std::vector<int32_t>{102, 401}));
  Put(1, 0, Item(305, 1));  // under a cobweb: not counted
  logic->OnItemCountChange();
  EXPECT_FALSE(logic->IsTaskFinishable(*tasks.tasks[0]));
  Put(1, 1, Item(305));
  Put(1, 2, Item(101));
  logic->OnItemCountChange();
  // Now two free 305 and three 101 are there, so all tasks are covered. Unlike CanCollectID, this
  // list names 305 once.
  EXPECT_EQ(logic->CanFinishID, (std::vector<int32_t>{305, 101, 102, 401}));
}

// The view is told of a change only when the marks differ from the last ones. A second 101 raises
// the count but the task was already covered, so the marks stay the same and just the background
// is redrawn.
TEST_F(PlacementTest, UnchangedMarksOnlyRedrawTheBackground) {
  MakePlaying();
  tasks.AddTask({{101, 1}});
  Put(0, 0, Item(101));
  logic->OnItemCountChange();
  viewCalls.clear();
  logic->OnItemCountChange();
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"RefreshBg"}));
  Put(0, 1, Item(101));  // same marks, same fingerprint
  viewCalls.clear();
  logic->OnItemCountChange();
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"RefreshBg"}));
  logic->RemoveAreaItem({0, 0});
  logic->RemoveAreaItem({0, 1});
  // Nothing here calls the recount by hand: removing the last 101 sets it off, and the lost mark
  // reaches the view.
  EXPECT_TRUE(HasCall("OnItemCountChange"));
}

// A cobweb can be unlocked when a free item of the same id exists. Both pages have such a pair,
// 101 on the board and 401 in the bag, and the list holds the one from the open page.
TEST_F(PlacementTest, UnlockableCobwebsComeFromThePageShown) {
  MakePlaying();
  Put(0, 0, Item(101, 1));
  Put(0, 1, Item(101));
  Put(2, 0, Item(401, 1), true);
  Put(2, 1, Item(401), true);
  logic->OnItemCountChange();
  EXPECT_EQ(logic->CanUnlockGridID, (std::vector<int32_t>{101}));
  EXPECT_TRUE(logic->CanUnlockGrid(101));
  logic->SetIsBagOpen(true);
  // The list is kept from the last recount, so it is computed again after the page changes.
  logic->OnItemCountChange();
  EXPECT_EQ(logic->CanUnlockGridID, (std::vector<int32_t>{401}));
}

TEST_F(PlacementTest, EmptyCellSearches) {
  MakePlaying();
  FillBoard(101);
  EXPECT_EQ(logic->GetEmptyAreaPos(), Position::UnAvailablePos);
  EXPECT_EQ(logic->GetNearestEmptyPos({3, 4}), Position::UnAvailablePos);
  EXPECT_FALSE(logic->HasEmptyPos());
  // Writes to the grid directly, which leaves the item counts as they were; the searches below
  // look at the cells and do not need them.
  logic->userMergeData->mergeItems(4, 4) = nullptr;
  logic->userMergeData->mergeItems(2, 4) = nullptr;
  logic->userMergeData->mergeItems(6, 8) = nullptr;
  // (2, 4) and (4, 4) are both one step from (3, 4). The scan goes through x first, so (2, 4) is
  // met earlier and wins the tie.
  EXPECT_EQ(logic->GetNearestEmptyPos({3, 4}), Position(2, 4));
  EXPECT_EQ(logic->GetEmptyAreaPos(), Position(2, 4));
  EXPECT_EQ(logic->GetEmptyAreaCount(), 3);
  logic->userMergeData->mergeItems(0, 0)->lockLevel = 2;
  logic->userMergeData->mergeItems(0, 1)->lockLevel = 1;
  // Of 63 cells the crate and the cobweb are taken off, 63 - 2 = 61; the three empty cells still
  // count as space.
  EXPECT_EQ(logic->GetGameSpace(), 61);
  // (0, 0) and (0, 1) are locked, so the scan stops at (0, 2), although an item lies there.
  EXPECT_EQ(logic->GetAvalibleBlockPos(), Position(0, 2));
  // 63 cells less three empty ones and the crate make 59, so the item under the cobweb is
  // included.
  EXPECT_EQ(logic->GetMergeItemPos(101, false).size(), 59u);  // crate and empties left out
  logic->SetIsBagOpen(true);
  // With the bag open the same searches look at the bag, which is empty here, so the nearest empty
  // cell to (3, 4) is (3, 4) itself.
  EXPECT_TRUE(logic->HasEmptyPos());
  EXPECT_EQ(logic->GetNearestEmptyPos({3, 4}), Position(3, 4));
}

// Counts already include bag items, so a move from bag to board changes no total; counting the
// item again would double it. The bag cell is redrawn first, then the board cell.
TEST_F(PlacementTest, PushToAreaMovesWithoutRecounting) {
  MakePlaying();
  Put(1, 1, Item(401), true);
  const auto before = logic->dictItemCount;
  logic->PushToArea({1, 1}, {2, 2});
  EXPECT_FALSE(logic->GetBagItem(1, 1));
  ASSERT_TRUE(logic->GetAreaItem(2, 2));
  EXPECT_EQ(logic->dictItemCount, before);
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"RefreshBag 1,1", "RefreshItem 2,2"}));
}

// Stock set by hand replaces both the old products and the running charge. The second form takes
// products with amounts and writes them out one by one, so 401 x2 becomes {401, 401}.
TEST_F(PlacementTest, SettingProductsOfAGeneratorStopsItsCharge) {
  MakePlaying();
  auto gen = Item(300);
  gen->containerCdPart = {Now() + 5};
  Put(0, 0, gen);
  logic->SetItemProducts({0, 0}, std::vector<int32_t>{101, 102});
  EXPECT_EQ(gen->products, (std::vector<int32_t>{101, 102}));
  EXPECT_TRUE(gen->containerCdPart.empty());
  logic->SetItemProducts({0, 0}, MergeData::ProductList{test::Product(401, 2)}, true);
  EXPECT_EQ(gen->products, (std::vector<int32_t>{401, 401}));
}

}  // namespace
}  // namespace lk
