#include "app/season_ranking.h"

#include "app/item_bar_panels.h"
#include "board_screen/windows/ui_item_bar_flows.h"

#include "analytics/merge_event_analytics.h"
#include "competition/merge_race_manager.h"
#include "competition/ranking_manager.h"
#include "competition/ranking_seams.h"
#include "competition/ui_ranking.h"
#include "hud/hud_feature_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/map_state.h"
#include "shell/step_table.h"

namespace app {

namespace {

lk::RankingManager* Ranking() { return lk::RankingManager::Instance; }

class HudRanking : public lk::IHudRanking {
 public:
  bool ShowsButton() override { return Ranking() && Ranking()->ShowsButton(); }
  std::string GetCurrentIdentifier() override { return Ranking() ? Ranking()->GetCurrentIdentifier() : std::string(); }
  bool IsNeedClaimProgressReward() override { return Ranking() && Ranking()->IsNeedClaimProgressReward(); }
  bool IsNeedClaimRankingRewards() override { return Ranking() && Ranking()->IsNeedClaimRankingRewards(); }
  engine::TimeSpan GetLeftTime() override { return Ranking() ? Ranking()->GetLeftTime() : engine::TimeSpan(0); }
  void TryShowUIRanking() override {
    if (Ranking()) Ranking()->TryShowUIRanking();
  }
};

class RankingAnalytics : public lk::IRankingAnalytics {
 public:
  void TrackStart(const std::string& tag) override { lk::MergeEventAnalytics::Track_ranking_start(tag); }
  void TrackProgress(const std::string& tag, int32_t index) override {
    lk::MergeEventAnalytics::Track_ranking_progress(tag, index);
  }
  void TrackFinish(const std::string& tag, int32_t exp, int32_t rank) override {
    lk::MergeEventAnalytics::Track_ranking_finish(tag, exp, rank);
  }
};

}  // namespace

std::unique_ptr<ProviderSet> ProvideSeasonRanking(ManagerStack& made) {
  lk::GameSettingLoader::RegisterExternal("RankingSettingData", [] { lk::RankingSettingData::Load(); });
  lk::GameSettingLoader::RegisterExternal("RankingServerSettingData", [] { lk::RankingServerSettingData::Load(); });
  lk::ShellTables::StartManagers().Register("RankingManager", [&made] {
    if (lk::RankingManager::Instance) return;
    lk::RankingManager& ranking = made.Make<lk::RankingManager>();
    lk::InstallRankingViews(ranking);
    // The item bar's ranking tab and panel follow the season's changes as the HUD does.
    ranking.views.RefreshHud = [hud = std::move(ranking.views.RefreshHud)] {
      if (hud) hud();
      if (lk::ItemBarEvents* bar = ItemBarEventsLoaded()) bar->RankingChange();
    };
    // A login that succeeded before the manager existed has no event left to bring the season.
    ranking.DetectActive();
  });
  // A map reload (another room, a reloaded save) asks the race and the season again whether they
  // run: the login or the level may have changed under the old map.
  lk::MapState::Steps().Register("ReloadDetectActive", [] {
    if (lk::MergeRaceManager::Instance) lk::MergeRaceManager::Instance->DetectActive();
    if (lk::RankingManager::Instance) lk::RankingManager::Instance->DetectActive();
  });
  lk::ShellTables::MapFeatureTicks().Register("RankingManager.OnUpdate", [] {
    if (Ranking()) Ranking()->OnUpdate();
  });
  struct Set : ProviderSet {
    HudRanking hud;
    RankingAnalytics analytics;
    Set() {
      Provide<lk::IHudRanking>(hud);
      Provide<lk::IRankingAnalytics>(analytics);
    }
  };
  return std::make_unique<Set>();
}

}  // namespace app
