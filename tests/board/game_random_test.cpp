/*
 * Checks the bounds of the GameRandom draws and that seeding engine::Random makes them repeatable.
 */
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "board/game_random.h"
#include "engine/random.h"

namespace lk {
namespace {

class GameRandomTest : public ::testing::Test {
 protected:
  // A fixed seed gives each test the same draws on every run.
  void SetUp() override { engine::Random::InitState(42); }
};

TEST_F(GameRandomTest, RangeExcludesItsTopAndAnEmptyRangeGivesItsBottom) {
  for (int i = 0; i < 200; ++i) {
    EXPECT_EQ(GameRandom::Range(5, 5), 5);
    EXPECT_EQ(GameRandom::Range(0, 1), 0);
    // The bottom may be negative and is included; the top is not, so 4 never appears.
    const int r = GameRandom::Range(-3, 4);
    EXPECT_GE(r, -3);
    EXPECT_LT(r, 4);
  }
}

TEST_F(GameRandomTest, NextStaysInItsRanges) {
  std::set<int> ints;
  for (int i = 0; i < 5000; ++i) {
    const int n = GameRandom::Next();
    EXPECT_GE(n, 0);
    EXPECT_LE(n, 9999);
    // Stores 0 or 1 for the lower or upper half, so a final size of 2 proves that both halves are
    // reached.
    ints.insert(GameRandom::Next(0.0f, 2.0f) >= 1.0f);
    const float f = GameRandom::Next(1.5f, 2.5f);
    EXPECT_GE(f, 1.5f);
    EXPECT_LE(f, 2.5f);
  }
  EXPECT_EQ(ints.size(), 2u);
  EXPECT_EQ(GameRandom::Next(3.0f, 3.0f), 3.0f);
}

TEST_F(GameRandomTest, ASeededStreamRepeatsItsDraws) {
  auto draw = [] {
    std::vector<int> v;
    for (int i = 0; i < 20; ++i) v.push_back(GameRandom::Range(0, 1000) + GameRandom::Next());
    return v;
  };
  engine::Random::InitState(7);
  const auto first = draw();
  // Without seeding again, the second series would continue the stream instead of repeating it.
  engine::Random::InitState(7);
  EXPECT_EQ(draw(), first);
}

}  // namespace
}  // namespace lk
