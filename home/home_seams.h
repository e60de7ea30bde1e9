// What the home needs of the game's own event analytics, which lie above it.
#pragma once
#include <cstdint>
#include <functional>

#include "framework/seams.h"

namespace lk {

// The room user property and the room-opened event. Unprovided: neither is sent.
class IRoomAnalytics {
 public:
  virtual ~IRoomAnalytics() = default;
  // The user property "total_room".
  virtual void SetUser_total_room(int32_t count) = 0;
  // The event "Unlock_room" with "room_num".
  virtual void Track_Unlock_room(int32_t roomNumber) = 0;
  // The event of a furniture build with its star cost, and the once-per-save first style pick.
  virtual void Track_decor_room(int32_t /*cost*/) {}
  virtual void Track_first_build() {}
};
LK_SEAM(IRoomAnalytics, "event analytics");

// The story dialogs of a room (order indexes), for the build window. Unprovided: no room has a
// dialog, the story button stays hidden and a finished room's dialog completes at once.
class IRoomDialogs {
 public:
  virtual ~IRoomDialogs() = default;
  virtual bool HasRoomDialog(int32_t roomIndex) = 0;
  // Replays the room's story from its start.
  virtual void ShowRoomDialog(int32_t roomIndex) = 0;
  // Plays the room-finished dialog; `onComplete` runs once when it is over, or at once without one.
  virtual void TriggerOnFinishRoom(int32_t roomIndex, std::function<void()> onComplete) = 0;
};
LK_SEAM(IRoomDialogs, "story dialogs");

// Whether a side board is loaded (its logic exists). Unprovided: none is.
class ISubGameBoard {
 public:
  virtual ~ISubGameBoard() = default;
  virtual bool HasSubGameLogic() = 0;
};
LK_SEAM(ISubGameBoard, "side boards");

}  // namespace lk
