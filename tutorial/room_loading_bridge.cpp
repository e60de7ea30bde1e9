/*
 * Implements the IRoomLoading interface by forwarding each call to the room, dialog and user room
 * managers, so its users need not know those classes. The adapter keeps no state, and
 * RegisterRoomLoading has to run before the seam can supply it.
 */
#include "tutorial/room_loading_bridge.h"

#include "framework/localization_manager.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "shell/game_services.h"
#include "tutorial/dialog_manager.h"

namespace lk {

namespace {

class RoomLoading : public IRoomLoading {
 public:
  void LoadRoomAtlas(int32_t roomIndex) override { RoomManager::LoadRoomAtlas(roomIndex); }
  bool PrepareRoomAtlas(int32_t roomIndex) override { return RoomManager::PrepareRoomAtlas(roomIndex); }
  // Rooms and dialogs are prepared as a pair here and released as a pair in PrepareUnLoadRoom, so
  // an addition to one side needs its counterpart in the other.
  void PrepareLoadRoom(int32_t roomIndex) override {
    RoomManager::PrepareLoadRoom(roomIndex);
    DialogManager::PrepareLoadRoom(roomIndex);
  }
  void PrepareUnLoadRoom(int32_t roomIndex) override {
    RoomManager::PrepareUnLoadRoom(roomIndex);
    DialogManager::PrepareUnLoadRoom(roomIndex);
  }
  // The room's story: its enter-room entry, once the loading window has gone.
  void TriggerOnEnterRoom(int32_t roomIndex) override {
    if (DialogManager::Instance) DialogManager::Instance->TriggerOnEnterRoom(roomIndex);
  }
  std::string DialogAudiosBundle() override {
    return DialogAudioManager::GetDialogAudiosBundle(LocalizationManager::CurLanguage());
  }
  void EnterAvaliableRoom(int32_t roomIndex) override {
    if (UserRoomManager::Instance) UserRoomManager::Instance->EnterAvaliableRoom(roomIndex, true);
  }
  int32_t GetRoomId(int32_t orderIndex) override { return RoomOrderManager::GetRoomId(orderIndex); }
  bool IsInPackageRoom(int32_t roomId) override { return RoomProjectSettingData::IsInPackageRoom(roomId); }
};

}  // namespace

void RegisterRoomLoading() {
  // A function-local static outlives the call, so the installed reference stays valid, and calling
  // again installs the same object.
  static RoomLoading rooms;
  Seam<IRoomLoading>::Install(rooms);
}

}  // namespace lk
