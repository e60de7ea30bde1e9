/*
 * Carries the map through loading, its running frames and unloading. A load start puts up the
 * loading window, and once that covers the screen its callback picks the room and starts the
 * bundles; OnLoadComplete then builds the board, features, room and popups as a coroutine that
 * yields frames between stages. Other systems are mostly reached by name, through one shared step
 * table for actions and a condition table for yes/no questions. A first load builds everything,
 * while a later one mainly re-enters the room and refreshes displays. After that OnUpdate runs the
 * ticks, announces the room once and keeps trying to start the tutorial. The bucket functions turn
 * player figures into small numbers for the analytics snapshots.
 */
#include "shell/map_state.h"

#include <algorithm>
#include <exception>

#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/worker.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/shell_seams.h"
#include "shell/start_state.h"
#include "shell/windows/ui_loading.h"
#include "shell/windows/ui_main_loading.h"
#include "ui/game_audio_manager.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {
// Without an analytics service the event is dropped silently, so callers needn't check.
void GA(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->GALogEvent(name);
}
void AppEvent(std::string_view name) {
  if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent(name, {});
}
// A design event and its app-analytics twin with "_" for ":".
void Snapshot(const std::string& stem, int32_t n, bool withApp = true) {
  // Snapshot("DiamondSpend", 3) sends "DiamondSpend:3" here and "DiamondSpend_3" as the twin.
  GA(stem + ":" + std::to_string(n));
  if (withApp) AppEvent(stem + "_" + std::to_string(n));
}
bool LevelRule(std::string_view feature) {
  std::optional<int32_t> open = GameServices::Get<IFeatureOpenLevels>().OpenLevel(feature);
  // Holds from two levels before the feature opens, so its bundle can be there in time: one that
  // opens at 10 passes from level 8. A feature without an opening level never passes.
  return open && LocalUser::Current->MergeLevel >= *open - 2;
}
ConditionTable& Ask() { return ShellTables::Conditions(); }
}  // namespace

const std::array<MapState::MapBundle, 34>& MapState::BundleTable() {
  using W = SubscribeWhen;
  // The row count is part of the type, so adding a row means changing the 34 in the declaration as
  // well. The last column is read by LoadConditionHolds; an empty one means the bundle has no
  // condition.
  static const std::array<MapBundle, 34> table = {{
      {"ui/ui_ftue", true, W::Always, ""},
      {"ui/ui_hud", true, W::Always, ""},
      {"ui/ui_gameelement", true, W::Always, ""},
      {"ui/ui_game", true, W::Always, ""},
      {"ui/ui_npc", true, W::Always, ""},
      {"ui/ui_containerstore", true, W::Always, ""},
      {"ui/ui_dialog", true, W::DialogSwitch, ""},
      {"ui/ui_giftboxes", false, W::Always, ""},
      {"ui/ui_rateus", false, W::Always, ""},
      {"ui/ui_weekchallenge", true, W::Always, ""},
      {"ui/ui_mergerace", true, W::Always, ""},
      {"ui/ui_battlepass", true, W::Always, ""},
      {"ui/ui_ranking", true, W::Code319, "Level:Ranking"},
      {"ui/ui_taskdailyreward", true, W::Code319, "TaskDailyRewardManager.IsOpenAble"},
      {"ui/ui_balloon", true, W::Always, "HotAirBalloonManager.IsOpenAble"},
      {"ui/ui_hatlottery", true, W::Always, "HatLotteryManager.IsOpenAble"},
      {"ui/ui_mergerace", true, W::Always, "MergeRaceManager.IsOpenAble"},
      {"ui/ui_infinitereward", true, W::Always, "InfiniteRewardManager.IsOpenAble"},
      {"ui/ui_jewelminer", true, W::Always, "SubGameManager.IsLevelEnough:JewelMiner"},
      {"ui/ui_masterbuilder", true, W::Always, "SubGameManager.IsLevelEnough:MasterBuilder"},
      {"ui/ui_timemerge", true, W::Always, "TimeMergeManager.IsActive:TimeMerge"},
      {"ui/ui_weeklygift", true, W::Always, ""},
      {"ui/ui_spcontainer", true, W::Always, "LocalUser.FinishMainChapter"},
      {"ui/ui_piggybank", true, W::Always, "PiggyBankManager.IsOpenAble"},
      {"ui/ui_hudlanguages", false, W::NotCode319Or351, ""},
      {"ui/ui_tutorial", false, W::Always, ""},
      {"ui/ui_startergift", true, W::Always, "StartGiftManager.NotClosed"},
      {"ui/ui_rewardcalender", true, W::Always, "RewardCalenderManager.IsActive"},
      {"ui/ui_energygift", true, W::Always, ""},
      {"ui/ui_upgradegift", true, W::Code305, "GlobalVars.CanGetUpgrade30200Reward"},
      {"ui/ui_discount", true, W::Always, "GlobalVars.isDiscountUser"},
      {"ui/ui_linechangenotice", true, W::Always, "GlobalVars.WaittingLineChangeNotice"},
      {"ui/ui_energybooster", true, W::Always, "EnergyBoosterManager.IsOpenAble"},
      {"ui/ui_dancingparty", true, W::Always, "DancePartyManager.IsActive"},
  }};
  return table;
}

