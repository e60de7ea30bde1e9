#include "analytics/board_shell_bridge.h"

#include "analytics/debug_switch.h"

#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/app.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"

namespace lk {

namespace {

class BoardRoadShell : public lk::IBoardRoadShell {
 public:
  int64_t ProjectCode() override { return lk::MergeProjectSetting::CurrentCode(); }
  bool IsManualRewardOn() override { return lk::ModuleSwitch::IsOn(&lk::ModuleSwitch::ManualReward); }
  // A developer-only switch: it acts only while developer mode is on.
  bool OpenBubbleTest() override {
    return lk::App::DevelopMode() && lk::DebugSwitch::Instance && lk::DebugSwitch::Instance->OpenBubbleTest;
  }
  engine::Camera* GameCamera() override { return lk::GlobalVars::cameraGame; }
};

}  // namespace

void RegisterBoardRoadShell() {
  static BoardRoadShell shell;
  lk::Seam<lk::IBoardRoadShell>::Install(shell);
  // The board is written with the rest of the profile, on the save routine's beat and at pause
  // and quit; without this the board's moves would never reach the save file.
  lk::LocalUser::SetSaveParticipant(lk::LocalUser::SaveParticipant::MainBoard, [] {
    if (lk::MergeLogic::Instance) lk::MergeLogic::Instance->SaveUserData();
  });
}

}  // namespace lk
