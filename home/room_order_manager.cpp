/*
 * Keeps the list that maps an order index to a room id, and repairs it when it is loaded. LoadData
 * reads the stored text, seeds an empty list, removes duplicates and dropped ids, and then fills
 * up from RoomManager::Rooms(). The catalogue must therefore be loaded before LoadData, or there
 * is nothing to fill up from.
 */
#include "home/room_order_manager.h"

#include <algorithm>
#include <string>
#include <unordered_set>

#include "board/config/merge_settings.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "home/room_data.h"
#include "home/room_manager.h"

namespace lk {

bool RoomOrder::CheckOldData() {
  const size_t before = orders.size();
  std::erase_if(orders, [](int32_t id) { return id < 1 || id == 59 || id == 60; });
  return orders.size() != before;
}

void RoomOrderManager::LoadData() {
  const std::string text = DB::GetString(kKey);
  bool unreadable = false;
  if (!KsJson::IsBlank(text)) {
    try {
      if (std::shared_ptr<RoomOrder> stored = KsJson::FromEngineJson<RoomOrder>(text)) localRoomOrder = *stored;
    } catch (const std::exception& e) {
      // A damaged record (a cloud copy, a broken write) counts as absent; the cleaned order is
      // written back so the damage is not read again.
      GameDebug::LogError(kTag, std::string("unreadable ") + kKey + ", taken as absent: " + e.what());
      unreadable = true;
    }
  }
  // Also reached when the stored record reads well but holds no ids.
  if (localRoomOrder.orders.empty()) localRoomOrder.orders = RoomProjectSettingData::DefaultRoomOrder();
  CleanAndTopUp(unreadable);
}

void RoomOrderManager::CleanAndTopUp(bool forceSave) {
  std::vector<int32_t>& orders = localRoomOrder.orders;
  std::unordered_set<int32_t> seen;
  // The first occurrence stays and later ids move up: 5, 3, 5, 8 becomes 5, 3, 8, which takes 8
  // from index 3 to index 2.
  std::erase_if(orders, [&seen](int32_t id) { return !seen.insert(id).second; });
  const bool removedOld = localRoomOrder.CheckOldData();

  // Counted after the removals, so dropped ids are replaced: with maxRoomCount 10 and 8 ids left,
  // 2 are added. A list longer than the maximum is not cut.
  const int32_t missing = MergeBaseSettingData::Current().maxRoomCount - static_cast<int32_t>(orders.size());
  if (missing > 0) {
    GameDebug::Log(kTag,
                   "当前共" + std::to_string(orders.size()) + "个房间，补充" + std::to_string(missing) + "个房间");
    std::vector<const RoomData*> candidates;
    for (const RoomData& room : RoomManager::Rooms())
      if (room.roomScore >= 1 && std::find(orders.begin(), orders.end(), room.id) == orders.end())
        candidates.push_back(&room);
    // Equal scores keep catalogue order.
    std::stable_sort(candidates.begin(), candidates.end(),
                     [](const RoomData* a, const RoomData* b) { return a->roomScore > b->roomScore; });
    if (candidates.size() < static_cast<size_t>(missing)) GameDebug::LogError(kTag, "配置不足以填充房间列表.");
    // New rooms go to the end, highest score first, so the indices of rooms already in the list do
    // not change. Too few candidates add what there is.
    for (size_t i = 0; i < candidates.size() && i < static_cast<size_t>(missing); ++i)
      orders.push_back(candidates[i]->id);
    Save();
  } else if (removedOld || forceSave) {
    Save();
  }
}

void RoomOrderManager::Save() { DB::SetString(kKey, KsJson::ToEngineJson(localRoomOrder)); }

int32_t RoomOrderManager::GetRoomId(int32_t orderIndex) {
  const std::vector<int32_t>& orders = localRoomOrder.orders;
  // Both limits count: an id stored beyond maxRoomCount is not reachable by index.
  if (orderIndex >= 0 && orderIndex < MergeBaseSettingData::Current().maxRoomCount &&
      static_cast<size_t>(orderIndex) < orders.size())
    return orders[orderIndex];
  GameDebug::LogError("RoomProjectSettingData",
                      "房间索引越界，请检查房间开启顺序配置和最大房间数配置，房间索引：" + std::to_string(orderIndex));
  return orders.empty() ? -1 : orders.front();
}

// The inverse of GetRoomId, found by a linear search; the answer ignores maxRoomCount.
int32_t RoomOrderManager::GetRoomIndex(int32_t roomId) {
  const std::vector<int32_t>& orders = localRoomOrder.orders;
  auto it = std::find(orders.begin(), orders.end(), roomId);
  if (it == orders.end()) {
    GameDebug::LogError("RoomProjectSettingData", "房间不在索引中：" + std::to_string(roomId));
    return -1;
  }
  return static_cast<int32_t>(it - orders.begin());
}

}  // namespace lk