// Drives TryLoadBundle. A row names either a level feature or a condition; the condition is asked
// only where the level feature is empty.
const std::array<MapState::FeatureBundle, 15>& MapState::FeatureBundleTable() {
  static const std::array<FeatureBundle, 15> table = {{
      {"ui/ui_balloon", "HotAirBloon", "", false, false},
      {"ui/ui_hatlottery", "HatLottery", "", false, false},
      {"ui/ui_infinitereward", "InfiniteReward", "", false, false},
      {"ui/ui_battlepass", "BattlePass", "", false, false},
      {"ui/ui_jewelminer", "JewelMiner", "", false, false},
      {"ui/ui_masterbuilder", "MasterBuilder", "", false, false},
      {"ui/ui_timemerge", "TimeMerge", "", false, false},
      {"ui/ui_weekchallenge", "WeekChallenge", "", false, true},
      {"ui/ui_mergerace", "MergeRace", "", false, true},
      {"ui/ui_piggybank", "PiggyBank", "", false, false},
      {"ui/ui_energybooster", "", "EnergyBoosterManager.IsOpenAble", false, false},
      {"ui/ui_dancingparty", "", "DancePartyManager.IsActive", false, false},
      {"ui/ui_ranking", "Ranking", "", true, false},
      {"ui/ui_taskdailyreward", "", "TaskDailyRewardManager.IsOpenAble", true, false},
      {"ui/ui_rewardcalender", "", "RewardCalenderManager.IsActive", false, false},
  }};
  return table;
}

StepTable& MapState::Steps() {
  // One table shared by all MapState objects and built on first use. The code here runs its steps
  // one by one by name, so their order is set by the calls and not by this list.
  static StepTable t(
      "MapState",
      {// loading
       "FtueManager.SubscribeSave", "DancePartyManager.Init", "HudManager.PageTo2", "UserMergeData.ReadAhead",
       // completion: board
       "EnergyBoosterManager.Reload", "ChainManager.Create", "MergeLogic.Create", "MergeTaskManager.Create",
       "MergeLogic.InitGame", "SubTaskManager.InitRunningData", "ChainManager.CheckDisuse",
       // completion: features
       "BattlePassManager", "WeekChallengeManager", "HeartManager.LoadHeart", "HudManager.Create",
       "InfiniteRewardManager", "SubGameManager.OnEnterGame", "StartGiftManager.StartCountDown",
       // completion: room and popups
       "UIFtue.Create", "UIResPanel.ShowPanel", "Notices", "HudManager.Show", "MapPopManager.CheckPopWindow",
       "UIPreGameTips.Unload", "UIMergeItemBar.Reloaded", "UIMergeItemBar.Reload",
       // completion: camera and events
       "FocusBuildingCamera", "ReloadDetectActive", "HatLotteryManager.Init", "FlashSalesManager.Init",
       // completion: end
       "MergeEventAnalytics.Track_first_enter_map", "MergeEventAnalytics.OnLogin",
       // reload and unload
       "UIResPanel.RefreshAll", "FocusBuildingCamera.RefreshFocusData", "MergeLogic.UnloadGame",
       "UserRoomManager.ClearFurnitures",
       // frame driver
       "UIDevelop.Toggle", "FtueManager.TryStart"});
  return t;
}

// A room index of -1 stands for the room the user is viewing, which needs LocalUser::Current to be
// set.
MapState::MapState(int32_t roomIndex)
    : m_roomIndex(roomIndex == -1 ? LocalUser::Current->CurrentViewRoomIndex : roomIndex) {}

