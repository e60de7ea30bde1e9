// Tweens: values that move over time toward a goal, driven once per frame by the TweenManager.
//
//   auto& tm = engine::TweenManager::Main();
//   engine::Tween t = tm.LocalMove(tr, {0, 120, 0}, 0.3f).SetEase(engine::Ease::OutBack)
//                       .SetDelay(0.1f).OnComplete([] { ... });
//   engine::Sequence s = tm.NewSequence();
//   s.Append(tm.LocalMoveX(tr, 10, 1)).Join(tm.LocalMoveY(tr, 5, 1)).AppendCallback([] { ... });
//
// Rules the game relies on:
// - A new tween plays from the next Update on (Pause() right after building keeps it waiting).
//   Start values are read when it first starts, after its delay; From() reads them at once.
// - Handles are ids: every call on a handle whose tween has ended (completed, killed, or its
//   target destroyed) does nothing and the queries answer "inactive".
// - A tween ends by itself when it completes: OnComplete runs, then OnKill, and its pooled slot
//   is reused. Kill(true) jumps to the end value first and runs OnComplete; Kill() does not.
// - A tween whose target object (the object of a transform shortcut, or one given to SetTarget)
//   has been destroyed stops silently at the next Update: no callback runs, because callbacks
//   usually capture that object.
// - Loops: count, -1 forever, 0 counts as 1. Restart starts every loop from the start value;
//   Yoyo plays the odd loops backward. CompletedLoops counts finished loops.
// - Tweens inside a Sequence are driven by it: their own Pause/Play/Kill/timeScale are ignored,
//   their delay is part of the sequence's timeline, and endless loops count as one loop there.
// - Callbacks may create, kill and complete tweens, also the one calling back.
// - Update allocates nothing; slots come from pools sized by SetCapacity and grow when exhausted.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <random>
#include <vector>

#include "engine/curve.h"
#include "engine/ease.h"
#include "engine/math.h"

namespace engine {

class Object;
class Transform;
class TweenManager;
class Sequence;

enum class LoopType { Restart, Yoyo };
// Fast turns the shortest way to the goal angles (each axis by at most 180 degrees);
// FastBeyond360 turns through the whole difference, several turns if the numbers say so.
enum class RotateMode { Fast, FastBeyond360 };

namespace detail {
struct TweenCore;
}

class Tween {
 public:
  Tween() = default;

  bool IsActive() const;
  bool IsPlaying() const;
  // True while the tween stands at its end (inside OnComplete, or a finished tween inside a
  // sequence that is still running).
  bool IsComplete() const;
  int CompletedLoops() const;
  int Loops() const;  // -1: forever
  float Delay() const;
  // One loop, or all loops (infinity for endless loops).
  float Duration(bool includeLoops = true) const;
  // Time played since the delay ended, over all loops.
  float Elapsed() const;
  float TimeScale() const;
  bool IsNested() const;  // driven by a sequence
  explicit operator bool() const { return IsActive(); }
  bool operator==(const Tween& o) const { return mgr_ == o.mgr_ && slot_ == o.slot_ && gen_ == o.gen_; }

  // Set-up, chainable. Changing delay, loops or ease after the tween started is allowed and
  // takes effect from the next Update.
  Tween& SetDelay(float seconds);
  Tween& SetLoops(int loops, LoopType type = LoopType::Restart);
  Tween& SetEase(Ease ease, float overshoot = kDefaultOvershoot, float period = kDefaultPeriod);
  Tween& SetEase(const AnimationCurve& curve);
  // The goal is an offset from the start value read when the tween starts.
  Tween& SetRelative(bool relative = true);
  // Plays from the given value (an offset from the current one when relative) to the current
  // value; the target jumps to the given value at once. Value tweens only (not paths, shakes,
  // punches or sequences); ignored once the tween has started.
  Tween& From(bool relative = false);
  // True: ignores the game's time scale (runs on unscaled frame time).
  Tween& SetUpdate(bool unscaled);
  Tween& SetTimeScale(float scale);
  // Ties the tween to an object: it stops when the object is destroyed, and KillAll(object)
  // finds it. Transform shortcuts are tied to their object already.
  Tween& SetTarget(const Object* target);
  uint32_t TargetId() const;

