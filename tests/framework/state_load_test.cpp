// A state's loading: bundle counts, minimum time, loading-finished conditions, editor mode, the
// per-frame drivers, unload, the load-time bucket, and the two ways a load used to hang.
#include "app_harness.h"
#include "framework/game_bundle_manager.h"

using namespace lktest;
using lk::App;
using lk::State;

namespace {

class Probe : public RecordingState {
 public:
  using RecordingState::RecordingState;
  // When set, this runs in place of the default Subscribe call, so the test has to make its own
  // subscriptions and start the load, or call Subscribe itself.
  std::function<void()> onFirstLoad;
  // One entry per completion report, as bundle:target/loaded with both counts as they stood at
  // that moment.
  std::vector<std::string> completeReports;
  void OnFirstLoadStart() override {
    Note(N("OnFirstLoadStart"));
    if (onFirstLoad)
      onFirstLoad();
    else
      Subscribe();
  }
  void OnSubscribeBundleLoadComplete(const std::string& b, int target, int loaded) override {
    completeReports.push_back(b + ":" + std::to_string(target) + "/" + std::to_string(loaded));
  }
  // Writes the two load times directly, so the load-time buckets can be checked without running
  // any frames.
  void SetTimes(float start, float end) {
    m_startLoadTime = start;
    m_endLoadTime = end;
  }
  size_t ConditionsLeft() const { return m_loadingFinishedCondition.size(); }
};

class StateLoad : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Boot();
  }
  // Hands a probe to the application and runs the frame in which its load starts.
  Probe* Enter(std::unique_ptr<Probe> p, float dt = kFrame) {
    // The application takes ownership in the next line, so the plain pointer has to be read before
    // the move. It is usable only as long as the application keeps the state.
    Probe* raw = p.get();
    app->ChangeState(std::move(p));
    Frame(dt);
    return raw;
  }
};

TEST_F(StateLoad, CountsOnlyTheRequestsItStarted) {
  // Already loaded, so this bundle counts as target and as loaded without a request. With ui/vip
  // held back by its condition, ui/hud is the one request: started is 1 while the target reaches
  // 2.
  bundles.loaded.insert("ui/common");
  auto probe = std::make_unique<Probe>();
  int started = -1;
  // The raw pointer is captured by value because probe has been moved from by the time the hook
  // runs.
  probe->onFirstLoad = [&, p = probe.get()] {
    p->SubscribeBundle("ui/common", true);
    p->SubscribeBundle("ui/hud", false);
    p->SubscribeBundle("ui/hud", true);  // ignored: already subscribed
    p->SubscribeBundleWitchCondition(
        "ui/vip", [] { return false; }, false);
    started = p->LoadSubscribeBundles();
  };
  Probe* p = Enter(std::move(probe));
  EXPECT_EQ(started, 1);
  ASSERT_EQ(bundles.requests.size(), 1u);
  EXPECT_EQ(bundles.requests[0].bundle, "ui/hud");
  EXPECT_EQ(bundles.requests[0].group, "Probe");
  // The first subscription passed false and the repeated one true, so false here shows that the
  // repeat did not overwrite it.
  EXPECT_FALSE(bundles.requests[0].autoLoadAtlas);
  // ui/vip is still among the three: a false condition skips the load but keeps the subscription.
  EXPECT_EQ(p->SubscribedBundles().size(), 3u);
  EXPECT_TRUE(log.Count("bundle:<color=yellow>ui/vip</color> not need to load!") == 1);
  EXPECT_FALSE(p->IsLoadingComplete());
  bundles.Complete("ui/hud");
  Frame();
  EXPECT_TRUE(p->IsLoadingComplete());
  // ui/common reports 1/1 because ui/hud was not yet in the target when it was reported; ui/hud
  // then makes it 2/2.
  EXPECT_EQ(p->completeReports, (std::vector<std::string>{"ui/common:1/1", "ui/hud:2/2"}));
}

TEST_F(StateLoad, FirstLoadOfOnlyAlreadyLoadedBundlesStillCompletes) {
  bundles.loaded = {"ui/common", "datas/gamedatas"};
  // No request goes out, so no later callback can finish this load. It has to be settled within
  // the single frame that Enter runs.
  Probe* p = Enter(std::make_unique<Probe>(std::vector<std::string>{"ui/common", "datas/gamedatas"}));
  EXPECT_TRUE(bundles.requests.empty());
  EXPECT_EQ(p->TargetCount, 2);
  EXPECT_EQ(p->LoadedCount, 2);
  EXPECT_TRUE(p->IsLoadingComplete());
  ASSERT_TRUE(RunUntil([&] { return p->IsComplete(); }));
  EXPECT_EQ(app->CurentState(), p);
}

