/*
 * Connects the game's folders at start-up through two means: small adapter classes that answer one
 * folder's questions from another folder's managers, and named steps that the shell runs later.
 * RegisterGame installs the adapters and fills the tables, and the board and reward managers are
 * made only when their steps run. The adapters hold no state of their own: they look up the
 * current manager or global at each call, so they can be installed before those managers exist.
 * Most of them therefore have a fallback answer for the time before that.
 */
#include "app/merge_race_parts.h"
#include "app/game_services.h"
#include "analytics/analytics_bridge.h"
#include "analytics/debug_switch.h"
#include "analytics/event_analytics_utils.h"
#include "analytics/merge_event_analytics.h"
#include "app/rate_us_neighbours.h"
#include "events/events_bridge.h"
#include "app/reward_code_rewards.h"
#include "side_boards/dance_party_windows.h"
#include "side_boards/side_boards_bridge.h"
#include "shell/windows/ui_notice.h"

#include "app/board_road_shell.h"
#include "app/cloud_account.h"
#include "account/cloud_client_bridge.h"
#include "competition/shell_bridge.h"
#include "tutorial/room_loading_bridge.h"
#include "app/balloon_parts.h"
#include "app/board_screen_parts.h"
#include "app/hud_pages.h"
#include "app/item_bar_panel_parts.h"
#include "app/seam_plan.h"
#include "app/story_dialogs.h"
#include "app/timed_merge_parts.h"
#include "timed_merge/board_geometry.h"
#include "app/ranking_parts.h"
#include "competition/ranking_settings.h"
#include "app/board_events.h"
#include "app/tutorial_parts.h"
#include "app/progression_parts.h"
#include "app/task_strip_parts.h"

#include <memory>

#include "board/config/merge_data_manager.h"
#include "cloud/cloud_initializing.h"
#include "framework/app.h"
#include "engine/log.h"
#include "board/config/merge_reward.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "board/config/merge_settings.h"
#include "board/merge_level_manager.h"
#include "board/config/new_bubble_setting_data.h"
#include "board/shell_bridge.h"
#include "board_screen/view/merge_view_normal.h"
#include "board_screen/windows/ui_new_container.h"
#include "board_screen/windows/ui_pinata_party.h"
#include "hud/hud_feature_seams.h"
#include "progression/tasks/sp_container_task_manager.h"
#include "economy/economy_settings.h"
#include "economy/board_road_bridge.h"
#include "economy/heart_manager.h"
#include "economy/level_up_features.h"
#include "economy/hud_bridge.h"
#include "economy/shell_bridge.h"
#include "economy/tutorial_bridge.h"
#include "economy/shop_manager.h"
#include "hud/board_bridge.h"
#include "hud/game_reward_manager.h"
#include "hud/ui_res_panel.h"
#include "framework/app_extensions.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "home/shell_bridge.h"
#include "tutorial/dialog_manager.h"
#include "home/user_room_manager.h"
#include "ui/ui_window_manager.h"
#include "progression/shell_bridge.h"
#include "engine/haptics.h"
#include "engine/task.h"
#include "hud/activity_manager.h"
#include "hud/hud_manager.h"
#include "hud/map_pop_manager.h"
#include "hud/pop_seams.h"
#include "hud/shell_bridge.h"
#include "hud/hud_seams.h"
#include "hud/page_view.h"
#include "economy/economy_seams.h"
#include "economy/shop_windows.h"
#include "ui/discount_group.h"
#include "engine/url_opener.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"
#include "services/kestrova_plugin.h"
#include "services/kestrova_plugin_setting.h"
#include "services/shell_bridge.h"
#include "shell/game_services.h"
#include "shell/larkespire_app.h"
#include "shell/map_state.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "shell/windows/ui_pre_game_tips.h"

