// The animation database's start-up parse (grows with the tables) and frames with many agile
// objects playing (their cost is only their tweens).
#include <benchmark/benchmark.h>

#include <string>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "engine/ui_image.h"
#include "framework/game_debug.h"
#include "framework/text_asset_source.h"
#include "ui/agile_db.h"
#include "ui/ui_agile_object.h"

namespace {

struct Tables {
  std::string pos, alpha, agile;
};

Tables MakeTables(int count) {
  Tables t;
  t.pos = "{\"values\": [";
  t.alpha = "{\"values\": [";
  t.agile = "{\"values\": [";
  for (int i = 0; i < count; ++i) {
    const std::string id = "rec" + std::to_string(i);
    const char* sep = i ? "," : "";
    t.pos += sep + std::string("{\"id\": \"") + id +
             "\", \"duration\": 1, \"to\": {\"x\": 10, \"y\": 0, \"z\": 0},"
             " \"curve\": {\"keys\": [{\"time\": 0, \"value\": 0, \"inTangent\": 0, \"outTangent\": 1},"
             " {\"time\": 1, \"value\": 1, \"inTangent\": 1, \"outTangent\": 0}]}}";
    t.alpha += sep + std::string("{\"id\": \"") + id + "\", \"duration\": 1, \"from\": 0, \"to\": 1}";
    t.agile += sep + std::string("{\"Name\": \"A") + std::to_string(i) + "\", \"Id\": \"a\", \"datas\": [{\"name\": \"" +
               id + "\", \"usePos\": true, \"useAlpha\": true}]}";
  }
  t.pos += "]}";
  t.alpha += "]}";
  t.agile += "]}";
  return t;
}

void InstallTables(const Tables& t) {
  lk::TextAssetSource::Install([&t](std::string_view name) -> std::optional<lk::TextAsset> {
    if (name == "TweenerPos") return lk::TextAsset{"TweenerPos", t.pos};
    if (name == "TweenerAlpha") return lk::TextAsset{"TweenerAlpha", t.alpha};
    if (name == "Agile") return lk::TextAsset{"Agile", t.agile};
    return lk::TextAsset{std::string(name), "{\"values\": []}"};
  });
}

void BM_AgileDBLoad(benchmark::State& state) {
  const Tables t = MakeTables(static_cast<int>(state.range(0)));
  InstallTables(t);
  lk::GameDebug::CloseLog = true;
  for (auto _ : state) {
    lk::AgileDBRuntime::ResetForTests();
    lk::AgileDB::Load();
    benchmark::DoNotOptimize(lk::AgileDB::Instance());
  }
  lk::AgileDBRuntime::ResetForTests();
  lk::TextAssetSource::Install(nullptr);
  lk::GameDebug::CloseLog = false;
  state.SetComplexityN(state.range(0));
}
BENCHMARK(BM_AgileDBLoad)->Arg(100)->Arg(1000)->Complexity();

// Frames while `n` objects play a move-and-fade agile, restarted as they finish.
void BM_AgilePlayingFrame(benchmark::State& state) {
  const int n = static_cast<int>(state.range(0));
  const Tables t = MakeTables(4);
  InstallTables(t);
  lk::GameDebug::CloseLog = true;
  lk::AgileDBRuntime::ResetForTests();
  lk::AgileDB::Load();
  engine::Scene scene;
  auto& tm = engine::TweenManager::Main();
  tm.Reset();
  tm.SetCapacity(4 * n, n);
  std::vector<lk::UIAgileObject*> objs;
  for (int i = 0; i < n; ++i) {
    engine::GameObject* g = scene.Create("Item" + std::to_string(i));
    g->AddComponent<engine::Image>();
    objs.push_back(g->AddComponent<lk::UIAgileObject>());
  }
  for (int i = 0; i < n; ++i) objs[i]->Play("A" + std::to_string(i % 4));
  const float dt = 1.0f / 60;
  int frame = 0;
  for (auto _ : state) {
    tm.Update(dt, dt);
    if (++frame % 30 == 0) {
      state.PauseTiming();
      for (int i = 0; i < n; ++i)
        if (objs[i]->State != lk::UIAgileObject::AnimState::Playing) objs[i]->Play("A" + std::to_string(i % 4));
      state.ResumeTiming();
    }
  }
  scene.Clear();
  tm.Reset();
  lk::UIAgileObject::m_playingAgiles.clear();
  lk::AgileDBRuntime::ResetForTests();
  lk::TextAssetSource::Install(nullptr);
  lk::GameDebug::CloseLog = false;
  state.SetComplexityN(n);
}
BENCHMARK(BM_AgilePlayingFrame)->Arg(100)->Arg(1000)->Complexity();

}  // namespace
