/*
 * Drives the queue of rewards that wait to enter the board: AddRewardItem puts them in,
 * AddRewardToArea moves the front one to a free cell, and Queue() shows what still waits. Forced
 * items such as 5300 try to enter the board as soon as they are added, and may push a cheaper item
 * into the queue. The later tests cover saved level rewards and the events for gained items.
 * Board() comes first, since it sets up the logic the tests use.
 */
#include <algorithm>

#include "board/game_utils.h"
#include "main_road_fixture.h"

namespace lk {
namespace {

using test::Credit;
using test::RoadTest;
using RT = MergeReward::RewardType;

std::shared_ptr<MergeReward> ItemReward(int32_t id, int32_t count = 1) {
  auto r = std::make_shared<MergeReward>();
  r->type = RT::MergeItem;
  r->mergeId = id;
  r->count = count;
  return r;
}

class RewardQueueTest : public RoadTest {
 protected:
  std::vector<int32_t> Queue() {
    std::vector<int32_t> ids;
    for (const auto& e : logic->GetRewardItems()) ids.push_back(e->mergeId);
    return ids;
  }
};

TEST_F(RewardQueueTest, TheNewestRewardComesOutFirst) {
  Board();
  logic->AddRewardItem(ItemReward(101), false, "");
  logic->AddRewardItem(ItemReward(401, 2), true, "");
  // A count of 2 becomes two separate entries, each placed by its own call.
  EXPECT_EQ(Queue(), (std::vector<int32_t>{401, 401, 101}));
  EXPECT_EQ(CountCalls("RefreshRewardItems"), 1);
  EXPECT_TRUE(logic->HasRewardItem(101));
  EXPECT_FALSE(logic->HasRewardItem(102));
  std::vector<int32_t> placed;
  for (int i = 0; i < 3; ++i) {
    ASSERT_TRUE(logic->AddRewardToArea());
    placed.push_back(IdAt(0, i));
  }
  EXPECT_EQ(placed, (std::vector<int32_t>{401, 401, 101}));
  EXPECT_EQ(logic->GetRewardItemCount(), 0);
  EXPECT_TRUE(HasCall("AddItemToMergeArea 101 0,2"));
  // An empty queue with a free cell changes nothing.
  viewCalls.clear();
  // True does not mean that something was placed; false is the answer for a full board.
  EXPECT_TRUE(logic->AddRewardToArea());
  EXPECT_TRUE(viewCalls.empty());
}

TEST_F(RewardQueueTest, AFullBoardKeepsTheEntryAndAnOpenBagOnlyCloses) {
  Board();
  logic->AddRewardItem(ItemReward(101), false, "");
  FillBoard(401);
  EXPECT_FALSE(logic->AddRewardToArea());
  EXPECT_EQ(logic->GetRewardItemCount(), 1);
  logic->SetIsBagOpen(true);
  viewCalls.clear();
  // With the bag open the call only asks the view to close it, so it returns true although the
  // board is still full and the entry stays.
  EXPECT_TRUE(logic->AddRewardToArea());
  EXPECT_TRUE(HasCall("CloseMergeBag"));
  EXPECT_EQ(logic->GetRewardItemCount(), 1);
  ASSERT_TRUE(view->bagSwitched);
  view->bagSwitched();
  EXPECT_FALSE(logic->IsBagOpen());
}

TEST_F(RewardQueueTest, ForcedItemsFillTheEmptyCellThenDisplaceTheCheapestNoTaskItem) {
  Board();
  AddTask(3);  // asks for group 7
  FillBoard(1005);
  // One free cell for two units: the first takes 4,4 and the second has to displace something.
  logic->RemoveAreaItem({4, 4});
  EngineTest::Put(1, 8, Item(101));  // cheap, but some task could want its group? no: 1 is free
  EngineTest::Put(2, 0, Item(101));
  EngineTest::Put(0, 0, Item(700));  // cheapest of all, but its group is asked for
  const int32_t before101 = logic->dictItemCount[101];
  logic->AddRewardItem(ItemReward(5300, 2), false, "");
  EXPECT_EQ(IdAt(4, 4), 5300);
  // The scan runs through y before it moves to the next x, so 1,8 comes before 2,0.
  EXPECT_EQ(IdAt(1, 8), 5300);  // equal values: the earlier in scan order
  EXPECT_EQ(IdAt(2, 0), 101);
  EXPECT_EQ(IdAt(0, 0), 700);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{101}));
  // dictItemCount covers the board, not the queue, so the displaced 101 leaves it.
  EXPECT_EQ(logic->dictItemCount[101], before101 - 1);
  EXPECT_EQ(CountCalls("AddItemToMergeArea 5300"), 2);
}

TEST_F(RewardQueueTest, WhenEveryCandidatesGroupIsAskedForTheCheapestGoesAnyway) {
  Board();
  AddTask(1);  // groups 1 and 4
  FillBoard(105);
  // 401 is group 4 and 105 group 1, so no item is free of tasks and only the price decides.
  EngineTest::Put(3, 3, Item(401));
  logic->AddRewardItem(ItemReward(5900), false, "");
  EXPECT_EQ(IdAt(3, 3), 5900);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{401}));
}

