// Cell addresses of every board and the eight neighbour steps between them.
#pragma once
#include <cstdint>
#include <string>

#include "engine/json_record.h"

namespace lk {

// The main board's size. Cell tests use it whichever board asks, so a smaller side board keeps
// its own bounds check on top of this one.
struct MainBoardSize {
  static constexpr int32_t BlockCountX = 7;
  static constexpr int32_t BlockCountY = 9;
};

enum class TDirection : int32_t {
  None = -2,
  EDir_InSitu = -1,
  EDir_Up = 0,
  EDir_Right = 1,
  EDir_Down = 2,
  EDir_Left = 3,
  EDir_RightUp = 4,
  EDir_RightDown = 5,
  EDir_LeftDown = 6,
  EDir_LeftUp = 7,
};

struct Position {
  // Row stride of the packed form; wider than the board, so packed cells leave gaps.
  static constexpr int32_t GRID_COUNT = 9;

  int32_t x = 0;
  int32_t y = 0;

  constexpr Position() = default;
  constexpr Position(int32_t xPos, int32_t yPos) : x(xPos), y(yPos) {}

  // The shared "no cell" value. MakeItUnAvailable writes a different one, (-1, -1); the two are
  // not equal, so a field compared against this must not be cleared with MakeItUnAvailable.
  static const Position UnAvailablePos;

  void Set(int32_t xPos, int32_t yPos) {
    x = xPos;
    y = yPos;
  }
  constexpr int32_t ToInt() const { return x + GRID_COUNT * y; }
  static constexpr int32_t ToInt(int32_t xPos, int32_t yPos) { return xPos + GRID_COUNT * yPos; }
  static constexpr Position FromInt(int32_t val) { return Position(val % GRID_COUNT, val / GRID_COUNT); }
  static constexpr Position CreatePosition(int32_t val) { return FromInt(val); }

  constexpr bool Equals(const Position& p) const { return p.x == x && p.y == y; }
  friend constexpr bool operator==(const Position& a, const Position& b) { return a.x == b.x && a.y == b.y; }
  friend constexpr bool operator!=(const Position& a, const Position& b) { return !(a == b); }

  static constexpr bool IsAvailable(int32_t xPos, int32_t yPos) {
    return xPos >= 0 && xPos < MainBoardSize::BlockCountX && yPos >= 0 && yPos < MainBoardSize::BlockCountY;
  }
  constexpr bool IsAvailable() const { return IsAvailable(x, y); }
  void MakeItUnAvailable() { Set(-1, -1); }

  // The squared distance: no root is taken, the name notwithstanding.
  static constexpr int32_t GetSqrtDistance(Position p1, Position p2) {
    return (p1.x - p2.x) * (p1.x - p2.x) + (p1.y - p2.y) * (p1.y - p2.y);
  }
  static float GetDistance(Position p1, Position p2);

  // Not clipped to the board: callers test the result with IsAvailable.
  Position GoTo(TDirection direction, int32_t step) const;

  std::string ToString() const;

  LK_JSON_FIELDS(Position, x, y)
};

inline constexpr Position Position::UnAvailablePos{-99999, -99999};

}  // namespace lk
