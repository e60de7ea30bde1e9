/*
 * Drives the app from launch to quit. OnInit sets up services and settings and starts the start-up
 * coroutine, which readies the bundles, runs a forced upgrade if one is due and enters StartState.
 * InitApp then needs the loaded content: it reads the records, builds the window manager and sets
 * the flag that ConfigLoaded tests. Until that flag is set, frame steps do not run and pause or
 * quit does not save. The remaining handlers turn window, network, day and focus events into
 * sounds, dimming, analytics and saves, and the camera class at the end fits the view to the
 * screen.
 */
#include "shell/larkespire_app.h"
#include "framework/bundle_structure.h"
#include "framework/device_info.h"
#include "framework/game_bundle_manager.h"
#include "framework/scene_object_pool.h"
#include "framework/state_bundle_loader.h"
#include "ui/discount_group.h"

#include <algorithm>
#include <typeinfo>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/host.h"
#include "engine/prefs.h"
#include "engine/tween.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/image_localization.h"
#include "framework/ks_setting.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/screen_adaption.h"
#include "framework/timer.h"
#include "framework/ui_localization.h"
#include "framework/variant_atlas_utils.h"
#include "shell/game_services.h"
#include "shell/game_setting_loader.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/ui_main_loading.h"
#include "shell/windows/ui_mask.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/larkespire_audio_controller.h"
#include "ui/number_drawer.h"
#include "ui/number_effect.h"
#include "ui/ui_agile_object.h"
#include "ui/ui_window_animation.h"
#include "ui/widget_registry.h"

namespace lk {

namespace {
// Events are dropped silently while no analytics is installed, so callers need no check of their
// own.
void GA(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name);
}
void AppEvent(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent(name, {});
}
// The text becomes part of analytics event names such as "Net:Wifi", so changing a spelling
// changes the event. A value outside the enumeration reads as "None".
const char* NetName(App::NetState s) {
  switch (s) {
    case App::NetState::None:
      return "None";
    case App::NetState::Mobile:
      return "Mobile";
    case App::NetState::Wifi:
      return "Wifi";
    case App::NetState::Dectect:
      return "Dectect";
  }
  return "None";
}
const char* QualityName(App::NetQuality q) {
  switch (q) {
    case App::NetQuality::None:
      return "None";
    case App::NetQuality::Good:
      return "Good";
    case App::NetQuality::Normal:
      return "Normal";
    case App::NetQuality::Slow:
      return "Slow";
    case App::NetQuality::VerySlow:
      return "VerySlow";
  }
  return "None";
}
// A null window matches no name, so callers that negate the result treat null as not listed.
bool Is(UIWindow* w, std::initializer_list<std::string_view> names) {
  if (!w) return false;
  for (std::string_view n : names)
    if (w->Name == n) return true;
  return false;
}
// The configuration records are in: InitApp has run and the board's base settings exist.
bool ConfigLoaded() {
  // The cast gives null both when no app exists and when the app is of another class, so the
  // answer is then false.
  LarkespireApp* app = dynamic_cast<LarkespireApp*>(App::Instance);
  return app && app->AppInitialised() && ShellTables::Conditions().Ask("MergeBaseSettingData.Loaded", true);
}
}  // namespace

LarkespireApp::LarkespireApp() : App(MainUpdate::Update) {}

LarkespireApp::~LarkespireApp() {
  // The numbers are the ones InitGameBundleManager stored with each handle. The bundle events are
  // static and outlive the app, and some handlers capture this, so leaving them attached would let
  // a later event call into a destroyed object.
  for (auto& [kind, handle] : m_bundleEvents) {
    switch (kind) {
      case 0:
        GameBundleManager::OnBeforeDownload.Remove(handle);
        break;
      case 1:
        GameBundleManager::OnGetUpgradeResult.Remove(handle);
        break;
      case 2:
        GameBundleManager::OnBundleProgressChange.Remove(handle);
        break;
      case 3:
        GameBundleManager::OnHotUpgradeComplete.Remove(handle);
        break;
      case 4:
        GameBundleManager::OnForceUpgradeComplete.Remove(handle);
        break;
      default:
        break;
    }
  }
  // Only the manager that is the current global instance is released at this point, before the
  // loading window; another one goes with the member itself.
  if (UIWindowManager::Instance == m_windowManager.get()) m_windowManager.reset();
  UIMainLoading::Release();
}

