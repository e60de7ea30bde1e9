// The repair of a loaded board record, the one-time redraw of pending products and the merging of
// generators inside a basket.
#include "board/main_road_seams.h"
#include "merge_logic_fixture.h"
#include "shell/merge_project_setting.h"

namespace lk::test {
namespace {

using MI = UserMergeData::MergeItem;
using MIPtr = std::shared_ptr<MI>;
using Unlock = MergeBagConfig::UnlockType;

// The container store as the basket repair asks it.
struct Store : IBoardChainRules {
  // The two fields decide the answers about where a basket is; GetItemState gives the same state
  // for whatever id is asked. The other members do nothing or answer no, so no chain is retired
  // through this store.
  bool active = false;
  StoreState state = StoreState::None;
  bool IsNewRule() override { return false; }
  bool IsBaseContainer(int32_t) override { return false; }
  bool EndDisuseChain(int32_t, int32_t) override { return false; }
  void OnEndDisuseChain() override {}
  void OnContainerLevelUp(int32_t) override {}
  StoreState GetItemState(int32_t) override { return state; }
  bool IsStoreActive() override { return active; }
  void MoveToStore(int32_t, int32_t, int32_t) override {}
};

// The engine's tables plus the retired chains 14 and 16 with their replacements 28 (and 4), a
// generator 300 of 10 charges, a level-5 generator 305 for the top of a basket chain, and groups
// 13 and 18 left out of the group table.
class RepairTest : public EngineTest {
 protected:
  void LoadTables() override {
    EngineTest::LoadTables();
    // This has to be a copy, because the manager that owns the table is destroyed below before the
    // changed table is loaded.
    MergeData d = manager->mergeData;
    d.groupConfig.Add(14, Group(5, "yarn_"));
    d.groupConfig.Add(16, Group(7, "vase_"));
    d.groupConfig.Add(28, Group(5, "ribbon_"));
    d.groupConfig.at(3).maxLevel = 5;
    d.containerConfig.at(300).times = 10;
    auto top = Generator({Product(101, 1)});
    top.times = 8;
    d.containerConfig.Add(305, top);
    MergeBagConfig bag;
    // One slot lies inside the page with four neighbours, the other in the last corner with only
    // two.
    for (Position p : {Position(3, 4), Position(6, 8)}) bag.lockItems(p.x, p.y).unlockType = slotType;
    assets["MergeBagConfig"] = KsJson::ToEngineJson(bag);
    manager.reset();
    Load(d);
  }
  // The project setting and the seam outlive a test. The seam may point at a store held by the
  // fixture, so it has to be cleared before the fixture is destroyed.
  void TearDown() override {
    MergeProjectSetting::m_current.reset();
    Seam<IBoardChainRules>::Replace(nullptr);
    EngineTest::TearDown();
  }
  void SetBuild(int64_t code) {
    MergeProjectSetting::m_current = std::make_shared<KsProject>();
    MergeProjectSetting::m_current->code = code;
  }
  static MIPtr New(int32_t id, int32_t lock = 0) { return Item(id, lock); }
  // Gives 0 for an id without a record. The tests read 1 as seen, 2 as owned and 3 as claimed.
  static int32_t State(const UserMergeData& d, int32_t id) {
    int32_t s = 0;
    d.mergedInfos.TryGetValue(id, s);
    return s;
  }
  static std::vector<int32_t> Queue(const UserMergeData& d) {
    std::vector<int32_t> out;
    for (const auto& r : d.rewardItems) out.push_back(r->mergeId);
    return out;
  }
  static std::shared_ptr<UserMergeData::RewardItem> Reward(int32_t id) {
    auto r = std::make_shared<UserMergeData::RewardItem>();
    r->mergeId = id;
    return r;
  }
  // Counts messages that contain the text, so a short part such as an id can match more than one
  // kind of message.
  int LogsWith(std::string_view part) const {
    int n = 0;
    for (const auto& l : logs)
      if (l.text.find(part) != std::string::npos) ++n;
    return n;
  }

