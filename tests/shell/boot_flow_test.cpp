// The whole boot on the built content: loader, application, start state with its base bundles,
// the login window, a press of its button, and the map state.
#include "shell/setting_records.h"
#include "tests/shell/boot_support.h"

namespace {

using boottest::BootTest;
using S = lk::UIWindowManager::UIWindowState;

// The checks follow the run in time: the login window first, then the press, then frames until the
// map state is complete, and last what the journal and the window manager hold afterwards.
TEST_F(BootTest, BootsToTheLoginWindowAndItsButtonEntersTheMap) {
  services.chapter = 6;
  BootToLogin();
  ASSERT_TRUE(Current<lk::StartState>());
  EXPECT_TRUE(Current<lk::StartState>()->IsComplete());
  lk::UILogin* login = Login();
  ASSERT_NE(login->LoginButton(), nullptr);
  EXPECT_TRUE(login->LoginButton()->gameObject()->activeSelf());
  EXPECT_TRUE(login->LoginButton()->interactable);
  ASSERT_NE(lk::UIMainLoading::Instance, nullptr);
  EXPECT_FLOAT_EQ(lk::UIMainLoading::Instance->Progress(), 1.0f);
  EXPECT_FALSE(lk::UIMainLoading::Instance->Logo()->activeSelf());
  EXPECT_FALSE(lk::LarkespireApp::SupplementCondition());

  Frame(0.5f);  // past the window's fast-click guard
  login->LoginButton()->Press();
  // No frame runs between the press and this check, so the button has to turn itself off within
  // the press.
  EXPECT_FALSE(login->LoginButton()->interactable);

  // The first load: the loading window covers the screen first, then six completion frames move
  // the start-up bar, which then goes.
  std::vector<float> bar;
  // Latches when a frame finds the map's loading complete while the loading window is still coming
  // in. A check after the loop would miss such a frame.
  bool completeBeforeShown = false;
  ASSERT_TRUE(RunUntil([&] {
    // Sampled before each frame and stored only on a change, so a value held for several frames
    // appears once. The instance is read anew each time because the bar's window goes away during
    // the load.
    if (lk::UIMainLoading* b = lk::UIMainLoading::Instance)
      if (bar.empty() || bar.back() != b->Progress()) bar.push_back(b->Progress());
    auto* map = Current<lk::MapState>();
    // The window is dereferenced only after both map checks below have passed, so its absence
    // before that does no harm.
    auto* loading = lk::UIWindowManager::Instance->Get<lk::UILoading>();
    if (map && map->IsLoadingComplete() && !loading->EndShow()) completeBeforeShown = true;
    return map && map->IsComplete();
  })) << Dump();
  EXPECT_FALSE(completeBeforeShown);
  // The first entry is the full bar left from the login. The load then falls back to 0.91 and
  // climbs to 0.99, so the values do not simply rise.
  EXPECT_EQ(bar, (std::vector<float>{1.0f, 0.91f, 0.95f, 0.96f, 0.97f, 0.99f}));
  EXPECT_EQ(lk::UIMainLoading::Instance, nullptr);
  EXPECT_FALSE(lk::DB::GetLockState());
  EXPECT_TRUE(lk::LarkespireApp::SupplementCondition());
  // The condition was false at the login window and true on the finished map; a tutorial that
  // reports itself in progress turns it off again.
  lk::ShellTables::Conditions().Register("Tutorial.InProgress", [] { return true; });
  EXPECT_FALSE(lk::LarkespireApp::SupplementCondition());

  EXPECT_EQ(Count("TraceKey T01"), 1);
  EXPECT_EQ(Count("TraceKey T_LoginA"), 1);
  // Under the new chain rule every player already has the basket.
  const bool newRule = lk::ChainSettingData::Instance && lk::ChainSettingData::Instance->isNewRule;
  EXPECT_EQ(Count("SendContainerBasket"), newRule ? 0 : 1);
  // IndexOf gives -1 for a missing line, so this makes sure the room was entered before its place
  // is compared.
  EXPECT_GE(IndexOf("EnterRoom 0"), 0);
  EXPECT_LT(IndexOf("PrepareLoadRoom 0"), IndexOf("EnterRoom 0"));
  // The start state is gone with its login window once the map's loading window covered it.
  EXPECT_EQ(lk::UIWindowManager::Instance->Get("UILogin"), nullptr);
  // The loading window hides itself once the map has loaded.
  auto* loading = lk::UIWindowManager::Instance->Get<lk::UILoading>();
  ASSERT_TRUE(RunUntil([&] { return loading->State == S::Hide; }))
      << static_cast<int>(loading->State) << " " << loading->EndShow() << loading->Duration();
}

// Only Boot runs here and no frame is stepped, so everything checked below must be done by the
// time the loader's Create returns.
TEST_F(BootTest, StartUpRunsItsStepsInOrderAndSendsTheOpeningEvents) {
  // Gives the clean-up something to remove. On the emptied preferences the HasKey check below
  // would hold without any clean-up.
  engine::Prefs::Get().SetString(lk::LarkespireApp::kFlashSaleOverride, "{}");
  Boot();
  EXPECT_EQ(lk::ScreenAdaption::Instance().GameWidth, 1080);
  EXPECT_EQ(lk::ScreenAdaption::Instance().GameHeight, 2400);
  EXPECT_EQ(engine::TweenManager::Main().TweenerCapacity(), 200);
  EXPECT_EQ(engine::TweenManager::Main().SequenceCapacity(), 50);
  EXPECT_EQ(lk::UIWindowAnimation::DefaultAnimation, "20211130022507960UIStage");
  EXPECT_TRUE(lk::DB::m_coreResourceKeys.count("UserCoin"));
  EXPECT_TRUE(lk::DB::m_coreResourceKeys.count("UserDiamond"));
  EXPECT_EQ(engine::Host::Get().targetFrameRate, 60);
  EXPECT_TRUE(lk::LarkespireApp::HapticsOn);
  EXPECT_FALSE(engine::Prefs::Get().HasKey(lk::LarkespireApp::kFlashSaleOverride));
  EXPECT_EQ(lk::DB::GetInt(lk::LarkespireApp::kClearedFlashSale), 1);
  // Developer mode is off: logging is closed.
  EXPECT_TRUE(lk::GameDebug::CloseLog);
  const std::vector<std::string> order = {"Prepare:true", "TA.Init",    "Cloud.Init larkespire-android us",
                                          "TraceKey T01", "AF af_open", "App session_start"};
  // Each step's first index must be above the one before, with other lines allowed in between. A
  // missing step fails too: its index is -1, and -1 is not above the starting -1 or any later
  // index.
  int last = -1;
  for (const auto& step : order) {
    const int at = IndexOf(step);
    EXPECT_GT(at, last) << step;
    last = at;
  }
  ASSERT_NE(lk::UIMainLoading::Instance, nullptr);
  EXPECT_TRUE(lk::UIMainLoading::Instance->IsShow());
}

// The override is present together with the marker, and the boot has to leave it alone. The marker
// decides, not whether there is something to remove.
TEST_F(BootTest, TheFlashSaleCleanUpRunsOncePerSaveStore) {
  lk::DB::SetInt(lk::LarkespireApp::kClearedFlashSale, 1);
  lk::DB::Save();
  engine::Prefs::Get().SetString(lk::LarkespireApp::kFlashSaleOverride, "{}");
  Boot();
  EXPECT_TRUE(engine::Prefs::Get().HasKey(lk::LarkespireApp::kFlashSaleOverride));
}

// On emptied preferences haptics come up on, as the start-up test checks; a stored 0 turns them
// off.
TEST_F(BootTest, HapticsFollowTheStoredChoice) {
  engine::Prefs::Get().SetInt("VibrationOpen", 0);
  Boot();
  EXPECT_FALSE(lk::LarkespireApp::HapticsOn);
}

// The lack of a network comes from SetUp, which reports the internet as not reachable. The wait is
// for the start state to exist, not for it to be complete.
TEST_F(BootTest, WithoutNetworkTheStartStateFollowsWithoutAnUpgrade) {
  Boot();
  ASSERT_TRUE(RunUntil([&] { return Current<lk::StartState>() != nullptr; }));
  EXPECT_EQ(Count("GA Bundle:Upgrade_NoTips"), 0);
  EXPECT_EQ(Count("App Bundle_Upgrade_NoTips"), 0);
}

TEST_F(BootTest, FocusChangesAreSentEvenDuringTheBoot) {
  std::vector<std::string> got;
  lk::MessageCenter::AddListener(lk::MessageName::ON_GAME_PAUSE,
                                 lk::MessageCenter::MessageNoParam(this, [&] { got.push_back("pause"); }));
  lk::MessageCenter::AddListener(lk::MessageName::ON_GAME_RESUME,
                                 lk::MessageCenter::MessageNoParam(this, [&] { got.push_back("resume"); }));
  Boot();
  // Losing focus sends the pause and regaining it the resume. No frame is stepped before the
  // check, so both must go out within the calls themselves.
  loader->OnApplicationFocus(false);
  loader->OnApplicationFocus(true);
  EXPECT_EQ(got, (std::vector<std::string>{"pause", "resume"}));
}

TEST_F(BootTest, TheFrameLoopWaitsForTheRecordsThenTicksInItsFixedOrder) {
  // Order lists the names the table fixes, including those that no step is registered for, so it
  // can be compared before the boot.
  EXPECT_EQ(lk::ShellTables::FrameTicks().Order(),
            (std::vector<std::string_view>{
                "LocalUser.Update", "UIWindowManager.Update", "UIMainLoading.OnUpdate", "GameAudioManager.Update",
                "Timer.Update", "NumberEffect.OnUpdate", "AgileManager.Update", "EffectManager.Update",
                "HeartManager.Update", "CloudLoginManager.Update", "SocialLoginManager.Update",
                "MergeSyncAdapter.Update", "FtueManager.Update", "MergeRaceManager.Update", "HudManager.Update",
                "UIMask.Update", "KestrovaPlugin.Update", "MergeEventAnalytics.Update"}));
  int ticksBeforeInit = 0, ticks = 0;
  // Registered before Boot so that not even the first tick goes uncounted.
  lk::ShellTables::FrameTicks().Register("HeartManager.Update", [&] {
    ++ticks;
    if (!app->AppInitialised()) ++ticksBeforeInit;
  });
  Boot();
  ASSERT_TRUE(RunUntil([&] { return LoginShown(); }));
  EXPECT_EQ(ticksBeforeInit, 0);
  // Zero early ticks would also hold if the loop never ran; this rules that out.
  EXPECT_GT(ticks, 0);
}

// A broken saved profile value never stops the start: the boot still reaches the login window and
// the map.
TEST_F(BootTest, ABrokenSavedProfileValueStillReachesTheMap) {
  // The first text cannot be read as a number and the second is cut-off JSON. Both are saved
  // before the boot so that it starts from them.
  lk::DB::SetString("UserCoin", "not a number");
  lk::DB::SetString("MergeLevel", "{broken");
  lk::DB::Save();
  BootToLogin();
  Frame(0.5f);
  Login()->LoginButton()->Press();
  ASSERT_TRUE(RunUntil([&] { return Current<lk::MapState>() && Current<lk::MapState>()->IsComplete(); })) << Dump();
}

// Each test gets an empty data folder and emptied preferences from SetUp, which is what makes this
// run a fresh install.
TEST_F(BootTest, AFreshInstallSendsFirstLoginAndTheDailyEventsOnce) {
  BootToLogin();
  EXPECT_EQ(Count("App FirstLogin"), 1);
  EXPECT_EQ(Count("App login"), 1);
  EXPECT_EQ(Count("GA Sound:Login:Open"), 1);
  EXPECT_EQ(Count("GA CurRoom:0000"), 1);
  EXPECT_EQ(Count("App CurRoom_0000"), 1);
  EXPECT_EQ(Count("GA FirstPingCDN:StartPingUser"), 1);
  EXPECT_TRUE(lk::GlobalVars::IsLowerPriceBagUser());
  // The load-time report comes 3 s of game time later, once per build.
  for (int i = 0; i < 240; ++i) Frame();
  int first = 0, later = 0;
  for (const auto& l : journal) {
    // A match at position 0 is a prefix test, needed because the rest of the line varies. No line
    // can match both prefixes.
    first += l.rfind("GA FirstLoadTime:StartState:", 0) == 0;
    later += l.rfind("GA LoadTime:StartState:", 0) == 0;
  }
  EXPECT_EQ(first, 1);
  EXPECT_EQ(later, 0);
}

TEST_F(BootTest, ALaterStartOfTheSameBuildReportsTheLoadTimeWithoutFirst) {
  // The key ends in the build number, so setting it stands for an earlier start of this build
  // only; another build would count as first again.
  lk::DB::SetInt(std::string(lk::StartState::kFirstLoadKey) + std::to_string(lk::App::BuildVersionNum()), 1);
  lk::DB::Save();
  BootToLogin();
  // 240 frames of 1/60 s make 4 s of game time, enough to pass the report's 3 s delay.
  for (int i = 0; i < 240; ++i) Frame();
  int first = 0, later = 0;
  for (const auto& l : journal) {
    first += l.rfind("GA FirstLoadTime:StartState:", 0) == 0;
    later += l.rfind("GA LoadTime:StartState:", 0) == 0;
  }
  EXPECT_EQ(first, 0);
  EXPECT_EQ(later, 1);
}

TEST_F(BootTest, TheStartStateSubscribesTheBaseBundlesAndTheLanguageOnce) {
  BootToLogin();
  std::vector<std::string> names;
  for (const auto& b : Current<lk::StartState>()->SubscribedBundles()) names.push_back(b.bundle);
  std::vector<std::string> expected(lk::StartState::kBaseBundles.begin(), lk::StartState::kBaseBundles.end());
  // Comparing whole lists also fixes the order, and a bundle subscribed twice would make the list
  // too long.
  EXPECT_EQ(names, expected);
  // The loading trace keys: at most one per frame, each at most once.
  EXPECT_LE(Count("TraceKey T011"), 1);
  EXPECT_LE(Count("TraceKey T011B"), 1);
  EXPECT_LE(Count("TraceKey T011E"), 1);
}

TEST_F(BootTest, TheManagersAreCreatedInTheTablesOrderInTheThirdStep) {
  std::vector<std::string> made;
  lk::StepTable& t = lk::ShellTables::StartManagers();
  // Recorders go only to names without a step. Those registered in SetUp keep their real work,
  // which the boot needs to reach the login window.
  for (std::string_view n : t.Order())
    if (!t.IsRegistered(n)) t.Register(n, [&made, n] { made.emplace_back(n); });
  BootToLogin();
  std::vector<std::string> expected;
  for (std::string_view n : t.Order())
    if (n != "EffectManager" && n != "LocalUser.LoadUserDatas") expected.emplace_back(n);
  EXPECT_EQ(made, expected);
  // The expected list is built from the table itself, so a reordered table would still match it.
  // The size and these fixed places pin the table: 27 names, the last at index 26.
  EXPECT_EQ(t.Order().size(), 27u);
  EXPECT_EQ(t.Order()[0], "UserRoomManager");
  EXPECT_EQ(t.Order()[2], "LocalUser.LoadUserDatas");
  EXPECT_EQ(t.Order()[26], "GameMailManager");
}

}  // namespace
