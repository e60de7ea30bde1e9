// Generator baskets on the board: the grant, gathering with its flights, choosing and taking out
// a stored generator, and the daily reset of the active generators. Shipped item tables: group 3
// is a chain of CD generators 300-304, 54 the basket.
#include <algorithm>

#include "board/basket_seams.h"
#include "main_road_fixture.h"

namespace lk::test {
namespace {

// Adds the change of the active generator to the same log as the other view calls, so a test can
// compare the whole sequence.
class BasketView : public RoadView {
 public:
  using RoadView::RoadView;
  void PlayChangeContainerBagItem(int32_t x, int32_t y) override { Add("PlayChangeContainerBagItem " + P(x, y)); }
};

// Holds the flights until a test lands them.
struct Flights : IBasketFlightPlayer {
  std::vector<BasketFlight> flights;
  void Play(BasketFlight f) override { flights.push_back(std::move(f)); }
  // Runs the callback but leaves the flight in the vector, so the indexes of the others stay valid
  // and a test can land them in any order. Landing the same index twice would run its callback
  // twice.
  void Land(size_t i) {
    if (flights[i].onComplete) flights[i].onComplete();
  }
};

struct Windows : IBasketWindows {
  int basketBoardRefreshes = 0;
  // A fixed point that cannot be mistaken for a cell, so a flight starting at 50, 60 is known to
  // come from the bag button.
  engine::Vector3 GetBagBtnPos() override { return {50, 60, 0}; }
  void RefreshBasketBoard() override { ++basketBoardRefreshes; }
};

// Records whole rewards, the merge id included.
struct Pipeline : IGameRewardManager {
  std::vector<std::string> rewards;
  IGameRewardManager& Append(const MergeReward& r, std::string_view s) override {
    // One line per reward: type as a number, merge id, count and source, as in "4 5400 x6
    // ContainerBasket".
    rewards.push_back(std::to_string(static_cast<int>(r.type)) + " " + std::to_string(r.mergeId) + " x" +
                      std::to_string(r.count) + " " + std::string(s));
    return *this;
  }
  // Returns the pipeline itself so that a chained call can go on; the box id is not recorded.
  IGameRewardManager& BoxId(int32_t) override { return *this; }
};

class BasketTest : public RoadTest {
 protected:
  // The view factory and both seams are set before Board(), so the logic is built and first drawn
  // with the recorders in place.
  void SetUp() override {
    RoadTest::SetUp();
    ProvideTestView([this] {
      auto v = std::make_unique<BasketView>(&viewCalls, &pendingShow);
      // The factory gives ownership away with the return, so this raw pointer is good only as long
      // as the receiver keeps the view.
      view = v.get();
      return v;
    });
    Seam<IBasketFlightPlayer>::Replace(&flights);
    Seam<IBasketWindows>::Replace(&windows);
    Board();
  }
  // Both seams point at members of this fixture. They are cleared here because the seams are
  // global and would otherwise keep pointers to a destroyed object in the next test.
  void TearDown() override {
    Seam<IBasketFlightPlayer>::Replace(nullptr);
    Seam<IBasketWindows>::Replace(nullptr);
    RoadTest::TearDown();
  }

