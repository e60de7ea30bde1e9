// What the board's records need of the game's reward pipeline, which lives above the board: it
// credits a reward at once (items go to the board's reward queue) and remembers the gift-box icon
// of the next reward popup. The pipeline registers itself here when it is created.
#pragma once
#include <cstdint>
#include <string_view>
#include "framework/seams.h"

namespace lk {

class MergeReward;

class IGameRewardManager {
 public:
  virtual ~IGameRewardManager() = default;
  virtual IGameRewardManager& Append(const MergeReward& reward, std::string_view sources) = 0;
  // A value of 0 or less leaves the previous icon.
  virtual IGameRewardManager& BoxId(int32_t iconId) = 0;
};
LK_SEAM(IGameRewardManager, "reward pipeline");

}  // namespace lk