// Returns null when there is no app, but throws std::bad_cast when the app is of another class,
// because the cast is to a reference.
LarkespireApp* LarkespireApp::RealInstance() {
  if (!App::Instance) return nullptr;
  return &dynamic_cast<LarkespireApp&>(*App::Instance);
}

// Tells the purchase recovery whether the moment is right: the map state must be current and
// complete, with no tutorial in progress.
bool LarkespireApp::SupplementCondition() {
  if (!App::Instance) return false;
  auto* map = dynamic_cast<MapState*>(App::Instance->CurentState());
  return map && map->IsComplete() && !ShellTables::Conditions().Ask("Tutorial.InProgress", false);
}

void LarkespireApp::RegisterComponents() {
  // The components are registered once per process; the flag survives ForgetRun, so a second app
  // does not register them again.
  static bool done = false;
  if (done) return;
  done = true;
  UIWindowAnimation::RegisterComponent();
  UIAgileObject::RegisterComponent();
  AgileManager::RegisterComponents();
  AdaptationBase::RegisterComponents();
  NumberDrawer::Register();
  ImageLocalization::Register();
  UILocalization::Register();
  SpriteDetector::Register();
  RegisterWidgetComponents();
}

void LarkespireApp::OnInit(AppLoader* loader) {
  // Set first because later code, such as SupplementCondition and the upgrade callbacks, reaches
  // the app through App::Instance.
  Instance = this;
  RegisterComponents();
  ScreenAdaption::Instance().Init(kDesignWidth, kDesignHeight);
  ScreenAdaption::Instance().RefreshScreen();

  auto* loading = new UIMainLoading();
  loading->Init();
  loading->SetDuration(0.5f).Show();

  HapticsOn = engine::Prefs::Get().GetInt("VibrationOpen", 1) == 1;
  engine::Host::Get().targetFrameRate = 60;

  GameDebug::CloseLog = !DevelopMode();
  GameServices::Get<IPluginHub>().SetPluginDevelopMode(DevelopMode());
  GameServices::Get<IPluginHub>().PreparePlugin(true);
  GameServices::Get<IPluginHub>().InitTraceAnalytics();

  // A one-time cleanup of an old preference. The flag is stored after the deletion, so a start
  // that stops in between simply deletes again.
  if (DB::GetInt(kClearedFlashSale, 0) == 0) {
    engine::Prefs::Get().DeleteKey(kFlashSaleOverride);
    DB::SetInt(kClearedFlashSale, 1);
  }

  GameServices::Get<IPluginHub>().SetPluginTaskHost();
  GameServices::Get<IShellEconomy>().SetupPurchaseRecovery(&LarkespireApp::SupplementCondition);
  GameServices::Get<IPluginHub>().StartIpLookup();

  // Has to precede each use of GetCurrent below and in InitGameBundleManager: the app name, the
  // cloud server id and the content server all come from this record.
  MergeProjectSetting::Instance = KsSetting::RuntimeLoadOrDefaults<MergeProjectSetting>();
  if (auto project = MergeProjectSetting::GetCurrent()) Name = project->name;
  packageName = GameServices::Get<IPluginHub>().PackageName();

  engine::TweenManager::Main().SetCapacity(200, 50);
  LocalizationManager::Init(GameLanguage::English);
  UIWindowAnimation::DefaultAnimation = kDefaultWindowAnimation;
  DB::InitCoreResourcesSyncField({"UserCoin", "UserDiamond"});

  // The cloud client is the cloud feature's; a build without it leaves the call unanswered.
  {
    auto project = MergeProjectSetting::GetCurrent();
    // Without a current project the client is still initialised, with an empty server id.
    GameServices::Get<ICloudClient>().InitCloudClient(project ? project->logicServerGPId : std::string(), "us",
                                                      DevelopMode());
  }

  StartTaskWork(RunStartGame());
  // Start of the stretch that OnPause reports as its duration; OnResume sets it again.
  m_startTime = GlobalVars::TimeNow();

  GameServices::Get<IPluginHub>().TraceKey("T01");
  GameServices::Get<IPluginHub>().AttributionEvent("af_open");
  AppEvent("session_start");
}