  // A generator of group 3, so Gen(1) has merge id 301. With the default empty products it has
  // nothing to give, which the daily reset treats as not ready.
  static std::shared_ptr<UserMergeData::MergeItem> Gen(int32_t level, std::vector<int32_t> products = {}) {
    auto g = std::make_shared<UserMergeData::MergeItem>(3, level);
    g->products = std::move(products);
    return g;
  }
  // A basket of group 3 at `cell` holding `stored`, in that order.
  std::shared_ptr<UserMergeData::ContainerBag> PutBasket(
      Position cell, std::vector<std::shared_ptr<UserMergeData::MergeItem>> stored) {
    auto item = Item(5400);
    // The item on the board and the record with the stored generators are two objects joined only
    // by the group id, so both must carry the same 3.
    item->containerBagGroupId = 3;
    Put(cell.x, cell.y, item);
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = 3;
    bag->mergeItemList = std::move(stored);
    logic->userMergeData->containerBag.push_back(bag);
    // The logic shares this record, so the caller sees later changes to the list and to the
    // selected index through the returned pointer.
    return bag;
  }
  std::vector<int32_t> Levels(const UserMergeData::ContainerBag& bag) const {
    std::vector<int32_t> out;
    for (const auto& g : bag.mergeItemList) out.push_back(g->mergeLevel);
    return out;
  }
  // Fills the empty cells of the 7 by 9 board and leaves items already placed, the basket among
  // them, where they are. Place those items first.
  void FillBoardExcept(std::vector<Position> free) {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!logic->GetAreaItem(x, y) && std::find(free.begin(), free.end(), Position(x, y)) == free.end())
          logic->userMergeData->mergeItems(x, y) = Item(101);
    // The cells were written directly, past the placement code, so the counts have to be rebuilt
    // by hand.
    logic->RefreshItemCount();
  }

  // The view calls without the count and floor refreshes that every placement makes.
  std::vector<std::string> Drawn() const {
    std::vector<std::string> out;
    for (const auto& c : viewCalls)
      if (c != "OnItemCountChange" && c != "RefreshBg") out.push_back(c);
    return out;
  }

  // The screen point at the centre of a cell (no game camera: screen and world coincide).
  static BoardGesture At(Position p) {
    BoardGesture g;
    g.position = {MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(p.x),
                  MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(p.y)};
    return g;
  }
  // A full gesture with a single movement straight to the target. The release repeats the target
  // point, and that is where the drop lands.
  void Drag(Position from, Position to) {
    logic->OnTouchBegin(At(from));
    logic->OnTouchMove(At(to));
    logic->OnTouchEnd(At(to));
  }

  Flights flights;
  Windows windows;
};

TEST_F(BasketTest, GrantQueuesSixBasketsAndEndsTheRewardBatch) {
  // The grant itself is the same in both states; only the refresh of the gift button depends on
  // whether the board is being played.
  for (bool playing : {true, false}) {
    SCOPED_TRACE(playing);
    Pipeline pipeline;
    Seam<IGameRewardManager>::Replace(&pipeline);
    // The first pass leaves this flag at 1, so it goes back to 0 to let the second pass show that
    // the grant sets it again.
    DB::SetInt("IsBasketUser", 0);
    n.finished = 0;
    screens.calls.clear();
    logic->SetIsPlaying(playing);
    logic->SendContainerBasket();
    EXPECT_EQ(pipeline.rewards, (std::vector<std::string>{"4 5400 x6 ContainerBasket"}));
    EXPECT_EQ(DB::GetInt("IsBasketUser"), 1);
    EXPECT_EQ(n.finished, 1);
    EXPECT_EQ(std::count(screens.calls.begin(), screens.calls.end(), "RefreshGiftBtn"), playing ? 1 : 0);
  }
  // The pipeline was local to the loop body, so the seam is handed back to the fixture's own
  // recorder before anything else can use it.
  Seam<IGameRewardManager>::Replace(&n);
}

// Three generators of level 1 are gathered, two from the board and one from the bag. Two of them
// merge into a level 2 and the third is left over, which gives the list 2, 1.
TEST_F(BasketTest, GatheringTakesBoardAndBagGeneratorsMergesAndFinishesOnTheLastBoardFlight) {
  auto bag = PutBasket({3, 4}, {});
  Put(0, 0, Gen(1, {101}));
  Put(5, 2, Gen(1, {101, 101}));
  Put(1, 1, Gen(1), true);
  Put(2, 2, Item(101));  // another group stays
  viewCalls.clear();
  n.calls.clear();

  logic->OneClickMergeAllBagItem({3, 4});

  EXPECT_FALSE(logic->GetAreaItem(0, 0));
  EXPECT_FALSE(logic->GetAreaItem(5, 2));
  EXPECT_FALSE(logic->GetBagItem(1, 1));
  EXPECT_TRUE(logic->GetAreaItem(2, 2));
  EXPECT_EQ(Levels(*bag), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"RefreshItem 0,0", "RefreshItem 5,2", "RefreshBag 1,1"}));
  // The merge reaches level 2 of group 3 for the first time here, so the calls end with the
  // announcement "3 2".
  EXPECT_EQ(n.calls, (std::vector<std::string>{"MenuOnPushToBag 1", "UINewContainer 3 2"}));
  EXPECT_EQ(logic->GetUserMergedInfo(3, 2), 2);
  // There is one flight for each gathered generator, not for each entry left after merging: three
  // flights for two entries. The board flights come first, in scan order, and the bag flight last.
  ASSERT_EQ(flights.flights.size(), 3u);
  EXPECT_EQ(flights.flights[0].from, engine::Vector3(0, 0, 0));
  EXPECT_EQ(flights.flights[1].from, engine::Vector3(5, 2, 0));
  EXPECT_EQ(flights.flights[2].from, engine::Vector3(50, 60, 0));
  for (const auto& f : flights.flights) {
    EXPECT_EQ(f.to, engine::Vector3(3, 4, 0));
    // The icon is that of the generator as it was gathered, level 1, although the list has already
    // been merged when the flights start.
    EXPECT_EQ(f.icon, manager->GetItemIcon(3, 1));
  }

  viewCalls.clear();
  // Landing out of order shows that the finish belongs to flight 1, the last one from the board,
  // and not to flight 2, the last one in the list.
  flights.Land(0);
  flights.Land(2);
  EXPECT_TRUE(Drawn().empty()) << "only the last board flight finishes";
  flights.Land(1);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"RefreshItem 3,4", "PlayBlockEffect 3,4 Effect_Container_Merge",
                                               "PlayBlockAnimation 3,4 Ani_ContainerClick"}));
}

