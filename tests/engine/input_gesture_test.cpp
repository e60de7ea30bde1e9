/*
 * Plays scripted touches through engine::Input and checks the gestures that come out. A
 * ScriptedInput holds timed steps; on each frame Run advances the virtual clock, feeds the steps
 * that are due and then updates Input, which calls the fixture's listeners. Those listeners append
 * to seen, and the tests read it back in order. A FakeUI can be placed in front to check how the
 * UI is asked about pointers. The later tests cover scripts read from text and from files,
 * including their error messages and the order of their steps.
 */
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/clock.h"
#include "engine/input.h"

namespace {

using engine::Gesture;
using engine::GestureType;
using engine::Input;
using engine::ScriptedInput;
using engine::Vector2;

struct Seen {
  GestureType type;
  int finger;
  Vector2 pos;
  bool overUI;
};

class InputGestures : public ::testing::Test {
 protected:
  void SetUp() override {
    Input::Get().Reset();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseVirtual(engine::DateTime(2026, 3, 1));
    // One recorder serves all four events, so seen keeps their order across event types. It
    // captures the fixture, which is why TearDown resets Input before the fixture is destroyed.
    auto record = [this](const Gesture& g) { seen.push_back({g.type, g.fingerIndex, g.position, g.isOverGui}); };
    Input::Get().onTouchStart += record;
    Input::Get().onSwipe += record;
    Input::Get().onTouchUp += record;
    Input::Get().onSimpleTap += record;
  }
  void TearDown() override {
    Input::Get().Reset();
    engine::Clock::Get().Reset();
    engine::Clock::Get().UseReal();
  }
  // Frames of 1/60 s until the script is done (and one more).
  void Run(ScriptedInput& script, int extraFrames = 1) {
    auto& clock = engine::Clock::Get();
    // The right side is evaluated only once the script is done, so extraFrames is not used up
    // while steps remain. With the default of 1, one more frame follows the frame that finished
    // the script.
    while (!script.Done() || extraFrames-- > 0) {
      clock.Advance(1.0 / 60);
      script.Feed(Input::Get(), clock.UnscaledTime());
      Input::Get().Update(clock.UnscaledTime());
    }
  }
  std::vector<GestureType> Types() const {
    std::vector<GestureType> t;
    for (auto& s : seen) t.push_back(s.type);
    return t;
  }
  std::vector<Seen> seen;
};

TEST_F(InputGestures, TapGivesStartUpAndSimpleTap) {
  ScriptedInput s;
  s.Tap(0.1, {500, 1200});
  Run(s);
  ASSERT_EQ(Types(), (std::vector<GestureType>{GestureType::TouchStart, GestureType::TouchUp, GestureType::SimpleTap}));
  EXPECT_EQ(seen[2].pos, (Vector2{500, 1200}));
  EXPECT_EQ(seen[2].finger, 0);
}

TEST_F(InputGestures, DragSwipesEveryFrameAndDoesNotTap) {
  ScriptedInput s;
  // 10 moves over 0.5 s: one or more per frame at 60 fps, merged to the last one of a frame.
  s.Drag(0.1, {100, 100}, {600, 100}, 0.5, 10);
  // The moves are 0.05 s and 50 units apart, which is three frames at 60 fps. Each therefore lands
  // in a frame of its own, and the swipes run from x 150 to x 600, ten in all.
  Run(s);
  ASSERT_GE(seen.size(), 3u);
  EXPECT_EQ(seen.front().type, GestureType::TouchStart);
  EXPECT_EQ(seen.back().type, GestureType::TouchUp);
  EXPECT_EQ(seen.back().pos, (Vector2{600, 100}));
  int swipes = 0;
  // Starts at the point of the press, so the first swipe must already have moved away from it.
  float lastX = 100;
  for (auto& g : seen)
    if (g.type == GestureType::Swipe) {
      ++swipes;
      EXPECT_GT(g.pos.x, lastX);  // in order, each further along
      lastX = g.pos.x;
    }
  EXPECT_EQ(swipes, 10);
  for (auto& g : seen) EXPECT_NE(g.type, GestureType::SimpleTap);
}

TEST_F(InputGestures, TapVersusDragThreshold) {
  struct Case {
    float move;
    double hold;
    bool swipes;
    bool taps;
  };
  // The columns are the distance moved, the seconds held, and whether a swipe and a tap are
  // expected. The threshold of 24 belongs to the drag side: 23.9 still taps and 24 swipes. The
  // last case shows that a missing swipe does not imply a tap, since a still finger held for 1.5 s
  // gives neither.
  const Case cases[] = {
      {0, 0.05, false, true},                             // still finger
      {10, 0.05, false, true},                            // jitter under the threshold is still a tap
      {23.9f, 0.2, false, true}, {24, 0.2, true, false},  // at the threshold: a drag
      {200, 0.2, true, false},   {0, 1.5, false, false},  // held too long: neither tap nor swipe
  };
  for (const auto& c : cases) {
    seen.clear();
    ScriptedInput s;
    // The finger moves halfway through the hold and is lifted where it moved to, so the distance
    // at the lift equals the one under test.
    s.Down(0.1, {300, 300}).Move(0.1 + c.hold / 2, {300 + c.move, 300}).Up(0.1 + c.hold, {300 + c.move, 300});
    Run(s);
    bool swiped = false, tapped = false;
    for (auto& g : seen) {
      swiped |= g.type == GestureType::Swipe;
      tapped |= g.type == GestureType::SimpleTap;
    }
    EXPECT_EQ(swiped, c.swipes) << "move " << c.move << " hold " << c.hold;
    EXPECT_EQ(tapped, c.taps) << "move " << c.move << " hold " << c.hold;
  }
}

TEST_F(InputGestures, SecondFingerGetsIndexOne) {
  ScriptedInput s;
  // The last argument is the touch's own id, which is separate from the finger index in the
  // gesture. Id 1 gets index 0, id 2 gets index 1 because the first is still down, and id 3 gets 0
  // again.
  s.Down(0.1, {100, 100}, 1)
      .Down(0.15, {800, 800}, 2)
      .Up(0.2, {100, 100}, 1)
      .Up(0.25, {800, 800}, 2)
      .Down(0.3, {50, 50}, 3)
      .Up(0.35, {50, 50}, 3);
  Run(s);
  std::vector<int> fingers;
  for (auto& g : seen)
    if (g.type == GestureType::TouchStart) fingers.push_back(g.finger);
  // The third touch comes after both were lifted: it is the first finger again.
  EXPECT_EQ(fingers, (std::vector<int>{0, 1, 0}));
}

// Stands in for the UI: it notes the order of the pointer calls and answers by position alone,
// with x below 540 counting as UI. It keeps no pressed state, so a drag that leaves the left half
// stops being over the UI at once.
class FakeUI : public engine::UIPointerSink {
 public:
  // The left half of the screen is UI.
  bool Over(Vector2 p) const { return p.x < 540; }
  bool PointerDown(int, Vector2 p) override {
    calls.push_back("down");
    return Over(p);
  }
  bool PointerMove(int, Vector2 p) override {
    calls.push_back("move");
    return Over(p);
  }
  bool PointerUp(int, Vector2 p) override {
    calls.push_back("up");
    return Over(p);
  }
  void PointerCancel(int) override { calls.push_back("cancel"); }
  bool IsOverUI(Vector2 p) override { return Over(p); }
  std::vector<std::string> calls;
};

TEST_F(InputGestures, UIHitTestsFirstAndGivesTheOverUIFlag) {
  FakeUI ui;
  Input::Get().SetUISink(&ui);
  ScriptedInput s;
  // Two moves split the way from x 100 to x 900, so the points are 100, 500, 900 and the lift at
  // 900. With the border at 540, the flags come out as true, true, false, false.
  s.Drag(0.1, {100, 500}, {900, 500}, 0.1, 2);
  Run(s);
  EXPECT_EQ(ui.calls, (std::vector<std::string>{"down", "move", "move", "up"}));
  ASSERT_EQ(seen.size(), 4u);
  // Each event's own point decides: pressed and first moved on the UI, then out over the board.
  EXPECT_TRUE(seen[0].overUI);
  EXPECT_TRUE(seen[1].overUI);  // x 500
  EXPECT_FALSE(seen[2].overUI);
  EXPECT_FALSE(seen[3].overUI);
}

TEST_F(InputGestures, CancelEndsFingersWithoutTap) {
  FakeUI ui;
  Input::Get().SetUISink(&ui);
  ScriptedInput s;
  // There is no Up step, so the finger is still held when the script ends and CancelAll has a live
  // touch to end. The listeners get a TouchUp at the last known point, and the UI gets a cancel
  // instead of an up.
  s.Down(0.1, {700, 700});
  Run(s);
  Input::Get().CancelAll();
  Input::Get().Update(1.0);
  EXPECT_EQ(Types(), (std::vector<GestureType>{GestureType::TouchStart, GestureType::TouchUp}));
  EXPECT_EQ(seen.back().pos, (Vector2{700, 700}));
  EXPECT_EQ(ui.calls.back(), "cancel");
  EXPECT_EQ(Input::Get().recognizer().ActiveFingers(), 0);
}

TEST_F(InputGestures, BackKeyIsDownForOneFrame) {
  ScriptedInput s;
  // Frames end at 1/60, 2/60 and 3/60 s, and the last of these is 0.05 s, so the key shows in the
  // third entry. The next Update clears it again.
  s.BackKey(0.05);
  auto& clock = engine::Clock::Get();
  std::vector<bool> down;
  for (int i = 0; i < 6; ++i) {
    clock.Advance(1.0 / 60);
    s.Feed(Input::Get(), clock.UnscaledTime());
    Input::Get().Update(clock.UnscaledTime());
    down.push_back(Input::Get().GetBackKeyDown());
  }
  EXPECT_EQ(down, (std::vector<bool>{false, false, true, false, false, false}));
}

TEST_F(InputGestures, MovesOfUnknownFingersAreIgnored) {
  ScriptedInput s;
  // Finger 4 was never pressed, so neither its move nor its lift may start a gesture.
  s.Move(0.1, {10, 10}, 4).Up(0.2, {10, 10}, 4);
  Run(s);
  EXPECT_TRUE(seen.empty());
}

}  // namespace

