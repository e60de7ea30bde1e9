// The map HUD's shipped template in a fresh scene with its window layers, for the HUD benchmarks.
#pragma once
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
#include "hud/page_view.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"
#include "ui/widget_registry.h"

namespace benchsupport {

// The window manager over a full-screen "UI" with "Normal" and "PopUp" layers and the HUD template
// served by name; `ok` is false (and the benchmark skipped) when the template does not load. The
// scene, the template and the window manager go when it goes; drop the HUD itself first.
struct HudTemplateScene {
  std::unique_ptr<lk::UIWindowManager> mgr;
  engine::GameObject* tmpl = nullptr;
  bool ok = false;

  explicit HudTemplateScene(benchmark::State& state) { ok = Build(state); }
  ~HudTemplateScene() {
    mgr.reset();
    engine::BehaviourSystem::Reset();
    lk::SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    if (tmpl) engine::Prefab::Unload(tmpl);
    engine::Prefab::SetSpriteLookup({});
    lk::ScreenAdaption::ResetInstance();
    engine::Scene::Main().Clear();
  }

 private:
  bool Build(benchmark::State& state) {
    engine::Scene::Main().Clear();
    engine::BehaviourSystem::Reset();
    lk::UIWindowAnimation::RegisterComponent();
    lk::PageView::RegisterComponent();
    // The widgets the shipped template uses (page dragger, number texts and the like).
    lk::RegisterWidgetComponents();
    // The HUD's logic is measured, not its pictures: every sprite it names is one blank pixel, so
    // the template builds without the atlases' bundles (and without a line per missing sprite).
    engine::Prefab::SetSpriteLookup([](const std::string& name) -> engine::SpritePtr {
      static const auto pixel = std::make_shared<const engine::TextureData>(
          engine::TextureData{"blank", 1, 1, {255, 255, 255, 255}, true, nullptr});
      auto sprite = std::make_shared<engine::Sprite>();
      sprite->name = name;
      sprite->texture = pixel;
      sprite->rect = {0, 0, 1, 1};
      return sprite;
    });
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_hud/UIHud.prefab");
    std::stringstream ss;
    ss << in.rdbuf();
    tmpl = engine::Prefab::Load("UIHud", ss.str());
    if (!tmpl) {
      state.SkipWithError("UIHud template did not load");
      return false;
    }
    lk::BundleAssets::SetSource([t = tmpl](const std::string& name) { return name == "UIHud" ? t : nullptr; }, {}, {});
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    engine::GameObject* ui = engine::Scene::Main().Create("UI");
    ui->transform()->SetIsRect(true);
    ui->transform()->SetSizeDelta({1080, 2400});
    for (const char* n : {"Normal", "PopUp"}) {
      engine::Transform* t = engine::Scene::Main().Create(n, ui->transform())->transform();
      t->SetIsRect(true);
      t->SetAnchorMin({0, 0});
      t->SetAnchorMax({1, 1});
      t->SetSizeDelta({0, 0});
    }
    mgr = std::make_unique<lk::UIWindowManager>();
    mgr->InitLayer(ui);
    return true;
  }
};

}  // namespace benchsupport
