// The room catalogue keyed by room id, the one star-price rule of a furniture slot, the 30 depth
// layers of the scene object "Room" (one of which the tutorial can raise), and the names,
// subscriptions and releases of a room's bundles and sprite atlases. Order index -1, where an
// operation takes one, is the player's current room.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/object.h"
#include "home/room_data.h"

namespace engine {
class SortingGroup;
}

namespace lk {

class State;

class RoomManager {
 public:
  static constexpr int32_t kDepthCount = 30;
  // The sorting order a raised layer gets: above every other layer.
  static constexpr int32_t kRaisedOrder = 30;
  static constexpr const char* kCatalogueAsset = "RoomSetting";

  // Replaces the catalogue by the asset "RoomSetting". Without the asset (or with one that does
  // not read) the home cannot exist: that throws.
  static void LoadRoomSettingData();
  // Replaces the catalogue by these rooms, in their order; a repeated id keeps its first room.
  static void SetCatalogue(std::vector<RoomData> rooms);
  // Every room in catalogue order.
  static const std::vector<RoomData>& Rooms() { return s_rooms; }

  static const RoomData* GetRoomById(int32_t roomId);
  static const RoomData* GetRoomByIndex(int32_t orderIndex);
  static const FurnitureData* GetFurniture(int32_t orderIndex, int32_t furnitureId);
  static bool IsAvailableRoom(int32_t roomId);

  // Room configuration by order index (-1: the current room), the index clamped into the arrays;
  // an empty array answers 0.
  static int32_t GetRoomLevel(int32_t orderIndex);
  static float GetRoomTime(int32_t orderIndex);
  static int32_t GetRoomLevelTotalStarCount(int32_t roomLevel);
  // ceil(multiplier × total stars of the room's level).
  static int32_t GetRoomTotalStar(int32_t orderIndex);

  // What a build of the slot charges now: ceil(price / star tax), the price at the current room.
  static int32_t GetBuildCost(const FurnitureData& furniture);
  // The experience a build of that cost grants.
  static int32_t GetBuildExp(int32_t cost);

  // Bundle and atlas names of a room id.
  static std::string MainBundle(int32_t roomId);
  static std::string InitialBundle(int32_t roomId);
  // The atlases LoadRoomAtlas loads for an order index, as (bundle, atlas).
  static std::vector<std::pair<std::string, std::string>> RoomAtlases(int32_t orderIndex);

  // Subscribes the map state to the room's bundles (the initial one only while base objects
  // show); the state-less forms use the game's map state and do nothing before it exists.
  static void PrepareLoadRoom(State& mapState, int32_t orderIndex);
  static void PrepareLoadRoom(int32_t orderIndex);
  static void LoadRoomAtlas(int32_t orderIndex);
  // Starts decoding the atlases LoadRoomAtlas loads; true once that load would not wait for a
  // worker.
  static bool PrepareRoomAtlas(int32_t orderIndex);
  static void PrepareUnLoadRoom(State& mapState, int32_t orderIndex);
  static void PrepareUnLoadRoom(int32_t orderIndex);
  // Whether some base slot of the room is still unbuilt; true for a room the catalogue lacks.
  static bool HasInitialFurnitures(int32_t orderIndex);

  // Depth layers of the scene object "Room".
  static engine::Transform* GetDepthLayer(int32_t depth, bool useCustomDepth);
  static engine::Transform* GetEffectDepthLayer();
  static engine::Transform* GetIconDepthLayer();
  static engine::Transform* GetBgDepthLayer();
  static engine::GameObject* GetRoomRoot();

  // The furniture object shown for a furniture id (1 to 30) of the room on screen, or null.
  static engine::GameObject* GetFurnitureObject(int32_t furnitureId);
  // False (logged) for an id outside 1 to 30.
  static bool SetFurnitureObject(int32_t furnitureId, engine::GameObject* obj);
  // Hands the room's picture size to the screen fit of the scene object "Room".
  static void AdaptationRoom(const RoomData& room);
  // Raises depth layer n above the others (dropping an earlier raise first) and returns it.
  static engine::GameObject* ShowFTUELight(int32_t depth);
  static void HideFTUELight();

  // Back to a process that has not loaded the catalogue nor looked at the scene (tests).
  static void Reset();

 private:
  static bool LocateLayers();

  static inline std::vector<RoomData> s_rooms;
  static inline std::unordered_map<int32_t, size_t> s_byId;
  static inline engine::Ref<engine::GameObject> s_root;
  static inline std::vector<engine::Ref<engine::GameObject>> s_depths;
  static inline engine::Ref<engine::GameObject> s_custom;
  static inline engine::Ref<engine::GameObject> s_effect;
  static inline engine::Ref<engine::GameObject> s_icon;
  static inline engine::Ref<engine::GameObject> s_bg;
  static inline std::array<engine::Ref<engine::GameObject>, kDepthCount> s_furnitureObjs;
  static inline int32_t s_lightDepth = -1;
  static inline int32_t s_lightOrder = -1;
};

}  // namespace lk
