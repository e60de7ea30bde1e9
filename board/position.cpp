/*
 * Measures distances between cells and walks from one cell to another.
 */
#include "board/position.h"

#include <cmath>

namespace lk {

// For (0,0) and (3,4) the squared distance is 25 and the result 5.
float Position::GetDistance(Position p1, Position p2) { return std::sqrt(static_cast<float>(GetSqrtDistance(p1, p2))); }

// y grows downwards, so Up subtracts: two steps RightUp from (2,3) end at (4,1). A step count of
// zero or less returns the starting cell.
Position Position::GoTo(TDirection direction, int32_t step) const {
  Position p = *this;
  for (int32_t i = 0; i < step; ++i) {
    switch (direction) {
      case TDirection::EDir_Up:
        p.y -= 1;
        break;
      case TDirection::EDir_Right:
        p.x += 1;
        break;
      case TDirection::EDir_Down:
        p.y += 1;
        break;
      case TDirection::EDir_Left:
        p.x -= 1;
        break;
      case TDirection::EDir_RightUp:
        p.x += 1;
        p.y -= 1;
        break;
      case TDirection::EDir_RightDown:
        p.x += 1;
        p.y += 1;
        break;
      case TDirection::EDir_LeftDown:
        p.x -= 1;
        p.y += 1;
        break;
      case TDirection::EDir_LeftUp:
        p.x -= 1;
        p.y -= 1;
        break;
      default:
        return p;  // None and EDir_InSitu stay where they are
    }
  }
  return p;
}

std::string Position::ToString() const { return "(" + std::to_string(x) + "," + std::to_string(y) + ")"; }

}  // namespace lk
