// The map state: its room, its bundle table by project code, the next-room rule, the level-gated
// bundle fetch, the upgrade compensation, the purchase hook, the tutorial start and the snapshot
// buckets; and a room change on the booted game.
#include "tests/shell/boot_support.h"

namespace {

// Exercises the rules of the map state mostly on bare MapState objects, without entering a map.
// Their inputs are shared globals: the project code, the local user, the stored values and the
// fake services, so a test sets these first and then calls one rule. Results are read from return
// values, the journal or counters registered as steps. A second fixture further down boots the
// game and reloads the live map state.
class MapStateTest : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    // The current project is a global that UseCode replaces, so it is kept here and put back in
    // TearDown.
    savedProject = lk::MergeProjectSetting::m_current;
  }
  void TearDown() override {
    lk::MergeProjectSetting::m_current = savedProject;
    BootTest::TearDown();
  }
  // The new project has just its code set, which is enough for the rules that choose by code.
  void UseCode(int64_t code) {
    auto p = std::make_shared<lk::KsProject>();
    p->code = code;
    lk::MergeProjectSetting::m_current = p;
  }
  // Reduces a subscription to its bundle name and whether it waits for a condition; the condition
  // itself is not run.
  static std::map<std::string, bool> Subscribed(const lk::MapState& s) {
    std::map<std::string, bool> out;  // bundle -> has a load condition
    for (const auto& b : s.SubscribedBundles()) out[b.bundle] = static_cast<bool>(b.loadCondition);
    return out;
  }
  std::shared_ptr<lk::KsProject> savedProject;
};

TEST_F(MapStateTest, MinusOneMeansTheCurrentViewRoom) {
  lk::LocalUser::Current->CurrentViewRoomIndex = 3;
  EXPECT_EQ(lk::MapState(-1).GetCurrentRoomIndex(), 3);
  EXPECT_EQ(lk::MapState(5).GetCurrentRoomIndex(), 5);
}

TEST_F(MapStateTest, TheBundleTableHasThirtyFourEntriesSubscribedByProjectCode) {
  EXPECT_EQ(lk::MapState::BundleTable().size(), 34u);
  struct Case {
    int64_t code;
    bool ranking, hudLanguages, upgradeGift;
  };
  // Code 351 gets none of the optional bundles, 319 the ranking pair, 305 the languages and the
  // upgrade gift, and 318 the languages alone.
  for (Case c : {Case{351, false, false, false}, Case{319, true, false, false}, Case{305, false, true, true},
                 Case{318, false, true, false}}) {
    UseCode(c.code);
    lk::MapState s(0);
    // The project code decides what is subscribed here, so UseCode has to come first.
    s.SubscribeBundles();
    auto got = Subscribed(s);
    EXPECT_EQ(got.count("ui/ui_ranking") > 0, c.ranking) << c.code;
    EXPECT_EQ(got.count("ui/ui_taskdailyreward") > 0, c.ranking) << c.code;
    EXPECT_EQ(got.count("ui/ui_hudlanguages") > 0, c.hudLanguages) << c.code;
    EXPECT_EQ(got.count("ui/ui_upgradegift") > 0, c.upgradeGift) << c.code;
    if (c.ranking) {
      EXPECT_TRUE(got["ui/ui_ranking"]);
      EXPECT_TRUE(got["ui/ui_taskdailyreward"]);
    }
    EXPECT_FALSE(got["ui/ui_hud"]);
    EXPECT_TRUE(got["ui/ui_balloon"]);
  }
}

