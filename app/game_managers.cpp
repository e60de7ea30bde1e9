/*
 * Wires the game together for one run and takes it apart again. The constructor only registers:
 * features fill the shell's step tables and the seam providers are collected in m_providers, while
 * the managers themselves are made later, when the start and map steps run. Those steps put what
 * they make on m_made, so the stack's order is the order in which the steps ran. The destructor
 * goes the other way: open boards, managers, providers, then the tables.
 */
#include "app/game_managers.h"

#include <utility>

#include "account/cloud_client_bridge.h"
#include "account/reward_code_bridge.h"
#include "analytics/analytics_bridge.h"
#include "analytics/board_shell_bridge.h"
#include "app/board_screen_neighbours.h"
#include "app/chain_info_neighbours.h"
#include "app/cloud_account.h"
#include "app/feature_open_levels.h"
#include "app/hot_air_balloon.h"
#include "app/item_bar_events.h"
#include "app/item_bar_panels.h"
#include "app/merge_race.h"
#include "app/seam_plan.h"
#include "app/season_ranking.h"
#include "app/side_menu_features.h"
#include "app/task_strip_neighbours.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_level_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board/shell_bridge.h"
#include "board/user_merge_data.h"
#include "board_screen/view/block_mover_bridge.h"
#include "board_screen/view/merge_view_normal.h"
#include "board_screen/widgets/ui_reward_item_module.h"
#include "economy/board_road_bridge.h"
#include "economy/hud_bridge.h"
#include "economy/hud_pages_bridge.h"
#include "economy/level_up_features.h"
#include "economy/rate_us_bridge.h"
#include "economy/shell_bridge.h"
#include "economy/tutorial_bridge.h"
#include "events/events_bridge.h"
#include "framework/app_extensions.h"
#include "home/room_manager.h"
#include "home/shell_bridge.h"
#include "hud/board_bridge.h"
#include "hud/game_reward_manager.h"
#include "hud/progression_bridge.h"
#include "hud/shell_bridge.h"
#include "progression/shell_bridge.h"
#include "services/shell_bridge.h"
#include "shell/larkespire_app.h"
#include "shell/map_state.h"
#include "shell/start_state.h"
#include "shell/step_table.h"
#include "side_boards/board_events_bridge.h"
#include "side_boards/dance_party_windows.h"
#include "side_boards/mini_game_logic.h"
#include "side_boards/side_boards_bridge.h"
#include "side_boards/sub_game_logic.h"
#include "timed_merge/board_geometry.h"
#include "timed_merge/shell_bridge.h"
#include "timed_merge/time_merge_logic.h"
#include "tutorial/board_tutorial_bridge.h"
#include "tutorial/dialog_manager.h"
#include "tutorial/finger_manager.h"
#include "tutorial/ftue_manager.h"
#include "tutorial/room_loading_bridge.h"
#include "tutorial/story_dialogs_bridge.h"

