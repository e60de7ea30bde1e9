// Whether a side board is in play, answered by the side boards above the board: while one is
// playing, locked cells show that board's own lock sprite.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include "framework/seams.h"

namespace lk {

class ISideBoardQuery {
 public:
  virtual ~ISideBoardQuery() = default;
  // The lock sprite of the side board being played, or none when no side board is playing.
  virtual std::optional<std::string> PlayingSubGameLockIcon(int32_t lockLevel) const = 0;
};
LK_SEAM(ISideBoardQuery, "side boards");

}  // namespace lk
