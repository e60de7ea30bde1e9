// Taps of factories, translators, growing items and gift boxes, and the gift unlock.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/config/merge_settings.h"
#include "board/later_rules_seams.h"
#include "merge_logic_fixture.h"

namespace lk::test {
namespace {

// Holds each flight in the air until the test calls its pending callback, so the board can be
// changed between take-off and landing. pending and moves share their indexes.
class Mover : public IBoardBlockMover {
 public:
  std::vector<std::function<void()>> pending;
  std::vector<std::pair<Position, Position>> moves;
  void MoveFromTo(Position from, Position to, std::function<void()> onFinish) override {
    moves.emplace_back(from, to);
    pending.push_back(std::move(onFinish));
  }
};

// Adds the mover to the engine fixture, with helpers to look for released items and view calls.
class FactoryGiftTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Seam<IBoardBlockMover>::Replace(&mover);
  }
  void TearDown() override {
    Seam<IBoardBlockMover>::Replace(nullptr);
    EngineTest::TearDown();
  }
  // Counts over the whole 7 by 9 board, because the tests do not fix the cell a released item
  // lands on.
  int CountOf(int32_t id) {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto i = logic->GetAreaItem(x, y);
        n += i && i->MergeId() == id;
      }
    return n;
  }
  // Matches any part of a recorded view call, so an expectation may leave out the end of the line.
  bool Viewed(const std::string& part) const {
    for (auto& c : viewCalls)
      if (c.find(part) != std::string::npos) return true;
    return false;
  }
  Mover mover;
};

TEST_F(FactoryGiftTest, FactoryWaitsForItsDelayThenReleasesOnePerTap) {
  MakePlaying();
  auto f = Item(2500);
  f->products = {101, 101};
  // factoryDelay is the absolute time from which the factory may release; 0 means no wait.
  f->factoryDelay = BoardShell::NowTicks() + 30 * kSec;
  Put(3, 3, f);
  EXPECT_FALSE(logic->FactoryProduce({3, 3}));
  f->factoryDelay = 0;
  EXPECT_TRUE(logic->FactoryProduce({3, 3}));
  // Two products were ready and one tap took one of them.
  EXPECT_EQ(f->products.size(), 1u);
  EXPECT_EQ(CountOf(101), 1);
}

TEST_F(FactoryGiftTest, TranslatorTakesTheFirstMaterialAndIgnoresASecondTapDuringTheFlight) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  // Placed first but scanned second: the search runs through x before y, so the material at (1,7)
  // wins over (5,0).
  Put(5, 0, Item(101));
  Put(1, 7, Item(101));
  EXPECT_TRUE(logic->DoubleClickTranslator({3, 3}, t));
  ASSERT_EQ(mover.moves.size(), 1u);
  EXPECT_EQ(mover.moves[0].first, Position(1, 7));
  // The first flight has not landed, so a second tap is refused. Without that, one translator
  // could claim two materials at once.
  EXPECT_FALSE(logic->DoubleClickTranslator({3, 3}, t));
  mover.pending[0]();
  // The material leaves its cell and a translation is used up at landing, not at the tap.
  EXPECT_EQ(logic->GetAreaItem(1, 7), nullptr);
  EXPECT_EQ(t->translateTimes, 2);
}

TEST_F(FactoryGiftTest, ATranslatorLandingEmptiesTheBoardCellWhateverPageIsOpen) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  Put(1, 7, Item(101));
  Put(1, 7, Item(401), true);  // the bag slot at the material's coordinates
  ASSERT_TRUE(logic->DoubleClickTranslator({3, 3}, t));
  // The page changes while the material is in the air. The landing must address the board grid
  // itself; going by the open page, it would remove the 401 from the bag.
  logic->SetIsBagOpen(true);
  mover.pending[0]();
  EXPECT_EQ(logic->GetAreaItem(1, 7), nullptr);
  ASSERT_TRUE(logic->GetMergeItem(1, 7, true));
  EXPECT_EQ(logic->GetMergeItem(1, 7, true)->MergeId(), 401);
  EXPECT_EQ(t->translateTimes, 2);
}

TEST_F(FactoryGiftTest, ATranslatorMovedDuringTheFlightTranslatesNothing) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  Put(1, 7, Item(101));
  ASSERT_TRUE(logic->DoubleClickTranslator({3, 3}, t));
  // Moves the translator by writing to the grid, so the logic is not told and the landing has to
  // find out by itself.
  logic->userMergeData->mergeItems(3, 3) = nullptr;
  Put(4, 4, t);
  // The landing no longer finds the translator at (3,3), so it spends neither the material nor one
  // of the three translations.
  mover.pending[0]();
  ASSERT_TRUE(logic->GetAreaItem(1, 7));
  EXPECT_EQ(logic->GetAreaItem(1, 7)->MergeId(), 101);
  EXPECT_EQ(t->translateTimes, 3);
  EXPECT_TRUE(t->products.empty());
  // The material stayed for a new try from the translator's new cell.
  EXPECT_TRUE(logic->DoubleClickTranslator({4, 4}, t));
  ASSERT_EQ(mover.moves.size(), 2u);
  EXPECT_EQ(mover.moves[1], std::make_pair(Position(1, 7), Position(4, 4)));
}

