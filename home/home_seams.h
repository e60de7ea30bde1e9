// What the home needs of the game's own event analytics, which lie above it.
#pragma once
#include <cstdint>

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
};
LK_SEAM(IRoomAnalytics, "event analytics");

}  // namespace lk