TEST_F(MapStateTest, TheRankingBundleLoadsTwoLevelsBeforeItsFeatureOpens) {
  UseCode(319);
  services.openLevels["Ranking"] = 10;
  lk::MapState s(0);
  s.SubscribeBundles();
  // The condition reads the user's level when it is called. One copy therefore answers for both
  // levels without subscribing again.
  std::function<bool()> cond;
  for (const auto& b : s.SubscribedBundles())
    if (b.bundle == "ui/ui_ranking") cond = b.loadCondition;
  ASSERT_TRUE(cond);
  // The feature opens at 10, so loading starts at 10 - 2 = 8: level 7 is refused and level 8
  // accepted.
  lk::LocalUser::Current->MergeLevel = 7;
  EXPECT_FALSE(cond());
  lk::LocalUser::Current->MergeLevel = 8;
  EXPECT_TRUE(cond());
}

TEST_F(MapStateTest, TheNextRoomRuleListsTheNextRoomUnlessLastOrInThePackage) {
  // With index 2 available, the next room is index 3. The bundles are named by its id 30, not by
  // its index.
  services.roomIds = {{3, 30}};
  lk::LocalUser::Current->AvailableRoomIndex = 2;
  services.maxRooms = 4;
  EXPECT_EQ(lk::MapState::NextRoomBundles(), (std::vector<std::string>{"room/room30", "room/room30_initial"}));
  // Three rooms have indexes 0 to 2, so index 3 does not exist and nothing is listed.
  services.maxRooms = 3;
  EXPECT_TRUE(lk::MapState::NextRoomBundles().empty());
  services.maxRooms = 4;
  // The package is checked by room id, hence 30 and not 3.
  services.inPackage = {30};
  EXPECT_TRUE(lk::MapState::NextRoomBundles().empty());
}

// The levels above 10 are split into powers of two, and level n stands for 2^(n-1). Level 13
// leaves 3 = 2 + 1, giving {2, 1}; level 17 leaves 7 = 4 + 2 + 1, giving {3, 2, 1}; level 18
// leaves 8, giving {4}.
TEST_F(MapStateTest, CompensationLevelsArePowersOfTwoLargestFirst) {
  EXPECT_EQ(lk::MapState::CompensationLevels(11), (std::vector<int32_t>{1}));
  EXPECT_EQ(lk::MapState::CompensationLevels(13), (std::vector<int32_t>{2, 1}));
  EXPECT_EQ(lk::MapState::CompensationLevels(17), (std::vector<int32_t>{3, 2, 1}));
  EXPECT_EQ(lk::MapState::CompensationLevels(18), (std::vector<int32_t>{4}));
  EXPECT_TRUE(lk::MapState::CompensationLevels(10).empty());
}

TEST_F(MapStateTest, TheUpgradeCompensationClearsItsFlagFirstAndGrantsAboveLevelTen) {
  // The flag holds in the code-305 build until the gift is taken.
  UseCode(305);
  // The stored key marks the gift as taken, so deleting it makes the gift available again.
  auto arm = [] { lk::DB::DeleteKey("GetUpgradeGift30200"); };
  arm();
  ASSERT_TRUE(lk::GlobalVars::CanGetUpgrade30200Reward());
  lk::LocalUser::Current->MergeLevel = 10;
  lk::MapState::GrantUpgradeCompensation();
  // The flag is used up even at level 10, where nothing is granted. Reaching level 11 later would
  // not bring the gift back.
  EXPECT_FALSE(lk::GlobalVars::CanGetUpgrade30200Reward());
  EXPECT_TRUE(journal.empty());
  EXPECT_FALSE(lk::GlobalVars::WaittingPopUpgradeRewardWindow);

  arm();
  lk::LocalUser::Current->MergeLevel = 11;
  lk::MapState::GrantUpgradeCompensation();
  // Each of the five rewards takes item level 1 of its own chain, and the chains start at 1, 301,
  // 601, 901 and 1501.
  EXPECT_EQ(journal, (std::vector<std::string>{"Reward 3300 UpgradeReward 1x1", "Reward 2100 UpgradeReward 301x1",
                                               "Reward 3400 UpgradeReward 601x1", "Reward 3500 UpgradeReward 901x1",
                                               "Reward 3600 UpgradeReward 1501x1", "RewardsFinished"}));
  EXPECT_TRUE(lk::GlobalVars::WaittingPopUpgradeRewardWindow);

  journal.clear();
  arm();
  lk::LocalUser::Current->MergeLevel = 13;
  lk::MapState::GrantUpgradeCompensation();
  // Still five rewards and the closing line: a second item level joins the same reward. Level 2 of
  // the last chain is 1501 + 1 = 1502, listed before 1501.
  ASSERT_EQ(journal.size(), 6u);
  EXPECT_EQ(journal[0], "Reward 3300 UpgradeReward 2x1 1x1");
  EXPECT_EQ(journal[4], "Reward 3600 UpgradeReward 1502x1 1501x1");
  // Granted once: the flag is gone.
  journal.clear();
  lk::MapState::GrantUpgradeCompensation();
  EXPECT_TRUE(journal.empty());
}