engine::Task LarkespireApp::RunStartGame() {
  std::optional<std::string> error;
  // Checked catches what StartGame throws and puts its text into error, so a failed start ends in
  // OnLoadingFailed and is not lost with the coroutine.
  engine::Checked start{StartGame(), &error};
  co_await start;
  if (!error) co_return;
  std::string report = *error;
  // Damage logged earlier is often the real cause, so it is appended: an error "a" with damage "b"
  // and "c" is shown as "a; b; c".
  for (const std::string& damage : GameDebug::Damage()) report += "; " + damage;
  OnLoadingFailed(report);
}

void LarkespireApp::OnLoadingFailed(const std::string& what) {
  // What start-up or the loading made so far is partial: written over the save at the quit it
  // could stand in for the player's own data.
  DB::LockWrite();
  // Damage read from a downloaded version would come back at every start, whatever the player
  // does: the downloads go, so the next start runs on the shipped content and fetches them again.
  const auto& downloaded = GameBundleManager::m_cacheBundleVersions.values;
  // The cache is dropped only if a downloaded bundle was really loaded in this run. A failure on
  // shipped content alone leaves the downloads in place.
  if (std::any_of(downloaded.begin(), downloaded.end(),
                  [](const auto& v) { return GameBundleManager::HasLoaded(v.bundle); })) {
    GameDebug::LogError("LarkespireApp", "the start failed on downloaded content: the downloads are dropped");
    GameBundleManager::ClearCache();
  }
  UIMainLoading::ShowError(what);
}

engine::Task LarkespireApp::StartGame() {
  engine::Task init = InitGameBundleManager();
  co_await init;
  // No ping has answered yet this early: a recorded forced upgrade would always read as offline.
  engine::Task net = GameBundleManager::WaitForForceUpgradeNetState();
  co_await net;
  // A recorded forced upgrade is skipped while the device is offline, and the game starts on the
  // content it has.
  if (GameBundleManager::DetectForceUpgrade() &&
      engine::Device::InternetReachability() != engine::NetworkReachability::NotReachable) {
    // Both callbacks lead to StartState, so the start goes on whichever way the upgrade ends.
    GameBundleManager::StartForceUpgrade(
        [] { App::Instance->ChangeState(std::make_unique<StartState>()); },
        [](const GameBundleManager::RequestList&) { App::Instance->ChangeState(std::make_unique<StartState>()); });
    GA("Bundle:Upgrade_NoTips");
    AppEvent("Bundle_Upgrade_NoTips");
  } else {
    ChangeState(std::make_unique<StartState>());
  }
}