// With no board flight to carry the finish, the last bag flight takes it over. Levels 1 and 2
// differ, so nothing merges and no merge effect is expected. The list comes out highest level
// first although the level 1 lies in the earlier bag cell.
TEST_F(BasketTest, GatheringFromTheBagOnlyFinishesOnTheLastBagFlightWithoutMergeEffect) {
  auto bag = PutBasket({3, 4}, {});
  Put(0, 0, Gen(1), true);
  Put(0, 1, Gen(2), true);
  logic->OneClickMergeAllBagItem({3, 4});
  EXPECT_EQ(Levels(*bag), (std::vector<int32_t>{2, 1}));
  ASSERT_EQ(flights.flights.size(), 2u);
  viewCalls.clear();
  flights.Land(0);
  EXPECT_TRUE(Drawn().empty());
  flights.Land(1);
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"RefreshItem 3,4", "PlayBlockAnimation 3,4 Ani_ContainerClick"}));
}

TEST_F(BasketTest, WithoutAStateToFlyInTheGatheringLandsAtOnce) {
  // Without a player no completion callback could ever run, so the finishing steps must happen
  // inside the call itself, after the gathered cell is redrawn.
  Seam<IBasketFlightPlayer>::Replace(nullptr);
  auto bag = PutBasket({3, 4}, {Gen(1)});
  Put(0, 0, Gen(1));
  viewCalls.clear();
  logic->OneClickMergeAllBagItem({3, 4});
  // The stored level 1 takes part in the merge as well: 1 from the basket and 1 from the board
  // leave a single 2.
  EXPECT_EQ(Levels(*bag), (std::vector<int32_t>{2}));
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"RefreshItem 0,0", "RefreshItem 3,4",
                                               "PlayBlockEffect 3,4 Effect_Container_Merge",
                                               "PlayBlockAnimation 3,4 Ani_ContainerClick"}));
  EXPECT_EQ(Count(engine::LogLevel::Error, "Can't fly Effect_CollectFly"), 1);
}

