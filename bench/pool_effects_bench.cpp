// Binding a window's parts by name (hundreds of lookups per window creation), the pool's hand-out
// and return, and the effect manager's frame with many running effects and pending callbacks.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/object.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/scene_object_pool.h"
#include "ui/effect_manager.h"

using namespace engine;

namespace {

// A window of `sections` sections, each with rows of cells a few levels deep (icon, label,
// button): about 14 objects per row.
GameObject* BuildWindow(Scene& scene, int sections, int rows, std::vector<std::string>& names) {
  // Appends three names per row to `names`: the four sections used below give 120 names for 10
  // rows and 480 for 40.
  GameObject* win = scene.Create("UIShop");
  for (int s = 0; s < sections; ++s) {
    GameObject* sec = scene.Create("Section" + std::to_string(s), win->transform());
    GameObject* scroll = scene.Create("Scroll", sec->transform());
    GameObject* content = scene.Create("Content", scroll->transform());
    for (int r = 0; r < rows; ++r) {
      // The underscore keeps ids unique: section 1 row 12 gives "1_12" and section 11 row 2 gives
      // "11_2", which would both be "112" without it.
      const std::string id = std::to_string(s) + "_" + std::to_string(r);
      GameObject* row = scene.Create("Row" + id, content->transform());
      GameObject* bg = scene.Create("Bg", row->transform());
      bg->AddComponent<Image>();
      GameObject* icon = scene.Create("Icon" + id, bg->transform());
      icon->AddComponent<Image>();
      GameObject* label = scene.Create("Label" + id, bg->transform());
      label->AddComponent<Text>();
      GameObject* btn = scene.Create("Btn" + id, row->transform());
      btn->AddComponent<Image>();
      // Every button's child has this same name, so it is left out of `names`; the names searched
      // for each belong to one object.
      scene.Create("Text", btn->transform())->AddComponent<Text>();
      names.push_back("Icon" + id);
      names.push_back("Label" + id);
      names.push_back("Btn" + id);
    }
  }
  return win;
}

void BM_FindTransformWindowBind(benchmark::State& state) {
  Scene scene;
  std::vector<std::string> names;
  GameObject* win = BuildWindow(scene, 4, static_cast<int>(state.range(0)), names);
  for (auto _ : state) {
    // Each search starts again from the window root, so a pass costs one search per name; the item
    // count below makes the reported rate one of lookups, not of passes.
    for (const auto& n : names) benchmark::DoNotOptimize(lk::AppExtensions::FindTransform(win->transform(), n));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size()));
  state.counters["objects"] = static_cast<double>(scene.ObjectCount());
}
BENCHMARK(BM_FindTransformWindowBind)->Arg(10)->Arg(40);

void BM_FindComponentByName(benchmark::State& state) {
  Scene scene;
  std::vector<std::string> names;
  GameObject* win = BuildWindow(scene, 4, static_cast<int>(state.range(0)), names);
  for (auto _ : state) {
    // Label objects carry a Text and no Image, so a third of these lookups ask for a component
    // that the named object itself does not have.
    for (const auto& n : names) benchmark::DoNotOptimize(lk::AppExtensions::FindComponent<Image>(win->transform(), n));
    benchmark::DoNotOptimize(lk::AppExtensions::FindComponent<ParticleSystem>(win->transform()));  // absent: whole tree
  }
  // The extra one counts the ParticleSystem search made once per pass.
  state.SetItemsProcessed(state.iterations() * static_cast<int64_t>(names.size() + 1));
}
BENCHMARK(BM_FindComponentByName)->Arg(10)->Arg(40);

void BM_PoolHandOutAndReturn(benchmark::State& state) {
  Scene::Main().Clear();
  GameObject* tmpl = Scene::Main().Create("Item");
  for (int i = 0; i < 4; ++i) Scene::Main().Create("Part", tmpl->transform());
  lk::SceneObjectPool pool;
  std::vector<GameObject*> out(static_cast<size_t>(state.range(0)));
  for (auto _ : state) {
    // All the copies are handed out before any goes back, so the pool has to supply 100 separate
    // objects at once instead of passing one back and forth.
    for (auto& g : out) g = pool.CreateObject(tmpl, lk::SceneObjectPool::CacheLevel::NoRelease);
    for (auto* g : out) pool.BackToPool(g, lk::SceneObjectPool::BackPoolMode::HideReset);
  }
  state.SetItemsProcessed(state.iterations() * state.range(0));
  // The pool lets go of its objects while the scene that holds them still exists; clearing the
  // scene comes after.
  pool.DisposeAll();
  Scene::Main().Clear();
}
BENCHMARK(BM_PoolHandOutAndReturn)->Arg(100);

// One manager frame with `n` running sibling effects (each with particles and a trail) and `n`
// completion callbacks not yet due: the delayed list, the following pass, the callback walk and,
// every 0.2 s, the recovery scan.
void BM_EffectManagerFrame(benchmark::State& state) {
  Scene::Main().Clear();
  Clock::Get().Reset();
  // With a virtual clock, time moves only by the Advance call in the loop, so every frame is the
  // same 1/60 s however fast the machine is.
  Clock::Get().UseVirtual(DateTime(2026, 3, 1, 9, 0, 0, 0, DateTimeKind::Utc));
  const int n = static_cast<int>(state.range(0));
  {
    // The inner block destroys the effects and then the manager before the scene is cleared and
    // the clock reset.
    lk::EffectManager manager;
    GameObject* target = Scene::Main().Create("Target");
    std::vector<std::shared_ptr<lk::ParticleEffect>> effects;
    for (int i = 0; i < n; ++i) {
      GameObject* fx = Scene::Main().Create("Fx");
      auto* ps = fx->AddComponent<ParticleSystem>();
      // The root system is left for Play() to start, once the target and the callback are set.
      ps->playOnAwake = false;
      // Looping keeps the particles from running out, so the load does not shrink during the
      // measurement.
      ps->loop = true;
      Scene::Main().Create("Sparks", fx->transform())->AddComponent<ParticleSystem>()->loop = true;
      Scene::Main().Create("Trail", fx->transform())->AddComponent<TrailRenderer>();
      auto e = std::make_shared<lk::ParticleEffect>();
      e->InitEffect(fx);
      e->SetTarget(target, false, true);
      // The long delay keeps the callbacks pending: if it counts seconds, 1000 at 1/60 s a frame
      // is 60,000 frames.
      e->OnComplete([] {}, 1000.0f);
      e->Play();
      effects.push_back(e);
    }
    for (auto _ : state) {
      // The 0.2 s recovery scan falls on about one frame in twelve at this step, so the reported
      // time is an average that spreads its cost.
      Clock::Get().Advance(1.0 / 60);
      manager.Update();
    }
    state.SetItemsProcessed(state.iterations() * n);
    // The effects are never passed to the manager here, so this counter shows how many it really
    // holds; compare it with `n` before trusting the timing.
    state.counters["running"] = static_cast<double>(manager.CurrentEffects().size());
  }
  Scene::Main().Clear();
  Clock::Get().Reset();
}
BENCHMARK(BM_EffectManagerFrame)->Arg(500);

}  // namespace
