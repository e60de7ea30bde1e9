// The application's state machine: switching, refusals, one instance per type, reloads, and
// pause delivery.
#include <stdexcept>

#include "app_harness.h"

using namespace lktest;
using lk::App;
using lk::State;

namespace {

// Refusals have to start with this; the part after it varies and is cut off by Message.
const char* kPrefix = "<KestrovaApp><TestApp>---[";

// The message part of a logged line ("...]---message").
std::string Message(const std::string& line) {
  // The marker is four characters long, hence the + 4 below. A line without it comes back whole,
  // so a failed comparison still shows what was logged.
  auto pos = line.find("]---");
  return pos == std::string::npos ? line : line.substr(pos + 4);
}

class StateSwitch : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    bundles.completeAtOnce = true;
    Boot();
  }
  // Switches to a new state of type T and runs frames until it is current and loaded.
  template <typename T>
  T* EnterAndComplete(int param = 0) {
    // The bundle name is built from the type's name, so each state type gets a bundle of its own.
    app->ChangeState(std::make_unique<T>(std::vector<std::string>{"ui/" + std::string(typeid(T).name())}, param));
    EXPECT_TRUE(RunUntil([&] {
      // The old state stays current and complete while the new one loads, so completeness alone
      // would end the wait too early. typeid on the dereferenced pointer compares the actual type.
      return app->CurentState() && app->CurentState()->IsComplete() && typeid(*app->CurentState()) == typeid(T);
    }));
    // On a second entry this is the instance kept from the first, not the object created above.
    return app->GetState<T>();
  }
};

TEST_F(StateSwitch, FirstSwitchLoadsThenMakesTheStateCurrentAndCompletes) {
  app->ChangeState(std::make_unique<StartState>());
  EXPECT_EQ(App::Flow(), App::AppFlow::StateChanging);
  EXPECT_EQ(app->CurentState(), nullptr);  // nothing happens until the next frame
  EXPECT_TRUE(journal.events.empty() || !journal.Contains("StartState.OnFirstLoadStart"));
  Frame();
  EXPECT_TRUE(journal.Contains("StartState.OnFirstLoadStart"));
  // Loading has started, but a state becomes current only after its load has finished, in a later
  // frame.
  EXPECT_EQ(app->CurentState(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() != nullptr; }));
  EXPECT_EQ(App::Flow(), App::AppFlow::Normal);
  EXPECT_EQ(app->PreState(), nullptr);
  ASSERT_TRUE(RunUntil([&] { return app->CurentState()->IsComplete(); }));
  // The completion sequence awaits OnLoadComplete, then OnAfterComplete runs.
  int a = journal.IndexOf("StartState.OnLoadComplete.end");
  int b = journal.IndexOf("StartState.OnAfterComplete");
  // Without this a missing event, with its negative index, would still pass the comparison below.
  ASSERT_GE(a, 0);
  EXPECT_LT(a, b);
  EXPECT_TRUE(log.Count("<StartState>") > 0);
  EXPECT_TRUE(log.Count("---ChangeFlow:LoadComplete") == 1);
  EXPECT_TRUE(log.Count("<执行顺序>") == 1);
}

TEST_F(StateSwitch, PreviousStateIsUnloadedBeforeTheNewStatesOnLoadComplete) {
  auto* start = EnterAndComplete<StartState>();
  auto* map = EnterAndComplete<MapState>();
  // The pointer stays usable after the switch because the application keeps one instance of each
  // type, even once it is unloaded.
  EXPECT_EQ(app->PreState(), start);
  EXPECT_EQ(app->CurentState(), map);
  EXPECT_EQ(start->GetFlow(), State::StateFlow::Unload);
  EXPECT_TRUE(journal.Contains("MapState.OnPreLoad:StartState"));
  int unload = journal.IndexOf("StartState.OnUnLoad");
  int complete = journal.IndexOf("MapState.OnLoadComplete");
  ASSERT_GE(unload, 0);
  EXPECT_LT(unload, complete);
}