void MapState::OnLoadStateParameters(State* newState) {
  // The cast is to a reference, so a state of another type throws std::bad_cast.
  auto& next = dynamic_cast<MapState&>(*newState);
  // Keeps the room being left before the index is overwritten; OnStateReload needs it to unload
  // that room.
  m_oldRoomIndex = m_roomIndex;
  m_roomIndex = next.m_roomIndex;
}

void MapState::OnPreLoad(State*) {
  if (Ask().Ask("DancePartyManager.IsActive", false)) Steps().RunOne("DancePartyManager.Init");
}

// Evaluated once, while subscribing; a later change of the project code or switch does not add or
// drop a bundle.
bool MapState::SubscribedNow(SubscribeWhen when) const {
  const int64_t code = MergeProjectSetting::CurrentCode();
  switch (when) {
    case SubscribeWhen::Always:
      return true;
    case SubscribeWhen::DialogSwitch:
      return ModuleSwitch::IsOn(&ModuleSwitch::Dialog);
    case SubscribeWhen::Code319:
      return code == 319;
    case SubscribeWhen::NotCode319Or351:
      return code != 319 && code != 351;
    case SubscribeWhen::Code305:
      return code == 305;
  }
  return false;
}

// Names the conditions that LoadConditionHolds answers without the condition table, so the two
// must be changed together. Any "Level:" name matches here, but only "Level:Ranking" has a branch
// there.
bool MapState::AnswersItself(std::string_view condition) {
  return condition.starts_with("Level:") || condition == "LocalUser.FinishMainChapter" ||
         condition == "GlobalVars.CanGetUpgrade30200Reward" || condition == "GlobalVars.isDiscountUser" ||
         condition == "GlobalVars.WaittingLineChangeNotice";
}

bool MapState::LoadConditionHolds(std::string_view condition) {
  if (condition.empty()) return true;
  if (condition == "Level:Ranking") return LevelRule("Ranking");
  if (condition == "LocalUser.FinishMainChapter") return LocalUser::Current->FinishMainChapter();
  if (condition == "GlobalVars.CanGetUpgrade30200Reward") return GlobalVars::CanGetUpgrade30200Reward();
  if (condition == "GlobalVars.isDiscountUser") return GlobalVars::isDiscountUser;
  if (condition == "GlobalVars.WaittingLineChangeNotice") return GlobalVars::WaittingLineChangeNotice();
  // A feature this build lacks never opens, so its bundle is not loaded.
  return Ask().Ask(condition, false);
}

void MapState::SubscribeBundles() {
  for (const MapBundle& b : BundleTable()) {
    // This gate is decided now, whereas the load condition below is handed over as a function and
    // answered when it is called.
    if (!SubscribedNow(b.when)) continue;
    if (b.loadCondition.empty()) {
      SubscribeBundle(std::string(b.bundle), b.atlas);
    } else {
      // The view points at a string literal in the static table, so the lambda can keep it without
      // a copy.
      std::string_view cond = b.loadCondition;
      SubscribeBundleWitchCondition(
          std::string(b.bundle), [cond] { return LoadConditionHolds(cond); }, b.atlas);
    }
  }
  GameBundleManager::RegisterPreDownloadRule("RemoteBundles", [] {
    std::vector<std::string> list = GameServices::Get<IGameRewards>().RemoteBundles();
    // Taken before the list is moved away, since the moved list can't be relied on to keep its
    // contents.
    const bool enabled = !list.empty();
    return std::make_pair(enabled, std::move(list));
  });
}

// Subscribing has to come before OnMapStateStart, which may load the subscribed bundles at once
// when there is no loading window.
void MapState::OnFirstLoadStart() {
  Steps().RunOne("FtueManager.SubscribeSave");
  SubscribeBundles();
  // The board's records parse on workers while the map loads, not on the frame that builds the board.
  Steps().RunOne("UserMergeData.ReadAhead");
  OnMapStateStart(true);
}

// Does not subscribe again; the same bundle list would otherwise be entered a second time.
void MapState::OnSecondLoadStart() { OnMapStateStart(false); }

