// Special items (refill, scissors, copy camera, infinite energy, magic hat) on the shipped item
// tables, reached directly and through the board's own drop resolution and production.
#include <algorithm>

#include "board/config/merge_settings.h"
#include "main_road_fixture.h"
#include "shell/merge_project_setting.h"

namespace lk {
namespace {

using test::RoadTest;
using SG = MergeData::SpecialGameItem;

// Ids combine group and level as group * 100 + level, so 5102 is group 51, level 2; the level
// passed to ProcessSpecialItem is the tool's own. A used tool leaves its cell and a refused one
// stays, so the tests check the cell as well as the result.
class SpecialItemsTest : public RoadTest {
 protected:
  bool Called(const std::string& c) const { return std::find(n.calls.begin(), n.calls.end(), c) != n.calls.end(); }
  bool Sent(const std::string& e) const { return std::find(n.events.begin(), n.events.end(), e) != n.events.end(); }
  void Place(int32_t x, int32_t y, int32_t id) { logic->AddMergeItem({x, y}, id / 100, id % 100, false); }
  int CountOf(int32_t id) {
    int c = 0;
    for (int x = 0; x < 7; ++x)
      for (int y = 0; y < 9; ++y) c += IdAt(x, y) == id;
    return c;
  }
  // Goes through the touch handlers, so the board itself works out which tool was dropped on what;
  // the release uses the same point as the last move.
  void Drag(Position from, Position to) {
    auto centre = [](Position p) {
      return engine::Vector2{MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(p.x),
                             MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(p.y)};
    };
    BoardGesture g;
    g.position = centre(from);
    logic->OnTouchBegin(g);
    g.position = centre(to);
    logic->OnTouchMove(g);
    logic->OnTouchEnd(g);
  }
};

TEST_F(SpecialItemsTest, CameraCopiesUpToTheLevelOfItsConfigEntry) {
  // The camera's level is the index and the entry the highest level it copies: level 2 reads 7, so
  // 107 is copied and 108 is not.
  MergeBaseSettingData::Instance->copyCamConfig = {3, 5, 7};
  struct Case {
    int32_t target;
    bool copied;
  } cases[] = {{107, true}, {108, false}, {2001, false} /* resource */, {2100, false} /* gift box */};
  for (const auto& c : cases) {
    // Each case starts on a new board, or the items of the case before would spoil the counts.
    logic.reset();
    Board();
    Place(0, 0, 5102);
    Place(4, 4, c.target);
    EXPECT_EQ(logic->ProcessSpecialItem({0, 0}, {4, 4}, SG::CopyCam, 2), c.copied) << c.target;
    EXPECT_EQ(CountOf(c.target), c.copied ? 2 : 1) << c.target;
    EXPECT_EQ(IdAt(0, 0), c.copied ? -1 : 5102) << c.target;
    EXPECT_EQ(Sent("SpecialItem:Use:CopyCam=4"), c.copied) << c.target;
    // An event left from a copied case would make the next refused one look as if it had been
    // sent.
    n.events.clear();
  }
}

TEST_F(SpecialItemsTest, CameraLevelBeyondItsConfigIsRefusedAndLogged) {
  // One entry serves level 0 only, so a level 2 camera has nothing to read and is not used up.
  MergeBaseSettingData::Instance->copyCamConfig = {3};
  Board();
  Place(0, 0, 5102);
  Place(4, 4, 101);
  EXPECT_FALSE(logic->ProcessSpecialItem({0, 0}, {4, 4}, SG::CopyCam, 2));
  EXPECT_EQ(IdAt(0, 0), 5102);
  EXPECT_EQ(CountOf(101), 1);
}

TEST_F(SpecialItemsTest, DroppedCameraCopiesThroughTheBoardsOwnDropRule) {
  MergeBaseSettingData::Instance->copyCamConfig = {3, 5, 7};
  Board();
  Place(0, 0, 5102);
  Place(4, 4, 103);
  Drag({0, 0}, {4, 4});
  EXPECT_EQ(CountOf(103), 2);
  EXPECT_EQ(IdAt(0, 0), -1);
  EXPECT_NE(std::find(sounds.begin(), sounds.end(), "sound_useduplicate"), sounds.end());
}

TEST_F(SpecialItemsTest, RefillAddsItsProductsWhichAreProducedFirst) {
  // Level 1 reads the second entry, 4, which is the number of products added.
  MergeBaseSettingData::Instance->refillItemConfig = {2, 4};
  Board();
  Place(3, 3, 1);  // a CD generator
  Place(0, 0, 3201);
  auto gen = At(3, 3);
  const size_t own = gen->products.size();
  ASSERT_TRUE(logic->ProcessSpecialItem({0, 0}, {3, 3}, SG::Refill, 1));
  ASSERT_EQ(gen->refillProducts.size(), 4u);
  // Refill products sit in their own list, so the generator's normal stock keeps its size, also
  // while they are being used up below.
  EXPECT_EQ(gen->products.size(), own);
  EXPECT_EQ(IdAt(0, 0), -1);
  EXPECT_TRUE(HasCall("PlayBlockEffect 3,3 Effect_AddMergeAfter"));
  const int32_t first = gen->refillProducts.front();
  logic->SetSelectPos({3, 3}, false);
  ASSERT_TRUE(logic->ContainerProduce({3, 3}));
  EXPECT_EQ(gen->refillProducts.size(), 3u);
  EXPECT_EQ(gen->products.size(), own);
  EXPECT_EQ(CountOf(first), 1);
  EXPECT_TRUE(Sent("SpecialItem:Use:Refill=2"));
}

TEST_F(SpecialItemsTest, RefillRefusesWhatIsNoRechargingGeneratorOrALevelWithoutEntry) {
  // 101 is no generator, though level 1 has an entry; 1 is a generator, but level 2 lies past the
  // end of the two entries.
  MergeBaseSettingData::Instance->refillItemConfig = {2, 4};
  struct Case {
    int32_t target, refillLevel;
  } cases[] = {{101, 1}, {1, 2}};
  for (const auto& c : cases) {
    logic.reset();
    Board();
    Place(3, 3, c.target);
    Place(0, 0, 3200 + c.refillLevel);
    EXPECT_FALSE(logic->ProcessSpecialItem({0, 0}, {3, 3}, SG::Refill, c.refillLevel)) << c.target;
    EXPECT_EQ(IdAt(0, 0), 3200 + c.refillLevel);
    EXPECT_TRUE(At(3, 3)->refillProducts.empty());
  }
}

TEST_F(SpecialItemsTest, ScissorsSplitAnyItemAboveLevelZeroIntoTwoOfTheLevelBelow) {
  struct Case {
    int32_t target, half;  // half -1: refused
  } cases[] = {{103, 102}, {2, 1} /* a generator too */, {100, -1}};
  for (const auto& c : cases) {
    logic.reset();
    Board();
    Place(0, 0, 3100);
    Place(4, 4, c.target);
    const bool used = logic->ProcessSpecialItem({0, 0}, {4, 4}, SG::Scissor, 0);
    EXPECT_EQ(used, c.half >= 0) << c.target;
    if (c.half >= 0) {
      EXPECT_EQ(IdAt(4, 4), c.half);
      // One half takes the target's cell and the other a cell elsewhere; 100 has level 0, so there
      // is no level below to split into.
      EXPECT_EQ(CountOf(c.half), 2) << c.target;
      EXPECT_EQ(CountOf(c.target), 0);
      EXPECT_EQ(IdAt(0, 0), -1);
      EXPECT_TRUE(Sent("SpecialItem:Use:Scissor=1"));
    } else {
      EXPECT_EQ(IdAt(0, 0), 3100);
      EXPECT_EQ(IdAt(4, 4), c.target);
    }
    n.events.clear();
  }
}

TEST_F(SpecialItemsTest, InfiniteEnergyOnADoubleTapStartsTheFreePeriod) {
  Board();
  Place(2, 2, 5001);
  logic->SetSelectPos({2, 2}, false);
  // Set by hand in place of two quick taps, so the item's effect is tested apart from the timing.
  logic->m_inTimeDouleClick = true;
  EXPECT_TRUE(logic->ProcessSpecialItem({2, 2}, {2, 2}, SG::InfiniteHeart, 1));
  EXPECT_TRUE(Called("StartInfiniteEnergy"));
  EXPECT_EQ(IdAt(2, 2), -1);
  EXPECT_TRUE(HasCall("PlayEffect Effect_infinity_energy_3 2,2"));
  EXPECT_TRUE(Sent("SpecialItem:Use:InfiniteHeart=2"));
  n.calls.clear();
  EXPECT_FALSE(logic->ProcessInfiniteHeart({2, 2}));
  EXPECT_FALSE(Called("StartInfiniteEnergy"));
  // The hat is no dropped tool.
  EXPECT_FALSE(logic->ProcessSpecialItem({2, 2}, {3, 3}, SG::MagicHat, 0));
}

TEST_F(SpecialItemsTest, AQuickDoubleTapUsesTheInfiniteEnergyItemOnTheBoard) {
  Board();
  Place(2, 2, 5001);
  auto tap = [this] {
    BoardGesture g;
    g.position = {MergeLogic::GameAreaOffset.x + MergeLogic::GetXPos(2),
                  MergeLogic::GameAreaOffset.y - MergeLogic::GetYPos(2)};
    logic->OnTouchBegin(g);
    logic->OnTouchEnd(g);
  };
  tap();
  EXPECT_FALSE(Called("StartInfiniteEnergy"));
  // Half a second between the taps still counts as one double tap.
  engine::Clock::Get().Advance(0.5);
  tap();
  EXPECT_TRUE(Called("StartInfiniteEnergy"));
  EXPECT_EQ(IdAt(2, 2), -1);
}

TEST_F(SpecialItemsTest, HatCopiesTheProducedItemEverySixEnergy) {
  Board();
  Place(3, 3, 5200);
  auto hat = At(3, 3);
  ASSERT_GT(hat->boosterItemTime, 0);
  // 4 + 3 energy = 7: one copy at 6, and 1 carried over to the next. The copied id is group 1,
  // level 2, so 102.
  hat->boosterProgress = 4;
  logic->ProcessMagicHat(3, 1, 2);
  EXPECT_EQ(hat->boosterProgress, 1);
  EXPECT_EQ(CountOf(102), 1);
  EXPECT_TRUE(HasCall("PlayBlockAnimation 3,3 Ani_Magichat_jump"));
  EXPECT_EQ(CountCalls("PlayBlockAnimation 3,3 Ani_Magichat_shake"), 2);
  // No energy spent counts nothing.
  logic->ProcessMagicHat(0, 1, 2);
  EXPECT_EQ(hat->boosterProgress, 1);
}

TEST_F(SpecialItemsTest, HatOnAFullBoardQueuesItsCopy) {
  Board();
  FillBoard(401);
  logic->userMergeData->mergeItems(3, 3) = nullptr;
  Place(3, 3, 5200);
  At(3, 3)->boosterProgress = 5;
  logic->ProcessMagicHat(1, 1, 2);
  ASSERT_EQ(logic->GetRewardItems().size(), 1u);
  EXPECT_EQ(logic->GetRewardItems()[0]->mergeId, 102);
  // 5 + 1 reaches 6, and the progress is spent although the copy had to go to the queue.
  EXPECT_EQ(At(3, 3)->boosterProgress, 0);
}

class UserChains : public test::RoadNeighbours {
 public:
  bool IsUserChain(int32_t g) override { return g == 1; }
};

TEST_F(SpecialItemsTest, CameraRuleOfTheTwoProjectsAsksThePlayersChainsInstead) {
  MergeBaseSettingData::Instance->copyCamConfig = {3, 5, 7};
  UserChains chains;
  const auto oldProject = MergeProjectSetting::m_current;
  // Under 319 and 351 the player's chains decide: group 1 is one, so 101 is refused, and 2601 is
  // copied. Under 305 that answer is not used, and the results are the other way round.
  struct Case {
    int64_t code;
    int32_t target;
    bool copied;
  } cases[] = {{319, 101, false},
               {351, 2601, true},
               {305, 2601, false} /* group 26 is never copied elsewhere */,
               {305, 101, true}};
  for (const auto& c : cases) {
    MergeProjectSetting::m_current = std::make_shared<KsProject>();
    MergeProjectSetting::m_current->code = c.code;
    logic.reset();
    Board();
    Seam<IBoardChainRules>::Replace(&chains);
    Place(0, 0, 5102);
    Place(4, 4, c.target);
    EXPECT_EQ(logic->ProcessSpecialItem({0, 0}, {4, 4}, SG::CopyCam, 2), c.copied) << c.code << " " << c.target;
    // chains lives only as long as this test, so the seam must not keep pointing at it.
    Seam<IBoardChainRules>::Replace(&n);
  }
  // m_current is shared by all tests in the program and has to be put back.
  MergeProjectSetting::m_current = oldProject;
}

}  // namespace
}  // namespace lk