TEST_F(StateSwitch, RefusalsLogTheirExactMessagesAndTheFirstSwitchGoesOn) {
  auto* start = EnterAndComplete<StartState>();
  log.lines.clear();

  // Same type as the current state.
  app->ChangeState(std::make_unique<StartState>());
  // A second switch while one is pending.
  app->ChangeState(std::make_unique<MapState>());
  // The MapState switch just before was accepted and is still pending. This one is refused, and
  // the message names the pending state, not the current one.
  app->ChangeState(std::make_unique<RecordingState>());
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 2u);
  // rfind with position 0 can only match at the start, so this is a prefix test.
  EXPECT_EQ(errors[0].rfind(kPrefix, 0), 0u);
  EXPECT_EQ(Message(errors[0]),
            "Can't change StartState twice! if you want to reload state please call <color = "
            "green>App.Instance.ReloadState</color>");
  EXPECT_EQ(Message(errors[1]), "Can't change toRecordingState! because <color = green>MapState</color> is changing!");
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() != start && app->CurentState()->IsComplete(); }));
  EXPECT_EQ(typeid(*app->CurentState()), typeid(MapState));
  // A refused state is not kept, so looking it up by type throws.
  EXPECT_THROW(app->GetState<RecordingState>(), std::out_of_range);
}

TEST_F(StateSwitch, SwitchDuringAReloadIsRefused) {
  EnterAndComplete<StartState>();
  app->ReloadState(std::make_unique<StartState>());
  // The flow is StateReload from the call until the next frame and StateReloading while the reload
  // runs. The test tries a switch in both phases, and both must refuse it.
  EXPECT_EQ(App::Flow(), App::AppFlow::StateReload);
  log.lines.clear();
  app->ChangeState(std::make_unique<MapState>());
  Frame();
  EXPECT_EQ(App::Flow(), App::AppFlow::StateReloading);
  app->ChangeState(std::make_unique<MapState>());
  // A second reload is refused too while one is running, with the wording used for a refused
  // switch.
  app->ReloadState(std::make_unique<StartState>());
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 3u);
  const std::string reloading = "Can't change toMapState! because <color = green>StartState</color> is reloading!";
  EXPECT_EQ(Message(errors[0]), reloading);
  EXPECT_EQ(Message(errors[1]), reloading);
  EXPECT_EQ(Message(errors[2]), "Can't change toStartState! because <color = green>StartState</color> is reloading!");
  EXPECT_THROW(app->GetState<MapState>(), std::out_of_range);
}

TEST_F(StateSwitch, ReloadOfAnotherTypeIsRefused) {
  EnterAndComplete<StartState>();
  log.lines.clear();
  app->ReloadState(std::make_unique<MapState>());
  auto errors = log.Errors();
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_EQ(Message(errors[0]),
            "Can't reload MapState because MapState not the current state! if you want to change state please call "
            "<color = green>App.Instance.ChangeState</color>");
  // The refusal must leave the machine as it was; any other flow would block later switches.
  EXPECT_EQ(App::Flow(), App::AppFlow::Normal);
}

TEST_F(StateSwitch, ReloadWithoutACurrentStateIsRefusedInsteadOfCrashing) {
  app->ReloadState(std::make_unique<MapState>());
  ASSERT_EQ(log.Errors().size(), 1u);
  EXPECT_EQ(App::Flow(), App::AppFlow::None);
  // Running frames shows that the refused reload left nothing behind to act on.
  Frames(2);
}

TEST_F(StateSwitch, ReloadHandsParametersOverAndRunsTheSecondLoadHook) {
  auto* start = EnterAndComplete<StartState>(1);
  journal.events.clear();
  // The new object only carries parameters. The current instance stays in place and takes over the
  // 7.
  app->ReloadState(std::make_unique<StartState>(std::vector<std::string>{"ui/a"}, 7));
  // The parameters go over at once; the reload itself starts on the next frame.
  EXPECT_EQ(start->param, 7);
  EXPECT_FALSE(journal.Contains("StartState.OnSecondLoadStart:first"));
  Frame();
  // isFirstLoad still holds its old value inside the hook.
  EXPECT_TRUE(journal.Contains("StartState.OnSecondLoadStart:first"));
  EXPECT_FALSE(start->isFirstLoad);
  ASSERT_TRUE(RunUntil([&] { return App::Flow() == App::AppFlow::Normal; }));
  EXPECT_TRUE(start->IsComplete());
  // The journal was emptied before the reload, so both counts belong to it: a reload runs
  // OnReloadComplete in addition to OnLoadComplete.
  EXPECT_EQ(journal.Count("StartState.OnReloadComplete"), 1);
  EXPECT_EQ(journal.Count("StartState.OnLoadComplete"), 1);
  EXPECT_EQ(app->CurentState(), start);
}

