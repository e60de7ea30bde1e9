// Each save's room order: the room ids in the order the player opens them, whose positions are
// the order indices everything the player owns is kept by. Seeded once per save from the variant
// row of the room configuration, cleaned at every load and topped up from the catalogue when the
// game allows more rooms than the list holds.
#pragma once
#include <cstdint>
#include <vector>

#include "engine/json_record.h"

namespace lk {

struct RoomOrder {
  std::vector<int32_t> orders;
  LK_JSON_FIELDS(RoomOrder, orders)

  // Drops the ids below 1 and the retired ids 59 and 60; true when it dropped any.
  bool CheckOldData();
};

class RoomOrderManager {
 public:
  static constexpr const char* kKey = "UserLocalRoomOrder";
  static constexpr const char* kTag = "RoomOrderManager";

  // Reads the stored order (an absent, blank or unreadable one keeps the order in memory), seeds
  // an empty one, then cleans and tops it up. Also run after a cloud restore, before the player's
  // rooms reload.
  static void LoadData();
  // The room id at an order index; the first id (logged) for an index outside the order or
  // beyond the game's room count, -1 when the order is empty.
  static int32_t GetRoomId(int32_t orderIndex);
  // The position of the id, -1 (logged) when absent.
  static int32_t GetRoomIndex(int32_t roomId);
  static int32_t Count() { return static_cast<int32_t>(localRoomOrder.orders.size()); }
  static const std::vector<int32_t>& Orders() { return localRoomOrder.orders; }

  // Back to a process that has loaded nothing (tests).
  static void Reset() { localRoomOrder = RoomOrder{}; }

  static inline RoomOrder localRoomOrder;

 private:
  static void CleanAndTopUp(bool forceSave);
  static void Save();
};

}  // namespace lk
