// Taps of factories, translators, growing items and gift boxes, and the gift unlock.
#include <gtest/gtest.h>

#include <algorithm>

#include "board/config/merge_settings.h"
#include "board/later_rules_seams.h"
#include "merge_logic_fixture.h"

namespace lk::test {
namespace {

class Mover : public IBoardBlockMover {
 public:
  std::vector<std::function<void()>> pending;
  std::vector<std::pair<Position, Position>> moves;
  void MoveFromTo(Position from, Position to, std::function<void()> onFinish) override {
    moves.emplace_back(from, to);
    pending.push_back(std::move(onFinish));
  }
};

class FactoryGiftTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    IBoardBlockMover::Instance = &mover;
  }
  void TearDown() override {
    IBoardBlockMover::Instance = nullptr;
    EngineTest::TearDown();
  }
  int CountOf(int32_t id) {
    int n = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) {
        auto i = logic->GetAreaItem(x, y);
        n += i && i->MergeId() == id;
      }
    return n;
  }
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
  f->factoryDelay = BoardShell::NowTicks() + 30 * kSec;
  Put(3, 3, f);
  EXPECT_FALSE(logic->FactoryProduce({3, 3}));
  f->factoryDelay = 0;
  EXPECT_TRUE(logic->FactoryProduce({3, 3}));
  EXPECT_EQ(f->products.size(), 1u);
  EXPECT_EQ(CountOf(101), 1);
}

TEST_F(FactoryGiftTest, TranslatorTakesTheFirstMaterialAndIgnoresASecondTapDuringTheFlight) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  Put(5, 0, Item(101));
  Put(1, 7, Item(101));
  EXPECT_TRUE(logic->DoubleClickTranslator({3, 3}, t));
  ASSERT_EQ(mover.moves.size(), 1u);
  EXPECT_EQ(mover.moves[0].first, Position(1, 7));
  EXPECT_FALSE(logic->DoubleClickTranslator({3, 3}, t));
  mover.pending[0]();
  EXPECT_EQ(logic->GetAreaItem(1, 7), nullptr);
  EXPECT_EQ(t->translateTimes, 2);
}

TEST_F(FactoryGiftTest, TranslatorWithoutMaterialShowsTheTip) {
  MakePlaying();
  auto t = Item(2600);
  t->translateTimes = 3;
  Put(3, 3, t);
  EXPECT_FALSE(logic->DoubleClickTranslator({3, 3}, t));
  EXPECT_TRUE(Viewed("ShowTranslatorTip 3,3 101"));
}

TEST_F(FactoryGiftTest, FullBoardRefusesTheFactory) {
  MakePlaying();
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) Put(x, y, Item(401));
  auto f = Item(2500);
  f->products = {101};
  Put(3, 3, f);
  EXPECT_FALSE(logic->FactoryProduce({3, 3}));
  EXPECT_TRUE(Viewed("ShowBlockTips tip_boardisfull 3,3 ContainerNotGenerate"));
  EXPECT_EQ(f->products.size(), 1u);
}

TEST_F(FactoryGiftTest, ByCountGiftYieldsExactlyItsProducts) {
  MakePlaying();
  MergeData::GiftItem g;
  g.type = MergeData::ProductType::ByCount;
  g.products = {Product(101, 1), Product(401, 3)};
  for (int i = 0; i < 5; ++i) {
    auto ids = logic->GetGiftProducts(g);
    std::sort(ids.begin(), ids.end());
    EXPECT_EQ(ids, (std::vector<int32_t>{101, 401, 401, 401}));
  }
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
  logic->m_hasUnlockingGift = true;
  EXPECT_FALSE(logic->StartUnlockGift());
  EXPECT_TRUE(Viewed("ShowBlockTips tip_waitforotrherchest 2,2"));
  logic->m_hasUnlockingGift = false;
  EXPECT_TRUE(logic->StartUnlockGift());
  EXPECT_FALSE(box->giftLock);
  EXPECT_EQ(box->giftCd, BoardShell::NowTicks() + 60 * kSec);
}

TEST_F(FactoryGiftTest, GiftPriceAndAdReduction) {
  MakePlaying();
  auto settings = std::make_shared<MergeBaseSettingData>();
  settings->SkipConfig = 60;
  settings->AdsReduceCD = 5;
  MergeBaseSettingData::Instance = settings;
  EXPECT_EQ(logic->GetGiftTimePrice(BoardShell::NowTicks() + 601 * kSec), 11);
  auto box = Item(2101);
  Put(2, 2, box);
  logic->m_selectPos = {2, 2};
  box->giftCd = BoardShell::NowTicks() + 30 * 60 * kSec;
  logic->ReduceGiftTime(5);
  EXPECT_EQ(box->giftCd, BoardShell::NowTicks() + 25 * 60 * kSec);
}

TEST_F(FactoryGiftTest, EmptiedGiftVanishes) {
  MakePlaying();
  auto box = Item(2101);
  box->products = {101};
  Put(2, 2, box);
  EXPECT_TRUE(logic->GiftProduce({2, 2}));
  EXPECT_EQ(logic->GetAreaItem(2, 2), nullptr);
  EXPECT_EQ(CountOf(101), 1);
}

}  // namespace
}  // namespace lk::test