engine::Task LarkespireApp::InitGameBundleManager() {
  // The records the app's start reads in one frame parse on workers while their bundle loads.
  std::vector<std::string> readAhead(GameSettingLoader::LoadOrder().begin(), GameSettingLoader::LoadOrder().end());
  readAhead.insert(readAhead.end(), AgileDB::TableNames().begin(), AgileDB::TableNames().end());
  GameBundleManager::SetTextsReadAhead(std::move(readAhead));
  std::string best = ContentServerUrl;
  std::vector<std::string> backups;
  // An explicit ContentServerUrl wins and leaves the backup list empty. Only when it is empty is
  // the server chosen from the project by country code.
  auto project = best.empty() ? MergeProjectSetting::GetCurrent() : nullptr;
  if (project) {
    KsProject::CDNResult cdn = project->GetBestCDN(GameServices::Get<IPluginHub>().CountryCode());
    best = cdn.bestCdnUrl;
    backups = cdn.backupCdnUrls;
  }
  engine::Task init = GameBundleManager::Init(BundleServerType(), best, backups);
  co_await init;
  // The handlers are attached after Init has finished. Each handle is kept with a number for its
  // event, and the destructor's switch must use the same numbers.
  m_bundleEvents.emplace_back(
      0, GameBundleManager::OnBeforeDownload.Add(
             [this](IBundleRequestState& r, std::function<void()> goOn) { OnBeforeDownload(r, std::move(goOn)); }));
  m_bundleEvents.emplace_back(1, GameBundleManager::OnGetUpgradeResult.Add(
                                     [this](GameBundleManager::UpgradeResult r) { OnGetUpgradeResult(r); }));
  m_bundleEvents.emplace_back(2, GameBundleManager::OnBundleProgressChange.Add([this](IBundleRequestState& r, float p) {
    OnForceUpgradeDownLoadProgress(r, p);
  }));
  m_bundleEvents.emplace_back(3, GameBundleManager::OnHotUpgradeComplete.Add(
                                     [] { GameDebug::Log("GameBundleManager", "HotUpgradeComplete"); }));
  m_bundleEvents.emplace_back(4, GameBundleManager::OnForceUpgradeComplete.Add(
                                     [] { GameDebug::Log("GameBundleManager", "ForceUpgradeComplete"); }));
}

// Downloads are not held back for a question to the player: goOn runs at once, and an empty one is
// ignored.
void LarkespireApp::OnBeforeDownload(IBundleRequestState&, std::function<void()> goOn) {
  if (goOn) goOn();
}

void LarkespireApp::OnGetUpgradeResult(GameBundleManager::UpgradeResult result) {
  using R = GameBundleManager::UpgradeResult;
  // Results that bring no upgrade are not reported.
  if (result != R::HotUpgrade && result != R::ForceUpgrade && result != R::ForceAndHotUpgrade) return;
  GA("Bundle_NeedUpgrade");
  AppEvent("Bundle:NeedUpgrade");
  GameServices::Get<IPluginHub>().SetAppUserProperty("BundleVersion",
                                                     std::to_string(GameBundleManager::LocalBundleVersionNum()));
}

void LarkespireApp::OnForceUpgradeDownLoadProgress(IBundleRequestState& request, float progress) {
  // Only forced upgrades move the loading bar; progress of other downloads is ignored.
  if (request.GetState() != BundleState::ForceUpgrade) return;
  if (UIMainLoading::Instance) UIMainLoading::Instance->SetProcess(progress);
}

// Needs the content to be loaded and must run in this order: records and tables first, then the
// window manager with its layers, camera and handlers, then the registered steps, which may use
// all of these.
void LarkespireApp::InitApp() {
  GameSettingLoader::LoadSettingData();
  AgileDB::Load();
  m_windowManager = std::make_unique<UIWindowManager>();
  engine::GameObject* ui = engine::Scene::Main().Find("UI");
  m_windowManager->InitLayer(ui);
  if (engine::GameObject* cam = engine::Scene::Main().Find("UICamera"))
    if (auto* sc = cam->GetComponent<engine::SceneCamera>()) m_windowManager->SetCamera(&sc->camera());
  // The handlers capture this without a lifetime check; that holds because the app owns the window
  // manager.
  m_windowManager->OnWindowStateChange.Add([this](UIWindow* w) { OnWindowStateChange(w); });
  m_windowManager->OnWindowStateValidate.Add([this](UIWindow* w) { return OnWindowStateValidate(w); });
  m_windowManager->OnValidateWindowBackKey.Add([this](UIWindow* w) { return OnValidateWindowBackKey(w); });
  m_windowManager->OnClickValidate.Add([this](UIWindow* w) { return OnClickValidate(w); });
  m_windowManager->OnWindowButtonBeforeClick.Add(
      [this](UIWindow* w, engine::Button* b) { OnWindowButtonBeforeClick(w, b); });
  // The click sound is the audio controller's fixed default, "sound_button1".
  InitAppSteps().Run();
  // Sets the play-time mark now, so the time spent loading is not counted.
  GlobalVars::RefreshCheckPlayTime();
  GameDebug::Log("KestrovaPlayTime", "Set play time success! On App Start");
  // Set last, so ConfigLoaded stays false while the steps above are still running.
  m_appInitialised = true;
}

