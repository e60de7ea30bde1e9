// What the board's factories, translators, gift boxes and special items need of the board screen's
// item views beyond the view contract. Unregistered: a flight lands at once.
#pragma once
#include <functional>
#include "framework/seams.h"

#include "board/position.h"

namespace lk {

class IBoardBlockMover {
 public:
  virtual ~IBoardBlockMover() = default;
  // BlockView.MoveFromTo of the item view at `from` to the cell `to`: no first-arrival callback and
  // no trail; `onFinish` runs once the view arrived.
  virtual void MoveFromTo(Position from, Position to, std::function<void()> onFinish) = 0;
};
LK_SEAM(IBoardBlockMover, "board view");

}  // namespace lk