void MapState::OnMapStateStart(bool isFirst) {
  SetMinLoadTime(1.0f);
  UILoading* loading = nullptr;
  if (UIWindowManager::Instance) {
    try {
      loading = UIWindowManager::Instance->Get<UILoading>();
    } catch (const std::exception& e) {
      // The cover is only a cover: without its template the map loads in plain sight.
      GameDebug::LogError(Name(), std::string("the map loads without its loading window: ") + e.what());
    }
  }
  // Runs once the loading window covers the screen, or directly when there is none. On a reload
  // the old room is released first, before the new one is prepared.
  auto onShown = [this, isFirst] {
    if (!isFirst) OnStateReload();
    if (App::Instance) App::Instance->UnLoad<StartState>();
    if (GameServices::Get<ICloudClient>().SyncDataToClient()) {
      // Synced server data can change which room is available, so the index is read again before
      // the room is prepared.
      m_roomIndex = LocalUser::Current->AvailableRoomIndex;
      GameDebug::Log(Name(), "server data has sync to client!");
    }
    GameServices::Get<IRoomLoading>().PrepareLoadRoom(m_roomIndex);
    LoadSubscribeBundles();
  };
  if (!loading) {
    // No window manager or no loading window: nothing to wait for, the bundles load at once.
    onShown();
    return;
  }
  // The callbacks keep this and the bare window pointer, so both must outlive the load. The window
  // hides itself when the state reports complete, and the load counts as finished only once the
  // window's showing has ended.
  loading->SetDuration(0)->OnShowOver(onShown)->AutoHideCondition([this] { return IsComplete(); });
  loading->ShowLoading();
  SetLoadingFinishedCondition([loading] { return loading->EndShow(); });
}

// Names the bundles of the room after the available one: id 12 gives "room/room12" and
// "room/room12_initial". The list is empty when there is no further room, the id is negative or
// the room ships in the package.
std::vector<std::string> MapState::NextRoomBundles() {
  const int32_t next = LocalUser::Current->AvailableRoomIndex + 1;
  if (next >= GameServices::Get<IGameRewards>().MaxRoomCount()) return {};
  const int32_t roomId = GameServices::Get<IRoomLoading>().GetRoomId(next);
  if (roomId < 0 || GameServices::Get<IRoomLoading>().IsInPackageRoom(roomId)) return {};
  const std::string room = "room/room" + std::to_string(roomId);
  GameDebug::Log("PreloadBundle", "Add Preload Next Room Bundle: room" + std::to_string(roomId));
  return {room, room + "_initial"};
}

void MapState::OnStateReload() {
  // Reloading the same room must not unload it, as it is about to be entered again.
  if (m_roomIndex != m_oldRoomIndex) GameServices::Get<IRoomLoading>().PrepareUnLoadRoom(m_oldRoomIndex);
  // The list is worked out whenever the rule is called, so it follows the user's progress. The
  // rule stays enabled even if the list is empty.
  GameBundleManager::RegisterPreDownloadRule("NextRoom", [] { return std::make_pair(true, NextRoomBundles()); });
  Steps().RunOne("HudManager.PageTo2");
}

engine::Task MapState::OnReloadComplete() {
  Steps().RunOne("UIResPanel.RefreshAll");
  Steps().RunOne("FocusBuildingCamera.RefreshFocusData");
  // OnLoadComplete checks this flag for the steps that only a reload needs.
  m_isReload = true;
  co_await engine::NextFrame{};
}

void MapState::SetBar(float progress) const {
  if (UIMainLoading::Instance) UIMainLoading::Instance->SetProcess(progress);
}

// The board and the task manager are both created before InitGame, and the subtask data is set up
// after it; keep that order.
void MapState::LoadMergeGame() {
  if (engine::GameObject* mask = engine::Scene::Main().Find("Scene/Room/RoomMask")) mask->SetActive(true);
  Steps().RunOne("MergeLogic.Create");
  Steps().RunOne("MergeTaskManager.Create");
  Steps().RunOne("MergeLogic.InitGame");
  Steps().RunOne("SubTaskManager.InitRunningData");
}

// Splits 2 * mergeLevel - 20 into powers of two and answers the exponents, highest first. Level 15
// gives 10, which is 8 + 2, so the answer is {3, 1}. Level 10 or lower gives an empty list, and
// exponent 0 never occurs because the number is even.
std::vector<int32_t> MapState::CompensationLevels(int32_t mergeLevel) {
  std::vector<int32_t> levels;
  int32_t n = 2 * mergeLevel - 20;
  for (int32_t bit = 30; bit >= 0 && n > 0; --bit)
    if (n & (1 << bit)) levels.push_back(bit);
  return levels;
}

