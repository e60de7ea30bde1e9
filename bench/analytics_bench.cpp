// The game's own analytics where its cost grows with what the player has seen: a resource change
// while the balance accumulator holds 1,000 keys (both accumulators are written through on every
// change), and a first-sight check against a 2,000-entry unlock list.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "analytics/event_analytics_utils.h"
#include "analytics/merge_event_analytics.h"
#include "analytics/ta_accumulate.h"
#include "bench_support.h"
#include "shell/module_switch.h"

namespace {

// Takes every call and keeps nothing, so only the analytics' own work is measured.
class NullSdk : public lk::EventAnalyticsSdk {
 public:
  void Start(std::string_view, std::string_view, int32_t) override {}
  bool IsStarted() const override { return true; }
  void EnableLog(bool) override {}
  void SetDynamicSuperProperties(std::function<Properties()>) override {}
  void EnableAutoTrack(int32_t) override {}
  void Track(std::string_view, const Properties& p) override { benchmark::DoNotOptimize(p); }
  void UserSet(const Properties&) override {}
  void UserSetOnce(const Properties&) override {}
  void Flush() override {}
  void SetTrackStatus(TrackStatus) override {}
};

struct AnalyticsFixture {
  benchsupport::SaveFolder folder{"analytics"};
  AnalyticsFixture() {
    lk::MergeEventAnalytics::Reset();
    lk::TAAccumulate::DropLoaded();
    lk::EventAnalyticsUtils::DropLoaded();
    lk::MergeEventAnalytics::SetSdk(std::make_unique<NullSdk>());
    // Resource changes are accumulated only with the optimisation switched on.
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->EventAnalyticsOptimize.cloudKey = "EventAnalyticsOptimize";
    lk::ModuleSwitch::Instance->EventAnalyticsOptimize.m_active = 1;
  }
  ~AnalyticsFixture() {
    lk::ModuleSwitch::Instance.reset();
    lk::MergeEventAnalytics::Reset();
    lk::TAAccumulate::DropLoaded();
    lk::EventAnalyticsUtils::DropLoaded();
  }
};

void BM_TrackResourceChange(benchmark::State& state) {
  AnalyticsFixture f;
  lk::TAAccumulate& after = lk::TAAccumulate::Load("resource_change_after");
  for (int i = 0; i < 1000; ++i) after.SetCount("Coin&Source" + std::to_string(i) + "&Add", i);
  int32_t balance = 0;
  for (auto _ : state) lk::MergeEventAnalytics::Track_resource_change("Coin", "Source7", "Add", 1, ++balance);
}
BENCHMARK(BM_TrackResourceChange);

void BM_UnlockBookCheck(benchmark::State& state) {
  AnalyticsFixture f;
  for (int i = 0; i < 2000; ++i) lk::EventAnalyticsUtils::CheckUnlockBook(100 + i);
  int32_t id = 100;
  for (auto _ : state) {
    lk::EventAnalyticsUtils::CheckUnlockBook(id);  // seen: a lookup only
    id = id == 2099 ? 100 : id + 1;
  }
}
BENCHMARK(BM_UnlockBookCheck);

}  // namespace