StepTable& LarkespireApp::InitAppSteps() {
  // One table per process, returned by reference: what is registered through one call is there at
  // the next, and InitApp runs that same table.
  static StepTable t("InitApp", {"CloudStore", "CloudLoginManager", "ABTestManager.Init", "MergeEventAnalytics.InitSDK",
                                 "CloudLoginManager.OnLoginStateChange"});
  return t;
}

void LarkespireApp::OnUpdate() {
  // Holds back the frame steps until their data exists; several of them use objects that InitApp
  // creates.
  if (!ConfigLoaded()) return;
  ShellTables::FrameTicks().Run();
}

namespace {
// The discount flag of the global values, for the offer prices.
class DiscountUser : public lk::IDiscountUser {
 public:
  // Reads the flag at each call, so a change during the run shows in the offers without a new
  // registration.
  bool IsDiscountUser() override { return lk::GlobalVars::isDiscountUser; }
};

}  // namespace

// Undoes what a run leaves in statics and singletons so another app can start in the same process.
// State added to a singleton or static elsewhere needs its reset here, or it leaks into the next
// run.
void LarkespireApp::ForgetRun() {
  StartState::ReleaseOwned();
  UIMask::ResetState();
  engine::Scene::Main().Clear();
  AgileManager::ResetForTests();
  engine::Scene::Main().Clear();
  engine::TweenManager::Main().Reset();
  UIAgileObject::m_playingAgiles.clear();
  AgileDBRuntime::ResetForTests();
  SceneObjectPool::ResetInstance();
  GameBundleManager::ResetState();
  IStateBundleLoader::SetCurrent(nullptr);
  BundleStructure::Reset();
  UIWindowAnimation::DefaultAnimation.clear();
  GlobalVars::ResetState();
  LocalUser::Current->ResetState();
  LocalUser::ClearSaveParticipants();
  Timer::ResetForTests();
  MessageCenter::ClearMessage();
  DB::File().Clear();
  // Lifts the write lock that OnLoadingFailed may have set; otherwise the next run could not save.
  DB::UnlockWrite();
  DB::m_coreResourceKeys.clear();
  App::installState = App::InstallState::Normal;
  App::m_netState = App::NetState::None;
  App::m_loader = nullptr;
  App::Instance = nullptr;
  ScreenAdaption::ResetInstance();
  LocalizationManager::Reset();
  MergeProjectSetting::m_current = nullptr;
  // A default record takes the place of the loaded one, so Instance is never null between runs.
  MergeProjectSetting::Instance = std::make_shared<MergeProjectSetting>();
  DeviceInfo::ResetInstance();
}

