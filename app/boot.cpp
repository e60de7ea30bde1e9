#include "app/boot.h"

#include <memory>

#include "app/demo_state.h"
#include "engine/object.h"
#include "engine/ui_canvas.h"
#include "framework/state_bundle_loader.h"

namespace app {

namespace {
// The loader component lives for the whole process, like the scene object carrying it.
std::unique_ptr<DemoLoader> g_loader;
}  // namespace

void Boot() {
  lk::EngineStateBundleLoader::Default().InstallSpriteLookup();
  engine::GameObject* ui = engine::Scene::Main().Create("UI");
  ui->transform()->SetIsRect(true);
  ui->AddComponent<engine::Canvas>();
  ui->AddComponent<engine::CanvasScaler>();
  // The window manager's two layers: panels below, popups above, each filling the canvas.
  for (const char* layer : {"Normal", "PopUp"}) {
    engine::Transform* t = engine::Scene::Main().Create(layer, ui->transform())->transform();
    t->SetIsRect(true);
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({1, 1});
    t->SetSizeDelta({0, 0});
  }
  g_loader = std::make_unique<DemoLoader>();
  g_loader->Create();
}

}  // namespace app
