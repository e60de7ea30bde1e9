// The agile player's common play: delays, timed actions, misuse, callbacks, holding, StopAll
// and the mended failure paths.
#include <algorithm>

#include "tests/ui/agile_player_support.h"

namespace lk::test {
namespace {

using AM = AgileManager;
constexpr float kDt = lktest::kFrame;

// Run and target are public because the case tables hold lambdas that take an AgilePlayerPlay&,
// and protected members can't be reached through that type from a test body.
class AgilePlayerPlay : public AgilePlayerFixture {
 public:
  using AgilePlayerFixture::Run;

 protected:
  // The base set-up clears the scene and puts in the camera, root and template that Init looks
  // for, so it has to come first; Target is made afterwards or it would be cleared away.
  void SetUp() override {
    AgilePlayerFixture::SetUp();
    AM::Init();
    target = engine::Scene::Main().Create("Target");
  }
  // Compares addresses only, so it tells whether this very builder has been given back, not
  // whether an equal one has.
  template <typename T>
  static bool InPool(const std::deque<T*>& pool, const T* b) {
    return std::find(pool.begin(), pool.end(), b) != pool.end();
  }

 public:
  engine::GameObject* target = nullptr;
};

// No frame runs between Play and the checks, so the start callback must be called inside Play
// itself.
TEST_F(AgilePlayerPlay, PlayWithoutDelayStartsAtOnce) {
  int started = 0;
  AM::Mode2("Half", target)
      .OnStart([&](engine::GameObject* g) {
        EXPECT_EQ(g, target);
        ++started;
      })
      .Play();
  EXPECT_EQ(started, 1);
  EXPECT_TRUE(AM::IsPlaying());
}

TEST_F(AgilePlayerPlay, DelayCountsFromTheEntryPoint) {
  // Played at once: the first tick after t + 0.5.
  const float t = Now();
  float startedAt = -1;
  AM::Mode2("Half", target).Delay(0.5f).OnStart([&](engine::GameObject*) { startedAt = Now(); }).Play();
  EXPECT_EQ(startedAt, -1);
  Run(0.75f);
  // The start comes in a tick strictly after the deadline. The upper bound allows one frame for
  // the tick to arrive, plus a little float rounding.
  EXPECT_GT(startedAt, t + 0.5f);
  EXPECT_LE(startedAt, t + 0.5f + kDt + 1e-4f);

  // Played only at t + 2: the next tick.
  startedAt = -1;
  // The 0.5 s run from this call, so by the time Play comes 2 s later the delay ended 1.5 s ago.
  // Play still leaves the start to the next tick, as a builder with a delay goes through m_list.
  auto& b = AM::Mode2("Half", target).Delay(0.5f).OnStart([&](engine::GameObject*) { startedAt = Now(); });
  Run(2);
  b.Play();
  EXPECT_EQ(startedAt, -1);
  Frame();
  EXPECT_GT(startedAt, 0);
  EXPECT_TRUE(AM::m_list.empty());
}

TEST_F(AgilePlayerPlay, TimedActionsRunAtScaledTimes) {
  struct Case {
    const char* agile;
    // `at` is the time handed to TimeAction; `expected` is `at` times `scale`, counted from the
    // start. The last case puts the action exactly at the 1 s length of its agile, which is still
    // accepted.
    float scale, at, expected;
  };
  // 0.3 s at time scale 2 runs 0.6 s after the start; a 1 s agile at scale 2 accepts 1.5 s.
  const std::vector<Case> cases = {{"One", 2, 0.3f, 0.6f}, {"One", 2, 1.5f, 3.0f}, {"One", 1, 1.0f, 1.0f}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.at);
    float ranAt = -1;
    engine::GameObject* got = nullptr;
    // Read before the builder is made, with no frame in between, so it equals the moment the play
    // starts.
    const float start = Now();
    AM::Mode2(c.agile, target)
        .SetTimeScale(c.scale)
        .TimeAction(c.at,
                    [&](engine::GameObject* g) {
                      ranAt = Now();
                      got = g;
                    })
        .Play();
    Run(c.expected + 0.2f);
    EXPECT_GE(ranAt, start + c.expected - 1e-4f);
    EXPECT_LE(ranAt, start + c.expected + kDt + 1e-4f);
    EXPECT_EQ(got, target);
  }
}

// Play takes the actions in the order they were added, not by time: 0.2 goes in, 1.5 exceeds the 1
// s play and throws, and 0.4 is never reached. That leaves one entry; sorting by time would leave
// two.
TEST_F(AgilePlayerPlay, TimedActionLaterThanThePlayThrowsAndKeepsTheEarlierOnes) {
  auto& b = AM::Mode2("One", target);
  b.TimeAction(0.2f, [](engine::GameObject*) {})
      .TimeAction(1.5f, [](engine::GameObject*) {})
      .TimeAction(0.4f, [](engine::GameObject*) {});
  EXPECT_EQ(Thrown([&] { b.Play(); }), "TimeAction设置错误,总播放时长:1s, 设置时长:1.5s");
  EXPECT_EQ(AM::m_agileTimeActions.size(), 1u);
}

TEST_F(AgilePlayerPlay, MisuseThrowsFixedMessages) {
  struct Case {
    const char* message;
    // The builder is passed by reference so that the misuse acts on the one made in the loop; in
    // the chained cases it is the last call that throws.
    std::function<void(AM::Mode2Agile&)> misuse;
  };
  const std::vector<Case> cases = {
      {"FromTo只能调用一次！", [](AM::Mode2Agile& b) { b.MoveFromTo({}, {}).MoveFromTo({}, {}); }},
      {"调用FromTo后才能调用ThenTo", [](AM::Mode2Agile& b) { b.ThenMoveTo({}); }},
      {"调用SetTriggers前必须先调用OpenStartTrigger() 或 OpenEndTrigger()",
       [](AM::Mode2Agile& b) { b.SetTriggers("Half", nullptr, false); }},
      {"请检查逻辑代码,不要连续调用2次 OpenEndTrigger() ,请至少调用一次SetTriggers 后再调用OpenEndTrigger()",
       [](AM::Mode2Agile& b) { b.OpenEndTrigger().OpenEndTrigger(); }},
      {"请检查逻辑代码,不要连续调用2次OpenStartTrigger,请至少调用一次SetTriggers后再调用OpenStartTrigger",
       [](AM::Mode2Agile& b) { b.OpenStartTrigger().OpenStartTrigger(); }},
      {"调用过HangOn后才能调用GoOn!", [](AM::Mode2Agile& b) { b.GoOn("Half"); }},
      {"Agile:Half已经被挂起!必须通过GoOn方法驱动调用!", [](AM::Mode2Agile& b) { b.HangOn().Play(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    // Each case needs a fresh builder, since an open trigger group or a hold left by the previous
    // case would change which message comes.
    auto& b = AM::Mode2("Half", target);
    EXPECT_EQ(Thrown([&] { c.misuse(b); }), c.message);
  }
  // An unknown agile fails at Play, not at the entry point.
  auto& unknown = AM::Mode2("Nope", target);
  EXPECT_EQ(Thrown([&] { unknown.Play(); }), "AgileObject Nope not found");
  // A group given a trigger may be followed by another group.
  auto& ok = AM::Mode2("Half", target);
  EXPECT_NO_THROW(
      ok.OpenEndTrigger().SetTriggers("Half", target, false).OpenEndTrigger().SetTriggers("One", target, false));
  // The second group adds to the triggers of the first instead of replacing them.
  EXPECT_EQ(ok.m_EndTriggers.size(), 2u);
}

// With a delay the lookup of the agile happens in the tick, where no caller could catch an
// exception, so the failure is logged and the builder goes back to its pool.
TEST_F(AgilePlayerPlay, UnknownAgileOfADelayedBuilderFailsInTheTickOnce) {
  auto& b = AM::Mode2("Nope", target).Delay(0.1f);
  b.Play();
  EXPECT_NO_THROW(Run(0.5f));
  // Many ticks pass in 0.5 s, so a count of one shows that the entry left the list on failure and
  // was not tried again.
  EXPECT_EQ(LogCount("AgileObject Nope not found"), 1);
  EXPECT_TRUE(AM::m_list.empty());
  EXPECT_TRUE(InPool(AM::m_mode2Pool, &b));
  EXPECT_FALSE(b.m_isWorking);
}

TEST_F(AgilePlayerPlay, SubItemTweenAndTriggerCallbacks) {
  std::vector<int> sub;
  std::vector<std::pair<int, int>> tweens;
  AM::Mode2("Three", target)
      .OnSubItemComplete([&](int i) { sub.push_back(i); })
      .OnTweenComplete([&](int rec, int count, UITweenType) { tweens.emplace_back(rec, count); })
      .Play();
  // The three records of 0.2 s take about 0.6 s one after another, so 1 s covers them all.
  Run(1);
  EXPECT_EQ(sub, std::vector<int>{1});
  // Each pair holds the record's number, counted from 1, and a tween count of 1, because each
  // record here uses the scale channel alone.
  EXPECT_EQ(tweens, (std::vector<std::pair<int, int>>{{1, 1}, {2, 1}, {3, 1}}));

  engine::GameObject* fast = engine::Scene::Main().Create("Fast");
  engine::GameObject* slow = engine::Scene::Main().Create("Slow");
  std::vector<std::string> triggered;
  AM::Mode2("Half", target)
      .OpenEndTrigger()
      .SetTriggers("One", slow, false)
      .SetTriggers("Half", fast, false)
      .OnTriggerComplete([&](const std::string& a) { triggered.push_back(a); })
      .Play();
  // The triggers start when the first agile ends at about 0.5 s, so "Half" ends near 1 s and "One"
  // near 1.5 s. Both are over by 2 s, yet the callback comes once, for the first to end, although
  // it was added second.
  Run(2);
  EXPECT_EQ(triggered, std::vector<std::string>{"Half"});
}

TEST_F(AgilePlayerPlay, HeldBuilderGoesOnOnTheSameObject) {
  auto& b = AM::Mode2("Half", target);
  bool held = false;
  // Holding from inside the completion callback is what keeps the builder out of the pool; without
  // it the builder would be returned once the agile is done.
  b.OnAllComplete([&] {
    b.HangOn();
    held = true;
  });
  b.Play();
  UIAgileObject* first = b.m_agileObj.get();
  Run(0.6f);
  ASSERT_TRUE(held);
  EXPECT_TRUE(b.m_isWorking);
  EXPECT_FALSE(InPool(AM::m_mode2Pool, &b));

  const float now = Now();
  int done = 0;
  // This callback has to take the place of the holding one. If the old one ran again, the builder
  // would be held once more and would miss the pool below.
  b.GoOn("One").OnAllComplete([&] { ++done; }).Play();
  // Going on restarts the builder's clock, so its start time is the present one and not that of
  // the first play.
  EXPECT_EQ(b.GetStartTime(), now);
  EXPECT_EQ(b.m_agileObj.get(), first);
  EXPECT_EQ(first->m_agileName, "One");
  Run(1.1f);
  EXPECT_EQ(done, 1);
  EXPECT_TRUE(InPool(AM::m_mode2Pool, &b));
  EXPECT_FALSE(b.m_isWorking);
}

TEST_F(AgilePlayerPlay, StopAllDropsWaitingWorkAndCompletesRunningAgiles) {
  int waitingStarted = 0, actions = 0, completed = 0;
  auto& waiting = AM::Mode2("Half", target).Delay(0.5f).OnStart([&](engine::GameObject*) { ++waitingStarted; });
  waiting.Play();
  engine::GameObject* other = engine::Scene::Main().Create("Other");
  AM::Mode2("One", other)
      .TimeAction(0.5f, [&](engine::GameObject*) { ++actions; })
      .OnAllComplete([&] { ++completed; })
      .Play();
  AM::StopAll();
  // No frame has run since Play, so the completion callback must be called within StopAll.
  EXPECT_EQ(completed, 1);
  EXPECT_FALSE(AM::IsPlaying());
  // Runs past the 0.5 s mark of both the delayed start and the timed action, so either would show
  // if StopAll had left it queued.
  Run(1.5f);
  EXPECT_EQ(waitingStarted, 0);
  EXPECT_EQ(actions, 0);
  // Dropped, not returned.
  EXPECT_TRUE(waiting.m_isWorking);
  EXPECT_FALSE(InPool(AM::m_mode2Pool, &waiting));
}

// An action without a condition stands on its own: once Play has queued it, stopping the agile
// doesn't take it back. Actions with a condition behave differently, as a later test shows.
TEST_F(AgilePlayerPlay, TimedActionRunsAfterItsAgileWasStopped) {
  int ran = 0;
  auto& b = AM::Mode2("One", target).TimeAction(0.5f, [&](engine::GameObject*) { ++ran; });
  b.Play();
  b.m_agileObj->Stop(false);
  Run(0.7f);
  EXPECT_EQ(ran, 1);
}

// A null target is no exception: Play logs the agile's name and returns the builder at once, in
// both modes.
TEST_F(AgilePlayerPlay, PlayWithoutAgileObjectReturnsTheBuilder) {
  auto& b2 = AM::Mode2("Half", nullptr);
  b2.Play();
  EXPECT_TRUE(LogHas("Half UIAgileObject not found!"));
  EXPECT_TRUE(InPool(AM::m_mode2Pool, &b2));
  EXPECT_FALSE(b2.m_isWorking);

  auto& b3 = AM::Mode3("One", nullptr);
  b3.Play();
  EXPECT_TRUE(LogHas("One UIAgileObject not found!"));
  EXPECT_TRUE(InPool(AM::m_mode3Pool, &b3));
}

TEST_F(AgilePlayerPlay, ThrowingTimedActionFailsOnce) {
  int calls = 0;
  AM::Mode2("One", target)
      .TimeAction(0.1f,
                  [&](engine::GameObject*) {
                    ++calls;
                    throw std::runtime_error("boom");
                  })
      .Play();
  // The action is due at 0.1 s and the run goes on for 0.4 s more. If the throw left the entry
  // queued, it would be called again in each later tick.
  EXPECT_NO_THROW(Run(0.5f));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(LogCount("One time action failed: boom"), 1);
  EXPECT_TRUE(AM::m_agileTimeActions.empty());
}

TEST_F(AgilePlayerPlay, ConditionalTimedActionIsDroppedOnceItCanNoLongerHold) {
  struct Case {
    const char* what;
    std::function<void(AgilePlayerPlay&)> end;
  };
  const std::vector<Case> cases = {
      {"object destroyed", [](AgilePlayerPlay& t) { engine::Scene::Main().Destroy(t.target); }},
      {"play ended", [](AgilePlayerPlay& t) { t.Run(0.6f); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // The first case destroys its target, so each case makes its own.
    target = engine::Scene::Main().Create("Target");
    int ran = 0, asked = 0;
    AM::Mode2("Half", target)
        .TimeAction(
            0.1f, [&](engine::GameObject*) { ++ran; },
            [&] {
              ++asked;
              return false;
            })
        .Play();
    Run(0.2f);
    EXPECT_GT(asked, 0);
    // The action was due at 0.1 s but its condition said no, so it stays queued and is asked again
    // while the 0.5 s play lasts.
    EXPECT_EQ(AM::m_agileTimeActions.size(), 1u);
    c.end(*this);
    // Gives the tick a chance to notice that the object is gone or the play is over and to drop
    // the entry.
    Run(0.1f);
    EXPECT_TRUE(AM::m_agileTimeActions.empty());
    EXPECT_EQ(ran, 0);
  }
  // A condition that becomes true while its play runs still lets the action run, once.
  bool open = false;
  int ran = 0;
  AM::Mode2("One", target)
      .TimeAction(
          0.1f, [&](engine::GameObject*) { ++ran; }, [&] { return open; })
      .Play();
  Run(0.3f);
  // Opened at about 0.3 s, well within the 1 s play, so the action that has been due since 0.1 s
  // runs in the next tick.
  open = true;
  Run(0.1f);
  EXPECT_EQ(ran, 1);
  EXPECT_TRUE(AM::m_agileTimeActions.empty());
}

}  // namespace
}  // namespace lk::test