TEST_F(StateLoad, ABundleThatFailsEndsTheWaitWithAnError) {
  Probe* p = Enter(std::make_unique<Probe>(std::vector<std::string>{"ui/a", "ui/broken"}));
  bundles.Complete("ui/a");
  // With one of two bundles outstanding, passing frames alone must not finish the load.
  Frames(3);
  EXPECT_FALSE(p->IsLoadingComplete());
  // A failure has to count as an answer, otherwise the counts would never meet and the state would
  // wait forever.
  bundles.Fail("ui/broken");
  Frame();
  EXPECT_TRUE(p->IsLoadingComplete());
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("<Probe>"), std::string::npos);
  EXPECT_NE(errors[0].find("ui/broken"), std::string::npos);
  ASSERT_TRUE(RunUntil([&] { return p->IsComplete(); }));
}

TEST_F(StateLoad, NoSubscriptionLogsAndNeverCounts) {
  auto probe = std::make_unique<Probe>();
  int started = -1;
  probe->onFirstLoad = [&, raw = probe.get()] { started = raw->LoadSubscribeBundles(); };
  Probe* p = Enter(std::move(probe));
  EXPECT_EQ(started, 0);
  EXPECT_EQ(log.Count("]---当前没有订阅任何Bundle."), 1);
  // Having nothing subscribed differs from having everything loaded: the load stays open instead
  // of completing with zero of zero.
  Frames(5);
  EXPECT_FALSE(p->IsLoadingComplete());
}

TEST_F(StateLoad, ConditionFalseAtLoadTimeIsAskedAgainAtTheNextLoad) {
  bool need = false;
  auto probe = std::make_unique<Probe>();
  probe->onFirstLoad = [&, raw = probe.get()] {
    raw->SubscribeBundle("ui/a", false);
    raw->SubscribeBundleWitchCondition(
        "ui/extra", [&] { return need; }, false);
    raw->LoadSubscribeBundles();
  };
  Probe* p = Enter(std::move(probe));
  ASSERT_EQ(bundles.requests.size(), 1u);
  bundles.Complete("ui/a");
  // The condition is evaluated inside LoadSubscribeBundles and its earlier answer is not kept. The
  // second call therefore requests ui/extra, and returns 1 because ui/a is already in.
  need = true;
  EXPECT_EQ(p->LoadSubscribeBundles(), 1);
  ASSERT_EQ(bundles.requests.size(), 2u);
  EXPECT_EQ(bundles.requests[1].bundle, "ui/extra");
}

TEST_F(StateLoad, MinimumTimeMustBeStrictlyPassed) {
  // Binary-exact steps: load at 0.125 s, minimum 0.25 s, so the end is exactly 0.375 s.
  bundles.completeAtOnce = true;
  auto probe = std::make_unique<Probe>();
  // The bundle arrives at once, so the minimum time is the only thing that can hold this load
  // open.
  probe->minTime = 0.25f;
  Probe* p = Enter(std::move(probe), 0.125f);
  EXPECT_EQ(p->TargetTime(), 0.375f);
  EXPECT_EQ(p->WaitDuration(), 0.25f);
  Frame(0.125f);  // 0.25 s: bundle in, time not up
  EXPECT_FALSE(p->IsLoadingComplete());
  Frame(0.125f);  // 0.375 s: equal is not past
  EXPECT_FALSE(p->IsLoadingComplete());
  Frame(0.125f);  // 0.5 s
  EXPECT_TRUE(p->IsLoadingComplete());
}

TEST_F(StateLoad, ConditionsAreAskedInOrderAndDroppedOnceTrue) {
  bundles.completeAtOnce = true;
  int askedA = 0, askedB = 0;
  bool bReady = false;
  auto probe = std::make_unique<Probe>();
  probe->onFirstLoad = [&, raw = probe.get()] {
    raw->Subscribe();
    raw->SetLoadingFinishedCondition([&] {
      ++askedA;
      return true;
    });
    raw->SetLoadingFinishedCondition([&] {
      ++askedB;
      return bReady;
    });
  };
  Probe* p = Enter(std::move(probe));
  EXPECT_EQ(askedA, 0);  // counts not settled yet: no condition asked
  Frame();
  Frame();
  Frame();
  // In the first of the three frames A answers true and is dropped, and B is asked in that same
  // frame and in the two that follow, hence 1 and 3.
  EXPECT_EQ(askedA, 1);
  EXPECT_EQ(askedB, 3);
  EXPECT_EQ(p->ConditionsLeft(), 1u);
  EXPECT_FALSE(p->IsLoadingComplete());
  bReady = true;
  Frame();
  EXPECT_EQ(askedB, 4);
  EXPECT_TRUE(p->IsLoadingComplete());
  EXPECT_EQ(p->ConditionsLeft(), 0u);
  // Once the load is complete no condition is asked again, so both counters must stand still.
  Frames(3);
  EXPECT_EQ(askedA, 1);
  EXPECT_EQ(askedB, 4);
}

