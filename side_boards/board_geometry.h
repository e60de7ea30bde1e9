// Where a side board's 7 x 9 cells lie: the cell size and gap, the board's offset from the
// side-board anchor, the grid's corner, each cell's centre and which cell a world point falls on.
// Every side board has one set; they differ only in the cell scale (the dance party's cells are
// larger) and in the offset of the board's kind.
#pragma once
#include <cstdint>

#include "board/game_utils.h"
#include "board/position.h"
#include "engine/math.h"

namespace lk::sideboards {

struct BoardGeometry {
  static constexpr int32_t BlockCountX = 7;
  static constexpr int32_t BlockCountY = 9;
  static constexpr float BLOCK_SIZE = 1.3f;

  // Until a board sets them up, the values of a sub-game board of the first kind.
  engine::Vector3 BLOCK_SCALE{100, 100, 1};
  float BLOCK_SPACE = 5;
  engine::Vector3 AREA_OFFSET{0, -70, 0};
  float BLOCKWIDTH = 130, BLOCKHEIGHT = 130;
  float BLOCKWIDTHHALF = 65, BLOCKHEIGHTHALF = 65;
  float gameAreaX = -470, gameAreaY = -605;

  // The values of a board of `kind`: its offset, and on the dance party its larger cells.
  void Set(lk::SubGameManager::SubGame kind);
  float GetXPos(float x) const { return BLOCKWIDTHHALF + gameAreaX + (BLOCKWIDTH + BLOCK_SPACE) * x; }
  // Measured downwards: row 0 is the top row.
  float GetYPos(float y) const { return BLOCKHEIGHTHALF + gameAreaY + (BLOCKHEIGHT + BLOCK_SPACE) * y; }
  engine::Vector3 GetPos(Position p) const {
    return {GetXPos(static_cast<float>(p.x)), -GetYPos(static_cast<float>(p.y)), 0};
  }
  // The side boards lie 100000 units right of and above the world origin, away from the main board.
  engine::Vector3 GameAreaOffset() const { return {AREA_OFFSET.x + 100000, AREA_OFFSET.y + 100000, AREA_OFFSET.z}; }
  // The cell under a world point: the nearest centre among the columns either side and the row
  // above; (-1, -1) off the board. The row below is no candidate.
  Position GetBlockByWorld(engine::Vector3 world) const;
};

}  // namespace lk::sideboards