void LarkespireApp::RegisterShellSteps() {
  // Static, so the object outlives this call and the seam can go on using it.
  static DiscountUser discountUser;
  Seam<IDiscountUser>::Install(discountUser);
  ShellTables::DailyResets().Register("GlobalVars.PurchaseCheck", [] { GlobalVars::PurchaseCheck(); });
  StepTable& t = ShellTables::FrameTicks();
  t.Register("LocalUser.Update", [] { LocalUser::Current->Update(); });
  // The instance is tested on each frame because the step is registered independently of the
  // window manager's lifetime; the loading window and effect steps do the same.
  t.Register("UIWindowManager.Update", [] {
    if (UIWindowManager::Instance) UIWindowManager::Instance->Update();
  });
  t.Register("UIMainLoading.OnUpdate", [] {
    if (UIMainLoading::Instance) UIMainLoading::Instance->OnUpdate();
  });
  t.Register("GameAudioManager.Update", [] { GameAudioManager::Update(); });
  t.Register("Timer.Update", [] {
    // The clocks move on by this frame's time before the timers are updated, so a timer is judged
    // against the current frame.
    Timer::AdvanceClocks(engine::Clock::Get().DeltaTime());
    Timer::Update();
  });
  t.Register("NumberEffect.OnUpdate", [] { NumberEffect::OnUpdate(); });
  t.Register("AgileManager.Update", [] { AgileManager::Update(); });
  t.Register("EffectManager.Update", [] {
    if (EffectManager::Instance) EffectManager::Instance->Update();
  });
  t.Register("UIMask.Update", [] { UIMask::Update(); });
  t.Register("KestrovaPlugin.Update", [] { GameServices::Get<IPluginHub>().PluginUpdate(); });
}

// Windows may change state only once the current app state is complete; with no state at all the
// answer is no.
bool LarkespireApp::OnWindowStateValidate(UIWindow*) { return CurentState() && CurentState()->IsComplete(); }

void LarkespireApp::OnWindowStateChange(UIWindow* window) {
  using S = UIWindowManager::UIWindowState;
  if (!window) return;
  if (window->State == S::Showing) {
    // Only popups touch the dimming here. Names in the first list clear it, names in the second
    // leave it as it was, and other popups switch it on.
    if (window->GetLayerType() == IWindowAnimation::LayerType::PopUp) {
      // Popups that stand beside what they explain or play over (the dance party's panel over its
      // board) leave it undimmed.
      if (Is(window, {"UIBuild", "UIFtue", "UIDancingParty"}))
        UIMask::NeedActive(false);
      else if (!Is(window,
                   {"UIGameTips", "UINewItem", "UINewContainer", "UINewContainerFirst", "UIWaitting", "UIMessageBox"}))
        UIMask::NeedActive(true);
    }
    // Tips and message boxes can appear over play without hiding the hint hands or the balloon.
    if (!Is(window, {"UIGameTips", "UIMessageBox"})) WindowSteps().RunOne("OnPopupShowing");
  } else if (window->State == S::Hiding) {
    // The board's own bars and small notices are excepted, so hiding them does not bring the
    // balloon back.
    if (!Is(window, {"UIMergeMenu", "UIMergeItemBar", "UIMergeTask", "UIGameTips", "UINewItem", "UIMessageBox"}))
      WindowSteps().RunOne("HotAirBalloonManager.RebackBalloon");
    // Hiding has no layer test, so any window not listed clears the mask. The listed ones, apart
    // from their own comings and goings, may lie over a popup that still needs it.
    if (!Is(window, {"UINewItem", "UIGameTips", "UINewContainer", "UINewContainerFirst", "UIWaitting", "UIMessageBox"}))
      UIMask::NeedActive(false);
  }
}

StepTable& LarkespireApp::WindowSteps() {
  // "OnPopupShowing": hide every hint hand, then the hot-air balloon.
  static StepTable t("WindowSteps", {"OnPopupShowing", "HotAirBalloonManager.RebackBalloon"});
  return t;
}

