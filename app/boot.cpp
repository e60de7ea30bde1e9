#include "app/boot.h"

#include <memory>

#include "app/game_services.h"
#include "engine/camera_component.h"
#include "engine/host.h"
#include "engine/object.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "framework/state_bundle_loader.h"
#include "shell/larkespire_app.h"

namespace app {

namespace {
// The loader component lives for the whole process, like the scene object carrying it.
std::unique_ptr<lk::LarkespireLoader> g_loader;

engine::Transform* Stretched(const char* name, engine::Transform* parent) {
  engine::Transform* t = engine::Scene::Main().Create(name, parent)->transform();
  t->SetIsRect(true);
  t->SetAnchorMin({0, 0});
  t->SetAnchorMax({1, 1});
  t->SetSizeDelta({0, 0});
  return t;
}

// The start scene: the home's and the board's roots, their cameras, and the canvas with the
// window layers and the start-up loading bar.
void BuildStartScene() {
  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* root = scene.Create("Scene");
  engine::GameObject* room = scene.Create("Room", root->transform());
  scene.Create("RoomMask", room->transform());
  engine::GameObject* merge = scene.Create("Merge");
  merge->transform()->SetLocalPosition({100000, 100000, 0});
  for (const char* cam : {"MergeCamera", "SceneCamera", "UICamera", "AgileCamera"}) scene.Create(cam)->AddComponent<engine::SceneCamera>();
  // The board camera looks at the board's far corner of the world and draws over the map; the
  // other cameras share the main camera, which also lays out the window canvas.
  engine::Camera board = engine::Camera::Main();
  board.position = {100000, 100000, -10};
  auto* boardCamera = scene.Find("MergeCamera")->GetComponent<engine::SceneCamera>();
  boardCamera->UseOwnCamera(board);
  boardCamera->depth = 1;
  scene.Find("MergeCamera")->transform()->SetLocalPosition({100000, 100000, -10});
  scene.Find("MergeCamera")->AddComponent<lk::AdaptationGameCamera>();

  scene.Create("Agile");
  engine::GameObject* ui = scene.Create("UI");
  ui->transform()->SetIsRect(true);
  ui->AddComponent<engine::Canvas>();
  ui->AddComponent<engine::CanvasScaler>();
  // The start-up loading bar sits under the window manager's two layers (panels below, popups
  // above, each filling the canvas), so the login window shows over it.
  engine::Transform* loading = Stretched("UIMainLoading", ui->transform());
  loading->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.96f, 0.91f, 0.78f, 1});
  engine::Transform* logo = engine::Scene::Main().Create("Logo", loading)->transform();
  logo->SetIsRect(true);
  logo->SetAnchorMin({0.5f, 0.6f});
  logo->SetAnchorMax({0.5f, 0.6f});
  logo->SetSizeDelta({600, 240});
  logo->gameObject()->AddComponent<engine::Image>()->SetColor(engine::Color{0.36f, 0.72f, 0.38f, 1});
  for (const char* part : {"ProgressBg", "Progress"}) {
    engine::Transform* t = engine::Scene::Main().Create(part, loading)->transform();
    t->SetIsRect(true);
    t->SetAnchorMin({0.15f, 0.2f});
    t->SetAnchorMax({0.85f, 0.2f});
    t->SetSizeDelta({0, 36});
    auto* img = t->gameObject()->AddComponent<engine::Image>();
    if (part[8] != 'B') img->type = engine::Image::Type::Filled;
    img->SetColor(part[8] == 'B' ? engine::Color{0.55f, 0.4f, 0.25f, 1} : engine::Color{0.95f, 0.76f, 0.19f, 1});
  }
  Stretched("Normal", ui->transform());
  Stretched("PopUp", ui->transform());
}
}  // namespace

void Boot() {
  lk::EngineStateBundleLoader::Default().InstallSpriteLookup();
  BuildStartScene();
  RegisterGame();
  g_loader = std::make_unique<lk::LarkespireLoader>();
  lk::LarkespireLoader* loader = g_loader.get();
  engine::Host::Get().onFocusChanged.Add([loader](bool hasFocus) { loader->OnApplicationFocus(hasFocus); });
  g_loader->Create();
}

}  // namespace app
