// The main page's countdown tick with every feature button shown: each frame on page 2 it writes
// up to eleven texts, over the shipped template.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/behaviour.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "hud/hud_feature_buttons.h"
#include "hud/hud_feature_seams.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "hud_bench_scene.h"
#include "shell/merge_project_setting.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

// Every feature open, each countdown a fresh text as the managers format them.
class AllOpen : public lk::IHudFeatureOffers,
                public lk::IHudMergeRace,
                public lk::IHudRanking,
                public lk::IHudExtraStar,
                public lk::IHudStarExchange,
                public lk::IHudDanceParty {
 public:
  // Moved on once per benchmark iteration, before the countdown update, so each frame is given
  // different strings from the frame before.
  int tick = 0;
  // The suffix is tick modulo 60: tick 59 gives "bp 59" and tick 60 gives "bp 0". Two frames in a
  // row therefore never get the same text, while the number stays at one or two digits however
  // long the run lasts.
  std::string T(const char* p) { return std::string(p) + std::to_string(tick % 60); }
  bool InfiniteRewardActive() override { return true; }
  std::string InfiniteRewardCountDown() override { return T("ir "); }
  bool BattlePassActive() override { return true; }
  int32_t BattlePassWaitingRewards() override { return 2; }
  float BattlePassLevelProgress() override { return 0.5f; }
  std::string BattlePassDeltaTime() override { return T("bp "); }
  bool PiggyBankActive() override { return true; }
  int32_t PiggyBankLevel() override { return 3; }
  float PiggyBankProgress() override { return 0.5f; }
  std::string PiggyBankTime() override { return T("pig "); }
  bool StarterGiftCanBuy() override { return true; }
  std::string StarterGiftTime() override { return T("st "); }
  bool EnergyGiftCanBuy() override { return true; }
  std::string EnergyGiftTime() override { return T("en "); }
  bool WeeklyGiftActive() override { return true; }
  bool WeeklyGiftBoughtToday() override { return false; }
  std::string WeeklyGiftTime() override { return T("wk "); }
  void WeeklyGiftPop() override {}
  bool NoviceGiftActive() override { return true; }
  void PopOffer(std::string_view) override {}
  bool IsJoiningState() override { return false; }
  // Of the three state queries here only this one returns true, so the race is presented as
  // running, neither being joined nor being processed.
  bool IsRacingState() override { return true; }
  bool IsProcessing() override { return false; }
  int32_t GetPlayerRank() override { return 2; }
  std::string GetCountdownStr() override { return T("race "); }
  void PopRaceTip() override {}
  void PopRace() override {}
  bool ShowsButton() override { return true; }
  std::string GetCurrentIdentifier() override { return "R1"; }
  bool IsNeedClaimProgressReward() override { return false; }
  bool IsNeedClaimRankingRewards() override { return false; }
  // A fixed three hours. Unlike the texts built by T, this value is the same on every frame.
  engine::TimeSpan GetLeftTime() override { return engine::TimeSpan(engine::TimeSpan::kTicksPerHour * 3); }
  void TryShowUIRanking() override {}
  bool IsTimeActive() override { return true; }
  std::string GetTimeStr() override { return T("xs "); }
  bool IsActive() override { return true; }
  std::string GetTimeString() override { return T("ex "); }
  void Pop() override {}
  int32_t GetStoreCount() override { return 1; }
  void EnterFromHud() override {}
};

void BM_HudMainPageCountdownsWithEveryButtonShown(benchmark::State& state) {
  benchsupport::HudTemplateScene scene(state);
  // The scene has already marked the benchmark as skipped when its template fails to load, so
  // leaving here is enough; no global has been changed yet.
  if (!scene.ok) return;
  // Kept so that the process-wide project setting can be put back for the benchmarks that run
  // afterwards.
  auto saved = lk::MergeProjectSetting::m_current;
  auto project = std::make_shared<lk::KsProject>();
  project->code = 319;  // the build with the ranking button
  lk::MergeProjectSetting::m_current = project;
  // Declared before the overrides, which are given its address: locals are destroyed in reverse
  // order, so it outlives all six of them.
  AllOpen features;
  lk::Seam<lk::IHudFeatureOffers>::Override o1(&features);
  lk::Seam<lk::IHudMergeRace>::Override o2(&features);
  lk::Seam<lk::IHudRanking>::Override o3(&features);
  lk::Seam<lk::IHudExtraStar>::Override o4(&features);
  lk::Seam<lk::IHudStarExchange>::Override o5(&features);
  lk::Seam<lk::IHudDanceParty>::Override o6(&features);
  // The HUD is created only after the project code and the six overrides are in place, and both
  // refreshes run before the loop, so the timing covers the countdown update alone.
  lk::HudManager::Create();
  lk::HudFeatureButtons::RefreshStaticData();
  lk::HudFeatureButtons::RefreshData();
  for (auto _ : state) {
    ++features.tick;
    lk::HudFeatureButtons::UpdateCountdowns();
  }
  // The HUD must go while `scene` is still alive, because the scene's destructor unloads the
  // template.
  lk::HudManager::ResetForTests();
  lk::MergeProjectSetting::m_current = saved;
}
BENCHMARK(BM_HudMainPageCountdownsWithEveryButtonShown);

}  // namespace
