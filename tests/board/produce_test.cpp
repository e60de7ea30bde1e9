/*
 * Checks what a tap on a generator does: whether it may produce, what energy it costs, where the
 * product lands, and how its charges run out and come back by waiting, diamonds, free skips or an
 * ad. A test sets up a board, puts a generator on it, selects its cell where the skip calls need
 * one, and then calls the logic directly. Results are read from the cells, from the services
 * recorded in n, and from the recorded view calls. Recharge times are absolute ticks, so
 * expectations are built from Now().
 */
#include <algorithm>

#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;

class ProduceTest : public RoadTest {
 protected:
  // Compares the whole recorded text, arguments included, so a cost of 1 does not match a call
  // that spent 2.
  bool Called(const std::string& c) { return std::find(n.calls.begin(), n.calls.end(), c) != n.calls.end(); }
  // A CD generator of group 60 level 1: times 10, cdPart 2, cd 600, energy 1, producing 6100.
  void TenTimesGenerator(MergeData::ContainerItem::OverType over = MergeData::ContainerItem::OverType::CD) {
    Reload([over](MergeData& d) {
      d.groupConfig.Add(60, test::Group(2, "gen60_"));
      d.groupConfig.Add(61, test::Group(3, "item61_"));
      MergeData::ContainerItem c;
      c.energy = 1;
      // Ten charges in two parts over 600 s make five charges and 300 s for each part; the charge
      // test below counts with these numbers.
      c.times = 10;
      c.cdPart = 2;
      c.cd = 600;
      c.products = {test::Product(6100, 1)};
      c.overType = over;
      if (over == MergeData::ContainerItem::OverType::BecomeNew) c.overItem = test::Product(6102, 1);
      d.containerConfig.Add(6001, c);
    });
  }
};

TEST_F(ProduceTest, TheItemGoesToTheNearestEmptyCellForEnergy) {
  Board();
  // The cells (2,3), (3,2), (3,4) and (4,3) are all one step away; a scan that runs through y
  // inside x meets (2,3) first.
  logic->AddMergeItem({3, 3}, 0, 1, false);
  logic->SetSelectPos({3, 3}, false);
  ASSERT_TRUE(logic->ContainerProduce({3, 3}));
  EXPECT_NE(IdAt(2, 3), -1);  // the first of the four nearest cells in scan order
  EXPECT_TRUE(Called("UseHeart MainGame 1 true"));
  EXPECT_TRUE(HasCall("RefreshProduce 3,3 2,3"));
}

TEST_F(ProduceTest, WithoutEnergyTheHeartWindowOpensAndNothingIsSpent) {
  Board();
  logic->AddMergeItem({3, 3}, 0, 1, false);
  logic->SetSelectPos({3, 3}, false);
  const size_t products = At(3, 3)->products.size();
  n.hearts = 0;
  EXPECT_FALSE(logic->ContainerProduce({3, 3}));
  // The whole call list is compared, which also proves that no UseHeart call was made.
  EXPECT_EQ(n.calls, (std::vector<std::string>{"UIGetMoreHeart"}));
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  EXPECT_FALSE(logic->m_touchBeginPos.IsAvailable());
  EXPECT_EQ(At(3, 3)->products.size(), products);
  // The board has 63 cells and the generator fills one, so 62 empty cells mean that no product was
  // placed.
  EXPECT_EQ(logic->GetEmptyAreaCount(), 62);
}

TEST_F(ProduceTest, EmptyWithPartsPendingOrOnAFullBoard) {
  Board();
  auto gen = Item(1);
  gen->containerCdPart = {Now() + 100 * kSec};
  EngineTest::Put(0, 0, gen);
  EXPECT_FALSE(logic->ContainerProduce({0, 0}));
  EXPECT_TRUE(HasCall("ShowBlockTips tip_outofcharge 0,0 ContainerNotGenerate sound_genfail"));
  FillBoard(101);
  logic->AddMergeItem({0, 0}, 0, 1, false);
  // The refusal above also recorded a tip, so the list is emptied to let the checks below see only
  // the full-board case.
  viewCalls.clear();
  EXPECT_FALSE(logic->ContainerProduce({0, 0}));
  EXPECT_TRUE(HasCall("ShowBlockTips tip_boardisfull 0,0 ContainerNotGenerate sound_genfail"));
  EXPECT_TRUE(HasCall("OnAreaFull"));
  // Both refusals come before any energy is used.
  EXPECT_TRUE(n.calls.empty());
}