bool LarkespireApp::OnValidateWindowBackKey(UIWindow*) {
  // The back key is refused during a state change, while a message box or waiting window is
  // active, and while an active UIFtue belongs to the current state's windows.
  State* s = CurentState();
  if (!s || !s->IsComplete()) return false;
  UIWindowManager* m = UIWindowManager::Instance;
  if (m) {
    for (const char* blocking : {"UIMessageBox", "UIWaitting"}) {
      UIWindow* w = m->Get(blocking);
      if (w && w->Activite()) return false;
    }
    UIWindow* ftue = m->Get("UIFtue");
    // Being active is not enough: the name must also be among the state's own windows, otherwise
    // the key still works.
    if (ftue && ftue->Activite() && s->UI().Names().count("UIFtue")) return false;
  }
  return true;
}

bool LarkespireApp::OnClickValidate(UIWindow* window) {
  ConditionTable& c = ShellTables::Conditions();
  // Clicks are restricted only when a tutorial exists. Then UIFtue always accepts them, and other
  // windows refuse them while a tutorial is chosen but not yet started.
  if (!c.Ask("Tutorial.Exists", false)) return true;
  if (Is(window, {"UIFtue"})) return true;
  return !c.Ask("Tutorial.ChosenNotStarted", false);
}

void LarkespireApp::OnWindowButtonBeforeClick(UIWindow*, engine::Button*) {
  // Plays the same sound for each button, whatever the window.
  GameAudioManager::PlaySound(LarkespireAudioController::DefaultClickSound);
}

void LarkespireApp::ExecUpExceptFlow() {
  if (m_unExceptFlow.empty()) return;
  // The newest action runs first. It is taken off the list before it runs, so it may add another
  // action or call this method again without being repeated.
  auto action = std::move(m_unExceptFlow.back());
  m_unExceptFlow.pop_back();
  if (action) action();
}

void LarkespireApp::OnConnectNet(NetState net, bool isFirst) {
  const std::string quality = QualityName(GetNetQuality());
  GameDebug::Log("LarkespireApp", "NetQuality:" + quality);
  // The connection type is sent only for the first connection, while the quality event below goes
  // out at each call, for example "Net:Quality:Wifi:Good".
  if (isFirst) {
    GameDebug::Log("LarkespireApp", std::string("Connect Net! ") + NetName(net));
    GA(std::string("Net:") + NetName(net));
  }
  GA(std::string("Net:Quality:") + NetName(net) + ":" + quality);
}

void LarkespireApp::OnPing(NetState net, const std::string& pingTag, float pingDuration) {
  if (Seam<IShellAnalytics>::Find())
    Seam<IShellAnalytics>::Find()->GALogEvent(std::string("Ping:") + NetName(net) + ":" + pingTag, pingDuration);
}

void LarkespireApp::OnLoginDayChange(int sapceDays) {
  // Zero or negative gaps, such as after the device date was set back, are not a new day and reset
  // nothing.
  if (sapceDays <= 0) return;
  DB::SetInt("TotalPlayTime", 0);
  // Must be cleared together with the total: a tag left at 40 would suppress the 15, 20 and 40
  // minute events of the new day.
  DB::SetInt("LogPlayTimeTag", 0);
  ShellTables::DailyResets().Run();
  DB::SetInt("ResetContainerBagPerDay", 0);
}

void LarkespireApp::OnPause(int) {
  const double seconds = (GlobalVars::TimeNow() - m_startTime).TotalSeconds();
  // Whole seconds, limited to one day. A clock set back during play gives 0 instead of a negative
  // duration, and 100000 seconds are sent as 86400.
  const int64_t t = std::clamp<int64_t>(static_cast<int64_t>(seconds), 0, 86400);
  if (Seam<IShellAnalytics>::Find())
    Seam<IShellAnalytics>::Find()->TraceDictionary(
        "T02", {{"U", Seam<IShellAnalytics>::Find()->TraceUID()}, {"T", std::to_string(t)}});
  // The duration above is sent even during loading, but play time and the save need the records,
  // and saving before they exist could write an incomplete user.
  if (!ConfigLoaded()) return;
  GlobalVars::RefreshPlayTime();
  GameDebug::Log("KestrovaPlayTime", "Set play time success! OnPause");
  // In the editor a pause does not write the save; OnQuit has no such exception.
  if (!IsEditorMode()) LocalUser::Current->SaveUserData();
  GameServices::Get<IPluginHub>().NotifyAppPause(true);
  GameServices::Get<IGameEventAnalytics>().FlushForPause();
  GameDebug::Log("MergeApp", "OnPause");
}