TEST_F(MapStateTest, APurchaseByADiscountUserEndsTheDiscount) {
  int changes = 0;
  lk::MessageCenter::AddListener(lk::MessageName::ON_DISCOUNT_CHANGE,
                                 lk::MessageCenter::MessageNoParam(this, [&] { ++changes; }));
  lk::GlobalVars::isDiscountUser = true;
  lk::DB::SetInt("LogedStartDiscount", 1);
  // The stored time of the new purchase is what the user's lastPurchaseTime must hold afterwards.
  engine::Prefs::Get().SetString("LastPurchaseTime", "12345");
  lk::MapState s(0);
  s.OnAfterBuySuccess();
  EXPECT_FALSE(lk::GlobalVars::isDiscountUser);
  EXPECT_FALSE(lk::DB::HasKey("LogedStartDiscount"));
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(lk::LocalUser::Current->lastPurchaseTime, "12345");
}

TEST_F(MapStateTest, ThePurchaseIntervalIsCappedAtFifteenDays) {
  struct Case {
    int days;
    const char* event;
  };
  for (Case c :
       {Case{20, "GA PurchaseInterval:15"}, Case{3, "GA PurchaseInterval:3"}, Case{0, "GA PurchaseInterval:0"}}) {
    journal.clear();
    const engine::DateTime then = lk::GlobalVars::TimeNow() - engine::TimeSpan::FromDays(c.days);
    // The time is kept as a decimal string of ticks. Going back whole days from the current time
    // gives intervals of 20, 3 and 0 days, and 20 is reported as 15.
    lk::LocalUser::Current->lastPurchaseTime = std::to_string(then.Ticks());
    lk::MapState(0).OnAfterBuySuccess();
    EXPECT_EQ(journal, (std::vector<std::string>{c.event})) << c.days;
  }
  journal.clear();
  // Without an earlier purchase there is no interval, so no event is sent.
  lk::LocalUser::Current->lastPurchaseTime.clear();
  lk::MapState(0).OnAfterBuySuccess();
  EXPECT_TRUE(journal.empty());
}

// A stored purchase time that is not a number is logged and skipped; the new time is stored.
TEST_F(MapStateTest, ALastPurchaseTimeThatIsNotANumberIsLoggedAndReplaced) {
  engine::Prefs::Get().SetString("LastPurchaseTime", "638000000000000000");
  // Digits followed by letters and a negative number are refused just like plain text, with one
  // error each and no interval event.
  for (const char* bad : {"yesterday", "12abc", "-5"}) {
    errors.clear();
    journal.clear();
    lk::LocalUser::Current->lastPurchaseTime = bad;
    lk::MapState(0).OnAfterBuySuccess();
    EXPECT_TRUE(journal.empty()) << bad;
    EXPECT_EQ(errors.size(), 1u) << bad;
    EXPECT_EQ(lk::LocalUser::Current->lastPurchaseTime, "638000000000000000");
  }
}