TEST_F(StateLoad, AConditionThatNeverHoldsTimesOutWithAnError) {
  bundles.completeAtOnce = true;
  int askedLater = 0;
  auto probe = std::make_unique<Probe>();
  probe->onFirstLoad = [&, raw = probe.get()] {
    raw->Subscribe();
    // The second argument is this condition's own time limit in seconds, measured from the first
    // time it is asked and not from its registration.
    raw->SetLoadingFinishedCondition([] { return false; }, 1.0f);
    raw->SetLoadingFinishedCondition([&] {
      ++askedLater;
      return true;
    });
  };
  Probe* p = Enter(std::move(probe), 0.25f);
  Frame(0.25f);  // counts settle; the first ask starts the condition's clock
  Frame(0.5f);
  EXPECT_FALSE(p->IsLoadingComplete());
  EXPECT_EQ(askedLater, 0);  // the earlier condition still holds the line
  EXPECT_TRUE(log.Errors().empty());
  Frame(0.5f);  // 1 s after the first ask
  // The clock has run 0.5 + 0.5 = 1.0 s, which only equals the limit, and that is enough. The
  // minimum load time differs: it must be strictly passed.
  EXPECT_TRUE(p->IsLoadingComplete());
  // The timed-out condition gives way within the same frame, so the next one is asked and the load
  // finishes without another frame.
  EXPECT_EQ(askedLater, 1);
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("timed out"), std::string::npos);
}

TEST_F(StateLoad, DefaultConditionTimeOutApplies) {
  bundles.completeAtOnce = true;
  // Applies to conditions registered without a limit of their own, as the one below is.
  lk::State::DefaultConditionTimeOut = 2.0f;
  auto probe = std::make_unique<Probe>();
  probe->onFirstLoad = [raw = probe.get()] {
    raw->Subscribe();
    raw->SetLoadingFinishedCondition([] { return false; });
  };
  Probe* p = Enter(std::move(probe));
  // 60 frames of 1/60 s make about 1 s, below the 2 s limit; the 70 that follow bring it to about
  // 2.17 s.
  Frames(60, 1.0f / 60);
  EXPECT_FALSE(p->IsLoadingComplete());
  Frames(70, 1.0f / 60);
  EXPECT_TRUE(p->IsLoadingComplete());
}

TEST_F(StateLoad, EditorModeCountsEverySubscriptionWithoutLoading) {
  loader->IsEditorMode = true;
  // This probe is never handed to the application; the test calls its methods directly.
  Probe p;
  p.SubscribeBundle("a/1", true);
  p.SubscribeBundle("a/2", true);
  p.SubscribeBundle("a/3", true);
  EXPECT_EQ(p.LoadSubscribeBundles(), 0);
  EXPECT_EQ(p.TargetCount, 3);
  EXPECT_EQ(p.LoadedCount, 0);
  EXPECT_TRUE(bundles.requests.empty());
  Frame();
  EXPECT_EQ(p.LoadedCount, 3);
  // The target is already 3 in each report because it is counted up front, before the first bundle
  // is reported. Only the loaded number climbs.
  EXPECT_EQ(p.completeReports, (std::vector<std::string>{"a/1:3/1", "a/2:3/2", "a/3:3/3"}));
}

