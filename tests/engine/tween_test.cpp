/*
 * Drives a TweenManager by hand on a virtual clock and checks the values, callback order and
 * handle states that come out. The fixture holds one float that most tests animate, and a log of
 * callback marks stamped with the virtual time in hundredths of a second, so one comparison covers
 * both what ran and when. A test builds tweens or sequences, advances them with Step, which feeds
 * the same amount as game time and as real time, and then inspects the value, the log and the
 * handles.
 */
#include "engine/tween.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/log.h"
#include "engine/object.h"

using namespace engine;

namespace {

class TweenTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // SetSink hands back the sink it replaces, which TearDown puts back. This one captures the
    // fixture, so it must not stay installed after the test ends.
    oldSink_ = Log::SetSink([this](LogLevel l, std::string_view t) {
      if (l != LogLevel::Info) warnings.emplace_back(t);
    });
  }
  void TearDown() override {
    // Tweens go first, then the objects they may be tied to, and the sink last, so anything logged
    // by the first two steps still reaches a living fixture.
    tm.Reset();
    scene.Clear();
    Log::SetSink(std::move(oldSink_));
  }
  // Frames of fixed length on a virtual timeline; `now` is the time after the step.
  void Step(float dt, int frames = 1) {
    for (int i = 0; i < frames; ++i) {
      // The clock moves before the update, so a mark made inside Update carries the time after the
      // step: the first Step(0.25f) stamps "@25".
      now += dt;
      tm.Update(dt, dt);
    }
  }
  Tween FloatTween(float end, float duration) {
    // Linear easing lets expected values be worked out by hand. Every tween built here reads and
    // writes the same float, so one still running would disturb the next.
    return tm.To([this] { return value; }, [this](float v) { value = v; }, end, duration).SetEase(Ease::Linear);
  }
  std::function<void()> Mark(const std::string& what) {
    // The time is read when the callback runs, not when Mark is called. Adding 0.5 before the cast
    // rounds to nearest, so summed steps that reach 99.9999 still print 100.
    return [this, what] { events.push_back(what + "@" + std::to_string(static_cast<int>(now * 100 + 0.5f))); };
  }

  TweenManager tm;
  Scene scene;
  float value = 0;
  float now = 0;
  std::vector<std::string> events;
  std::vector<std::string> warnings;
  Log::Sink oldSink_;
};

TEST_F(TweenTest, FloatTweenStartsFromTheValueAtItsFirstUpdate) {
  Tween t = FloatTween(10, 1);
  value = 2;  // changed after building: the tween starts from here
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 2 + 8 * 0.25f);
  Step(0.25f, 2);
  EXPECT_FLOAT_EQ(value, 8);
  EXPECT_TRUE(t.IsActive());
  // The time goes from 0.75 to 1.05, past the end, and the value must land on 10 without overshoot
  // or rounding error.
  Step(0.3f);
  EXPECT_EQ(value, 10) << "the end value is exact";
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(tm.ActiveCount(), 0);
}

TEST_F(TweenTest, DelayThenStartAndCompleteCallbacksInOrder) {
  FloatTween(1, 0.5f).SetDelay(0.5f).OnStart(Mark("start")).OnComplete(Mark("complete")).OnKill(Mark("kill"));
  Step(0.25f);
  EXPECT_TRUE(events.empty());
  EXPECT_EQ(value, 0);
  // The delay and the duration of 0.5 s each put the start mark at 50 and completion at 100.
  // OnKill also follows a natural end, after OnComplete; the fifth step adds nothing.
  Step(0.25f, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"start@50", "complete@100", "kill@100"}));
  EXPECT_EQ(value, 1);
}