TEST_F(BasketTest, GatheringWithNothingOfTheGroupOrNoBasketChangesNothing) {
  auto bag = PutBasket({3, 4}, {Gen(2)});
  Put(0, 0, Item(101));
  Put(1, 0, Gen(1));
  auto stray = Item(5400);  // a basket item without a record
  stray->containerBagGroupId = 6;
  Put(2, 0, stray);
  viewCalls.clear();
  // The first two calls are made while a generator of group 3 still lies at (1, 0), so they are
  // turned away because of the cell they name and not for lack of something to gather.
  logic->OneClickMergeAllBagItem({2, 0});  // no record
  logic->OneClickMergeAllBagItem({0, 0});  // not a basket
  // Takes the last loose generator away directly in the data, so the counts are refreshed before
  // the third call.
  logic->userMergeData->mergeItems(1, 0) = nullptr;
  logic->RefreshItemCount();
  logic->OneClickMergeAllBagItem({3, 4});  // nothing of group 3 left anywhere
  EXPECT_EQ(Levels(*bag), (std::vector<int32_t>{2}));
  EXPECT_TRUE(Drawn().empty());
  EXPECT_TRUE(flights.flights.empty());
  EXPECT_TRUE(n.calls.empty());
}

// The dropped level 1 meets the stored level 1 and they become a 2. The dropped level 2 finds no
// equal, so both stay, with the higher level in front.
TEST_F(BasketTest, ADroppedGeneratorJoinsItsBasketAndMergesWithAnEqualOne) {
  struct Case {
    int32_t dropped;
    std::vector<int32_t> levels;
    bool merges;
  };
  for (const Case& c : {Case{1, {2}, true}, Case{2, {2, 1}, false}}) {
    SCOPED_TRACE(c.dropped);
    // A new board for each case, so the basket record and items of the case before cannot take
    // part.
    logic.reset();
    Board();
    auto bag = PutBasket({3, 4}, {Gen(1)});
    Put(0, 0, Gen(c.dropped, {101}));
    viewCalls.clear();
    Drag({0, 0}, {3, 4});
    EXPECT_FALSE(logic->GetAreaItem(0, 0));
    EXPECT_EQ(Levels(*bag), c.levels);
    // Drawn() returns a new vector on each call. The result is kept so that both searches and the
    // end iterators belong to the same one.
    const auto drawn = Drawn();
    auto effect = std::find(drawn.begin(), drawn.end(), "PlayBlockEffect 3,4 Effect_Container_Merge");
    auto click = std::find(drawn.begin(), drawn.end(), "PlayBlockAnimation 3,4 Ani_ContainerClick");
    EXPECT_EQ(effect != drawn.end(), c.merges);
    ASSERT_NE(click, drawn.end());
    if (c.merges) {
      // The merge effect has to be started before the click animation, so its place in the log
      // must be the lower one.
      EXPECT_LT(effect - drawn.begin(), click - drawn.begin());
    }
  }
}

// Of three loose 301s one goes into the basket, leaving a count of 2. The 302 made by the merge
// lives in the record and not on the board, so its count stays 0.
TEST_F(BasketTest, AMergeInsideTheBasketLeavesTheCountsOfLooseGeneratorsAlone) {
  auto bag = PutBasket({3, 4}, {Gen(1)});
  Put(0, 0, Gen(1, {101}));
  Put(1, 0, Gen(1, {101}));
  Put(2, 0, Gen(1, {101}));
  ASSERT_EQ(logic->GetAreaItemCount(301), 3);
  Drag({0, 0}, {3, 4});
  ASSERT_EQ(Levels(*bag), std::vector<int32_t>{2});
  EXPECT_EQ(logic->GetAreaItemCount(301), 2) << "the two still on the board";
  EXPECT_EQ(logic->GetAreaItemCount(302), 0) << "the merged one is in the basket";
}

