/*
 * Derives a side board's layout from the block scale and finds the cell for a world point.
 * GetBlockByWorld reads the offset, block size and origin that Set stores, so Set comes first.
 */
#include "side_boards/board_geometry.h"

namespace lk::sideboards {

void BoardGeometry::Set(lk::SubGameManager::SubGame kind) {
  if (kind == lk::SubGameManager::SubGame::DanceParty) BLOCK_SCALE = {110, 110, 1};
  AREA_OFFSET = GameUtils::GetAreaOffset(kind);
  BLOCKWIDTH = BLOCK_SCALE.x * BLOCK_SIZE;
  BLOCKHEIGHT = BLOCK_SCALE.y * BLOCK_SIZE;
  BLOCKWIDTHHALF = BLOCKWIDTH * 0.5f;
  BLOCKHEIGHTHALF = BLOCKHEIGHT * 0.5f;
  // Half the board's extent, negated, which centres the blocks on zero. Seven columns 100 wide
  // with a gap of 4 span 700 + 24 = 724 and start at -362.
  gameAreaX = -0.5f * (BLOCKWIDTH * BlockCountX + BLOCK_SPACE * (BlockCountX - 1));
  gameAreaY = -0.5f * (BLOCKHEIGHT * BlockCountY + BLOCK_SPACE * (BlockCountY - 1));
}

Position BoardGeometry::GetBlockByWorld(engine::Vector3 world) const {
  const float a = world.x - (AREA_OFFSET.x + 100000);
  const float c = -(world.y - (AREA_OFFSET.y + 100000));
  Position off;
  off.MakeItUnAvailable();
  const float pitchX = BLOCKWIDTH + BLOCK_SPACE;
  const float pitchY = BLOCKHEIGHT + BLOCK_SPACE;
  if (a < gameAreaX || c < gameAreaY || a > gameAreaX + pitchX * BlockCountX || c > gameAreaY + pitchY * BlockCountY)
    return off;
  // The bounds check above leaves no negative value, so the cast rounds down.
  const int32_t y = static_cast<int32_t>((c - gameAreaY) / pitchY);
  const int32_t x = static_cast<int32_t>((a - gameAreaX) / pitchX);
  if (y < 0 || y > BlockCountY - 1) return off;
  Position best = off;
  float bestDistance = 999999;
  // Squared distances order the candidates as true distances would, without a square root. If no
  // candidate is available, the result stays the unavailable position.
  for (int32_t cx = x - 1; cx <= x + 1; ++cx)
    for (int32_t cy = y - 1; cy <= y; ++cy) {
      if (!Position::IsAvailable(cx, cy)) continue;
      const float dx = GetXPos(static_cast<float>(cx)) - a;
      const float dy = GetYPos(static_cast<float>(cy)) - c;
      const float d = dx * dx + dy * dy;
      if (d < bestDistance) {
        bestDistance = d;
        best = Position(cx, cy);
      }
    }
  return best;
}

}  // namespace lk::sideboards
