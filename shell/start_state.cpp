/*
 * Drives start-up from the first bundle subscription to the login window. OnFirstLoadStart
 * subscribes the bundles, the bundle callback starts the stages that need their data, and
 * OnLoadComplete then works through its stages with a frame's pause between them. Work owned by
 * other features is reached through step tables and seams, so an empty slot or seam is skipped.
 * The order matters: the StartManagers table loads the player's data, which the bookkeeping of the
 * last stage reads.
 */
#include "shell/start_state.h"

#include <cstdio>

#include "engine/camera_component.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/larkespire_app.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/windows/ui_login.h"
#include "shell/windows/ui_main_loading.h"
#include "ui/agile_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"
#include "ui/larkespire_audio_controller.h"

namespace lk {

namespace {
// Filled by the EffectManager start step only when no instance exists yet, and emptied by
// ReleaseOwned.
std::unique_ptr<EffectManager> g_effects;

void GA(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name);
}
void AppEvent(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent(name, {});
}
// Null when the object is missing or carries no SceneCamera. The pointer leads into the component,
// so it is valid only as long as that component lives.
engine::Camera* CameraOf(const char* name) {
  engine::GameObject* o = engine::Scene::Main().Find(name);
  auto* c = o ? o->GetComponent<engine::SceneCamera>() : nullptr;
  return c ? &c->camera() : nullptr;
}
const char* WebResultName(engine::WebResult r) {
  switch (r) {
    case engine::WebResult::InProgress:
      return "InProgress";
    case engine::WebResult::Success:
      return "Success";
    case engine::WebResult::ConnectionError:
      return "ConnectionError";
    case engine::WebResult::ProtocolError:
      return "ProtocolError";
    case engine::WebResult::DataProcessingError:
      return "DataProcessingError";
  }
  return "None";
}
}  // namespace

StepTable& StartState::RoomSteps() {
  static StepTable t("StartRooms", {"RoomManager.LoadRoomSettingData", "RoomOrderManager.LoadData"});
  return t;
}

// These steps are run singly with RunOne, because other start-up work has to happen between them.
StepTable& StartState::ServiceSteps() {
  // "SeamCheck": the binary checks, once every start manager is made, that each seam it should
  // provide is in place.
  static StepTable t("StartServices", {"MergeSyncAdapter", "DebugSwitch.Init", "SeamCheck"});
  return t;
}

StepTable& StartState::LoginSteps() {
  static StepTable t("StartLogin", {"MergeEventAnalytics.OnLogin"});
  return t;
}

// Only fills slots; nothing is created until OnLoadComplete runs the table, so this must be called
// before then. The table fixes the order, not the calls here. LocalUser::Current is read when the
// step runs and must be set by that time.
void StartState::RegisterShellManagers() {
  StepTable& t = ShellTables::StartManagers();
  t.Register("EffectManager", [] {
    if (!EffectManager::Instance) g_effects = std::make_unique<EffectManager>();
  });
  t.Register("LocalUser.LoadUserDatas", [] { LocalUser::Current->LoadUserDatas(); });
}

void StartState::ReleaseOwned() {
  g_effects.reset();
  GameAudioManager::Init(nullptr);
}

void StartState::OnFirstLoadStart() {
  GlobalVars::sceneRoot = engine::Scene::Main().Find("Scene");
  GlobalVars::mergeRoot = engine::Scene::Main().Find("Merge");
  GlobalVars::cameraGame = CameraOf("MergeCamera");
  GlobalVars::cameraMap = CameraOf("SceneCamera");
  GlobalVars::cameraUI = CameraOf("UICamera");
  SubscribeBundles();
  LoadSubscribeBundles();
  SetMinLoadTime(0.2f);
}

void StartState::SubscribeBundles() {
  // Compares against what is already subscribed, so a language or voice bundle that is also in the
  // base list is not subscribed a second time.
  auto subscribeOnce = [this](const std::string& bundle) {
    for (const auto& b : SubscribedBundles())
      if (b.bundle == bundle) return;
    SubscribeBundle(bundle, true);
  };
  for (std::string_view b : kBaseBundles) subscribeOnce(std::string(b));
  subscribeOnce(LocalizationManager::GetLanguageBundle(LocalizationManager::CurLanguage()));
  const std::string voice = GameServices::Get<IRoomLoading>().DialogAudiosBundle();
  // A name that is empty or holds only spaces and tabs counts as no voice bundle.
  if (voice.find_first_not_of(" \t") != std::string::npos) subscribeOnce(voice);
}

