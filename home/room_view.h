// A stand-alone viewer of one room of the catalogue, far from the map's room: it loads the room's
// bundles, shows the room's pictures and base objects on its own copy of the room's layers, then
// regrows every furniture in the player's chosen style one after another; when the last one has
// grown the room-complete effect plays and the close button appears. One viewer per process.
#pragma once
#include <array>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/task.h"
#include "home/room_data.h"

namespace engine {
class SortingGroup;
class Button;
}  // namespace engine

namespace lk {

class RoomView {
 public:
  static constexpr const char* kTag = "RoomView";
  static constexpr const char* kTemplate = "RoomView";
  static constexpr const char* kBundleGroup = "Room";
  static constexpr engine::Vector3 kPosition{50000, 5000, 0};
  static constexpr float kStartWait = 0.5f;
  static constexpr float kStep = 0.35f;

  // How the viewer reaches the room bundles: the game's bundle manager unless a test puts its own.
  class Bundles {
   public:
    virtual ~Bundles() = default;
    // `done` runs once the bundle is in, or once it is known that it cannot come (unlisted,
    // failed), on a later frame or at once for a bundle already loaded.
    virtual void Load(const std::string& bundle, std::function<void()> done) = 0;
    virtual void LoadAtlas(const std::string& bundle, const std::string& atlas) = 0;
    // Starts getting the atlas ready for LoadAtlas; true once LoadAtlas would not wait for a
    // worker. The viewer asks it frame after frame until it is, then loads.
    virtual bool PrepareAtlas(const std::string& bundle, const std::string& atlas) {
      (void)bundle;
      (void)atlas;
      return true;
    }
    virtual void UnLoad(const std::string& bundle) = 0;
  };
  // Null restores the bundle manager.
  static void SetBundles(Bundles* bundles);

  // Once per process: clones the viewer template, hidden.
  static void Init();
  // Loads the room at the order index and shows it; `callback` runs once, right after.
  static void LoadRoom(int32_t orderIndex, std::function<void()> callback);
  static void Show();
  static void Hide();
  static void Clear();
  static bool HasInitialFurnitures();
  static engine::Transform* GetDepthLayer(int32_t depth, bool useCustomDepth);
  static void RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase, bool withAnim,
                               std::function<void()> callback);
  static void PlayFurnitureCompleteEffect();

  static bool HasInit() { return s_hasInit; }
  static engine::GameObject* Root() { return s_root.get(); }
  static engine::GameObject* CloseButton() { return s_close.get(); }
  static engine::GameObject* FurnitureObject(int32_t furnitureId);
  static const std::vector<FurnitureData>& Furnitures() { return s_furnitures; }
  static bool Stopped() { return s_stop; }

  // Back to a process that never used the viewer (tests); destroys its objects.
  static void Reset();

 private:
  static engine::Task Replay(uint64_t serial);
  static void OnBundlesIn(uint64_t serial);

  static inline bool s_hasInit = false;
  static inline Bundles* s_bundles = nullptr;
  static inline engine::Ref<engine::GameObject> s_root;
  static inline engine::Ref<engine::GameObject> s_room;
  static inline std::array<engine::Ref<engine::GameObject>, 30> s_depths;
  static inline engine::Ref<engine::GameObject> s_custom;
  static inline engine::Ref<engine::GameObject> s_bg;
  static inline engine::Ref<engine::GameObject> s_close;
  static inline std::array<engine::Ref<engine::GameObject>, 30> s_furnitureObjs;
  static inline engine::Camera* s_camera = nullptr;
  static inline int32_t s_roomIndex = 0;
  static inline bool s_hasRoom = false;
  static inline RoomData s_roomData;
  // A copy of the room's slots, ordered by unlock priority (the catalogue keeps its own order).
  static inline std::vector<FurnitureData> s_furnitures;
  static inline bool s_stop = false;
  // Moves on with every load and hide, so answers and replays of an earlier room do nothing.
  static inline uint64_t s_serial = 0;
  static inline int32_t s_pending = 0;
  static inline std::function<void()> s_callback;
};

}  // namespace lk
