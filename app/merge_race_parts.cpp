/*
 * Wires the race manager into the shell by registering callbacks that run later. The start step
 * makes the manager, hooks its save and calls DetectActive. The tick, the save and ClearData go
 * through MergeRaceManager::Instance and test it for null, as they may be called before that step
 * has run.
 */
#include "app/merge_race_parts.h"

#include <memory>

#include "analytics/merge_event_analytics.h"
#include "competition/merge_race_manager.h"
#include "framework/seams.h"
#include "shell/game_setting_loader.h"
#include "shell/local_user.h"
#include "shell/step_table.h"
#include "shell/windows/cloud_login_seam.h"

namespace {

std::unique_ptr<lk::MergeRaceManager> g_race;

class RaceRecords : public lk::IRaceRecords, public lk::IRaceEventAnalytics {
 public:
  void ClearData(std::function<void(bool)> done) override {
    // With no manager the caller still gets an answer, false, at once; otherwise done passes on to
    // the manager.
    if (!lk::MergeRaceManager::Instance) {
      if (done) done(false);
      return;
    }
    lk::MergeRaceManager::Instance->ClearData(std::move(done));
  }
  void SetUser_total_complete_race(int32_t value) override { lk::MergeEventAnalytics::SetUser_total_complete_race(value); }
};

}  // namespace

void RegisterMergeRace() {
  lk::GameSettingLoader::RegisterExternal("MergeRaceSettingData", [] { lk::MergeRaceSettingData::Load(); });
  lk::ShellTables::StartManagers().Register("MergeRaceManager", [] {
    // Lives to the end of the process, as the start state's other managers do.
    if (!lk::MergeRaceManager::Instance) g_race = std::make_unique<lk::MergeRaceManager>();
    lk::LocalUser::SetSaveParticipant(lk::LocalUser::SaveParticipant::MergeRace, [] {
      if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->SaveUserData();
    });
    // Instance is used unchecked here, so the constructor above must have set it.
    lk::MergeRaceManager::Instance->DetectActive();
  });
  lk::ShellTables::FrameTicks().Register("MergeRaceManager.Update", [] {
    if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->Update();
  });
  static RaceRecords records;
  lk::Seam<lk::IRaceRecords>::Install(records);
  lk::Seam<lk::IRaceEventAnalytics>::Install(records);
}