TEST_F(FactoryGiftTest, TranslatorWithoutMaterialShowsTheTip) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  EXPECT_FALSE(logic->DoubleClickTranslator({3, 3}, t));
  // The tip names 101, the material this translator is waiting for.
  EXPECT_TRUE(Viewed("ShowTranslatorTip 3,3 101"));
}

TEST_F(FactoryGiftTest, FullBoardRefusesTheFactory) {
  MakePlaying();
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) Put(x, y, Item(401));
  auto f = Item(2500);
  f->products = {101};
  // Replaces one of the 63 fillers, so the factory stands on a board without a free cell.
  Put(3, 3, f);
  EXPECT_FALSE(logic->FactoryProduce({3, 3}));
  EXPECT_TRUE(Viewed("ShowBlockTips tip_boardisfull 3,3 ContainerNotGenerate"));
  // The refused tap must not lose the product.
  EXPECT_EQ(f->products.size(), 1u);
}

TEST_F(FactoryGiftTest, ByCountGiftYieldsExactlyItsProducts) {
  MakePlaying();
  MergeData::GiftItem g;
  g.type = MergeData::ProductType::ByCount;
  g.products = {Product(101, 1), Product(401, 3)};
  for (int i = 0; i < 5; ++i) {
    // The order of the ids is not part of the rule, so they are sorted before comparing. The
    // counts 1 and 3 give four ids on every run.
    auto ids = logic->GetGiftProducts(g);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{101, 401, 401, 401}));
  }
  // By weight, times sets how many ids are drawn and the product numbers no longer do: 3 draws
  // give three ids, 0 give none.
  g.type = MergeData::ProductType::ByWeight;
  g.times = 3;
  EXPECT_EQ(logic->GetGiftProducts(g).size(), 3u);
  g.times = 0;
  EXPECT_TRUE(logic->GetGiftProducts(g).empty());
}

TEST_F(FactoryGiftTest, SecondUnlockWaitsForTheOtherChest) {
  MakePlaying();
  auto box = Item(2101);
  box->giftLock = true;
  Put(2, 2, box);
  logic->m_selectPos = {2, 2};
  // Set directly in place of a second chest, because StartUnlockGift consults this flag and not
  // the board.
  logic->m_hasUnlockingGift = true;
  EXPECT_FALSE(logic->StartUnlockGift());
  EXPECT_TRUE(Viewed("ShowBlockTips tip_waitforotrherchest 2,2"));
  logic->m_hasUnlockingGift = false;
  EXPECT_TRUE(logic->StartUnlockGift());
  EXPECT_FALSE(box->giftLock);
  // giftCd holds the absolute end time. Exact equality is possible because the test clock stands
  // still between the calls.
  EXPECT_EQ(box->giftCd, BoardShell::NowTicks() + 60 * kSec);
}

TEST_F(FactoryGiftTest, GiftPriceAndAdReduction) {
  MakePlaying();
  auto settings = std::make_shared<MergeBaseSettingData>();
  settings->SkipConfig = 60;
  settings->AdsReduceCD = 5;
  MergeBaseSettingData::Instance = settings;
  // One diamond pays for each started 60 seconds: 601 seconds are ten full minutes and one second
  // more, so the price is 11.
  EXPECT_EQ(logic->GetGiftTimePrice(BoardShell::NowTicks() + 601 * kSec), 11);
  auto box = Item(2101);
  Put(2, 2, box);
  logic->m_selectPos = {2, 2};
  box->giftCd = BoardShell::NowTicks() + 30 * 60 * kSec;
  // The argument is in minutes, so the end time moves from 30 to 25 minutes ahead.
  logic->ReduceGiftTime(5);
  EXPECT_EQ(box->giftCd, BoardShell::NowTicks() + 25 * 60 * kSec);
}

TEST_F(FactoryGiftTest, EmptiedGiftVanishes) {
  MakePlaying();
  auto box = Item(2101);
  box->products = {101};
  Put(2, 2, box);
  // Releasing the last product removes the box itself, while the product comes to rest in another
  // cell.
  EXPECT_TRUE(logic->GiftProduce({2, 2}));
  EXPECT_EQ(logic->GetAreaItem(2, 2), nullptr);
  EXPECT_EQ(CountOf(101), 1);
}

