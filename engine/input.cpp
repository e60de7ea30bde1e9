/*
 * Turns queued pointer events, keys and text into UI calls, gesture events and text field edits,
 * once per Update. A pointer event goes first to the UI sink, whose answer marks the gesture as
 * over the GUI, then to the recognizer, which tracks fingers in slots and sends gestures through
 * Dispatch to the subscribers. ScriptedInput keeps steps in time order and feeds those due into
 * the same queues, so Feed has to run before Update for its steps to count in that frame.
 */
#include "engine/input.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>

#include "engine/camera.h"
#include "engine/gesture_steps.h"
#include "engine/object.h"
#include "engine/ui_event.h"
#include "engine/ui_input_field.h"

namespace engine {

// ---- GestureRecognizer ----------------------------------------------------------------------

void GestureRecognizer::Process(const PointerEvent& e, double now, bool overUI, const Sink& sink) {
  // Slot of the active finger with this pointer id, or -1. Gestures report the slot, not the id,
  // as their finger index.
  auto find = [&](int pointerId) -> int {
    for (int i = 0; i < kMaxFingers; ++i)
      if (fingers_[i].active && fingers_[i].pointerId == pointerId) return i;
    return -1;
  };
  Gesture g;
  g.position = e.position;
  g.isOverGui = overUI;
  if (e.kind == PointerEvent::Kind::Down) {
    if (find(e.pointerId) >= 0) return;  // a repeated down of a finger that is down already
    int slot = -1;
    // Takes the lowest free slot: with fingers in 0 and 1, lifting the first and pressing again
    // gives index 0 once more.
    for (int i = 0; i < kMaxFingers && slot < 0; ++i)
      if (!fingers_[i].active) slot = i;
    if (slot < 0) return;  // more fingers than we track
    Finger& f = fingers_[slot];
    f = Finger{true, e.pointerId, e.position, e.position, now, false};
    g.type = GestureType::TouchStart;
    g.fingerIndex = slot;
    g.startPosition = e.position;
    sink(g);
    return;
  }
  int slot = find(e.pointerId);
  if (slot < 0) return;  // moves and ups of fingers we never saw go down
  Finger& f = fingers_[slot];
  // A cancel carries no point of its own: the finger ends where it was last seen.
  Vector2 pos = e.kind == PointerEvent::Kind::Cancel ? f.last : e.position;
  g.position = pos;
  g.fingerIndex = slot;
  g.startPosition = f.start;
  g.deltaPosition = pos - f.last;
  g.actionTime = static_cast<float>(now - f.startTime);
  // Moves on only after the delta was taken from the old value.
  f.last = pos;
  // Compared as squares to spare the root: with a threshold of 10, an offset of (6, 8) gives 100
  // and counts as beyond.
  bool beyond = (pos - f.start).SqrMagnitude() >= dragThreshold * dragThreshold;
  switch (e.kind) {
    case PointerEvent::Kind::Move:
      // Stays set until the finger lifts, so a finger that returns to its start can no longer end
      // as a tap.
      if (!f.swiping && beyond) f.swiping = true;
      if (f.swiping) {
        g.type = GestureType::Swipe;
        sink(g);
      }
      break;
    case PointerEvent::Kind::Up:
    case PointerEvent::Kind::Cancel: {
      // `beyond` is tested besides `swiping` because the release itself may lie past the threshold
      // with no move before it.
      bool tap = e.kind == PointerEvent::Kind::Up && !f.swiping && !beyond && g.actionTime <= maxTapTime;
      // Freed before the handlers run, so one that asks for the active fingers no longer finds
      // this one.
      f.active = false;
      g.type = GestureType::TouchUp;
      sink(g);
      if (tap) {
        g.type = GestureType::SimpleTap;
        sink(g);
      }
      break;
    }
    case PointerEvent::Kind::Down:
      break;
  }
}

int GestureRecognizer::ActiveFingers() const {
  int n = 0;
  for (const auto& f : fingers_) n += f.active;
  return n;
}

// Fills `out` from the front; entries past the returned count are left untouched.
int GestureRecognizer::ActivePointers(int out[kMaxFingers]) const {
  int n = 0;
  for (const auto& f : fingers_)
    if (f.active) out[n++] = f.pointerId;
  return n;
}

void GestureRecognizer::Reset() {
  for (auto& f : fingers_) f = Finger{};
}

// ---- Input ----------------------------------------------------------------------------------

// Never destroyed: game objects that outlive main (the board's rules engine among them) still
// unsubscribe from its gesture events while the process exits.
Input& Input::Get() {
  static Input* input = new Input();
  return *input;
}

// Both queues get room up front because they trade places at each Update. The sink is built once
// instead of per event and holds `this`, so the object must not move.
Input::Input() {
  queue_.reserve(64);
  processing_.reserve(64);
  sink_ = [this](const Gesture& g) { Dispatch(g); };
}

void Input::QueuePointer(const PointerEvent& e) { queue_.push_back(e); }

// The cancels are only queued here; the fingers end at the next Update. A press still waiting in
// the queue vanishes without a cancel, since neither the UI nor the recognizer has seen it.
void Input::CancelAll() {
  int ids[GestureRecognizer::kMaxFingers];
  int n = recognizer_.ActivePointers(ids);
  // Drop queued events of those fingers: they end now.
  queue_.clear();
  for (int i = 0; i < n; ++i) {
    PointerEvent e;
    e.kind = PointerEvent::Kind::Cancel;
    e.pointerId = ids[i];
    queue_.push_back(e);
  }
}

void Input::Update(double now) {
  // A key queued since the last Update reads as down until the next one; two presses in between
  // count as one.
  backDown_ = backQueued_;
  backQueued_ = false;
  tabDown_ = tabQueued_;
  tabQueued_ = false;
  if (!textQueued_.empty()) {
    if (InputField* field = InputField::Focused()) {
      size_t from = 0;
      // Splits the text at backspaces: "ab\bc" appends "ab", calls Backspace once, then appends
      // "c". The loop runs one past the end so that the last run is appended too.
      for (size_t i = 0; i <= textQueued_.size(); ++i) {
        if (i < textQueued_.size() && textQueued_[i] != '\b') continue;
        if (i > from) field->AppendText(std::string_view(textQueued_).substr(from, i - from));
        if (i < textQueued_.size()) field->Backspace();
        from = i + 1;
      }
    }
    // Cleared even when no field has focus, so this text does not turn up in a field focused
    // later.
    textQueued_.clear();
  }
  // Handlers may queue more input (a test pressing from a callback); that waits for next frame.
  processing_.swap(queue_);
  queue_.clear();
  for (size_t i = 0; i < processing_.size(); ++i) {
    const PointerEvent& e = processing_[i];
    // Of moves in a row by one pointer, only the last is handled: x 10, 20, 30 gives one event at
    // 30. No distance is lost, as the recognizer measures from its own last point. An event of
    // another pointer in between keeps both moves.
    if (e.kind == PointerEvent::Kind::Move && i + 1 < processing_.size() &&
        processing_[i + 1].kind == PointerEvent::Kind::Move && processing_[i + 1].pointerId == e.pointerId)
      continue;
    bool over = false;
    // The UI comes first because the recognizer needs its answer. Without a sink, and for a
    // cancel, `over` stays false.
    if (ui_) {
      switch (e.kind) {
        case PointerEvent::Kind::Down:
          over = ui_->PointerDown(e.pointerId, e.position);
          break;
        case PointerEvent::Kind::Move:
          over = ui_->PointerMove(e.pointerId, e.position);
          break;
        case PointerEvent::Kind::Up:
          over = ui_->PointerUp(e.pointerId, e.position);
          break;
        case PointerEvent::Kind::Cancel:
          ui_->PointerCancel(e.pointerId);
          break;
      }
    }
    recognizer_.Process(e, now, over, sink_);
  }
  processing_.clear();
}

void Input::Dispatch(const Gesture& g) {
  switch (g.type) {
    case GestureType::TouchStart:
      onTouchStart.Invoke(g);
      break;
    case GestureType::Swipe:
      onSwipe.Invoke(g);
      break;
    case GestureType::TouchUp:
      onTouchUp.Invoke(g);
      break;
    case GestureType::SimpleTap:
      onSimpleTap.Invoke(g);
      break;
  }
}

// Drops the subscribers and the UI sink as well, so both have to be set up again before input has
// any effect there.
void Input::Reset() {
  onTouchStart.Clear();
  onSwipe.Clear();
  onTouchUp.Clear();
  onSimpleTap.Clear();
  ui_ = nullptr;
  queue_.clear();
  processing_.clear();
  backQueued_ = backDown_ = false;
  tabQueued_ = tabDown_ = false;
  textQueued_.clear();
  recognizer_.Reset();
  // Read from a fresh recognizer, so the defaults are written down only in the class.
  recognizer_.dragThreshold = GestureRecognizer{}.dragThreshold;
  recognizer_.maxTapTime = GestureRecognizer{}.maxTapTime;
}

// ---- The main scene's UI -------------------------------------------------------------------

namespace {
// Asks for the main scene and camera at each call instead of holding them, so a change of either
// counts from the next event.
class SceneUISink final : public UIPointerSink {
 public:
  bool PointerDown(int id, Vector2 p) override {
    return UIEventSystem::Get().PointerDown(Scene::Main(), Camera::Main(), id, p);
  }
  bool PointerMove(int id, Vector2 p) override {
    return UIEventSystem::Get().PointerMove(Scene::Main(), Camera::Main(), id, p);
  }
  bool PointerUp(int id, Vector2 p) override {
    return UIEventSystem::Get().PointerUp(Scene::Main(), Camera::Main(), id, p);
  }
  // The event system keeps presses for all pointers together; a cancel lifts them all anyway.
  void PointerCancel(int) override { UIEventSystem::Get().Reset(); }
  bool IsOverUI(Vector2 p) override { return UIEventSystem::Get().IsPointerOverUI(Scene::Main(), Camera::Main(), p); }
};
}  // namespace

UIPointerSink& MainSceneUI() {
  static SceneUISink sink;
  return sink;
}

// ---- ScriptedInput --------------------------------------------------------------------------

void ScriptedInput::Add(Step s) {
  // Parse appends in script order and sorts once at the end, which spares a long script an
  // insertion in the middle for each step.
  if (appendOnly_) {
    steps_.push_back(s);
    return;
  }
  // Stable by time: steps scripted for the same moment keep their order.
  auto at = std::upper_bound(steps_.begin() + static_cast<std::ptrdiff_t>(next_), steps_.end(), s.time,
                             [](double t, const Step& x) { return t < x.time; });
  // The search began at the first step not yet fed, so a step timed earlier than those already fed
  // still goes out at the next Feed.
  steps_.insert(at, s);
}

ScriptedInput& ScriptedInput::Down(double t, Vector2 p, int pointer) {
  Add({t, Key::None, {PointerEvent::Kind::Down, pointer, p}, {}});
  return *this;
}
ScriptedInput& ScriptedInput::Move(double t, Vector2 p, int pointer) {
  Add({t, Key::None, {PointerEvent::Kind::Move, pointer, p}, {}});
  return *this;
}
ScriptedInput& ScriptedInput::Up(double t, Vector2 p, int pointer) {
  Add({t, Key::None, {PointerEvent::Kind::Up, pointer, p}, {}});
  return *this;
}
ScriptedInput& ScriptedInput::BackKey(double t) {
  Add({t, Key::Back, {}, {}});
  return *this;
}
ScriptedInput& ScriptedInput::TabKey(double t) {
  Add({t, Key::Tab, {}, {}});
  return *this;
}
ScriptedInput& ScriptedInput::Type(double t, std::string text) {
  Add({t, Key::Text, {}, std::move(text)});
  return *this;
}
ScriptedInput& ScriptedInput::Tap(double t, Vector2 p, double hold, int pointer) {
  return Down(t, p, pointer).Up(t + hold, p, pointer);
}
ScriptedInput& ScriptedInput::Drag(double t, Vector2 from, Vector2 to, double duration, int steps, int pointer) {
  // At least one move, which also keeps the division below from being by zero.
  if (steps < 1) steps = 1;
  Down(t, from, pointer);
  for (int i = 1; i <= steps; ++i) {
    // With t 1, duration 0.5 and 10 steps, the first move comes at 1.05, a tenth of the way, and
    // the last at 1.5 on `to`. The release has that same time and stays behind it because equal
    // times keep their order.
    float k = static_cast<float>(i) / steps;
    Move(t + duration * k, from + (to - from) * k, pointer);
  }
  return Up(t + duration, to, pointer);
}

// Builds the script in a local object and hands it over at the end, so a failing line leaves `out`
// as it was. Blank lines and lines starting with # are skipped but still counted, which keeps the
// number in the error right.
bool ScriptedInput::Parse(std::string_view text, ScriptedInput& out, std::string& error) {
  ScriptedInput parsed;
  parsed.appendOnly_ = true;
  std::istringstream lines{std::string(text)};
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    std::istringstream in(line);
    std::string verb;
    if (!(in >> verb) || verb[0] == '#') continue;
    auto fail = [&](const char* why) {
      error = "line " + std::to_string(number) + ": " + why + ": " + line;
      return false;
    };
    // The list is asked first, so a new branch below stays unreachable until its name is in
    // kGestureSteps.
    if (std::find(kGestureSteps.begin(), kGestureSteps.end(), verb) == kGestureSteps.end()) return fail("unknown step");
    double t = 0;
    if (!(in >> t) || t < 0) return fail("expected a time of zero or more");
    if (verb == "back") {
      parsed.BackKey(t);
    } else if (verb == "tab") {
      parsed.TabKey(t);
    } else if (verb == "text") {
      std::string typed;
      // One space ends the time and any further ones belong to the text, so two spaces before "hi"
      // type " hi".
      if (in.get() != ' ' || !std::getline(in, typed) || typed.empty()) return fail("expected the text to type");
      parsed.Type(t, std::move(typed));
    } else if (verb == "tap" || verb == "down" || verb == "move" || verb == "up") {
      Vector2 p;
      if (!(in >> p.x >> p.y)) return fail("expected a point X Y");
      if (verb == "tap") {
        double hold = 0.05;
        // The hold is optional; a failed read may have stored zero, so the default is put back.
        if (!(in >> hold)) hold = 0.05;
        if (hold < 0) return fail("the hold must not be negative");
        parsed.Tap(t, p, hold);
      } else if (verb == "down") {
        parsed.Down(t, p);
      } else if (verb == "move") {
        parsed.Move(t, p);
      } else {
        parsed.Up(t, p);
      }
    } else if (verb == "drag") {
      Vector2 from, to;
      double duration = 0;
      if (!(in >> from.x >> from.y >> to.x >> to.y >> duration) || duration < 0)
        return fail("expected X0 Y0 X1 Y1 DURATION");
      int steps = 10;
      if (!(in >> steps)) steps = 10;
      // Each step becomes one move, so a line adds at most 1000 moves, a press and a release.
      if (steps < 1 || steps > 1000) return fail("the steps must be 1 to 1000");
      parsed.Drag(t, from, to, duration, steps);
    } else {
      return fail("unknown step");
    }
  }
  // Stable, so steps scripted for one moment keep their order, as inserting them one by one does.
  std::stable_sort(parsed.steps_.begin(), parsed.steps_.end(),
                   [](const Step& a, const Step& b) { return a.time < b.time; });
  parsed.appendOnly_ = false;
  out = std::move(parsed);
  return true;
}

