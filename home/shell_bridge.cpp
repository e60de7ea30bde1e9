#include "home/shell_bridge.h"

#include <memory>

#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/user_room_manager.h"
#include "shell/game_setting_loader.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/step_table.h"

namespace lk {

namespace {
std::unique_ptr<UserRoomManager> g_userRooms;

class RoomCosts : public IRoomCosts {
 public:
  int32_t GetRoomLevel(int32_t roomIndex) override { return RoomManager::GetRoomLevel(roomIndex); }
  int32_t GetRoomLevelTotalStarCount(int32_t roomLevel) override {
    return RoomManager::GetRoomLevelTotalStarCount(roomLevel);
  }
  float GetRoomTime(int32_t roomIndex) override { return RoomManager::GetRoomTime(roomIndex); }
};
}  // namespace

void RegisterHomeWithShell() {
  GameSettingLoader::RegisterExternal<RoomProjectSettingData>();
  GameSettingLoader::RegisterExternal<BuildProgressRewardSetting>();

  static RoomCosts costs;
  Seam<IRoomCosts>::Install(costs);

  StepTable& rooms = StartState::RoomSteps();
  rooms.Register("RoomManager.LoadRoomSettingData", [] { RoomManager::LoadRoomSettingData(); });
  rooms.Register("RoomOrderManager.LoadData", [] { RoomOrderManager::LoadData(); });

  StepTable& managers = ShellTables::StartManagers();
  managers.Register("UserRoomManager", [] {
    if (!UserRoomManager::Instance) g_userRooms = std::make_unique<UserRoomManager>();
  });
  managers.Register("UserRoomManager.LoadUserRoomData", [] {
    if (UserRoomManager::Instance) UserRoomManager::Instance->LoadUserRoomData();
  });
}

void ReleaseHomeManagers() { g_userRooms.reset(); }

}  // namespace lk