namespace app {

namespace {

// These pointers own the managers, while the rest of the code reaches them through each class's
// own Instance. They stay empty until the matching step in RegisterGame runs, and no step resets
// them, so a manager made here lasts until the program ends.
std::unique_ptr<lk::MergeDataManager> g_mergeData;
std::unique_ptr<lk::MergeLogic> g_mergeLogic;
std::unique_ptr<lk::MergeTaskManager> g_mergeTasks;
std::unique_ptr<lk::MergeLevelManager> g_mergeLevels;

// The purchase history and the developer switches for the bubble rules.
class BubblePlayer : public lk::IBubblePlayer {
 public:
  int32_t PurchaseCount() override {
    // Without a purchase plugin the player counts as having bought nothing: the count is 0 and the
    // early-purchase answer is false.
    return lk::KestrovaPlugin::purchase ? lk::KestrovaPlugin::purchase->PurchaseCount() : 0;
  }
  bool IsEarlyPurchaseUser() override {
    return lk::KestrovaPlugin::purchase && lk::KestrovaPlugin::purchase->IsEarlyPurchaseUser();
  }
  // Both test switches read as off while there is no DebugSwitch, so the ordinary bubble rules
  // apply.
  bool TestRepeatBubble() override { return lk::DebugSwitch::Instance && lk::DebugSwitch::Instance->TestRepeatBubble; }
  bool OpenBubbleTest() override { return lk::DebugSwitch::Instance && lk::DebugSwitch::Instance->OpenBubbleTest; }
};
std::unique_ptr<lk::GameRewardManager> g_rewards;

// The board ends a batch of credits through the reward pipeline.
class RewardPopup : public lk::IBoardRewardPopup {
 public:
  void Finished() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Finished();
  }
};
// A chain change's rewards wait in the pipeline; the new-chain popup hands over to their popup.
class NewChainRewards : public lk::INewChainRewards {
 public:
  // False when the pipeline does not exist yet, so a caller that asks first has no reason to call
  // ShowPop, which would then do nothing.
  bool HasReward() override { return lk::GameRewardManager::Instance && lk::GameRewardManager::Instance->HasReward(); }
  void ShowPop() override {
    if (lk::GameRewardManager::Instance) lk::GameRewardManager::Instance->Show(lk::UIWindowManager::WindowMode::Pop);
  }
};

// The reward pipeline's box popup, for the pinata window's collected box.
class PinataRewards : public lk::IPinataRewards {
 public:
  bool HasReward() override { return lk::GameRewardManager::Instance && lk::GameRewardManager::Instance->HasReward(); }
  void ShowBox(int32_t boxId, std::function<void()> onComplete) override {
    lk::GameRewardManager* rewards = lk::GameRewardManager::Instance;
    // Without the pipeline no box is shown and onComplete is not called. HasReward is false in
    // that case, so ask it before waiting for the callback.
    if (!rewards) return;
    rewards->BoxType(0).BoxId(boxId).OnAllComplete(std::move(onComplete)).Show(lk::UIWindowManager::WindowMode::Pop);
  }
};

// The HUD's event button over the pinata party's source, which exists once the main chapters
// are finished.
class HudSpContainer : public lk::IHudSpContainer {
 public:
  // Before the source exists the event counts as not playing, its image and name are empty strings
  // and PopWindow does nothing.
  bool IsPlaying() override { return Source() && Source()->IsPlaying(); }
  std::string GetHudImgStr() override { return Source() ? Source()->GetHudImgStr() : std::string(); }
  std::string GetHudNameStr() override { return Source() ? Source()->GetHudNameStr() : std::string(); }
  void PopWindow() override {
    if (Source()) Source()->PopWindow(-1);
  }

