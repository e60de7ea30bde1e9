/*
 * Connects the balloon manager to the shell's named step tables and to the side menu.
 * ProvideHotAirBalloon registers the callbacks and returns the set holding the menu's adapter; the
 * manager itself is made later, when the start step runs. The instance is looked up afresh on each
 * call, so menu and window calls that come before then do nothing or give a zero position.
 */
#include "app/hot_air_balloon.h"

#include "app/board_screen_neighbours.h"
#include "board_screen/windows/balloon_flight_seams.h"
#include "events/hot_air_balloon_manager.h"
#include "shell/larkespire_app.h"
#include "shell/step_table.h"
#include "tutorial/finger_manager.h"

namespace app {

namespace {

// Null until the start step below has made the manager, so callers test it before use.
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

std::unique_ptr<ProviderSet> ProvideHotAirBalloon(ManagerStack& made) {
  // The callback keeps a reference to `made`, so the stack must outlive the table entry. An
  // existing manager is left in place.
  lk::ShellTables::StartManagers().Register("HotAirBalloonManager", [&made] {
    if (!Manager()) made.Make<lk::HotAirBalloonManager>();
  });
  // A static call that needs no instance, so the condition can be asked before the manager is
  // made.
  lk::ShellTables::Conditions().Register("HotAirBalloonManager.IsOpenAble",
                                         [] { return lk::HotAirBalloonManager::IsOpenAble(); });
  lk::ShellTables::MapFeatureTicks().Register("HotAirBalloonManager.OnUpdate", [] {
    if (Manager()) Manager()->OnUpdate();
  });
  lk::ShellTables::DailyResets().Register("HotAirBalloonManager.PerDayLogic",
                                          [] { lk::HotAirBalloonManager::PerDayLogic(); });
  lk::StepTable& windows = lk::LarkespireApp::WindowSteps();
  windows.Register("OnPopupShowing", [] {
    // Tutorial fingers are hidden even when there is no balloon manager: the two checks are
    // independent.
    if (lk::FingerManager* fingers = lk::FingerManager::Instance()) fingers->HideAllFinger();
    if (Manager()) Manager()->HideBalloon();
  });
  windows.Register("HotAirBalloonManager.RebackBalloon", [] {
    if (Manager()) Manager()->RebackBalloon();
  });
  struct Set : ProviderSet {
    // The adapter lives inside the returned set, so the caller must keep the set for as long as
    // the menu uses the interface.
    MenuBalloon menu;
    Set() { Provide<lk::IMenuBalloon>(menu); }
  };
  return std::make_unique<Set>();
}

void BoardScreenParts::RebackBalloon() {
  if (Manager()) Manager()->RebackBalloon();
}

void BoardScreenParts::HideBalloon() {
  if (Manager()) Manager()->HideBalloon();
}

}  // namespace app