TEST_F(StateLoad, FixAndLateHooksRunWhileCompletingButUpdateWaits) {
  bundles.completeAtOnce = true;
  auto probe = std::make_unique<Probe>();
  probe->loadCompleteFrames = 3;
  Probe* p = Enter(std::move(probe), 0.02f);
  ASSERT_TRUE(RunUntil([&] { return p->GetFlow() == State::StateFlow::Completing; }));
  // Emptied at the moment the flow becomes Completing, so that the slice taken below holds only
  // what ran from here to the end of OnLoadComplete.
  journal.events.clear();
  ASSERT_TRUE(RunUntil([&] { return p->IsComplete(); }));
  int end = journal.IndexOf("Probe.OnLoadComplete.end");
  // A missing event has a negative index, and adding that to begin() below would form an invalid
  // iterator, so the test stops here.
  ASSERT_GE(end, 0);
  std::vector<std::string> during(journal.events.begin(), journal.events.begin() + end);
  auto has = [&](const std::string& e) { return std::find(during.begin(), during.end(), e) != during.end(); };
  EXPECT_TRUE(has("Probe.OnFixUpdate"));
  EXPECT_TRUE(has("Probe.OnLateUpdate"));
  EXPECT_FALSE(has("Probe.OnUpdate"));
  EXPECT_FALSE(has("Probe.OnLoadingUpdate"));
  Frame(0.02f);
  EXPECT_TRUE(journal.Contains("Probe.OnUpdate"));
}

// A loading hook that throws: the state never completes, the application is told once with the
// exception's text and what was found damaged before, and the hooks of a failed loading are not
// asked again.
class Thrower : public Probe {
 public:
  // CompletionAtOnce throws before the coroutine first suspends and CompletionLater after it has
  // been resumed one frame later, so an exception has to be caught on both paths into the task.
  enum class Where { FirstLoadStart, BundleLoaded, CompletionAtOnce, CompletionLater, LoadingUpdate };
  explicit Thrower(Where w) : Probe(std::vector<std::string>{"ui/a", "ui/broken"}), where(w) {}
  Where where;
  int loadingUpdates = 0;
  void OnFirstLoadStart() override {
    // The requests go out before the throw, so the bundles' answers arrive at a loading that has
    // already failed.
    Subscribe();
    if (where == Where::FirstLoadStart) throw std::runtime_error("RoomSetting does not read");
  }
  void OnSubscribeBundleLoadComplete(const std::string&, int, int) override {
    if (where == Where::BundleLoaded) throw std::runtime_error("RoomSetting does not read");
  }
  void OnLoadingUpdate() override {
    ++loadingUpdates;
    if (where == Where::LoadingUpdate) throw std::runtime_error("RoomSetting does not read");
  }
  engine::Task OnLoadComplete() override {
    if (where == Where::CompletionLater) co_await engine::NextFrame{};
    if (where == Where::CompletionAtOnce || where == Where::CompletionLater)
      throw std::runtime_error("RoomSetting does not read");
    co_await engine::NextFrame{};
  }
  // Leaves a trace in the journal only if completion goes ahead, which the test rules out for each
  // place of throwing.
  void OnAfterComplete() override { Note("Thrower.OnAfterComplete"); }
};

TEST_F(StateLoad, AThrowingLoadingHookStopsTheLoadingAndTellsTheApplicationOnce) {
  using W = Thrower::Where;
  for (W where : {W::FirstLoadStart, W::BundleLoaded, W::CompletionAtOnce, W::CompletionLater, W::LoadingUpdate}) {
    SCOPED_TRACE(static_cast<int>(where));
    // Each round rebuilds the fixture by hand, so it starts with a new application and an empty
    // failure list. The bundle fake's loaded and requested sets are emptied separately in between.
    TearDown();
    bundles.loaded.clear();
    bundles.requests.clear();
    SetUp();
    // The count is compared as a difference, so lines logged by earlier rounds cannot disturb it.
    const int stoppedBefore = log.Count("loading stopped while");
    Thrower* t = static_cast<Thrower*>(Enter(std::make_unique<Thrower>(where)));
    // The broken bundle fails first, so it is already on record when the bundle and completion
    // hooks throw. FirstLoadStart has thrown by then, during the frame run by Enter.
    bundles.Fail("ui/broken");
    bundles.Complete("ui/a");
    Frames(30);
    EXPECT_FALSE(t->IsComplete());
    EXPECT_TRUE(t->LoadingFailed());
    EXPECT_FALSE(journal.Contains("Thrower.OnAfterComplete"));
    ASSERT_EQ(app->loadingFailures.size(), 1u);
    EXPECT_NE(app->loadingFailures[0].find("RoomSetting does not read"), std::string::npos) << app->loadingFailures[0];
    // A bundle that failed before the hook threw is named beside it.
    if (where != W::FirstLoadStart && where != W::LoadingUpdate)
      EXPECT_NE(app->loadingFailures[0].find("the bundle ui/broken did not load"), std::string::npos)
          << app->loadingFailures[0];
    EXPECT_EQ(log.Count("loading stopped while") - stoppedBefore, 1);
    // Nothing of the failed loading runs once it has failed.
    const int updates = t->loadingUpdates;
    Frames(5);
    // The counter may have moved before the failure; what matters is that five more frames leave
    // it unchanged.
    EXPECT_EQ(t->loadingUpdates, updates);
  }
}

