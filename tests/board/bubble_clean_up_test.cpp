// Freeing and breaking bubbles, their prices, and the clean-up of ended features' items.
#include <algorithm>
#include <cmath>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_settings.h"
#include "framework/db.h"
#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;

class BubbleCleanUpTest : public RoadTest {
 protected:
  // Both searches compare the whole text, so the arguments of a call or event must match too.
  bool Called(const std::string& c) const { return std::find(n.calls.begin(), n.calls.end(), c) != n.calls.end(); }
  bool Sent(const std::string& e) const { return std::find(n.events.begin(), n.events.end(), e) != n.events.end(); }
  // A bubble holding `content` at the cell, selected and remembered as the item bar does.
  void Bubble(Position p, int32_t content) {
    // A bubble keeps its content in rewardFromId and not in its own id, and runs out 60 seconds
    // from now.
    auto b = std::make_shared<UserMergeData::MergeItem>();
    b->rewardFromId = content;
    b->rewardCd = Now() + 60 * kSec;
    EngineTest::Put(p.x, p.y, b);
    // KeepBubbleData is given the content but no cell, so the cell has to be selected first.
    logic->SetSelectPos(p, false);
    logic->KeepBubbleData(content);
  }
  std::shared_ptr<UserMergeData::RewardItem> Queued(int32_t id, std::vector<int32_t> products = {}) {
    auto r = std::make_shared<UserMergeData::RewardItem>();
    r->mergeId = id;
    r->products = std::move(products);
    logic->userMergeData->rewardItems.push_back(r);
    return r;
  }
};

// Only group 1 is made harder. With a factor of 1 for the others, a price that changes for them
// would show the score being used wrongly.
class DifficultChains : public test::RoadNeighbours {
 public:
  float GetDifficultScore(int32_t g) override { return g == 1 ? 1.5f : 1.0f; }
};

TEST_F(BubbleCleanUpTest, PricesByKindOfContent) {
  Board();
  // The ids are split as group and level, so 3202 is level 2 of group 32. Only 2402 is listed
  // twice: it costs 7 under the new heart rule and 10 without it.
  struct Case {
    int32_t id;
    bool newHeartRule;
    int32_t price;
  } cases[] = {{3202, false, 8}, {3000, false, 5}, {2402, true, 7}, {2402, false, 10}, {2001, false, 10} /* resource */,
               {5102, false, 10} /* special */};
  for (const auto& c : cases) {
    n.newHeartRule = c.newHeartRule;
    EXPECT_EQ(logic->GetBuyBubblePrice(c.id / 100, c.id % 100), c.price) << c.id;
  }
  // A plain item: its bubble price, times the chain's difficulty of the chain manager in force,
  // under either chain rule (the manager of the rule answers the chain rules).
  const int32_t base = MergeDataManager::Instance->GetBuyBubblePrice(1, 3);
  ASSERT_GT(base, 0);
  EXPECT_EQ(logic->GetBuyBubblePrice(1, 3), base);
  DifficultChains chains;
  Seam<IBoardChainRules>::Replace(&chains);
  for (const bool newRule : {true, false}) {
    ChainSettingData::Instance->isNewRule = newRule;
    // The product is rounded up, never down: a base of 5 would give 7.5 and cost 8.
    EXPECT_EQ(logic->GetBuyBubblePrice(1, 3), static_cast<int32_t>(std::ceil(1.5f * static_cast<float>(base))))
        << (newRule ? "new rule" : "old rule");
    EXPECT_EQ(logic->GetBuyBubblePrice(4, 3), MergeDataManager::Instance->GetBuyBubblePrice(4, 3));
  }
  // The chains object is local, so the seam must stop pointing at it before the test returns.
  Seam<IBoardChainRules>::Replace(&n);
}

TEST_F(BubbleCleanUpTest, FreeingAfterAnAdGivesTheContentAndCountsIt) {
  Board();
  Bubble({2, 2}, 5102);
  // A price of 0 stands for the ad. The content takes over the cell, and the timer and the source
  // id are cleared so that it is no longer a bubble.
  logic->BuyBubble(0);
  EXPECT_EQ(IdAt(2, 2), 5102);
  EXPECT_EQ(At(2, 2)->rewardCd, 0);
  EXPECT_EQ(At(2, 2)->rewardFromId, 0);
  EXPECT_TRUE(Sent("AdsOpenBubble:Camera"));
  EXPECT_TRUE(Sent("SpecialItem:Get:CopyCam:Bubble=4"));
  EXPECT_TRUE(HasCall("PlayBlockEffect 2,2 Effect_Bubble"));
  EXPECT_TRUE(Called("RefreshUseDiamond 0"));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound_bubbleuse"), sounds.end());
  EXPECT_EQ(DB::GetInt("TotalOpenBubbles", 0), 1);
  // The bubble is forgotten: a second purchase does nothing.
  n.calls.clear();
  // The cell still holds an item, yet nothing is spent and the total stays 1, because the
  // remembered bubble was dropped by the first call.
  logic->BuyBubble(0);
  EXPECT_FALSE(Called("UseDiamond 0 BuyBubble"));
  EXPECT_EQ(DB::GetInt("TotalOpenBubbles", 0), 1);
}