TEST_F(MapStateTest, ATutorialStartsOnlyWhenNothingElseIsGoingOn) {
  int started = 0, popAsked = 0;
  bool running = false, waitingSync = false, needPop = false;
  // The registered functions capture the locals by reference, so changing a flag changes the next
  // answer without registering again.
  lk::MapState::Steps().Register("FtueManager.TryStart", [&] { ++started; });
  auto& c = lk::ShellTables::Conditions();
  c.Register("FtueManager.IsRunning", [&] { return running; });
  c.Register("MergeSyncAdapter.IsWaitingSync", [&] { return waitingSync; });
  c.Register("MapPopManager.NeedPopWindow", [&] {
    ++popAsked;
    return needPop;
  });
  lk::MapState s(0);
  s.OnUpdate();
  EXPECT_EQ(started, 1);
  running = true;
  // More than a second passes, so the unchanged count comes from the running tutorial and not from
  // a wait between attempts.
  Frame(1.1f);
  s.OnUpdate();
  EXPECT_EQ(started, 1);
  EXPECT_EQ(popAsked, 1);  // asked last: not reached while a tutorial runs
  running = false;
  waitingSync = true;
  Frame(1.1f);
  s.OnUpdate();
  // The pop-up question is not reached while a sync is awaited either, which places both of those
  // checks before it.
  EXPECT_EQ(popAsked, 1);
  waitingSync = false;
  needPop = true;
  Frame(1.1f);
  s.OnUpdate();
  // Now the question is reached, and its answer alone holds the tutorial back.
  EXPECT_EQ(popAsked, 2);
  EXPECT_EQ(started, 1);
  // Asked again in the very next frame once the checks before it pass: no wait of a second.
  needPop = false;
  Frame(1.0f / 60);
  s.OnUpdate();
  EXPECT_EQ(popAsked, 3);
  EXPECT_EQ(started, 2);
  Frame(1.0f / 60);
  s.OnUpdate();
  EXPECT_EQ(popAsked, 4);
  EXPECT_EQ(started, 3);
}

TEST_F(MapStateTest, TheDeveloperPanelKeyDoesNothingOutsideDeveloperMode) {
  int toggles = 0;
  lk::MapState::Steps().Register("UIDevelop.Toggle", [&] { ++toggles; });
  lk::ShellTables::Conditions().Register("Input.TabKeyDown", [] { return true; });
  lk::MapState s(0);
  lk::AppLoader release;  // a store build: developer mode follows the switch
  // The loader is a local object behind a global pointer, so the pointer must be cleared again
  // before the test returns.
  lk::App::m_loader = &release;
  lk::App::SetDevelopMode(false);
  s.OnUpdate();
  EXPECT_EQ(toggles, 0);
  lk::App::SetDevelopMode(true);
  s.OnUpdate();
  EXPECT_EQ(toggles, 1);
  lk::App::SetDevelopMode(false);
  lk::App::m_loader = nullptr;
}

