// Pointer input as the game sees it: mouse and touch fingers become touch-start, swipe, touch-up
// and simple-tap gestures with a finger index, a screen position (screen points of the design
// resolution, x right and y up from the bottom-left, like the renderer) and whether the point lies
// over the UI. Every pointer event goes to the UI first (buttons and toggles click when pressed
// and released over the same target), which also answers the over-UI flag. The back key is
// Escape; Tab is reported as a key of its own; typed text and backspace go to the focused input
// field.
//
// Raw pointer events are queued by the platform (or a ScriptedInput in tests) and turned into
// gestures once per frame by Input::Update, in the input phase before the frame's logic.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/event.h"
#include "engine/math.h"

namespace engine {

struct PointerEvent {
  enum class Kind : uint8_t { Down, Move, Up, Cancel };
  Kind kind = Kind::Down;
  int pointerId = 0;  // platform id: 0 the mouse, else a touch finger id
  Vector2 position;   // screen points
};

enum class GestureType : uint8_t { TouchStart, Swipe, TouchUp, SimpleTap };

struct Gesture {
  GestureType type = GestureType::TouchStart;
  int fingerIndex = 0;     // 0 for the first finger down, 1 for the second...
  Vector2 position;        // screen points
  Vector2 startPosition;   // where the finger went down
  Vector2 deltaPosition;   // movement since the previous event of this finger
  float actionTime = 0;    // seconds since the finger went down
  bool isOverGui = false;  // the point lies over a UI raycast target
};

// Pure gesture logic: pointer events in, gestures out. No platform, no clock of its own.
class GestureRecognizer {
 public:
  static constexpr int kMaxFingers = 10;
  // Movement from the start, in screen points, before a touch counts as a swipe; a touch that
  // never went past it and was released within maxTapTime is a simple tap.
  float dragThreshold = 24;
  float maxTapTime = 1.0f;

  using Sink = std::function<void(const Gesture&)>;

  // `overUI`: whether the event's point lies over the UI (the UI hit-tests it first).
  void Process(const PointerEvent& e, double now, bool overUI, const Sink& sink);
  int ActiveFingers() const;
  // Platform ids of the fingers that are down, for cancelling them.
  int ActivePointers(int out[kMaxFingers]) const;
  void Reset();

 private:
  struct Finger {
    bool active = false;
    int pointerId = 0;
    Vector2 start, last;
    double startTime = 0;
    bool swiping = false;
  };
  Finger fingers_[kMaxFingers];
};

// The UI side of the pointer: presses, drags, releases and clicks of buttons, toggles and scroll
// views. Each call returns whether the point lies over a UI raycast target.
class UIPointerSink {
 public:
  virtual ~UIPointerSink() = default;
  virtual bool PointerDown(int pointerId, Vector2 position) = 0;
  virtual bool PointerMove(int pointerId, Vector2 position) = 0;
  virtual bool PointerUp(int pointerId, Vector2 position) = 0;
  // The finger was lifted by the system (focus lost): forget its press without clicking.
  virtual void PointerCancel(int pointerId) = 0;
  virtual bool IsOverUI(Vector2 position) = 0;
};

// The sink over the main scene's UI (UIEventSystem through the main camera), which the game loop
// installs.
UIPointerSink& MainSceneUI();

class Input {
 public:
  static Input& Get();

  Event<void(const Gesture&)> onTouchStart;
  Event<void(const Gesture&)> onSwipe;  // every movement of a finger past the drag threshold
  Event<void(const Gesture&)> onTouchUp;
  Event<void(const Gesture&)> onSimpleTap;

  // nullptr: no UI, nothing is over it.
  void SetUISink(UIPointerSink* sink) { ui_ = sink; }
  UIPointerSink* uiSink() const { return ui_; }
  GestureRecognizer& recognizer() { return recognizer_; }

  // Producers (platform, scripted input).
  void QueuePointer(const PointerEvent& e);
  void QueueBackKey() { backQueued_ = true; }
  void QueueTabKey() { tabQueued_ = true; }
  // Typed UTF-8 text, or a backspace, for the input field focused at the frame's input phase.
  void QueueText(std::string_view utf8) { textQueued_.append(utf8); }
  void QueueBackspace() { textQueued_.push_back('\b'); }
  // Lifts every finger that is down (focus lost): they get their touch up, no tap.
  void CancelAll();

  // The frame's input phase: the back key state of this frame and the queued pointer events
  // turned into UI events and gestures (consecutive moves of one finger count as the last one).
  void Update(double now);

  // Escape (the phone's back key) went down since the previous frame's input phase.
  bool GetBackKeyDown() const { return backDown_; }
  // Tab went down since the previous frame's input phase.
  bool GetTabKeyDown() const { return tabDown_; }
  bool IsOverUI(Vector2 position) const { return ui_ && ui_->IsOverUI(position); }

  // Everything back to a fresh state: handlers, queue, fingers, UI sink (tests).
  void Reset();

 private:
  Input();
  void Dispatch(const Gesture& g);
  GestureRecognizer recognizer_;
  UIPointerSink* ui_ = nullptr;
  std::vector<PointerEvent> queue_;
  std::vector<PointerEvent> processing_;
  bool backQueued_ = false, backDown_ = false;
  bool tabQueued_ = false, tabDown_ = false;
  std::string textQueued_;
  GestureRecognizer::Sink sink_;
};

// Timed pointer events and back-key presses for tests and scripted runs, fed on the virtual clock.
class ScriptedInput {
 public:
  enum class Key : uint8_t { None, Back, Tab, Text };
  struct Step {
    double time;
    Key key = Key::None;
    PointerEvent event;
    std::string text;  // Key::Text: what is typed
  };
  ScriptedInput& Down(double t, Vector2 p, int pointer = 0);
  ScriptedInput& Move(double t, Vector2 p, int pointer = 0);
  ScriptedInput& Up(double t, Vector2 p, int pointer = 0);
  ScriptedInput& BackKey(double t);
  ScriptedInput& TabKey(double t);
  // Types `text` into the field focused at that moment.
  ScriptedInput& Type(double t, std::string text);
  // A press and release at one point, `hold` seconds apart.
  ScriptedInput& Tap(double t, Vector2 p, double hold = 0.05, int pointer = 0);
  // Down at `from`, `steps` moves evenly to `to` over `duration`, up at `to`.
  ScriptedInput& Drag(double t, Vector2 from, Vector2 to, double duration, int steps = 10, int pointer = 0);

  // A script as text, one step per line; blank lines and lines starting with '#' are skipped.
  // Times are seconds since the run started, points are screen points (x right, y up):
  //   tap T X Y [HOLD]            drag T X0 Y0 X1 Y1 DURATION [STEPS]
  //   down T X Y    move T X Y    up T X Y    back T    tab T    text T CHARACTERS
  // (a text step types the rest of its line after one blank).
  // False with `error` naming the first bad line; `out` is then left as it was.
  static bool Parse(std::string_view text, ScriptedInput& out, std::string& error);
  // Reads and parses a script file. False with `error` when the path is not a readable file
  // (missing, a folder, a read error) or a line is bad; `out` is then left as it was.
  static bool Load(const std::string& path, ScriptedInput& out, std::string& error);

  // Queues every step due by `now` (in the order they were scripted at equal times).
  void Feed(Input& input, double now);
  bool Done() const { return next_ >= steps_.size(); }

 private:
  void Add(Step s);
  std::vector<Step> steps_;
  size_t next_ = 0;
  // While a script is parsed steps are only appended and put in time order once at the end:
  // inserting each in place costs a pass over the steps so far.
  bool appendOnly_ = false;
};

}  // namespace engine