// Bundles are told apart by exact name. InitApp waits for the game data, and the texts are loaded
// only once the bundle of the language current at this moment is in.
void StartState::OnSubscribeBundleLoadComplete(const std::string& bundle, int, int) {
  if (bundle == "datas/gamedatas") {
    if (LarkespireApp* app = LarkespireApp::RealInstance()) app->InitApp();
  }
  if (bundle == LocalizationManager::GetLanguageBundle(LocalizationManager::CurLanguage())) LocalizationManager::Load();
}

// Compares this progress with the previous one, so a key is sent when its threshold is crossed and
// not on each later update. Going from 0.3 to 0.5 sends T011B; going on to 0.7 sends nothing.
// Until the loading window exists lastProgress stays as it was, so no crossing is used up unseen.
void StartState::OnLoadingUpdate() {
  if (!UIMainLoading::Instance) return;
  const float progress = GameBundleManager::GetProgress(BundleState::Local);
  if (progress > 0 && lastProgress == 0)
    GameServices::Get<IPluginHub>().TraceKey("T011");
  else if (progress >= 0.4f && lastProgress < 0.4f)
    GameServices::Get<IPluginHub>().TraceKey("T011B");
  else if (progress >= 1.0f && lastProgress < 1.0f)
    GameServices::Get<IPluginHub>().TraceKey("T011E");
  lastProgress = progress;
  UIMainLoading::Instance->SetProcess(progress);
}

// The build number is part of the key, so the first start after an update counts as a first load
// again. For build 123 the key is VersionFirstLoadStartState123; once it is stored, later starts
// of that build report LoadTime.
void StartState::SendLoadTimeReport() {
  const int32_t bucket = TotalLoadTime();
  const std::string key = std::string(kFirstLoadKey) + std::to_string(App::BuildVersionNum());
  if (!DB::HasKey(key)) {
    DB::SetInt(key, 1);
    GA("FirstLoadTime:StartState:" + std::to_string(bucket));
  } else {
    GA("LoadTime:StartState:" + std::to_string(bucket));
  }
}

engine::Task StartState::OnLoadComplete() {
  RoomSteps().Run();
  co_await engine::NextFrame{};

  ServiceSteps().RunOne("MergeSyncAdapter");
  // The callback uses this state, which must still exist when the three seconds are over.
  Timer::AddDelayFunc(3.0f, [this] { SendLoadTimeReport(); });
  ServiceSteps().RunOne("DebugSwitch.Init");
  AgileManager::Init();
  LarkespireAudioController::Queries queries;
  // Asked anew at each call, so the answer follows state changes. Without an application the
  // pointer is null, both casts fail and the answer is Other.
  queries.currentState = [] {
    using K = LarkespireAudioController::StateKind;
    State* s = App::Instance ? App::Instance->CurentState() : nullptr;
    if (dynamic_cast<MapState*>(s)) return K::Map;
    if (dynamic_cast<StartState*>(s)) return K::Start;
    return K::Other;
  };
  queries.mapMusic = [] { return LocalUser::MapMusic(); };
  GameAudioManager::Init(std::make_unique<LarkespireAudioController>(std::move(queries)));
  co_await engine::NextFrame{};

  ShellTables::StartManagers().Run();
  ServiceSteps().RunOne("SeamCheck");
  co_await engine::NextFrame{};
  GameServices::Get<ICloudClient>().AutoLogin();
  if (App::Instance) App::Instance->RefreshAppLanuchInfo();
  CheckDiscountUser();
  if (UIMainLoading::Instance) {
    // The bar is set to full here whatever the last update showed, before the window is told that
    // loading is complete.
    UIMainLoading::Instance->SetProcess(1);
    UIMainLoading::Instance->OnLoadComplete();
  }
  if (UIWindowManager::Instance) UIWindowManager::Instance->Show<UILogin>();
  DailyBookkeeping();
}

