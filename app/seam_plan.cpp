/*
 * Compares what is wired into the game with what two plans say should be wired, and logs the
 * differences. SeamPlan and ConnectionPlan are constant tables; CheckSeams and CheckConnections
 * take such a table, read the live registries and give back a SeamReport of message lines;
 * ReportSeams runs both and writes the lines to the log. A check sees what is installed at the
 * moment it runs, so registration has to come first. Nothing here fills a gap: a missing
 * connection becomes an error line.
 */
#include "app/seam_plan.h"

#include "engine/log.h"
#include "framework/game_debug.h"
#include "framework/seams.h"
#include "shell/step_table.h"

namespace app {

namespace {
using K = SeamPlanEntry::Kind;
}

// The expected state of the seams by name, with a kind and a text naming the owner. The kind
// decides what CheckSeams demands: Provided must have an implementation by the time of the check,
// Absent must have none, Later and Neutral are accepted either way. The first string is compared
// with the name the seam is registered under, so renaming a seam means changing it here too. The
// owner text is never interpreted, just pasted into messages. Keep one entry per seam: if a name
// came twice, CheckSeams would follow the later one.
const std::vector<SeamPlanEntry>& SeamPlan() {
  // Built on the first call and kept until the process ends, so the reference handed out stays
  // valid. The entries are Provided, Later or Neutral; none is Absent, so with this plan the
  // report's absent list stays empty.
  static const std::vector<SeamPlanEntry> plan = {
      // Profile, shell and services.
      {"IPluginHub", K::Provided, "services/shell_bridge (KestrovaPlugin and its facades)"},
      {"ICloudClient", K::Provided,
       "account/cloud_client_bridge (CloudInitializing, CloudLoginManager, SocialLoginManager)"},
      {"IShellEconomy", K::Provided, "economy/shell_bridge (HeartManager, DiscountSettingData, ShopManager)"},
      {"IRoomLoading", K::Provided, "tutorial/room_loading_bridge (RoomManager, RoomOrderManager, DialogManager)"},
      {"IGameRewards", K::Provided,
       "hud/shell_bridge (MergeLogic, MergeTaskManager, MergeReward, GameRewardManager, HudManager)"},
      {"IGameEventAnalytics", K::Provided, "analytics/analytics_bridge (MergeEventAnalytics)"},
      {"IFeatureOpenLevels", K::Provided, "app/feature_open_levels (the level-gated features' records)"},
      {"IShellAnalytics", K::Provided, "services/shell_bridge (the plugin hub's analytics)"},
      {"IHeartStore", K::Provided, "economy/shell_bridge (HeartManager)"},
      {"IBaseSettings", K::Provided, "board/shell_bridge (MergeBaseSettingData)"},
      {"IDiscountUser", K::Provided, "shell/larkespire_app (GlobalVars.isDiscountUser)"},
      {"IPluginPlayer", K::Provided, "services/shell_bridge (LocalUser.MergeLevel)"},
      {"IEconomyProfile", K::Provided, "economy/shell_bridge (LocalUser, GlobalVars)"},
      {"IModuleSwitch", K::Provided, "economy/shell_bridge (ModuleSwitch)"},
      {"IGameTips", K::Provided, "economy/shell_bridge (UIGameTips)"},
      {"IMessageBox", K::Provided, "economy/shell_bridge (UIMessageBox)"},
      {"ILevelBoard", K::Provided, "board/level_shell_bridge (MergeLevelManager, MergeLogic)"},
      {"ILevelUpFeatures", K::Provided, "economy/level_up_features, with app/cloud_account's forced upload"},
      {"IHaptics", K::Provided, "hud/shell_bridge (engine haptics, the vibration setting)"},
      {"ISettingBoard", K::Provided, "hud/shell_bridge (SettingBoard)"},
      {"IPopRewardCalender", K::Provided, "events/events_bridge (RewardCalenderManager)"},
      {"IWeekChallenge", K::Provided, "events/events_bridge (WeekChallengeManager)"},
      {"IPopWeekChallenge", K::Provided, "events/events_bridge (WeekChallengeManager, UIWeekChallenge)"},
      {"IHudExtraStar", K::Provided, "events/events_bridge (ExtraStarManager, UIExtraStar)"},
      {"IHudStarExchange", K::Provided, "events/events_bridge (StarExchangeManager, UIStarExchange)"},
      {"IPopStarExchange", K::Provided, "events/events_bridge (StarExchangeManager, UIStarExchange)"},
      {"IHudRewardCalender", K::Provided, "events/events_bridge (RewardCalenderManager)"},
      {"ISettingDevelop", K::Provided, "analytics/analytics_bridge (UIDevelop)"},
      {"ILevelUpNeighbours", K::Provided, "app/task_strip_neighbours (GameRewardManager, HudManager, offers)"},
      {"IRateUsNeighbours", K::Provided,
       "economy/rate_us_bridge (AdsAdapter, GameRewardManager, InfiniteRewardManager)"},
      {"IRewardCodeRewards", K::Provided,
       "account/reward_code_bridge (MergeRewards, BattlePassManager, GameRewardManager)"},
      // Reward pipeline and currency panel.
      {"IGameRewardManager", K::Provided, "hud/game_reward_manager (made by the start managers)"},
      {"IRewardPopup", K::Provided, "economy/hud_bridge (UINewItem)"},
      {"IHudHearts", K::Provided, "economy/hud_bridge (HeartManager)"},
      {"IHudOffers", K::Provided, "economy/hud_bridge (shop and offers)"},
      {"IHudBoard", K::Provided, "hud/board_bridge (MergeLogic, MergeLevelManager)"},
      {"IHudTaskStrip", K::Provided, "app/task_strip_neighbours (UIMergeTask, level-up)"},
      {"IBoardRewardPopup", K::Provided, "hud/board_bridge (GameRewardManager.Finished)"},
      {"INewChainRewards", K::Provided, "hud/board_bridge (GameRewardManager.HasReward, Show)"},
      {"IHudSpContainer", K::Provided, "hud/board_bridge (SpContainerTaskManager)"},
      {"IPinataRewards", K::Provided, "hud/board_bridge (GameRewardManager.HasReward, BoxId, Show)"},
      // The home.
      {"IRoomCosts", K::Provided, "home/shell_bridge (RoomManager)"},
      {"IHudRooms", K::Provided, "home/shell_bridge (UserRoomManager)"},
      {"IHudRoomDownload", K::Provided, "home/shell_bridge (UIDownloadingRoom)"},
      {"IHudWindows", K::Provided, "home/shell_bridge (UIBuild, UINoStar, UIFinishAllRoom)"},
      {"IHudBuildFlow", K::Provided, "home/shell_bridge (UIBuild)"},
      // The timed merge.
      {"ITimeMerge", K::Provided, "timed_merge/shell_bridge (TimeMergeManager, TimeMergeLogic)"},
      {"ITimeMergeHost", K::Provided, "timed_merge/shell_bridge (UIResPanel, GameRewardManager, the plugin hub)"},
      {"ITimeMergeViewFactory", K::Provided, "timed_merge/time_merge_screen (MergeViewTime)"},
      {"ITimeMergeStartPopup", K::Provided, "timed_merge/time_merge_screen (UITimeMergeStart)"},
      {"ITimeMergeTimeUpPopup", K::Provided, "timed_merge/time_merge_screen (UITimeMergeTimeUp)"},
      {"ITimeMergePanel", K::Provided, "timed_merge/time_merge_screen (UITimeMerge)"},
      // The story dialogs.
      {"IRoomDialogs", K::Provided, "tutorial/story_dialogs_bridge (DialogManager)"},
      {"IDialogAudio", K::Provided, "tutorial/story_dialogs_bridge (DialogAudioManager)"},
      {"IHudManager", K::Provided, "economy/hud_bridge (HudManager)"},
      {"IHudShopView", K::Provided, "economy/hud_bridge (UIShopView)"},
      {"IHudPages", K::Provided, "economy/hud_pages_bridge (the page boards and the main page's feature buttons)"},
      {"IHudFeatureOffers", K::Provided, "economy/hud_bridge (offer managers and windows)"},
      {"ISettingLinks", K::Provided, "services/shell_bridge (KestrovaPluginSetting)"},
      // The calendar, the popup queues and the ad counter.
      {"IActivityManager", K::Provided, "economy/hud_bridge (hud ActivityManager)"},
      {"IMapPopManager", K::Provided, "economy/hud_bridge (hud MapPopManager)"},
      {"IShopPopManager", K::Provided, "economy/hud_bridge (hud ShopPopManager)"},
      {"IPopAds", K::Provided, "services/shell_bridge (the plugin hub's ads)"},
      {"IPopOffers", K::Provided, "economy/hud_bridge (offer managers and windows)"},
      {"IHudScreen", K::Later, "hud HudManager, once the map's first load has built the HUD"},
      {"IHudPageView", K::Later, "hud HudManager, once the map's first load has built the HUD"},
      // The tutorial engine.
      {"IBoardTutorial", K::Provided, "tutorial/board_tutorial_bridge (FtueManager)"},
      {"IBoardTutorialStep", K::Provided, "tutorial/board_tutorial_bridge (FtueManager.GetCurrentBehaviour)"},
      {"ITutorialSequence", K::Provided, "tutorial/board_tutorial_bridge (FtueManager.IsRunning)"},
      {"ITaskClickTutorial", K::Provided, "tutorial/board_tutorial_bridge (WaitingClickTask)"},
      {"IHintFingers", K::Provided, "tutorial/board_tutorial_bridge (FingerManager)"},
      {"ITutorialEconomy", K::Provided,
       "economy/tutorial_bridge (DailyRewardManager, UIShop, UIEnergyBoosterInfo, UIGetMoreHeart)"},
      // The board's neighbours.
      {"IBoardHearts", K::Provided, "economy/board_road_bridge (HeartManager)"},
      {"IBoardProfile", K::Provided, "economy/board_road_bridge (LocalUser)"},
      {"IBoardOffers", K::Provided, "economy/board_road_bridge (offer managers)"},
      {"IBoardRoadAnalytics", K::Provided, "economy/board_road_bridge"},
      {"IBoardAnalytics", K::Provided, "economy/board_road_bridge"},
      {"IBoardWindows", K::Provided, "economy/board_road_bridge (energy window, toasts)"},
      {"IBoardRoadShell", K::Provided, "analytics/board_shell_bridge"},
      {"IBoardBlockMover", K::Provided, "board_screen/view/block_mover_bridge (BlockView.MoveFromTo)"},
      {"IBoardScreens", K::Provided, "app/board_screen_neighbours"},
      {"IBoardScreenParts", K::Provided, "app/board_screen_neighbours"},
      {"IItemBarWindows", K::Provided, "app/board_screen_neighbours (UIMergeItemInfo, UITutorial, UIMagicHatInfo)"},
      {"IChainInfoNeighbours", K::Provided, "app/chain_info_neighbours (FlashSalesManager, GameRewardManager, UIShop)"},
      {"IMenuBalloon", K::Provided, "app/hot_air_balloon (HotAirBalloonManager)"},
      {"IMenuFeatures", K::Provided,
       "app/side_menu_features (UIShop, InfiniteRewardManager, TimeMergeManager, SubGameManager)"},
      {"IBasketWindows", K::Provided, "app/board_screen_neighbours (UIMergeMenu, UIMergeItemBar)"},
      {"IItemBarEvents", K::Provided,
       "app/item_bar_events (BattlePassManager, WeekChallengeManager, MergeRaceManager, RankingManager, "
       "DancePartyManager)"},
      {"IMenuTips", K::Provided,
       "app/item_bar_events (DailyRewardManager, FlashSalesManager, InfiniteRewardManager, HeartManager, "
       "SubGameManager, TimeMergeManager, ItemManualManager)"},
      {"IItemBarBattlePass", K::Provided, "app/item_bar_panels (BattlePassManager, UIBattlePass)"},
      {"IItemBarWeekChallenge", K::Provided, "app/item_bar_panels (WeekChallengeManager, UIWeekChallenge)"},
      {"IItemBarMergeRace", K::Provided, "app/item_bar_panels (MergeRaceManager, UIMergeRace)"},
      {"IItemBarRanking", K::Provided, "app/item_bar_panels (RankingManager, UIRanking)"},
      {"IItemBarDanceParty", K::Provided, "app/item_bar_panels (DancePartyManager)"},
      {"IItemBarAds", K::Provided, "app/board_screen_neighbours (AdsAdapter, TAAnalytics, GA, AppAnalytics)"},
      {"IHintRooms", K::Provided, "app/board_screen_neighbours (UserRoomManager)"},
      {"IBubblePlayer", K::Provided, "analytics/analytics_bridge (purchase history)"},
      {"ITaskStripNeighbours", K::Provided, "app/task_strip_neighbours"},
      {"IUIMergeTask", K::Provided, "app/task_strip_neighbours (UIMergeTask)"},
      {"IMergeTaskSources", K::Provided, "progression/tasks/task_sources"},
      {"IItemValueManager", K::Provided, "progression/values/item_value_manager (a start manager)"},
      {"IChainProgress", K::Later, "progression NewChainManager or ChainManager, by the chain rule, once it is loaded"},
      {"IBoardChainRules", K::Later,
       "progression NewChainManager or ChainManager, by the chain rule, once it is loaded"},
      {"IMergeTaskChains", K::Later,
       "progression NewChainManager or ChainManager, by the chain rule, once it is loaded"},
      {"ILevelGiftChains", K::Later,
       "progression NewChainManager or ChainManager, by the chain rule, once it is loaded"},
      {"IMainViewFactory", K::Later, "board_screen MergeViewNormal, when the map makes the board"},
      {"IMergeTaskSource", K::Later, "board MergeTaskManager, when the map makes it"},
      {"IMergeTaskStrip", K::Later, "board_screen UIMergeTask, while the strip window exists"},
      // The cloud account.
      {"ICloudAccount", K::Provided, "app/cloud_account (CloudLoginManager)"},
      {"IMenuCloudSync", K::Provided, "app/cloud_account (CloudLoginManager.SyncDataToClient)"},
      {"ICloudLogin", K::Provided, "app/cloud_account (CloudLoginManager, CloudGameUser.Clear1)"},
      {"IBoardAccount", K::Provided, "app/cloud_account (CloudLoginManager, CloudGameUser.Clear1)"},
      {"ITraceAccount", K::Later, "app/cloud_account CloudLoginManager, made while the application initialises"},
      {"IAccountAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"IAccountMail", K::Provided, "app/cloud_account (MailManager)"},
      {"ICloudSave", K::Provided, "app/cloud_account (MergeSyncAdapter, SocialLoginManager)"},
      {"IPopLoginPrompt", K::Provided, "app/cloud_account (MergeSyncAdapter.TryAddLoginPop)"},
      // The game's own analytics and the developer switches.
      {"IChainEventAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"IMergeEventAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"IEventAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"IRoomAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"ILevelABTest", K::Provided, "analytics/analytics_seams (ABTestManager)"},
      {"IHudBuildAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"IPopHatLottery", K::Provided, "events/events_bridge (HatLotteryManager)"},
      {"IHudHatLottery", K::Provided, "events/events_bridge (HatLotteryManager)"},
      {"ILevelUpHatLottery", K::Provided, "events/events_bridge (HatLotteryManager)"},
      {"ICalenderAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"ITaskDailyRewardAnalytics", K::Provided, "analytics/analytics_seams (MergeEventAnalytics)"},
      {"ITaskDailyRewardPeriod", K::Provided, "events/events_bridge (TaskDailyRewardManager)"},
      {"IDevTimeOffset", K::Provided, "analytics/debug_switch (DebugSwitch)"},
      // The side boards.
      {"ISubGames", K::Provided, "side_boards/side_boards_bridge (SubGameManager, SubGameLogic)"},
      {"ISubGameBoard", K::Provided, "side_boards/side_boards_bridge (SubGameLogic)"},
      {"IBoardSideBoards", K::Provided, "timed_merge/board_geometry (TimeMergeLogic, SubGameLogic, MiniGameLogic)"},
      {"ISideBoardQuery", K::Provided, "side_boards/side_boards_bridge (SubGameLogic)"},
      {"IBoardChains", K::Provided,
       "progression/chains/board_chains (ChainManager, ItemManualManager, NewInfiniteTaskManager)"},
      {"IItemManual", K::Provided, "hud/progression_bridge (ItemManualManager)"},
      {"IDisuseChainPopups", K::Provided, "hud/progression_bridge (UIMaxContainer, UINewChain)"},
      {"ISideTaskSource", K::Provided, "progression/tasks/sub_task_manager (SubTaskManager)"},
      {"IBoardEvents", K::Provided, "side_boards/board_events_bridge (each seasonal feature answers its own group)"},
      // Seams whose neutral answer is what this build does.
      {"IBoardDialogs", K::Neutral, "the shell's message box and toast of the current state, and the app's quit"},
      {"IBasketFlightPlayer", K::Neutral, "the board's own pooled flights"},
      {"ITaskStripPlayer", K::Neutral, "the agile player"},
      {"IMainTaskBundles", K::Neutral, "the game's bundle manager"},
      {"IHeartNotification", K::Neutral, "NotificationTool.SetHeartMaxMinutes"},
      {"IBoardLaterRules", K::Neutral, "the loaded bubble settings"},

      // Provided once their owners exist.
      {"IChainContainerStore", K::Later, "progression ContainerStoreManager, made by the start managers"},
      {"IChainInfiniteTasks", K::Later, "progression NewInfiniteTaskManager, once the main chapters are finished"},
      {"IInfiniteDifficultTime", K::Later, "progression NewInfiniteTaskManager, once the main chapters are finished"},
      {"IPinataEvent", K::Later, "progression SpContainerTaskManager, made with the generated task source"},
      {"IHudMail", K::Provided, "app/cloud_account (MailManager, UIMailList)"},
      {"IHudMergeRace", K::Provided, "app/merge_race (MergeRaceManager, UIMergeRaceTip, UIMergeRace)"},
      {"IHudRanking", K::Provided, "app/season_ranking (RankingManager, UIRanking)"},
      {"IRankingAnalytics", K::Provided, "app/season_ranking (MergeEventAnalytics)"},
      {"IHudDanceParty", K::Provided, "side_boards/dance_party_bridge (DancePartyManager)"},
      {"IRaceEventAnalytics", K::Provided, "app/merge_race (MergeEventAnalytics)"},
      {"ILevelUpContainerStore", K::Later, "progression ContainerStoreManager, made by the start managers"},
      {"IContainerStoreWindow", K::Later, "progression ContainerStoreManager, made by the start managers"},
      {"ISubGameViews", K::Provided, "side_boards/sub_game_board_view (SubGameBoardView)"},
      {"ISubGameWindows", K::Provided, "side_boards/sub_game_windows (UIJewelMiner, UIMasterBuilder and their popups)"},
      {"ILevelUpJewelMiner", K::Provided, "side_boards/sub_game_windows (UIJewelMinerGuide)"},
      {"ILevelUpMasterBuilder", K::Provided, "side_boards/sub_game_windows (UIMasterBuilderGuide)"},
      {"IMiniGameViews", K::Provided, "side_boards/merge_view_mini_game (MergeViewMiniGame)"},
      {"IDancePartyWindows", K::Provided,
       "side_boards/dance_party_windows (UIDancingParty, UIDancingPartyStart, UIDancingPartyEnd)"},
      {"ILevelUpTimedMerge", K::Provided, "timed_merge/time_merge_screen (UITimeMergeGuide)"},
  };
  return plan;
}

// Makes two passes: from the registered seams to the plan, then from the plan back to the
// registry. Together they show a rename. Say a seam is now registered as INew and is empty, while
// the plan still calls it IOld: the first pass gives an error for INew, which has no entry, and
// the second a warning for IOld, which has no seam. Had INew been provided, the warning alone
// would appear.
SeamReport CheckSeams(const std::vector<SeamPlanEntry>& plan) {
  SeamReport report;
  for (const lk::SeamInfo* seam : lk::SeamRegistry::All()) {
    const SeamPlanEntry* entry = nullptr;
    // The search doesn't stop at the first hit, so of two entries with the same name the last one
    // counts. The pointer aims into the caller's vector and is used only within this round of the
    // loop.
    for (const SeamPlanEntry& e : plan)
      if (e.seam == seam->name) entry = &e;
    const bool has = seam->has();
    const std::string name(seam->name);
    // A seam left out of the plan is tolerated as long as it has an implementation. An empty one
    // is an error, since neither an owner nor a declaration accounts for the gap.
    if (!entry) {
      if (!has)
        report.errors.push_back("seam " + name + " (" + std::string(seam->owner) +
                                ") is provided by nobody and not declared absent");
      // Must skip the rest: entry is null here and the switch below reads entry->kind.
      continue;
    }
    switch (entry->kind) {
      // The one kind in this switch that can give an error. With nothing installed for IHaptics,
      // for example, the line reads "seam IHaptics should be provided by hud/shell_bridge (engine
      // haptics, the vibration setting) but is not".
      case K::Provided:
        if (!has)
          report.errors.push_back("seam " + name + " should be provided by " + std::string(entry->owner) +
                                  " but is not");
        break;
      // Absent promises that the seam is empty. If that holds, the fact is noted in the absent
      // list; if not, the result is a warning and no error, because the game has more than the
      // plan says and it is the plan that needs the change.
      case K::Absent:
        if (has)
          report.warnings.push_back("seam " + name + " is declared absent but is provided: update the plan");
        else
          report.absent.push_back("seam " + name + " is absent: " + std::string(entry->owner) +
                                  " is not in this build");
        break;
      // Neither kind is tested, because both states are legitimate. A Later seam gets its owner in
      // the course of the run: IHudScreen, by its entry, waits for the map's first load, so
      // declared as Provided it would be an error in a check made before that. A Neutral seam may
      // stay empty for good, as its default answer is the wanted one. It follows that an empty
      // Later seam leaves no line in the report, whatever the reason.
      case K::Later:
      case K::Neutral:
        break;
    }
  }
  // An entry whose name matches no registered seam was never reached by the loop above, so its
  // expectation went untested. This pass brings out a misspelt name or a seam that was removed. It
  // is only a warning, since a stale entry by itself leaves no seam empty.
  for (const SeamPlanEntry& e : plan)
    if (!lk::SeamRegistry::Find(e.seam))
      report.warnings.push_back("the plan names an unknown seam " + std::string(e.seam));
  return report;
}

// The steps and conditions that are allowed to stay empty, by table and name. The list has no
// entries, so with this plan CheckConnections treats every gap it finds as an error and can't give
// a warning, because both of its warnings need a matching entry. To let something stay empty, add
// an entry with the step table's name and the slot, or with "Conditions" and the condition's name.
const std::vector<ConnectionPlanEntry>& ConnectionPlan() {
  static const std::vector<ConnectionPlanEntry> plan = {};
  return plan;
}

// Does for steps and conditions what CheckSeams does for seams, but its plan lists exceptions
// only. Being filled is the rule, which leaves four outcomes: filled and unlisted, or empty and
// listed, passes in silence; empty and unlisted is an error; filled and listed is a warning. Plan
// entries that match no slot or condition are not reported, and the absent list is never written.
SeamReport CheckConnections(const std::vector<ConnectionPlanEntry>& plan) {
  SeamReport report;
  // Finds the entry that excuses a name, or null when there is none. Table and name both have to
  // match, so excusing a slot in one table doesn't excuse a slot of the same name in another. The
  // pointer aims into plan, which is captured by reference.
  auto excused = [&plan](std::string_view table, std::string_view name) -> const ConnectionPlanEntry* {
    for (const ConnectionPlanEntry& e : plan)
      if (e.table == table && e.name == name) return &e;
    return nullptr;
  };
  // Has to come before the walk over StepTable::All(): a table that isn't in that list when the
  // loop starts has its slots go unchecked, and no line would tell.
  lk::ShellTables::MakeAll();
  for (const lk::StepTable* t : lk::StepTable::All())
    for (std::string_view slot : t->Order()) {
      const ConnectionPlanEntry* e = excused(t->Name(), slot);
      // A slot counts as filled once something has registered under exactly that name, as
      // RegisterMergeRace does with "MergeRaceManager" and "MergeRaceManager.Update". A
      // registration under a name that differs by one letter leaves the slot listed in Order()
      // empty, and it is reported.
      const bool filled = t->IsRegistered(slot);
      if (!filled && !e)
        report.errors.push_back("step " + t->Name() + "." + std::string(slot) +
                                " is filled by nobody and not declared empty");
      // The excuse has outlived its reason. Left in the plan, the entry would keep the check quiet
      // if the step were lost again later.
      if (filled && e)
        report.warnings.push_back("step " + t->Name() + "." + std::string(slot) +
                                  " is declared empty but is filled: update the plan");
    }
  const lk::ConditionTable& conditions = lk::ShellTables::Conditions();
  // Goes by the questions and not by the answers: a condition that is answered but not among the
  // asked ones leaves no line.
  for (const std::string& name : lk::ShellTables::AskedConditions()) {
    // The literal serves as the table name for all conditions, and a plan entry has to spell it
    // the same way to count.
    const ConnectionPlanEntry* e = excused("Conditions", name);
    const bool answered = conditions.Has(name);
    if (!answered && !e)
      report.errors.push_back("condition " + name + " is answered by nobody and not declared unanswered");
    if (answered && e)
      report.warnings.push_back("condition " + name + " is declared unanswered but is answered: update the plan");
  }
  return report;
}

// Runs both checks against the game's own plans. The two reports are merged before anything is
// written, so errors come out first, then warnings, then absent seams, and within errors and
// warnings the seams stand before the connections. It returns nothing, so a caller can't learn
// from it whether the plans held; the log is the only result.
void ReportSeams() {
  SeamReport report = CheckSeams(SeamPlan());
  const SeamReport connections = CheckConnections(ConnectionPlan());
  // Errors and warnings are all there is to carry over, as CheckConnections leaves its absent list
  // empty.
  report.errors.insert(report.errors.end(), connections.errors.begin(), connections.errors.end());
  report.warnings.insert(report.warnings.end(), connections.warnings.begin(), connections.warnings.end());
  // Written whatever the log switch says: a missing connection is a fault of the build itself.
  for (const std::string& line : report.errors) engine::Log::Error(lk::GameDebug::Format("Seams", line));
  for (const std::string& line : report.warnings) engine::Log::Warning(lk::GameDebug::Format("Seams", line));
  // Declared absences are expected, so they go out as information and not as a warning.
  for (const std::string& line : report.absent) engine::Log::Info(lk::GameDebug::Format("Seams", line));
}

}  // namespace app