void MapState::GrantUpgradeCompensation() {
  if (!GlobalVars::CanGetUpgrade30200Reward()) return;
  // Cleared before anything is granted, so the compensation can't be paid twice. Players at level
  // 10 or below use up the flag too and get nothing.
  GlobalVars::SetCanGetUpgrade30200Reward(false);
  const int32_t level = LocalUser::Current->MergeLevel;
  if (level <= 10) return;
  GlobalVars::WaittingPopUpgradeRewardWindow = true;
  const std::vector<int32_t> levels = CompensationLevels(level);
  for (size_t i = 0; i < kCompensationGroups.size(); ++i) {
    std::vector<std::pair<int32_t, int32_t>> products;
    // The product id is the group times 100 plus the exponent: group 7 with exponent 3 gives 703.
    // Exponents stop at 30, so they never spill into the group's digits.
    for (int32_t k : levels) products.emplace_back(kCompensationGroups[i] * 100 + k, 1);
    GameServices::Get<IGameRewards>().AcceptMergeItemReward(kCompensationBoxes[i], products, "UpgradeReward");
  }
  GameServices::Get<IGameRewards>().RewardsFinished();
}

engine::Task MapState::OnLoadComplete() {
  // Read once so that every stage takes the same path, even if the member changes while the
  // coroutine is suspended.
  const bool first = isFirstLoad;
  StepTable& steps = Steps();

  // Holds the tutorial back until OnUpdate has seen the loading window go and announced the room.
  m_needCheckEnterRoomDialog = true;
  // On the real clock this step waits, frame after frame, for the workers to decode the room's
  // atlases rather than its frame waiting for them; on fixed frames the load waits (and repeats).
  if (!engine::Worker::LateAnswersWait())
    while (!GameServices::Get<IRoomLoading>().PrepareRoomAtlas(m_roomIndex)) co_await engine::NextFrame{};
  GameServices::Get<IRoomLoading>().LoadRoomAtlas(m_roomIndex);
  // Only a first load moves the bar, and each move is followed by a frame break so that the new
  // value can be drawn.
  if (first) {
    SetBar(0.91f);
    co_await engine::NextFrame{};
  }

  if (engine::GameObject* mask = engine::Scene::Main().Find("Scene/Room/RoomMask")) mask->SetActive(false);
  steps.RunOne("EnergyBoosterManager.Reload");
  if (first) {
    // The chains are created before the board is built, and the check for disused ones follows
    // once the board exists.
    steps.RunOne("ChainManager.Create");
    LoadMergeGame();
    steps.RunOne("ChainManager.CheckDisuse");
    SetBar(0.95f);
    co_await engine::NextFrame{};

    steps.RunOne("BattlePassManager");
    steps.RunOne("WeekChallengeManager");
    steps.RunOne("HeartManager.LoadHeart");
    steps.RunOne("HudManager.Create");
    // Either sign of a purchase is enough: the saved "RemoveAD" flag or a purchase total above
    // zero.
    if (DB::GetInt("RemoveAD", 0) == 1 ||
        (Seam<IShellAnalytics>::Find() && Seam<IShellAnalytics>::Find()->TotalPurchase() > 0))
      GameServices::Get<IPluginHub>().TagPurchaseForAds();
    steps.RunOne("InfiniteRewardManager");
    steps.RunOne("SubGameManager.OnEnterGame");
    if (Ask().Ask("StartGiftManager.IsActive", false)) steps.RunOne("StartGiftManager.StartCountDown");
    GrantUpgradeCompensation();
    if (!GlobalVars::GotBasketUser() && GameServices::Get<IGameRewards>().CurrentChapterId() > 5)
      GameServices::Get<IGameRewards>().SendContainerBasket();
    // The subscription is made once per state object; a second one would run OnAfterBuySuccess
    // twice for each purchase.
    if (!m_purchaseHooked) {
      m_purchaseHooked = true;
      GameServices::Get<IPluginHub>().SubscribeAfterBuySuccess([this] { OnAfterBuySuccess(); });
    }
    TryLoadBundle();
    SetBar(0.96f);
    co_await engine::NextFrame{};

    steps.RunOne("UIFtue.Create");
    steps.RunOne("UIResPanel.ShowPanel");
    steps.RunOne("Notices");
    GameServices::Get<IRoomLoading>().EnterAvaliableRoom(m_roomIndex);
    steps.RunOne("HudManager.Show");
    steps.RunOne("MapPopManager.CheckPopWindow");
    steps.RunOne("UIPreGameTips.Unload");
    SetBar(0.97f);
    co_await engine::NextFrame{};
  } else {
    if (m_isReload) steps.RunOne("UIMergeItemBar.Reloaded");
    GameServices::Get<IRoomLoading>().EnterAvaliableRoom(m_roomIndex);
  }

  // An amount of 0 announces no gain; it gives coin and diamond listeners a reason to update after
  // either kind of load.
  LocalUser::RefreshAddCoin(0);
  LocalUser::RefreshAddDiamond(0);
  steps.RunOne("FocusBuildingCamera");
  if (m_isReload) {
    steps.RunOne("ReloadDetectActive");
    if (GlobalVars::ReleaseUnusedAssets) GlobalVars::ReleaseUnusedAssets();
  }
  steps.RunOne("HatLotteryManager.Init");
  if (Ask().Ask("FlashSalesManager.IsActive", false)) steps.RunOne("FlashSalesManager.Init");
  if (first) {
    SetBar(0.99f);
    co_await engine::NextFrame{};
  }

  // Unlocking comes after the build stages, so moving a step across this line changes whether its
  // database writes happen under the lock.
  DB::UnlockWrite();
  steps.RunOne("MergeEventAnalytics.Track_first_enter_map");
  if (first) {
    if (UIMainLoading* bar = UIMainLoading::Instance) {
      bar->SetProcess(1);
      bar->OnLoadComplete();
      // The bar is not touched after this call. SetBar looks the instance up each time and does
      // nothing when there is none.
      bar->Destory();
    }
    engine::Log::Info("MapState: the map is loaded");
    steps.RunOne("MergeEventAnalytics.OnLogin");
  }
  // Unlike the sync in OnMapStateStart, this one leaves m_roomIndex alone, since the room has
  // already been entered.
  if (GameServices::Get<ICloudClient>().SyncDataToClient()) GameDebug::Log(Name(), "server data has sync to client!");
  if (GlobalVars::ReleaseUnusedAssets) GlobalVars::ReleaseUnusedAssets();
  co_await engine::NextFrame{};
}

