/*
 * Drives FlowManager tick by tick and checks the order in which step and context actions run. A
 * context is opened with Begin, filled with Charge and queued with End; one Update picks it and
 * starts its first step, the next runs the step's Then, GoToNextFlow signals that the step is
 * finished, and a further Update runs OnComplete and moves on. Actions append to a shared log, so
 * most tests compare one joined string. The others check states, priorities, pausing, interruption
 * and the errors for calls out of order.
 */
#include "framework/flow_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

using lk::FlowManager;
using CS = FlowManager::FlowContextState;
using FS = FlowManager::FlowState;
using Prio = FlowManager::ContextPriority;

namespace {

class FlowManagerTest : public ::testing::Test {
 protected:
  FlowManager mgr{"Test"};
  std::vector<std::string> log;

  // A step that records its Then and OnComplete.
  FlowManager::Flow& Step(const std::string& name) {
    // Charge throws outside Begin and End, so this works only between them. The name is captured
    // by value because the actions run in later ticks, after the argument is gone.
    return mgr.Charge(name).Then([this, name] { log.push_back(name + ".then"); }).OnComplete([this, name] {
      log.push_back(name + ".done");
    });
  }
  // Leaves the context open: the test must add at least one step and call End itself, since End
  // throws on an empty context.
  void Ctx(const std::string& name, Prio p = Prio::Normal) {
    mgr.Begin(name, p, [this, name] { log.push_back(name + ".complete"); });
  }
  std::string Joined() const {
    std::string s;
    for (auto& l : log) s += (s.empty() ? "" : " ") + l;
    return s;
  }
};

// Returns a marker text when nothing is thrown, so a missing error shows up as a plain mismatch.
// Exceptions of other kinds pass through and fail the test.
std::string ThrowMessage(const std::function<void()>& f) {
  try {
    f();
  } catch (const std::runtime_error& e) {
    return e.what();
  }
  return "<no throw>";
}

TEST_F(FlowManagerTest, OneStepContextTickByTick) {
  Ctx("C");
  auto& a = Step("A");
  mgr.End();
  // End only queues the context: its state is already Start, but nothing runs until an Update
  // picks it.
  EXPECT_EQ(mgr.ContextState(), CS::Start);
  EXPECT_FALSE(mgr.IsRunning());

  mgr.Update();  // picks C and starts A
  EXPECT_EQ(a.State(), FS::Start);
  EXPECT_TRUE(mgr.IsRunning());
  EXPECT_TRUE(log.empty());

  mgr.Update();  // A's Then
  EXPECT_EQ(Joined(), "A.then");
  EXPECT_EQ(a.State(), FS::Playing);

  // The signal changes the state at once but runs no action; OnComplete waits for the next Update.
  mgr.GoToNextFlow();
  EXPECT_EQ(a.State(), FS::Complete);
  EXPECT_EQ(Joined(), "A.then");

  mgr.Update();
  // One tick does both: the last step's OnComplete first, then the context's completion action,
  // after which no context is playing.
  EXPECT_EQ(Joined(), "A.then A.done C.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
  EXPECT_EQ(mgr.PlayingContext(), nullptr);
}

TEST_F(FlowManagerTest, ThenThatSignalsAtOnceStaysCompleteUntilNextTick) {
  Ctx("C");
  auto& a = mgr.Charge("A").Then([this] { mgr.GoToNextFlow(); }).OnComplete([this] { log.push_back("A.done"); });
  mgr.End();
  mgr.Update();
  mgr.Update();  // Then signals
  // The signal arrived inside Then, so the tick must not put the step back to Playing once the
  // action returns. If it did, the step would wait for a second signal.
  EXPECT_EQ(a.State(), FS::Complete);
  EXPECT_TRUE(log.empty());
  mgr.Update();
  EXPECT_EQ(Joined(), "A.done C.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
}

TEST_F(FlowManagerTest, ParallelGroupNeedsOneSignalPerStep) {
  Ctx("C");
  auto& a = Step("A").TagParallel("g");
  auto& c = Step("C");
  auto& b = Step("B").TagParallel("g");  // same tag, not adjacent
  mgr.End();
  mgr.Update();
  // Charged as A, C, B, yet A and B start together and C waits: the tag gathers its steps from the
  // whole context, not just from neighbours.
  EXPECT_EQ(a.State(), FS::Start);
  EXPECT_EQ(b.State(), FS::Start);
  EXPECT_EQ(c.State(), FS::None);
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then B.then");

  // Signals are counted for the group, not tied to a step. The first of two leaves both Playing;
  // the second completes both together.
  mgr.GoToNextFlow();
  EXPECT_EQ(a.State(), FS::Playing);
  EXPECT_EQ(b.State(), FS::Playing);
  mgr.GoToNextFlow();
  EXPECT_EQ(a.State(), FS::Complete);
  EXPECT_EQ(b.State(), FS::Complete);

  mgr.Update();  // their OnComplete, and C starts in the same tick
  EXPECT_EQ(Joined(), "A.then B.then A.done B.done");
  EXPECT_EQ(c.State(), FS::Start);
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then B.then A.done B.done C.then");
}

TEST_F(FlowManagerTest, FalseConditionSkipsAndAllSkippedCompletes) {
  int asked = 0;
  Ctx("C");
  Step("A").If([&] {
    ++asked;
    return false;
  });
  auto& b = Step("B");
  mgr.End();
  mgr.Update();
  // One Update asks A's condition, skips A and starts B. The count is still 1 at the end, so a
  // skipped step is not asked again.
  EXPECT_EQ(asked, 1);
  EXPECT_EQ(b.State(), FS::Start);
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "B.then B.done C.complete");
  EXPECT_EQ(asked, 1);

  log.clear();
  Ctx("D");
  Step("X").If([] { return false; });
  Step("Y").If([] { return false; });
  mgr.End();
  // With both steps refused there is nothing to wait for, so the tick that picks D also completes
  // it, without a signal.
  mgr.Update();
  EXPECT_EQ(Joined(), "D.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
}

TEST_F(FlowManagerTest, NormalContextsPlayOneAfterAnother) {
  Ctx("C1");
  Step("A");
  mgr.End();
  Ctx("C2");
  Step("B");
  mgr.End();
  mgr.Update();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then");
  mgr.GoToNextFlow();
  mgr.Update();  // C1 completes, C2 waits for the next tick
  EXPECT_EQ(Joined(), "A.then A.done C1.complete");
  // The state already describes the waiting C2, not the C1 that has just completed.
  EXPECT_EQ(mgr.ContextState(), CS::Start);
  mgr.Update();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then A.done C1.complete B.then");
}

TEST_F(FlowManagerTest, HighCutInRemovesStepWithoutOnComplete) {
  Ctx("N");
  auto& a = Step("A");
  Step("B");
  mgr.End();
  mgr.Update();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then");

  Ctx("H", Prio::High);
  Step("X");
  mgr.End();
  // Queuing a High context finishes the playing step at once, before any Update. Its OnComplete is
  // dropped, which is why "A.done" is missing from the logs below.
  EXPECT_EQ(a.State(), FS::Complete);
  mgr.Update();  // picks H
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then X.then X.done H.complete");
  mgr.Update();  // N picked again: goes on after A
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then X.then X.done H.complete B.then B.done N.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
}

// A cut-in into a group started together finishes the whole group; nothing is started twice.
TEST_F(FlowManagerTest, HighCutInIntoParallelGroupRemovesWholeGroup) {
  Ctx("N");
  Step("A").TagParallel("g");
  Step("B").TagParallel("g");
  Step("C");
  mgr.End();
  mgr.Update();
  mgr.Update();
  Ctx("H", Prio::High);
  Step("X");
  mgr.End();
  // Update throws if it meets a step that was already started, so this would catch B being started
  // again when N returns. The first loop starts X, runs its Then and idles; the second finishes H,
  // picks N again, starts C and runs its Then.
  EXPECT_NO_THROW({
    for (int i = 0; i < 3; ++i) mgr.Update();
    mgr.GoToNextFlow();
    for (int i = 0; i < 4; ++i) mgr.Update();
  });
  EXPECT_EQ(Joined(), "A.then B.then X.then X.done H.complete C.then");
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then B.then X.then X.done H.complete C.then C.done N.complete");
}

TEST_F(FlowManagerTest, PauseIgnoresSignalsAndResumeSignalsOnce) {
  Ctx("Page");
  auto& a = Step("A");
  Step("B");
  mgr.End();
  mgr.Update();
  mgr.Update();
  mgr.Pause("Other");
  mgr.GoToNextFlow();
  EXPECT_EQ(a.State(), FS::Complete);  // a pause of another name does nothing
  mgr.Update();
  // A is done and B has started by now. The reference points into the playing context's list of
  // current steps, so use it only while B is still current.
  auto& b = mgr.PlayingContext()->CurrentFlows().front();
  mgr.Pause("Page");
  mgr.Update();  // ticks still run actions while paused
  EXPECT_EQ(b->State(), FS::Playing);
  mgr.GoToNextFlow();
  EXPECT_EQ(b->State(), FS::Playing);
  EXPECT_FALSE(mgr.Resume("Other"));
  // Resuming gives the signal itself: B completes without another GoToNextFlow, and the one sent
  // during the pause is not added to it.
  EXPECT_TRUE(mgr.Resume("Page"));
  EXPECT_EQ(b->State(), FS::Complete);
  EXPECT_FALSE(mgr.Resume("Page"));  // no longer paused
}

TEST_F(FlowManagerTest, InterruptConditionStopsUntilHighContext) {
  bool stop = false;
  Ctx("N");
  Step("A").OnInterrupt([this] { log.push_back("A.interrupt"); });
  Step("B");
  mgr.InterruptWhen([&] { return stop; });
  mgr.End();
  mgr.Update();
  mgr.Update();
  stop = true;
  mgr.Update();
  // The condition is polled by Update. Once it holds, neither signals nor further ticks leave
  // Interrupt; the test needs a High context for that.
  EXPECT_EQ(mgr.ContextState(), CS::Interrupt);
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(mgr.ContextState(), CS::Interrupt);

  Ctx("N2");  // a Normal context only queues
  Step("Z");
  mgr.End();
  EXPECT_EQ(mgr.ContextState(), CS::Interrupt);

  Ctx("H", Prio::High);
  Step("X");
  mgr.End();
  EXPECT_EQ(mgr.ContextState(), CS::Start);
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  mgr.Update();  // N again: A dropped without OnInterrupt, B goes on
  mgr.Update();
  // N comes back ahead of the queued N2, so "Z.then" is absent. B still gets its Then although
  // stop has stayed true.
  EXPECT_EQ(Joined(), "A.then X.then X.done H.complete B.then");
}

// Decision: a signal given after a context completed, while the next one waits to be picked,
// does nothing: no context is recorded as playing then, so the waiting one is neither dropped
// nor its completion action run, and the finished context does not complete twice.
TEST_F(FlowManagerTest, SignalBetweenCompletionAndNextTickIsIgnored) {
  Ctx("C1");
  Step("A");
  mgr.End();
  Ctx("C2");
  Step("B");
  mgr.End();
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  ASSERT_EQ(mgr.ContextState(), CS::Start);
  // Two signals on purpose: on a playing context with its last step finished, the second would
  // complete the context at once. Here C2 must stay queued.
  mgr.GoToNextFlow();
  mgr.GoToNextFlow();
  EXPECT_EQ(mgr.ContextState(), CS::Start);
  EXPECT_EQ(mgr.WaitingCount(), 1u);
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then A.done C1.complete B.then B.done C2.complete");
}

// The documented shortcut: a second signal after the last steps finished completes at once.
TEST_F(FlowManagerTest, SecondSignalAfterLastStepCompletesAtOnce) {
  Ctx("C");
  Step("A");
  mgr.End();
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.GoToNextFlow();
  // The shortcut skips the step's own OnComplete: "A.done" is missing, and the later Update does
  // not make up for it.
  EXPECT_EQ(Joined(), "A.then C.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then C.complete");
}

TEST_F(FlowManagerTest, CompletionActionMayStartAnotherContext) {
  // Begin, Charge and End run inside C1's completion action, so C1 must no longer count as open by
  // then, or Begin would throw.
  mgr.Begin("C1", Prio::Normal, [this] {
    mgr.Begin("C2", Prio::High, [this] { log.push_back("C2.complete"); });
    Step("B");
    mgr.End();
  });
  Step("A");
  mgr.End();
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  // The state belongs to C2. Finishing C1 must not write Complete over it after the action
  // returns.
  EXPECT_EQ(mgr.ContextState(), CS::Start);
  mgr.Update();
  mgr.Update();
  mgr.GoToNextFlow();
  mgr.Update();
  EXPECT_EQ(Joined(), "A.then A.done B.then B.done C2.complete");
  EXPECT_EQ(mgr.ContextState(), CS::Complete);
}

TEST_F(FlowManagerTest, MisuseThrowsAndChangesNothing) {
  EXPECT_EQ(ThrowMessage([&] { mgr.Charge("A"); }), "调用Begin后才能Charge");
  EXPECT_EQ(ThrowMessage([&] { mgr.InterruptWhen([] { return true; }); }), " 尚未调用Begin()!");
  EXPECT_EQ(ThrowMessage([&] { mgr.End(); }), "调用流程应为Begin()--->Charge()---->End()");
  mgr.Begin("Open");
  EXPECT_EQ(ThrowMessage([&] { mgr.Begin("Second"); }), "Open 尚未调用End()!");
  // A context without steps cannot be closed; it stays open, so the Charge below still succeeds.
  EXPECT_EQ(ThrowMessage([&] { mgr.End(); }), "调用流程应为Begin()--->Charge()---->End()");
  auto& a = mgr.Charge("A");
  mgr.End();  // the open context survived the failed calls
  EXPECT_EQ(mgr.ContextState(), CS::Start);

  a.Start();  // started behind the scheduler's back
  EXPECT_EQ(ThrowMessage([&] { mgr.Update(); }), "重复执行的Flow!");
  EXPECT_EQ(a.State(), FS::Start);
}

TEST_F(FlowManagerTest, StepTags) {
  mgr.Begin("C");
  auto& a = mgr.Charge("A");
  a.TagParallel("p1").TagParallel("p2");
  // Tagging again with the same kind replaces the tag. The other kind is refused, and the failed
  // call leaves its own tag empty.
  EXPECT_EQ(a.ParallelTag(), "p2");
  EXPECT_EQ(ThrowMessage([&] { a.TagSwitch("s"); }), "A 已经被标记为 Parallel Flow!");
  EXPECT_EQ(a.SwitchCaseTag(), "");
  auto& b = mgr.Charge("B").TagSwitch("s");
  EXPECT_EQ(ThrowMessage([&] { b.TagParallel("p"); }), "B 已经被标记为 Switch Flow!");
  EXPECT_EQ(b.ParallelTag(), "");
  auto& c = mgr.Charge("C").TagParallel("  ");  // blank counts as none
  EXPECT_NO_THROW(c.TagSwitch("s"));
}

TEST(FlowStep, ChangeStateRefusesPlayingAfterFinish) {
  FlowManager m("M");
  FlowManager::Flow f("F", &m);
  f.Complete();
  // A finished or interrupted step ignores a direct move to Playing without an error. Going back
  // through None first makes it playable again.
  f.ChangeState(FS::Playing);
  EXPECT_EQ(f.State(), FS::Complete);
  f.Interrupt();
  f.ChangeState(FS::Playing);
  EXPECT_EQ(f.State(), FS::Interrupt);
  f.ChangeState(FS::None);
  f.ChangeState(FS::Playing);
  EXPECT_EQ(f.State(), FS::Playing);
}

}  // namespace