TEST_F(RewardQueueTest, ForcedItemsThatFindNoCellWaitAtTheQueueFront) {
  Board();
  FillBoard(2100);  // gift boxes may not be sold
  logic->AddRewardItem(ItemReward(101), false, "");
  logic->AddRewardItem(ItemReward(5300, 2), false, "");
  EXPECT_EQ(Queue(), (std::vector<int32_t>{5300, 5300, 101}));
  // count() is used because operator[] would add the key it looks for.
  EXPECT_EQ(logic->dictItemCount.count(5300), 0u);
  EXPECT_EQ(Count(engine::LogLevel::Error, "ForceAddRewardItem"), 1);
  // Placing them later from the queue does not force them again.
  logic->RemoveAreaItem({6, 8});
  ASSERT_TRUE(logic->AddRewardToArea());
  EXPECT_EQ(IdAt(6, 8), 5300);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{5300, 101}));
}

TEST_F(RewardQueueTest, AForcedItemNeverDisplacesAnother) {
  Board();
  FillBoard(2100);
  logic->RemoveAreaItem({3, 3});
  logic->AddRewardItem(ItemReward(5300, 2), false, "");  // the second unit has nowhere to go
  EXPECT_EQ(IdAt(3, 3), 5300);
  EXPECT_EQ(Queue(), (std::vector<int32_t>{5300}));
}

TEST_F(RewardQueueTest, ABasketWithNoGroupLeftStaysQueuedAndNothingArrives) {
  Board();
  // Each base group already has a bag, so the basket 5400 has none left to take.
  for (int32_t g : GameUtils::BaseContainer) {
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = g;
    logic->userMergeData->containerBag.push_back(bag);
  }
  logic->AddRewardItem(ItemReward(101), false, "");
  logic->AddRewardItem(ItemReward(5400), false, "");
  viewCalls.clear();
  EXPECT_TRUE(logic->AddRewardToArea()) << "the board is not full: no board-full tip";
  // The basket at the front also holds back the 101 behind it, though cells are free.
  EXPECT_EQ(Queue(), (std::vector<int32_t>{5400, 101}));
  EXPECT_FALSE(At(0, 0));
  EXPECT_EQ(CountCalls("AddItemToMergeArea"), 0);
  EXPECT_EQ(logic->userMergeData->containerBag.size(), GameUtils::BaseContainer.size());
}

TEST_F(RewardQueueTest, ProductsOfAQueuedRewardAreKeptForThePlacedItem) {
  Board();
  auto box = ItemReward(3300);
  box->fixedOrder = true;
  // Counts unfold in the listed order: 2 x 101 and 1 x 401 give 101, 101, 401.
  box->products = {test::Product(101, 2), test::Product(401, 1)};
  logic->AddRewardItem(box, false, "");
  EXPECT_EQ(logic->GetRewardItems()[0]->products, (std::vector<int32_t>{101, 101, 401}));
  ASSERT_TRUE(logic->AddRewardToArea());
  EXPECT_EQ(At(0, 0)->products, (std::vector<int32_t>{101, 101, 401}));
}

TEST_F(RewardQueueTest, LevelRewardsArePaidTogetherAfterTheLastLevelUp) {
  Board();
  auto coins = std::make_shared<MergeReward>();
  coins->type = RT::Coin;
  coins->count = 100;
  auto stars = std::make_shared<MergeReward>();
  stars->type = RT::Star;
  stars->count = 5;
  logic->SaveLevelReward({coins});  // level 5 to 6
  logic->SaveLevelReward({stars});  // level 6 to 7
  EXPECT_TRUE(n.credits.empty());
  logic->SendLevelReward();
  EXPECT_EQ(n.credits, (std::vector<Credit>{{RT::Coin, 100, "LevelReward"}, {RT::Star, 5, "LevelReward"}}));
  // The first payment emptied the saved list, so a second call credits nothing.
  logic->SendLevelReward();
  EXPECT_EQ(n.credits.size(), 2u);
}

TEST_F(RewardQueueTest, GainedResourceAndSpecialItemsAreReportedOnlyWithASource) {
  Board();
  logic->AddRewardItem(ItemReward(2003), false, "Shop");
  logic->AddRewardItem(ItemReward(5102), false, "Mail");
  logic->AddRewardItem(ItemReward(2003), false, "");
  logic->AddRewardItem(ItemReward(101), false, "Shop");
  // The amount is 2 to the power of the level: 2003 has level 3 and gives 8, 5102 has level 2 and
  // gives 4. The 101 is neither kind, so even with a source it brings no event.
  EXPECT_EQ(n.events, (std::vector<std::string>{"ResourceItem:Get:Coin:Shop=8", "SpecialItem:Get:CopyCam:Mail=4"}));
}

}  // namespace
}  // namespace lk
