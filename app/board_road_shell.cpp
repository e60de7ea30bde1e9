/*
 * Answers the board road's questions about project code, manual rewards and the game camera by
 * reading shell state afresh at each call.
 */
#include "app/board_road_shell.h"

#include "board/main_road_seams.h"
#include "shell/global_vars.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"

namespace app {

namespace {

class BoardRoadShell : public lk::IBoardRoadShell {
 public:
  int64_t ProjectCode() override { return lk::MergeProjectSetting::CurrentCode(); }
  bool IsManualRewardOn() override { return lk::ModuleSwitch::IsOn(&lk::ModuleSwitch::ManualReward); }
  // The developer panel's bubble test is not in this build.
  bool OpenBubbleTest() override { return false; }
  engine::Camera* GameCamera() override { return lk::GlobalVars::cameraGame; }
};

}  // namespace

void RegisterBoardRoadShell() {
  // The instance pointer keeps this address after the function returns, so the object must be
  // static.
  static BoardRoadShell shell;
  lk::IBoardRoadShell::Instance = &shell;
}

}  // namespace app