  // Read while LoadTables builds the bag table, so a test that changes it has to load the tables
  // again before it takes effect.
  Unlock slotType = Unlock::ByCoin;
};

TEST_F(RepairTest, ItemsOfUnknownGroupsOrLevelsAreDroppedFromTheirOwnGrid) {
  struct Case {
    int32_t group, level;
  };
  for (const Case& c : {Case{99, 1}, Case{1, 8}, Case{1, -1}}) {
    SCOPED_TRACE(c.group * 100 + c.level);
    logs.clear();
    UserMergeData d;
    // A good item sits in the same cell of the other grid, so a repair that cleared the wrong grid
    // would be noticed.
    d.mergeItems(2, 3) = New(101);
    // Built from group and level because an id cannot carry level -1: 1 * 100 - 1 is 99, which
    // reads as group 0, level 99.
    auto bad = std::make_shared<MI>(c.group, c.level);
    d.bagItems(2, 3) = bad;
    d.CheckUserData();
    EXPECT_FALSE(d.bagItems(2, 3));
    ASSERT_TRUE(d.mergeItems(2, 3));
    EXPECT_EQ(d.mergeItems(2, 3)->MergeId(), 101);
    // The message speaks of the play area even though the dropped item lay in the bag, so the log
    // text does not tell which grid was affected.
    EXPECT_EQ(
        LogsWith("游戏区保存的元素已经被删除 group:" + std::to_string(c.group) + " level:" + std::to_string(c.level)),
        1);
  }
}

TEST_F(RepairTest, GroupsThirteenAndEighteenSkipTheGroupTableAndLoseProductsWithoutAGenerator) {
  UserMergeData d;
  d.mergeItems(0, 0) = New(1302);
  d.mergeItems(0, 0)->products = {101};
  d.bagItems(0, 0) = New(1805);
  d.bagItems(0, 0)->products = {101, 102};
  d.CheckUserData();
  // Both items stay although their groups are not in the group table, which would cost group 99
  // its cell. Only the products go, as no generator stands behind them.
  ASSERT_TRUE(d.mergeItems(0, 0));
  ASSERT_TRUE(d.bagItems(0, 0));
  EXPECT_TRUE(d.mergeItems(0, 0)->products.empty());
  EXPECT_TRUE(d.bagItems(0, 0)->products.empty());
}

TEST_F(RepairTest, AnEmptyCellMarkerBecomesEmptyWithoutDiscoveryOrLog) {
  UserMergeData d;
  // A default item is how an empty cell can appear in a record. It has to become null quietly,
  // without being reported as an item of a deleted group.
  d.mergeItems(1, 1) = std::make_shared<MI>();
  logs.clear();
  d.CheckUserData();
  EXPECT_FALSE(d.mergeItems(1, 1));
  EXPECT_EQ(d.mergedInfos.Count(), 0u);
  EXPECT_EQ(LogsWith("AddMergeID"), 0);
  EXPECT_EQ(LogsWith("游戏区保存的元素已经被删除"), 0);
}

TEST_F(RepairTest, BubblesWithoutAGroupAreKeptAsTheyAre) {
  const int64_t expiry = BoardShell::NowTicks() + 600 * kSec;
  // Either field alone marks a bubble: the id it came from or its expiry time. An item without a
  // group therefore counts as an empty cell only when both are unset.
  for (bool byOrigin : {true, false}) {
    SCOPED_TRACE(byOrigin);
    UserMergeData d;
    auto bubble = std::make_shared<MI>();
    if (byOrigin)
      bubble->rewardFromId = 305;
    else
      bubble->rewardCd = expiry;
    bubble->products = {101};
    d.mergeItems(0, 0) = bubble;
    // The bag gets its own copy, so a change made to one grid cannot show up in the other.
    d.bagItems(0, 0) = bubble->Copy();
    d.CheckUserData();
    EXPECT_EQ(d.mergeItems(0, 0), bubble);
    ASSERT_TRUE(d.bagItems(0, 0));
    EXPECT_EQ(d.bagItems(0, 0)->rewardCd, bubble->rewardCd);
    EXPECT_EQ(d.mergedInfos.Count(), 0u) << "no discovery for a bubble without a group";
  }
}

TEST_F(RepairTest, BubblesOnTheBoardAndInTheBagSurviveSaveAndLoad) {
  const int64_t expiry = BoardShell::NowTicks() + 600 * kSec;
  UserMergeData saved;
  // As the merge rule leaves them: no group of their own, their content in rewardFromId.
  auto onBoard = std::make_shared<MI>();
  onBoard->rewardFromId = 102;
  onBoard->rewardCd = expiry;
  auto inBag = std::make_shared<MI>();
  inBag->rewardFromId = 401;
  // The two expiry times differ by a second, so mixing up the two bubbles would show.
  inBag->rewardCd = expiry + kSec;
  inBag->products = {401};
  saved.mergeItems(3, 3) = onBoard;
  saved.bagItems(4, 4) = inBag;
  DB::SetString("UserMergeData", saved.ToJson());
  DB::SetInt("Fixed40200", 1);
  auto loaded = UserMergeData::LoadUserData();
  ASSERT_TRUE(loaded->mergeItems(3, 3));
  ASSERT_TRUE(loaded->bagItems(4, 4));
  // Comparing the JSON text covers every stored field at once, including those this test leaves at
  // their defaults.
  EXPECT_EQ(engine::ToJsonText(*loaded->mergeItems(3, 3)), engine::ToJsonText(*onBoard));
  EXPECT_EQ(engine::ToJsonText(*loaded->bagItems(4, 4)), engine::ToJsonText(*inBag));
}

TEST_F(RepairTest, DiscoveryFollowsTheLockOfBoardItemsOnly) {
  UserMergeData d;
  d.mergeItems(0, 0) = New(1203, 1);  // cobweb: seen
  d.mergeItems(1, 0) = New(1203);     // open, at a later cell: owned
  d.mergeItems(2, 0) = New(1204, 2);  // crate: nothing
  d.mergeItems(3, 0) = New(1205, 1);
  d.mergedInfos[1205] = 3;       // claimed stays claimed
  d.bagItems(4, 0) = New(1206);  // the bag is not looked at
  d.CheckUserData();
  // The cobwebbed 1203 at (0,0) is visited first and gives state 1; the open one at (1,0) then
  // raises it to 2. The two log lines below show both steps.
  EXPECT_EQ(State(d, 1203), 2);
  EXPECT_EQ(State(d, 1204), 0);
  EXPECT_EQ(State(d, 1205), 3);
  EXPECT_EQ(State(d, 1206), 0);
  EXPECT_EQ(LogsWith("pos00mergeId:1203Lv1"), 1);
  EXPECT_EQ(LogsWith("pos10mergeId:1203Lv2"), 1);
  EXPECT_EQ(LogsWith("mergeId:1205"), 0);
  // Analytics do not wait for a state change: 1203 is reported for both of its cells, and 1205 is
  // reported although its state stays 3. The crate and the bag report nothing.
  EXPECT_EQ(analytics.calls,
            (std::vector<std::string>{"Chain 12", "Container 1203", "Book 1203", "Chain 12", "Container 1203",
                                      "Book 1203", "Chain 12", "Container 1205", "Book 1205"}));
}

TEST_F(RepairTest, RetiredChainsMoveInBuild305AndQueuedOnesInEveryBuild) {
  // The move on the board and in the bag is tied to build 305, while the queue is converted in
  // both builds. The level is kept, so 1603 becomes 403 and 1402 becomes 2802.
  for (int64_t build : {305, 319}) {
    SCOPED_TRACE(build);
    SetBuild(build);
    logs.clear();
    UserMergeData d;
    d.bagItems(1, 2) = New(1603);
    d.mergeItems(2, 2) = New(1402);
    // The queue covers each outcome: 1405 becomes 2805, 1602 becomes 402, 9901 has no known group
    // and is dropped, and 101 passes through in its place.
    d.rewardItems = {Reward(1405), Reward(1602), Reward(9901), Reward(101)};
    d.CheckUserData();
    const bool moved = build == 305;
    EXPECT_EQ(d.bagItems(1, 2)->MergeId(), moved ? 403 : 1603);
    EXPECT_EQ(d.mergeItems(2, 2)->MergeId(), moved ? 2802 : 1402);
    EXPECT_EQ(LogsWith("Pos(1,2).平替元素 group:16 => 4"), moved ? 1 : 0);
    EXPECT_EQ(LogsWith("Pos(2,2).平替元素 group:14 => 28"), moved ? 1 : 0);
    EXPECT_EQ(Queue(d), (std::vector<int32_t>{2805, 402, 101}));
  }
}

TEST_F(RepairTest, CdGeneratorsWithoutARechargingPartAreToppedUp) {
  struct Case {
    const char* name;
    int32_t id;
    bool recharging;
    size_t expected;
  };
  // With no part recharging, nothing would bring back the missing charges of a CD generator, so
  // its 3 products are filled up to 10. A running part will still deliver its share, and a
  // generator that becomes new is meant to run down, so both keep 3.
  for (const Case& c :
       {Case{"CD, idle", 300, false, 10}, Case{"CD, recharging", 300, true, 3}, Case{"BecomeNew", 304, false, 3}}) {
    SCOPED_TRACE(c.name);
    for (bool bag : {false, true}) {
      UserMergeData d;
      auto g = New(c.id);
      g->products = {101, 101, 101};
      if (c.recharging) g->containerCdPart = {BoardShell::NowTicks() + 60 * kSec};
      (bag ? d.bagItems : d.mergeItems)(0, 0) = g;
      d.CheckUserData();
      EXPECT_EQ(g->products.size(), c.expected) << (bag ? "bag" : "board");
    }
  }
}

TEST_F(RepairTest, PaidBagSlotsOpenOnLoadAndOthersStay) {
  struct Case {
    Unlock type;
    int32_t progress;
    bool opens;
  };
  // Only slots paid with coins or money open, and only with progress above zero. Ads and items
  // stay closed even at progress 2.
  for (const Case& c : {Case{Unlock::ByCoin, 2, true}, Case{Unlock::ByMoney, 1, true}, Case{Unlock::ByAds, 2, false},
                        Case{Unlock::ByItem, 2, false}, Case{Unlock::ByCoin, 0, false}}) {
    SCOPED_TRACE(static_cast<int>(c.type));
    slotType = c.type;
    // The tables were loaded in SetUp with the default slot type, so they are built again with the
    // type of this case.
    manager.reset();
    LoadTables();
    UserMergeData d;
    d.bagLockInfos(3, 4) = 1;
    d.bagProgress(3, 4) = c.progress;
    // Opening a slot sets its four direct neighbours to 1, unlockable, but only where they were
    // further away than that: 2 and 3 come down to 1, while 1 and an open 0 stay.
    d.bagLockInfos(3, 3) = 2;  // up
    d.bagLockInfos(3, 5) = 3;  // down
    d.bagLockInfos(2, 4) = 1;  // left, already unlockable
    d.bagLockInfos(4, 4) = 0;  // right, open
    d.bagLockInfos(3, 2) = 2;  // two up: not a neighbour
    d.CheckUserData();
    EXPECT_EQ(d.bagLockInfos(3, 4), c.opens ? 0 : 1);
    EXPECT_EQ(d.bagLockInfos(3, 3), c.opens ? 1 : 2);
    EXPECT_EQ(d.bagLockInfos(3, 5), c.opens ? 1 : 3);
    EXPECT_EQ(d.bagLockInfos(2, 4), 1);
    EXPECT_EQ(d.bagLockInfos(4, 4), 0);
    EXPECT_EQ(d.bagLockInfos(3, 2), 2);
  }
}

TEST_F(RepairTest, PaidSlotInTheCornerSkipsNeighboursOffThePage) {
  UserMergeData d;
  // (6,8) is the last cell, so its right and lower neighbours, (7,8) and (6,9), lie outside the
  // grid and must not be touched. The slot type is the default, coins, so progress 1 is enough to
  // open it.
  d.bagLockInfos(6, 8) = 1;
  d.bagProgress(6, 8) = 1;
  d.bagLockInfos(6, 7) = 2;
  d.bagLockInfos(5, 8) = 2;
  d.CheckUserData();
  EXPECT_EQ(d.bagLockInfos(6, 8), 0);
  EXPECT_EQ(d.bagLockInfos(6, 7), 1);
  EXPECT_EQ(d.bagLockInfos(5, 8), 1);
}

class BasketRepairTest : public RepairTest {
 protected:
  // Adds the basket's contents to the record without putting the basket item on the board. This is
  // the broken state that CheckBusketExist has to mend.
  std::shared_ptr<UserMergeData::ContainerBag> Basket(UserMergeData& d, std::vector<int32_t> ids) {
    auto bag = std::make_shared<UserMergeData::ContainerBag>();
    bag->bagGroupId = 3;
    for (int32_t id : ids) bag->mergeItemList.push_back(New(id));
    d.containerBag.push_back(bag);
    return bag;
  }
  // Fills only cells that are still empty, so the special cells of a test have to be set before
  // this call.
  static void Fill(UserMergeData& d) {
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y)
        if (!d.mergeItems(x, y)) d.mergeItems(x, y) = New(101);
  }
  // The item on the board is only a handle of group 54, level 0; containerBagGroupId ties it to
  // the basket that holds the generators.
  static bool IsBasketOf(const MIPtr& item, int32_t group) {
    return item && item->groupId == 54 && item->mergeLevel == 0 && item->containerBagGroupId == group;
  }
  Store store;
};

TEST_F(BasketRepairTest, AMissingBasketTakesTheFirstUnlockedPlainItemsCellOnAFullBoard) {
  UserMergeData d;
  d.mergeItems(0, 0) = New(300);
  d.mergeItems(0, 0)->products = {101};  // a generator is not a plain item
  d.mergeItems(0, 1) = New(1202, 1);     // under a cobweb
  d.mergeItems(0, 2) = New(1202, 2);     // in a crate
  d.mergeItems(0, 3) = New(1203);
  Fill(d);
  d.rewardItems = {Reward(101)};
  Basket(d, {301});
  d.CheckBusketExist();
  EXPECT_TRUE(IsBasketOf(d.mergeItems(0, 3), 3));
  // The displaced 1203 joins at the front of the queue, ahead of the reward that was already
  // waiting.
  EXPECT_EQ(Queue(d), (std::vector<int32_t>{1203, 101}));
  for (int y : {1, 2}) {
    ASSERT_TRUE(d.mergeItems(0, y));
    EXPECT_EQ(d.mergeItems(0, y)->MergeId(), 1202) << "a locked item stays locked in its cell";
    // Cell (0,1) was set up with lock 1 and (0,2) with lock 2, so y doubles as the expected lock
    // level.
    EXPECT_EQ(d.mergeItems(0, y)->lockLevel, y);
  }
  EXPECT_EQ(d.mergeItems(0, 0)->products, std::vector<int32_t>{101});
  // Generators inside a basket count as owned even though none of them lies on the board.
  EXPECT_EQ(State(d, 301), 2);
}

TEST_F(BasketRepairTest, BasketsOnTheBoardInTheStoreOrEmptyGetNoItem) {
  struct Case {
    const char* name;
    std::function<void(UserMergeData&)> arrange;
    bool placed;
  };
  const std::vector<Case> cases = {
      {"missing", [](UserMergeData&) {}, true},
      {"on the board",
       [](UserMergeData& d) {
         d.mergeItems(6, 8) = New(5400);
         d.mergeItems(6, 8)->containerBagGroupId = 3;
       },
       false},
      {"in the active store",
       [this](UserMergeData&) {
         store.active = true;
         store.state = IBoardChainRules::StoreState::InStore;
       },
       false},
      {"in an inactive store",
       [this](UserMergeData&) {
         store.active = false;
         store.state = IBoardChainRules::StoreState::InStore;
       },
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // A case may change the store, so each one starts from the inactive default with no item
    // state.
    store = Store{};
    Seam<IBoardChainRules>::Replace(&store);
    UserMergeData d;
    d.mergeItems(0, 0) = New(101);
    Basket(d, {302, 301});
    c.arrange(d);
    d.CheckBusketExist();
    // (0,0) is occupied, and the search goes down y before x, so the next cell it tries is (0,1).
    EXPECT_EQ(IsBasketOf(d.mergeItems(0, 1), 3), c.placed) << "the first empty cell";
    EXPECT_TRUE(d.rewardItems.empty());
    // The contents are recorded as owned in every case, whether or not a basket item had to be
    // placed.
    EXPECT_EQ(State(d, 302), 2);
    EXPECT_EQ(State(d, 301), 2);
  }
  // The store is still inactive from the last case, which placed a basket. Only the empty content
  // list can be the reason that nothing is placed here.
  UserMergeData empty;
  Basket(empty, {});
  empty.CheckBusketExist();
  EXPECT_FALSE(empty.mergeItems(0, 0));
}

TEST_F(BasketRepairTest, NoCellLeavesTheBasketOutUntilALaterLoad) {
  // Gifts, generators holding products, and plain items under cobwebs or in crates.
  UserMergeData d;
  // The lock alternates like a chessboard between 1, cobweb, and 2, crate, so no cell is open. The
  // changes below add a gift and an unlocked generator that still holds products.
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) d.mergeItems(x, y) = New(101, 1 + (x + y) % 2);
  d.mergeItems(0, 0)->giftLock = true;
  d.mergeItems(0, 1) = New(300);
  d.mergeItems(0, 1)->products = {101};
  Basket(d, {301});
  d.CheckBusketExist();
  // Each cell is read without a null check, which works because the loop above filled the whole
  // board.
  for (const auto& cell : d.mergeItems.Cells()) EXPECT_NE(cell->groupId, 54);
  EXPECT_EQ(d.mergeItems(1, 1)->lockLevel, 1);
  EXPECT_TRUE(d.rewardItems.empty());
  // The owned record does not depend on finding a cell for the basket.
  EXPECT_EQ(State(d, 301), 2);
}

TEST_F(BasketRepairTest, TheRepairPutsTheBasketBackBeforeCleaningTheQueue) {
  UserMergeData d;
  Fill(d);
  d.mergeItems(0, 0) = New(1402);
  Basket(d, {301});
  // In this build the board keeps 1402, so the conversion to 2802 can only happen in the queue. If
  // the queue were cleaned before the basket displaced the item, 1402 would be left there
  // unconverted.
  SetBuild(319);
  d.CheckUserData();
  EXPECT_TRUE(IsBasketOf(d.mergeItems(0, 0), 3));
  EXPECT_EQ(Queue(d), (std::vector<int32_t>{2802})) << "the displaced item follows its chain's replacement";
}

TEST_F(RepairTest, RefreshRedrawsEveryPendingProductAndKeepsTheCounts) {
  UserMergeData d;
  // Generator 300 yields only 101, so any 401 left after the call is a product that was not
  // redrawn.
  auto board = New(300);
  board->products.assign(15, 401);  // more than its 10 charges
  board->refillProducts = {401, 401};
  board->prepareProducts = {401};
  auto bagged = New(300);
  bagged->products = {401};
  auto plain = New(101);
  d.mergeItems(0, 0) = board;
  d.bagItems(0, 0) = bagged;
  d.mergeItems(0, 1) = plain;
  auto basketItem = New(5400);
  basketItem->containerBagGroupId = 3;
  basketItem->products = {401};
  d.mergeItems(1, 0) = basketItem;
  auto bag = std::make_shared<UserMergeData::ContainerBag>();
  bag->bagGroupId = 3;
  auto stored = New(300);
  stored->products = {401, 401};
  bag->mergeItemList = {stored};
  d.containerBag = {bag};
  d.RefeshAllContainer();
  // Counts are kept up to the generator's charges: 15 pending products shrink to 10, while the
  // shorter lists keep their lengths.
  EXPECT_EQ(board->products, std::vector<int32_t>(10, 101));
  EXPECT_EQ(board->refillProducts, std::vector<int32_t>(2, 101));
  EXPECT_EQ(bagged->products, std::vector<int32_t>{101});
  EXPECT_EQ(stored->products, std::vector<int32_t>(2, 101));
  EXPECT_EQ(basketItem->products, std::vector<int32_t>{401}) << "the basket item itself is not a generator";
  // Only the contents are checked here, not the lengths: whatever the prepared lists hold after
  // the redraw has to come from the current table.
  for (const auto* list : {&board->prepareProducts, &bagged->prepareProducts})
    for (int32_t id : *list) EXPECT_EQ(id, 101);
}

// Basket merging runs on the live board: the engine records discoveries and counts.
class BasketMergeTest : public RepairTest {
 protected:
  void SetUp() override {
    RepairTest::SetUp();
    MakePlaying();
  }
  static UserMergeData::ContainerBag Bag(std::vector<int32_t> levels) {
    // The basket is a free-standing value that belongs to no record; merging works on its own
    // list.
    UserMergeData::ContainerBag bag;
    bag.bagGroupId = 3;
    for (int32_t l : levels) bag.mergeItemList.push_back(std::make_shared<MI>(3, l));
    return bag;
  }
  static std::vector<int32_t> Levels(const UserMergeData::ContainerBag& bag) {
    std::vector<int32_t> out;
    for (const auto& g : bag.mergeItemList) out.push_back(g->mergeLevel);
    return out;
  }
};

TEST_F(BasketMergeTest, TryMergeTakesTheFirstPairBelowTheTopAndKeepsTheOrder) {
  // Level 5 is the top, so the search passes it and takes the two 3s. The first of them becomes 4
  // in place and the second is removed, leaving 5, 4, 2 with no pair.
  auto bag = Bag({5, 3, 3, 2});
  auto kept = bag.mergeItemList[1];
  EXPECT_TRUE(bag.TryMerge());
  EXPECT_EQ(Levels(bag), (std::vector<int32_t>{5, 4, 2}));
  EXPECT_EQ(bag.mergeItemList[1], kept);
  EXPECT_FALSE(bag.TryMerge());
  EXPECT_EQ(logic->GetUserMergedInfo(3, 4), 2);

  // The pair need not be adjacent: the 1s at positions 0 and 2 merge into a 2 in the first place,
  // which leaves three 2s.
  auto unsorted = Bag({1, 2, 1, 2});
  EXPECT_TRUE(unsorted.TryMerge());
  EXPECT_EQ(Levels(unsorted), (std::vector<int32_t>{2, 2, 2})) << "not sorted again";
  auto tops = Bag({5, 5});
  EXPECT_FALSE(tops.TryMerge());
}

TEST_F(BasketMergeTest, AutoMergeRunsUntilNoPairIsLeft) {
  auto bag = Bag({1, 1, 1, 1, 0});
  // The merges run 1,1,1,1,0 to 2,1,1,0 to 2,2,0 to 3,0. The result is true when at least one
  // merge happened, so a second call on the settled list gives false.
  EXPECT_TRUE(bag.AutoMerge());
  EXPECT_EQ(Levels(bag), (std::vector<int32_t>{3, 0}));
  EXPECT_FALSE(bag.AutoMerge());
  UserMergeData::ContainerBag none;
  EXPECT_FALSE(none.AutoMerge());
}

TEST_F(BasketMergeTest, AGeneratorReachingLevelFiveGetsAFullNewCharge) {
  auto bag = Bag({4, 4});
  // Both generators hold old products, 3 and 7 of them. At the top level none are carried over:
  // the result is the 8 fresh charges of generator 305, where keeping the longer list would leave
  // 401s.
  bag.mergeItemList[0]->products = {401, 401, 401};
  bag.mergeItemList[1]->products.assign(7, 401);
  ASSERT_TRUE(bag.TryMerge());
  EXPECT_EQ(bag.mergeItemList[0]->products, std::vector<int32_t>(8, 101));
}

TEST_F(BasketMergeTest, ABelowTopMergeKeepsTheLongerListAndAddsAFreshCharge) {
  auto bag = Bag({0, 0});
  auto& a = bag.mergeItemList[0];
  auto& b = bag.mergeItemList[1];
  a->products = {401};
  a->containerCdPart = {BoardShell::NowTicks() + 60 * kSec};
  a->refillProducts = {401};
  b->products = {402, 402, 402};
  b->refillProducts = {403};
  // a and b refer to places in the list, and the merge removes one of its elements. This copied
  // pointer stays valid and follows the generator that survives.
  const auto merged = a;
  ASSERT_TRUE(bag.TryMerge());
  // The longer of the two lists is kept, three 402s against one 401, and the fresh charge is added
  // behind it, so the generator ends with 3 + 12 = 15 products. The running recharge is dropped,
  // while the refill lists are joined in order.
  std::vector<int32_t> expected{402, 402, 402};
  expected.insert(expected.end(), 12, 101);  // generator 301 charges 12
  EXPECT_EQ(merged->products, expected);
  EXPECT_TRUE(merged->containerCdPart.empty());
  EXPECT_EQ(merged->refillProducts, (std::vector<int32_t>{401, 403}));
}

// Unusable item tables never judge the board: it stays exactly as saved, is not opened (Play shows
// the error dialog) and is not saved over.
TEST_F(EngineTest, DamagedItemTablesKeepTheSavedBoardAsItWas) {
  UserMergeData saved;
  saved.mergeItems(1, 1) = std::make_shared<MI>(1, 2);
  saved.mergeItems(2, 2) = std::make_shared<MI>(99, 0);  // a group a good table would retire
  saved.bagItems(0, 0) = std::make_shared<MI>(4, 1);
  const std::string text = saved.ToJson();
  struct Case {
    const char* name;
    std::string table;
  };
  const std::string good = assets["MergeData"];
  // The four tables fail in different ways: text that does not parse, valid JSON without the
  // groups, fields of the wrong type, and no text at all.
  const Case cases[] = {{"truncated", good.substr(0, good.size() / 2)},
                        {"empty object", "{}"},
                        {"wrong types", R"({"groupConfig": "none", "containerConfig": 5})"},
                        {"missing", ""}};
  for (const Case& c : cases) {
    logic.reset();
    manager.reset();
    assets["MergeData"] = c.table;
    Load();
    EXPECT_FALSE(manager->TablesLoaded()) << c.name;
    // Written again for each case and before Make, which loads the board from this record.
    DB::SetString(UserMergeData::kKey, text);
    // The log keeps growing over the cases, so each case compares with its own starting count.
    const int errorsBefore = Count(engine::LogLevel::Error, "record MergeData");
    Make();
    EXPECT_GT(Count(engine::LogLevel::Error, "record MergeData"), errorsBefore) << c.name;
    // Group 99 is unknown to the good table as well, so finding it here shows that the repair did
    // not run.
    ASSERT_TRUE(logic->userMergeData->mergeItems(2, 2)) << c.name;
    ASSERT_TRUE(logic->userMergeData->mergeItems(1, 1)) << c.name;
    ASSERT_TRUE(logic->userMergeData->bagItems(0, 0)) << c.name;
    // An explicit save must leave the stored text unchanged, since the board was loaded without
    // tables to check it against.
    logic->SaveUserData();
    EXPECT_EQ(DB::GetString(UserMergeData::kKey), text) << c.name;
    const int dialogsBefore = Count(engine::LogLevel::Error, "error dialog:");
    logic->ShowMergeArea();
    EXPECT_FALSE(logic->IsPlaying()) << c.name;
    // Play is never a dead button: the loading window's dialog names the table.
    EXPECT_EQ(Count(engine::LogLevel::Error, "error dialog:"), dialogsBefore + 1) << c.name;
    EXPECT_GT(Count(engine::LogLevel::Error, "the item tables MergeData do not read"), 0) << c.name;
  }
  // The same board with usable tables: the unknown group goes (the repair runs).
  logic.reset();
  manager.reset();
  assets["MergeData"] = good;
  Load();
  EXPECT_TRUE(manager->TablesLoaded());
  DB::SetString(UserMergeData::kKey, text);
  Make();
  EXPECT_FALSE(logic->userMergeData->mergeItems(2, 2));
  EXPECT_TRUE(logic->userMergeData->mergeItems(1, 1));
}

// Item rewards that come while the item tables are unusable (the board is then never saved) wait
// in the save and join the reward queue once, at the first load that reads the tables.
TEST_F(EngineTest, ItemRewardsWaitInTheSaveWhileTheItemTablesAreUnusable) {
  const std::string good = assets["MergeData"];
  UserMergeData saved;
  saved.mergeItems(1, 1) = std::make_shared<MI>(1, 2);
  auto queued = std::make_shared<UserMergeData::RewardItem>();
  queued->mergeId = 101;
  // One reward already waits in the saved queue, so the order of old and new rewards can be
  // checked at the end.
  saved.rewardItems.push_back(queued);
  DB::SetString(UserMergeData::kKey, saved.ToJson());
  auto reward = std::make_shared<MergeReward>();
  reward->type = MergeReward::RewardType::MergeItem;
  reward->mergeId = 401;
  reward->count = 2;

  logic.reset();
  manager.reset();
  assets["MergeData"] = "{}";
  Load();
  ASSERT_FALSE(manager->TablesLoaded());
  Make();
  logic->AddRewardItem(reward, true, "SignIn");
  logic->SaveUserData();
  // The board record stays untouched, so the reward has to be stored under a key of its own to
  // survive a restart.
  EXPECT_EQ(DB::GetString(UserMergeData::kKey), saved.ToJson());
  EXPECT_NE(DB::GetString(UserMergeData::kPendingRewardsKey).find("401"), std::string::npos);
  // Another start on the damaged tables: the rewards still wait.
  logic.reset();
  Make();
  // Only the saved 101 is in the queue; the pending reward is neither merged in nor lost while the
  // tables stay unreadable.
  EXPECT_EQ(logic->userMergeData->rewardItems.size(), 1u);
  EXPECT_TRUE(DB::HasKey(UserMergeData::kPendingRewardsKey));

  logic.reset();
  manager.reset();
  assets["MergeData"] = good;
  Load();
  Make();
  std::vector<int32_t> ids;
  for (const auto& r : logic->userMergeData->rewardItems) ids.push_back(r->mergeId);
  // The reward's count of 2 becomes two queue entries, placed ahead of the 101 that was saved
  // earlier.
  EXPECT_EQ(ids, (std::vector<int32_t>{401, 401, 101}));
  EXPECT_FALSE(DB::HasKey(UserMergeData::kPendingRewardsKey));
  // Saves the joined queue and loads once more. With the pending key removed the queue stays at 3;
  // a key left behind would add the two items again and give 5.
  logic->SaveUserData();
  logic.reset();
  Make();
  EXPECT_EQ(logic->userMergeData->rewardItems.size(), 3u);  // arrived once
}

}  // namespace
}  // namespace lk::test
