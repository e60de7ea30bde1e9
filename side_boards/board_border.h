// The frame around an irregular side board: for every grid position that is not a cell (the
// grid and one ring around it), which of the 20 border pieces go into each of its four quarters.
// A quarter looks at its two side neighbours and, only when both are missing, its diagonal.
#pragma once
#include <cstdint>
#include <functional>
#include <vector>

namespace lk::sideboards {

enum class BorderQuarter : int32_t { TopLeft = 0, BottomLeft = 1, TopRight = 2, BottomRight = 3 };

struct BorderPiece {
  int32_t x = 0, y = 0;  // the grid position (column, row; row 0 at the top), may lie outside the grid
  BorderQuarter quarter{};
  int32_t piece = 0;  // 1..20: the template "subgamebg_1_" + piece
  bool operator==(const BorderPiece&) const = default;
};

// `isCell(x, y)` answers for any position, outside the grid too. Pieces come in placing order:
// columns -1..countX + 1, rows -1..countY + 1 within a column, quarters as listed above.
std::vector<BorderPiece> BorderPieces(int32_t countX, int32_t countY,
                                      const std::function<bool(int32_t, int32_t)>& isCell);

}  // namespace lk::sideboards