TEST_F(BasketTest, TakingOutEntryZeroKeepsTheActiveGeneratorAndUsesTheNearestEmptyCell) {
  auto a = Gen(3), b = Gen(2), c = Gen(1);
  auto bag = PutBasket({4, 4}, {a, b, c});
  bag->curSelectIndex = 2;
  // Seen from (4, 4), the squared distance is 2 to (5, 5), 4 to (4, 6) and 32 to (0, 0). Counted
  // in steps, the first two would tie at 2, so the cells also fix how distance is measured.
  FillBoardExcept({{0, 0}, {5, 5}, {4, 6}});
  logic->SetSelectPos({4, 4}, false);
  viewCalls.clear();
  analytics.calls.clear();

  logic->PopOutBasketItem(3, 0);

  EXPECT_EQ(logic->GetAreaItem(5, 5), a) << "(5, 5) lies nearer to the basket than (4, 6) and (0, 0)";
  EXPECT_EQ(bag->mergeItemList, (std::vector<std::shared_ptr<UserMergeData::MergeItem>>{b, c}));
  // Removing entry 0 moves every later entry down by one. The index goes from 2 to 1 so that it
  // still names the same generator c.
  EXPECT_EQ(bag->curSelectIndex, 1);
  EXPECT_EQ(bag->GetItem(), c);
  EXPECT_TRUE(logic->HasMergeItem(303));
  EXPECT_EQ(Drawn(), (std::vector<std::string>{"RefreshItem 4,4", "RefreshItem 5,5"}));
  EXPECT_EQ(windows.basketBoardRefreshes, 1);
  EXPECT_EQ(analytics.calls, (std::vector<std::string>{"Event ContainerBasket:ThrowOut"}));
}

TEST_F(BasketTest, TakingOutTheActiveOrALaterEntryRemovesExactlyThatEntry) {
  struct Case {
    int32_t index, selected, expectedSelected;
  };
  // Taking out active entry 1 keeps index 1, which now names the entry that followed. Taking out
  // entry 2 does not touch index 0 before it. An index of -1 ends as 0.
  for (const Case& t : {Case{1, 1, 1}, Case{2, 0, 0}, Case{1, -1, 0}}) {
    SCOPED_TRACE(t.index);
    logic.reset();
    Board();
    std::vector<std::shared_ptr<UserMergeData::MergeItem>> stored{Gen(3), Gen(2), Gen(1)};
    auto bag = PutBasket({0, 0}, stored);
    bag->curSelectIndex = t.selected;
    logic->PopOutBasketItem(3, t.index);
    // From the corner, (0, 1) and (1, 0) are equally near, and the first in scan order is
    // expected. The pointers are compared, so it must be the stored object itself and not an equal
    // copy.
    EXPECT_EQ(logic->GetAreaItem(0, 1), stored[static_cast<size_t>(t.index)]);
    auto left = stored;
    left.erase(left.begin() + t.index);
    EXPECT_EQ(bag->mergeItemList, left);
    EXPECT_EQ(bag->curSelectIndex, t.expectedSelected);
  }
}

TEST_F(BasketTest, TakingOutIsRefusedOutsideTheListOffTheBoardAndOnAFullBoard) {
  struct Case {
    const char* name;
    int32_t index;
    std::function<void()> arrange;
    const char* log;
  };
  // The list holds two entries, so 2 is the first index past its end. A full board is a normal
  // situation and has no error text to check, unlike the other three cases.
  const std::vector<Case> cases = {
      {"index past the end", 2, [] {}, "no entry 2"},
      {"negative index", -1, [] {}, "no entry -1"},
      {"basket not on the board", 0, [this] { logic->userMergeData->mergeItems(3, 4) = nullptr; },
       "is not on the board"},
      {"full board", 0, [this] { FillBoardExcept({}); }, nullptr},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    logic.reset();
    Board();
    std::vector<std::shared_ptr<UserMergeData::MergeItem>> stored{Gen(2), Gen(1)};
    auto bag = PutBasket({3, 4}, stored);
    bag->curSelectIndex = 1;
    c.arrange();
    // Cleared after the arrangement, because filling the board or building it makes calls of its
    // own.
    logs.clear();
    viewCalls.clear();
    analytics.calls.clear();
    logic->PopOutBasketItem(3, c.index);
    // A refusal must come before any change: same entries, same index, nothing redrawn and no
    // event sent.
    EXPECT_EQ(bag->mergeItemList, stored);
    EXPECT_EQ(bag->curSelectIndex, 1);
    EXPECT_TRUE(Drawn().empty());
    EXPECT_TRUE(analytics.calls.empty());
    if (c.log) {
      EXPECT_EQ(Count(engine::LogLevel::Error, c.log), 1);
    }
  }
}

