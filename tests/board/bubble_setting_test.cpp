// The bubble settings: new rule by level, value and purchase class; weighted types; the old rule.
#include <gtest/gtest.h>

#include <memory>

#include "board/board_seams.h"
#include "board/config/merge_settings.h"
#include "board/config/new_bubble_setting_data.h"
#include "board/game_random.h"
#include "board_test_util.h"
#include "engine/random.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"

namespace lk::test {
namespace {

using BT = NewBubbleSettingData::BubbleType;

// Purchase state under the test's control. GetBubbleType chooses its settings group from purchases
// and early, so the tests change these two fields between calls.
class Player : public IBubblePlayer {
 public:
  int32_t purchases = 0;
  bool early = false;
  int32_t PurchaseCount() override { return purchases; }
  bool IsEarlyPurchaseUser() override { return early; }
  bool TestRepeatBubble() override { return false; }
  bool OpenBubbleTest() override { return false; }
};

// Keeps event names in the order sent and drops the other reports, so a test can compare the whole
// list and notice an unexpected event.
class Events : public IBoardAnalytics {
 public:
  std::vector<std::string> names;
  void LogEvent(const std::string& name) override { names.push_back(name); }
  void SetUser_cur_space(int32_t) override {}
  void SetUser_cur_storage_space(int32_t) override {}
  void CheckUnlockChain(int32_t) override {}
  void CheckUnlockContainer(int32_t) override {}
  void CheckUnlockBook(int32_t) override {}
};

// Builds a settings entry. levelRange is the highest level the entry covers, and each pair in gen
// is an upper value bound with its percent, so {50, 10} means 10 percent for values up to 50.
NewBubbleSettingData::BubbleConfig Config(int32_t levelRange, std::vector<std::pair<int32_t, int32_t>> gen) {
  NewBubbleSettingData::BubbleConfig c;
  c.levelRange = levelRange;
  for (auto [v, p] : gen) c.genProbability.push_back({v, p});
  return c;
}

class BubbleSettingTest : public BoardTest {
 protected:
  void SetUp() override {
    BoardTest::SetUp();
    // The seams get the addresses of fixture members, so they must be cleared again before the
    // fixture is destroyed.
    Seam<IBubblePlayer>::Replace(&player);
    Seam<IBoardAnalytics>::Replace(&events);
    // SetNewRule dereferences Instance, so the switch object has to exist before that call.
    ModuleSwitch::Instance = std::make_shared<ModuleSwitch>();
    SetNewRule(true);
    LocalUser::Current->MergeLevel = 10;
  }
  void TearDown() override {
    // The seams and the user's level outlive a single test. Left alone, they would point at dead
    // members and carry level 10 into the next one.
    Seam<IBubblePlayer>::Replace(nullptr);
    Seam<IBoardAnalytics>::Replace(nullptr);
    ModuleSwitch::Instance.reset();
    LocalUser::Current->MergeLevel = 0;
    BoardTest::TearDown();
  }
  static void SetNewRule(bool on) {
    auto& sw = ModuleSwitch::Instance->NewBubbleGenerate;
    sw.cloudKey = "Switch";
    sw.m_active = on ? 1 : 0;
  }
  // How many of the 100 rolls (the stream positioned so that the draw is r) answer true.
  template <typename F>
  static int RollsThatSucceed(F ask) {
    int yes = 0;
    for (int r = 0; r < 100; ++r) {
      // Positioning the stream before each question tries every roll from 0 to 99 once, so the
      // count is the exact percent and needs no tolerance. It holds as long as ask makes its roll
      // the first draw.
      ForceNextRoll(r);
      yes += ask() ? 1 : 0;
    }
    return yes;
  }
  // Seeks a seed whose next GameRandom::Range(0, 100) is r.
  static void ForceNextRoll(int r) {
    // The search has no limit and ends only on a match, so r must lie in 0 to 99.
    for (uint32_t seed = 1;; ++seed) {
      engine::Random::InitState(seed);
      if (GameRandom::Range(0, 100) == r) {
        // The comparison used up the draw, so the seed is set again to leave r as the next one.
        engine::Random::InitState(seed);
        return;
      }
    }
  }