  Tween& OnStart(std::function<void()> fn);     // when it first starts playing, after the delay
  Tween& OnUpdate(std::function<void()> fn);    // after every step that moved it
  Tween& OnComplete(std::function<void()> fn);  // when it reached its end
  Tween& OnKill(std::function<void()> fn);      // when it ends in any way but a dead target

  void Pause();
  void Play();  // also plays forward again after a Pause
  void PlayForward() { Play(); }
  // Back to the start (values included) and playing, its delay waited again.
  void Restart();
  void Kill(bool complete = false);
  // Jumps to the end and runs OnComplete; an endless tween ends at the end of its current loop.
  void Complete() { Kill(true); }

 protected:
  friend class TweenManager;
  friend class Sequence;
  Tween(TweenManager* m, uint32_t slot, uint32_t gen) : mgr_(m), slot_(slot), gen_(gen) {}
  detail::TweenCore* Core() const;
  TweenManager* mgr_ = nullptr;
  uint32_t slot_ = 0;
  uint32_t gen_ = 0;
};

class Sequence : public Tween {
 public:
  Sequence() = default;
  // Adding is possible until the sequence starts playing. A tween can join one sequence only.
  Sequence& Append(Tween t);                // after everything so far
  Sequence& Join(Tween t);                  // at the start of the last tween added
  Sequence& Insert(float at, Tween t);      // at a time of its own
  Sequence& AppendInterval(float seconds);  // a pause at the end
  Sequence& AppendCallback(std::function<void()> fn);
  Sequence& InsertCallback(float at, std::function<void()> fn);

 private:
  friend class TweenManager;
  using Tween::Tween;
};

class TweenManager {
 public:
  // The manager the host updates once per frame.
  static TweenManager& Main();
  TweenManager();
  ~TweenManager();
  TweenManager(const TweenManager&) = delete;
  TweenManager& operator=(const TweenManager&) = delete;

  // Pool sizes (they start empty and grow on demand); raising them allocates now rather than
  // during play. Never shrinks.
  void SetCapacity(int tweeners, int sequences);
  int TweenerCapacity() const { return tweenerCapacity_; }
  int SequenceCapacity() const { return sequenceCapacity_; }
  // Ease of tweens that never had SetEase (sequences, shakes and punches are linear).
  Ease defaultEase = Ease::OutQuad;
  // Shakes draw their directions from this generator; tests fix it for exact repeats.
  void SetRandomSeed(uint32_t seed) { rng_.seed(seed); }

  // Moves every playing tween on: scaled tweens by `deltaTime`, unscaled ones by
  // `unscaledDeltaTime`, each times its own time scale.
  void Update(float deltaTime, float unscaledDeltaTime);
  // The same with the clock's frame deltas.
  void Update();