TEST_F(TweenTest, SequenceAppendJoinAndCallbacksOnTheTimeline) {
  float a = 0, b = 0, c = 0;
  Sequence s = tm.NewSequence();
  s.Append(tm.To([&] { return a; }, [&](float v) { a = v; }, 1, 1)
               .SetEase(Ease::Linear)
               .OnStart(Mark("A start"))
               .OnComplete(Mark("A done")))
      .Join(tm.To([&] { return b; }, [&](float v) { b = v; }, 1, 0.5f)
                .SetEase(Ease::Linear)
                .OnStart(Mark("B start"))
                .OnComplete(Mark("B done")))
      .Append(tm.To([&] { return c; }, [&](float v) { c = v; }, 1, 1)
                  .SetEase(Ease::Linear)
                  .OnStart(Mark("C start"))
                  .OnComplete(Mark("C done")))
      .AppendCallback(Mark("callback"));
  s.OnStart(Mark("S start")).OnComplete(Mark("S done"));
  // B is joined, so it runs alongside A from 0 and adds no length; C follows at 1 s. The total is
  // 1 + 1 = 2.
  EXPECT_FLOAT_EQ(s.Duration(), 2);
  EXPECT_EQ(tm.ActiveCount(), 1) << "children are driven by the sequence";
  Step(0.25f, 2);
  EXPECT_FLOAT_EQ(a, 0.5f);
  EXPECT_FLOAT_EQ(b, 1);
  EXPECT_EQ(c, 0);
  Step(0.25f, 6);
  // Starts at time 0 are stamped 25 because the first update comes then. The update that finishes
  // A at 100 also starts C. The sequence's own start comes before its children's marks and its own
  // completion after them.
  EXPECT_EQ(events, (std::vector<std::string>{"S start@25", "A start@25", "B start@25", "B done@50", "A done@100",
                                              "C start@100", "C done@200", "callback@200", "S done@200"}));
  EXPECT_FALSE(s.IsActive());
  EXPECT_EQ(a, 1);
  EXPECT_EQ(c, 1);
}

TEST_F(TweenTest, AppendedTweensOfOneValueHandOver) {
  Sequence s = tm.NewSequence();
  s.Append(FloatTween(10, 1)).Append(FloatTween(4, 1)).AppendInterval(0.5f);
  EXPECT_FLOAT_EQ(s.Duration(), 2.5f);
  // At 1.5 s the second tween is halfway: 10 + (4 - 10) * 0.5 = 7. Had it taken its start value
  // when it was built, at 0, the result would be 2.
  Step(0.5f, 3);
  EXPECT_FLOAT_EQ(value, 10 + (4 - 10) * 0.5f) << "the second starts where the first ended";
  Step(0.5f);
  EXPECT_EQ(value, 4);
  EXPECT_TRUE(s.IsActive()) << "the interval is still running";
  Step(0.5f);
  EXPECT_FALSE(s.IsActive());
}

TEST_F(TweenTest, LoopsRestartYoyoAndForever) {
  struct Case {
    int loops;
    LoopType type;
    std::vector<float> expected;
  };
  // Samples after each 0.5 s step of a 1 s tween from 0 to 1.
  const Case cases[] = {
      {3, LoopType::Restart, {0.5f, 0.0f, 0.5f, 0.0f, 0.5f, 1.0f, 1.0f}},
      {2, LoopType::Yoyo, {0.5f, 1.0f, 0.5f, 0.0f, 0.0f}},
      {0, LoopType::Restart, {0.5f, 1.0f, 1.0f}},  // 0 plays once
      {1, LoopType::Yoyo, {0.5f, 1.0f, 1.0f}},     // one forward pass
  };
  // The length of `expected` sets the number of steps, and the last sample shows that the value
  // holds after the end. At a loop boundary Restart already shows the next loop's start, 0 at 1 s,
  // while Yoyo shows 1, where the way back begins.
  for (const auto& c : cases) {
    value = 0;
    Tween t = FloatTween(1, 1).SetLoops(c.loops, c.type);
    std::vector<float> got;
    for (size_t i = 0; i < c.expected.size(); ++i) {
      Step(0.5f);
      got.push_back(value);
    }
    EXPECT_EQ(got, c.expected) << "loops " << c.loops;
    EXPECT_FALSE(t.IsActive());
  }
  value = 0;
  Tween forever = FloatTween(1, 1).SetLoops(-1, LoopType::Yoyo).OnComplete(Mark("done"));
  // After 3.5 s three loops are complete and the fourth, a backward one, is halfway.
  Step(0.5f, 7);
  EXPECT_TRUE(forever.IsActive());
  EXPECT_EQ(forever.Loops(), -1);
  EXPECT_EQ(forever.CompletedLoops(), 3);
  EXPECT_FLOAT_EQ(value, 0.5f);
  forever.Kill(true);  // ends at the end of its current (backward) loop
  EXPECT_EQ(value, 0);
  EXPECT_EQ(events.size(), 1u);
}