// How often the pre-download rules were asked when a state completed on `net`.
class StatePreDownload : public StateLoad {
 protected:
  int AskedOnCompletion(App::NetState net) {
    int asked = 0;
    // The rule answers false with an empty list, so it only counts how often it is asked and names
    // nothing to download.
    lk::GameBundleManager::RegisterPreDownloadRule("Probe", [&] {
      ++asked;
      return std::make_pair(false, std::vector<std::string>{});
    });
    App::m_netState = net;
    bundles.loaded = {"ui/common"};
    Probe* p = Enter(std::make_unique<Probe>(std::vector<std::string>{"ui/common"}));
    // EXPECT and not ASSERT, because a fatal googletest assertion can only be used in a function
    // returning void. It also lets the resets below run after a failure.
    EXPECT_TRUE(RunUntil([&] { return p->IsComplete(); }));
    // The network state and the rules are static, so without these two resets they would carry
    // over into later tests.
    App::m_netState = App::NetState::None;
    lk::GameBundleManager::m_downloadRules.clear();
    return asked;
  }
};

TEST_F(StatePreDownload, ACompletedStateRunsThePreDownloadRulesOnWifi) {
  EXPECT_EQ(AskedOnCompletion(App::NetState::Wifi), 1);
}

TEST_F(StatePreDownload, OverTheCarrierOrWithoutANetworkNothingIsPreDownloaded) {
  EXPECT_EQ(AskedOnCompletion(App::NetState::Mobile), 0);
}

TEST_F(StateLoad, UnloadRunsItsHookOnce) {
  Probe p;
  p.Unload();
  // The second call must do nothing at all: hook, flow change and log line are each counted once.
  p.Unload();
  EXPECT_EQ(journal.Count("Probe.OnUnLoad"), 1);
  EXPECT_EQ(p.GetFlow(), State::StateFlow::Unload);
  EXPECT_EQ(log.Count("]---Unload"), 1);
  EXPECT_EQ(log.Count("]---ChangeFlow:Unload"), 1);
}

TEST_F(StateLoad, SubscriptionBookkeeping) {
  Probe p;
  p.SubscribeBundle("ui/a", true);
  p.SubscribeBundle("ui/b", false);
  p.UnLoadSubscribeBundle("ui/none", true);  // not subscribed: left alone
  EXPECT_TRUE(bundles.unloaded.empty());
  // With true the bundle is unloaded and its subscription dropped as well, which is what the log
  // line below records.
  p.UnLoadSubscribeBundle("ui/a", true);
  EXPECT_EQ(bundles.unloaded, (std::vector<std::string>{"ui/a"}));
  EXPECT_EQ(log.Count("]---cut subscribe bundle:ui/a"), 1);
  p.UnSubscribeBundle("ui/a");  // nothing removed: no line
  EXPECT_EQ(log.Count("cut subscribe bundle:"), 1);
  p.SubscribeBundle("ui/c", false);
  // With false the bundles are unloaded but stay subscribed, so two are still listed afterwards.
  // ui/a was cut earlier and is not unloaded a second time.
  p.UnLoadAllSubscribeBundle(false);
  EXPECT_EQ(bundles.unloaded, (std::vector<std::string>{"ui/a", "ui/b", "ui/c"}));
  EXPECT_EQ(p.SubscribedBundles().size(), 2u);
  p.UnLoadAllSubscribeBundle(true);
  EXPECT_TRUE(p.SubscribedBundles().empty());
}

TEST(StateLoadTime, Buckets) {
  struct Case {
    float seconds;
    int bucket;
  };
  // Each bucket includes its lower bound and excludes its upper one: 1.99 s gives 1, while exactly
  // 2 s already gives 5. From 20 s on the result stays at 30.
  const Case cases[] = {{0, 1},   {1.99f, 1},   {2, 5},   {4.99f, 5},   {5, 10},  {9.99f, 10},
                        {10, 15}, {14.99f, 15}, {15, 20}, {19.99f, 20}, {20, 30}, {300, 30}};
  for (const Case& c : cases) {
    Probe p;
    // The start is not zero, so the bucket has to come from the difference and not from the end
    // time.
    p.SetTimes(10.0f, 10.0f + c.seconds);
    EXPECT_EQ(p.TotalLoadTime(), c.bucket) << c.seconds;
  }
}

}  // namespace