TEST_F(StateSwitch, SwitchAcceptedBeforeAReloadIsMadeAfterIt) {
  EnterAndComplete<StartState>();
  // Accepted but not yet started, so the reload requested next runs first and the switch has to
  // survive it.
  app->ChangeState(std::make_unique<MapState>());
  app->ReloadState(std::make_unique<StartState>());  // a pending switch does not refuse a reload
  EXPECT_TRUE(log.Errors().empty());
  ASSERT_TRUE(RunUntil([&] {
    return app->CurentState() && typeid(*app->CurentState()) == typeid(MapState) && app->CurentState()->IsComplete();
  }));
  EXPECT_EQ(App::Flow(), App::AppFlow::Normal);
  // And the machine takes further switches.
  app->ChangeState(std::make_unique<StartState>());
  EXPECT_TRUE(log.Errors().empty());
}

TEST_F(StateSwitch, SecondEntryReusesTheKeptInstance) {
  auto* start = EnterAndComplete<StartState>(1);
  EnterAndComplete<MapState>();
  journal.events.clear();
  auto* again = EnterAndComplete<StartState>(5);
  EXPECT_EQ(again, start);
  EXPECT_EQ(start->param, 5);
  EXPECT_TRUE(journal.Contains("StartState.OnLoadStateParameters:5"));
  // The hook records "later" here, where the reload directly after a first load records "first".
  EXPECT_TRUE(journal.Contains("StartState.OnSecondLoadStart:later"));
  EXPECT_FALSE(start->isFirstLoad);
  EXPECT_EQ(app->GetState<MapState>()->GetFlow(), State::StateFlow::Unload);
}

TEST_F(StateSwitch, SecondEntryWithItsBundlesStillLoadedSwitchesOnTheNextFrame) {
  // Bundles are completed by hand here, so the test decides in which frame each load ends.
  bundles.completeAtOnce = false;
  app->ChangeState(std::make_unique<StartState>(std::vector<std::string>{"ui/common"}));
  Frame();
  bundles.Complete("ui/common");
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  app->ChangeState(std::make_unique<MapState>(std::vector<std::string>{"ui/map"}));
  Frame();
  bundles.Complete("ui/map");
  ASSERT_TRUE(RunUntil([&] {
    return app->CurentState() && app->CurentState()->Name() == "MapState" && app->CurentState()->IsComplete();
  }));
  // "ui/common" is still in: the kept start state loads again with nothing to request.
  size_t requestsBefore = bundles.requests.size();
  app->ChangeState(std::make_unique<StartState>(std::vector<std::string>{"ui/common"}));
  Frame();  // loading starts and is detected in this frame
  EXPECT_TRUE(app->GetState<StartState>()->IsLoadingComplete());
  // Finishing the load and making the switch are separate steps one frame apart, so MapState is
  // still current in between.
  EXPECT_EQ(app->CurentState()->Name(), "MapState");
  Frame();  // the switch is made
  EXPECT_EQ(app->CurentState()->Name(), "StartState");
  EXPECT_EQ(bundles.requests.size(), requestsBefore);
}

TEST_F(StateSwitch, PauseIsDeliveredOnlyOnceTheCurrentStateHasLoaded) {
  Pause(true);  // no state at all
  bundles.completeAtOnce = false;
  app->ChangeState(std::make_unique<StartState>());
  Frame();
  Pause(true);  // still loading, not even current
  Pause(false);
  EXPECT_FALSE(journal.Contains("App.OnPause:1"));
  EXPECT_FALSE(journal.Contains("App.OnResume:0"));
  bundles.Complete("ui/a");
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() != nullptr; }));
  Pause(true);
  Pause(false);
  Pause(true);
  Quit();
  // The journal holds the states' hooks as well, so only the application's pause, resume and quit
  // events are picked out, in order.
  std::vector<std::string> got;
  for (auto& e : journal.events)
    if (e.rfind("App.OnPause", 0) == 0 || e.rfind("App.OnResume", 0) == 0 || e == "App.OnQuit") got.push_back(e);
  // Numbering starts at 1, so the pauses sent before the state had loaded were not counted either.
  // Quitting while paused brings no extra resume.
  EXPECT_EQ(got, (std::vector<std::string>{"App.OnPause:1", "App.OnResume:1", "App.OnPause:2", "App.OnQuit"}));
}

TEST_F(StateSwitch, UnLoadOfAKeptTypeAndOfATypeNeverEntered) {
  auto* start = EnterAndComplete<StartState>();
  app->UnLoad<MapState>();  // never entered: nothing
  app->UnLoad<StartState>();
  // The type is still kept after the first unload, so this call finds the instance again but must
  // not run its hook a second time.
  app->UnLoad<StartState>();
  EXPECT_EQ(start->GetFlow(), State::StateFlow::Unload);
  EXPECT_EQ(journal.Count("StartState.OnUnLoad"), 1);
}

}  // namespace