TEST_F(FactoryGiftTest, EmptiedGiftReportsItsIdOnlyWhenItsGroupHasLevels) {
  // A copy is needed, since the manager that owns the tables is destroyed before the changed ones
  // are loaded.
  MergeData d = manager->mergeData;
  // Group 33 ends at level 0, so 3300 is a gift that has no further level, in contrast to 2101.
  d.groupConfig.Add(33, Group(0, "chest_"));
  d.giftConfig.Add(3300, d.giftConfig.Get(2100) ? *d.giftConfig.Get(2100) : MergeData::GiftItem{});
  manager.reset();
  Load(d);
  struct Case {
    int32_t box;
    bool reported;
  } cases[] = {{2101, true}, {3300, false}};
  for (const auto& c : cases) {
    // Each case starts from a new board. The analytics log is kept, which does no harm because the
    // searched event contains the box id.
    logic.reset();
    MakePlaying();
    auto box = Item(c.box);
    box->products = {101};
    Put(2, 2, box);
    ASSERT_TRUE(logic->GiftProduce({2, 2})) << c.box;
    const bool sent = std::find(analytics.calls.begin(), analytics.calls.end(),
                                "Event ExplodeGiftID:" + std::to_string(c.box)) != analytics.calls.end();
    EXPECT_EQ(sent, c.reported) << c.box;
    EXPECT_EQ(logic->GetAreaItem(2, 2), nullptr);
  }
}

// One object serves three seams, so calls shows heart, window and offer calls in their true order.
// Most answers are fixed to inactive, and only the calls that the tests compare are recorded.
class Around : public IBoardHearts, public IBoardWindows, public IBoardOffers {
 public:
  std::vector<std::string> calls;
  int32_t hearts = 0;
  bool CanUseHeart(int32_t c) override { return hearts >= c; }
  // Records the spend but leaves hearts as it is, so tests check the call and not a balance.
  void UseHeart(std::string_view s, int32_t c, bool r) override {
    calls.push_back("UseHeart " + std::string(s) + " " + std::to_string(c) + (r ? " refresh" : ""));
  }
  void AddHeart(int32_t, std::string_view, bool) override {}
  bool IsNewHeartRuleUser() override { return false; }
  int32_t HeartCount() override { return hearts; }
  void PopNewContainer(bool, int32_t, int32_t) override {}
  void PopGetMoreHeart() override { calls.push_back("UIGetMoreHeart"); }
  void ItemBarSetSelectPos(Position, bool) override {}
  void ItemBarChangeTypeMergeItem() override {}
  void MenuOnPushToBag(bool) override {}
  void ShowTips(std::string_view) override {}
  void PlayCollectDancePartyItemEffect(int32_t, int32_t) override {}
  bool EnergyBoosterIsBoosterOpen() override { return false; }
  bool EnergyBoosterIsActive() override { return false; }
  int32_t EnergyBoosterGetEnergy() override { return 0; }
  int32_t EnergyBoosterGetMergeLevel(int32_t, int32_t) override { return 0; }
  bool BattlePassIsActive() override { return false; }
  bool BattlePassFinishPass() override { return false; }
  void BattlePassOnGetExp(int32_t) override {}
  int32_t BattlePassBasePercent() override { return 0; }
  int32_t BattlePassHighLevelPercent() override { return 0; }
  bool PiggyBankIsActive() override { return false; }
  void PiggyBankOnGetStar(int32_t) override {}
  void PiggyBankResetPopFull() override { calls.push_back("ResetPopFull"); }
  void ShopPopWindow(bool a, bool b) override {
    calls.push_back(std::string("PopWindow ") + (a ? "1" : "0") + (b ? "1" : "0"));
  }
};

// Extends the factory fixture with hearts, windows and offers, and with a growing item in the
// tables.
class GrowAndOpenTest : public FactoryGiftTest {
 protected:
  void SetUp() override {
    FactoryGiftTest::SetUp();
    Seam<IBoardHearts>::Replace(&around);
    Seam<IBoardWindows>::Replace(&around);
    Seam<IBoardOffers>::Replace(&around);
  }
  void TearDown() override {
    // Cleared before the base tears down, in the reverse order of SetUp.
    Seam<IBoardHearts>::Replace(nullptr);
    Seam<IBoardWindows>::Replace(nullptr);
    Seam<IBoardOffers>::Replace(nullptr);
    FactoryGiftTest::TearDown();
  }
  void LoadTables() override {
    // The base tables have to be loaded first, because the growing item is added to a copy of
    // them.
    FactoryGiftTest::LoadTables();
    MergeData d = manager->mergeData;
    // Levels run from 0 to 3, so 2900 has a next level to grow into.
    d.groupConfig.Add(29, Group(3, "grow_"));
    MergeData::GrowItem grow;
    grow.energy = 3;
    d.growConfig.Add(2900, grow);
    manager.reset();
    Load(d);
  }
  Around around;
};

