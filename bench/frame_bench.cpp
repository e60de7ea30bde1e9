// One headless frame of the game loop: the host's logic step, then the frame's draw list drawn
// into the offscreen target. The list is shaped like the board screen: a background, a 7 x 9
// board of item sprites with their cell frames, a HUD strip of buttons with labels and counters.
#include <benchmark/benchmark.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/clock.h"
#include "engine/draw_list.h"
#include "engine/host.h"
#include "engine/launch.h"
#include "engine/object.h"
#include "engine/platform.h"
#include "engine/render.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"

namespace {

engine::DrawItem Quad(engine::DrawKind kind, float x, float y, float w, float h, engine::Color c) {
  engine::DrawItem d;
  d.kind = kind;
  d.corners[0] = {x, y};
  d.corners[1] = {x + w, y};
  d.corners[2] = {x + w, y + h};
  d.corners[3] = {x, y + h};
  d.color = c;
  d.uv[0] = {0, 1};
  d.uv[1] = {1, 1};
  d.uv[2] = {1, 0};
  d.uv[3] = {0, 0};
  return d;
}

// A solid square; an item's (`cutOut`) has a transparent rim like an item sprite, a background's
// covers its square and is marked opaque as the image decoder marks such images.
std::shared_ptr<engine::TextureData> Texture(int size, uint8_t shade, bool cutOut = true) {
  auto t = std::make_shared<engine::TextureData>();
  t->width = t->height = size;
  t->rgba.assign(static_cast<size_t>(size) * size * 4, shade);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const bool rim = x < 4 || y < 4 || x >= size - 4 || y >= size - 4;
      t->rgba[(static_cast<size_t>(y) * size + x) * 4 + 3] = cutOut && rim ? 0 : 255;
    }
  t->opaque = !cutOut;
  return t;
}

struct BoardFrame {
  std::vector<std::shared_ptr<engine::TextureData>> textures;
  std::vector<std::string> labels;
  std::vector<engine::TextRun> runs;
  engine::DrawList list;

  BoardFrame() {
    for (int i = 0; i < 8; ++i) textures.push_back(Texture(128, static_cast<uint8_t>(30 * i)));
    auto background = Texture(256, 200, false);
    textures.push_back(background);
    list.items.push_back(Quad(engine::DrawKind::Sprite, -540, -1200, 1080, 2400, engine::Color()));
    list.items.back().texture = background.get();
    for (int row = 0; row < 9; ++row)
      for (int col = 0; col < 7; ++col) {
        float x = -490 + col * 140.0f, y = -700 + row * 140.0f;
        list.items.push_back(Quad(engine::DrawKind::Rect, x, y, 136, 136, engine::Color(1, 1, 1, 0.3f)));
        auto item = Quad(engine::DrawKind::Sprite, x + 8, y + 8, 120, 120, engine::Color());
        item.texture = textures[(row * 7 + col) % 8].get();
        list.items.push_back(item);
      }
    labels = {"Play", "Shop", "Tasks", "12:34:56", "1,250", "Lv 17", "Bag", "Settings"};
    runs.resize(labels.size());
    for (size_t i = 0; i < labels.size(); ++i) {
      float x = -520 + static_cast<float>(i) * 130;
      list.items.push_back(Quad(engine::DrawKind::Rect, x, 950, 120, 120, engine::Color(0.2f, 0.4f, 0.8f)));
      auto text = Quad(engine::DrawKind::Text, x, 950, 120, 60, engine::Color());
      runs[i] = {0, static_cast<uint32_t>(labels[i].size()), engine::Color(1, 1, 1)};
      text.text = labels[i];
      text.runs = &runs[i];
      text.runCount = 1;
      text.fontSize = 28;
      text.alignment = engine::TextAnchor::MiddleCenter;
      list.items.push_back(text);
    }
  }
};