void MapState::OnAfterComplete() { GameAudioManager::AutoPlayMusic(); }

// Brings in feature bundles that have become due. It can be called repeatedly, because bundles
// already loaded are skipped.
void MapState::TryLoadBundle() {
  if (App::IsEditorMode()) return;
  const int64_t code = MergeProjectSetting::CurrentCode();
  for (const FeatureBundle& f : FeatureBundleTable()) {
    if (f.needsCode319 && code != 319) continue;
    // A level feature is due two levels early through LevelRule; a condition has to hold right
    // now.
    const bool due = f.levelFeature.empty() ? Ask().Ask(f.condition, false) : LevelRule(f.levelFeature);
    if (!due) continue;
    const std::string bundle(f.bundle);
    const bool reloadBar = f.reloadItemBar;
    // Captures the flag by value, since a request can finish long after the loop has moved on to
    // other rows.
    auto onComplete = [reloadBar] {
      if (reloadBar) Steps().RunOne("UIMergeItemBar.Reload");
    };
    GameDebug::Log("CheckBundle", "Start check " + bundle);
    if (GameBundleManager::ExistInLocal(bundle)) {
      if (GameBundleManager::HasLoaded(bundle)) continue;
      GameDebug::Log("CheckBundle", "load " + bundle);
      GameBundleManager::LoadBundle(bundle, true)
          .OnComplete([onComplete](IBundleRequestState&) { onComplete(); })
          .Start();
    } else {
      GameDebug::Log("CheckBundle", "Try download " + bundle);
      // Downloading doesn't load the bundle, so the load is chained to the end of the download and
      // the item bar is refreshed only after that.
      GameBundleManager::DownloadBundle(bundle)
          .OnComplete([bundle, onComplete](IBundleRequestState&) {
            GameDebug::Log("CheckBundle", "Download complete" + bundle);
            GameBundleManager::LoadBundle(bundle, true)
                .OnComplete([onComplete](IBundleRequestState&) { onComplete(); })
                .Start();
          })
          .Start();
    }
  }
}

// The board and furniture go first, then the room and the pool. Releasing unused assets comes
// last, because assets still held by any of these would not count as unused.
void MapState::OnUnLoad() {
  Steps().RunOne("MergeLogic.UnloadGame");
  Steps().RunOne("UserRoomManager.ClearFurnitures");
  GameServices::Get<IRoomLoading>().PrepareUnLoadRoom(m_roomIndex);
  Pool().Dispose();
  if (GlobalVars::ReleaseUnusedAssets) GlobalVars::ReleaseUnusedAssets();
}