TEST_F(ProduceTest, AnExplodingGeneratorStillExplodesOnAFullBoardWithOverflowToTheQueueFront) {
  TenTimesGenerator(MergeData::ContainerItem::OverType::Explode);
  Board();
  FillBoard(101);
  logic->AddMergeItem({0, 0}, 60, 1, false);
  // A default reward item with id 0 is already waiting, so the checks below can tell the front of
  // the queue from its back.
  logic->userMergeData->rewardItems.push_back(std::make_shared<UserMergeData::RewardItem>());
  EXPECT_TRUE(logic->ContainerProduce({0, 0}));
  EXPECT_TRUE(Called("UseHeart MainGame 1 true"));
  // No cell for the configured product: it waits at the queue's front; the generator is gone.
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_TRUE(HasCall("PlayEffect Effect_gen60_1 0,0"));
  auto& queue = logic->GetRewardItems();
  EXPECT_EQ(queue.size(), 2u);
  EXPECT_EQ(queue.front()->mergeId, 6100);
  EXPECT_EQ(queue.back()->mergeId, 0);
}

TEST_F(ProduceTest, ChargePartsStartAtTheFirstTapAndTheSixthNeverAThird) {
  TenTimesGenerator();
  Board();
  logic->AddMergeItem({0, 0}, 60, 1, false);
  auto gen = At(0, 0);
  ASSERT_EQ(gen->products.size(), 10u);
  // A part starts when the missing charges first reach into it: tap 1 leaves 9 of 10 and starts
  // the first, taps 2 to 5 still miss at most five, and tap 6 leaves 4 and starts the second. Ten
  // missing charges fill exactly two parts, so no third can follow.
  const int64_t start = Now();
  ASSERT_TRUE(logic->ContainerProduce({0, 0}));
  ASSERT_EQ(gen->containerCdPart.size(), 1u);
  EXPECT_EQ(gen->containerCdPart[0], start + 300 * kSec);
  for (int tap = 2; tap <= 5; ++tap) ASSERT_TRUE(logic->ContainerProduce({0, 0}));
  EXPECT_EQ(gen->containerCdPart.size(), 1u);
  // The pause shows where the second part is counted from. It is chained to the end of the first,
  // start + 300 + 300 s; counted from the sixth tap it would end at start + 310 s.
  engine::Clock::Get().Advance(10);
  ASSERT_TRUE(logic->ContainerProduce({0, 0}));  // the sixth: 4 left
  ASSERT_EQ(gen->containerCdPart.size(), 2u);
  EXPECT_EQ(gen->containerCdPart[1], start + 600 * kSec);
  for (int tap = 7; tap <= 10; ++tap) ASSERT_TRUE(logic->ContainerProduce({0, 0}));
  EXPECT_TRUE(gen->products.empty());
  EXPECT_EQ(gen->containerCdPart.size(), 2u);
  EXPECT_TRUE(HasCall("PlayContainerCdStart 0,0"));
  EXPECT_NE(std::find(n.events.begin(), n.events.end(), "ContainerCD:gen60_name"), n.events.end());
  EXPECT_NE(std::find(n.events.begin(), n.events.end(), "App ContainerCD_gen60_name"), n.events.end());
  EXPECT_FALSE(logic->ContainerProduce({0, 0}));
}

TEST_F(ProduceTest, AGeneratorThatBecomesNewOrVanishes) {
  TenTimesGenerator(MergeData::ContainerItem::OverType::BecomeNew);
  Board();
  logic->AddMergeItem({0, 0}, 60, 1, false);
  // Cutting the list to one product makes the next tap the last charge, which triggers the change
  // into 6102.
  At(0, 0)->products = {6100};
  ASSERT_TRUE(logic->ContainerProduce({0, 0}));
  EXPECT_EQ(IdAt(0, 0), 6102);
  EXPECT_TRUE(HasCall("PlayEffect Effect_gen60_1 0,0"));
}

TEST_F(ProduceTest, TheBoardsBoosterModeCostsTwiceAndYieldsTheNextLevel) {
  Board();
  n.baseGroups = {0};
  logic->SetIsBoosterMode(true);
  logic->AddMergeItem({3, 3}, 0, 1, false);
  logic->AddMergeItem({6, 8}, 52, 0, false);  // a running magic hat counts the energy spent
  // The product is fixed to 100 so that the boost shows as 101 on the board.
  At(3, 3)->products = {100};
  ASSERT_TRUE(logic->ContainerProduce({3, 3}));
  EXPECT_EQ(IdAt(2, 3), 101);
  EXPECT_TRUE(Called("UseHeart MainGame 2 true"));
  // The drawn item 100 has to count as owned as well, although only its next level reaches the
  // board.
  EXPECT_GE(logic->GetUserMergedInfo(1, 0), 2);
  EXPECT_EQ(At(6, 8)->boosterProgress, 2);
  // A generator that is no base generator is not boosted.
  n.baseGroups = {};
  At(3, 3)->products = {100};
  n.calls.clear();
  ASSERT_TRUE(logic->ContainerProduce({3, 3}));
  EXPECT_TRUE(Called("UseHeart MainGame 1 true"));
}

