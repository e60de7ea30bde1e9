#include "side_boards/board_border.h"

namespace lk::sideboards {

namespace {

// One quarter: its two side neighbours and its diagonal. Where both sides are cells the inner
// corner's variant follows the floor colour the two cells share (even parity: light floors).
int32_t QuarterPiece(bool side, bool vertical, bool diagonal, bool even, int32_t innerEven, int32_t innerOdd,
                     int32_t sideOnly, int32_t verticalOnly, int32_t outerCorner) {
  if (side && vertical) return even ? innerEven : innerOdd;
  if (side) return sideOnly;
  if (vertical) return verticalOnly;
  return diagonal ? outerCorner : 0;
}

}  // namespace

std::vector<BorderPiece> BorderPieces(int32_t countX, int32_t countY,
                                      const std::function<bool(int32_t, int32_t)>& isCell) {
  std::vector<BorderPiece> pieces;
  if (!isCell) return pieces;
  for (int32_t x = -1; x <= countX + 1; ++x)
    for (int32_t y = -1; y <= countY + 1; ++y) {
      if (isCell(x, y)) continue;
      const bool l = isCell(x - 1, y), r = isCell(x + 1, y), u = isCell(x, y - 1), d = isCell(x, y + 1);
      const bool even = ((x + y) % 2 + 2) % 2 == 0;
      const int32_t chosen[4] = {
          QuarterPiece(l, u, isCell(x - 1, y - 1), even, 13, 17, 5, 9, 7),
          QuarterPiece(l, d, isCell(x - 1, y + 1), even, 16, 20, 6, 2, 4),
          QuarterPiece(r, u, isCell(x + 1, y - 1), even, 14, 18, 11, 8, 10),
          QuarterPiece(r, d, isCell(x + 1, y + 1), even, 15, 19, 12, 3, 1),
      };
      for (int32_t q = 0; q < 4; ++q)
        if (chosen[q] != 0) pieces.push_back({x, y, static_cast<BorderQuarter>(q), chosen[q]});
    }
  return pieces;
}

}  // namespace lk::sideboards