// Runs every frame and gives up at the first obstacle, so the tutorial starts on the first frame
// in which nothing stands in its way.
void MapState::TryStartTutorial() {
  if (Ask().Ask("FtueManager.IsRunning", false)) return;
  // An open popup blocks the start unless it is "UIGetMoreHeart" or the tutorial is waiting for
  // that very popup.
  if (UIWindowManager* m = UIWindowManager::Instance)
    if (m->CurrentPop && m->CurrentPop->Name != "UIGetMoreHeart" && !Ask().Ask("FtueManager.WaitsForCurrentPop", false))
      return;
  if (Ask().Ask("MergeSyncAdapter.IsWaitingSync", false)) return;
  if (m_needCheckEnterRoomDialog) return;
  // The popup queue may pop its next window when asked, so it is asked last, every frame in which
  // the checks before it pass.
  if (Ask().Ask("MapPopManager.NeedPopWindow", false)) return;
  if (App::Instance && App::Instance->GlobalFlowManager && App::Instance->GlobalFlowManager->IsRunning()) return;
  Steps().RunOne("FtueManager.TryStart");
}

// Board ticks run first and feature ticks last. The room is announced before the tutorial check,
// so both can happen in one frame.
void MapState::OnUpdate() {
  ShellTables::MapBoardTicks().Run();
  if (App::DevelopMode() && Ask().Ask("Input.TabKeyDown", false)) Steps().RunOne("UIDevelop.Toggle");
  if (m_needCheckEnterRoomDialog) {
    UIWindowManager* m = UIWindowManager::Instance;
    UIWindow* loading = m ? m->Get("UILoading") : nullptr;
    if (!loading || !loading->Activite()) {
      // Cleared before the announcement, which therefore goes out once per load.
      m_needCheckEnterRoomDialog = false;
      GameServices::Get<IRoomLoading>().TriggerOnEnterRoom(m_roomIndex);
    }
  }
  TryStartTutorial();
  ShellTables::MapFeatureTicks().Run();
}

void MapState::OnAfterBuySuccess() {
  // Any successful purchase ends the discount, and the message is sent only if there was one to
  // end.
  if (GlobalVars::isDiscountUser) {
    GlobalVars::isDiscountUser = false;
    DB::DeleteKey("LogedStartDiscount");
    MessageCenter::SendMessage(MessageName::ON_DISCOUNT_CHANGE);
  }
  LocalUser& user = *LocalUser::Current;
  // At this point the field still holds the time of the purchase before this one; it is empty if
  // none is known, and no interval is logged then.
  if (!user.lastPurchaseTime.empty()) {
    int64_t ticks = 0;
    bool ok = false;
    try {
      size_t used = 0;
      ticks = std::stoll(user.lastPurchaseTime, &used);
      // The whole text must be a number: "123abc" parses as 123 but uses 3 of 6 characters and is
      // refused. Text without digits or out of range throws and ends up refused too.
      ok = used == user.lastPurchaseTime.size() && ticks >= 0;
    } catch (const std::exception&) {
      ok = false;
    }
    if (!ok) {
      GameDebug::LogError(Name(), "lastPurchaseTime is not a number: " + user.lastPurchaseTime);
    } else {
      const engine::DateTime then(ticks);
      // Counts calendar days, so a purchase at 23:59 and the next at 00:01 are one day apart.
      const int64_t days = static_cast<int64_t>((GlobalVars::TimeNow().Date() - then.Date()).TotalDays());
      // Longer gaps are all logged as 15. A negative gap, as after the clock was set back, isn't
      // logged.
      const int64_t d = std::min<int64_t>(days, 15);
      if (d >= 0) GA("PurchaseInterval:" + std::to_string(d));
    }
  }
  // Has to stay last: taken earlier, the stored time would replace the previous purchase before
  // the interval is measured.
  user.lastPurchaseTime = engine::Prefs::Get().GetString("LastPurchaseTime", "");
}

// Tests the lower edges from the top down, so the order of the lines matters: 4 gives 2, 5 gives
// 3, and 0 or less gives 0.
int32_t MapState::AreaEmptyBucket(int32_t n) {
  if (n >= 30) return 5;
  if (n >= 15) return 4;
  if (n >= 5) return 3;
  if (n >= 3) return 2;
  if (n >= 1) return 1;
  return 0;
}

// One bucket per hundred: 250 gives 2, 1999 gives 19, and 2000 or more gives 20. Negative input is
// raised to 0.
int32_t MapState::EnergyCostBucket(int32_t used) {
  const int32_t n = used < 2000 ? used / 100 : 20;
  return std::max(n, 0);
}