 private:
  // Looked up at each call and not stored, because the source can appear long after this adapter
  // was installed.
  static lk::SpContainerTaskManager* Source() { return lk::SpContainerTaskManager::Instance; }
};

// The discount flag of the global values, for the offer prices.
class DiscountUser : public lk::IDiscountUser {
 public:
  bool IsDiscountUser() override { return lk::GlobalVars::isDiscountUser; }
};

// The player's merge level, for the ads' level gates and the trace properties.
class PluginPlayer : public lk::IPluginPlayer {
 public:
  // Level 0 stands for "no user loaded yet", so a gate that asks for level 1 or more stays closed
  // until then.
  int32_t MergeLevel() override { return lk::LocalUser::Current ? lk::LocalUser::Current->MergeLevel : 0; }
};

// The light pulse of a landing fly-in, when the player keeps vibration on.
class Haptics : public lk::IHaptics {
 public:
  void LightImpact() override {
    // The setting is read at each pulse, so switching vibration off takes effect from the next
    // landing.
    if (lk::LarkespireApp::HapticsOn) engine::Haptics::Play(engine::HapticType::LightImpact);
  }
};

// The offers ask whether the map HUD is shown and have its feature buttons redrawn.
class HudForEconomy : public lk::IHudManager {
 public:
  bool IsShow() const override { return lk::HudManager::IsAcitve(); }
  void RefreshData() override { lk::HudManager::RefreshData(); }
};

// The shop's content view, told when the HUD's shop page is shown and left.
class HudShopView : public lk::IHudShopView {
 public:
  void OnShowPage() override { lk::UIShopView::OnShowPage(); }
  void OnClosePage() override { lk::UIShopView::OnClosePage(); }
};

// The offers reach the calendar, the map popup queue and the shortfall chain, which sit below them.
class ActivitiesForEconomy : public lk::IActivityManager {
 public:
  bool IsActive(std::string_view id) override {
    // With no calendar the answer is true, unlike the other adapters, whose missing source means
    // false: an offer is then not held back by its activity. A known calendar decides by itself.
    // The countdown below is an empty string in the same situation.
    return lk::ActivityManager::Instance ? lk::ActivityManager::Instance->IsActive(id) : true;
  }
  std::string GetCountDownStr(std::string_view id) override {
    return lk::ActivityManager::Instance ? lk::ActivityManager::Instance->GetCountdownStr(id) : std::string();
  }
};

class MapPopsForEconomy : public lk::IMapPopManager {
 public:
  // Translates the economy's own enums into those of the map popup queue, so the economy code does
  // not need the queue's header. Anything other than High becomes Normal, and anything other than
  // OnlyMap becomes AnyWhere. A High entry for OnlyMap keeps both, while a value added to either
  // enum later would fall to the default until it is mapped here.
  void AddPop(std::string_view entry, Priority priority, int32_t order, Place place, std::function<bool()> condition,
              std::function<void()> pop) override {
    using M = lk::MapPopManager;
    M::Add(entry)
        .SetPriority(priority == Priority::High ? M::PopPriority::High : M::PopPriority::Normal)
        .SetOrder(order)
        .SetPlace(place == Place::OnlyMap ? M::PopPlace::OnlyMap : M::PopPlace::AnyWhere)
        .SetCondition(std::move(condition))
        .SetPop(std::move(pop));
  }
  void CheckPop() override { lk::MapPopManager::CheckPopWindow(); }
};

class ShopPopsForEconomy : public lk::IShopPopManager {
 public:
  bool PopWindow(bool popSub, bool skipShop) override { return lk::ShopPopManager::PopWindow(popSub, skipShop); }
};

// The plugin hub's ad facade for the popup queue's ad placements and the daily ad count.
class PopAds : public lk::IPopAds {
 public:
  bool IsActive(std::string_view point) override { return lk::KestrovaPlugin::Ads && lk::KestrovaPlugin::Ads->IsActive(point); }
  void SubscribeCompletedShows(std::function<void()> onShow) override {
    // With no ad facade the subscription is dropped and not tried again, so this has to be called
    // once the facade exists.
    if (!lk::KestrovaPlugin::Ads) return;
    lk::KestrovaPlugin::Ads->OnCompleteShowAds.Add(
        [onShow](lk::AdType, const std::string&, double, const std::string&) { onShow(); });
  }
};

}  // namespace

