#include "hud/shell_bridge.h"
#include "engine/haptics.h"
#include "shell/larkespire_app.h"

#include <memory>

#include "board/config/merge_reward.h"
#include "board/config/merge_settings.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "hud/activity_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_manager.h"
#include "hud/hud_seams.h"
#include "hud/map_pop_manager.h"
#include "hud/page_view.h"
#include "hud/per_day_logic_manager.h"
#include "hud/setting_board.h"
#include "hud/ui_res_panel.h"
#include "shell/game_services.h"
#include "shell/map_state.h"
#include "shell/merge_project_setting.h"
#include "shell/step_table.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/ui_notice.h"
#include "shell/windows/ui_pre_game_tips.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {
// Made once by the start state and kept to the end of the process.
std::unique_ptr<ActivityManager> g_activities;
std::unique_ptr<RemindDotManager> g_remindDots;

// The board, its rewards and the map HUD as the states and the system screens ask for them.
class BoardRewards : public IGameRewards {
 public:
  int32_t CurrentChapterId() override {
    return MergeTaskManager::Instance ? MergeTaskManager::Instance->GetCurrentChapterId() : 0;
  }
  void SendContainerBasket() override {
    if (MergeLogic::Instance) MergeLogic::Instance->SendContainerBasket();
  }
  int32_t EmptyAreaCount() override { return MergeLogic::Instance ? MergeLogic::Instance->GetEmptyAreaCount() : 0; }
  void AcceptMergeItemReward(int32_t mergeId, const std::vector<std::pair<int32_t, int32_t>>& products,
                             std::string_view source) override {
    MergeReward reward;
    reward.type = MergeReward::RewardType::MergeItem;
    reward.count = 1;
    reward.mergeId = mergeId;
    for (const auto& [id, value] : products) {
      auto item = std::make_shared<MergeData::ProductItem>();
      item->mergeId = id;
      item->value = value;
      reward.products.push_back(std::move(item));
    }
    reward.Accept(source);
  }
  void AcceptDiamondsWithPopup(int32_t count, std::string_view source) override {
    MergeReward reward;
    reward.type = MergeReward::RewardType::Diamond;
    reward.count = count;
    reward.Accept(source);
    if (GameRewardManager::Instance) GameRewardManager::Instance->Show(UIWindowManager::WindowMode::Pop);
  }
  std::vector<std::string> RemoteBundles() override {
    auto s = MergeBaseSettingData::Instance;
    return s ? s->remoteBundle : std::vector<std::string>{};
  }
  int32_t MaxRoomCount() override {
    auto s = MergeBaseSettingData::Instance;
    return s ? s->maxRoomCount : 1;
  }
  // The start-up loading screen has gone: the HUD takes taps again.
  void HudUnLockEvent() override {
    if (HudManager::isCreate) HudManager::UnLockEvent();
  }
};
// The light pulse of a landing fly-in, when the player keeps vibration on.
class Haptics : public lk::IHaptics {
 public:
  void LightImpact() override {
    if (lk::LarkespireApp::HapticsOn) engine::Haptics::Play(engine::HapticType::LightImpact);
  }
};

}  // namespace

void RegisterHudWithShell() {
  PageView::RegisterComponent();
  ShellTables::FrameTicks().Register("HudManager.Update", [] { HudManager::Update(); });
  StepTable& map = MapState::Steps();
  // The HUD is built on the map's first load and shown once the room and the currency panel are
  // up; a reload for another room turns it back to the main page.
  map.Register("HudManager.Create", [] { HudManager::Create(); });
  map.Register("HudManager.Show", [] { HudManager::Show(nullptr); });
  // At most one of the two notices shows per start: the upgrade request wins.
  map.Register("Notices", [] { ShowStartNotices(); });
  // The pre-start message box is not needed once the map is up.
  map.Register("UIPreGameTips.Unload", [] { UIPreGameTips::Instance()->Unload(); });
  map.Register("HudManager.PageTo2", [] {
    if (HudManager::pageView) HudManager::pageView->pageTo(2);
  });
  // The currency panel sits on the popup layer with all four groups from the map's first load on.
  map.Register("UIResPanel.ShowPanel", [] {
    auto* ui = UIWindowManager::Instance;
    if (!ui) return;
    if (auto* panel = ui->Get<UIResPanel>())
      panel->ShowPanel(ui->LayerRoot(IWindowAnimation::LayerType::PopUp), true, true, true, true);
  });
  map.Register("UIResPanel.RefreshAll", [] {
    auto* ui = UIWindowManager::Instance;
    if (ui && ui->HasLoad<UIResPanel>()) ui->Get<UIResPanel>()->RefreshAll();
  });
  static BoardRewards rewards;
  Seam<IGameRewards>::Install(rewards);
  static Haptics haptics;
  Seam<IHaptics>::Install(haptics);
  // Before the HUD has made the page its refresh does nothing.
  Seam<ISettingBoard>::Install(SettingBoard::SignInPage());
  StepTable& managers = ShellTables::StartManagers();
  managers.Register("ActivityManager", [] {
    if (ActivityManager::Instance) return;
    const auto project = MergeProjectSetting::GetCurrent();
    // The feature managers are made by the start state right after, so the action is empty.
    g_activities = std::make_unique<ActivityManager>(project.get(), [] {});
  });
  managers.Register("RemindDotManager", [] {
    if (!RemindDotManager::Instance()) g_remindDots = std::make_unique<RemindDotManager>();
  });
  managers.Register("AdsUnlockManager.Init", [] { AdsUnlockManager::Init(); });
  // Only the map's first load runs this step, after the HUD is shown.
  MapState::Steps().Register("MapPopManager.CheckPopWindow", [] {
    MapPopManager::AddPopInMapState();
    MapPopManager::CheckPopWindow();
  });
  ShellTables::Conditions().Register("MapPopManager.NeedPopWindow", [] { return MapPopManager::NeedPopWindow(); });
}

}  // namespace lk