TEST_F(ProduceTest, SkippingWithTooFewDiamondsOpensTheShop) {
  Board();
  auto gen = Item(1);
  gen->containerCdPart = {Now() + 600 * kSec};
  EngineTest::Put(0, 0, gen);
  logic->SetSelectPos({0, 0}, false);
  n.diamonds = 3;
  // The price of 10 is more than the 3 diamonds held, so the shop opens with that price and the
  // recharging part stays as it was.
  logic->SkipCd(10);
  EXPECT_EQ(n.purchaseSource, "MainGameSkipCd");
  EXPECT_EQ(n.calls, (std::vector<std::string>{"ShopPopWindow 10", "PiggyBankResetPopFull"}));
  EXPECT_EQ(gen->containerCdPart.size(), 1u);
}

TEST_F(ProduceTest, SkippingEndsTheFirstPartAndPullsTheRestForward) {
  Board();
  auto gen = Item(2);  // times 14, two parts of 7
  // Skipping removes the first part and takes its remaining 500 s off the second, so 1200 s
  // becomes 700 s. One part returns 14 / 2 = 7 charges.
  gen->containerCdPart = {Now() + 500 * kSec, Now() + 1200 * kSec};
  EngineTest::Put(0, 0, gen);
  logic->SetSelectPos({0, 0}, false);
  n.diamonds = 20;
  logic->SkipCd(9);
  EXPECT_EQ(n.diamonds, 11);
  ASSERT_EQ(gen->containerCdPart.size(), 1u);
  EXPECT_EQ(gen->containerCdPart[0], Now() + 700 * kSec);
  EXPECT_EQ(gen->products.size(), 7u);
  EXPECT_TRUE(HasCall("PlayContainerCdEnd 0,0"));
  EXPECT_EQ(n.calls.back(), "RefreshUseDiamond 9");
}

TEST_F(ProduceTest, AnAutoGeneratorsSkipCostsTheMissingCharges) {
  Reload([](MergeData& d) {
    d.groupConfig.Add(60, test::Group(2, "gen60_"));
    MergeData::ContainerItem c;
    c.isAuto = true;
    c.autoTimes = 4;
    c.autoCd = 60;
    c.autoCdPrice = 10;  // 10 div 4 = 2 per charge
    c.products = {test::Product(100, 1)};
    d.containerConfig.Add(6001, c);
  });
  Board();
  auto gen = Item(6001);
  gen->autoContainerTimes = 1;
  gen->autoContainerCd = Now() + 60 * kSec;
  EngineTest::Put(0, 0, gen);
  logic->SetSelectPos({0, 0}, false);
  n.diamonds = 100;
  // The price passed in is not used for an auto generator. One of four charges is there, so three
  // are missing at 2 diamonds each: 6 are spent and 94 stay.
  logic->SkipCd(0);
  EXPECT_EQ(n.diamonds, 94);
  EXPECT_TRUE(Called("UseDiamond 6 SkipAutoCd"));
  EXPECT_EQ(gen->autoContainerTimes, 4);
  EXPECT_EQ(gen->autoContainerCd, 0);
}

TEST_F(ProduceTest, FreeSkipsAreSpentOnlyWhileOneIsLeftAndAnAdCostsNone) {
  Board();
  auto gen = Item(1);
  EngineTest::Put(0, 0, gen);
  logic->SetSelectPos({0, 0}, false);
  n.freeCd = 1;
  // While a free skip is left the price reads 0, although 600 s would otherwise cost 10 diamonds.
  EXPECT_EQ(logic->GetContainerTimePrice(Now() + 600 * kSec), 0);
  gen->containerCdPart = {Now() + 600 * kSec};
  logic->SkipCd(0);
  EXPECT_EQ(n.freeCd, 0);
  EXPECT_TRUE(gen->containerCdPart.empty());
  gen->containerCdPart = {Now() + 600 * kSec};
  logic->SkipCd(0);  // none left: never below zero, and a skip priced 0 buys nothing
  EXPECT_EQ(n.freeCd, 0);
  EXPECT_EQ(gen->containerCdPart.size(), 1u);
  // The ad's free end leaves the free skips alone.
  n.freeCd = 2;
  gen->containerCdPart = {Now() + 180 * kSec, Now() + 780 * kSec};
  // The argument is in minutes, so 5 means 300 s. The first part has only 180 s left and ends; the
  // second moves by those 180 s, from 780 to 600, and the other 120 s are not carried over. The
  // next call takes the full 300 s off.
  logic->ReduceCd(5);
  EXPECT_EQ(n.freeCd, 2);
  ASSERT_EQ(gen->containerCdPart.size(), 1u);
  EXPECT_EQ(gen->containerCdPart[0], Now() + 600 * kSec);
  // A part further away only moves earlier.
  logic->ReduceCd(5);
  EXPECT_EQ(gen->containerCdPart[0], Now() + 300 * kSec);
}