// Call once at start-up, before the shell runs its tables. The calls put steps, conditions and
// providers in place, and the lambdas passed here run later, so they may name managers that do not
// exist yet.
void RegisterGame() {
  lk::RegisterServicesWithShell();
  // The two values are handed over at this call, so they must be set before RegisterGame.
  lk::RegisterCloudClient(CloudUrl, CloudAppId);
  lk::RegisterRoomLoading();
  lk::RegisterCompetitionWithShell();
  lk::RegisterBoardWithShell();
  lk::RegisterEconomyWithShell();
  lk::RegisterLevelUpFeatures();
  lk::RegisterEconomyWithBoard();
  lk::RegisterProgressionWithShell();
  lk::RegisterBoardWithHud();
  lk::RegisterEconomyWithHud();
  lk::RegisterEconomyWithTutorial();
  lk::RegisterHomeWithShell();
  lk::RegisterEventsWithShell();
  lk::RegisterAnalyticsWithShell();

  lk::LarkespireApp::RegisterShellSteps();
  lk::StartState::RegisterShellManagers();
  // Stored as a question and evaluated when it is asked: it is false now and turns true once the
  // record has loaded.
  lk::ShellTables::Conditions().Register("MergeBaseSettingData.Loaded",
                                         [] { return lk::MergeBaseSettingData::Instance != nullptr; });

  RegisterBoardScreenParts();
  RegisterTaskStripParts();
  RegisterProgressionParts();
  RegisterBoardRoadShell();

  // Each adapter is a function-local static because the seam receives a reference to it: an
  // ordinary local would be gone when RegisterGame returns. The same pattern repeats for every
  // adapter below, so a new one needs both its static and its Install line.
  static BubblePlayer bubblePlayer;
  lk::Seam<lk::IBubblePlayer>::Install(bubblePlayer);
  static RewardPopup rewardPopup;
  lk::Seam<lk::IBoardRewardPopup>::Install(rewardPopup);
  static NewChainRewards newChainRewards;
  lk::Seam<lk::INewChainRewards>::Install(newChainRewards);
  static PinataRewards pinataRewards;
  static HudSpContainer hudSpContainer;
  lk::Seam<lk::IHudSpContainer>::Install(hudSpContainer);
  lk::Seam<lk::IPinataRewards>::Install(pinataRewards);
  static DiscountUser discountUser;
  lk::Seam<lk::IDiscountUser>::Install(discountUser);
  static PluginPlayer pluginPlayer;
  lk::Seam<lk::IPluginPlayer>::Install(pluginPlayer);
  static Haptics haptics;
  lk::Seam<lk::IHaptics>::Install(haptics);
  static HudForEconomy hudForEconomy;
  lk::Seam<lk::IHudManager>::Install(hudForEconomy);
  static HudShopView hudShopView;
  lk::Seam<lk::IHudShopView>::Install(hudShopView);
  static ActivitiesForEconomy activities;
  lk::Seam<lk::IActivityManager>::Install(activities);
  static MapPopsForEconomy mapPops;
  lk::Seam<lk::IMapPopManager>::Install(mapPops);
  static ShopPopsForEconomy shopPops;
  lk::Seam<lk::IShopPopManager>::Install(shopPops);
  static PopAds popAds;
  lk::Seam<lk::IPopAds>::Install(popAds);
  lk::RegisterHudWithShell();
  RegisterTutorialParts();
  static RateUsNeighbours rateUsNeighbours;
  lk::Seam<lk::IRateUsNeighbours>::Install(rateUsNeighbours);
  static RewardCodeRewards rewardCodeRewards;
  lk::Seam<lk::IRewardCodeRewards>::Install(rewardCodeRewards);
  RegisterHudPages();
  lk::sideboards::RegisterSideBoards();
  lk::RegisterSideBoardGeometry();
  lk::sideboards::RegisterDancePartyScreens();
  RegisterStoryDialogs();
  RegisterTimedMergeParts();
  RegisterBoardEvents();
  RegisterCloudAccount();
  RegisterRankingParts();
  RegisterMergeRace();
  RegisterBalloonParts();
  RegisterItemBarPanelParts();
  lk::PageView::RegisterComponent();
  // Runs with the service steps and not here, so it sees the seams as they stand after all
  // registrations.
  lk::StartState::ServiceSteps().Register("SeamCheck", [] { ReportSeams(); });

  // In the steps below the Instance check lets a step run again without replacing a manager that
  // is already there, whoever made it.
  lk::StepTable& managers = lk::ShellTables::StartManagers();
  managers.Register("MergeDataManager", [] {
    if (!lk::MergeDataManager::Instance) g_mergeData = std::make_unique<lk::MergeDataManager>();
  });
  managers.Register("MergeLevelManager", [] {
    if (!lk::MergeLevelManager::Instance()) g_mergeLevels = std::make_unique<lk::MergeLevelManager>();
  });

  managers.Register("GameRewardManager", [] {
    if (!lk::GameRewardManager::Instance) g_rewards = std::make_unique<lk::GameRewardManager>();
  });

  // Frame ticks are not tied to the map, whose LoadHeart step is registered below, so the tick
  // skips the hearts until LoadedHeart is set.
  lk::ShellTables::FrameTicks().Register("HeartManager.Update", [] {
    if (lk::HeartManager::LoadedHeart) lk::HeartManager::Update();
  });
  lk::ShellTables::FrameTicks().Register("HudManager.Update", [] { lk::HudManager::Update(); });
  lk::ShellTables::DailyResets().Register("HeartManager.PerDayLogic", [] { lk::HeartManager::PerDayLogic(); });
  lk::MapState::Steps().Register("HeartManager.LoadHeart", [] { lk::HeartManager::LoadHeart(); });

  lk::StepTable& map = lk::MapState::Steps();
  // The HUD is built on the map's first load and shown once the room and the currency panel are
  // up; a reload for another room turns it back to the main page.
  map.Register("HudManager.Create", [] { lk::HudManager::Create(); });
  map.Register("HudManager.Show", [] { lk::HudManager::Show(nullptr); });
  // At most one of the two notices shows per start: the upgrade request wins.
  map.Register("Notices", [] { lk::ShowStartNotices(); });
  // The pre-start message box is not needed once the map is up.
  map.Register("UIPreGameTips.Unload", [] { lk::UIPreGameTips::Instance()->Unload(); });
  // With no page view there is no page to turn, and the step does nothing.
  map.Register("HudManager.PageTo2", [] {
    if (lk::HudManager::pageView) lk::HudManager::pageView->pageTo(2);
  });
  // The view class is registered on every run of the step and before the logic is made. Only the
  // making is skipped when a MergeLogic already exists.
  map.Register("MergeLogic.Create", [] {
    lk::MergeViewNormal::Register();
    if (!lk::MergeLogic::Instance) g_mergeLogic = std::make_unique<lk::MergeLogic>();
  });
  map.Register("MergeTaskManager.Create", [] {
    if (!lk::MergeTaskManager::Instance) g_mergeTasks = std::make_unique<lk::MergeTaskManager>();
  });
  // Does nothing without a MergeLogic, so it has an effect only after the Create step. UnloadGame
  // below follows the same rule and leaves the object itself alive, ready for another InitGame.
  map.Register("MergeLogic.InitGame", [] {
    if (lk::MergeLogic::Instance) lk::MergeLogic::Instance->InitGame();
  });
  map.Register("MergeLogic.UnloadGame", [] {
    if (lk::MergeLogic::Instance) lk::MergeLogic::Instance->UnloadGame();
  });
  // The currency panel sits on the popup layer with all four groups from the map's first load on.
  map.Register("UIResPanel.ShowPanel", [] {
    auto* ui = lk::UIWindowManager::Instance;
    // The window manager and the panel are checked separately, since either can be missing. The
    // step then shows nothing and reports nothing.
    if (!ui) return;
    if (auto* panel = ui->Get<lk::UIResPanel>())
      panel->ShowPanel(ui->LayerRoot(lk::IWindowAnimation::LayerType::PopUp), true, true, true, true);
  });
  map.Register("UIResPanel.RefreshAll", [] {
    auto* ui = lk::UIWindowManager::Instance;
    // HasLoad is asked first, so a refresh touches the panel only when it is already loaded. The
    // ShowPanel step above calls Get without asking and checks the result instead.
    if (ui && ui->HasLoad<lk::UIResPanel>()) ui->Get<lk::UIResPanel>()->RefreshAll();
  });
  lk::ShellTables::MapBoardTicks().Register("MergeLogic.Update", [] {
    // This return comes before the flag is read, so a request to enter the board is kept until a
    // tick finds MergeLogic.
    if (!lk::MergeLogic::Instance) return;
    if (EnterBoardOnLoad) {
      // Cleared before the board opens, so the request is used once: the first tick with a
      // MergeLogic opens the board, and later ticks and map reloads leave the player where he is.
      EnterBoardOnLoad = false;
      lk::MergeLogic::Instance->ShowMergeArea();
    }
    // Update runs before the room is switched, so a board opened or closed during this tick
    // changes the room's visibility in the same tick. The room is set on every tick to the
    // opposite of IsPlaying, so a change made to it elsewhere lasts only until the next one.
    lk::MergeLogic::Instance->Update();
    // The board has no backdrop of its own: while it is played the room under it is hidden, so the
    // board's empty cells do not show furniture through them.
    if (engine::GameObject* room = lk::RoomManager::GetRoomRoot())
      lk::AppExtensions::SetActive(room, !lk::MergeLogic::Instance->IsPlaying());
  });
}

}  // namespace app
