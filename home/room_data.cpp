/*
 * Answers questions about the room catalogue and the room configuration: star prices, slots and
 * styles by id, the default room order and the tutorial's furniture ids. Prices in the first room,
 * the order and the tutorial ids all go through GetRoomTestItem, which picks the save's variant
 * row. It may answer null, and each caller then has its own fallback.
 */
#include "home/room_data.h"

#include <algorithm>
#include <cmath>

#include "board/config/merge_settings.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "shell/local_user.h"

namespace lk {

int32_t FurnitureData::GetStar(int32_t roomLevel, float roomTime) const {
  if (LocalUser::Current->AvailableRoomIndex == 0) {
    const RoomProjectSettingData::RoomTestItem* row = RoomProjectSettingData::GetRoomTestItem();
    const std::vector<int32_t>& list = row ? row->ftueStarConfig : MergeBaseSettingData::Current().ftueRoomGoldConfig;
    // Furniture ids start at 1: a list of three prices covers ids 1 to 3, and id 4 falls through
    // to the normal price. The level and multiplier play no part here.
    if (id >= 1 && static_cast<size_t>(id - 1) < list.size()) return list[id - 1];
  }
  // A short goldLevel array is the same configuration error as a level outside 1 to 7: reading
  // past it would be undefined.
  if (roomLevel < 1 || roomLevel > kRoomLevels || static_cast<size_t>(roomLevel) > goldLevel.size()) {
    GameDebug::LogError(
        "RoomData", "Error Furniture config ------" + (iconDatas.empty() ? std::string() : iconDatas[0].view.resName));
    return 0;
  }
  // Fractions round up: level 3 reads goldLevel[2], and a price of 5 with multiplier 1.5 gives
  // 7.5, so 8.
  const float price = static_cast<float>(goldLevel[roomLevel - 1]) * roomTime;
  return static_cast<int32_t>(std::ceil(price));
}

bool FurnitureData::HasStyle(int32_t styleId) const {
  return std::any_of(iconDatas.begin(), iconDatas.end(), [styleId](const Item& i) { return i.id == styleId; });
}

const FurnitureData* RoomData::GetFurniture(int32_t furnitureId) const {
  for (const FurnitureData& f : furnitures)
    if (f.id == furnitureId) return &f;
  return nullptr;
}

const RoomProjectSettingData::RoomTestItem* RoomProjectSettingData::GetRoomTestItem() {
  int32_t variant = kDefaultVariant;
  if (DB::HasKey(kVariantKey))
    variant = DB::GetInt(kVariantKey, kDefaultVariant);
  else
    DB::SetInt(kVariantKey, kDefaultVariant);
  // Checked after the variant is stored, so the save gets its variant even when the record is
  // absent.
  if (!Instance || Instance->roomTestItem.empty()) return nullptr;
  const std::vector<RoomTestItem>& rows = Instance->roomTestItem;
  // The sign is tested before the cast, which would turn a negative variant into a huge index.
  // With three rows, variant 3 answers row 0 and the stored value stays as it is.
  if (variant >= 0 && static_cast<size_t>(variant) < rows.size()) return &rows[variant];
  GameDebug::LogError("RoomTestItem", "超界，已返回第0个");
  return &rows[0];
}

bool RoomProjectSettingData::IsInPackageRoom(int32_t roomId) {
  const std::vector<int32_t> order = DefaultRoomOrder();
  return std::find(order.begin(), order.end(), roomId) != order.end();
}

std::vector<int32_t> RoomProjectSettingData::DefaultRoomOrder() {
  // An existing row decides even if its order is empty; roomIndexA is used only when there is no
  // row.
  if (const RoomTestItem* row = GetRoomTestItem()) return row->roomIndex;
  return Instance ? Instance->roomIndexA : std::vector<int32_t>{};
}

int32_t RoomProjectSettingData::FirstFtueFurnitureId() {
  const RoomTestItem* row = GetRoomTestItem();
  return row ? row->firstFtueFurnitureId : kFirstFtueFurnitureId;
}

int32_t RoomProjectSettingData::SecondFtueFurnitureId() {
  const RoomTestItem* row = GetRoomTestItem();
  return row ? row->secondFtueFurnitureId : kSecondFtueFurnitureId;
}

}  // namespace lk
