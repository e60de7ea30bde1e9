// The agile player's tick with 500 builders waiting for their delay and 500 timed actions, half
// of them due and held back by their conditions: the walk over both lists is paid every frame.
// A second case lets the due half of the builders leave the queue from the middle each frame.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/clock.h"
#include "engine/object.h"
#include "framework/game_debug.h"
#include "framework/text_asset_source.h"
#include "ui/agile_manager.h"

namespace {

using lk::AgileManager;

struct AgileTickSetup {
  explicit AgileTickSetup(int waiting, int actions) {
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2024, 1, 1));
    AgileManager::ResetForTests();
    target = engine::Scene::Main().Create("BenchTarget");
    for (int i = 0; i < waiting; ++i) {
      auto& b = AgileManager::Mode2("Nope", target).Delay(1e9f);
      b.Play();
    }
    for (int i = 0; i < actions; ++i) {
      AgileManager::TimeAction a(
          i % 2 ? 1e9f : 0.0f, [](engine::GameObject*) {}, [] { return false; });
      a.obj = target;
      AgileManager::AddTimeAction(std::move(a));
    }
  }
  ~AgileTickSetup() {
    AgileManager::ResetForTests();
    engine::Scene::Main().Clear();
    engine::Clock::Get().Reset();
  }
  engine::GameObject* target = nullptr;
};

void BM_AgileTickWaiting(benchmark::State& state) {
  AgileTickSetup setup(500, 500);
  for (auto _ : state) {
    engine::Clock::Get().Advance(1.0 / 60);
    AgileManager::Update();
  }
  state.counters["waiting"] = static_cast<double>(AgileManager::m_list.size());
  state.counters["actions"] = static_cast<double>(AgileManager::m_agileTimeActions.size());
}
BENCHMARK(BM_AgileTickWaiting);

// Every frame 250 of 500 waiting builders come due at once and leave the queue from the middle
// (they have no target, so each play ends at once and the builder returns to its pool).
void BM_AgileTickDrain(benchmark::State& state) {
  AgileTickSetup setup(0, 500);
  lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
    if (name != "Agile") return std::nullopt;
    return lk::TextAsset{"Agile", R"({"values": [{"Name": "Blink", "Id": "Blink", "datas": [{"name": "b"}]}]})"};
  });
  lk::GameDebug::CloseLog = true;
  lk::AgileDBRuntime::ResetForTests();
  lk::AgileDB::Load();
  for (auto _ : state) {
    state.PauseTiming();
    for (int i = 0; i < 500; ++i) {
      auto& b = AgileManager::Mode2("Blink", nullptr).Delay(i % 2 ? 1e9f : 1e-6f);
      b.m_startTime = -1;
      b.Play();
    }
    state.ResumeTiming();
    engine::Clock::Get().Advance(1.0 / 60);
    AgileManager::Update();
    state.PauseTiming();
    // The far-off half goes back to the pool, so the next round reuses every builder.
    for (auto* b : AgileManager::m_list) AgileManager::m_mode2Pool.push_back(static_cast<AgileManager::Mode2Agile*>(b));
    AgileManager::m_list.clear();
    state.ResumeTiming();
  }
  lk::GameDebug::CloseLog = false;
  lk::TextAssetSource::Install(nullptr);
  lk::AgileDBRuntime::ResetForTests();
}
BENCHMARK(BM_AgileTickDrain);

}  // namespace
