// What the sub-game board rules ask of their windows beside the board view: the board panel with
// its requirement icons and the guide, win, end and settlement popups. Until they are provided the
// rules run without them: windows open nothing.
#pragma once
#include <cstdint>
#include <string_view>

#include "engine/math.h"
#include "framework/seams.h"
#include "side_boards/side_board_view.h"

namespace lk {

// The sub-game windows, opened by their class names ("UIJewelMinerWin", "UIMasterBuilderEventEnd").
// Unprovided: nothing opens, no popup counts as open and the collect targets are the origin.
class ISubGameWindows {
 public:
  virtual ~ISubGameWindows() = default;
  virtual void Pop(std::string_view windowName) = 0;
  virtual engine::Vector3 GetCollectPos(int32_t subGame, int32_t collectIndex) = 0;
};
LK_SEAM(ISubGameWindows, "side-board windows");

}  // namespace lk

namespace lk::sideboards {
using ::lk::ISubGameWindows;
}  // namespace lk::sideboards