bool ScriptedInput::Load(const std::string& path, ScriptedInput& out, std::string& error) {
  std::error_code ec;
  // Directories are ruled out here because on some platforms opening one as a stream succeeds. The
  // error code keeps a failed check from throwing.
  if (!std::filesystem::is_regular_file(path, ec)) {
    error = "not a readable file: " + path;
    return false;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text;
  if (in) text.assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  // True for a file that did not open; an empty file passes and gives an empty script.
  if (!in && !in.eof()) {
    error = "could not be read: " + path;
    return false;
  }
  if (!Parse(text, out, error)) {
    error = path + ", " + error;
    return false;
  }
  return true;
}

void ScriptedInput::Feed(Input& input, double now) {
  // The slack absorbs rounding in summed frame times: ten additions of 0.1 give slightly less than
  // 1, and a step at 1 is still due then. After a long frame, all steps that came due are fed in
  // one call, in order.
  while (next_ < steps_.size() && steps_[next_].time <= now + 1e-9) {
    const Step& s = steps_[next_++];
    switch (s.key) {
      case Key::Back:
        input.QueueBackKey();
        break;
      case Key::Tab:
        input.QueueTabKey();
        break;
      case Key::Text:
        input.QueueText(s.text);
        break;
      case Key::None:
        input.QueuePointer(s.event);
        break;
    }
  }
}

}  // namespace engine
