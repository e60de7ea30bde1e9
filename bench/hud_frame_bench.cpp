// One map frame of the HUD shown on its main page: the HUD's tick (room following the pages, the
// current page's tick, the slide bar) and the pager's and the tab bar's frame work, over the
// shipped template.
#include <benchmark/benchmark.h>

#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "engine/behaviour.h"
#include "engine/clock.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "framework/scene_object_pool.h"
#include "framework/screen_adaption.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_animation.h"
#include "ui/ui_window_manager.h"

namespace {

void BM_HudFrameOnMainPage(benchmark::State& state) {
  engine::Scene::Main().Clear();
  engine::BehaviourSystem::Reset();
  lk::UIWindowAnimation::RegisterComponent();
  lk::PageView::RegisterComponent();
  std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_hud/UIHud.prefab");
  std::stringstream ss;
  ss << in.rdbuf();
  engine::GameObject* tmpl = engine::Prefab::Load("UIHud", ss.str());
  if (!tmpl) {
    state.SkipWithError("UIHud template did not load");
    return;
  }
  lk::BundleAssets::SetSource([tmpl](const std::string& name) { return name == "UIHud" ? tmpl : nullptr; }, {}, {});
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
  engine::Scene::Main().Create("Room");
  auto mgr = std::make_unique<lk::UIWindowManager>();
  mgr->InitLayer(ui);
  lk::HudManager::Create();
  for (lk::UIAgileObject* part : {lk::HudManager::m_left, lk::HudManager::m_right, lk::HudManager::m_top,
                                  lk::HudManager::m_mid, lk::HudManager::m_bottom})
    if (part) part->transform()->SetLocalScale({1, 1, 1});
  lk::HudManager::Show(nullptr);
  for (int i = 0; i < 30; ++i) {
    engine::Clock::Get().Advance(1.0 / 60);
    lk::HudManager::Update();
    engine::BehaviourSystem::Update();
  }
  for (auto _ : state) {
    engine::Clock::Get().Advance(1.0 / 60);
    lk::HudManager::Update();
    engine::BehaviourSystem::Update();
  }
  lk::HudManager::ResetForTests();
  mgr.reset();
  engine::BehaviourSystem::Reset();
  lk::SceneObjectPool::ResetInstance();
  lk::BundleAssets::SetSource({}, {}, {});
  engine::Prefab::Unload(tmpl);
  lk::ScreenAdaption::ResetInstance();
  engine::Scene::Main().Clear();
}
BENCHMARK(BM_HudFrameOnMainPage);

}  // namespace
