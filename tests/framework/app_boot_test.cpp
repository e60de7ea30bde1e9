// Start-up of the application: the order of the boot, the launch bookkeeping across launches and
// the switches read from the stores.
#include "app_harness.h"

using namespace lktest;
using lk::App;
using lk::DB;

namespace {

class AppBoot : public AppFixture {};

// Lets a test run code in the middle of the boot by handing its function to the app it creates.
// The hook is copied in CreateApp, so it must be set before Create is called.
struct HookLoader : TestLoader {
  std::function<void()> hook;
  std::unique_ptr<lk::App> CreateApp() override {
    auto a = std::make_unique<TestApp>();
    a->onInit = hook;
    return a;
  }
};

TEST_F(AppBoot, GameHookRunsAfterTheStoresAndBeforeTheClosingTrace) {
  // traceBefore starts as true so that a hook that never runs fails this check as well as the
  // other three.
  bool sawInstance = false, sawCount = false, sawFlows = false, traceBefore = true;
  HookLoader hl;
  // The hook only records what it sees, and the assertions follow once the boot has returned.
  hl.hook = [&] {
    sawInstance = App::Instance != nullptr && App::GetAppLoader() == &hl;
    // The launch count in memory and the one in the store must already agree when game code first
    // runs.
    sawCount = App::OpenAppCount == 1 && DB::GetInt("OpenAppCount") == 1 && DB::GetInt("GameInstalled") == 1;
    sawFlows = App::Instance->GlobalFlowManager && App::Instance->GlobalFlowManager->Name() == "GlobalFlowManager";
    traceBefore = log.Count("End Init:") > 0;
  };
  hl.Create();
  EXPECT_TRUE(sawInstance);
  EXPECT_TRUE(sawCount);
  EXPECT_TRUE(sawFlows);
  EXPECT_FALSE(traceBefore);
  EXPECT_EQ(log.Count("<KestrovaApp><TestApp>---[0]---End Init: "), 1);
}

TEST_F(AppBoot, FirstLaunchRecordsTheInstall) {
  // One build number feeds every version field on a first launch. 12 is unlike any default, so a
  // field left unset would show.
  Boot([](TestLoader& l) { l.BuildVersionNum = 12; });
  EXPECT_EQ(App::installState, App::InstallState::Install);
  EXPECT_EQ(DB::GetInt("GameInstalled"), 1);
  EXPECT_EQ(DB::GetInt("FirstVersion"), 12);
  EXPECT_EQ(DB::GetInt("LastVersion"), 12);
  EXPECT_EQ(DB::GetInt("ClientVersion"), 12);
  EXPECT_TRUE(App::isVersionNewUser);
  EXPECT_EQ(App::FirstVersionNum, 12);
  EXPECT_EQ(App::LastVersionNum, 12);
  EXPECT_EQ(App::OpenAppCount, 1);
  EXPECT_EQ(DB::GetInt("OpenAppCount"), 1);
  EXPECT_EQ(App::PlayMinutes, 0);
  // Comparing exact ticks works only while the clock stands still between the boot and this line.
  EXPECT_EQ(DB::GetLong("RegDay"), engine::Clock::Get().Now().Ticks());
  EXPECT_EQ(App::RegisterTime.Ticks(), engine::Clock::Get().Now().Ticks());
  // The fallback of -1 tells a stored value from an absent key, so this proves that the defaults
  // were written and not merely assumed.
  EXPECT_EQ(DB::GetInt("SoundOpen", -1), 1);
  EXPECT_EQ(DB::GetInt("MusicOpen", -1), 1);
  EXPECT_TRUE(App::OpenSFX());
  EXPECT_TRUE(App::OpenMusic());
  // The group is drawn, so either value is right. What matters is that the store holds the same
  // one.
  EXPECT_TRUE(App::ABUser == 0 || App::ABUser == 1);
  EXPECT_EQ(DB::GetInt("UserAB", -1), App::ABUser);
  EXPECT_TRUE(app->OpenHighQuality());
  // High quality is on by default but not stored. An absent key thus means the player has not
  // chosen, which leaves the device free to decide.
  EXPECT_FALSE(DB::HasKey("OpenHighQuality"));
}

TEST_F(AppBoot, LaunchesAcrossAnUpgrade) {
  // One row per launch against the same stores. lastVersion is the build in use before the latest
  // upgrade, not the one of the previous launch: the second start of build 7 still reports 5, and
  // build 9 then reports 7. newUser holds only while the build equals the first version, 5.
  struct Launch {
    int build;
    App::InstallState state;
    int lastVersion;
    bool newUser;
    int openCount;
  };
  const Launch launches[] = {
      {5, App::InstallState::Install, 5, true, 1},  {5, App::InstallState::Normal, 5, true, 2},
      {7, App::InstallState::Upgrade, 5, false, 3}, {7, App::InstallState::Normal, 5, false, 4},
      {9, App::InstallState::Upgrade, 7, false, 5},
  };
  int ab = -1;
  for (size_t i = 0; i < std::size(launches); ++i) {
    const Launch& l = launches[i];
    auto configure = [&](TestLoader& tl) { tl.BuildVersionNum = l.build; };
    // Only the first row boots fresh. The others relaunch on what the earlier rows stored, so
    // their order matters.
    if (i == 0)
      Boot(configure);
    else
      Relaunch(configure);
    SCOPED_TRACE("launch " + std::to_string(i + 1));
    EXPECT_EQ(App::installState, l.state);
    EXPECT_EQ(App::LastVersionNum, l.lastVersion);
    EXPECT_EQ(App::isVersionNewUser, l.newUser);
    EXPECT_EQ(App::OpenAppCount, l.openCount);
    EXPECT_EQ(App::FirstVersionNum, 5);
    EXPECT_EQ(DB::GetInt("ClientVersion"), l.build);
    // The group of the first launch becomes the reference for all later ones.
    if (ab < 0) ab = App::ABUser;
    EXPECT_EQ(App::ABUser, ab);  // drawn once
  }
}

TEST_F(AppBoot, PlayMinutesCountWholeMinutesSinceRegistration) {
  Boot();
  auto& clock = engine::Clock::Get();
  // 90.9 minutes must give 90: the fraction is cut, where rounding would give 91.
  clock.SetUtcNow(clock.UtcNow().AddMinutes(90.9));
  Relaunch();
  EXPECT_EQ(App::PlayMinutes, 90);
  EXPECT_EQ(App::installState, App::InstallState::Normal);
}

TEST_F(AppBoot, DamagedRegistrationDayCountsFromNow) {
  Boot();
  // A negative tick count is no valid date. The boot falls back to the current time, so zero
  // minutes have been played, and logs exactly one error.
  DB::SetLong("RegDay", -5);
  Relaunch();
  EXPECT_EQ(App::PlayMinutes, 0);
  EXPECT_EQ(App::RegisterTime.Ticks(), engine::Clock::Get().Now().Ticks());
  EXPECT_EQ(log.Errors().size(), 1u);
}

TEST_F(AppBoot, StoredSwitchesAreReadAndWrittenBack) {
  Boot();
  // Written straight to the store, so the boot that follows has to pick it up.
  DB::SetInt("SoundOpen", 0);
  app->SetOpenHighQuality(false);
  EXPECT_EQ(DB::GetInt("OpenHighQuality", -1), 0);
  Relaunch();
  EXPECT_FALSE(App::OpenSFX());
  EXPECT_TRUE(App::OpenMusic());
  EXPECT_EQ(DB::GetInt("SoundOpen", -1), 0);
  EXPECT_FALSE(app->OpenHighQuality());
  // The setter writes through at once, without waiting for a relaunch.
  App::SetOpenMusic(false);
  EXPECT_EQ(DB::GetInt("MusicOpen", -1), 0);
}

TEST_F(AppBoot, LowDeviceStartsInLowQualityUnlessThePlayerChose) {
  Boot([](TestLoader& l) { l.DebugLowDevice = true; });
  EXPECT_TRUE(app->isLowDevice);
  EXPECT_TRUE(App::DebugLowDevice());
  EXPECT_FALSE(app->OpenHighQuality());
  // An explicit choice is stored, and from then on it outweighs the device, which is still
  // reported as low on the next launch.
  app->SetOpenHighQuality(true);
  Relaunch([](TestLoader& l) { l.DebugLowDevice = true; });
  EXPECT_TRUE(app->OpenHighQuality());
}

TEST_F(AppBoot, DeveloperModeAndTheContentServer) {
  // -1 stands for absent because 0 is a real value in both stores: developer mode off, and the
  // Local server. In the last row the developer build wins over a preference of 0, and the stored
  // 0 selects Local.
  struct Case {
    bool developPackage;
    int prefDevelopMode;  // -1: absent
    int storedServer;     // -1: absent
    bool developMode;
    lk::RemoteServerType server;
  };
  const Case cases[] = {
      {false, -1, 1, false, lk::RemoteServerType::Release},  // stored value read only in developer mode
      {false, 1, 1, true, lk::RemoteServerType::Test},      {false, 1, -1, true, lk::RemoteServerType::Release},
      {false, 1, 9, true, lk::RemoteServerType::Release},  // unknown stored value: the build's
      {true, 0, 0, true, lk::RemoteServerType::Local},
  };
  // The loop variable must stay a reference, since the trace below works out the row from its
  // address.
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(&c - cases));
    // Each row needs empty stores. The loader of the previous row is released before they are
    // wiped, and the preferences are attached again once the directory exists.
    loader.reset();
    DB::File().Clear();
    std::filesystem::remove_all(dataDir);
    std::filesystem::create_directories(dataDir);
    engine::Prefs::UseFile((dataDir / "prefs.json").string());
    if (c.prefDevelopMode >= 0) engine::Prefs::Get().SetInt("DevelopMode", c.prefDevelopMode);
    if (c.storedServer >= 0) {
      // The store has to be initialised before it takes a value, and saved so that the boot below
      // finds it.
      DB::Init();
      DB::SetInt("BundleServerType", c.storedServer);
      DB::Save();
    }
    Boot([&](TestLoader& l) { l.DevelopPackage = c.developPackage; });
    EXPECT_EQ(App::DevelopMode(), c.developMode);
    EXPECT_EQ(App::BundleServerType(), c.server);
  }
}

TEST_F(AppBoot, DeveloperModeSwitch) {
  Boot();
  App::SetDevelopMode(true);
  EXPECT_TRUE(App::DevelopMode());
  // The switch lives in the preferences while the chosen server lives in the game store, so both
  // have to survive the relaunch.
  EXPECT_EQ(engine::Prefs::Get().GetInt("DevelopMode"), 1);
  App::SetBundleServerType(lk::RemoteServerType::Test);
  EXPECT_EQ(DB::GetInt("BundleServerType"), 1);
  Relaunch();
  EXPECT_TRUE(App::DevelopMode());
  EXPECT_EQ(App::BundleServerType(), lk::RemoteServerType::Test);
  // A developer build ignores the switch and never writes it.
  engine::Prefs::Get().DeleteAll();
  Relaunch([](TestLoader& l) { l.DevelopPackage = true; });
  // Turning the mode off has no effect here, and the missing key shows that the call left no trace
  // for a later ordinary build.
  App::SetDevelopMode(false);
  EXPECT_TRUE(App::DevelopMode());
  EXPECT_FALSE(engine::Prefs::Get().HasKey("DevelopMode"));
}

}  // namespace
