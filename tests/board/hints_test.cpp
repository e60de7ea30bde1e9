/*
 * Checks which cells the hint code offers the player: stocked generators, gift boxes, top-level
 * resources, pairs to merge, locked generator pieces and the combined tip for a wanted item. The
 * fixture loads a small set of tables, starts a game and empties the board, so that a test places
 * just the items it needs and compares the returned cells, order included. Energy and the current
 * tasks are the other inputs, set through a fake heart account and the task list. A test that
 * edits the tables calls Reload before asking again. The last test links two generator chains in a
 * loop to show that the search for producers ends.
 */
#include <deque>
#include <string>
#include <vector>

#include "board/main_road_seams.h"
#include "merge_logic_fixture.h"

namespace lk {
namespace {

using test::EngineTest;
using test::Generator;
using test::Group;
using test::Product;
using Cells = std::vector<Position>;
using Pairs = std::vector<MergeLogic::HintPair>;

// Spending and adding do nothing here, so the count changes only when a test writes `hearts`.
struct Energy : IBoardHearts {
  int32_t hearts = 100;
  bool CanUseHeart(int32_t n) override { return n <= hearts; }
  void UseHeart(std::string_view, int32_t, bool) override {}
  void AddHeart(int32_t, std::string_view, bool) override {}
  bool IsNewHeartRuleUser() override { return false; }
  int32_t HeartCount() override { return hearts; }
};

// The hint calls return a deque; a vector in the same order can be compared with the lists written
// in the tests.
template <class T>
std::vector<T> ToVector(const std::deque<T>& q) {
  return {q.begin(), q.end()};
}

// Tables of the hint tests: plain chains 1, 4, 7, 10, 12 (levels 0-7); generator chain 3
// (levels 0-4) whose levels 1 to 4 produce 101, 401, 701 and 1001; generator chain 8 whose level 1
// produces 1201; gift box 2100; resource chain 24 (levels 0-2); the basket group 54.
class HintsTest : public EngineTest {
 protected:
  // An id is the group times 100 plus the level, and the first argument of Group is the top level.
  // Each level of chain 3 from 1 to 4 makes a different chain, so a hinted generator tells which
  // wanted group led to it.
  void LoadTables() override {
    for (int g : {1, 4, 7, 10, 12}) data.groupConfig.Add(g, Group(7, "g" + std::to_string(g) + "_"));
    data.groupConfig.Add(3, Group(4, "gen_"));
    data.groupConfig.Add(8, Group(4, "gen8_"));
    data.groupConfig.Add(21, Group(1, "gift_"));
    data.groupConfig.Add(24, Group(2, "res_"));
    data.groupConfig.Add(54, Group(0, "basket_"));
    data.containerConfig.Add(301, Generator({Product(101, 1)}));
    data.containerConfig.Add(302, Generator({Product(401, 1)}));
    data.containerConfig.Add(303, Generator({Product(701, 1)}));
    data.containerConfig.Add(304, Generator({Product(1001, 1)}));
    data.containerConfig.Add(801, Generator({Product(1201, 1)}));
    MergeData::GiftItem gift;
    gift.times = 2;
    gift.products = {Product(101, 1)};
    data.giftConfig.Add(2100, gift);
    // Having an entry here is what makes an item a resource. Item 107 has none, which lets a test
    // tell "top level" from "resource at top level".
    for (int id : {2400, 2401, 2402}) data.collectConfig.Add(id, MergeData::CollectItem{});
    Load(data);
  }
  void SetUp() override {
    EngineTest::SetUp();
    Seam<IBoardHearts>::Replace(&energy);
    MakePlaying();
    // Starting items would add hints of their own. The cells are emptied directly, so the item
    // counts have to be refreshed afterwards to match the board.
    for (auto& cell : logic->userMergeData->mergeItems.Cells()) cell = nullptr;
    logic->RefreshItemCount();
  }
  void TearDown() override {
    // The seam holds a pointer to a member of this fixture, which is gone once the test ends.
    Seam<IBoardHearts>::Replace(nullptr);
    EngineTest::TearDown();
  }
  // Puts edited tables in place of the loaded ones. The old manager goes first; the board and its
  // items stay.
  void Reload() {
    manager.reset();
    Load(data);
  }
  // A generator holding stock.
  static std::shared_ptr<UserMergeData::MergeItem> Stocked(int32_t id, int32_t lock = 0) {
    // The stock is 101 whatever the generator's id. Task hints still tell the generators apart,
    // because they go by what the table says a generator makes and not by what it holds.
    auto item = Item(id, lock);
    item->products = {101};
    return item;
  }

