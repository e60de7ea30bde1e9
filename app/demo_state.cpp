/*
 * Runs a one-window demo: DemoApp starts DemoState, which loads a bundle, builds the window from a
 * text template inside it and counts the button's clicks until the state unloads.
 */
#include "app/demo_state.h"

#include "engine/bundle.h"
#include "engine/prefab.h"
#include "engine/ui_button.h"
#include "framework/game_debug.h"

namespace app {

void DemoState::OnFirstLoadStart() {
  SubscribeBundle(kDemoBundle, true);
  LoadSubscribeBundles();
}

engine::Task DemoState::OnLoadComplete() {
  auto& loader = lk::EngineStateBundleLoader::Default();
  std::shared_ptr<engine::AssetBundle> bundle = loader.GetBundle(kDemoBundle);
  // A missing bundle gives no text and missing text gives no template, so the one check below
  // catches a failure at either step.
  std::optional<std::string> json = bundle ? bundle->LoadText(kDemoTemplate) : std::nullopt;
  engine::GameObject* tmpl = json ? engine::Prefab::Load(kDemoTemplate, *json) : nullptr;
  engine::GameObject* canvas = engine::Scene::Main().Find("UI");
  if (!tmpl || !canvas) {
    lk::GameDebug::LogError(Name(), std::string("no template ") + kDemoTemplate + " in " + kDemoBundle);
  } else {
    engine::GameObject* window = engine::Scene::Main().Instantiate(tmpl, canvas->transform());
    engine::Prefab::Unload(tmpl);
    window_ = window;
    if (engine::GameObject* t = window->FindDeep("Text")) text_ = t->GetComponent<engine::Text>();
    if (engine::GameObject* b = window->FindDeep("Button"))
      if (auto* button = b->GetComponent<engine::Button>()) button->onClick.Add([this] { OnButton(); });
  }
  co_await engine::NextFrame{};
}

void DemoState::OnButton() {
  ++clicks;
  // The count is raised first, so the first click shows "Clicked 1 time" and the second "Clicked 2
  // times".
  if (engine::Text* t = text_.get()) t->SetText("Clicked " + std::to_string(clicks) + (clicks == 1 ? " time" : " times"));
  lk::GameDebug::Log(Name(), "button clicked");
}

void DemoState::OnUnLoad() {
  // The window goes before the bundle its template came from is unloaded.
  if (engine::GameObject* w = window_.get()) engine::Scene::Main().Destroy(w);
  UnLoadAllSubscribeBundle(false);
}

void DemoApp::OnInit(lk::AppLoader* loader) {
  Instance = this;
  ChangeState(std::make_unique<DemoState>());
}

}  // namespace app
