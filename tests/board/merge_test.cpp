/*
 * Runs merges on a real board and checks what follows from them: the item of the next level, item
 * counts, crates opened next to the target, dropped extras, generator charges and merge
 * statistics. Each test builds a board, places items and calls Merge, which performs the merge and
 * then hands out its drops, in that order. The fields of n steer which extras may drop, and n also
 * records events and popups. Tests that need several boards reset logic before building the next
 * one.
 */
#include <algorithm>

#include "main_road_fixture.h"

namespace lk {
namespace {

using test::RoadTest;

class MergeTest : public RoadTest {
 protected:
  void Put(int32_t x, int32_t y, int32_t id, int32_t lock = 0) { EngineTest::Put(x, y, Item(id, lock)); }
  // The merge as the drop resolution makes it.
  void Merge(Position from, Position to, bool needReduceCount = true) {
    logic->MergeItem(from, to, needReduceCount);
    logic->GenMergedRewards(to);
  }
  // Looks the id up with find instead of the index operator, so asking about an absent id does not
  // add an entry to the table under test.
  int32_t Count(int32_t id) {
    auto it = logic->dictItemCount.find(id);
    return it == logic->dictItemCount.end() ? 0 : it->second;
  }
};

// Three 101 go in and the merge uses two, so 3 - 2 = 1 is left and one 102 appears. The discovery
// state of group 1, level 2 has to reach at least 2.
TEST_F(MergeTest, OneItemOfTheNextLevelOnTheTargetAndCountsMove) {
  Board();
  Put(0, 0, 101);
  Put(1, 0, 101);
  Put(2, 0, 101);
  Merge({0, 0}, {1, 0});
  EXPECT_EQ(At(0, 0), nullptr);
  EXPECT_EQ(IdAt(1, 0), 102);
  EXPECT_EQ(Count(101), 1);
  EXPECT_EQ(Count(102), 1);
  EXPECT_TRUE(HasCall("MergeItem 1,0 102"));
  EXPECT_GE(logic->GetUserMergedInfo(1, 2), 2);
}

TEST_F(MergeTest, OntoACobwebTheLowerCountDropsByOne) {
  Board();
  Put(0, 0, 101);
  Put(1, 0, 101, 1);  // not counted while locked
  EXPECT_EQ(Count(101), 1);
  logic->SetGridLockLevel({1, 0}, 0);
  // With needReduceCount false the merge takes one 101 off the count, not two, because the item
  // under the cobweb was never added: 1 - 1 = 0.
  Merge({0, 0}, {1, 0}, false);
  EXPECT_EQ(Count(101), 0);
  EXPECT_EQ(Count(102), 1);
}

TEST_F(MergeTest, OrthogonalCratesBecomeCobwebsDiagonalsAndCobwebsStay) {
  Board();
  Put(3, 3, 101);
  Put(2, 2, 101);
  for (Position p : {Position(3, 2), Position(3, 4), Position(2, 3)}) Put(p.x, p.y, 401, 2);
  Put(4, 3, 401, 1);  // cobweb on the right
  Put(4, 4, 401, 2);  // diagonal crate
  // Lock level 2 is a crate and 1 a cobweb. The merge at (3, 3) takes the three crates beside it
  // from 2 to 1, while the cobweb on the fourth side is not lowered to 0 and the crate at (4, 4)
  // is not reached.
  Merge({2, 2}, {3, 3});
  for (Position p : {Position(3, 2), Position(3, 4), Position(2, 3)}) {
    EXPECT_EQ(At(p.x, p.y)->lockLevel, 1) << p.ToString();
    EXPECT_TRUE(HasCall("PlayEffect Effect_CartonExplode " + test::RecordingView::P(p.x, p.y)));
  }
  EXPECT_EQ(At(4, 3)->lockLevel, 1);
  EXPECT_EQ(At(4, 4)->lockLevel, 2);
  EXPECT_EQ(CountCalls("PlayEffect Effect_CartonExplode"), 3);
}

TEST_F(MergeTest, DropsComeExperienceBubbleThenPassItemOnTheNearestEmptyCells) {
  Board();
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) Put(x, y, 1001);  // fabric level 1 everywhere
  // Frees three neighbours of (3, 3); the fourth, (3, 4), becomes free when its item is dragged
  // away. Four free cells and three drops leave one cell empty.
  for (Position p : {Position(3, 2), Position(2, 3), Position(4, 3)}) logic->RemoveAreaItem(p);
  logic->RemoveAreaItem({3, 3});
  Put(3, 3, 103);
  logic->RemoveAreaItem({3, 4});
  Put(3, 4, 103);
  n.bubbleGroups = n.needBubble = true;
  n.bubbleType = 3;  // camera
  // With bpHigh at 100 as well the pass item is 4901; the tests that set only bpBase get 4900.
  n.bpActive = true;
  n.bpBase = 100;
  n.bpHigh = 100;
  Merge({3, 4}, {3, 3});
  // The nearest empty cells in the board's direction order: (3,4) the dragged cell first.
  std::vector<int32_t> drops;
  for (Position p : {Position(3, 4), Position(3, 2), Position(2, 3), Position(4, 3)}) {
    auto item = At(p.x, p.y);
    // Turns each cell into one number: -1 for empty, the hidden content for a bubble (told by its
    // running rewardCd), and the item's own id for the rest. Sorting then checks which drops came,
    // apart from where they landed.
    drops.push_back(!item ? -1 : item->rewardCd > 0 ? item->rewardFromId : item->MergeId());
  }
  std::vector<int32_t> got = drops;
  std::sort(got.begin(), got.end());
  EXPECT_EQ(got, (std::vector<int32_t>{-1, 1100, 4901, 5102}));
  EXPECT_EQ(CountCalls("MergeReward 3,3"), 3);
  // The bubble is a default item carrying its content and expiry.
  for (Position p : {Position(3, 4), Position(3, 2), Position(2, 3), Position(4, 3)})
    if (auto item = At(p.x, p.y); item && item->rewardCd > 0) {
      EXPECT_EQ(item->groupId, -1);
      EXPECT_EQ(item->rewardCd, Now() + 60 * kSec);
    }
  // Each on the then nearest empty cell, ties to the first in scan order: experience, bubble, pass.
  EXPECT_EQ(IdAt(2, 3), 1100);
  // All four free cells are one step from (3, 3). Scanning x first and then y gives (2, 3), (3,
  // 2), (3, 4), (4, 3), so the three drops fill the first three and (4, 3) stays empty.
  EXPECT_EQ(At(3, 2)->rewardFromId, 5102);
  EXPECT_EQ(IdAt(3, 4), 4901);
}

TEST_F(MergeTest, BelowLevelFourNoExperienceAndBelowTwoNoPassItem) {
  Board();
  n.bpActive = true;
  n.bpBase = 100;
  Put(0, 0, 100);
  Put(1, 0, 100);
  Merge({0, 0}, {1, 0});  // into level 1
  // Of 63 cells only the new 101 is filled, so nothing dropped.
  EXPECT_EQ(logic->GetEmptyAreaCount(), 62);
  Put(0, 0, 102);
  Put(2, 0, 102);
  Merge({0, 0}, {2, 0});  // into level 3: pass item only
  // Filled are the 101 at (1, 0), the new 103 at (2, 0) and one pass item: 63 - 3 = 60.
  EXPECT_EQ(logic->GetEmptyAreaCount(), 60);
  EXPECT_EQ(Count(1100), 0);
  EXPECT_EQ(Count(4900), 1);
}

// Two 103 make a level 4 item, so experience, bubble and pass item are all due but one cell is
// free. Experience comes first and takes it, the bubble is given up with an event, and the pass
// item waits in the reward queue.
TEST_F(MergeTest, AFullBoardQueuesThePassItemAndReportsTheBubble) {
  Board();
  FillBoard(1001);
  logic->RemoveAreaItem({0, 0});
  Put(0, 0, 103);
  logic->RemoveAreaItem({1, 0});
  Put(1, 0, 103);
  n.bubbleGroups = true;
  n.bpActive = true;
  n.bpBase = 100;
  Merge({0, 0}, {1, 0});  // the dragged cell takes the experience item
  EXPECT_EQ(IdAt(0, 0), 1100);
  EXPECT_NE(std::find(n.events.begin(), n.events.end(), "Bubble:Gen:AreaFull"), n.events.end());
  ASSERT_EQ(logic->GetRewardItemCount(), 1);
  EXPECT_EQ(logic->GetRewardItems()[0]->mergeId, 4900);
}

TEST_F(MergeTest, BubbleContentsFollowTheirType) {
  struct Case {
    int type;
    bool newHeart;
    bool taskNeeds;
    int32_t content;  // -1: no bubble
  };
  // Types 1 to 4 have contents of their own, and newHeart picks between two of them for type 1.
  // Types 0 and 9 fall back on what a task asks for, and without such a task no bubble comes.
  const Case cases[] = {{1, true, false, 2402},  {1, false, false, 2403}, {2, false, false, 3202},
                        {3, false, false, 5102}, {4, false, false, 5001}, {0, false, false, -1},
                        {0, false, true, 102},   {9, false, true, 102}};
  for (const Case& c : cases) {
    logic.reset();
    Board();
    // Current tasks belong to taskManager and outlive the board, so the task added for one case
    // has to be removed before the next.
    taskManager->currentTasks.clear();
    if (c.taskNeeds) AddTask(2);  // asks for 102
    n.bubbleGroups = n.needBubble = true;
    n.bubbleType = c.type;
    n.newHeartRule = c.newHeart;
    Put(0, 0, 101);
    Put(1, 0, 101);
    Merge({0, 0}, {1, 0});
    // The result is level 2, so no experience drops, and bpActive is not set. The bubble is
    // therefore the first drop and takes the cell the item was dragged from.
    auto bubble = At(0, 0);
    if (c.content < 0) {
      EXPECT_EQ(bubble, nullptr) << c.type;
    } else {
      ASSERT_NE(bubble, nullptr) << c.type;
      EXPECT_EQ(bubble->rewardFromId, c.content) << c.type;
      EXPECT_EQ(bubble->GetMergeItemType(), UserMergeData::MergeItemType::Bubble);
    }
    logic.reset();
  }
}

TEST_F(MergeTest, APayerKeepsABubbleOnlyOnADrawOfZero) {
  n.paid = 5;
  n.bubbleGroups = n.needBubble = true;
  n.bubbleType = 3;
  int kept = 0;
  for (int i = 0; i < 40; ++i) {
    logic.reset();
    Board();
    Put(0, 0, 101);
    Put(1, 0, 101);
    Merge({0, 0}, {1, 0});
    if (At(0, 0)) ++kept;
    logic.reset();
  }
  // The draw is random, so the bounds are wide: 6 to 34 bubbles out of 40 pass. They rule out a
  // payer who keeps nearly all bubbles or nearly none.
  EXPECT_GT(kept, 5);
  EXPECT_LT(kept, 35);
}

TEST_F(MergeTest, AGeneratorResultDropsNothingAndShowsItsPopupOnFirstDiscoveryOnly) {
  Board();
  n.bpActive = true;
  n.bpBase = 100;
  n.bubbleGroups = n.needBubble = true;
  n.bubbleType = 3;
  Put(0, 0, 3);  // toolbox level 3
  Put(1, 0, 3);
  Merge({0, 0}, {1, 0});
  EXPECT_EQ(IdAt(1, 0), 4);
  // Extras are switched on as in the drop test, yet 62 cells stay empty, so a generator result
  // suppresses them.
  EXPECT_EQ(logic->GetEmptyAreaCount(), 62);
  EXPECT_EQ(n.calls, (std::vector<std::string>{"UINewContainer 0 4"}));
  Put(0, 0, 3);
  Put(2, 0, 3);
  n.calls.clear();
  Merge({0, 0}, {2, 0});
  EXPECT_TRUE(n.calls.empty());
  // The chain's first generator level, from a level that is no generator.
  logic.reset();
  Reload([](MergeData& d) {
    // Group 60 has a plain level 0 and a generator at level 1. The board is built after Reload so
    // that it works with the changed tables.
    d.groupConfig.Add(60, test::Group(2, "chest_"));
    d.containerConfig.Add(6001, *d.containerConfig.Get(1));
  });
  Board();
  Put(0, 0, 6000);
  Put(1, 0, 6000);
  n.calls.clear();
  Merge({0, 0}, {1, 0});
  EXPECT_EQ(n.calls, (std::vector<std::string>{"UINewContainerFirst 60 1"}));
}

// The dragged item has 7 products and the target 5, so the target takes over the list of 7 and
// gains the times of level 3 on top. Its running charge is cleared, and the refill products come
// along from the dragged item.
TEST_F(MergeTest, CdGeneratorsIntoLowLevelsKeepTheLongerListAndGainARatioOfTimes) {
  Board();
  auto dragged = Item(2);
  dragged->products = {100, 100, 100, 100, 100, 100, 100};
  dragged->refillProducts = {3201};
  auto target = Item(2);
  target->products = {100, 200, 101, 100, 100};
  target->containerCdPart = {Now() + 100 * kSec};
  EngineTest::Put(0, 0, dragged);
  EngineTest::Put(1, 0, target);
  Merge({0, 0}, {1, 0});
  const auto* c = manager->GetContainerConfig(0, 3);
  ASSERT_NE(c, nullptr);
  EXPECT_EQ(target->mergeLevel, 3);
  EXPECT_TRUE(target->containerCdPart.empty());
  EXPECT_EQ(target->products.size(), 7u + static_cast<size_t>(c->times));
  EXPECT_EQ(target->refillProducts, (std::vector<int32_t>{3201}));
}

// Level 0 of the chain normally ends at 4 here, so the table gets a fifth level first. Both items
// hold no products, and the result must hold exactly one full set of times.
TEST_F(MergeTest, CdGeneratorsIntoLevelFiveOrMoreGetAFullCharge) {
  Reload([](MergeData& d) {
    auto c = *d.containerConfig.Get(4);
    d.groupConfig.find(0)->second.maxLevel = 5;
    d.containerConfig.Add(5, c);
  });
  Board();
  auto dragged = Item(4);
  auto target = Item(4);
  target->containerCdPart = {Now() + 100 * kSec};
  EngineTest::Put(0, 0, dragged);
  EngineTest::Put(1, 0, target);
  Merge({0, 0}, {1, 0});
  EXPECT_EQ(target->products.size(), static_cast<size_t>(manager->GetContainerConfig(0, 5)->times));
}

TEST_F(MergeTest, MergeCountersAreSentPerBatchAndNotFromLevelTwenty) {
  Board();
  struct Case {
    int level, adds, sums;
  };
  // Reports go out in batches whose size depends on the level: 8 adds at level 5 give 2 reports,
  // so a batch is 4; 4 adds at level 6 give 2, a batch of 2; at 7 and 12 each add reports. Level
  // 20 sends none.
  for (const Case& c : {Case{5, 8, 2}, Case{6, 4, 2}, Case{7, 3, 3}, Case{12, 2, 2}, Case{20, 5, 0}}) {
    n.events.clear();
    for (int i = 0; i < c.adds; ++i) logic->MergeItemAnalytics(16, c.level);
    EXPECT_EQ(std::count_if(n.events.begin(), n.events.end(),
                            [&](const std::string& e) {
                              // The space after the level ends the match there, so level 5 does
                              // not also match a level such as 50.
                              return e.rfind("Sum MergerItem:16:" + std::to_string(c.level) + " ", 0) == 0;
                            }),
              c.sums)
        << c.level;
  }
  n.events.clear();
  // The 8 earlier adds at level 5 made two whole batches with nothing left over, so four more fill
  // exactly one.
  for (int i = 0; i < 4; ++i) logic->MergeItemAnalytics(16, 5);
  EXPECT_EQ(n.events, (std::vector<std::string>{"Sum MergerItem:16:5 4 4"}));
}

}  // namespace
}  // namespace lk
