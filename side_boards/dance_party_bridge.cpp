#include "side_boards/dance_party_bridge.h"

#include <cstdlib>

#include "engine/input.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "hud/hud_feature_seams.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/step_table.h"
#include "side_boards/dance_party_manager.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/side_board_view.h"

namespace lk::sideboards {

namespace {

DancePartyManager* Party() { return DancePartyManager::Instance; }

class DancePartyForHud : public IHudDanceParty {
 public:
  bool IsActive() override { return Party() && Party()->IsActive(); }
  int32_t GetStoreCount() override { return Party() ? Party()->GetStoreCount() : 0; }
  std::string GetCountdownStr() override { return Party() ? Party()->GetCountdownStr() : std::string(); }
  void EnterFromHud() override {
    if (!Party() || !Party()->IsActive()) return;
    Party()->EnterGame();
    Party()->isHudOpen = true;
  }
};

}  // namespace

void RegisterDanceParty() {
  static DancePartyForHud hud;
  Seam<IHudDanceParty>::Install(hud);
  // The manager lives to the end of the process, as the start state's other managers do.
  ShellTables::StartManagers().Register("DancePartyManager", [] {
    if (!DancePartyManager::Instance) new DancePartyManager();
  });
  ShellTables::Conditions().Register("DancePartyManager.IsActive", [] { return Party() && Party()->IsActive(); });
  MapState::Steps().Register("DancePartyManager.Init", [] {
    if (Party()) Party()->Init();
  });
  ShellTables::MapBoardTicks().Register("MiniGameLogic.Update", [] {
    MiniGameLogic::ReleaseLeft();
    if (!MiniGameLogic::Instance) return;
    MiniGameLogic::Instance->Update();
    // The party's HUD leaves the board on its buttons and the back key; without it the key does.
    if (!Seam<IDancePartyWindows>::Find() && MiniGameLogic::Instance && MiniGameLogic::Instance->IsPlaying() &&
        engine::Input::Get().GetBackKeyDown() && Party())
      Party()->LeaveGame();
  });
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::MiniGame, [] {
    if (MiniGameLogic::Instance) MiniGameLogic::Instance->SaveUserData();
  });
  // A board still open at exit is dropped while the scene its view lives in and the tweens its
  // animations hold still exist: exit handlers run in reverse order of registration.
  (void)engine::Scene::Main();
  (void)engine::TweenManager::Main();
  static bool releaseAtExit = [] { return std::atexit([] { MiniGameLogic::ReleaseAll(); }) == 0; }();
  (void)releaseAtExit;
}

}  // namespace lk::sideboards