// The purchase must look at the cell again instead of relying on what was remembered. In all three
// cases the diamonds stay at 50, the cell keeps its object and the remembered position is dropped.
TEST_F(BubbleCleanUpTest, ABubbleThatLeftItsCellIsNotBoughtAndTheCellIsLeftAlone) {
  struct Case {
    const char* what;
    std::function<void()> change;
    int32_t idAfter;
  };
  const Case cases[] = {
      {"an item moved into the cell", [&] { EngineTest::Put(2, 2, Item(405)); }, 405},
      {"the cell emptied", [&] { EngineTest::Put(2, 2, nullptr); }, -1},
      {"another bubble there",
       [&] {
         auto other = std::make_shared<UserMergeData::MergeItem>();
         other->rewardFromId = 101;
         other->rewardCd = Now() + 60 * kSec;
         EngineTest::Put(2, 2, other);
       },
       -1},
  };
  Board();
  int refusals = 0;
  for (const Case& c : cases) {
    n.diamonds = 50;
    // Sets up and remembers a new bubble in each round, since the refusal before made the logic
    // forget the last one.
    Bubble({2, 2}, 5102);
    c.change();
    const auto before = At(2, 2);
    logic->BuyBubble(8);
    EXPECT_EQ(n.diamonds, 50) << c.what;
    EXPECT_EQ(At(2, 2), before) << c.what;
    // With -1 there is no id to compare; the pointer check above already covers the empty cell and
    // the other bubble.
    if (c.idAfter >= 0) EXPECT_EQ(IdAt(2, 2), c.idAfter) << c.what;
    EXPECT_EQ(DB::GetInt("TotalOpenBubbles", 0), 0) << c.what;
    EXPECT_EQ(logic->tmp_bubblePos, Position::UnAvailablePos) << c.what;
    // The log is not cleared between the cases, so the expected number grows by one each time:
    // exactly one message per refusal.
    EXPECT_EQ(Count(engine::LogLevel::Error, "no longer holds the bubble of 5102"), ++refusals) << c.what;
  }
}

TEST_F(BubbleCleanUpTest, NothingIsRememberedOnAFreshBoard) {
  Board();
  n.diamonds = 50;
  // Enough diamonds are there, so it is the lack of a remembered bubble that stops the purchase.
  logic->BuyBubble(8);
  EXPECT_EQ(n.diamonds, 50);
  EXPECT_EQ(DB::GetInt("TotalOpenBubbles", 0), 0);
}

TEST_F(BubbleCleanUpTest, TooFewDiamondsOpenTheOffersAndKeepTheBubble) {
  Board();
  Bubble({1, 1}, 102);
  n.diamonds = 3;
  logic->BuyBubble(8);
  EXPECT_EQ(n.purchaseSource, "MainGameBuyBubble");
  EXPECT_TRUE(Called("ShopPopWindow 10"));
  EXPECT_TRUE(Called("PiggyBankResetPopFull"));
  EXPECT_EQ(At(1, 1)->rewardFromId, 102);
  // Unlike a bubble that has gone, one that is merely too expensive stays remembered, so the
  // second call can buy it without a new selection: 10 - 8 leaves 2.
  EXPECT_EQ(logic->tmp_bubblePos, Position(1, 1));
  // Paid for once the diamonds are there; a base-chain item reports whether an ad could have freed it.
  n.diamonds = 10;
  logic->BuyBubble(8);
  EXPECT_EQ(IdAt(1, 1), 102);
  EXPECT_EQ(n.diamonds, 2);
  EXPECT_TRUE(Sent("Bubble:NoAds:Buy:2"));
  EXPECT_FALSE(Sent("AdsOpenBubble:MergeItem"));
}