  MergeData data;
  Energy energy;
};

TEST_F(HintsTest, GeneratorHintsNeedEnergyStockAndAFreeCellAndComeOncePerId) {
  Put(0, 1, Stocked(301));
  Put(2, 2, Stocked(301));     // the same id again: not hinted a second time
  Put(1, 0, Item(302));        // no stock
  Put(3, 0, Stocked(303, 1));  // under a cobweb
  // Refill products alone count as stock, even with an empty product list.
  auto refill = Item(304);
  refill->refillProducts = {3202};
  Put(4, 4, refill);
  EXPECT_EQ(ToVector(logic->GetContainerHelpPos(false)), (Cells{{0, 1}, {4, 4}}));
  // Without energy a generator cannot be used, so neither the plain hints nor the task hints name
  // one.
  energy.hearts = 0;
  EXPECT_TRUE(logic->GetContainerHelpPos(false).empty());
  EXPECT_TRUE(logic->GetContainerHelpPos(true).empty());
}

// The wanted groups stop growing only when the counter is exactly 0 between two tasks.
TEST_F(HintsTest, TaskGeneratorsFollowTheWantedGroupsOfTheCurrentTasks) {
  struct Case {
    const char* name;
    // One inner list per task, each entry an item id and the number wanted.
    std::vector<std::vector<std::pair<int32_t, int32_t>>> tasks;
    std::vector<int32_t> onBoard;
    Cells expected;
  };
  // The counter starts at 3 and drops by one per wanted group. Two tasks of two groups take it
  // from 3 to 1 to -1, past 0, so the third task adds group 12 and generator 801 at (0, 4) is
  // offered. One task of three groups lands on 0, so group 10 and generator 304 are left out.
  const std::vector<Case> cases = {
      {"two tasks of two groups each take 3, 1, -1 and the third task still counts",
       {{{101, 1}, {401, 1}}, {{701, 1}, {1001, 1}}, {{1201, 1}}},
       {},
       {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {0, 4}}},
      {"three groups in one task bring the counter to 0: the next task is not read",
       {{{101, 1}, {401, 1}, {701, 1}}, {{1001, 1}}},
       {},
       {{0, 0}, {0, 1}, {0, 2}}},
      {"a met first requirement ends the task before its missing second one", {{{101, 1}, {401, 1}}}, {101}, {}},
      {"requirements before the first met one count", {{{401, 2}, {101, 1}, {701, 1}}}, {101}, {{0, 1}}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    for (auto& cell : logic->userMergeData->mergeItems.Cells()) cell = nullptr;
    // All five generators lie stocked in every case, so the result depends on the wanted groups
    // alone.
    Put(0, 0, Stocked(301));
    Put(0, 1, Stocked(302));
    Put(0, 2, Stocked(303));
    Put(0, 3, Stocked(304));
    Put(0, 4, Stocked(801));
    // These items meet task requirements. They go to column 6, clear of the generators in column
    // 0.
    for (size_t i = 0; i < c.onBoard.size(); ++i) Put(6, static_cast<int32_t>(i), Item(c.onBoard[i]));
    tasks.tasks.clear();
    for (const auto& t : c.tasks) tasks.AddTask(t);
    EXPECT_EQ(ToVector(logic->GetContainerHelpPos(true)), c.expected);
  }
}

TEST_F(HintsTest, GiftBoxHintsNeedAnEmptyCellAndNoRunningCountdown) {
  auto open = Item(2100);
  auto locked = Item(2100);
  locked->giftLock = true;
  auto counting = Item(2100);
  counting->giftLock = true;
  // The countdown ends a minute from now, so this box is already opening and needs no hint, unlike
  // the locked box whose countdown has not begun.
  counting->giftCd = Now() + 60 * kSec;
  Put(0, 0, open);
  Put(1, 0, locked);
  Put(2, 0, counting);
  Put(3, 0, Item(2100, 1));
  EXPECT_EQ(ToVector(logic->GetGiftHelpPos()), (Cells{{0, 0}, {1, 0}}));
  // While some box is opening, a locked one cannot be started, so its hint goes; the box without a
  // lock keeps its own.
  logic->m_hasUnlockingGift = true;
  EXPECT_EQ(ToVector(logic->GetGiftHelpPos()), (Cells{{0, 0}}));
  // On a full board the contents of a box would have no place to go, so even open boxes are passed
  // over.
  FillBoard(2100);
  EXPECT_TRUE(logic->GetGiftHelpPos().empty());
}

TEST_F(HintsTest, ResourceHintsAreFreeResourceItemsAtTheirTopLevel) {
  // Level 1 of a chain that ends at level 2, so it can still be merged and is not offered.
  Put(0, 0, Item(2401));
  Put(1, 0, Item(2402));
  Put(2, 0, Item(2402, 1));
  Put(3, 0, Item(107));  // top level, but no resource
  Put(4, 2, Item(2402));
  EXPECT_EQ(ToVector(logic->GetMaxLevelResourcePos()), (Cells{{1, 0}, {4, 2}}));
}

TEST_F(HintsTest, MergePairs) {
  struct Case {
    const char* name;
    // The player's merge level decides whether items under a cobweb take part: up to 5 they do,
    // from 6 they do not.
    int32_t mergeLevel;
    bool onlyContainer;
    std::vector<std::pair<Position, std::shared_ptr<UserMergeData::MergeItem>>> items;
    std::vector<std::pair<int32_t, int32_t>> task;
    Pairs expected;
  };
  auto lockedGift = [] {
    auto g = Item(2100);
    g->giftLock = true;
    return g;
  };
  // In the first two cases the same three items give different pairs. At level 5 the free 101 at
  // (0, 0) goes with the cobweb item at (1, 0), and the one at (2, 0) stays alone because an id
  // gives one pair. At level 6 the cobweb item drops out and the two free ones pair.
  const std::vector<Case> cases = {
      {"up to merge level 5 a cobweb pair comes first and uses up the id",
       5,
       false,
       {{{0, 0}, Item(101)}, {{1, 0}, Item(101, 1)}, {{2, 0}, Item(101)}},
       {},
       {{{{0, 0}, {1, 0}}}}},
      {"from merge level 6 only free pairs",
       6,
       false,
       {{{0, 0}, Item(101)}, {{1, 0}, Item(101, 1)}, {{2, 0}, Item(101)}},
       {},
       {{{{0, 0}, {2, 0}}}}},
      {"one pair per id, ids in ascending order",
       6,
       false,
       {{{0, 0}, Item(402)}, {{0, 1}, Item(101)}, {{0, 2}, Item(402)}, {{0, 3}, Item(101)}, {{0, 4}, Item(101)}},
       {},
       {{{{0, 1}, {0, 3}}}, {{{0, 0}, {0, 2}}}}},
      {"an item a task asks for is never a pair", 6, false, {{{0, 0}, Item(401)}, {{0, 1}, Item(401)}}, {{401, 5}}, {}},
      {"two items at the top level are never a pair", 6, false, {{{0, 0}, Item(107)}, {{0, 1}, Item(107)}}, {}, {}},
      {"only generators",
       6,
       true,
       {{{0, 0}, Item(101)}, {{0, 1}, Item(101)}, {{1, 0}, Item(301)}, {{1, 1}, Item(301)}},
       {},
       {{{{1, 0}, {1, 1}}}}},
      {"open gift boxes are passed over, locked ones pair",
       6,
       false,
       {{{0, 0}, Item(2100)},
        {{0, 1}, Item(2100)},
        {{1, 0}, lockedGift()},
        {{1, 1}, Item(2100)},
        {{1, 2}, lockedGift()}},
       {},
       {{{{1, 0}, {1, 2}}}}},
      {"a cobweb item with no free partner gives nothing",
       5,
       false,
       {{{0, 0}, Item(101, 1)}, {{0, 1}, Item(101, 1)}},
       {},
       {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    LocalUser::Current->MergeLevel = c.mergeLevel;
    for (auto& cell : logic->userMergeData->mergeItems.Cells()) cell = nullptr;
    tasks.tasks.clear();
    if (!c.task.empty()) tasks.AddTask(c.task);
    // A copy goes on the board, so the items of the case table stay as written.
    for (const auto& [cell, item] : c.items) Put(cell.x, cell.y, item->Copy());
    // The cells were cleared without the logic knowing, so it has to be told before it is asked
    // for pairs.
    logic->OnItemCountChange();
    EXPECT_EQ(ToVector(logic->GetMergeItemPos(c.onlyContainer)), c.expected);
  }
}

TEST_F(HintsTest, LockedGeneratorPiecesAreOfferedWhenTheirMergedLevelCanProduce) {
  // A piece counts as 2 to the power of its level, so a 301 is worth 2. The sum needs 4 for level
  // 2 and 8 for level 3.
  Put(0, 0, Item(301));
  Put(1, 0, Item(301));
  Put(2, 0, Item(301, 1));
  // 2 + 2 + 2 = 6: merged they reach level 2, whose generator produces.
  EXPECT_EQ(logic->GetLockContainerPos(3), (Cells{{0, 0}, {1, 0}, {2, 0}}));
  // The pieces still add up to 6, but with times at 0 the level 2 generator gives nothing, so
  // merging them would not help.
  data.containerConfig.find(302)->second.times = 0;
  Reload();
  EXPECT_TRUE(logic->GetLockContainerPos(3).empty());
  // A cooling piece does not count: 2 + 2 = 4 still reaches level 2.
  data.containerConfig.find(302)->second.times = 10;
  Reload();
  logic->GetAreaItem(1, 0)->containerCdPart = {Now() + 60 * kSec};
  EXPECT_EQ(logic->GetLockContainerPos(3), (Cells{{0, 0}, {2, 0}}));
  for (auto& cell : logic->userMergeData->mergeItems.Cells()) cell = nullptr;
  EXPECT_TRUE(logic->GetLockContainerPos(3).empty());
}

TEST_F(HintsTest, ProducersListEveryLevelFromTheTopAndBasketsHoldingAGenerator) {
  Put(0, 0, Item(301));
  Put(1, 0, Item(303));
  Put(2, 0, Item(303, 1));  // under a cobweb: not a producer
  Put(3, 0, Item(300));     // level 0 has no generator configuration
  auto basket = Item(5400);
  // The basket finds its contents through this group number, which has to match the bagGroupId of
  // a record in containerBag. The record alone is not enough: while its item list is empty, the
  // basket is no producer.
  basket->containerBagGroupId = 3;
  Put(4, 0, basket);
  auto record = std::make_shared<UserMergeData::ContainerBag>();
  record->bagGroupId = 3;
  logic->userMergeData->containerBag.push_back(record);
  EXPECT_EQ(logic->GetCanProductPos(3), (Cells{{1, 0}, {0, 0}}));
  // Level by level from 4 down to 0 the result is: basket; 303, basket; basket; 301, basket;
  // basket. That makes seven entries, five of them the same cell, so a caller must expect repeats.
  record->mergeItemList.push_back(Item(302));
  // The basket is a candidate at every level of the chain.
  EXPECT_EQ(logic->GetCanProductPos(3), (Cells{{4, 0}, {1, 0}, {4, 0}, {4, 0}, {0, 0}, {4, 0}, {4, 0}}));
}

TEST_F(HintsTest, TipPositionsAreProducersThenLowerLevelPairsThenLockedPiecesThenTheProducersChain) {
  // Lower levels lying twice (one of them free) are appended; a level lying once is not.
  Put(0, 0, Item(301));
  // Item 103 is wanted. Chain 1 comes from generator 301, so (0, 0) leads; the two 101 follow as a
  // pair, while the single 102 adds nothing.
  Put(1, 0, Item(101));
  Put(1, 1, Item(101, 1));
  Put(2, 0, Item(102));
  EXPECT_EQ(logic->GetTipPosition(103), (Cells{{0, 0}, {1, 0}, {1, 1}}));
  // Two cobweb items of a lower level are no help.
  logic->RemoveAreaItem({1, 0});
  Put(1, 2, Item(101, 1));
  EXPECT_EQ(logic->GetTipPosition(103), (Cells{{0, 0}}));
  // Without a producer the locked pieces of the producing chain.
  logic->RemoveAreaItem({0, 0});
  // Two pieces of worth 2 reach 4, which is level 2, and 302 can produce. Both lie under a cobweb,
  // so neither is a producer by itself.
  Put(5, 5, Item(301, 1));
  Put(5, 6, Item(301, 1));
  EXPECT_EQ(logic->GetTipPosition(103), (Cells{{5, 5}, {5, 6}}));
  // An item no generator makes has no tip.
  EXPECT_TRUE(logic->GetTipPosition(2400).empty());
}

// Generators of chain 3 come from chain 8 and chain 8 from chain 3: the lookup of the producers'
// chain must end at the repeat instead of running forever.
TEST_F(HintsTest, TipPositionsStopWhereTheProducerChainLeadsBack) {
  // This closes the loop: 802 makes an item of chain 3 and 303 one of chain 8. Looking for 101
  // goes from chain 3 to chain 8 and back to chain 3, where it stops with one logged error.
  data.containerConfig.Add(802, Generator({Product(300, 1)}));
  data.containerConfig.find(303)->second.products.push_back(Product(800, 1));
  Reload();
  EXPECT_TRUE(logic->GetTipPosition(101).empty());
  EXPECT_EQ(Count(engine::LogLevel::Error, "lead back to group 3"), 1);
  // The chain is followed while it does not repeat: a producer of chain 8 on the board is found.
  logs.clear();
  // Chain 8 is reached before the repeat, so a free 802 ends the search with a result and nothing
  // is logged.
  Put(3, 3, Item(802));
  EXPECT_EQ(logic->GetTipPosition(101), (Cells{{3, 3}}));
  EXPECT_EQ(Count(engine::LogLevel::Error, "lead back"), 0);
}

}  // namespace
}  // namespace lk