void BM_HeadlessFrame(benchmark::State& state) {
  engine::Screen::Reset();
  engine::Camera::Main() = engine::Camera{};
  engine::Clock::Get().Reset();
  engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
  engine::Host::Get().Reset();
  engine::PlatformConfig cfg;
  cfg.headless = true;
  auto platform = engine::Platform::Create(cfg);
  BoardFrame frame;
  auto& r = platform->renderer();
  auto draw = [&] {
    engine::Clock::Get().Advance(1.0 / 60);
    engine::Host::Get().StepLogic();
    r.BeginFrame(engine::Color(0, 0, 0));
    engine::RenderDrawList(r, frame.list, engine::Camera::Main());
    r.EndFrame();
  };
  // The first frames upload the textures, render the labels and copy the sprites drawn again at
  // one size to that size; a steady frame does none of it.
  draw();
  draw();
  const engine::RenderStats first = r.Stats();
  for (auto _ : state) draw();
  state.counters["items"] = static_cast<double>(frame.list.items.size());
  state.counters["textRenders"] = r.Stats().textRenders - first.textRenders;
  state.counters["uploads"] = r.Stats().textureUploads - first.textureUploads;
  state.counters["scaledCopies"] = r.Stats().scaledCopies - first.scaledCopies;
  engine::Clock::Get().Reset();
  engine::Clock::Get().UseReal();
}
BENCHMARK(BM_HeadlessFrame)->Unit(benchmark::kMillisecond);

// The same screen as a scene: world-space item sprites on the board, a HUD canvas of buttons with
// labels. Measures the loop as the game runs it: logic step, draw-list build, drawing.
void BM_HeadlessSceneFrame(benchmark::State& state) {
  using namespace engine;
  Screen::Reset();
  Camera::Main() = Camera{};
  Clock::Get().Reset();
  Clock::Get().UseVirtual(DateTime(2026, 3, 1));
  Host::Get().Reset();
  Scene::Main().Clear();
  PlatformConfig cfg;
  cfg.headless = true;
  auto platform = Platform::Create(cfg);
  std::vector<std::shared_ptr<TextureData>> textures;
  std::vector<SpritePtr> sprites;
  for (int i = 0; i < 8; ++i) {
    textures.push_back(Texture(128, static_cast<uint8_t>(30 * i)));
    auto sp = std::make_shared<Sprite>();
    sp->texture = textures.back();
    sp->rect = {0, 0, 128, 128};
    sprites.push_back(sp);
  }
  GameObject* board = Scene::Main().Create("Board");
  for (int row = 0; row < 9; ++row)
    for (int col = 0; col < 7; ++col) {
      GameObject* cell = Scene::Main().Create("Cell", board->transform());
      cell->transform()->SetLocalPosition({-420 + col * 140.0f, -560 + row * 140.0f, 0});
      cell->AddComponent<SpriteRenderer>()->SetSprite(sprites[(row * 7 + col) % 8]);
    }
  GameObject* hud = Scene::Main().Create("HUD");
  hud->transform()->SetIsRect(true);
  hud->AddComponent<Canvas>()->sortingOrder = 10;
  const char* labels[] = {"Play", "Shop", "Tasks", "12:34:56", "1,250", "Lv 17", "Bag", "Settings"};
  for (int i = 0; i < 8; ++i) {
    GameObject* b = Scene::Main().Create("Button", hud->transform());
    b->transform()->SetRect({{0.5f, 0.5f}, {0.5f, 0.5f}, {0.5f, 0.5f}, {120, 120}, {-455 + i * 130.0f, 1000}});
    b->AddComponent<Image>()->SetColor(Color(0.2f, 0.4f, 0.8f));
    b->AddComponent<Button>();
    GameObject* label = Scene::Main().Create("Label", b->transform());
    label->transform()->SetRect({{0, 0}, {1, 1}, {0.5f, 0.5f}, {0, 0}, {0, 0}});
    Text* t = label->AddComponent<Text>();
    t->SetText(labels[i]);
    t->fontSize = 28;
    t->alignment = TextAnchor::MiddleCenter;
  }
  auto& r = platform->renderer();
  for (auto _ : state) {
    Clock::Get().Advance(1.0 / 60);
    Host::Get().StepLogic();
    DrawFrame(r);
  }
  state.counters["textRenders"] = r.Stats().textRenders;
  Scene::Main().Clear();
  Clock::Get().Reset();
  Clock::Get().UseReal();
}
BENCHMARK(BM_HeadlessSceneFrame)->Unit(benchmark::kMillisecond);

}  // namespace
