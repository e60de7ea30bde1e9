// The board screen's frame as the game shows it: the map under the main camera, the board far off
// under its own camera (63 cells of floor, item, badge and frame sprites), the task strip of cards
// and the currency panel over both, about 1,000 objects at scale 1. The draw-list build and the
// pointer hit test, each measured with the current walk and with the reference walk (the walk
// before draw roles, pre-emit culling and hit-test reuse) in the same binary; scale multiplies
// every part, so the build can be seen to grow linearly.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>

#include "engine/camera.h"
#include "engine/camera_component.h"
#include "engine/draw_list.h"
#include "engine/host.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

using namespace engine;

namespace {

struct BoardScene {
  Scene scene;
  Camera boardCamera;
  SpritePtr sprite;

  explicit BoardScene(int scale) {
    Camera::Main() = Camera{};
    auto tex = std::make_shared<TextureData>();
    tex->width = tex->height = 128;
    auto sp = std::make_shared<Sprite>();
    sp->texture = tex;
    sp->rect = {0, 0, 128, 128};
    sprite = sp;
    scene.Create("MainCamera")->AddComponent<SceneCamera>();
    boardCamera.position = {100000, 100000, -10};
    auto* bc = scene.Create("MergeCamera")->AddComponent<SceneCamera>();
    bc->UseOwnCamera(boardCamera);
    bc->depth = 1;
    for (int s = 0; s < scale; ++s) {
      // The map: rooms of decorations around the origin.
      GameObject* map = scene.Create("Map");
      for (int i = 0; i < 120; ++i) {
        GameObject* deco = scene.Create("Deco", map->transform());
        deco->transform()->SetLocalPosition({-500.0f + (i % 12) * 90, -1000.0f + (i / 12) * 200, 0});
        deco->AddComponent<SpriteRenderer>()->sprite = sprite;
      }
      // The board.
      GameObject* area = scene.Create("Merge");
      area->transform()->SetLocalPosition({100000, 100000, 0});
      for (int x = 0; x < 7; ++x)
        for (int y = 0; y < 9; ++y) {
          GameObject* cell = scene.Create("Cell", area->transform());
          cell->transform()->SetLocalPosition({-405.0f + 135 * x, 540.0f - 135 * y, 0});
          for (const char* part : {"Floor", "Frame", "Icon", "Badge"}) {
            auto* sr = scene.Create(part, cell->transform())->AddComponent<SpriteRenderer>();
            sr->sprite = sprite;
          }
          scene.Create("Lock", cell->transform())->SetActive(false);
        }
      // The task strip and the currency panel.
      GameObject* canvas = scene.Create("UIRoot");
      canvas->transform()->SetIsRect(true);
      canvas->AddComponent<Canvas>()->sortingOrder = 10;
      auto rect = [&](const char* name, GameObject* parent, Vector2 pos, Vector2 size) {
        GameObject* g = scene.Create(name, parent->transform());
        RectData r;
        r.sizeDelta = size;
        r.anchoredPosition = pos;
        g->transform()->SetRect(r);
        return g;
      };
      GameObject* strip = rect("TaskStrip", canvas, {0, -900}, {1080, 300});
      strip->AddComponent<RectMask2D>();
      for (int c = 0; c < 20; ++c) {
        GameObject* card = rect("Card", strip, {-480.0f + c * 200, 0}, {190, 280});
        card->AddComponent<Image>()->sprite = sprite;
        card->AddComponent<Button>();
        for (int k = 0; k < 3; ++k)
          rect("Need", card, {-60.0f + k * 60, 40}, {56, 56})->AddComponent<Image>()->sprite = sprite;
        rect("Reward", card, {0, -60}, {60, 60})->AddComponent<Image>()->sprite = sprite;
        rect("Count", card, {0, -110}, {160, 40})->AddComponent<Text>()->SetText("<color=#00FF00>2</color>/3");
        rect("Done", card, {60, 100}, {50, 50})->SetActive(false);
      }
      GameObject* panel = rect("CurrencyPanel", canvas, {0, 1100}, {1080, 120});
      for (int i = 0; i < 4; ++i) {
        GameObject* slot = rect("Slot", panel, {-400.0f + i * 260, 0}, {240, 100});
        slot->AddComponent<Image>()->sprite = sprite;
        slot->AddComponent<Button>();
        rect("Icon", slot, {-80, 0}, {80, 80})->AddComponent<Image>()->sprite = sprite;
        rect("Value", slot, {30, 0}, {140, 60})->AddComponent<Text>()->SetText("12,345");
        rect("Plus", slot, {100, 0}, {40, 40})->AddComponent<Image>()->sprite = sprite;
      }
    }
  }
  ~BoardScene() {
    scene.Clear();
    Camera::Main() = Camera{};
    SetReferenceWalk(false);
  }
};

const char* Walk(bool reference) { return reference ? "reference" : "current"; }

// Args: reference walk (0/1), scale.
void BM_BoardSceneDrawList(benchmark::State& state) {
  const bool reference = state.range(0) != 0;
  BoardScene b(static_cast<int>(state.range(1)));
  SetReferenceWalk(reference);
  FrameDrawList frame;
  BuildFrameDrawList(b.scene, frame);  // warm caches and capacity, as steady frames are
  for (auto _ : state) {
    BuildFrameDrawList(b.scene, frame);
    benchmark::DoNotOptimize(frame.list.items.data());
  }
  state.SetLabel(Walk(reference));
  state.counters["objects"] = double(b.scene.ObjectCount());
  state.counters["items"] = double(frame.list.items.size());
}
BENCHMARK(BM_BoardSceneDrawList)
    ->ArgsProduct({{1, 0}, {1, 2, 4}})
    ->ArgNames({"reference", "scale"})
    ->Unit(benchmark::kMicrosecond);

// The frame's logic step (the host's fixed and frame updates with nothing scripted) and its list.
void BM_BoardSceneFrame(benchmark::State& state) {
  const bool reference = state.range(0) != 0;
  BoardScene b(1);
  SetReferenceWalk(reference);
  FrameDrawList frame;
  for (auto _ : state) {
    Host::Get().StepLogic();
    BuildFrameDrawList(b.scene, frame);
    benchmark::DoNotOptimize(frame.list.items.data());
  }
  state.SetLabel(Walk(reference));
}
BENCHMARK(BM_BoardSceneFrame)->Arg(1)->Arg(0)->ArgName("reference")->Unit(benchmark::kMicrosecond);

// A pointer event between two frames: the hit test over the strip's cards.
void BM_BoardSceneRaycast(benchmark::State& state) {
  const bool reference = state.range(0) != 0;
  BoardScene b(1);
  SetReferenceWalk(reference);
  FrameDrawList frame;
  BuildFrameDrawList(b.scene, frame);
  for (auto _ : state) benchmark::DoNotOptimize(UIRaycast(b.scene, Camera::Main(), {540, 300}));
  state.SetLabel(Walk(reference));
}
BENCHMARK(BM_BoardSceneRaycast)->Arg(1)->Arg(0)->ArgName("reference")->Unit(benchmark::kMicrosecond);

}  // namespace
