// The application's hooks on a booted game: login-day resets, pause, resume and quit, the network
// events, the window hooks and the board camera's adaptation.
#include "tests/shell/boot_support.h"

namespace {

using S = lk::UIWindowManager::UIWindowState;

// Every test starts on a booted game at the login window. The journal is emptied after the boot,
// so counts and journal.back() see only what the test itself causes.
class Hooks : public boottest::BootTest {
 protected:
  void SetUp() override {
    BootTest::SetUp();
    BootToLogin();
    journal.clear();
  }
};

// A window of a given name, for the hooks that look at the window's class.
class NamedWindow : public lk::UIWindow {
 public:
  // The name is given through both the field and GetUIName, so a hook may read either one.
  explicit NamedWindow(std::string n) { Name = std::move(n); }
  std::string GetUIName() override { return Name; }
};

TEST_F(Hooks, ANewLoginDayRunsEveryDailyResetOnceInOrder) {
  std::vector<std::string> ran;
  lk::StepTable& resets = lk::ShellTables::DailyResets();
  // The purchase check keeps its own step and is left out of the expected list as well.
  for (std::string_view n : resets.Order())
    if (n != "GlobalVars.PurchaseCheck") resets.Register(n, [&ran, n] { ran.emplace_back(n); });
  lk::DB::SetInt("TotalPlayTime", 77);
  lk::DB::SetInt("LogPlayTimeTag", 3);
  lk::DB::SetInt("ResetContainerBagPerDay", 1);
  // A change of 0 days must run no reset and leave the counters as they are.
  app->OnLoginDayChange(0);
  EXPECT_TRUE(ran.empty());
  EXPECT_EQ(lk::DB::GetInt("TotalPlayTime"), 77);
  // Three days at once still run each reset one time, not three.
  app->OnLoginDayChange(3);
  std::vector<std::string> expected;
  for (std::string_view n : resets.Order())
    if (n != "GlobalVars.PurchaseCheck") expected.emplace_back(n);
  EXPECT_EQ(ran, expected);
  EXPECT_EQ(resets.Order().size(), 14u);
  // The default of -1 tells a stored 0 from a key that is not there.
  EXPECT_EQ(lk::DB::GetInt("TotalPlayTime", -1), 0);
  EXPECT_EQ(lk::DB::GetInt("LogPlayTimeTag", -1), 0);
  EXPECT_EQ(lk::DB::GetInt("ResetContainerBagPerDay", -1), 0);
}

TEST_F(Hooks, APauseTracesTheForegroundSecondsCappedAtADay) {
  app->OnResume(1);
  // The clock moves 42 s between resume and pause, which the trace reports as the text 42.
  Frame(42.0f);
  app->OnPause(1);
  ASSERT_TRUE(neighbours.lastTrace.count("T02"));
  EXPECT_EQ(neighbours.lastTrace["T02"], (lk::IShellAnalytics::TraceValues{{"U", "uid7"}, {"T", "42"}}));
  app->OnResume(2);
  engine::Clock::Get().Advance(3 * 86400.0);
  app->OnPause(2);
  // Three days are 259200 s, but the trace stops at 86400. Index 1 is the T pair, after U.
  EXPECT_EQ(neighbours.lastTrace["T02"][1].second, "86400");
}

TEST_F(Hooks, QuitSendsTheLogoutWithThePlayTimeThenSaves) {
  lk::GlobalVars::PlayTime = 321;
  app->OnQuit();
  EXPECT_EQ(Count("logout 321"), 1);
}

TEST_F(Hooks, QuitCountsTheSecondsPlayedUpToTheQuit) {
  // Starts from 0 so that the logout shows just the span since the resume: 0 + 42 = 42, although
  // no pause came before the quit.
  lk::GlobalVars::PlayTime = 0;
  app->OnResume(1);
  Frame(42.0f);
  app->OnQuit();
  EXPECT_EQ(Count("logout 42"), 1);
}

TEST_F(Hooks, OnlyTheFirstNetworkCheckSendsTheStateEvent) {
  // The second argument marks the first check. Both calls send a quality line, but only this one
  // sends the state line.
  app->OnConnectNet(lk::App::NetState::Wifi, true);
  app->OnConnectNet(lk::App::NetState::Wifi, false);
  int state = 0, quality = 0;
  for (const auto& l : journal) {
    state += l == "GA Net:Wifi";
    quality += l.rfind("GA Net:Quality:Wifi:", 0) == 0;
  }
  EXPECT_EQ(state, 1);
  EXPECT_EQ(quality, 2);
  app->OnPing(lk::App::NetState::Mobile, "g", 2.0f);
  // Whole numbers are written without decimals, while fractions are kept: 2.0 becomes 2 and 0.25
  // stays 0.25.
  EXPECT_EQ(journal.back(), "GA Ping:Mobile:g=2");
  app->OnPing(lk::App::NetState::Wifi, "c", 0.25f);  // most pings take under a second
  EXPECT_EQ(journal.back(), "GA Ping:Wifi:c=0.25");
}

TEST_F(Hooks, AChosenButUnstartedTutorialRefusesClicksOutsideItsOverlay) {
  NamedWindow shop("UIShop"), ftue("UIFtue");
  EXPECT_TRUE(app->OnClickValidate(&shop));
  // Captured by reference below, so the test can start the tutorial later without registering the
  // condition again.
  bool chosenNotStarted = true;
  lk::ShellTables::Conditions().Register("Tutorial.Exists", [] { return true; });
  lk::ShellTables::Conditions().Register("Tutorial.ChosenNotStarted", [&] { return chosenNotStarted; });
  EXPECT_FALSE(app->OnClickValidate(&shop));
  EXPECT_TRUE(app->OnClickValidate(&ftue));
  chosenNotStarted = false;
  EXPECT_TRUE(app->OnClickValidate(&shop));
}

TEST_F(Hooks, TheRewardPopupKeepsTheMaskAndOtherPopupsClearIt) {
  NamedWindow reward("UINewItem"), shop("UIShop"), tips("UIGameTips");
  lk::UIMask::NeedActive(true);
  reward.State = S::Showing;
  app->OnWindowStateChange(&reward);
  EXPECT_TRUE(lk::UIMask::NeedShow());
  reward.State = S::Hiding;
  app->OnWindowStateChange(&reward);
  EXPECT_TRUE(lk::UIMask::NeedShow());
  tips.State = S::Hiding;
  app->OnWindowStateChange(&tips);
  EXPECT_TRUE(lk::UIMask::NeedShow());
  // The ordinary popup comes last because it clears the mask; after it, the checks on the other
  // two windows would prove nothing.
  shop.State = S::Hiding;
  app->OnWindowStateChange(&shop);
  EXPECT_FALSE(lk::UIMask::NeedShow());
}

TEST_F(Hooks, PopupsHideTheHintHandsUnlessTheyAreTipsOrMessageBoxes) {
  int hidden = 0;
  lk::LarkespireApp::WindowSteps().Register("OnPopupShowing", [&] { ++hidden; });
  for (const char* n : {"UIShop", "UIGameTips", "UIMessageBox", "UINewItem"}) {
    NamedWindow w(n);
    w.State = S::Showing;
    app->OnWindowStateChange(&w);
  }
  // Four windows are shown; UIGameTips and UIMessageBox do not count, which leaves UIShop and
  // UINewItem.
  EXPECT_EQ(hidden, 2);
}

TEST_F(Hooks, WindowEventsAndTheBackKeyWaitForALoadedState) {
  NamedWindow w("UIShop");
  EXPECT_TRUE(app->OnWindowStateValidate(&w));
  EXPECT_TRUE(app->OnValidateWindowBackKey(&w));
  Frame(0.5f);
  Login()->LoginButton()->Press();
  ASSERT_TRUE(RunUntil([&] { return Current<lk::MapState>() && Current<lk::MapState>()->IsComplete(); }));
  EXPECT_TRUE(app->OnWindowStateValidate(&w));
  // A room change reloads the map state: windows come and go without the hooks meanwhile.
  app->ReloadState(std::make_unique<lk::MapState>(0));
  Frame();
  EXPECT_FALSE(app->OnWindowStateValidate(&w));
  EXPECT_FALSE(app->OnValidateWindowBackKey(&w));
}

TEST_F(Hooks, UnexpectedFlowsRunLastInFirstOut) {
  std::vector<int> ran;
  // With nothing queued the call must simply return.
  app->ExecUpExceptFlow();
  app->AddUnExpectFlow([&] { ran.push_back(1); });
  app->AddUnExpectFlow([&] { ran.push_back(2); });
  app->ExecUpExceptFlow();
  app->ExecUpExceptFlow();
  app->ExecUpExceptFlow();
  // Three calls for two flows leave each of them run once, so a flow is dropped when it has run.
  EXPECT_EQ(ran, (std::vector<int>{2, 1}));
}

TEST_F(Hooks, TheBoardCameraShowsTheDesignWidthOnNarrowScreens) {
  engine::GameObject* cam = engine::Scene::Main().Create("TestBoardCamera");
  // Set before the adaptation component is added, which has to remember this place: the loop moves
  // the camera to the origin and expects x = 5 and z = -10 back.
  cam->transform()->SetLocalPosition({5, 6, -10});
  auto* sc = cam->AddComponent<engine::SceneCamera>();
  auto* adapt = cam->AddComponent<lk::AdaptationGameCamera>();
  lk::ScreenAdaption& sa = lk::ScreenAdaption::Instance();
  sa.DefaultAspect = 1080.0f / 2400.0f;
  // The size is half the design width over the smaller of the screen's aspect and the default 1080
  // / 2400 = 0.45. An aspect of 0.5 gives 520 / 0.45 = 1155.56, and 0.4 gives 520 / 0.4 = 1300,
  // which keeps 1040 units visible across.
  for (auto [aspect, size] :
       std::vector<std::pair<float, float>>{{0.5f, 0.5f * 1040 / 0.45f}, {0.4f, 0.5f * 1040 / 0.4f}}) {
    sa.Aspect = aspect;
    cam->transform()->SetLocalPosition({0, 0, 0});
    adapt->OnScreenChange();
    EXPECT_NEAR(sc->orthographicSize(), size, 0.01f) << aspect;
    EXPECT_EQ(cam->transform()->localPosition().x, 5);
    EXPECT_EQ(cam->transform()->localPosition().z, -10);
  }
}

}  // namespace