TEST_F(GrowAndOpenTest, GrowingCostsEnergyAndWithoutItOpensTheEnergyWindow) {
  MakePlaying();
  Put(2, 2, Item(2900));
  logic->m_selectPos = {2, 2};
  // With 0 hearts against a cost of 3 the tap is refused, the energy window opens and the
  // selection is dropped.
  EXPECT_FALSE(logic->DoubleClickGrow({2, 2}, logic->GetAreaItem(2, 2)));
  EXPECT_EQ(around.calls, std::vector<std::string>{"UIGetMoreHeart"});
  EXPECT_FALSE(logic->m_selectPos.IsAvailable());
  around.calls.clear();
  around.hearts = 5;
  // The selection was cleared by the refused tap, yet growing works, since the cell is passed in.
  EXPECT_TRUE(logic->DoubleClickGrow({2, 2}, logic->GetAreaItem(2, 2)));
  EXPECT_EQ(around.calls, std::vector<std::string>{"UseHeart GrowItem 3 refresh"});
  // Growing replaces the item in its cell by the next level.
  EXPECT_EQ(logic->GetAreaItem(2, 2)->MergeId(), 2901);
}

TEST_F(GrowAndOpenTest, FactoryTapsSpendNoEnergy) {
  MakePlaying();
  auto f = Item(2500);
  f->products = {101};
  Put(3, 3, f);
  EXPECT_TRUE(logic->FactoryProduce({3, 3}));  // no hearts at all
  EXPECT_EQ(CountOf(101), 1);
  // An empty log rules out both a spend and the energy window, although hearts is 0.
  EXPECT_TRUE(around.calls.empty());
}

TEST_F(GrowAndOpenTest, ReduceGiftTimeNeedsARunningGiftTimer) {
  MakePlaying();
  auto settings = std::make_shared<MergeBaseSettingData>();
  settings->AdsReduceCD = 5;
  MergeBaseSettingData::Instance = settings;
  // Each row gives the box before the call and the minutes expected after it. The 2 minute row has
  // less time left than the 5 to be taken off, so the call tries to open the box instead of
  // setting an end time in the past.
  struct Case {
    const char* name;
    bool locked;
    int64_t minutesLeft;  // 0: no timer
    int64_t expectLeft;
    std::vector<std::string> calls;
  };
  // Without a profile the free opening shows as the failed spend's offers.
  for (const Case& c : {Case{"locked box", true, 0, 0, {}}, Case{"opened box", false, 0, 0, {}},
                        Case{"running, 30 min", false, 30, 25, {}},
                        Case{"running, 2 min", false, 2, 2, {"PopWindow 10", "ResetPopFull"}}}) {
    SCOPED_TRACE(c.name);
    around.calls.clear();
    auto box = Item(2101);
    box->giftLock = c.locked;
    box->giftCd = c.minutesLeft ? BoardShell::NowTicks() + c.minutesLeft * 60 * kSec : 0;
    // Overwrites the box of the previous case in the same cell.
    Put(2, 2, box);
    logic->m_selectPos = {2, 2};
    logic->ReduceGiftTime(5);
    EXPECT_EQ(around.calls, c.calls);
    EXPECT_EQ(box->giftLock, c.locked);
    // Without a timer giftCd must remain 0; subtracting 5 minutes from it would give a negative
    // time.
    EXPECT_EQ(box->giftCd, c.expectLeft ? BoardShell::NowTicks() + c.expectLeft * 60 * kSec : 0);
  }
  around.calls.clear();
  // The selection still points at (2,2), so the call now meets an item that is no gift.
  Put(2, 2, Item(101));
  logic->ReduceGiftTime(5);
  EXPECT_TRUE(around.calls.empty()) << "a plain item";
}

TEST_F(GrowAndOpenTest, OpenGiftNowWithoutDiamondsOpensTheOffers) {
  MakePlaying();
  auto box = Item(2101);
  box->giftLock = true;
  Put(2, 2, box);
  logic->m_selectPos = {2, 2};
  logic->OpenGiftNow(11);  // no profile: the spend fails
  EXPECT_EQ(around.calls, (std::vector<std::string>{"PopWindow 10", "ResetPopFull"}));
  // The failed spend leaves the box locked, so the player loses nothing by trying.
  EXPECT_TRUE(box->giftLock);
}

}  // namespace
}  // namespace lk::test
