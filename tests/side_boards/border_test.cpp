// The frame around an irregular side board: which piece each quarter of a non-cell position gets.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <set>
#include <tuple>
#include <utility>

#include "side_boards/board_border.h"

namespace lk::sideboards {
namespace {

using Q = BorderQuarter;
constexpr int32_t kX = 7, kY = 9;

// A 7 x 9 board with the given positions missing.
auto BoardWithout(std::set<std::pair<int32_t, int32_t>> holes) {
  return [holes](int32_t x, int32_t y) { return x >= 0 && x < kX && y >= 0 && y < kY && !holes.count({x, y}); };
}

// The pieces placed at one position, by quarter (0 where the quarter is left empty).
std::array<int32_t, 4> At(const std::vector<BorderPiece>& pieces, int32_t x, int32_t y) {
  std::array<int32_t, 4> quarters{};
  for (const BorderPiece& p : pieces)
    if (p.x == x && p.y == y) quarters[static_cast<int32_t>(p.quarter)] = p.piece;
  return quarters;
}

TEST(BoardBorder, AFullBoardIsFramedByItsEdgesAndOuterCorners) {
  const auto pieces = BorderPieces(kX, kY, BoardWithout({}));
  struct Case {
    int32_t x, y;
    std::array<int32_t, 4> quarters;  // top-left, bottom-left, top-right, bottom-right
  };
  const Case cases[] = {
      {-1, -1, {0, 0, 0, 1}}, {7, -1, {0, 4, 0, 0}}, {-1, 9, {0, 0, 10, 0}},  {7, 9, {7, 0, 0, 0}},
      {3, -1, {0, 2, 0, 3}},  {0, -1, {0, 2, 0, 3}}, {7, 4, {5, 6, 0, 0}},    {7, 0, {5, 6, 0, 0}},
      {3, 9, {9, 0, 8, 0}},   {6, 9, {9, 0, 8, 0}},  {-1, 4, {0, 0, 11, 12}}, {-1, 8, {0, 0, 11, 12}},
      {8, 4, {0, 0, 0, 0}},   {3, 10, {0, 0, 0, 0}}, {8, 10, {0, 0, 0, 0}},   {3, 4, {0, 0, 0, 0}},
  };
  for (const Case& c : cases) EXPECT_EQ(At(pieces, c.x, c.y), c.quarters) << c.x << ", " << c.y;
  // Four per corner position, two per edge position: nothing placed anywhere else.
  EXPECT_EQ(pieces.size(), 4u + 2u * (2 * kX + 2 * kY));
}

TEST(BoardBorder, AHoleGetsTheInnerCornerOfItsNeighboursFloorColour) {
  struct Case {
    int32_t x, y;
    std::array<int32_t, 4> quarters;
  };
  const Case cases[] = {
      {3, 4, {17, 20, 18, 19}},  // odd: the four neighbours have the dark floor
      {3, 3, {13, 16, 14, 15}},  // even: light neighbours
  };
  for (const Case& c : cases) {
    const auto pieces = BorderPieces(kX, kY, BoardWithout({{c.x, c.y}}));
    EXPECT_EQ(At(pieces, c.x, c.y), c.quarters) << c.x << ", " << c.y;
    // The outer frame is the same as around the full board.
    EXPECT_EQ(pieces.size(), 4u + 4u + 2u * (2 * kX + 2 * kY));
  }
}

TEST(BoardBorder, TheDiagonalCountsOnlyWhereBothSidesAreMissing) {
  // One cell at (4, 5): the position up-left of it sees it only diagonally.
  const auto single = [](int32_t x, int32_t y) { return x == 4 && y == 5; };
  const auto pieces = BorderPieces(kX, kY, single);
  EXPECT_EQ(At(pieces, 3, 4), (std::array<int32_t, 4>{0, 0, 0, 1}));
  EXPECT_EQ(At(pieces, 4, 4), (std::array<int32_t, 4>{0, 2, 0, 3}));  // above it: the bottom edge pieces
  EXPECT_EQ(At(pieces, 5, 6), (std::array<int32_t, 4>{7, 0, 0, 0}));
  EXPECT_EQ(pieces.size(), 4u + 4u * 2u);
  EXPECT_TRUE(BorderPieces(kX, kY, [](int32_t, int32_t) { return false; }).empty()) << "no cells, no frame";
}

TEST(BoardBorder, PiecesComeColumnByColumnThenRowByRowThenByQuarter) {
  const auto pieces = BorderPieces(kX, kY, BoardWithout({{3, 4}}));
  EXPECT_TRUE(std::is_sorted(pieces.begin(), pieces.end(), [](const BorderPiece& a, const BorderPiece& b) {
    return std::tie(a.x, a.y, a.quarter) < std::tie(b.x, b.y, b.quarter);
  }));
  EXPECT_EQ(pieces.front(), (BorderPiece{-1, -1, Q::BottomRight, 1}));
}

}  // namespace
}  // namespace lk::sideboards
