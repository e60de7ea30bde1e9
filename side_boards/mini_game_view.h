// What the dance-party board's rules ask of the party's windows beside the board view: the HUD over
// the board and the start and end windows. Until they are provided the rules run without them: the
// HUD's collect targets are the origin, and the start and end windows open nothing.
#pragma once
#include <cstdint>
#include <functional>
#include <string_view>

#include "board/position.h"
#include "engine/math.h"
#include "framework/seams.h"
#include "side_boards/side_board_view.h"

namespace lk {

// The dance party's windows as the rules and the manager use them: the HUD over the board
// (UIDancingParty) and the start and end windows. Unprovided: no window opens, the collect targets
// are the origin, the collect button and the HUD's animations do nothing, and a store item's flight
// lands at once.
class IDancePartyWindows {
 public:
  virtual ~IDancePartyWindows() = default;
  // Opens "UIDancingPartyStart" or "UIDancingPartyEnd" through the current state.
  virtual void Pop(std::string_view windowName) = 0;
  // World position of the ladder's slot i (where a collected task item flies).
  virtual engine::Vector3 GetCollectPos(int32_t index) = 0;
  // A task item has arrived at its slot: the ladder and the progress move on (the last step's
  // reward was paid at the step; the filled ladder shows it).
  virtual void PlayCollectAnim() = 0;
  virtual void SetCollectBtnActive(bool active, Position position) = 0;
  // The flight of a store item from the HUD's store button to `toPos` (world). The rules have already
  // taken the item from the store, put it on the board and saved both; `flyCallBack` refreshes the
  // cell when the flight lands.
  virtual void PlayAddMergeItemAnim(engine::Vector3 toPos, std::function<void()> flyCallBack) = 0;
};
LK_SEAM(IDancePartyWindows, "dance party windows");

}  // namespace lk

namespace lk::sideboards {
using ::lk::IDancePartyWindows;
}  // namespace lk::sideboards
