// Automatic layout: a screen of forty lists of five entries (rows, columns and grids, some in a
// fitted row). The frame in which nothing changed pays only the empty check of the marked list;
// a frame that adds an entry to one list lays out that list's chain; the forced rebuild of every
// list is what a caller that wants positions at once pays.
#include <benchmark/benchmark.h>

#include <vector>

#include "engine/clock.h"
#include "engine/host.h"
#include "engine/layout.h"
#include "engine/object.h"

namespace {

using namespace engine;

struct ListScreen {
  GameObject* canvas = nullptr;
  std::vector<GameObject*> lists;

  GameObject* Rect(Transform* parent, Vector2 size) {
    GameObject* g = Scene::Main().Create("R", parent);
    g->transform()->SetIsRect(true);
    g->transform()->SetSizeDelta(size);
    return g;
  }
  ListScreen() {
    Scene::Main().Clear();
    canvas = Rect(nullptr, {1080, 2400});
    for (int i = 0; i < 40; ++i) {
      GameObject* holder = Rect(canvas->transform(), {1000, 200});
      GameObject* list = Rect(holder->transform(), {900, 160});
      switch (i % 3) {
        case 0:
          list->AddComponent<HorizontalLayoutGroup>()->spacing = 8;
          break;
        case 1:
          list->AddComponent<VerticalLayoutGroup>()->spacing = 8;
          break;
        default:
          list->AddComponent<GridLayoutGroup>()->constraint = GridLayoutGroup::Constraint::FixedColumnCount;
      }
      if (i % 4 == 0) {
        holder->AddComponent<HorizontalLayoutGroup>();
        list->AddComponent<ContentSizeFitter>()->horizontalFit = ContentSizeFitter::FitMode::PreferredSize;
      }
      for (int k = 0; k < 5; ++k) {
        GameObject* e = Rect(list->transform(), {120, 120});
        Rect(e->transform(), {96, 96});
        Rect(e->transform(), {120, 40});
      }
      lists.push_back(list);
    }
    Host::Get().Reset();
    Frame();
  }
  ~ListScreen() {
    Scene::Main().Clear();
    LayoutRebuilder::RebuildMarked();
  }
  static void Frame() {
    Clock::Get().Advance(1.0 / 60);
    Host::Get().StepLogic();
  }
};

void BM_LayoutFrameNothingChanged(benchmark::State& state) {
  Clock::Get().UseVirtual(DateTime(2026, 3, 1));
  ListScreen screen;
  for (auto _ : state) ListScreen::Frame();
  if (LayoutRebuilder::PendingCount() != 0) state.SkipWithError("a frame without changes left layouts marked");
  Clock::Get().UseReal();
}
BENCHMARK(BM_LayoutFrameNothingChanged);

void BM_LayoutRebuildMarkedNothingMarked(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state) LayoutRebuilder::RebuildMarked();
}
BENCHMARK(BM_LayoutRebuildMarkedNothingMarked);

void BM_LayoutFrameOneEntryAdded(benchmark::State& state) {
  Clock::Get().UseVirtual(DateTime(2026, 3, 1));
  ListScreen screen;
  Transform* list = screen.lists[0]->transform();
  for (auto _ : state) {
    GameObject* e = Scene::Main().Instantiate(list->GetChild(0)->gameObject(), list);
    ListScreen::Frame();
    Scene::Main().DestroyImmediate(e);
  }
  Clock::Get().UseReal();
}
BENCHMARK(BM_LayoutFrameOneEntryAdded);

void BM_LayoutForceRebuildEveryList(benchmark::State& state) {
  ListScreen screen;
  for (auto _ : state)
    for (GameObject* l : screen.lists) LayoutRebuilder::ForceRebuildLayoutImmediate(l->transform()->parent());
}
BENCHMARK(BM_LayoutForceRebuildEveryList);

}  // namespace