namespace app {

// m_enterBoard is read from m_options and not from the parameter, which has been moved from by
// then. This relies on m_options being declared first in the class.
GameManagers::GameManagers(GameOptions options) : m_options(std::move(options)), m_enterBoard(m_options.enterBoard) {
  // The features' own slots, questions and providers, lowest folder first.
  lk::RegisterServicesWithShell();
  lk::RegisterCloudClient(m_options.cloudUrl, m_options.cloudAppId);
  lk::RegisterRoomLoading();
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

  // The board screen's neighbours, which reach the top folders together.
  m_providers.push_back(ProvideBoardScreenNeighbours());
  m_providers.push_back(ProvideChainInfoNeighbours());
  m_providers.push_back(ProvideSideMenuFeatures());
  m_providers.push_back(ProvideItemBarEvents());
  m_providers.push_back(ProvideTaskStripNeighbours());
  lk::RegisterProgressionWindows();
  lk::RegisterBoardRoadShell();
  lk::RegisterBoardBlockMover();
  // The task strip's template carries reward widgets.
  lk::UIRewardItemModule::Register();

  lk::RegisterHudWithShell();
  lk::RegisterTutorialWithBoards(m_options.skipTutorial);
  lk::RegisterRateUs();
  lk::RegisterRewardCodes();
  lk::RegisterHudPages();
  lk::sideboards::RegisterSideBoards();
  lk::RegisterSideBoardGeometry();
  lk::sideboards::RegisterDancePartyScreens();
  lk::RegisterStoryDialogs();
  lk::RegisterTimedMergeWithShell();
  lk::RegisterBoardEvents();
  // These four factories take the manager stack by reference, so what they make there is destroyed
  // with the other managers, before any provider set is withdrawn.
  m_providers.push_back(ProvideCloudAccount(m_made));
  m_providers.push_back(ProvideSeasonRanking(m_made));
  m_providers.push_back(ProvideMergeRace(m_made));
  m_providers.push_back(ProvideHotAirBalloon(m_made));
  m_providers.push_back(ProvideFeatureOpenLevels());
  m_providers.push_back(ProvideItemBarPanels());
  // Registering only stores the check. It runs with the service steps, after this constructor has
  // put every provider in place.
  lk::StartState::ServiceSteps().Register("SeamCheck", [] { ReportSeams(); });
  RegisterMainBoard();
}

// Each making step first looks for an existing instance, so a step that runs again neither makes a
// second manager nor adds to the stack. The lambdas that capture this need the owner alive for as
// long as the tables hold them.
void GameManagers::RegisterMainBoard() {
  lk::StepTable& managers = lk::ShellTables::StartManagers();
  managers.Register("MergeDataManager", [this] {
    if (!lk::MergeDataManager::Instance) m_made.Make<lk::MergeDataManager>();
  });
  managers.Register("MergeLevelManager", [this] {
    if (!lk::MergeLevelManager::Instance()) m_made.Make<lk::MergeLevelManager>();
  });
  managers.Register("GameRewardManager", [this] {
    if (!lk::GameRewardManager::Instance) m_made.Make<lk::GameRewardManager>();
  });
  managers.Register("FtueManager", [this] {
    if (!lk::FtueManager::Instance) m_made.Make<lk::FtueManager>();
    // Outside the check above, so the data is loaded each time the step runs, also when the
    // manager already existed.
    lk::FtueManager::Instance->LoadData();
  });
  managers.Register("FingerManager", [this] {
    if (!lk::FingerManager::Instance()) m_made.Make<lk::FingerManager>();
    lk::WatchWindowsForHintHands();
  });
  managers.Register("DialogManager", [this] {
    if (!lk::DialogManager::Instance) m_made.Make<lk::DialogManager>();
  });

  lk::StepTable& map = lk::MapState::Steps();
  map.Register("MergeLogic.Create", [this] {
    // The view is registered before the logic is made, and again on every run of the step.
    lk::MergeViewNormal::Register();
    if (!lk::MergeLogic::Instance) m_made.Make<lk::MergeLogic>();
  });
  map.Register("MergeTaskManager.Create", [this] {
    if (!lk::MergeTaskManager::Instance) m_made.Make<lk::MergeTaskManager>();
  });
  map.Register("UserMergeData.ReadAhead", [] { lk::UserMergeData::ReadAhead(); });
  // InitGame and UnloadGame do nothing while there is no MergeLogic, so they count on the Create
  // step having run before them.
  map.Register("MergeLogic.InitGame", [] {
    if (lk::MergeLogic::Instance) lk::MergeLogic::Instance->InitGame();
  });
  map.Register("MergeLogic.UnloadGame", [] {
    if (lk::MergeLogic::Instance) lk::MergeLogic::Instance->UnloadGame();
  });
  lk::ShellTables::MapBoardTicks().Register("MergeLogic.Update", [this] {
    // Returning before the flag is read keeps a request to enter the board waiting until
    // MergeLogic exists.
    if (!lk::MergeLogic::Instance) return;
    if (m_enterBoard) {
      // Cleared at the first tick that uses it, so the board is opened once per owner and a later
      // map load does not open it again.
      m_enterBoard = false;
      lk::MergeLogic::Instance->ShowMergeArea();
    }
    lk::MergeLogic::Instance->Update();
    // The board has no backdrop of its own: while it is played the room under it is hidden, so the
    // board's empty cells do not show furniture through them.
    if (engine::GameObject* room = lk::RoomManager::GetRoomRoot())
      lk::AppExtensions::SetActive(room, !lk::MergeLogic::Instance->IsPlaying());
  });
}

GameManagers::~GameManagers() {
  // A side board still open gives its views back to the scene before the scene goes.
  lk::sideboards::SubGameLogic::ReleaseAll();
  lk::sideboards::MiniGameLogic::ReleaseAll();
  // The instance is dropped and the tutorial managers are forgotten while the managers on the
  // stack are still alive.
  lk::TimeMergeLogic::DropInstance();
  lk::ForgetTutorialManagers();
  // Managers go before the providers, so a manager's destructor can still reach a seam.
  m_made.Clear();
  while (!m_providers.empty()) m_providers.pop_back();
  // Many of the stored steps captured this, so the tables must be empty before the owner is gone.
  lk::ShellTables::ClearAll();
}

}  // namespace app