// Answers the index of the first limit that is not exceeded: 20 gives 0, 21 gives 1, and anything
// above 1000 gives 12.
int32_t MapState::RemainDiamondBucket(int32_t d) {
  static constexpr std::array<int32_t, 12> limits = {20, 40, 60, 80, 100, 140, 180, 300, 400, 600, 800, 1000};
  for (size_t i = 0; i < limits.size(); ++i)
    if (d <= limits[i]) return static_cast<int32_t>(i);
  return 12;
}

// Works like RemainDiamondBucket with its own limits: 35 falls under 40 and gives 3. Inserting a
// limit would shift the meaning of every later bucket.
int32_t MapState::SpendDiamondBucket(int32_t s) {
  static constexpr std::array<int32_t, 12> limits = {10, 20, 30, 40, 50, 60, 80, 100, 150, 250, 500, 1000};
  for (size_t i = 0; i < limits.size(); ++i)
    if (s <= limits[i]) return static_cast<int32_t>(i);
  return 12;
}

int32_t MapState::BagUnlockBucket(int32_t n) {
  if (n >= 49) return 4;
  if (n >= 25) return 3;
  if (n >= 16) return 2;
  if (n >= 11) return 1;
  return 0;
}

// Less than a full day answers -1, which LogLastPurchaseTime takes as "don't log". Days 1 to 15
// stand for themselves, then the ranges widen: 20 gives 16 and 40 gives 18.
int32_t MapState::LastPurchaseBucket(int64_t d) {
  if (d < 1) return -1;
  if (d <= 15) return static_cast<int32_t>(d);
  if (d <= 22) return 16;
  if (d <= 30) return 17;
  if (d <= 45) return 18;
  return 19;
}

// Levels up to 50 stand for themselves. Up to 100 the integer division rounds down to a multiple
// of five, so 57 gives 55 and 51 joins 50; everything higher is 101.
int32_t MapState::UserLevelBucket(int32_t level) {
  if (level <= 50) return level;
  if (level <= 100) return level / 5 * 5;
  return 101;
}

void MapState::LogAreaEmpty() {
  Snapshot("EmptyAreaCount", AreaEmptyBucket(GameServices::Get<IGameRewards>().EmptyAreaCount()));
}

void MapState::LogYesterdayEnergyCost() {
  Snapshot("PerDayUseHeart", EnergyCostBucket(GameServices::Get<IShellEconomy>().PerDayUseHeart()));
  // Reset only after the snapshot has read it, so that the next one starts from zero.
  GameServices::Get<IShellEconomy>().SetPerDayUseHeart(0);
}

void MapState::LogRemainDiamond() { Snapshot("DiamondInventory", RemainDiamondBucket(LocalUser::Current->Diamond)); }

// Reports what UseDiamond has added up since the last call, then clears it; calling it twice in a
// row logs bucket 0 the second time.
void MapState::LogSpendDiamond() {
  Snapshot("DiamondSpend", SpendDiamondBucket(LocalUser::PerDayUseDiamond()));
  LocalUser::SetPerDayUseDiamond(0);
}

void MapState::LogBagUnlockProgress() {
  Snapshot("BagUnlockCount", BagUnlockBucket(GameServices::Get<IGameRewards>().BagUnlockCount()));
}

void MapState::LogBattlePassLevel() {
  // Without an index nothing is logged, rather than a made-up level.
  if (std::optional<int32_t> index = GameServices::Get<IShellEconomy>().BattlePassLogIndex())
    Snapshot("BattlePassLevel", *index);
}

void MapState::LogLastPurchaseTime() {
  std::optional<int64_t> last = GameServices::Get<IPluginHub>().LastPurchaseTicks();
  if (GameServices::Get<IPluginHub>().PurchaseCount() < 1 || !last) return;
  // Measures elapsed time and drops the fraction, so 30 hours are 1 day; OnAfterBuySuccess counts
  // calendar days instead.
  const int64_t days = static_cast<int64_t>((GlobalVars::TimeNow() - engine::DateTime(*last)).TotalDays());
  const int32_t n = LastPurchaseBucket(days);
  if (n >= 0) Snapshot("PurchaseIntervalPerday", n);
}

// The false leaves out the app-analytics twin, so only the design event is sent.
void MapState::LogUserLevel() { Snapshot("CurrentUserLevel", UserLevelBucket(LocalUser::Current->MergeLevel), false); }

}  // namespace lk