void LarkespireApp::OnResume(int) {
  // Starts a new stretch, so the next pause reports only the time since this resume.
  m_startTime = GlobalVars::TimeNow();
  // Moves the mark past the time spent in the background, which would otherwise count as play time
  // at the next refresh.
  GlobalVars::RefreshCheckPlayTime();
  GameDebug::Log("KestrovaPlayTime", "Set play time success! OnResume");
  // During loading or a state change the sound, the plugins and the asset release are left alone.
  if (ConfigLoaded() && CurentState() && CurentState()->IsComplete()) {
    GameAudioManager::UnPause(0);
    GameServices::Get<IPluginHub>().NotifyAppPause(false);
    GlobalVars::UnloadUnUseAssets();
    GameDebug::Log("MergeApp", "OnResume");
  }
}

void LarkespireApp::OnQuit() {
  // The seconds since the last resume or check are not counted yet: the logout carries the run's
  // whole play time.
  if (ConfigLoaded()) GlobalVars::RefreshPlayTime();
  // Sent even when the records never loaded; PlayTime then stands at whatever was counted, which
  // is 0 for a run that ended in loading.
  GameServices::Get<IGameEventAnalytics>().TrackLogout(GlobalVars::PlayTime);
  if (ConfigLoaded()) LocalUser::Current->SaveUserData();
}

void LarkespireLoader::OnApplicationFocus(bool hasFocus) {
  // Focus changes are passed on as messages, so listeners need no link to the loader.
  MessageCenter::SendMessage(hasFocus ? MessageName::ON_GAME_RESUME : MessageName::ON_GAME_PAUSE);
}

// The copy starts without camera and position; DoAwake takes both from the object the copy is
// attached to.
std::unique_ptr<engine::Component> AdaptationGameCamera::Clone() const {
  auto c = std::make_unique<AdaptationGameCamera>();
  return c;
}

void AdaptationGameCamera::DoAwake() {
  camera = gameObject()->GetComponent<engine::SceneCamera>();
  // Remembers the placement from the scene, which OnScreenChange restores after each change of
  // size.
  const engine::Vector3 p = transform()->localPosition();
  defaultPos_x = p.x;
  defaultPos_y = p.y;
  defaultPos_z = p.z;
}

void AdaptationGameCamera::OnEnable() {
  // Catches up with a screen change that happened while the component was disabled. Without a
  // camera there is nothing to fit.
  if (camera) OnScreenChange();
}

void AdaptationGameCamera::OnScreenChange() {
  engine::SceneCamera* cam = camera.get();
  if (!cam) return;
  const ScreenAdaption& sa = ScreenAdaption::Instance();
  // Each aspect has a fallback: an unset default uses the design size, and an unset current one
  // uses the default, so the division below does not meet zero.
  const float d = sa.DefaultAspect > 0 ? sa.DefaultAspect : LarkespireApp::kDesignWidth / LarkespireApp::kDesignHeight;
  const float a = sa.Aspect > 0 ? sa.Aspect : d;
  // The orthographic size is half the visible height, so this keeps at least 1040 units of width
  // in view. With a default aspect of 0.5, a narrower 0.4 gives 520 / 0.4 = 1300, while a wider
  // 0.6 is held at 0.5 and gives 1040, showing more at the sides.
  cam->SetOrthographicSize(0.5f * 1040.0f / std::min(a, d));
  transform()->SetLocalPosition({defaultPos_x, defaultPos_y, defaultPos_z});
}

}  // namespace lk
