// The fixed description of the home: the room catalogue "RoomSetting" (rooms, their furniture
// slots and each slot's styles), the room configuration record (room levels, price multipliers,
// the default room order and its variant rows) and the room-completion rewards. Rooms are keyed by
// their id here; everything the player owns is kept by order index (see RoomOrderManager).
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "engine/math.h"
#include "shell/setting_records.h"

namespace lk {

// The room picture's size in design pixels, for fitting it to the screen.
struct RoomAdaptation {
  int32_t realWidth = 1440;
  int32_t realHeight = 2340;
  int32_t activeWidth = 1080;
  int32_t activeHeight = 1920;
  LK_JSON_FIELDS(RoomAdaptation, realWidth, realHeight, activeWidth, activeHeight)
};

// How one picture or object of a room is placed under its layer.
struct ViewData {
  std::string resName;
  engine::Vector3 pos{0, 0, 0};
  engine::Vector3 scale{1, 1, 1};
  bool useCustomDepth = false;
  std::string IdleAnimName;
  std::string growAnimName;
  LK_JSON_FIELDS(ViewData, resName, pos, scale, useCustomDepth, IdleAnimName, growAnimName)
};

// One furniture slot of a room.
struct FurnitureData {
  // One style of the slot; style 1 is what every build starts with.
  struct Item {
    int32_t id = 0;
    ViewData view;
    LK_JSON_FIELDS(Item, id, view)
  };

  static constexpr int32_t kRoomLevels = 7;

  std::vector<int32_t> goldLevel = std::vector<int32_t>(kRoomLevels, 0);
  std::string buildAnim;
  std::string iconResName;
  engine::Vector3 particleShapeScale{1, 1, 1};
  engine::Vector3 particleOffset{0, 0, 0};
  bool baseObj = false;
  bool keepBaseBeforeAgile = false;
  ViewData baseView;
  int32_t id = 0;
  std::string nickName;
  int32_t unlockPriority = 0;
  int32_t unlockGroup = 0;
  int32_t unlockOrder = 0;
  int32_t depth = 1;
  engine::Vector3 buildPos{0, 0, 0};
  std::vector<Item> iconDatas;
  LK_JSON_FIELDS(FurnitureData, goldLevel, buildAnim, iconResName, particleShapeScale, particleOffset, baseObj,
                 keepBaseBeforeAgile, baseView, id, nickName, unlockPriority, unlockGroup, unlockOrder, depth, buildPos,
                 iconDatas)

  // The slot's star price at a room level (1 to 7) and price multiplier, before the star tax.
  // While the player is in the first room the tutorial price list decides for the ids it covers.
  int32_t GetStar(int32_t roomLevel, float roomTime) const;
  bool HasStyle(int32_t styleId) const;
};

// One room of the catalogue.
struct RoomData {
  int32_t roomScore = 0;
  RoomAdaptation adaptation;
  bool useCircleParticle = false;
  std::string roomName;
  int32_t id = 0;
  std::string music;
  ViewData room_bg;
  std::vector<ViewData> room_effect;
  std::vector<FurnitureData> furnitures;
  LK_JSON_FIELDS(RoomData, roomScore, adaptation, useCircleParticle, roomName, id, music, room_bg, room_effect,
                 furnitures)

  // The first slot with that furniture id, or null.
  const FurnitureData* GetFurniture(int32_t furnitureId) const;
  int32_t SlotCount() const { return static_cast<int32_t>(furnitures.size()); }
};

// The catalogue asset.
struct RoomSetting {
  std::vector<RoomData> rooms;
  LK_JSON_FIELDS(RoomSetting, rooms)
};

class RoomProjectSettingData : public KsSetting {
  LK_FEATURE_RECORD(RoomProjectSettingData)

  // One variant of the default room order, drawn once per save.
  struct RoomTestItem {
    std::vector<int32_t> roomIndex;
    int32_t firstFtueFurnitureId = 0;
    int32_t secondFtueFurnitureId = 0;
    // First-room star prices by furniture id - 1.
    std::vector<int32_t> ftueStarConfig;
    LK_JSON_FIELDS(RoomTestItem, roomIndex, firstFtueFurnitureId, secondFtueFurnitureId, ftueStarConfig)
  };

  static constexpr const char* kVariantKey = "RoomABCDETest";
  static constexpr int32_t kDefaultVariant = 2;
  // The tutorial's build targets without a variant row.
  static constexpr int32_t kFirstFtueFurnitureId = 7;
  static constexpr int32_t kSecondFtueFurnitureId = 19;

  std::vector<int32_t> RoomLevelArray;
  std::vector<int32_t> RoomLevelStar;
  std::vector<float> RoomTimeArray;
  std::vector<int32_t> roomIndexA;
  std::vector<RoomTestItem> roomTestItem;
  LK_JSON_FIELDS(RoomProjectSettingData, RoomLevelArray, RoomLevelStar, RoomTimeArray, roomIndexA, roomTestItem)

  // The player's variant row: the stored variant (2 written on first use), row 0 when it is out
  // of range, none without rows or without the record.
  static const RoomTestItem* GetRoomTestItem();
  // Whether the room ships with the application (its bundles are never fetched ahead).
  static bool IsInPackageRoom(int32_t roomId);
  // The default room order of this save: the variant row's, else roomIndexA.
  static std::vector<int32_t> DefaultRoomOrder();
  // The furniture ids the first and second tutorial builds point at.
  static int32_t FirstFtueFurnitureId();
  static int32_t SecondFtueFurnitureId();
};

class BuildProgressRewardSetting : public KsSetting {
  LK_FEATURE_RECORD(BuildProgressRewardSetting)

  struct BuildProgressData {
    int32_t roomIndex = 0;  // the list position decides, not this
    MergeRewards targets;
    LK_JSON_FIELDS(BuildProgressData, roomIndex, targets)
  };

  std::vector<BuildProgressData> Datas;
  LK_JSON_FIELDS(BuildProgressRewardSetting, Datas)
};

}  // namespace lk
