// The "board is full" tip that rises over a window's button when what it would place has no empty
// cell on the board.
#pragma once

namespace engine {
class Transform;
}

namespace lk {

void ShowBoardFullTip(engine::Transform* target);

}  // namespace lk