TEST_F(MapStateTest, SnapshotBuckets) {
  using M = lk::MapState;
  // The pairs sit at the bucket edges: 29 is the last value of bucket 4 and 30 the first of bucket
  // 5.
  for (auto [n, b] : std::vector<std::pair<int, int>>{{0, 0}, {1, 1}, {3, 2}, {5, 3}, {15, 4}, {29, 4}, {30, 5}})
    EXPECT_EQ(M::AreaEmptyBucket(n), b) << n;
  // One bucket per 100, held between 0 and 20: 1999 gives 19, 2000 gives 20, and 9000 stays at 20.
  // A negative cost counts as 0.
  for (auto [n, b] : std::vector<std::pair<int, int>>{{-300, 0}, {0, 0}, {250, 2}, {1999, 19}, {2000, 20}, {9000, 20}})
    EXPECT_EQ(M::EnergyCostBucket(n), b) << n;
  // The upper limits belong to the lower bucket: 20 is still 0 and 21 is 1; 1000 is still 11 and
  // 1001 is 12.
  for (auto [n, b] :
       std::vector<std::pair<int, int>>{{20, 0}, {21, 1}, {100, 4}, {140, 5}, {300, 7}, {1000, 11}, {1001, 12}})
    EXPECT_EQ(M::RemainDiamondBucket(n), b) << n;
  for (auto [n, b] :
       std::vector<std::pair<int, int>>{{10, 0}, {11, 1}, {60, 5}, {80, 6}, {250, 9}, {1000, 11}, {1001, 12}})
    EXPECT_EQ(M::SpendDiamondBucket(n), b) << n;
  for (auto [n, b] : std::vector<std::pair<int, int>>{{10, 0}, {11, 1}, {16, 2}, {25, 3}, {49, 4}, {63, 4}})
    EXPECT_EQ(M::BagUnlockBucket(n), b) << n;
  // Zero days gives -1. Up to 15 the day is its own bucket, then the ranges widen: 16 to 22, 23 to
  // 30, 31 to 45, and beyond.
  for (auto [n, b] : std::vector<std::pair<int, int>>{
           {0, -1}, {1, 1}, {15, 15}, {16, 16}, {22, 16}, {23, 17}, {30, 17}, {31, 18}, {45, 18}, {46, 19}})
    EXPECT_EQ(M::LastPurchaseBucket(n), b) << n;
  // Levels up to 50 stand for themselves, then they round down to a multiple of five, so 57 gives
  // 55. Above 100 the bucket is 101.
  for (auto [n, b] : std::vector<std::pair<int, int>>{{1, 1}, {50, 50}, {51, 50}, {57, 55}, {100, 100}, {101, 101}})
    EXPECT_EQ(M::UserLevelBucket(n), b) << n;
}

TEST_F(MapStateTest, SnapshotEventsNameTheirBucketAndResetTheDailyUse) {
  lk::LocalUser::Current->Diamond = 150;
  lk::LocalUser::SetPerDayUseDiamond(45);
  lk::LocalUser::Current->MergeLevel = 120;
  lk::MapState s(0);
  s.LogRemainDiamond();
  s.LogSpendDiamond();
  s.LogUserLevel();
  s.LogBattlePassLevel();
  s.LogLastPurchaseTime();
  // The last two calls add no line with this user's data. A stock of 150 falls in bucket 6, a
  // spend of 45 in bucket 4, and level 120 in 101.
  EXPECT_EQ(journal, (std::vector<std::string>{"GA DiamondInventory:6", "App DiamondInventory_6", "GA DiamondSpend:4",
                                               "App DiamondSpend_4", "GA CurrentUserLevel:101"}));
  EXPECT_EQ(lk::LocalUser::PerDayUseDiamond(), 0);
}

// On the booted game: a room change reloads the same map state object.
class MapRoomChange : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    BootToLogin();
    Frame(0.5f);
    Login()->LoginButton()->Press();
    // The first map must be complete before a reload is asked for; its own journal lines are
    // cleared below so that they are not counted as the reload's.
    ASSERT_TRUE(RunUntil([&] { return Current<lk::MapState>() && Current<lk::MapState>()->IsComplete(); }));
    map = Current<lk::MapState>();
    journal.clear();
  }
  void Reload(int room) {
    // The new MapState only brings the room index. The running object carries on, which is why the
    // map pointer stays usable afterwards.
    app->ReloadState(std::make_unique<lk::MapState>(room));
    // Waiting for Completing first keeps the loading time out of the frame count that follows.
    ASSERT_TRUE(RunUntil([&] { return map->GetFlow() == lk::State::StateFlow::Completing; })) << Dump();
    int frames = 0;
    ASSERT_TRUE(RunUntil([&] {
      // Counts how often the condition is asked, including the last time, when it holds.
      ++frames;
      return map->IsComplete();
    }));
    completionFrames = frames;
  }
  lk::MapState* map = nullptr;
  int completionFrames = 0;
};

