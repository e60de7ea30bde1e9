#include "analytics/analytics_bridge.h"
#include "board/config/new_bubble_setting_data.h"
#include "services/kestrova_plugin.h"

#include <memory>

#include "analytics/ab_test_manager.h"
#include "analytics/analytics_settings.h"
#include "analytics/debug_switch.h"
#include "analytics/event_analytics_utils.h"
#include "analytics/merge_event_analytics.h"
#include "analytics/ui_develop.h"
#include "engine/input.h"
#include "framework/app.h"
#include "framework/count_down_manager.h"
#include "hud/setting_seams.h"
#include "shell/game_services.h"
#include "shell/game_setting_loader.h"
#include "shell/larkespire_app.h"
#include "shell/map_state.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {
// Both live for the whole process, like the start scene that carries the switches.
std::unique_ptr<DebugSwitch> g_debugSwitch;
std::unique_ptr<MergeEventAnalytics> g_analytics;

// The developer panel opens from the setting page's version line and from Tab on the map, both
// only in developer mode; Tab closes it again when it is the popup on top.
class DevelopPanel : public ISettingDevelop {
 public:
  void Pop() override {
    if (App::DevelopMode()) CurrentStateUI().Pop<UIDevelop>();
  }
  static void Toggle() {
    if (!App::DevelopMode()) return;
    UIWindowManager* m = UIWindowManager::Instance;
    UIWindow* panel = m ? m->Get("UIDevelop") : nullptr;
    if (panel && panel->Activite() && m->CurrentPop == panel)
      CurrentStateUI().ClosePop();
    else
      CurrentStateUI().Pop<UIDevelop>();
  }
};

// The events the application class and the login window send, and the flush before a pause.
class EventsForShell : public IGameEventAnalytics {
 public:
  void TrackFirstClickEnter() override { MergeEventAnalytics::Track_first_click_enter(); }
  void TrackLogout(int32_t playTime) override {
    MergeEventAnalytics::Track_logout(playTime);
    MergeEventAnalytics::Sdk().OnQuit();
  }
  int32_t UnlockChainCount() override { return EventAnalyticsUtils::GetUnlockChainCount(); }
  void FlushForPause() override { MergeEventAnalytics::Sdk().Flush(); }
};
// The purchase history and the developer switches for the bubble rules.
class BubblePlayer : public lk::IBubblePlayer {
 public:
  int32_t PurchaseCount() override {
    return lk::KestrovaPlugin::purchase ? lk::KestrovaPlugin::purchase->PurchaseCount() : 0;
  }
  bool IsEarlyPurchaseUser() override {
    return lk::KestrovaPlugin::purchase && lk::KestrovaPlugin::purchase->IsEarlyPurchaseUser();
  }
  bool TestRepeatBubble() override { return lk::DebugSwitch::Instance && lk::DebugSwitch::Instance->TestRepeatBubble; }
  bool OpenBubbleTest() override { return lk::DebugSwitch::Instance && lk::DebugSwitch::Instance->OpenBubbleTest; }
};
}  // namespace

void RegisterAnalyticsWithShell() {
  if (!g_debugSwitch) {
    g_debugSwitch = std::make_unique<DebugSwitch>();
    g_debugSwitch->ConfigureFromBuiltin();
  }
  // Made at boot rather than with the SDK's start, so the lower folders reach the analytics from
  // the first frame; what they report before the start is taken and dropped by the SDK.
  if (!MergeEventAnalytics::instance) g_analytics = std::make_unique<MergeEventAnalytics>();
  GameSettingLoader::RegisterExternal<EventAnalyticsSettingData>();
  GameSettingLoader::RegisterExternal<ABTestSettingData>();

  StepTable& init = LarkespireApp::InitAppSteps();
  init.Register("ABTestManager.Init", [] { ABTestManager::Init(); });
  init.Register("MergeEventAnalytics.InitSDK", [] { MergeEventAnalytics::InitSDK(); });

  StartState::ServiceSteps().Register("DebugSwitch.Init", [] {
    if (!DebugSwitch::Instance) return;
    DebugSwitch::Instance->Init();
    if (CountDownManager::Instance)
      CountDownManager::Instance->SetAdditionalMinutes(DebugSwitch::Instance->CountDownMinutes());
  });
  StartState::LoginSteps().Register("MergeEventAnalytics.OnLogin", [] { MergeEventAnalytics::OnLogin(); });

  StepTable& map = MapState::Steps();
  map.Register("MergeEventAnalytics.Track_first_enter_map", [] { MergeEventAnalytics::Track_first_enter_map(); });
  map.Register("MergeEventAnalytics.OnLogin", [] { MergeEventAnalytics::OnLogin(); });

  static EventsForShell events;
  Seam<IGameEventAnalytics>::Install(events);
  static BubblePlayer bubblePlayer;
  Seam<IBubblePlayer>::Install(bubblePlayer);
  static DevelopPanel panel;
  Seam<ISettingDevelop>::Install(panel);
  MapState::Steps().Register("UIDevelop.Toggle", [] { DevelopPanel::Toggle(); });
  ShellTables::Conditions().Register("Input.TabKeyDown", [] { return engine::Input::Get().GetTabKeyDown(); });
  ShellTables::FrameTicks().Register("MergeEventAnalytics.Update", [] {
    MergeEventAnalytics::Update();
    MergeEventAnalytics::Sdk().Tick();
  });
}

}  // namespace lk