  NewBubbleSettingData s;
  Player player;
  Events events;
};

TEST_F(BubbleSettingTest, BelowTheOpenLevelNothingAndNoEvent) {
  LocalUser::Current->MergeLevel = 3;
  s.openLevel = 5;
  s.normalUser.configs = {Config(99, {{1000, 100}})};
  // The 100 percent entry would let any roll through, so the refusal can only come from level 3
  // being below openLevel 5.
  EXPECT_FALSE(s.NeedGenBubble(500, 6, false));
  EXPECT_TRUE(events.names.empty());
  // Now the level passes and the value line refuses instead: 500 is below 600. The line itself is
  // included, so 600 succeeds.
  s.generateValueLine = 600;
  LocalUser::Current->MergeLevel = 6;
  EXPECT_FALSE(s.NeedGenBubble(500, 6, false));
  EXPECT_TRUE(events.names.empty());
  EXPECT_TRUE(s.NeedGenBubble(600, 6, false));
}

TEST_F(BubbleSettingTest, FailedRollSendsTheEvent) {
  // At 0 percent no roll succeeds, so the stream needs no positioning. Unlike the level and value
  // refusals, a lost roll is logged.
  s.normalUser.configs = {Config(99, {{1000, 0}})};
  EXPECT_FALSE(s.NeedGenBubble(10, 6, false));
  EXPECT_EQ(events.names, std::vector<std::string>{"Bubble:Gen:RandomFail"});
}

TEST_F(BubbleSettingTest, EntryByLevelTakesTheFirstThatCoversElseTheLast) {
  s.normalUser.configs = {Config(10, {}), Config(20, {})};
  // Level 10 still belongs to the entry up to 10, and 11 moves on to the next. Level 40 exceeds
  // both and falls back to the last entry.
  for (auto [level, range] : {std::pair{10, 10}, {11, 20}, {40, 20}, {1, 10}}) {
    LocalUser::Current->MergeLevel = level;
    ASSERT_NE(s.normalUser.GetConfig(), nullptr);
    EXPECT_EQ(s.normalUser.GetConfig()->levelRange, range) << level;
  }
  // A group without entries has no last one to fall back to, so callers must expect null.
  EXPECT_EQ(NewBubbleSettingData::BubbleConfigGroup().GetConfig(), nullptr);
}

TEST_F(BubbleSettingTest, EntryByValueRollsAgainstItsProbability) {
  const auto c = Config(99, {{50, 10}, {200, 30}});
  // The value bound is inclusive too: 50 takes 10 percent, 51 takes 30. 1000 is beyond the last
  // bound and keeps the last entry's 30.
  for (auto [value, p] : {std::pair{50, 10}, {51, 30}, {1000, 30}, {0, 10}}) {
    EXPECT_EQ(c.GenEntry(value)->probability, p) << value;
    EXPECT_EQ(RollsThatSucceed([&] { return c.NeedGenBubble(value); }), p) << value;
  }
  // With no entry for the value the answer is no bubble.
  EXPECT_FALSE(Config(99, {}).NeedGenBubble(5));
}

TEST_F(BubbleSettingTest, WeightedTypesTakeTheEnergyWeightLast) {
  NewBubbleSettingData::TypeProbability::ProbabilityItem w{1, 1, 1, 1, 1};
  // The third weight is the energy one, yet its share of the draw range comes last. With five
  // weights of 1, draw 2 is therefore CameraItem and draw 4 is Enengy.
  const BT order[] = {BT::MergeObject, BT::Add40Item, BT::CameraItem, BT::InfiniteHeart, BT::Enengy};
  for (int r = 0; r < 5; ++r) EXPECT_EQ(w.TypeOfDraw(r), order[r]) << r;
  NewBubbleSettingData::TypeProbability::ProbabilityItem heart{0, 0, 5, 0, 0};
  // Only the energy weight is above zero, so any random draw must land on it.
  for (int i = 0; i < 20; ++i) EXPECT_EQ(heart.GetBubbleType(), BT::Enengy);
  // When the weights sum to zero there is nothing to draw from, and the type defaults to
  // MergeObject.
  EXPECT_EQ(NewBubbleSettingData::TypeProbability::ProbabilityItem{}.GetBubbleType(), BT::MergeObject);
}

TEST_F(BubbleSettingTest, TypeComesFromThePurchaseClassGroup) {
  // Makes a group with a single weight of 1, so its type is certain and the returned type tells
  // which group was asked. The arguments follow the field order of the weights, with energy third.
  auto typed = [](int32_t item, int32_t add40, int32_t heart, int32_t cam, int32_t inf) {
    NewBubbleSettingData::BubbleConfig c;
    c.levelRange = 99;
    c.typeProbability.push_back({1000, {item, add40, heart, cam, inf}});
    return NewBubbleSettingData::BubbleConfigGroup{{c}};
  };
  s.normalUser = typed(0, 1, 0, 0, 0);
  s.latePurchaseUser = typed(0, 0, 0, 1, 0);
  s.earlyPurchaseUser = typed(0, 0, 0, 0, 1);
  EXPECT_EQ(s.GetBubbleType(10, false), BT::Add40Item);
  player.purchases = 1;  // e.g. a first purchase 20 days after registration: not early
  EXPECT_EQ(s.GetBubbleType(10, false), BT::CameraItem);
  player.early = true;
  EXPECT_EQ(s.GetBubbleType(10, false), BT::InfiniteHeart);
  EXPECT_EQ(NewBubbleSettingData().GetBubbleType(10, false), BT::MergeObject);
}

TEST_F(BubbleSettingTest, OldRuleSucceedsOnOneMoreRollThanItsPercent) {
  SetNewRule(false);
  auto base = std::make_shared<MergeBaseSettingData>();
  base->bubbleInitialProbability = 0;
  base->bubbleProbabilityStep = 5;
  MergeBaseSettingData::Instance = base;
  // The percent starts at 0 on level 4 and grows by 5 a level, so level 6 has 10 percent and wins
  // on 11 rolls. Level 4 still wins on one roll, while level 3 wins on none.
  for (auto [level, rolls] : {std::pair{3, 0}, {4, 1}, {6, 11}})
    EXPECT_EQ(RollsThatSucceed([&, level = level] { return s.NeedGenBubble(1, level, false); }), rolls) << level;
}

TEST_F(BubbleSettingTest, GroupsThatMayReleaseBubbles) {
  s.canGenBubbleGroup.groups = {1, 4};
  EXPECT_TRUE(s.canGenBubbleGroup.CanGen(4));
  EXPECT_FALSE(s.canGenBubbleGroup.CanGen(7));
}

}  // namespace
}  // namespace lk::test
