// The player's home: for every room reached (order indices 0 to the current room), which
// furniture slots are built and in which style. Loads one record per room and repairs it against
// the catalogue, decides which slots are offered next (the can-build set) and how many of them the
// player's stars pay, records builds and restyles, pays the room reward, opens the next room and
// switches the room the map shows by reloading the map state. Every change is saved at once and
// followed by a cloud upload request.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"

namespace engine {
class GameObject;
class Transform;
}  // namespace engine

namespace lk {

struct FurnitureData;
struct ViewData;

class UserRoomManager {
 public:
  static constexpr const char* kTag = "UserRoomManager";
  static constexpr const char* kKeyPrefix = "UserRoomData";
  // Groups of the can-build rule, and the size at which the set stops growing.
  static constexpr int32_t kGroupCount = 10;
  static constexpr size_t kOfferedCount = 4;

  // One built slot.
  struct FurnitureInfo {
    int32_t furnitureId = 0;
    int32_t currentObjId = 1;  // the chosen style; every build starts with 1
    LK_JSON_FIELDS(FurnitureInfo, furnitureId, currentObjId)
  };

  // One room of the player, in the order its slots were built.
  struct UserRoom {
    int32_t roomId = 0;
    std::vector<FurnitureInfo> furnitures;
    LK_JSON_FIELDS(UserRoom, roomId, furnitures)

    // The order index the record is held at (not stored: the key carries it).
    int32_t index = -1;

    FurnitureInfo* GetFurniture(int32_t furnitureId);
    const FurnitureInfo* GetFurniture(int32_t furnitureId) const;
    // Every slot of its catalogue room is built.
    bool IsFinish() const;
    // Writes "UserRoomData" + index and asks for a cloud upload; refused without an index.
    void Save() const;
  };

  static inline UserRoomManager* Instance = nullptr;

  // A second manager throws "重复的单例".
  UserRoomManager();
  ~UserRoomManager();
  UserRoomManager(const UserRoomManager&) = delete;
  UserRoomManager& operator=(const UserRoomManager&) = delete;

  // Loads and repairs the records 0 to the current room; a cloud restore runs it again.
  void LoadUserRoomData();
  void ReloadOnSyncToClient() { LoadUserRoomData(); }

  // Null (logged) for an index that is not loaded.
  UserRoom* GetUserRoom(int32_t orderIndex);
  // The same without the log, for questions that may be asked of any index.
  const UserRoom* FindUserRoom(int32_t orderIndex) const;
  const FurnitureInfo* GetFurniture(int32_t orderIndex, int32_t furnitureId);
  bool IsFinishedRoom(int32_t orderIndex);

  // The can-build set of a room, recomputed on every query.
  void RefreshCanBuildList(int32_t orderIndex);
  std::vector<int32_t> GetCanBuildFurnituresId(int32_t orderIndex);
  // How many offered slots the player's stars pay, cheapest-first not assumed: in set order.
  int32_t GetCanBuildCount(int32_t orderIndex);

  void UnlockFurniture(int32_t orderIndex, int32_t furnitureId);
  void ChangeFurniture(int32_t orderIndex, int32_t furnitureId, int32_t styleId);
  void FinishCurrentRoom(int32_t orderIndex);
  static MergeRewardList GetRoomReward(int32_t orderIndex);
  void OnCompleteAllRoom();

  bool CheckNewRoomUnlock();
  void UnlockNewRoom();

  // Shows another room (refused with a toast while its bundles download), and the restored
  // current room after a cloud restore.
  void OnRoomChange(int32_t orderIndex);
  void OnSyncRoomChange(int32_t orderIndex);

  // Star value of the room's slots and of its built ones, before the star tax.
  std::pair<int32_t, int32_t> GetRoomCoinInfo(int32_t orderIndex);
  float GetCurrentBuildPercent(int32_t orderIndex);
  std::string GetCurrentBuildProgressStr(int32_t orderIndex);
  float GetCurrentBuildCountProgress(int32_t orderIndex);

  // ---- The room on the map (room_display.cpp)
  static constexpr const char* kSpriteErrorKey = "FurnitureError";
  static constexpr float kReplayStep = 0.35f;
  // With refresh: clears the slots, places the room's furniture and pictures; then shows the map
  // camera and the HUD and resumes the music.
  void EnterAvaliableRoom(int32_t orderIndex, bool refreshRoom);
  void ClearFurnitures();
  void LoadAvaliableRoomFurnitures(int32_t orderIndex);
  void RefreshStaticRes(int32_t orderIndex);
  // Makes the furniture's slot show `view`: at once, or (with animation) growing in while the old
  // object stays until the growth completes; `callback` runs once when it does (with animation,
  // or when the template is missing).
  void RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase, bool withAnim,
                        bool withParticle, float delay, std::function<void()> callback);
  static void EffectMakerPlay(engine::Transform* furniture);
  static void GrowAnimMakerPlay(engine::Transform* furniture, std::function<void()> onStart,
                                std::function<void()> onComplete, float delay, bool needEndEffect);
  void HideAllFurniture(int32_t orderIndex);
  // Regrows every built slot one after another, then plays the room-complete effect; `onFinish`
  // runs once, at its end (at once when the room has nothing built).
  void PlayNewCompleteEffect(int32_t orderIndex, std::function<void()> onFinish);
  static void PlayFurnitureCompleteEffect(std::function<void()> onFinish);

  // Developer panel.
  bool JumpToNewRoom(int32_t orderIndex);
  void DebugDecoRoom();

  const std::map<int32_t, UserRoom>& Rooms() const { return m_userRooms; }

 private:
  void CheckRoom(int32_t orderIndex, bool forceSave);
  void ReloadMapState(int32_t orderIndex);

  std::map<int32_t, UserRoom> m_userRooms;
  // Keeps insertion order; never more than a few ids.
  std::vector<int32_t> m_canBuildFurnituresId;
};

}  // namespace lk
