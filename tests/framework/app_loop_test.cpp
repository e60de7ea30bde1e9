// The application's frame loop: next-frame actions, multi-frame tasks, the order of one frame,
// and the loader's creation.
#include <stdexcept>

#include "app_harness.h"

using namespace lktest;
using lk::App;

namespace {

// Boots after the base SetUp, which resets the clock, the task runner and the host. Each test thus
// begins with a running application and no frame stepped, so its first Frame() is the one where
// FrameCount() is 1.
class AppLoop : public AppFixture {
 protected:
  void SetUp() override {
    AppFixture::SetUp();
    Boot();
  }
};

// An action queued while the pass runs goes behind those already waiting, and the pass goes on
// until nothing is left. That is why "b" comes before "a.inner", and the third level still runs in
// the first Frame(). The second Frame() finds an empty queue and the size stays at 4.
TEST_F(AppLoop, NextFrameActionQueuedByAnActionRunsInTheSamePass) {
  std::vector<std::string> ran;
  App::ExecNextFrame([&] {
    ran.push_back("a");
    App::ExecNextFrame([&] {
      ran.push_back("a.inner");
      App::ExecNextFrame([&] { ran.push_back("a.inner.inner"); });
    });
  });
  App::ExecNextFrame([&] { ran.push_back("b"); });
  EXPECT_TRUE(ran.empty());
  Frame();
  EXPECT_EQ(ran, (std::vector<std::string>{"a", "b", "a.inner", "a.inner.inner"}));
  Frame();
  EXPECT_EQ(ran.size(), 4u);
}

TEST_F(AppLoop, NextFrameActionQueuedDuringTheFrameRunsInTheNextOne) {
  int ran = 0;
  app->onUpdate = [&] {
    // The queued actions have already run when OnUpdate is called, so this one waits for the
    // second frame. The hook itself runs every frame; the check on the count keeps it to a single
    // action.
    if (engine::Clock::Get().FrameCount() == 1) App::ExecNextFrame([&] { ++ran; });
  };
  Frame();
  EXPECT_EQ(ran, 0);
  Frame();
  EXPECT_EQ(ran, 1);
}

// With frames at 0 the body never suspends and both entries come from its first step. The name is
// taken by value because the task outlives the caller's argument; the vector is only referenced
// and must outlive the task.
engine::Task Steps(std::vector<std::string>& out, std::string name, int frames) {
  out.push_back(name + ".start");
  for (int i = 0; i < frames; ++i) co_await engine::NextFrame{};
  out.push_back(name + ".end");
}

engine::Task Spawner(std::vector<std::string>& out) {
  out.push_back("spawner.start");
  App::StartTaskWork(Steps(out, "child", 1));  // queued from a first step: started in the same pass
  co_await engine::NextFrame{};
  out.push_back("spawner.end");
}

// Both tasks take their first step in frame 1, after the hook has returned, hence "OnUpdate" ahead
// of "spawner.start". In frame 2 they resume in the order they started, so the spawner ends before
// its child.
TEST_F(AppLoop, QueuedTasksStartLaterInTheSameUpdateAfterTheStates) {
  std::vector<std::string> out;
  app->onUpdate = [&] {
    if (engine::Clock::Get().FrameCount() == 1) {
      App::StartTaskWork(Spawner(out));
      out.push_back("OnUpdate");
    }
  };
  Frame();
  EXPECT_EQ(out, (std::vector<std::string>{"OnUpdate", "spawner.start", "child.start"}));
  Frame();
  EXPECT_EQ(out, (std::vector<std::string>{"OnUpdate", "spawner.start", "child.start", "spawner.end", "child.end"}));
}

TEST_F(AppLoop, TaskQueuedOutsideTheFrameStartsInTheNextUpdate) {
  std::vector<std::string> out;
  App::StartTaskWork(Steps(out, "t", 0));
  EXPECT_TRUE(out.empty());
  Frame();
  EXPECT_EQ(out, (std::vector<std::string>{"t.start", "t.end"}));
}

TEST_F(AppLoop, OneFrameRunsItsPartsInOrder) {
  bundles.completeAtOnce = true;
  app->ChangeState(std::make_unique<StartState>());
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  app->ChangeState(std::make_unique<MapState>(std::vector<std::string>{"ui/slow"}));
  // Turned off before any frame runs, so the request for ui/slow stays open and MapState is still
  // loading throughout the recorded frame.
  bundles.completeAtOnce = false;
  App::ExecNextFrame([] { Note("next-frame action"); });
  journal.events.clear();
  Frame(0.02f);  // exactly one fixed step
  EXPECT_EQ(journal.events, (std::vector<std::string>{
                                "App.OnFixUpdate",
                                "StartState.OnFixUpdate",         // fixed step: hook, then the states
                                "next-frame action",              // frame: queued actions first,
                                "MapState.OnPreLoad:StartState",  // then the state machine,
                                "MapState.OnFirstLoadStart",
                                "App.OnUpdate",              // the game's hook,
                                "MapState.OnLoadingUpdate",  // the state being loaded,
                                "StartState.OnUpdate",       // the current state,
                                "App.OnLateUpdate",
                                "StartState.OnLateUpdate",
                            }));
}

TEST_F(AppLoop, TargetStateIsTickedBeforeTheCurrentOneInEveryPhase) {
  bundles.completeAtOnce = true;
  app->ChangeState(std::make_unique<StartState>());
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  bundles.completeAtOnce = false;
  app->ChangeState(std::make_unique<MapState>(std::vector<std::string>{"ui/slow"}));
  // This frame takes the one-time OnPreLoad and OnFirstLoadStart hooks; the journal is cleared
  // after it to leave only the repeating ones.
  Frame(0.02f);
  journal.events.clear();
  Frame(0.02f);
  // The map state is still loading: its loading hooks run before the current state's.
  std::vector<std::string> states;
  for (auto& e : journal.events)
    if (e.rfind("App.", 0) != 0) states.push_back(e);
  EXPECT_EQ(states, (std::vector<std::string>{"StartState.OnFixUpdate", "MapState.OnLoadingUpdate",
                                              "StartState.OnUpdate", "StartState.OnLateUpdate"}));
}

// A game hook that throws every frame, and one next-frame action that throws: each is logged and
// the rest of the frame still runs, so the state being loaded gets its bundles and completes.
TEST_F(AppLoop, AThrowingStepCostsOnlyItsOwnWork) {
  bundles.completeAtOnce = true;
  app->onUpdate = [] { throw std::runtime_error("no window UIRewardCalender"); };
  std::vector<std::string> ran;
  App::ExecNextFrame([] { throw std::runtime_error("a broken action"); });
  App::ExecNextFrame([&] { ran.push_back("after the broken action"); });
  app->ChangeState(std::make_unique<StartState>());
  // CurentState() is null until the first state is in place, so it is tested before IsComplete().
  ASSERT_TRUE(RunUntil([&] { return app->CurentState() && app->CurentState()->IsComplete(); }));
  EXPECT_EQ(ran, std::vector<std::string>{"after the broken action"});
  EXPECT_EQ(log.Count("the next-frame actions part of the frame ended by an exception: a broken action"), 1);
  // The hook throws on every frame and loading takes several, yet the same message is logged once.
  EXPECT_EQ(log.Count("the application update part of the frame ended by an exception: no window UIRewardCalender"), 1);
  Frame();
  // The count of 1 comes from the extra frame above: the state had no OnUpdate up to the frame in
  // which it completed.
  EXPECT_EQ(journal.Count("StartState.OnUpdate"), 1) << "the state is ticked after the throwing hook";
}

class NoAppLoader : public lk::AppLoader {};

TEST_F(AppLoop, LoaderWithoutAnAppRefusesToStart) {
  NoAppLoader bad;
  // Caught by hand so that the message can be compared as well as the type.
  try {
    bad.Create();
    FAIL() << "no exception";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "Please create app!");
  }
}

TEST_F(AppLoop, LoaderForwardsTheEngineCallbacks) {
  EXPECT_EQ(App::Instance, app);
  EXPECT_EQ(App::GetAppLoader(), loader.get());
  EXPECT_FALSE(App::IsEditorMode());
  // 0.02 s is one fixed step; the default frame of 1/60 s, about 0.0167 s, is shorter than that.
  Frame(0.02f);
  EXPECT_EQ(journal.Count("App.OnFixUpdate"), 1);
  EXPECT_EQ(journal.Count("App.OnUpdate"), 1);
  EXPECT_EQ(journal.Count("App.OnLateUpdate"), 1);
  Quit();
  EXPECT_EQ(journal.Count("App.OnQuit"), 1);
}

}  // namespace
