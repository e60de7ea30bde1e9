// Several currency bursts of 50 particles at once: each particle is a pooled copy of one of the
// four templates of its family handed out from the pool's NoRelease cache, scaled and hidden,
// given its burst offset, and back to the pool on landing. Repeated rewards must reuse the copies.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "engine/object.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"
#include "framework/scene_object_pool.h"
#include "hud/ui_res_panel.h"

using namespace engine;

namespace {

GameObject* ParticleTemplate(int digit) {
  GameObject* t = Scene::Main().Create("Effect_Fly_Diamond" + std::to_string(digit));
  t->transform()->SetIsRect(true);
  GameObject* icon = Scene::Main().Create("Icon", t->transform());
  icon->AddComponent<Image>();
  Scene::Main().Create("Trail", t->transform())->AddComponent<TrailRenderer>();
  Scene::Main().Create("Sparks", t->transform())->AddComponent<ParticleSystem>();
  t->SetActive(false);
  return t;
}

void BM_CurrencyBursts(benchmark::State& state) {
  Scene::Main().Clear();
  lk::UIResPanel::RandomSeed = 11;
  lk::UIResPanel panel;
  std::vector<GameObject*> templates;
  for (int d = 1; d <= 4; ++d) templates.push_back(ParticleTemplate(d));
  GameObject* parent = Scene::Main().Create("ResFlyParent");
  lk::SceneObjectPool pool;
  const int bursts = static_cast<int>(state.range(0));
  const int n = lk::UIResPanel::CapParticles(1000);
  std::vector<GameObject*> flying;
  flying.reserve(static_cast<size_t>(bursts * n));
  for (auto _ : state) {
    for (int b = 0; b < bursts; ++b) {
      for (int i = 0; i < n; ++i) {
        GameObject* p =
            pool.CreateObject(templates[static_cast<size_t>(i % 4)], lk::SceneObjectPool::CacheLevel::NoRelease);
        p->transform()->SetParent(parent->transform(), false);
        p->transform()->SetLocalScale({80, 80, 1});
        p->SetActive(false);
        Vector3 o = panel.GetRandomPos(n);
        p->transform()->SetLocalPosition(o);
        flying.push_back(p);
      }
    }
    for (GameObject* p : flying) pool.BackToPool(p, lk::SceneObjectPool::BackPoolMode::Hide);
    flying.clear();
  }
  state.SetItemsProcessed(state.iterations() * bursts * n);
  state.counters["objects"] = static_cast<double>(Scene::Main().ObjectCount());
  pool.DisposeAll();
  lk::UIResPanel::RandomSeed = 0;
  Scene::Main().Clear();
}
BENCHMARK(BM_CurrencyBursts)->Arg(1)->Arg(4);

}  // namespace
