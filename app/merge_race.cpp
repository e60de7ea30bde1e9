/*
 * Puts the merge race into the game: its settings loader, start step, frame tick, open condition
 * and save hook, plus adapters for the HUD button and the race analytics. The manager opens and
 * refreshes windows through callbacks set here, so control runs from the tables to the manager and
 * back out to the windows. ProvideMergeRace only registers; the manager appears when the start
 * step runs.
 */
#include "app/merge_race.h"

#include "app/item_bar_panels.h"
#include "board_screen/windows/ui_item_bar_flows.h"

#include <memory>

#include "analytics/merge_event_analytics.h"
#include "competition/merge_race_manager.h"
#include "competition/ui_merge_race.h"
#include "competition/ui_merge_race_tip.h"
#include "framework/seams.h"
#include "hud/hud_feature_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/local_user.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"

namespace app {

namespace {

class RaceRecords : public lk::IRaceEventAnalytics {
 public:
  void SetUser_total_complete_race(int32_t value) override {
    lk::MergeEventAnalytics::SetUser_total_complete_race(value);
  }
};

lk::MergeRaceManager* Race() { return lk::MergeRaceManager::Instance; }
// Shared by the HUD adapter and the manager's callbacks, so both open the same windows in the same
// way.
void PopTip() { lk::CurrentStateUI().Pop<lk::UIMergeRaceTip>(); }
void PopBoard() { lk::CurrentStateUI().Pop<lk::UIMergeRace>(); }

// The HUD's race button: the invitation before a race, the board while one runs.
class RaceForHud : public lk::IHudMergeRace {
 public:
  bool IsJoiningState() override { return Race() && Race()->IsJoiningState(); }
  bool IsRacingState() override { return Race() && Race()->IsRacingState(); }
  bool IsProcessing() override { return Race() && Race()->GetState() == lk::MergeRaceManager::RaceState::Processing; }
  // Index 0 is also what the item bar's panel asks for, so button and panel show the same rank.
  int32_t GetPlayerRank() override { return Race() ? Race()->GetPlayerRank(0) : 0; }
  std::string GetCountdownStr() override { return Race() ? Race()->GetCountdownStr() : std::string(); }
  void PopRaceTip() override { PopTip(); }
  void PopRace() override { PopBoard(); }
};

void WireWindows(lk::MergeRaceManager& race) {
  race.PopTipWindow = PopTip;
  race.PopRaceWindow = PopBoard;
  // The full board and the bar's panel are refreshed independently, since either can be on show
  // without the other. A board that exists but is not active is skipped, as is a bar that is
  // loaded but hidden.
  race.RefreshRaceView = [] {
    if (lk::UIMergeRace* board = lk::UIMergeRace::Current; board && board->Activite()) board->RefreshView();
    if (lk::ItemBarEvents* bar = ItemBarEventsShown()) bar->RefreshMergeRaceBoard();
  };
}

}  // namespace

std::unique_ptr<ProviderSet> ProvideMergeRace(ManagerStack& made) {
  lk::GameSettingLoader::RegisterExternal("MergeRaceSettingData", [] { lk::MergeRaceSettingData::Load(); });
  // The callback holds `made` by reference, so the stack must outlive the table entry.
  lk::ShellTables::StartManagers().Register("MergeRaceManager", [&made] {
    // Only the making is conditional: a manager that already exists is still wired, hooked to
    // saving and checked below.
    if (!lk::MergeRaceManager::Instance) made.Make<lk::MergeRaceManager>();
    WireWindows(*lk::MergeRaceManager::Instance);
    // The instance is looked up at save time, not captured, so a save that comes after the manager
    // has gone does nothing.
    lk::LocalUser::SetSaveParticipant(lk::LocalUser::SaveParticipant::MergeRace, [] {
      if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->SaveUserData();
    });
    // Comes last, so the window callbacks and the save hook are already in place for whatever this
    // check sets off.
    lk::MergeRaceManager::Instance->DetectActive();
  });
  lk::ShellTables::FrameTicks().Register("MergeRaceManager.Update", [] {
    if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->Update();
  });
  lk::ShellTables::Conditions().Register("MergeRaceManager.IsOpenAble", [] { return Race() && Race()->IsOpenAble(); });
  struct Set : ProviderSet {
    // Registered by reference, so both adapters are valid only while the caller keeps the set.
    RaceRecords records;
    RaceForHud hud;
    Set() {
      Provide<lk::IRaceEventAnalytics>(records);
      Provide<lk::IHudMergeRace>(hud);
    }
  };
  return std::make_unique<Set>();
}

}  // namespace app