namespace {

TEST_F(InputGestures, AScriptFromTextPlaysItsStepsAndBadLinesAreNamed) {
  ScriptedInput s;
  std::string error;
  ASSERT_TRUE(ScriptedInput::Parse("# login\n\n  tap 0.1 500 1200\ndrag 0.5 100 100 400 100 0.2 4\n", s, error))
      << error;
  Run(s);
  // The tap gives three events and the drag at least a start and an up. The tap's SimpleTap is
  // therefore at index 2, after its own start and up.
  ASSERT_GE(seen.size(), 5u);
  EXPECT_EQ(seen[2].type, GestureType::SimpleTap);
  EXPECT_EQ(seen[2].pos, (Vector2{500, 1200}));
  EXPECT_EQ(seen.back().type, GestureType::TouchUp);
  EXPECT_EQ(seen.back().pos, (Vector2{400, 100}));

  struct Case {
    const char* text;
    const char* error;
  };
  // Messages count lines from 1 and end with the text of the offending line. The second case has a
  // valid first line, which shows that the number is that of the bad line.
  const Case cases[] = {
      {"tap 1 2", "line 1: expected a point X Y: tap 1 2"},
      {"tap 0 1 1\nwave 1 2 3", "line 2: unknown step: wave 1 2 3"},
      {"up -1 5 5", "line 1: expected a time of zero or more: up -1 5 5"},
      {"drag 1 0 0 5 5", "line 1: expected X0 Y0 X1 Y1 DURATION: drag 1 0 0 5 5"},
      {"drag 1 0 0 5 5 0.5 0", "line 1: the steps must be 1 to 1000: drag 1 0 0 5 5 0.5 0"},
  };
  for (const Case& c : cases) {
    ScriptedInput kept;
    // Gives the target a step of its own, so that Done being false after the failed parse shows
    // the step is still there.
    kept.Tap(0, {1, 1});
    error.clear();
    EXPECT_FALSE(ScriptedInput::Parse(c.text, kept, error)) << c.text;
    EXPECT_EQ(error, c.error);
    EXPECT_FALSE(kept.Done()) << "a bad script leaves the old one as it was";
  }
}

TEST_F(InputGestures, ScriptStepsPlayInTimeOrderAndEqualTimesInScriptOrder) {
  ScriptedInput s;
  std::string error;
  // The lines are out of time order on purpose. The tap at 0.1 s comes first, the two at 0.3 s
  // keep the order of their lines, and the one at 0.5 s comes last although it is written first.
  ASSERT_TRUE(ScriptedInput::Parse("tap 0.5 10 10\ntap 0.1 20 20\ntap 0.3 30 30 0\ntap 0.3 40 40 0\n", s, error))
      << error;
  Run(s);
  std::vector<Vector2> taps;
  for (const Seen& g : seen)
    if (g.type == GestureType::SimpleTap) taps.push_back(g.pos);
  EXPECT_EQ(taps, (std::vector<Vector2>{{20, 20}, {30, 30}, {40, 40}, {10, 10}}));
}

TEST_F(InputGestures, AScriptFileThatCannotBeReadIsAnError) {
  const std::filesystem::path dir = std::filesystem::temp_directory_path() / "lk_gesture_script_test";
  // The folder name is fixed, so anything left by a run that stopped early is removed before the
  // files are made.
  std::filesystem::remove_all(dir);
  std::filesystem::create_directories(dir / "folder");
  // Each stream is a temporary that closes at the end of its statement, so the text is on disk
  // before Load reads it.
  std::ofstream(dir / "login.gestures") << "# login\ntap 1.0 540 620\n";
  std::ofstream(dir / "bad.gestures") << "tap 1.0\n";
  struct Case {
    std::string path;
    bool ok;
    std::string error;
  };
  const Case cases[] = {
      {(dir / "folder").string(), false, "not a readable file: " + (dir / "folder").string()},
      {(dir / "missing.gestures").string(), false, "not a readable file: " + (dir / "missing.gestures").string()},
      {(dir / "bad.gestures").string(), false,
       (dir / "bad.gestures").string() + ", line 1: expected a point X Y: tap 1.0"},
      {(dir / "login.gestures").string(), true, ""},
  };
  for (const Case& c : cases) {
    ScriptedInput script;
    std::string error;
    EXPECT_EQ(ScriptedInput::Load(c.path, script, error), c.ok) << c.path;
    EXPECT_EQ(error, c.error);
    // A script without steps counts as done, so a failed load leaves the fresh script done, while
    // a good one still has its tap to play.
    EXPECT_EQ(script.Done(), !c.ok) << c.path;
  }
  std::filesystem::remove_all(dir);
}

}  // namespace