TEST_F(TweenTest, KillWithAndWithoutCompleting) {
  Tween a = FloatTween(1, 1).OnComplete(Mark("a done")).OnKill(Mark("a kill"));
  Step(0.25f);
  // Without completing, the value stays where it was and only the kill callback runs.
  a.Kill();
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(events, (std::vector<std::string>{"a kill@25"}));
  EXPECT_FALSE(a.IsActive());

  events.clear();
  Tween b = FloatTween(5, 1).OnStart(Mark("b start")).OnComplete(Mark("b done")).OnKill(Mark("b kill"));
  b.SetDelay(3);
  b.Kill(true);  // still in its delay: it starts, jumps to the end and completes
  EXPECT_EQ(value, 5);
  // There was no Step since a's kill, so the clock still reads 0.25 s and all three marks carry
  // 25.
  EXPECT_EQ(events, (std::vector<std::string>{"b start@25", "b done@25", "b kill@25"}));

  // A handle of an ended tween is inert, also once its slot serves a new tween.
  a.Kill(true);
  a.Pause();
  a.SetLoops(3);
  // The pool may give this tween the slot that a or b used, so the old handle must not reach it by
  // slot alone.
  Tween c = FloatTween(7, 1);
  a.Kill();
  EXPECT_TRUE(c.IsActive());
  EXPECT_EQ(c.Loops(), 1);
}

TEST_F(TweenTest, PausePlayAndRestart) {
  Tween t = FloatTween(1, 1).OnStart(Mark("start"));
  t.Pause();
  Step(0.5f);
  EXPECT_EQ(value, 0);
  EXPECT_FALSE(t.IsPlaying());
  t.Play();
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  t.Restart();
  EXPECT_EQ(value, 0) << "back to the start value at once";
  Step(0.25f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  EXPECT_EQ(events.size(), 2u) << "a restart starts again";
}

TEST_F(TweenTest, RelativeAndFrom) {
  value = 3;
  // A relative end is added to the start value: 3 + 2 = 5.
  FloatTween(2, 1).SetRelative();
  Step(1);
  EXPECT_EQ(value, 5);

  value = 3;
  // From swaps the ends: the tween runs from 10 back to the 3 it found, so halfway is 6.5. With
  // true, the given value is an offset, so it starts at 3 + 1 = 4.
  FloatTween(10, 1).From();
  EXPECT_EQ(value, 10) << "From jumps to the given value at once";
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 6.5f);
  Step(0.5f);
  EXPECT_EQ(value, 3);

  value = 3;
  FloatTween(1, 1).From(true);
  EXPECT_EQ(value, 4);
  Step(1);
  EXPECT_EQ(value, 3);
}

TEST_F(TweenTest, EaseByNameAndByCurve) {
  Tween t = FloatTween(1, 1).SetEase(Ease::InQuad);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.25f);
  t.Kill();
  value = 0;
  Tween curved = FloatTween(1, 1).SetEase(AnimationCurve::EaseInOut(0, 0, 1, 1));
  Step(0.25f);
  // The ease-in-out curve is 3t² - 2t³, which at 0.25 gives 0.1875 - 0.03125 = 0.15625.
  EXPECT_NEAR(value, 0.15625f, 1e-5f);
  Step(0.25f);
  EXPECT_NEAR(value, 0.5f, 1e-5f);
  curved.Kill();
  value = 0;
  // Without SetEase the manager's default applies.
  tm.defaultEase = Ease::OutQuad;
  // Built directly because FloatTween sets a linear ease, which would hide the default. OutQuad at
  // half time is 1 - 0.5² = 0.75.
  tm.To([this] { return value; }, [this](float v) { value = v; }, 1, 1);
  Step(0.5f);
  EXPECT_NEAR(value, 0.75f, 1e-5f);
}

