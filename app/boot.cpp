#include "app/boot.h"

#include <memory>

#include "engine/builtin_resources.h"
#include "engine/camera_component.h"
#include "engine/host.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "engine/scene_manager.h"
#include "engine/task.h"
#include "engine/tween.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/web.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/fps_logger.h"
#include "framework/state_bundle_loader.h"
#include "framework/video_loader.h"
#include "home/room_scene.h"
#include "hud/hud_feature_buttons.h"
#include "hud/hud_manager.h"
#include "hud/hud_menu_board.h"
#include "hud/hud_sub_game_board.h"
#include "hud/setting_board.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/larkespire_app.h"
#include "ui/notification_tool.h"

namespace app {

namespace {

engine::Transform* Stretched(const char* name, engine::Transform* parent) {
  engine::Transform* t = engine::Scene::Main().Create(name, parent)->transform();
  t->SetIsRect(true);
  t->SetAnchorMin({0, 0});
  t->SetAnchorMax({1, 1});
  t->SetSizeDelta({0, 0});
  return t;
}

// The home's root with its drawing layers, from the built-in template "Prefab/Room"; without it the
// root is bare (the home then finds no layers and says so).
engine::GameObject* BuildRoomRoot(engine::Transform* parent) {
  engine::Scene& scene = engine::Scene::Main();
  // The template carries the room's screen fit.
  lk::RegisterRoomSceneComponents();
  std::optional<std::string> text = engine::Builtin::LoadText("Prefab/Room");
  std::string error;
  engine::GameObject* tmpl = text ? engine::Prefab::Load("Room", *text, &error) : nullptr;
  if (!tmpl) {
    engine::Log::Error("The built-in template Prefab/Room is " +
                       (text ? "unreadable: " + error : std::string("missing")));
    return scene.Create("Room", parent);
  }
  engine::GameObject* room = scene.Instantiate(tmpl, parent);
  room->SetName("Room");
  engine::Prefab::Unload(tmpl);
  return room;
}

// The start scene: the home's and the board's roots, their cameras, and the canvas with the
// window layers and the start-up loading bar.
void BuildStartScene() {
  engine::Scene& scene = engine::Scene::Main();
  engine::GameObject* root = scene.Create("Scene");
  engine::GameObject* room = BuildRoomRoot(root->transform());
  scene.Create("RoomMask", room->transform());
  engine::GameObject* merge = scene.Create("Merge");
  merge->transform()->SetLocalPosition({100000, 100000, 0});
  // Where the dance party's store tells a full board: just under the dance board, in board space.
  scene.Create("GenItemPos", merge->transform())->transform()->SetLocalPosition({0, -960, 0});
  for (const char* cam : {"MergeCamera", "SceneCamera", "UICamera", "AgileCamera"})
    scene.Create(cam)->AddComponent<engine::SceneCamera>();
  // The board camera looks at the board's far corner of the world and draws over the map; the
  // other cameras share the main camera, which also lays out the window canvas.
  engine::Camera board = engine::Camera::Main();
  board.position = {100000, 100000, -10};
  auto* boardCamera = scene.Find("MergeCamera")->GetComponent<engine::SceneCamera>();
  boardCamera->UseOwnCamera(board);
  boardCamera->depth = 1;
  scene.Find("MergeCamera")->transform()->SetLocalPosition({100000, 100000, -10});
  scene.Find("MergeCamera")->AddComponent<lk::AdaptationGameCamera>();
  // The map camera zooms onto a furniture while it is built, with these durations and curves.
  scene.Find("SceneCamera")->AddComponent<lk::CameraFocusCurve>();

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
  // Buttons that stand over board cells while a popup is up (the dance party's collect button).
  Stretched("ActivityCanvas", ui->transform());
  // The boards' tap hints at window parts, over every window.
  Stretched("HintHands", ui->transform());
  // The frame-rate read-out in the top left corner, over the windows; hidden while ShowFPS is off.
  engine::Transform* fps = engine::Scene::Main().Create("FPSLogger", ui->transform())->transform();
  fps->SetIsRect(true);
  fps->SetAnchorMin({0, 1});
  fps->SetAnchorMax({0, 1});
  fps->SetPivot({0, 1});
  fps->SetSizeDelta({320, 64});
  fps->SetAnchoredPosition({24, -24});
  auto* fpsText = fps->gameObject()->AddComponent<engine::Text>();
  fpsText->fontSize = 40;
  fpsText->SetColor(engine::Color{1, 1, 1, 1});
  fps->gameObject()->AddComponent<lk::FPSLogger>()->m_text = fpsText;
  // The local notifications: the engine starts the tool and reports focus changes to it.
  scene.Create("NotificationTool")->AddComponent<lk::NotificationTool>();
}

// The notification tool reads the game clock and reports to the plugin hub's analytics.
void WireNotificationTool() {
  lk::NotificationTool::TimeNow = [] { return lk::GlobalVars::TimeNow(); };
  lk::NotificationTool::GALogEvent = [](std::string_view name) {
    if (lk::KestrovaPlugin::GA) lk::KestrovaPlugin::GA->LogEvent(name);
  };
  lk::NotificationTool::AppAnalyticsLogEvent = [](std::string_view name) {
    if (lk::KestrovaPlugin::AppAnalytics) lk::KestrovaPlugin::AppAnalytics->LogEvent(name);
  };
}

// What a run leaves in the process's statics, so the next run starts as a new process would: the
// HUD's boards, then everything up to the shell.
void ForgetRun() {
  // The page boards let go of their parts before the HUD object that carries them goes.
  lk::SettingBoard::ResetForTests();
  lk::HudFeatureButtons::ResetForTests();
  lk::HudMenuBoard::ResetForTests();
  lk::SubGameBoard::ResetForTests();
  lk::HudManager::ResetForTests();
  lk::LarkespireApp::ForgetRun();
  engine::SceneManager::Reset();
}

}  // namespace

Game::Game(GameOptions options) : m_options(std::move(options)) {}

Game::~Game() { Stop(); }

// The start scene "Start": built once a run, by the intro or at once; it makes the managers' owner
// and the application, which is the first thing the owner holds and so the last it destroys.
void Game::LoadStart() {
  BuildStartScene();
  m_managers = std::make_unique<GameManagers>(m_options);
  lk::LarkespireLoader& loader = m_managers->Made().Make<lk::LarkespireLoader>();
  // What the loader component carries on a phone build: the version text and the build number.
  loader.Version = LK_VERSION;
  loader.BuildVersionNum = LK_BUILD_NUMBER;
  m_focusHandle =
      engine::Host::Get().onFocusChanged.Add([&loader](bool hasFocus) { loader.OnApplicationFocus(hasFocus); });
  m_focusHooked = true;
  loader.Create();
  // A developer build shows the frame rate from the start; players never see it.
  if (engine::GameObject* fps = engine::Scene::Main().Find("UI/FPSLogger"))
    if (auto* logger = fps->GetComponent<lk::FPSLogger>()) {
      logger->m_showFPS = lk::App::DevelopMode();
      logger->Start();
    }
}

void UseContentServer(std::string baseUrl) {
  while (!baseUrl.empty() && baseUrl.back() == '/') baseUrl.pop_back();
  lk::LarkespireApp::ContentServerUrl = baseUrl;
  lk::App::SetPingSites({{baseUrl + "/ping", "cdn"}});
}

void Game::Boot() {
  lk::EngineStateBundleLoader::Default().InstallSpriteLookup();
  lk::VideoLoader::Register();
  WireNotificationTool();
  engine::SceneManager::RegisterScene("Start", [this] {
    if (m_managers) {
      engine::Log::Error("the start scene is built once per run");
      return;
    }
    LoadStart();
  });
  // The intro scene decides: its video on the first launch, then "Start"; at once later.
  if (m_options.skipIntro || !engine::SceneManager::LoadScene("Intro")) engine::SceneManager::LoadScene("Start");
}

void Game::Stop() {
  if (!m_managers) return;
  if (m_focusHooked) engine::Host::Get().onFocusChanged.Remove(m_focusHandle);
  m_focusHooked = false;
  // Transfers still in flight end first: a transfer and its handler hold each other until then.
  for (int i = 0; i < 500 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
  engine::TweenManager::Main().Reset();
  engine::TaskRunner::Main().Clear();
  lk::DB::Flush();
  // The managers newest first, then the application with its windows, then the providers.
  m_managers.reset();
  ForgetRun();
}

}  // namespace app
