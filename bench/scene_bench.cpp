// Scene lookups and the per-frame draw walk on a window tree of realistic size.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/camera.h"
#include "engine/camera_component.h"
#include "engine/draw_list.h"
#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

using namespace engine;

namespace {

// A canvas with `windows` windows; each window has rows of cells (icon, label, button) a few
// levels deep: about 600 objects for 8 windows.
GameObject* BuildUi(Scene& scene, int windows) {
  GameObject* canvas = scene.Create("UI");
  canvas->transform()->SetIsRect(true);
  canvas->AddComponent<Canvas>();
  auto sprite = std::make_shared<Sprite>();
  auto tex = std::make_shared<TextureData>();
  tex->width = tex->height = 64;
  sprite->texture = tex;
  sprite->rect = {0, 0, 64, 64};
  auto rect = [&](const std::string& name, GameObject* parent, Vector2 pos, Vector2 size) {
    GameObject* g = scene.Create(name, parent->transform());
    RectData r;
    r.sizeDelta = size;
    r.anchoredPosition = pos;
    g->transform()->SetRect(r);
    return g;
  };
  for (int w = 0; w < windows; ++w) {
    GameObject* win = rect("Window" + std::to_string(w), canvas, {0, 0}, {1000, 2000});
    win->AddComponent<Image>()->sprite = sprite;
    GameObject* body = rect("Body", win, {0, 0}, {900, 1800});
    for (int row = 0; row < 6; ++row) {
      GameObject* r = rect("Row" + std::to_string(row), body, {0, 600.0f - row * 200}, {900, 180});
      for (int cell = 0; cell < 4; ++cell) {
        GameObject* c = rect("Cell" + std::to_string(cell), r, {-300.0f + cell * 200, 0}, {180, 180});
        c->AddComponent<Image>()->sprite = sprite;
        rect("Icon", c, {0, 20}, {100, 100})->AddComponent<Image>()->sprite = sprite;
        rect("Label", c, {0, -60}, {160, 40})->AddComponent<Text>()->SetText("<color=#00FF00>12</color>/30");
      }
    }
    GameObject* close = rect("BtnClose", win, {450, 950}, {80, 80});
    close->AddComponent<Image>()->sprite = sprite;
    close->AddComponent<Button>();
  }
  return canvas;
}

void BM_FindDeep(benchmark::State& state) {
  Scene scene;
  GameObject* ui = BuildUi(scene, 8);
  GameObject* win = ui->transform()->GetChild(7)->gameObject();
  for (auto _ : state) {
    // The close button sits after every row: the search walks the whole window first.
    benchmark::DoNotOptimize(win->FindDeep("BtnClose"));
    benchmark::DoNotOptimize(win->FindDeep("Missing"));
  }
  state.counters["objects"] = double(scene.ObjectCount());
}
BENCHMARK(BM_FindDeep);

void BM_GetComponentsInChildren(benchmark::State& state) {
  Scene scene;
  GameObject* ui = BuildUi(scene, 8);
  std::vector<Image*> out;
  for (auto _ : state) {
    out.clear();
    ui->GetComponentsInChildren<Image>(out, true);
    benchmark::DoNotOptimize(out.data());
  }
  state.counters["images"] = double(out.size());
}
BENCHMARK(BM_GetComponentsInChildren);

void BM_BuildDrawList(benchmark::State& state) {
  Scene scene;
  BuildUi(scene, static_cast<int>(state.range(0)));
  Camera camera;
  DrawList list;
  BuildDrawList(scene, camera, list);  // warm caches and capacity, as steady frames are
  for (auto _ : state) {
    BuildDrawList(scene, camera, list);
    benchmark::DoNotOptimize(list.items.data());
  }
  state.counters["objects"] = double(scene.ObjectCount());
  state.counters["items"] = double(list.items.size());
}
BENCHMARK(BM_BuildDrawList)->Arg(2)->Arg(8)->Arg(32);

void BM_UIRaycast(benchmark::State& state) {
  Scene scene;
  BuildUi(scene, 8);
  Camera camera;
  for (auto _ : state) benchmark::DoNotOptimize(UIRaycast(scene, camera, {540, 1200}));
}
BENCHMARK(BM_UIRaycast);

}  // namespace

namespace {

// The frame through two cameras: a board of 63 cells (floor, item and badge sprites) far from the
// map under a camera of its own, the map's sprites under the main camera, and the windows over both.
void BM_BuildFrameDrawListTwoCameras(benchmark::State& state) {
  Scene scene;
  BuildUi(scene, static_cast<int>(state.range(0)));
  Camera::Main() = Camera{};
  scene.Create("MapCamera")->AddComponent<SceneCamera>();
  Camera board;
  board.position = {100000, 100000, -10};
  auto* boardCamera = scene.Create("BoardCamera")->AddComponent<SceneCamera>();
  boardCamera->UseOwnCamera(board);
  boardCamera->depth = 1;
  auto sprite = std::make_shared<Sprite>();
  auto tex = std::make_shared<TextureData>();
  tex->width = tex->height = 128;
  sprite->texture = tex;
  sprite->rect = {0, 0, 128, 128};
  GameObject* area = scene.Create("Merge");
  area->transform()->SetLocalPosition({100000, 100000, 0});
  for (int x = 0; x < 7; ++x)
    for (int y = 0; y < 9; ++y) {
      GameObject* cell = scene.Create("Cell", area->transform());
      cell->transform()->SetLocalPosition({-405.0f + 135 * x, 540.0f - 135 * y, 0});
      for (const char* part : {"Floor", "Icon", "Badge"}) {
        auto* sr = scene.Create(part, cell->transform())->AddComponent<SpriteRenderer>();
        sr->sprite = sprite;
      }
    }
  for (int i = 0; i < 40; ++i) {
    auto* sr = scene.Create("Room")->AddComponent<SpriteRenderer>();
    sr->sprite = sprite;
  }
  FrameDrawList frame;
  BuildFrameDrawList(scene, frame);  // warm caches and capacity, as steady frames are
  for (auto _ : state) {
    BuildFrameDrawList(scene, frame);
    benchmark::DoNotOptimize(frame.list.items.data());
  }
  state.counters["objects"] = double(scene.ObjectCount());
  state.counters["items"] = double(frame.list.items.size());
  scene.Clear();
  Camera::Main() = Camera{};
}
BENCHMARK(BM_BuildFrameDrawListTwoCameras)->Arg(2)->Arg(8);

}  // namespace