  // Getter/setter tweens; the getter gives the start value when the tween starts.
  Tween To(std::function<float()> get, std::function<void(float)> set, float end, float duration);
  Tween To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration);
  Tween To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration);
  Tween To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration);
  // Only the alpha of the colour moves; the other channels are read anew at every step.
  Tween Fade(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration);

  // Transform shortcuts; a null transform gives an inactive handle (and an error line).
  Tween LocalMove(Transform* t, Vector3 end, float duration);
  Tween LocalMoveX(Transform* t, float endX, float duration);
  Tween LocalMoveY(Transform* t, float endY, float duration);
  Tween Move(Transform* t, Vector3 worldEnd, float duration);
  Tween Scale(Transform* t, Vector3 end, float duration);
  Tween Scale(Transform* t, float end, float duration);
  Tween ScaleX(Transform* t, float endX, float duration);
  Tween ScaleY(Transform* t, float endY, float duration);
  Tween LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode = RotateMode::Fast);
  // Through the points after the current local position, on a Catmull-Rom curve in 3D, at an
  // even speed measured with `resolution` samples per segment.
  Tween LocalPath(Transform* t, const std::vector<Vector3>& points, float duration, int resolution = 10);
  // Shakes swing around the start value and end on it. `vibrato` swings per second,
  // `randomness` (0..180 degrees) how far each swing's direction strays from the opposite of
  // the last one; `fullRandomness` picks every direction freely; `fadeOut` shrinks the swings.
  Tween ShakePosition(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true, bool fullRandomness = false);
  Tween ShakeScale(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                   bool fadeOut = true, bool fullRandomness = false);
  Tween ShakeRotation(Transform* t, float duration, Vector3 strength, int vibrato = 10, float randomness = 90,
                      bool fadeOut = true, bool fullRandomness = false);
  // Punches push toward start + punch and spring back to the start, `vibrato` swings per
  // second; `elasticity` (0..1) is how far the back swings pass the start.
  Tween PunchPosition(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchScale(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);
  Tween PunchRotation(Transform* t, Vector3 punch, float duration, int vibrato = 10, float elasticity = 1);

  Sequence NewSequence();

  // Returns how many tweens were ended.
  int KillAll(bool complete = false);
  int KillAll(uint32_t targetId, bool complete = false);
  int KillAll(const Object* target, bool complete = false);  // a live object (else use the id)
  // Playing or paused tweens that are not inside a sequence.
  int ActiveCount() const;
  // Ends everything without callbacks and forgets the defaults (tests, shutdown).
  void Reset();

 private:
  friend class Tween;
  friend class Sequence;
  enum class Pool { Tweener, Sequence };
  struct Guard;

  detail::TweenCore* Get(uint32_t slot, uint32_t gen) const;
  detail::TweenCore& Alloc(Pool pool, uint32_t& slot);
  Tween MakeHandle(uint32_t slot);
  Tween NewValueTween(int kind, int channel, int valueType, unsigned mask, float duration);
  Tween NewTransformTween(Transform* t, int kind, int channel, unsigned mask, float duration, const char* what);
  void AddToSequence(detail::TweenCore& seq, float at, Tween t);
  bool Alive(const detail::TweenCore& c) const;
  void Release(detail::TweenCore& c, bool fireOnKill);
  void FlushFree();
  bool TargetDead(const detail::TweenCore& c) const;

  // Timeline.
  bool Goto(detail::TweenCore& c, float pos, bool fire);
  void Startup(detail::TweenCore& c);
  void Apply(detail::TweenCore& c, int loopIndex, float posInLoop, bool fire);
  void ApplyTweener(detail::TweenCore& c, float eased);
  void SeqApply(detail::TweenCore& c, int loopIndex, float posInLoop, bool fire);
  void SeqMove(detail::TweenCore& c, float local, bool fire);
  void SeqRewind(detail::TweenCore& c);
  void ChildGoto(detail::TweenCore& child, float childTime, bool fire);
  void UpdateRoot(detail::TweenCore& c, float dt, float unscaledDt);
  void KillCore(detail::TweenCore& c, bool complete);
  void RestartCore(detail::TweenCore& c);
  float Eased(const detail::TweenCore& c, float t) const;
  bool Call(detail::TweenCore& c, std::function<void()> detail::TweenCore::*member);
  bool RunItem(detail::TweenCore& c, size_t index);
  bool HasTarget(const detail::TweenCore& c, uint32_t targetId) const;

  std::vector<std::unique_ptr<detail::TweenCore>> slots_;
  std::vector<uint32_t> freeTweeners_, freeSequences_;
  std::vector<uint32_t> active_;  // root tweens in creation order
  std::vector<uint32_t> pendingFree_;
  int tweenerCapacity_ = 0, sequenceCapacity_ = 0;
  int depth_ = 0;
  bool activeDirty_ = false;  // tweens moved into sequences wait to leave the root list  // > 0 while inside the
                              // manager: freed slots wait until it returns
  std::mt19937 rng_{0x5eed};
};

}  // namespace engine