TEST_F(TweenTest, TimeScalePerTweenAndUnscaledTime) {
  float a = 0, b = 0;
  tm.To([&] { return a; }, [&](float v) { a = v; }, 1, 1).SetEase(Ease::Linear).SetTimeScale(2);
  tm.To([&] { return b; }, [&](float v) { b = v; }, 1, 1).SetEase(Ease::Linear).SetUpdate(true);
  // The first argument is game time and the second real time. a takes 0.1 at double speed, 0.2; b
  // ignores game time and takes 0.3.
  tm.Update(0.1f, 0.3f);  // game time runs slower than real time
  EXPECT_FLOAT_EQ(a, 0.2f);
  EXPECT_FLOAT_EQ(b, 0.3f);
}

TEST_F(TweenTest, ColourFadeAndVectorTweens) {
  Color col{1, 0.5f, 0, 1};
  tm.Fade([&] { return col; }, [&](Color c) { col = c; }, 0, 1).SetEase(Ease::Linear);
  Vector2 size{100, 50};
  tm.To([&] { return size; }, [&](Vector2 v) { size = v; }, Vector2{200, 150}, 1).SetEase(Ease::Linear);
  Color tint{0, 0, 0, 1};
  tm.To([&] { return tint; }, [&](Color c) { tint = c; }, Color{1, 1, 1, 0}, 1).SetEase(Ease::Linear);
  Step(0.5f);
  col.r = 0.25f;  // someone else changes the colour: a fade moves the alpha only
  Step(0.25f);
  EXPECT_FLOAT_EQ(col.a, 0.25f);
  EXPECT_FLOAT_EQ(col.r, 0.25f);
  EXPECT_EQ(size, (Vector2{175, 125}));
  EXPECT_EQ(tint, (Color{0.75f, 0.75f, 0.75f, 0.25f}));
}

TEST_F(TweenTest, CallbacksMayEndTheirTweenOrStartNewOnes) {
  Tween self;
  int updates = 0;
  // The callback captures the handle by reference, and it is assigned before any Step can run the
  // callback. Killed in the second update, the tween must not count the third and fourth.
  self = FloatTween(1, 1).OnUpdate([&] {
    if (++updates == 2) self.Kill();
  });
  Tween spawned;
  // This one completes in the first step; the tween it starts then writes in the remaining three,
  // which gives the three events.
  FloatTween(1, 0.1f).OnComplete(
      [&] { spawned = tm.To([] { return 0.0f; }, [&](float) { events.push_back("spawned ran"); }, 1, 1); });
  Step(0.25f, 4);
  EXPECT_EQ(updates, 2);
  EXPECT_FALSE(self.IsActive());
  EXPECT_TRUE(spawned.IsActive());
  EXPECT_EQ(events.size(), 3u) << "the new tween waits for the next update";

  // Completing from inside its own update.
  value = 0;
  Tween t;
  t = FloatTween(8, 1).OnUpdate([&] { t.Kill(true); }).OnComplete(Mark("done"));
  Step(0.1f);
  EXPECT_EQ(value, 8);
  EXPECT_FALSE(t.IsActive());
}

TEST_F(TweenTest, DestroyedTargetStopsTheTweenWithoutCallbacks) {
  GameObject* go = scene.Create("holder");
  int writes = 0;
  Tween t = tm.To([] { return 0.0f; }, [&](float) { ++writes; }, 1, 1)
                .SetTarget(go)
                .OnUpdate(Mark("update"))
                .OnComplete(Mark("done"))
                .OnKill(Mark("kill"));
  Step(0.25f);
  EXPECT_EQ(writes, 1);
  scene.DestroyImmediate(go);
  // Eight steps cover 2 s, twice the duration, so the point where completion would have fallen is
  // passed as well.
  Step(0.25f, 8);
  EXPECT_EQ(writes, 1);
  EXPECT_FALSE(t.IsActive());
  EXPECT_EQ(events, (std::vector<std::string>{"update@25"}));
}

