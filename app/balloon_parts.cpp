/*
 * Ties one balloon manager to the shell's start, condition, map-tick, daily-reset and window
 * tables, and to the side menu through a seam. Control comes in from those tables, and each
 * callback looks the manager up afresh through its static instance. The start step creates the
 * manager, so hooks that need the object do nothing before that step has run. The condition and
 * the daily reset call static functions and therefore run without the null check.
 */
#include "app/balloon_parts.h"

#include "app/board_screen_parts.h"
#include "board_screen/windows/balloon_flight_seams.h"
#include "events/hot_air_balloon_manager.h"
#include "shell/larkespire_app.h"
#include "shell/step_table.h"
#include "tutorial/finger_manager.h"

namespace app {

namespace {

lk::HotAirBalloonManager* Manager() { return lk::HotAirBalloonManager::Instance; }

class MenuBalloon : public lk::IMenuBalloon {
 public:
  void SetBalloonPos(engine::Vector3 world) override {
    if (Manager()) Manager()->SetBalloonPos(world);
  }
  engine::Vector3 GetBalloonPos() override { return Manager() ? Manager()->GetBalloonPos() : engine::Vector3{}; }
  void BalloonVanish() override {
    if (Manager()) Manager()->BalloonVanish();
  }
  void OnClickBalloon() override {
    if (Manager()) Manager()->OnClickBalloon();
  }
};

}  // namespace

void RegisterBalloonParts() {
  // The pointer from new is dropped, so later access relies on the static instance; the check
  // keeps a repeated start step from making a second manager.
  lk::ShellTables::StartManagers().Register("HotAirBalloonManager", [] {
    // Lives to the end of the process, as the start state's other managers do.
    if (!Manager()) new lk::HotAirBalloonManager();
  });
  lk::ShellTables::Conditions().Register("HotAirBalloonManager.IsOpenAble",
                                         [] { return lk::HotAirBalloonManager::IsOpenAble(); });
  lk::ShellTables::MapFeatureTicks().Register("HotAirBalloonManager.OnUpdate", [] {
    if (Manager()) Manager()->OnUpdate();
  });
  lk::ShellTables::DailyResets().Register("HotAirBalloonManager.PerDayLogic",
                                          [] { lk::HotAirBalloonManager::PerDayLogic(); });
  lk::StepTable& windows = lk::LarkespireApp::WindowSteps();
  // The fingers are hidden first and independently, so a popup still clears them when no balloon
  // manager exists.
  windows.Register("OnPopupShowing", [] {
    if (lk::FingerManager* fingers = lk::FingerManager::Instance()) fingers->HideAllFinger();
    if (Manager()) Manager()->HideBalloon();
  });
  windows.Register("HotAirBalloonManager.RebackBalloon", [] {
    if (Manager()) Manager()->RebackBalloon();
  });
  // Static so that it outlives this call, since the menu uses the seam later.
  static MenuBalloon menu;
  lk::Seam<lk::IMenuBalloon>::Install(menu);
}

void BoardScreenParts::RebackBalloon() {
  if (Manager()) Manager()->RebackBalloon();
}

void BoardScreenParts::HideBalloon() {
  if (Manager()) Manager()->HideBalloon();
}

}  // namespace app