// Each daily block has its own StartPerDayLogic key, so one block being done for the day does not
// hold back another. Needs the player's data, as it reads AvailableRoomIndex.
void StartState::DailyBookkeeping() {
  if (App::StartPerDayLogic("GameSound")) {
    GA(App::OpenSFX() ? "Sound:Login:Open" : "Sound:Login:Close");
    GA(App::OpenMusic() ? "Music:Login:Open" : "Music:Login:Close");
    GA(LarkespireApp::HapticsOn ? "Vibration:Login:Open" : "Vibration:Login:Close");
  }
  if (App::StartPerDayLogic("FirebaseLogin")) AppEvent("login");
  if (App::installState == App::InstallState::Install) {
    AppEvent("FirstLogin");
    GlobalVars::PurchaseCheck();
    App::StartPerDayLogic("PerDayAnalyticsStartState");
  }
  if (App::installState == App::InstallState::Upgrade) {
    GlobalVars::PurchaseCheck();
    // The limit is inclusive: an upgrade from 40000 drops the stored data, one from 40001 keeps
    // it.
    if (App::LastVersionNum <= 40000) DB::DeleteKey("SpContainerTaskData");
  }
  if (App::StartPerDayLogic("PerDayAnalyticsStartStateAllUser")) {
    char buf[48];
    // Padded to four digits, so room 7 is reported as CurRoom:0007 and CurRoom_0007.
    std::snprintf(buf, sizeof buf, "%04d", LocalUser::Current->AvailableRoomIndex);
    GA(std::string("CurRoom:") + buf);
    AppEvent(std::string("CurRoom_") + buf);
  }
  if (App::StartPerDayLogic("PingCDNServer")) {
    GA("FirstPingCDN:StartPingUser");
    // The callback captures nothing and looks the seam up when a result arrives, so it does not
    // depend on this state still being there. The time is cut to whole seconds: 0.8 is sent as 0.
    GameBundleManager::Ping([](int index, engine::WebResult result, float seconds) {
      if (Seam<IShellAnalytics>::Find())
        Seam<IShellAnalytics>::Find()->GALogEvent(
            "FirstPingCDN:CDN_" + std::to_string(index) + ":" + WebResultName(result), static_cast<int32_t>(seconds));
    });
  }
  if (App::installState == App::InstallState::Install) GlobalVars::SetIsLowerPriceBagUser(true);
  LoginSteps().RunOne("MergeEventAnalytics.OnLogin");
}

// Does nothing without a discount rule. The flag is only ever raised here; a player who does not
// qualify keeps whatever value it had.
void StartState::CheckDiscountUser() {
  std::optional<IShellEconomy::DiscountRule> rule = GameServices::Get<IShellEconomy>().Discount();
  if (!rule) return;
  const int32_t count = GameServices::Get<IPluginHub>().PurchaseCount();
  const std::optional<int64_t> last = GameServices::Get<IPluginHub>().LastPurchaseTicks();
  int64_t daysSince = 0;
  // Cut to whole days, so 6.9 days count as 6. Stays 0 when no purchase time is known.
  if (last) daysSince = static_cast<int64_t>((GlobalVars::TimeNow() - engine::DateTime(*last)).TotalDays());
  bool discount;
  // Below the purchase limit, the days since the last purchase count, or App::LT for a player with
  // no purchase or no known time. With a limit of 3 and an unpaidUserDay of 7, one purchase 8 days
  // ago qualifies. From the limit on, noPurchaseDay decides and a known purchase time is required.
  if (count < rule->purchaseCountLimit) {
    const int64_t measure = (count > 0 && last) ? daysSince : App::LT;
    discount = measure >= rule->unpaidUserDay;
  } else {
    discount = last && daysSince >= rule->noPurchaseDay;
  }
  if (!discount) return;
  GlobalVars::isDiscountUser = true;
  // The stored mark keeps StartDiscount from being sent again on later starts.
  if (DB::GetInt("LogedStartDiscount", 0) == 0) {
    DB::SetInt("LogedStartDiscount", 1);
    GA("StartDiscount");
  }
  // Reached by discount users only, so for others the daily key is not asked and popedDiscount is
  // left alone.
  if (App::StartPerDayLogic("RefreshPopDiscountUI")) GlobalVars::popedDiscount = false;
}

void StartState::OnAfterComplete() { GameAudioManager::AutoPlayMusic(); }

void StartState::OnUnLoad() {
  // The window goes before its bundle, so the bundle is not unloaded under a window that still
  // exists.
  if (UIWindowManager::Instance) UIWindowManager::Instance->Destory<UILogin>();
  GameBundleManager::UnLoad("ui/ui_login");
}

}  // namespace lk