TEST_F(MapRoomChange, TheSameRoomUnloadsNothing) {
  Reload(0);
  EXPECT_EQ(Current<lk::MapState>(), map);
  EXPECT_EQ(Count("PrepareUnLoadRoom 0"), 0);
  EXPECT_TRUE(map->IsReload());
  EXPECT_LE(completionFrames, 3);
}

TEST_F(MapRoomChange, ReloadsRegisterEachPreDownloadRuleOnceAndRunThemOnWifi) {
  // Ten rooms leave a next room after index 0, so the rule has something to ask for.
  services.maxRooms = 10;
  services.recordRoomIds = true;  // the next-room rule asks for room index 1
  lk::LocalUser::Current->AvailableRoomIndex = 0;
  auto settle = [&] {
    // The rules may run some frames after the reload completes, so their requests are given time
    // to reach the journal.
    for (int i = 0; i < 10; ++i) Frame();
  };
  Reload(0);
  settle();
  // The number after one reload is the baseline; the two further reloads must not add to it.
  const size_t rules = lk::GameBundleManager::m_downloadRules.size();
  EXPECT_GE(rules, 2u);  // the remote bundles and the next room
  const int offWifi = Count("RoomId 1");
  journal.clear();
  lk::App::m_netState = lk::App::NetState::Wifi;
  Reload(0);
  settle();
  Reload(0);
  settle();
  lk::App::m_netState = lk::App::NetState::None;
  EXPECT_EQ(lk::GameBundleManager::m_downloadRules.size(), rules);
  // The two Wi-Fi reloads repeat the requests made without Wi-Fi and add one rule run each. If
  // offWifi is 1, that makes 4. A rule registered twice would raise the count.
  EXPECT_EQ(Count("RoomId 1"), 2 * offWifi + 2) << Dump();
}

TEST_F(MapRoomChange, AnotherRoomUnloadsTheOldRoomFirst) {
  Reload(2);
  EXPECT_EQ(map->GetCurrentRoomIndex(), 2);
  // A missing line has index -1, which would pass the comparison below, so its presence is checked
  // first.
  EXPECT_GE(IndexOf("PrepareUnLoadRoom 0"), 0);
  EXPECT_LT(IndexOf("PrepareUnLoadRoom 0"), IndexOf("PrepareLoadRoom 2"));
  EXPECT_LT(IndexOf("PrepareLoadRoom 2"), IndexOf("EnterRoom 2"));
}

TEST_F(MapRoomChange, FeatureBundlesAreFetchedTwoLevelsEarlyAndALoadedOneIsSkipped) {
  int reloads = 0;
  lk::MapState::Steps().Register("UIMergeItemBar.Reload", [&] { ++reloads; });
  services.openLevels["WeekChallenge"] = 12;
  // The feature opens at 12, so 9 is one level too early and 10 is the first level that fetches.
  lk::LocalUser::Current->MergeLevel = 9;
  lk::MapState::TryLoadBundle();
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(reloads, 0);
  lk::LocalUser::Current->MergeLevel = 10;
  // The bundle may already be loaded at this point. The fetch is then skipped and the item bar is
  // not reloaded, so the expected count depends on it.
  const bool wasLoaded = lk::GameBundleManager::HasLoaded("ui/ui_weekchallenge");
  lk::MapState::TryLoadBundle();
  ASSERT_TRUE(RunUntil([&] { return lk::GameBundleManager::HasLoaded("ui/ui_weekchallenge"); }, 100));
  // The item bar's reload may come after the bundle counts as loaded, hence a few more frames.
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(reloads, wasLoaded ? 0 : 1);
  // A repeated call finds the bundle loaded and must leave the count as it was.
  lk::MapState::TryLoadBundle();
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(reloads, wasLoaded ? 0 : 1);
}

}  // namespace