TEST_F(BubbleCleanUpTest, BreakingLeavesDust) {
  Board();
  Bubble({4, 0}, 103);
  // Keeps the bubble object itself, so its timer can be checked whatever the cell holds
  // afterwards.
  auto bubble = At(4, 0);
  logic->BreakBubble({4, 0});
  EXPECT_EQ(IdAt(4, 0), 3000);
  EXPECT_EQ(bubble->rewardCd, 0);
  EXPECT_TRUE(Sent("BreakBubble"));
  EXPECT_TRUE(HasCall("PlayBlockEffect 4,0 Effect_Bubble"));
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound_bubblebreak"), sounds.end());
  // The first break already sent this event; without clearing, the check for the empty cell would
  // find the old one.
  n.events.clear();
  logic->BreakBubble({5, 5});  // an empty cell
  EXPECT_FALSE(Sent("BreakBubble"));
}

// The level carries over to the dust up to its top level 3: 1801 becomes 3001, while 1805 and 1806
// both become 3003. Item 405 is above that cap too but of another group, so it stays.
TEST_F(BubbleCleanUpTest, RemovedEventGroupBecomesDustCappedAtItsTopLevel) {
  Board();
  const int32_t top = MergeDataManager::Instance->GetGroupMaxLevel(30);
  ASSERT_EQ(top, 3);
  logic->AddMergeItem({0, 0}, 18, 5, false);
  logic->AddMergeItem({0, 1}, 18, 1, false);
  logic->AddMergeItem({2, 2}, 18, 6, true);
  logic->AddMergeItem({3, 3}, 4, 5, false);
  Queued(1806, {101});
  Queued(401);
  logic->RemoveGroupItem(18);
  EXPECT_EQ(IdAt(0, 0), 3003);
  EXPECT_EQ(IdAt(0, 1), 3001);
  EXPECT_EQ(logic->GetBagItem(2, 2)->MergeId(), 3003);
  EXPECT_EQ(IdAt(3, 3), 405);
  auto& queue = logic->GetRewardItems();
  ASSERT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue[0]->mergeId, 3003);
  // The products belonged to the old item and must not pass to the dust.
  EXPECT_TRUE(queue[0]->products.empty());
  EXPECT_EQ(queue[1]->mergeId, 401);
  EXPECT_TRUE(HasCall("RefreshArea"));
  EXPECT_TRUE(HasCall("RefreshBag"));
  // The queued 3003 is not counted, which leaves the one on the board and the one in the bag.
  EXPECT_EQ(logic->GetAreaItemCount(3003), 2);  // board and bag
  EXPECT_EQ(logic->GetAreaItemCount(1805), 0);
}

TEST_F(BubbleCleanUpTest, BattlePassItemsLeaveBoardBagAndQueue) {
  Board();
  logic->AddMergeItem({1, 1}, 49, 0, false);
  logic->AddMergeItem({1, 2}, 49, 1, true);
  logic->AddMergeItem({1, 3}, 1, 1, false);
  // The items to remove stand at both ends of the queue with one to keep between them, so skipping
  // an entry while removing would be noticed.
  Queued(4900);
  Queued(101);
  Queued(4901);
  logic->ClearBattlePassItem();
  EXPECT_EQ(IdAt(1, 1), -1);
  EXPECT_EQ(logic->GetBagItem(1, 2), nullptr);
  EXPECT_EQ(IdAt(1, 3), 101);
  ASSERT_EQ(logic->GetRewardItems().size(), 1u);
  EXPECT_EQ(logic->GetRewardItems()[0]->mergeId, 101);
  EXPECT_TRUE(HasCall("RefreshItem 1,1"));
  EXPECT_TRUE(HasCall("RefreshRewardItems"));
}

TEST_F(BubbleCleanUpTest, ItemPositionsByGroupIncludeLockedOnesInScanOrder) {
  Board();
  EngineTest::Put(3, 0, Item(105, 2));
  EngineTest::Put(0, 5, Item(101));
  EngineTest::Put(0, 2, Item(102));
  EngineTest::Put(0, 4, Item(401));
  EngineTest::Put(6, 8, Item(103), true);
  // The scan goes down each column before the next one: x 0 gives rows 2 and 5, then x 3 follows.
  // The item with lock 2 is listed, the 401 between them is not, and the bag is asked for
  // separately.
  EXPECT_EQ(logic->GetItemPosByGroup(1, false), (std::vector<Position>{{0, 2}, {0, 5}, {3, 0}}));
  EXPECT_EQ(logic->GetItemPosByGroup(1, true), (std::vector<Position>{{6, 8}}));
}

}  // namespace
}  // namespace lk
