/*
 * Pins down the value type used for board cells: how a cell packs into one integer, which cells
 * count as on the board, how a step in a direction moves, and how a cell is written as JSON. The
 * tests share no state and need no board or engine set up.
 */
#include <gtest/gtest.h>

#include "board/position.h"
#include "framework/ks_json.h"

namespace lk {
namespace {

// The packed value is x + 9 * y, so (6, 8) gives 6 + 72 = 78 and 9 unpacks to (0, 1). With only
// seven columns, the values 7 and 8 of each stride match no board cell.
TEST(PositionTest, PacksWithAStrideOfNine) {
  EXPECT_EQ(Position(6, 8).ToInt(), 78);
  EXPECT_EQ(Position::ToInt(6, 8), 78);
  EXPECT_EQ(Position::FromInt(78), Position(6, 8));
  EXPECT_EQ(Position::FromInt(9), Position(0, 1));
  EXPECT_EQ(Position::CreatePosition(9), Position(0, 1));
  int cells = 0;
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y, ++cells) EXPECT_EQ(Position::FromInt(Position(x, y).ToInt()), Position(x, y));
  EXPECT_EQ(cells, 63);
}

TEST(PositionTest, AvailabilityIsTheMainBoardsSevenByNine) {
  struct Case {
    Position p;
    bool available;
  } cases[] = {{{7, 0}, false}, {{0, 9}, false}, {{-1, -1}, false}, {Position::UnAvailablePos, false},
               {{0, 0}, true},  {{6, 8}, true}};
  for (const auto& c : cases) {
    EXPECT_EQ(c.p.IsAvailable(), c.available) << c.p.ToString();
    EXPECT_EQ(Position::IsAvailable(c.p.x, c.p.y), c.available) << c.p.ToString();
  }
}

// Two values mean no cell, so comparing with UnAvailablePos misses a position cleared by
// MakeItUnAvailable; IsAvailable is false for both.
TEST(PositionTest, TheTwoNoCellValuesDiffer) {
  Position p(3, 4);
  p.MakeItUnAvailable();
  EXPECT_EQ(p, Position(-1, -1));
  EXPECT_NE(p, Position::UnAvailablePos);
  EXPECT_FALSE(p.Equals(Position::UnAvailablePos));
  EXPECT_EQ(Position::UnAvailablePos, Position(-99999, -99999));
  EXPECT_EQ(p.ToString(), "(-1,-1)");
}

// y grows downwards, so Up subtracts from it, and a diagonal applies the whole step to both axes.
TEST(PositionTest, GoToStepsWithoutClipping) {
  struct Case {
    TDirection dir;
    int step;
    Position expected;
  } cases[] = {
      {TDirection::EDir_Up, 1, {0, -1}},       {TDirection::EDir_Right, 1, {1, 0}},
      {TDirection::EDir_Down, 1, {0, 1}},      {TDirection::EDir_Left, 1, {-1, 0}},
      {TDirection::EDir_RightUp, 1, {1, -1}},  {TDirection::EDir_RightDown, 2, {2, 2}},
      {TDirection::EDir_LeftDown, 1, {-1, 1}}, {TDirection::EDir_LeftUp, 3, {-3, -3}},
      {TDirection::EDir_InSitu, 1, {0, 0}},    {TDirection::EDir_InSitu, 5, {0, 0}},
      {TDirection::None, 1, {0, 0}},           {TDirection::None, 4, {0, 0}},
      {TDirection::EDir_Up, 0, {0, 0}},        {TDirection::EDir_RightDown, 0, {0, 0}},
  };
  const Position origin(0, 0);
  for (const auto& c : cases)
    EXPECT_EQ(origin.GoTo(c.dir, c.step), c.expected) << static_cast<int>(c.dir) << " x" << c.step;
  EXPECT_EQ(origin, Position(0, 0));
  EXPECT_FALSE(origin.GoTo(TDirection::EDir_Up, 1).IsAvailable());
}

// GetSqrtDistance returns the squared distance, 9 + 16 = 25, not the root.
TEST(PositionTest, DistanceAndItsSquare) {
  EXPECT_EQ(Position::GetSqrtDistance({0, 0}, {3, 4}), 25);
  EXPECT_FLOAT_EQ(Position::GetDistance({0, 0}, {3, 4}), 5.0f);
}

TEST(PositionTest, StoredAsXAndY) {
  EXPECT_EQ(KsJson::ToEngineJson(Position(2, 7)), R"({"x":2,"y":7})");
  auto p = KsJson::FromEngineJson<Position>(R"({"x":-1,"y":3})");
  ASSERT_TRUE(p);
  EXPECT_EQ(*p, Position(-1, 3));
}

}  // namespace
}  // namespace lk