TEST_F(TweenTest, KillAllByTarget) {
  GameObject* a = scene.Create("a");
  GameObject* b = scene.Create("b");
  Tween ta = FloatTween(1, 1).SetTarget(a);
  Tween tb = FloatTween(1, 1).SetTarget(b);
  Sequence s = tm.NewSequence();
  // The sequence has no target of its own; KillAll finds it through this child and counts the pair
  // once.
  s.Append(tm.To([] { return 0.0f; }, [](float) {}, 1, 1).SetTarget(a));
  EXPECT_EQ(tm.KillAll(a), 2) << "the tween and the sequence holding one for the object";
  EXPECT_FALSE(ta.IsActive());
  EXPECT_FALSE(s.IsActive());
  EXPECT_TRUE(tb.IsActive());
  EXPECT_EQ(tm.KillAll(), 1);

  // A completion that starts a new tween does not make KillAll run forever.
  std::function<void()> respawn = [&] { FloatTween(1, 1).OnComplete(respawn); };
  FloatTween(1, 1).OnComplete(respawn);
  // The completion callback starts a replacement during the call. It is neither counted nor
  // killed, so one tween remains.
  EXPECT_EQ(tm.KillAll(true), 1);
  EXPECT_EQ(tm.ActiveCount(), 1);
}

TEST_F(TweenTest, SequenceLoopsReplayChildrenAndCallbacks) {
  Sequence s = tm.NewSequence();
  s.Append(FloatTween(1, 1)).AppendCallback(Mark("end"));
  s.SetLoops(2, LoopType::Restart);
  Step(0.5f);
  EXPECT_FLOAT_EQ(value, 0.5f);
  // This step crosses the loop boundary at 1 s: it fires the callback, stamped 125, and carries
  // 0.25 s into the second loop.
  Step(0.75f);
  EXPECT_FLOAT_EQ(value, 0.25f) << "the second loop starts the child again from its start";
  Step(0.75f);
  EXPECT_EQ(value, 1);
  EXPECT_EQ(events, (std::vector<std::string>{"end@125", "end@200"}));
  EXPECT_FALSE(s.IsActive());

  events.clear();
  value = 0;
  Sequence y = tm.NewSequence();
  y.Append(FloatTween(1, 1)).SetLoops(2, LoopType::Yoyo);
  Step(0.5f, 3);
  EXPECT_FLOAT_EQ(value, 0.5f) << "played backward";
  Step(0.5f);
  EXPECT_EQ(value, 0);
}

TEST_F(TweenTest, KillCompletingASequenceRunsEveryChildToItsEnd) {
  float a = 0, b = 0;
  Sequence s = tm.NewSequence();
  s.Append(tm.To([&] { return a; }, [&](float v) { a = v; }, 3, 1).OnComplete(Mark("a")))
      .Append(tm.To([&] { return b; }, [&](float v) { b = v; }, 4, 1).OnComplete(Mark("b")))
      .OnComplete(Mark("s"));
  s.Pause();
  // Nothing was ever stepped and the sequence is paused, yet both children complete in timeline
  // order before it does.
  s.Kill(true);
  EXPECT_EQ(a, 3);
  EXPECT_EQ(b, 4);
  EXPECT_EQ(events, (std::vector<std::string>{"a@0", "b@0", "s@0"}));
}

TEST_F(TweenTest, SequenceRefusesChangesOnceStartedAndNestedControlIsIgnored) {
  Tween child = FloatTween(1, 1);
  Sequence s = tm.NewSequence();
  s.Append(child);
  child.Kill();
  EXPECT_TRUE(child.IsActive()) << "a nested tween ends with its sequence";
  EXPECT_TRUE(child.IsNested());
  Step(0.5f);
  // The sequence has already run, so the append is refused with a warning and the duration stays
  // 1.
  s.Append(FloatTween(2, 1));
  EXPECT_FLOAT_EQ(s.Duration(), 1);
  EXPECT_FALSE(warnings.empty());
  s.Kill();
  EXPECT_FALSE(child.IsActive());
}

TEST_F(TweenTest, PoolsGrowPastTheirCapacityAndReuseSlots) {
  TweenManager small;
  small.SetCapacity(2, 1);
  std::vector<Tween> ts;
  for (int i = 0; i < 5; ++i) ts.push_back(small.To([] { return 0.0f; }, [](float) {}, 1, 1));
  // The pool ends at exactly five; doubling from two would give 4 and then 8.
  EXPECT_EQ(small.TweenerCapacity(), 5);
  EXPECT_EQ(small.ActiveCount(), 5);
  small.KillAll();
  for (auto& t : ts) EXPECT_FALSE(t.IsActive());
  small.To([] { return 0.0f; }, [](float) {}, 1, 1);
  EXPECT_EQ(small.TweenerCapacity(), 5) << "freed slots are reused";
}

}  // namespace
