/*
 * Connects the timed merge to the shell in both directions. Host forwards a run's requests to
 * shell services and looks each service up at the moment of the call, so most requests turn into a
 * no-op or a false answer while their service is absent. The registration function installs the
 * two seam objects and enters named callbacks in the shell's tables. Those callbacks go through
 * static functions and capture nothing, so registering needs no open run.
 */
#include "timed_merge/shell_bridge.h"

#include "framework/game_debug.h"
#include "framework/window_service.h"
#include "hud/game_reward_manager.h"
#include "hud/ui_res_panel.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/game_setting_loader.h"
#include "shell/step_table.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_manager.h"
#include "timed_merge/time_merge_screen.h"
#include "timed_merge/time_merge_setting_data.h"
#include "timed_merge/timed_merge_seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

class Host : public lk::ITimeMergeHost {
 public:
  // Does nothing when the window manager or the panel is missing; the request is not kept for a
  // panel that appears later.
  void LockCurrencyPanel(bool locked) override {
    if (auto* ui = lk::UIWindowManager::Instance)
      if (auto* panel = ui->Get<lk::UIResPanel>()) panel->SetLockEvent(locked);
  }
  bool IsPopupOpen() override {
    lk::IWindowService* w = lk::IWindowService::Current();
    return w && w->CurrentPopWindow() != nullptr;
  }
  void ClosePop() override {
    if (lk::IWindowService* w = lk::IWindowService::Current()) w->ClosePop();
  }
  bool HasReward() override { return lk::GameRewardManager::Instance && lk::GameRewardManager::Instance->HasReward(); }
  // The callback is how the caller learns that the rewards are over, so it must run even with no
  // reward manager. In that case it runs before this method returns.
  void ShowRewards(std::function<void()> onEnd) override {
    lk::GameRewardManager* r = lk::GameRewardManager::Instance;
    if (!r) {
      if (onEnd) onEnd();
      return;
    }
    r->BoxType(0).BoxId(3);
    // Show comes last, once the box, the fly effect and the completion callback are set.
    r->NeedPlayFlyEffect(false).OnAllComplete(std::move(onEnd)).Show(lk::UIWindowManager::WindowMode::Pop);
  }
  void LogEvent(std::string_view name) override {
    if (lk::KestrovaPlugin::GA) lk::KestrovaPlugin::GA->LogEvent(name);
  }
  void TrackActicityStart(std::string_view type, int32_t id, bool isPay) override {
    if (lk::KestrovaPlugin::TAAnalytics)
      lk::KestrovaPlugin::TAAnalytics->TrackActicityStart(type, id, 0, 0, 0, 0, 0, isPay);
  }
  void TrackActicityFinish(std::string_view type, int32_t id, int32_t finish, int32_t score, int32_t cost, int32_t s,
                           int32_t t, bool isPay) override {
    if (lk::KestrovaPlugin::TAAnalytics)
      lk::KestrovaPlugin::TAAnalytics->TrackActicityFinish(type, id, 0, 0, finish, score, 0, cost, s, t, isPay);
  }
  int32_t AnalyticsTime(int64_t ticks) override { return lk::TAAnalytics::GetAnalyticsTime(ticks); }
};

}  // namespace

void RegisterTimedMergeWithShell() {
  lk::GameSettingLoader::RegisterExternal("TimeMergeSettingData", [] { lk::TimeMergeSettingData::Load(); });
  // The entry and the host are function-local statics, so they outlive this call and stay valid
  // for the seams.
  static lk::TimeMergeEntry entry;
  lk::Seam<lk::ITimeMerge>::Install(entry);
  static Host host;
  lk::Seam<lk::ITimeMergeHost>::Install(host);
  lk::TimeMergeScreen::Provide();
  // The run's windows and board come with the timed merge's bundle, loaded while its normal mode is open.
  lk::ShellTables::Conditions().Register("TimeMergeManager.IsActive:TimeMerge", [] {
    return lk::TimeMergeManager::IsActive(lk::TimeMergeManager::TimeMerge);
  });
  lk::ShellTables::MapBoardTicks().Register("TimeMergeLogic.Update", [] { lk::TimeMergeLogic::UpdateInstance(); });
  lk::ShellTables::DailyResets().Register("TimeMergeManager.PreDayLogic", [] { lk::TimeMergeManager::PreDayLogic(); });
}

}  // namespace lk