// A started minute is charged in full: 61 s cost 2 diamonds and 60 s cost 1. A time already past
// costs nothing instead of giving a negative price.
TEST_F(ProduceTest, TheSkipPriceIsTheRemainingTimeOverTheSecondsPerDiamond) {
  Board();
  EXPECT_EQ(logic->GetContainerTimePrice(Now() + 61 * kSec), 2);  // 60 s per diamond
  EXPECT_EQ(logic->GetContainerTimePrice(Now() + 60 * kSec), 1);
  EXPECT_EQ(logic->GetContainerTimePrice(Now() - 60 * kSec), 0);
}

// The answer depends on more than the id: generator 3 is refused at player level 10 and allowed at
// 11, and 5001 becomes sellable once usedInfinite is set.
TEST_F(ProduceTest, SellPermission) {
  Board();
  n.baseGroups = {0};
  struct Case {
    int32_t id;
    int32_t level;
    bool sellable;
  };
  for (const Case& c : {Case{3, 10, false}, Case{3, 11, true}, Case{2100, 20, false}, Case{101, 1, true},
                        Case{2001, 20, false}, Case{5001, 20, false}}) {
    n.level = c.level;
    logic->SetUserMergedInfo(0, 4, 2);
    EXPECT_EQ(logic->CanRemove(*Item(c.id)), c.sellable) << c.id << " at " << c.level;
  }
  n.usedInfinite = true;
  EXPECT_TRUE(logic->CanRemove(*Item(5001)));
  EXPECT_FALSE(logic->CanRemove(*Item(5003)));  // top level
  EXPECT_FALSE(logic->CanRemove(*Item(101, 1)));
  // A plain 101 is sellable in the table above; a running rewardCd turns the same id into a
  // bubble, which is not.
  auto bubble = Item(101);
  bubble->rewardCd = Now() + kSec;
  EXPECT_FALSE(logic->CanRemove(*bubble));
}

TEST_F(ProduceTest, GeneratorQueries) {
  Board();
  EXPECT_TRUE(logic->IsContainerGroup(0));
  EXPECT_FALSE(logic->IsContainerGroup(1));
  EXPECT_EQ(logic->GetFromContainer(101), 0);
  EXPECT_EQ(logic->GetFromContainer(2100), -1);
  Put(0, 0, Item(3));
  Put(1, 0, Item(3));
  Put(2, 0, Item(2));
  Put(3, 0, Item(4, 1));  // locked: not counted
  int32_t count = 0, maxCount = 0, maxLevel = 0;
  // The locked level-4 generator is left out of all three results: three open ones remain, their
  // highest level is 3, and two of them stand at that level.
  logic->GetContainerInfo(0, count, maxCount, maxLevel);
  EXPECT_EQ(count, 3);
  EXPECT_EQ(maxLevel, 3);
  EXPECT_EQ(maxCount, 2);
  // Each group is recorded as owned at level 2 and group 0 also at level 4. Asking for group 0
  // gives its highest owned level, 4; asking without a group gives the lowest such level among the
  // groups, 2.
  for (int g : {0, 3, 6, 9, 15}) logic->SetUserMergedInfo(g, 2, 2);
  logic->SetUserMergedInfo(0, 4, 2);
  EXPECT_EQ(logic->GetMinContainerLevel(0), 4);
  EXPECT_EQ(logic->GetMinContainerLevel(), 2);
}

TEST_F(ProduceTest, AFactoryOnAFullBoardShowsTheTipWithTheFailSound) {
  Board();
  FillBoard(401);
  logic->userMergeData->mergeItems(3, 3) = nullptr;
  logic->AddMergeItem({3, 3}, 25, 0, false);
  // With no delay left and products ready, the full board is the only thing that can refuse the
  // tap.
  At(3, 3)->factoryDelay = 0;
  ASSERT_FALSE(At(3, 3)->products.empty());
  EXPECT_FALSE(logic->FactoryProduce({3, 3}));
  EXPECT_TRUE(HasCall("ShowBlockTips tip_boardisfull 3,3 ContainerNotGenerate sound_genfail"));
  EXPECT_TRUE(HasCall("OnAreaFull"));
}

}  // namespace
}  // namespace lk
