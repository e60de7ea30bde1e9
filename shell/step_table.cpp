/*
 * Keeps the named slots that let features hook into the shell's fixed sequences. A table's names
 * and order are set when it is built; Register later puts functions into the slots, and Run or
 * RunOne calls them. Each table enters itself in a process-wide list, which All and ClearAll work
 * from. The shell's own tables are function-local statics that come into being on first use, and
 * MakeAll forces that for the whole set. ConditionTable is the looser counterpart for yes/no
 * questions and accepts any name.
 */
#include "shell/step_table.h"

#include <algorithm>

#include "framework/game_debug.h"
#include "shell/larkespire_app.h"
#include "shell/map_state.h"
#include "shell/start_state.h"

namespace lk {

namespace {
// Every table of the process, so that ClearAll empties them all.
std::vector<StepTable*>& AllTables() {
  // Built on first use, so a table may be constructed during static initialization in any file.
  // The first table's constructor completes this list before the table itself is complete, so at
  // exit the list outlives the static tables and their destructors can still erase from it.
  static std::vector<StepTable*> tables;
  return tables;
}
}  // namespace

// The slots keep views of the names, not copies, so the names must outlive the table; string
// literals do.
StepTable::StepTable(std::string name, std::initializer_list<std::string_view> order) : m_name(std::move(name)) {
  m_steps.reserve(order.size());
  for (std::string_view s : order) m_steps.emplace_back(s, nullptr);
  AllTables().push_back(this);
}

StepTable::~StepTable() { std::erase(AllTables(), this); }

// A second registration replaces the first, so the last one wins. The match is exact, and for an
// unknown name the function is dropped.
bool StepTable::Register(std::string_view step, std::function<void()> fn) {
  for (auto& [name, f] : m_steps)
    if (name == step) {
      f = std::move(fn);
      return true;
    }
  // A misspelt name would leave its feature silently unconnected.
  GameDebug::LogError("StepTable", m_name + " has no step " + std::string(step));
  return false;
}

// An unknown name gives false without a log entry, unlike in Register and RunOne.
bool StepTable::IsRegistered(std::string_view step) const {
  for (const auto& [name, f] : m_steps)
    if (name == step) return static_cast<bool>(f);
  return false;
}

// Registering and clearing only change functions and never add or remove slots, so a step may fill
// another slot during the loop: a later one still runs in this pass, an earlier one waits for the
// next. A step must not replace its own function while it is running.
void StepTable::Run() const {
  for (const auto& step : m_steps)
    if (step.second) step.second();
}

// False has two meanings: an empty slot is normal and stays quiet, while an unknown name is logged
// as an error.
bool StepTable::RunOne(std::string_view step) const {
  for (const auto& [name, f] : m_steps)
    if (name == step) {
      if (!f) return false;
      f();
      return true;
    }
  GameDebug::LogError("StepTable", m_name + " has no step " + std::string(step));
  return false;
}

// Names and order stay, so the slots can be filled again afterwards.
void StepTable::Clear() {
  for (auto& step : m_steps) step.second = nullptr;
}

// Lists empty slots too. The views are those given at construction.
std::vector<std::string_view> StepTable::Order() const {
  std::vector<std::string_view> out;
  out.reserve(m_steps.size());
  for (const auto& step : m_steps) out.push_back(step.first);
  return out;
}

// A copy in order of construction: tables made later are not in it, and a pointer is valid only
// while its table lives.
std::vector<const StepTable*> StepTable::All() { return {AllTables().begin(), AllTables().end()}; }

// Unlike a step table, an unknown name is added rather than refused, so a misspelt one is not
// noticed here. The name is copied, so the caller's text need not last.
void ConditionTable::Register(std::string_view name, std::function<bool()> fn) {
  for (auto& [n, f] : m_entries)
    if (n == name) {
      f = std::move(fn);
      return;
    }
  m_entries.emplace_back(std::string(name), std::move(fn));
}

// The fallback is used both for a name never registered and for one registered with an empty
// function. With fallback false, an unanswered question is therefore a plain no.
bool ConditionTable::Ask(std::string_view name, bool fallback) const {
  for (const auto& [n, f] : m_entries)
    if (n == name) return f ? f() : fallback;
  return fallback;
}

// True only if Ask would call a function instead of using its fallback.
bool ConditionTable::Has(std::string_view name) const {
  for (const auto& [n, f] : m_entries)
    if (n == name) return static_cast<bool>(f);
  return false;
}

// LocalUser.LoadUserDatas stands between the two UserRoomManager steps, so the player's data is
// loaded before the room data. StartState::RegisterShellManagers fills that slot and the
// EffectManager one. Moving a name changes the start-up order for everything around it.
StepTable& ShellTables::StartManagers() {
  static StepTable t("StartManagers", {"UserRoomManager",
                                       "EffectManager",
                                       "LocalUser.LoadUserDatas",
                                       "UserRoomManager.LoadUserRoomData",
                                       "MergeDataManager",
                                       "MergeLevelManager",
                                       "ItemValueManager",
                                       "ActivityManager",
                                       "TaskDailyRewardManager",
                                       "ItemManualManager",
                                       "ContainerStoreManager",
                                       "DialogManager",
                                       "FtueManager",
                                       "GameRewardManager",
                                       "RemindDotManager",
                                       "FingerManager",
                                       "HotAirBalloonManager",
                                       "MergeRaceManager",
                                       "WeeklyGiftManager",
                                       "PiggyBankManager",
                                       "DancePartyManager",
                                       "RankingManager",
                                       "RewardCalenderManager",
                                       "AdsUnlockManager.Init",
                                       "CloudSyncManager.SetSyncLocalObject",
                                       "MailManager",
                                       "GameMailManager"});
  return t;
}

StepTable& ShellTables::FrameTicks() {
  static StepTable t("FrameTicks",
                     {"LocalUser.Update", "UIWindowManager.Update", "UIMainLoading.OnUpdate", "GameAudioManager.Update",
                      "Timer.Update", "NumberEffect.OnUpdate", "AgileManager.Update", "EffectManager.Update",
                      "HeartManager.Update", "CloudLoginManager.Update", "SocialLoginManager.Update",
                      "MergeSyncAdapter.Update", "FtueManager.Update", "MergeRaceManager.Update", "HudManager.Update",
                      "UIMask.Update", "KestrovaPlugin.Update", "MergeEventAnalytics.Update"});
  return t;
}

// The entries spell their ending as PerDayLogic, PredayLogic or PreDayLogic. Register compares
// exactly, so a feature must use the spelling listed here.
StepTable& ShellTables::DailyResets() {
  static StepTable t(
      "DailyResets",
      {"HeartManager.PerDayLogic", "EnergyGiftManager.PredayLogic", "GlobalVars.PurchaseCheck",
       "DailyRewardManager.PreDayLogic", "InfiniteRewardManager.PerDayLogic", "HotAirBalloonManager.PerDayLogic",
       "SubGameManager.PreDayLogic", "TimeMergeManager.PreDayLogic", "StartGiftManager.PredayLogic",
       "BattlePassManager.PerDayLogic", "PiggyBankManager.PerDayLogic", "WeeklyGiftManager.PerDayLogic",
       "StarExchangeManager.PerDayLogic", "EnergyBoosterManager.PerDayLogic"});
  return t;
}

StepTable& ShellTables::MapBoardTicks() {
  static StepTable t("MapBoardTicks",
                     {"MergeLogic.Update", "TimeMergeLogic.Update", "SubGameLogic.Update", "MiniGameLogic.Update"});
  return t;
}

StepTable& ShellTables::MapFeatureTicks() {
  static StepTable t(
      "MapFeatureTicks",
      {"WeekChallengeManager.Check", "HotAirBalloonManager.OnUpdate", "BattlePassManager.OnUpdate",
       "PiggyBankManager.OnUpdate", "WeeklyGiftManager.OnUpdate", "ChainManager.OnUpdate", "NewChainManager.OnUpdate",
       "InfiniteRewardManager.OnUpdate", "RankingManager.OnUpdate", "EnergyGiftManager.OnUpdate"});
  return t;
}

ConditionTable& ShellTables::Conditions() {
  static ConditionTable t;
  return t;
}

std::vector<std::string> ShellTables::AskedConditions() {
  // The shell's own questions, one line each where it asks them (a test reads the sources and
  // keeps this list complete).
  std::vector<std::string> names = {"DancePartyManager.IsActive",
                                    "FlashSalesManager.IsActive",
                                    "FtueManager.IsRunning",
                                    "FtueManager.WaitsForCurrentPop",
                                    "Input.TabKeyDown",
                                    "MapPopManager.NeedPopWindow",
                                    "MergeBaseSettingData.Loaded",
                                    "MergeSyncAdapter.IsWaitingSync",
                                    "StartGiftManager.IsActive",
                                    "Tutorial.ChosenNotStarted",
                                    "Tutorial.Exists",
                                    "Tutorial.InProgress"};
  // Leaves out empty conditions and those the map state answers itself, since nobody has to
  // register them. The search keeps a condition shared by several bundles from being listed twice.
  auto add = [&names](std::string_view condition) {
    if (condition.empty() || MapState::AnswersItself(condition)) return;
    if (std::find(names.begin(), names.end(), condition) == names.end()) names.emplace_back(condition);
  };
  for (const auto& b : MapState::BundleTable()) add(b.loadCondition);
  // A feature bundle with a levelFeature adds nothing, even if its condition is set.
  for (const auto& f : MapState::FeatureBundleTable())
    if (f.levelFeature.empty()) add(f.condition);
  return names;
}

// Calling each accessor is what constructs its table and enters it in the list. Without this, All
// would show only the tables used so far, so a new table accessor needs a line here.
void ShellTables::MakeAll() {
  StartManagers();
  FrameTicks();
  DailyResets();
  MapBoardTicks();
  MapFeatureTicks();
  MapState::Steps();
  StartState::RoomSteps();
  StartState::ServiceSteps();
  StartState::LoginSteps();
  LarkespireApp::InitAppSteps();
  LarkespireApp::WindowSteps();
}

// Step tables keep their slot names, while the condition table loses its entries altogether. It is
// not a StepTable and so not in the list, hence the separate call. A table not made yet is not
// touched, but it starts out empty anyway.
void ShellTables::ClearAll() {
  for (StepTable* t : AllTables()) t->Clear();
  Conditions().Clear();
}

}  // namespace lk
