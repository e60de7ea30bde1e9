#include "home/shell_bridge.h"

#include <memory>

#include "framework/app.h"
#include "home/focus_building_camera.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/room_scene.h"
#include "home/ui_build.h"
#include "home/ui_no_star.h"
#include "home/ui_room_windows.h"
#include "home/user_room_manager.h"
#include "hud/hud_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"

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

// The build button reads the player's rooms; before the start managers made them it gets the
// neutral answers (nothing finished, nothing to build).
class HudRooms : public IHudRooms {
 public:
  bool IsFinishedRoom(int32_t roomIndex) override {
    return UserRoomManager::Instance && UserRoomManager::Instance->IsFinishedRoom(roomIndex);
  }
  bool CheckNewRoomUnlock() override {
    return UserRoomManager::Instance && UserRoomManager::Instance->CheckNewRoomUnlock();
  }
  int32_t GetCanBuildCount(int32_t roomIndex) override {
    return UserRoomManager::Instance ? UserRoomManager::Instance->GetCanBuildCount(roomIndex) : 0;
  }
  std::string GetCurrentBuildProgressStr(int32_t roomIndex) override {
    return UserRoomManager::Instance ? UserRoomManager::Instance->GetCurrentBuildProgressStr(roomIndex) : std::string();
  }
  float GetCurrentBuildCountProgress(int32_t roomIndex) override {
    return UserRoomManager::Instance ? UserRoomManager::Instance->GetCurrentBuildCountProgress(roomIndex) : 0.0f;
  }
  int32_t RoomId(int32_t roomIndex) override { return RoomOrderManager::GetRoomId(roomIndex); }
  std::string RoomName(int32_t roomIndex) override {
    const RoomData* room = RoomManager::GetRoomByIndex(roomIndex);
    return room ? room->roomName : std::string();
  }
  float GetCurrentBuildPercent(int32_t roomIndex) override {
    return UserRoomManager::Instance ? UserRoomManager::Instance->GetCurrentBuildPercent(roomIndex) : 0.0f;
  }
  void OnRoomChange(int32_t roomIndex) override {
    if (UserRoomManager::Instance) UserRoomManager::Instance->OnRoomChange(roomIndex);
  }
};

class HudRoomDownload : public IHudRoomDownload {
 public:
  void OpenRoomIndex(int32_t roomIndex) override { UIDownloadingRoom::OpenRoomIndex(roomIndex); }
};

// The home's windows the HUD and the currency panel open by name, made in the current state on
// first use.
class HomeWindows : public IHudWindows {
 public:
  UIWindowManager::UIWindow* MakeWindow(std::string_view name) override {
    State* state = App::Instance ? App::Instance->CurentState() : nullptr;
    if (!state) return nullptr;
    if (name == "UIBuild") return state->UI().Get<UIBuild>();
    if (name == "UINoStar") return state->UI().Get<UINoStar>();
    if (name == "UIFinishAllRoom") return state->UI().Get<UIFinishAllRoom>();
    return nullptr;
  }
};

// Asks the build window of the current state, when one was made.
class HudBuildFlow : public IHudBuildFlow {
 public:
  bool BuildFlowPlaying() override {
    auto* build = UIWindowManager::Instance ? dynamic_cast<UIBuild*>(UIWindowManager::Instance->TryGetWindow("UIBuild"))
                                            : nullptr;
    return build && build->BuildFlowPlaying();
  }
};
}  // namespace

void RegisterHomeWithShell() {
  GameSettingLoader::RegisterExternal<RoomProjectSettingData>();
  GameSettingLoader::RegisterExternal<BuildProgressRewardSetting>();

  static RoomCosts costs;
  Seam<IRoomCosts>::Install(costs);
  static HudRooms hudRooms;
  Seam<IHudRooms>::Install(hudRooms);
  static HudRoomDownload roomDownload;
  Seam<IHudRoomDownload>::Install(roomDownload);
  static HomeWindows homeWindows;
  Seam<IHudWindows>::Install(homeWindows);
  static HudBuildFlow buildFlow;
  Seam<IHudBuildFlow>::Install(buildFlow);

  RegisterRoomSceneComponents();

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

  // The map state shows the room it loaded (EnterAvaliableRoom, through the game services), sets up
  // the camera focus after every load and empties the furniture slots when it unloads.
  StepTable& map = MapState::Steps();
  map.Register("FocusBuildingCamera", [] {
    FocusBuildingCamera::Init();
    FocusBuildingCamera::RefreshFocusData();
    // The HUD's build button opens the next-room window by name: each map state makes its own.
    CurrentStateUI().Get<UINextRoom>();
  });
  map.Register("FocusBuildingCamera.RefreshFocusData", [] { FocusBuildingCamera::RefreshFocusData(); });
  map.Register("UserRoomManager.ClearFurnitures", [] {
    if (UserRoomManager::Instance) UserRoomManager::Instance->ClearFurnitures();
  });
}

void ReleaseHomeManagers() { g_userRooms.reset(); }

}  // namespace lk