TEST_F(BasketTest, ChoosingTheActiveGenerator) {
  // The third entry is 309, which lies outside the chain and has no generator data, so it can be
  // stored but not made active.
  auto bag = PutBasket({3, 4}, {Gen(2), Gen(1), std::make_shared<UserMergeData::MergeItem>(3, 9)});
  logic->SetSelectPos({3, 4}, false);
  viewCalls.clear();
  logic->SelectBasketItem(3, 1);
  EXPECT_EQ(bag->curSelectIndex, 1);
  // The raw log is compared here and not Drawn(), so even a count or floor refresh would fail the
  // test.
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"PlayChangeContainerBagItem 3,4"}));
  viewCalls.clear();
  logic->SelectBasketItem(3, 1);  // already active
  logic->SelectBasketItem(3, 2);  // no generator record
  logic->SelectBasketItem(3, 5);  // outside the list
  logic->SelectBasketItem(6, 0);  // no such basket
  EXPECT_EQ(bag->curSelectIndex, 1);
  EXPECT_TRUE(viewCalls.empty());
  // The index outside the list is reported in the log.
  EXPECT_EQ(Count(engine::LogLevel::Error, "SelectBasketItem: no entry 5"), 1);
}

TEST_F(BasketTest, DailyResetShowsTheFirstReadyGeneratorOncePerDay) {
  struct Basket {
    std::vector<std::shared_ptr<UserMergeData::MergeItem>> stored;
    int32_t selected, expected;
  };
  auto refilled = Gen(1);
  refilled->refillProducts = {101};
  std::vector<Basket> baskets = {
      {{Gen(2), Gen(1, {101}), Gen(0, {101})}, 2, 1},  // entry 0 is empty: entry 1 is the first ready
      {{Gen(2), refilled}, 1, 1},                      // a refill counts as ready
      {{Gen(2, {101}), Gen(1, {101})}, 0, 0},          // already on the first
      {{Gen(2), Gen(1)}, 1, 1},                        // none ready: the index stays
  };
  // The records are added without a basket item on the board, since the reset works on the list of
  // records alone.
  for (const auto& b : baskets) {
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->mergeItemList = b.stored;
    bag->curSelectIndex = b.selected;
    logic->userMergeData->containerBag.push_back(bag);
  }
  viewCalls.clear();
  logic->ResetContainerBasket();
  for (size_t i = 0; i < baskets.size(); ++i)
    EXPECT_EQ(logic->userMergeData->containerBag[i]->curSelectIndex, baskets[i].expected) << i;
  // One refresh of the whole area serves all four baskets, including those whose index did not
  // change.
  EXPECT_EQ(viewCalls, (std::vector<std::string>{"RefreshArea"}));
  EXPECT_EQ(DB::GetInt("ResetContainerBagPerDay"), 1);

  // Entry 1 would again be the first ready one, so an index still at 2 after the second call shows
  // that the stored mark stopped it.
  logic->userMergeData->containerBag[0]->curSelectIndex = 2;
  viewCalls.clear();
  logic->ResetContainerBasket();
  EXPECT_EQ(logic->userMergeData->containerBag[0]->curSelectIndex, 2);
  EXPECT_TRUE(viewCalls.empty());
}

}  // namespace
}  // namespace lk::test
