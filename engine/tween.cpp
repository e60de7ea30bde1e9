/*
 * Runs tweens: timed changes of values, transforms, paths, shakes and punches, and sequences that
 * place such tweens on one timeline. Each tween is a pooled `TweenCore` that handles reach by slot
 * and generation. `Update` walks the active list and passes time through `UpdateRoot` to `Goto`,
 * which reads the start values once, works out the loop, applies the eased value and fires the
 * callbacks. A sequence applies itself by moving its children through `ChildGoto`, back into
 * `Goto`. Ended tweens are only marked; their slots return to the pool when the outermost `Guard`
 * closes.
 */
#include "engine/tween.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/object.h"

namespace engine {

namespace detail {

enum class Kind : uint8_t { Lerp, Path, Shake, Punch, Sequence };
enum class Channel : uint8_t { Getter, LocalPos, WorldPos, Scale, LocalRot };
enum class VType : uint8_t { Float, Vec2, Vec3, Color };

constexpr unsigned kX = 1, kY = 2, kZ = 4, kW = 8, kXYZ = 7, kAll = 15;

struct V4 {
  float v[4] = {0, 0, 0, 0};
};

// One entry on a sequence's timeline. A child is held by slot and generation, not by pointer, so
// an entry whose child has ended simply finds nothing through `Get`.
struct SeqItem {
  float at = 0;
  float full = 0;  // child: delay + all loops
  uint32_t slot = 0;
  uint32_t gen = 0;
  std::function<void()> callback;  // set: a callback item, no child
};

// The whole state of one tween or sequence. One struct serves every kind, so a slot can be reused
// without a new allocation; `kind`, `channel` and `vtype` tell which of the fields count.
struct TweenCore {
  uint32_t slot = 0;  // own index in the pool, fixed
  uint32_t gen = 1;
  bool inUse = false;
  bool isSequencePool = false;

  // State.
  bool playing = false;
  bool started = false;     // start values read
  bool startFired = false;  // OnStart ran
  bool complete = false;
  bool killed = false;
  bool nested = false;
  // Slot of the sequence this tween joined; it means something only while `nested` is set.
  uint32_t parent = 0;
  float delay = 0, delayElapsed = 0;
  float duration = 0;
  float position = 0;      // played time since the delay, over all loops
  float lastApplied = -1;  // position of the latest Goto (-1: none yet)
  int loops = 1;
  int completedLoops = 0;
  LoopType loopType = LoopType::Restart;
  float timeScale = 1;
  bool unscaled = false;

  Ease ease = Ease::Unset;
  float overshoot = kDefaultOvershoot, period = kDefaultPeriod;
  bool useCurve = false;
  AnimationCurve curve;

  std::function<void()> onStart, onUpdate, onComplete, onKill;
  uint32_t targetId = 0;
  const Object* targetPtr = nullptr;
  GameObject* go = nullptr;  // transform shortcuts; valid while the target is alive

  // Tweener.
  Kind kind = Kind::Lerp;
  Channel channel = Channel::Getter;
  VType vtype = VType::Float;
  unsigned mask = kAll;
  RotateMode rotateMode = RotateMode::Fast;
  bool relative = false;
  // `given` holds the end as the caller passed it. `startV`, `endV` and `changeV` are derived from
  // it when the tween starts, or in `From`, and stay fixed through later loops and restarts.
  V4 given, startV, endV, changeV;
  std::function<float()> getF;
  std::function<void(float)> setF;
  std::function<Vector2()> getV2;
  std::function<void(Vector2)> setV2;
  std::function<Vector3()> getV3;
  std::function<void(Vector3)> setV3;
  std::function<Color()> getC;
  std::function<void(Color)> setC;

  // Shake and punch.
  Vector3 strength;
  int vibrato = 10;
  float randomness = 90;
  bool fadeOut = true;
  bool fullRandom = false;
  float elasticity = 1;
  std::vector<Vector3> offsets;

  // Path.
  std::vector<Vector3> waypoints;
  std::vector<Vector3> pathPts;
  std::vector<float> pathLen;  // cumulative length at every sample
  int resolution = 10;

  // Sequence.
  std::vector<SeqItem> items;
  float lastInsert = 0;
  float seqPrev = -1;  // timeline position last applied; -1: before the start
  // The loop the timeline has reached so far; `SeqApply` plays out the loops between this one and
  // the new one.
  int lastLoop = 0;

  bool IsSequence() const { return kind == Kind::Sequence; }
  float Total() const {
    return loops < 0 ? std::numeric_limits<float>::infinity() : duration * static_cast<float>(loops);
  }
  // Length inside a parent's timeline; endless loops play once there.
  float FullInSequence() const { return delay + duration * static_cast<float>(loops < 0 ? 1 : loops); }

  // Back to a fresh state for reuse; containers keep their capacity.
  void Reset() {
    // `slot`, `gen`, `inUse` and `isSequencePool` are left alone, since they belong to the pool
    // slot and not to the tween in it. `curve` also keeps its old value, which has no effect while
    // `useCurve` is false.
    playing = started = startFired = complete = killed = nested = false;
    parent = 0;
    delay = delayElapsed = duration = position = 0;
    lastApplied = -1;
    loops = 1;
    completedLoops = 0;
    loopType = LoopType::Restart;
    timeScale = 1;
    unscaled = false;
    ease = Ease::Unset;
    overshoot = kDefaultOvershoot;
    period = kDefaultPeriod;
    useCurve = false;
    onStart = onUpdate = onComplete = onKill = nullptr;
    targetId = 0;
    targetPtr = nullptr;
    go = nullptr;
    kind = Kind::Lerp;
    channel = Channel::Getter;
    vtype = VType::Float;
    mask = kAll;
    rotateMode = RotateMode::Fast;
    relative = false;
    given = startV = endV = changeV = V4{};
    getF = nullptr;
    setF = nullptr;
    getV2 = nullptr;
    setV2 = nullptr;
    getV3 = nullptr;
    setV3 = nullptr;
    getC = nullptr;
    setC = nullptr;
    strength = {};
    vibrato = 10;
    randomness = 90;
    fadeOut = true;
    fullRandom = false;
    elasticity = 1;
    offsets.clear();
    waypoints.clear();
    pathPts.clear();
    pathLen.clear();
    resolution = 10;
    items.clear();
    lastInsert = 0;
    seqPrev = -1;
    lastLoop = 0;
  }
};

}  // namespace detail

using detail::Channel;
using detail::Kind;
using detail::TweenCore;
using detail::V4;
using detail::VType;

namespace {

constexpr float kInf = std::numeric_limits<float>::infinity();

V4 FromVec3(Vector3 v) { return V4{{v.x, v.y, v.z, 0}}; }
Vector3 ToVec3(const V4& v) { return {v.v[0], v.v[1], v.v[2]}; }

// The way from a to b of at most half a turn.
float ShortestDelta(float a, float b) {
  // From 350 to 10 the difference is -340, which is below -180 and becomes 20, so the turn goes
  // forward through 0 instead of almost all the way back.
  float d = std::fmod(b - a, 360.0f);
  if (d > 180) d -= 360;
  if (d < -180) d += 360;
  return d;
}

// The curve between `p1` and `p2`: u = 0 gives `p1` and u = 1 gives `p2`, while the outer two
// points only shape the bend. Neighbouring segments therefore meet at their shared point.
Vector3 CatmullRom(Vector3 p0, Vector3 p1, Vector3 p2, Vector3 p3, float u) {
  const float u2 = u * u, u3 = u2 * u;
  return 0.5f * ((2 * p1) + (p2 - p0) * u + (2 * p0 - 5 * p1 + 4 * p2 - p3) * u2 + (3 * p1 - p0 - 3 * p2 + p3) * u3);
}

// Needs `seg + 1` to be a valid index. The first and last segment have no neighbour on one side,
// so the end point itself stands in for it.
Vector3 PathSegmentPoint(const std::vector<Vector3>& pts, size_t seg, float u) {
  const size_t last = pts.size() - 1;
  const Vector3& p0 = pts[seg == 0 ? 0 : seg - 1];
  const Vector3& p1 = pts[seg];
  const Vector3& p2 = pts[seg + 1];
  const Vector3& p3 = pts[seg + 2 > last ? last : seg + 2];
  return CatmullRom(p0, p1, p2, p3, u);
}

}  // namespace

// ---------------------------------------------------------------------------------------------
// Manager set-up

struct TweenManager::Guard {
  // Marks a stretch in which cores may be killed while references to them are still held. Guards
  // nest through `depth_`, and slots are recycled only when the outermost one closes, so a
  // callback that kills a tween does not pull its core from under the caller.
  TweenManager& m;
  explicit Guard(TweenManager& mm) : m(mm) { ++m.depth_; }
  ~Guard() {
    if (--m.depth_ == 0) m.FlushFree();
  }
};

TweenManager& TweenManager::Main() {
  static TweenManager manager;
  return manager;
}

TweenManager::TweenManager() = default;

TweenManager::~TweenManager() = default;

// Only grows the pools; asking for less than the present capacity changes nothing. Both kinds
// share `slots_` and differ in the free list they return to. The cores are allocated one by one,
// so references to them stay valid when `slots_` itself moves.
void TweenManager::SetCapacity(int tweeners, int sequences) {
  auto grow = [this](int want, int& have, std::vector<uint32_t>& freeList, bool seq) {
    while (have < want) {
      auto core = std::make_unique<TweenCore>();
      core->isSequencePool = seq;
      core->slot = static_cast<uint32_t>(slots_.size());
      slots_.push_back(std::move(core));
      freeList.push_back(static_cast<uint32_t>(slots_.size() - 1));
      ++have;
    }
  };
  grow(tweeners, tweenerCapacity_, freeTweeners_, false);
  grow(sequences, sequenceCapacity_, freeSequences_, true);
  // Kill and free never allocate during play.
  freeTweeners_.reserve(tweenerCapacity_);
  freeSequences_.reserve(sequenceCapacity_);
  // Either kind of slot can wait here, so the room is for all slots together and not for one pool.
  pendingFree_.reserve(slots_.size());
  active_.reserve(slots_.size());
}

TweenCore& TweenManager::Alloc(Pool pool, uint32_t& slot) {
  auto& freeList = pool == Pool::Sequence ? freeSequences_ : freeTweeners_;
  if (freeList.empty()) {
    // Past the planned capacity: grow by one (the pools are sized so this is rare).
    if (pool == Pool::Sequence)
      SetCapacity(tweenerCapacity_, sequenceCapacity_ + 1);
    else
      SetCapacity(tweenerCapacity_ + 1, sequenceCapacity_);
  }
  slot = freeList.back();
  freeList.pop_back();
  TweenCore& c = *slots_[slot];
  // Reset again on the way out, although `FlushFree` has done so, then marked as playing: a new
  // tween needs no call to `Play` and moves at the next update.
  c.Reset();
  c.inUse = true;
  c.playing = true;
  active_.push_back(slot);
  return c;
}

// Turns a slot and generation into a core, or null if the tween was killed or the slot has since
// passed to another tween. Killed cores are hidden at once, even before their slot is recycled.
TweenCore* TweenManager::Get(uint32_t slot, uint32_t gen) const {
  if (slot >= slots_.size()) return nullptr;
  TweenCore* c = slots_[slot].get();
  return c->inUse && !c->killed && c->gen == gen ? c : nullptr;
}

Tween TweenManager::MakeHandle(uint32_t slot) { return Tween(this, slot, slots_[slot]->gen); }

bool TweenManager::Alive(const TweenCore& c) const { return c.inUse && !c.killed; }

bool TweenManager::TargetDead(const TweenCore& c) const {
  // An id of 0 means no target was set, and such a tween never counts as orphaned.
  return c.targetId != 0 && !Object::IsAlive(c.targetId, c.targetPtr);
}

// Ends a tween and, for a sequence, its children with it. Children's `OnKill` callbacks run before
// the sequence's own; with `fireOnKill` false none of them run.
void TweenManager::Release(TweenCore& c, bool fireOnKill) {
  if (!Alive(c)) return;
  Guard g(*this);
  // Set before any callback, so a callback that kills the same tween again returns at the check
  // above and the slot is queued only once.
  c.killed = true;
  c.playing = false;
  // Children end with their sequence.
  for (auto& item : c.items)
    if (!item.callback)
      if (TweenCore* child = Get(item.slot, item.gen)) Release(*child, fireOnKill);
  if (fireOnKill && c.onKill) {
    // The callable runs from a local, so the core no longer owns it during the call.
    auto fn = std::move(c.onKill);
    c.onKill = nullptr;
    fn();
  }
  // Only queued: callers further up may still be using `c`.
  pendingFree_.push_back(c.slot);
}

void TweenManager::FlushFree() {
  // `activeDirty_` covers the case where nothing was killed but a tween joined a sequence and has
  // to leave the active list.
  if (pendingFree_.empty() && !activeDirty_) return;
  activeDirty_ = false;
  // Nested tweens go too, since from now on their sequence moves them.
  std::erase_if(active_, [this](uint32_t s) { return !Alive(*slots_[s]) || slots_[s]->nested; });
  // Resetting may destroy captured state whose destructors call back into the manager.
  Guard g(*this);
  while (!pendingFree_.empty()) {
    // Taken off the list before the reset below, because a destructor run there may queue more
    // slots in the same list.
    const uint32_t s = pendingFree_.back();
    pendingFree_.pop_back();
    TweenCore& c = *slots_[s];
    if (!c.inUse) continue;
    c.inUse = false;
    // From here on old handles to this slot no longer match. It happens before the reset, so
    // destructors of captured state already see the tween as gone.
    ++c.gen;
    c.Reset();
    (c.isSequencePool ? freeSequences_ : freeTweeners_).push_back(s);
  }
}

// ---------------------------------------------------------------------------------------------
// Creation

Tween TweenManager::NewValueTween(int kind, int channel, int valueType, unsigned mask, float duration) {
  uint32_t slot;
  TweenCore& c = Alloc(Pool::Tweener, slot);
  c.kind = static_cast<Kind>(kind);
  c.channel = static_cast<Channel>(channel);
  c.vtype = static_cast<VType>(valueType);
  c.mask = mask;
  // A negative or NaN length becomes 0, and a tween of length 0 lands on its end at its first
  // step.
  c.duration = duration > 0 ? duration : 0;
  return MakeHandle(slot);
}

Tween TweenManager::NewTransformTween(Transform* t, int kind, int channel, unsigned mask, float duration,
                                      const char* what) {
  // Without a transform on an object the caller gets an empty handle, on which the handle's
  // methods do nothing, so a chain of setters after a failed call still works.
  if (!t || !t->gameObject()) {
    Log::Error(std::string("Tween ") + what + " needs a transform");
    return {};
  }
  Tween h = NewValueTween(kind, channel, static_cast<int>(VType::Vec3), mask, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.go = t->gameObject();
  // The object itself is the target, so the tween ends without callbacks once the object is gone,
  // and `go` is not used after that.
  c.targetPtr = c.go;
  c.targetId = c.go->GetInstanceID();
  return h;
}

// Only stores the functions and the end value. The getter is first called when the tween starts,
// after its delay, so a change made to the value in the meantime is taken as the start.
Tween TweenManager::To(std::function<float()> get, std::function<void(float)> set, float end, float duration) {
  Tween h = NewValueTween(int(Kind::Lerp), int(Channel::Getter), int(VType::Float), detail::kX, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.getF = std::move(get);
  c.setF = std::move(set);
  c.given.v[0] = end;
  return h;
}

Tween TweenManager::To(std::function<Vector2()> get, std::function<void(Vector2)> set, Vector2 end, float duration) {
  Tween h = NewValueTween(int(Kind::Lerp), int(Channel::Getter), int(VType::Vec2), detail::kX | detail::kY, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.getV2 = std::move(get);
  c.setV2 = std::move(set);
  c.given = V4{{end.x, end.y, 0, 0}};
  return h;
}

Tween TweenManager::To(std::function<Vector3()> get, std::function<void(Vector3)> set, Vector3 end, float duration) {
  Tween h = NewValueTween(int(Kind::Lerp), int(Channel::Getter), int(VType::Vec3), detail::kXYZ, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.getV3 = std::move(get);
  c.setV3 = std::move(set);
  c.given = FromVec3(end);
  return h;
}

Tween TweenManager::To(std::function<Color()> get, std::function<void(Color)> set, Color end, float duration) {
  Tween h = NewValueTween(int(Kind::Lerp), int(Channel::Getter), int(VType::Color), detail::kAll, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.getC = std::move(get);
  c.setC = std::move(set);
  c.given = V4{{end.r, end.g, end.b, end.a}};
  return h;
}

// Only alpha is in the mask, so `Write` reads the colour anew at each step and puts back its
// current red, green and blue. Something else may change those while the fade runs.
Tween TweenManager::Fade(std::function<Color()> get, std::function<void(Color)> set, float endAlpha, float duration) {
  Tween h = NewValueTween(int(Kind::Lerp), int(Channel::Getter), int(VType::Color), detail::kW, duration);
  TweenCore& c = *Get(h.slot_, h.gen_);
  c.getC = std::move(get);
  c.setC = std::move(set);
  c.given.v[3] = endAlpha;
  return h;
}

// Declares `h` and `c` in the calling method and returns the empty handle from it if the transform
// was refused. It relies on parameters named `t` and `duration`.
#define LK_TRANSFORM_TWEEN(kindV, channelV, maskV, what)                                           \
  Tween h = NewTransformTween(t, int(Kind::kindV), int(Channel::channelV), maskV, duration, what); \
  TweenCore* c = Get(h.slot_, h.gen_);                                                             \
  if (!c) return h

Tween TweenManager::LocalMove(Transform* t, Vector3 end, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, LocalPos, detail::kXYZ, "LocalMove");
  c->given = FromVec3(end);
  return h;
}
// With a single axis in the mask the other two are read back at each write, so an X and a Y tween
// can run on the same transform together.
Tween TweenManager::LocalMoveX(Transform* t, float endX, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, LocalPos, detail::kX, "LocalMoveX");
  c->given.v[0] = endX;
  return h;
}
Tween TweenManager::LocalMoveY(Transform* t, float endY, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, LocalPos, detail::kY, "LocalMoveY");
  c->given.v[1] = endY;
  return h;
}
Tween TweenManager::Move(Transform* t, Vector3 worldEnd, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, WorldPos, detail::kXYZ, "Move");
  c->given = FromVec3(worldEnd);
  return h;
}
Tween TweenManager::Scale(Transform* t, Vector3 end, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, Scale, detail::kXYZ, "Scale");
  c->given = FromVec3(end);
  return h;
}
Tween TweenManager::Scale(Transform* t, float end, float duration) {
  return Scale(t, Vector3{end, end, end}, duration);
}
Tween TweenManager::ScaleX(Transform* t, float endX, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, Scale, detail::kX, "ScaleX");
  c->given.v[0] = endX;
  return h;
}
Tween TweenManager::ScaleY(Transform* t, float endY, float duration) {
  LK_TRANSFORM_TWEEN(Lerp, Scale, detail::kY, "ScaleY");
  c->given.v[1] = endY;
  return h;
}
// `Fast` turns each axis the short way round; any other mode takes the plain difference, so an end
// of 720 from 0 makes two full turns.
Tween TweenManager::LocalRotate(Transform* t, Vector3 endEuler, float duration, RotateMode mode) {
  LK_TRANSFORM_TWEEN(Lerp, LocalRot, detail::kXYZ, "LocalRotate");
  c->given = FromVec3(endEuler);
  c->rotateMode = mode;
  return h;
}
// Keeps a copy of the points; the position at the start is put in front of them when the tween
// starts. `resolution` is the number of samples per segment and is divided by later, hence the
// minimum of 1.
Tween TweenManager::LocalPath(Transform* t, const std::vector<Vector3>& points, float duration, int resolution) {
  LK_TRANSFORM_TWEEN(Path, LocalPos, detail::kXYZ, "LocalPath");
  c->waypoints.assign(points.begin(), points.end());
  c->resolution = resolution < 1 ? 1 : resolution;
  return h;
}

// Defines one shake method per channel. `strength` is per axis and `randomness` is an angle in
// degrees; the swings themselves are drawn in `Startup`, as their number depends on the duration.
#define LK_SHAKE(name, channelV)                                                                          \
  Tween TweenManager::name(Transform* t, float duration, Vector3 strength, int vibrato, float randomness, \
                           bool fadeOut, bool fullRandomness) {                                           \
    LK_TRANSFORM_TWEEN(Shake, channelV, detail::kXYZ, #name);                                             \
    c->strength = strength;                                                                               \
    c->vibrato = vibrato;                                                                                 \
    c->randomness = std::clamp(randomness, 0.0f, 180.0f);                                                 \
    c->fadeOut = fadeOut;                                                                                 \
    c->fullRandom = fullRandomness;                                                                       \
    return h;                                                                                             \
  }
LK_SHAKE(ShakePosition, LocalPos)
LK_SHAKE(ShakeScale, Scale)
LK_SHAKE(ShakeRotation, LocalRot)
#undef LK_SHAKE

#define LK_PUNCH(name, channelV)                                                                         \
  Tween TweenManager::name(Transform* t, Vector3 punch, float duration, int vibrato, float elasticity) { \
    LK_TRANSFORM_TWEEN(Punch, channelV, detail::kXYZ, #name);                                            \
    c->strength = punch;                                                                                 \
    c->vibrato = vibrato;                                                                                \
    c->elasticity = std::clamp(elasticity, 0.0f, 1.0f);                                                  \
    return h;                                                                                            \
  }
LK_PUNCH(PunchPosition, LocalPos)
LK_PUNCH(PunchScale, Scale)
LK_PUNCH(PunchRotation, LocalRot)
#undef LK_PUNCH
#undef LK_TRANSFORM_TWEEN

Sequence TweenManager::NewSequence() {
  // Starts with a duration of 0, which grows as tweens, intervals and callbacks are added. It
  // plays like any new tween, so it should be filled before the next update starts it.
  uint32_t slot;
  TweenCore& c = Alloc(Pool::Sequence, slot);
  c.kind = Kind::Sequence;
  return Sequence(this, slot, c.gen);
}

// Puts a fresh tween on the timeline at `at`. Both sides must not have started, because the
// child's length is measured here once and the order of items must not change while they are
// walked.
void TweenManager::AddToSequence(TweenCore& seq, float at, Tween t) {
  if (seq.started) {
    Log::Warning("Tween: a sequence that has started takes no more tweens");
    return;
  }
  // Handles of another manager are turned away, as their slot numbers mean nothing here.
  TweenCore* child = t.mgr_ == this ? Get(t.slot_, t.gen_) : nullptr;
  if (!child || child == &seq) return;
  if (child->nested || child->started) {
    Log::Warning("Tween: only a fresh tween outside any sequence can join a sequence");
    return;
  }
  if (child->loops < 0) {
    Log::Warning("Tween: an endless tween plays once inside a sequence");
    // An endless child would give the sequence a length without end.
    child->loops = 1;
  }
  child->nested = true;
  child->playing = false;
  child->parent = seq.slot;
  // The child is still in the active list; `Update` skips it as nested until the next flush
  // removes it.
  activeDirty_ = true;
  detail::SeqItem item;
  item.at = at < 0 ? 0 : at;
  // Delay and loops are counted in now, which is why `SetDelay` and `SetLoops` refuse a nested
  // tween.
  item.full = child->FullInSequence();
  item.slot = t.slot_;
  item.gen = t.gen_;
  seq.items.push_back(std::move(item));
  seq.lastInsert = item.at;
  // The sequence lasts until its latest end. A 1 s tween with 0.5 s delay appended at 0 gives 1.5;
  // joining a 2 s tween at 0 gives 2, so the next `Append` begins at 2.
  seq.duration = std::max(seq.duration, item.at + item.full);
}

Sequence& Sequence::Append(Tween t) {
  if (TweenCore* c = Core()) mgr_->AddToSequence(*c, c->duration, t);
  return *this;
}
// Starts together with the tween added last, whichever call added it.
Sequence& Sequence::Join(Tween t) {
  if (TweenCore* c = Core()) mgr_->AddToSequence(*c, c->lastInsert, t);
  return *this;
}
Sequence& Sequence::Insert(float at, Tween t) {
  if (TweenCore* c = Core()) mgr_->AddToSequence(*c, at, t);
  return *this;
}
// Only lengthens the timeline; `lastInsert` stays, so a `Join` after an interval still lines up
// with the tween before it.
Sequence& Sequence::AppendInterval(float seconds) {
  if (TweenCore* c = Core(); c && !c->started && seconds > 0) c->duration += seconds;
  return *this;
}
Sequence& Sequence::AppendCallback(std::function<void()> fn) {
  if (TweenCore* c = Core()) return InsertCallback(c->duration, std::move(fn));
  return *this;
}
Sequence& Sequence::InsertCallback(float at, std::function<void()> fn) {
  TweenCore* c = Core();
  if (!c || !fn) return *this;
  if (c->started) {
    Log::Warning("Tween: a sequence that has started takes no more callbacks");
    return *this;
  }
  detail::SeqItem item;
  item.at = at < 0 ? 0 : at;
  item.callback = std::move(fn);
  c->items.push_back(std::move(item));
  // A callback past the end stretches the sequence so that its time is reached. `lastInsert` is
  // untouched, so callbacks do not affect a later `Join`.
  c->duration = std::max(c->duration, at);
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Values

namespace {

// Gets the present value as four floats, unused ones 0. The transform channels go through `c.go`,
// so callers check `TargetDead` first. Without a getter a default value is used, since calling an
// empty function would throw.
V4 Read(const TweenCore& c) {
  switch (c.channel) {
    case Channel::Getter:
      switch (c.vtype) {
        case VType::Float:
          return V4{{c.getF ? c.getF() : 0, 0, 0, 0}};
        case VType::Vec2: {
          Vector2 v = c.getV2 ? c.getV2() : Vector2{};
          return V4{{v.x, v.y, 0, 0}};
        }
        case VType::Vec3:
          return FromVec3(c.getV3 ? c.getV3() : Vector3{});
        case VType::Color: {
          Color k = c.getC ? c.getC() : Color{};
          return V4{{k.r, k.g, k.b, k.a}};
        }
      }
      return {};
    case Channel::LocalPos:
      return FromVec3(c.go->transform()->localPosition());
    case Channel::WorldPos:
      return FromVec3(c.go->transform()->position());
    case Channel::Scale:
      return FromVec3(c.go->transform()->localScale());
    case Channel::LocalRot:
      return FromVec3(c.go->transform()->localEulerAngles());
  }
  return {};
}

void Write(const TweenCore& c, const V4& value) {
  V4 out = value;
  // Whether some parts of the value lie outside the mask and must be kept. A `Vec2` tween does not
  // count as partial, as its x and y are the whole value.
  const bool partial = c.channel != Channel::Getter ? (c.mask & detail::kXYZ) != detail::kXYZ
                                                    : (c.vtype == VType::Color && c.mask != detail::kAll);
  if (partial) {
    out = Read(c);
    for (int i = 0; i < 4; ++i)
      if (c.mask & (1u << i)) out.v[i] = value.v[i];
  }
  switch (c.channel) {
    case Channel::Getter:
      switch (c.vtype) {
        case VType::Float:
          if (c.setF) c.setF(out.v[0]);
          break;
        case VType::Vec2:
          if (c.setV2) c.setV2({out.v[0], out.v[1]});
          break;
        case VType::Vec3:
          if (c.setV3) c.setV3(ToVec3(out));
          break;
        case VType::Color:
          if (c.setC) c.setC({out.v[0], out.v[1], out.v[2], out.v[3]});
          break;
      }
      break;
    case Channel::LocalPos:
      c.go->transform()->SetLocalPosition(ToVec3(out));
      break;
    case Channel::WorldPos:
      c.go->transform()->SetPosition(ToVec3(out));
      break;
    case Channel::Scale:
      c.go->transform()->SetLocalScale(ToVec3(out));
      break;
    case Channel::LocalRot:
      c.go->transform()->SetLocalEulerAngles(ToVec3(out));
      break;
  }
}

// Fills the way from start to end, 0 for parts outside the mask. Needs `startV` and `endV` set
// first.
void ComputeChange(TweenCore& c) {
  for (int i = 0; i < 4; ++i) {
    if (!(c.mask & (1u << i))) {
      c.changeV.v[i] = 0;
      continue;
    }
    c.changeV.v[i] = c.channel == Channel::LocalRot && c.rotateMode == RotateMode::Fast
                         ? ShortestDelta(c.startV.v[i], c.endV.v[i])
                         : c.endV.v[i] - c.startV.v[i];
  }
}

// Measures the curve by straight steps between samples, so that `PathAt` can find a point by
// distance travelled. Three points at resolution 10 give two segments and 21 entries, the first
// being 0.
void BuildPathTable(TweenCore& c) {
  c.pathLen.clear();
  c.pathLen.push_back(0);
  if (c.pathPts.size() < 2) return;
  float total = 0;
  Vector3 prev = c.pathPts[0];
  for (size_t seg = 0; seg + 1 < c.pathPts.size(); ++seg) {
    for (int k = 1; k <= c.resolution; ++k) {
      const float u = static_cast<float>(k) / static_cast<float>(c.resolution);
      // The last sample of a segment is the point itself, free of rounding.
      Vector3 p = k == c.resolution ? c.pathPts[seg + 1] : PathSegmentPoint(c.pathPts, seg, u);
      total += Vector3::Distance(prev, p);
      c.pathLen.push_back(total);
      prev = p;
    }
  }
}

// The point at share `e` of the path's length, so speed does not depend on how far apart the
// points lie. Values outside 0 to 1 stay at the ends, so an overshooting ease does not leave the
// path.
Vector3 PathAt(const TweenCore& c, float e) {
  if (c.pathPts.empty()) return {};
  if (c.pathPts.size() < 2 || c.pathLen.size() < 2) return c.pathPts.back();
  if (e <= 0) return c.pathPts.front();
  if (e >= 1) return c.pathPts.back();
  const float total = c.pathLen.back();
  // Holds when the points coincide and there is no length to divide up.
  if (!(total > 0)) return c.pathPts.back();
  const float want = e * total;
  // First sample at or beyond the wanted length.
  auto it = std::lower_bound(c.pathLen.begin() + 1, c.pathLen.end(), want);
  if (it == c.pathLen.end()) return c.pathPts.back();
  const size_t j = static_cast<size_t>(it - c.pathLen.begin());  // sample j, 1-based
  const float l0 = c.pathLen[j - 1], l1 = c.pathLen[j];
  // Two samples in the same place have no length between them, which would divide by 0.
  const float frac = l1 > l0 ? (want - l0) / (l1 - l0) : 1;
  // Turns the sample back into a segment and a place within it. With resolution 10, j = 13 and
  // frac 0.5, the segment is 1, k is 2 and u is 0.25.
  const size_t seg = (j - 1) / static_cast<size_t>(c.resolution);
  const float k = static_cast<float>((j - 1) % static_cast<size_t>(c.resolution));
  const float u = (k + frac) / static_cast<float>(c.resolution);
  return PathSegmentPoint(c.pathPts, seg, u);
}

// The offset from the start value at share `e`, in straight lines from zero through `offsets` in
// turn. With four offsets and e = 0.375, pos is 1.5, halfway between the first and the second.
// Both ends give zero, so the target returns to where it began.
Vector3 OffsetAt(const TweenCore& c, float e) {
  const size_t n = c.offsets.size();
  if (n == 0 || e <= 0 || e >= 1) return {};
  const float pos = e * static_cast<float>(n);
  size_t seg = static_cast<size_t>(pos);
  if (seg >= n) seg = n - 1;
  const float s = pos - static_cast<float>(seg);
  const Vector3 from = seg == 0 ? Vector3{} : c.offsets[seg - 1];
  return Vector3::Lerp(from, c.offsets[seg], s);
}

}  // namespace

// Reads the start value and derives all that later steps need; `Goto` runs it once, on the first
// step. A sequence has nothing to read, and its children do this for themselves when the timeline
// reaches them.
void TweenManager::Startup(TweenCore& c) {
  c.started = true;
  if (c.IsSequence()) return;
  if (TargetDead(c)) return;
  c.startV = Read(c);
  switch (c.kind) {
    case Kind::Lerp:
      for (int i = 0; i < 4; ++i) {
        const bool moves = c.mask & (1u << i);
        // Parts outside the mask end where they start. With `relative`, the given value is a
        // distance added to the start.
        c.endV.v[i] = !moves ? c.startV.v[i] : c.relative ? c.startV.v[i] + c.given.v[i] : c.given.v[i];
      }
      ComputeChange(c);
      break;
    case Kind::Path: {
      c.pathPts.clear();
      c.pathPts.push_back(ToVec3(c.startV));
      for (const Vector3& p : c.waypoints) c.pathPts.push_back(c.relative ? ToVec3(c.startV) + p : p);
      BuildPathTable(c);
      break;
    }
    case Kind::Shake: {
      // `vibrato` counts swings per second: 10 over 0.5 s gives 5 offsets. At least 2 are made, as
      // the decay below divides by n - 1.
      const int n = std::max(2, static_cast<int>(std::lround(c.vibrato * c.duration)));
      c.offsets.resize(static_cast<size_t>(n));
      std::uniform_real_distribution<float> unit(0, 1);
      auto rnd = [&](float lo, float hi) { return lo + (hi - lo) * unit(rng_); };
      // `a` is the heading in the xy plane and `b` the tilt towards z, both in degrees; together
      // they give a direction of length 1.
      float a = rnd(0, 360), b = rnd(-c.randomness, c.randomness) * 0.5f;
      for (int i = 0; i < n - 1; ++i) {
        if (c.fullRandom) {
          a = rnd(0, 360);
          b = rnd(-90, 90);
        } else if (i > 0) {
          // Roughly back the other way each swing, strayed by the randomness.
          a += 180 + rnd(-c.randomness, c.randomness);
          b = std::clamp(-b + rnd(-c.randomness, c.randomness) * 0.5f, -90.0f, 90.0f);
        }
        const float ar = a * kDeg2Rad, br = b * kDeg2Rad;
        const Vector3 dir{std::cos(ar) * std::cos(br), std::sin(ar) * std::cos(br), std::sin(br)};
        // With 5 offsets the strengths are 1, 0.75, 0.5 and 0.25, and the last offset is then set
        // to zero.
        const float decay = c.fadeOut ? 1 - static_cast<float>(i) / static_cast<float>(n - 1) : 1;
        c.offsets[static_cast<size_t>(i)] = Vector3::Scale(dir, c.strength) * decay;
      }
      c.offsets.back() = {};
      break;
    }
    case Kind::Punch: {
      const int n = std::max(2, static_cast<int>(std::lround(c.vibrato * c.duration)));
      c.offsets.resize(static_cast<size_t>(n));
      for (int i = 0; i < n - 1; ++i) {
        const float decay = 1 - static_cast<float>(i) / static_cast<float>(n - 1);
        // Swings alternate sides. With 5 offsets and elasticity 1 the factors are 1, -0.75, 0.5,
        // -0.25 and 0; with elasticity 0 the back swings vanish and the target does not pass its
        // start.
        const float sign = i % 2 == 0 ? 1 : -c.elasticity;
        c.offsets[static_cast<size_t>(i)] = c.strength * (decay * sign);
      }
      c.offsets.back() = {};
      break;
    }
    case Kind::Sequence:
      break;
  }
}

// A curve takes precedence over an ease. With none chosen, sequences, shakes and punches run
// linearly, since `defaultEase` would otherwise distort their whole timeline; the rest use the
// manager's default at that moment.
float TweenManager::Eased(const TweenCore& c, float t) const {
  if (c.useCurve) return c.curve.Evaluate(t);
  Ease e = c.ease;
  if (e == Ease::Unset)
    e = (c.IsSequence() || c.kind == Kind::Shake || c.kind == Kind::Punch) ? Ease::Linear : defaultEase;
  return EaseValue(e, t, c.overshoot, c.period);
}

void TweenManager::ApplyTweener(TweenCore& c, float e) {
  if (TargetDead(c)) return;
  V4 v;
  switch (c.kind) {
    case Kind::Lerp:
      // Gives the end exactly, without rounding. It also matters for `Fast` rotation: from 350 to
      // 10 the steps climb towards 370, and the last one writes 10.
      if (e == 1) {
        v = c.endV;
      } else {
        for (int i = 0; i < 4; ++i) v.v[i] = c.startV.v[i] + c.changeV.v[i] * e;
      }
      break;
    case Kind::Path:
      v = FromVec3(PathAt(c, e));
      break;
    case Kind::Shake:
    case Kind::Punch:
      v = FromVec3(ToVec3(c.startV) + OffsetAt(c, e));
      break;
    case Kind::Sequence:
      return;
  }
  Write(c, v);
}

void TweenManager::Apply(TweenCore& c, int loopIndex, float posInLoop, bool fire) {
  if (c.IsSequence()) {
    SeqApply(c, loopIndex, posInLoop, fire);
    return;
  }
  // A length of 0 counts as being at the end.
  float t = c.duration > 0 ? posInLoop / c.duration : 1;
  // Odd loops of a yoyo run backward. Time is turned round before easing, so the way back retraces
  // the way out.
  if (c.loopType == LoopType::Yoyo && loopIndex % 2 == 1) t = 1 - t;
  ApplyTweener(c, Eased(c, t));
}

// ---------------------------------------------------------------------------------------------
// Timeline

bool TweenManager::Call(TweenCore& c, std::function<void()> TweenCore::*member) {
  // Runs one of the callbacks and tells whether the tween is still alive afterwards; on false the
  // caller must leave it alone.
  if (!(c.*member)) return Alive(c);
  const uint32_t gen = c.gen;
  // Moved out while it runs (no copy, no allocation): the callback may set a new one or end its
  // tween. It goes back unless it was replaced.
  std::function<void()> fn = std::move(c.*member);
  c.*member = nullptr;
  fn();
  const bool alive = c.gen == gen && Alive(c);
  if (alive && !(c.*member)) c.*member = std::move(fn);
  return alive;
}

// Moves a tween to `pos`, counted over all loops without the delay, and fires its callbacks if
// `fire` is set. Returns false if the tween ended on the way, in which case callers stop at once.
bool TweenManager::Goto(TweenCore& c, float pos, bool fire) {
  if (!c.started) {
    Startup(c);
    // From() tweens were started already; nothing else to read.
  }
  if (fire && !c.startFired) {
    c.startFired = true;
    if (!Call(c, &TweenCore::onStart)) return false;
  }
  const float total = c.Total();
  const bool complete = c.loops >= 0 && pos >= total;
  if (complete) pos = total;
  if (pos < 0) pos = 0;
  int loopIndex = 0;
  float posInLoop = 0;
  // With 3 loops of 2 s, pos 5 is loop 2 at 1 s. At 6 the division would give the start of a loop
  // 3 that does not exist, so the end of loop 2 is used.
  if (complete) {
    loopIndex = std::max(0, c.loops - 1);
    posInLoop = c.duration;
  } else if (c.duration > 0) {
    loopIndex = static_cast<int>(std::floor(pos / c.duration));
    posInLoop = pos - static_cast<float>(loopIndex) * c.duration;
  } else {
    posInLoop = 0;
  }
  // Stored before the value is applied, so setters and callbacks that ask the handle see the new
  // position.
  c.position = pos;
  c.lastApplied = pos;
  c.completedLoops = complete ? c.loops : loopIndex;
  const uint32_t gen = c.gen;
  Apply(c, loopIndex, posInLoop, fire);
  if (c.gen != gen || !Alive(c)) return false;
  if (fire && !Call(c, &TweenCore::onUpdate)) return false;
  const bool was = c.complete;
  c.complete = complete;
  // Fires only on the step that reaches the end, not on later ones that stay there.
  if (complete && !was && fire && !Call(c, &TweenCore::onComplete)) return false;
  return true;
}

// Moves a child to a time counted from its place on the timeline, its delay included. With a delay
// of 0.5 and a length of 1, childTime 2 gives 1.5, held to 1.
void TweenManager::ChildGoto(TweenCore& child, float childTime, bool fire) {
  if (!Alive(child)) return;
  if (TargetDead(child)) return;
  float pos = childTime - child.delay;
  if (pos < 0) {
    // Once started, a child is taken back to 0 instead, so that a timeline running backward
    // restores its start value.
    if (!child.started) return;  // still waiting in its delay, nothing read yet
    pos = 0;
  }
  const float total = child.duration * static_cast<float>(child.loops < 0 ? 1 : child.loops);
  if (pos > total) pos = total;
  // Spares a child that has reached its end from writing the same value and firing `OnUpdate`
  // again.
  if (child.started && pos == child.lastApplied) return;
  Goto(child, pos, fire);
}

bool TweenManager::RunItem(TweenCore& c, size_t index) {
  const uint32_t gen = c.gen;
  // Items are fixed once the sequence plays, and a killed sequence keeps them until the manager
  // returns, so the callback stays in place while it runs.
  c.items[index].callback();
  return c.gen == gen && Alive(c);
}

// Moves the timeline from `seqPrev` to `local`, forward through the items in order or backward in
// reverse. Afterwards a callback or setter may have ended the sequence, so it is checked after
// each item.
void TweenManager::SeqMove(TweenCore& c, float local, bool fire) {
  const float prev = c.seqPrev;
  if (local == prev) return;
  const uint32_t gen = c.gen;
  const size_t n = c.items.size();
  if (local > prev) {
    for (size_t i = 0; i < n; ++i) {
      detail::SeqItem& it = c.items[i];
      if (it.callback) {
        // The range leaves out `prev` and takes in `local`, so a callback at 1 fires when a step
        // lands on 1 and not again on the next one. As `seqPrev` begins at -1, a callback at 0
        // fires on the first step.
        if (fire && it.at > prev && it.at <= local && !RunItem(c, i)) return;
        continue;
      }
      // Takes every child whose span touches the step, including those passed over entirely, so
      // each still gets its end value after a long frame.
      if (it.at <= local && it.at + it.full >= prev)
        if (TweenCore* child = Get(it.slot, it.gen)) ChildGoto(*child, local - it.at, fire);
      if (c.gen != gen || !Alive(c)) return;
    }
  } else {
    for (size_t i = n; i-- > 0;) {
      detail::SeqItem& it = c.items[i];
      if (it.callback) {
        if (fire && it.at >= local && it.at < prev && !RunItem(c, i)) return;
        continue;
      }
      if (it.at <= prev && it.at + it.full >= local)
        if (TweenCore* child = Get(it.slot, it.gen)) ChildGoto(*child, local - it.at, fire);
      if (c.gen != gen || !Alive(c)) return;
    }
  }
  c.seqPrev = local;
}

void TweenManager::SeqRewind(TweenCore& c) {
  // Goes from last to first, so where several children change the same value, the earliest one
  // writes last and its start value remains.
  for (size_t i = c.items.size(); i-- > 0;) {
    detail::SeqItem& it = c.items[i];
    if (it.callback) continue;
    TweenCore* child = Get(it.slot, it.gen);
    if (!child || !child->started) continue;
    if (child->IsSequence()) SeqRewind(*child);
    // Lets `OnComplete` fire again in the next loop.
    child->complete = false;
    // The child's own delay as time means position 0; no callbacks fire while rewinding.
    ChildGoto(*child, child->delay, false);
  }
  // Back before the start, so callbacks at time 0 count as ahead again.
  c.seqPrev = -1;
}

// Applies a sequence at a place within a loop. In a looping 1 s sequence with linear ease, a step
// from 0.9 to 1.2 first moves to 1, rewinds the children and then moves to 0.2.
void TweenManager::SeqApply(TweenCore& c, int loopIndex, float posInLoop, bool fire) {
  const uint32_t gen = c.gen;
  const float d = c.duration;
  const bool yoyo = c.loopType == LoopType::Yoyo;
  if (loopIndex < c.lastLoop) c.lastLoop = loopIndex;  // rewound
  // Finish every loop passed since the last step before moving into the new one. A huge step
  // over many loops plays the last few only.
  if (loopIndex - c.lastLoop > 4) c.lastLoop = loopIndex - 4;
  while (c.lastLoop < loopIndex) {
    const bool backward = yoyo && c.lastLoop % 2 == 1;
    // A backward loop finishes at 0, a forward one at the eased end.
    SeqMove(c, backward ? 0 : Eased(c, 1) * d, fire);
    if (c.gen != gen || !Alive(c)) return;
    ++c.lastLoop;
    // Yoyo loops carry on from where the last one stopped, so only the others go back to the
    // start.
    if (!yoyo) SeqRewind(c);
  }
  float t = d > 0 ? posInLoop / d : 1;
  if (yoyo && loopIndex % 2 == 1) t = 1 - t;
  SeqMove(c, Eased(c, t) * d, fire);
}

void TweenManager::UpdateRoot(TweenCore& c, float dt, float unscaledDt) {
  if (!c.playing) return;
  if (TargetDead(c)) {
    // A tween whose target is gone ends quietly, its callbacks left out, as they may well refer to
    // that target.
    Release(c, false);
    return;
  }
  // The time scale applies to the delay as well.
  float step = (c.unscaled ? unscaledDt : dt) * c.timeScale;
  if (!(step >= 0)) step = 0;  // also NaN
  if (c.delayElapsed < c.delay) {
    c.delayElapsed += step;
    if (c.delayElapsed < c.delay) return;
    // Time left over from the delay is played: with a delay of 0.5, 0.4 elapsed and a step of
    // 0.25, the tween moves on by 0.15.
    step = c.delayElapsed - c.delay;
    c.delayElapsed = c.delay;
  }
  if (!Goto(c, c.position + step, true)) return;
  // A finished tween is released at once, so `OnKill` follows `OnComplete` and the handle is no
  // longer active.
  if (c.complete) Release(c, true);
}

void TweenManager::Update(float deltaTime, float unscaledDeltaTime) {
  Guard g(*this);
  // Tweens made during this pass wait for the next one.
  const size_t n = active_.size();
  // By index, because a callback that makes a tween may reallocate `active_`.
  for (size_t i = 0; i < n; ++i) {
    TweenCore& c = *slots_[active_[i]];
    if (!Alive(c) || c.nested) continue;
    UpdateRoot(c, deltaTime, unscaledDeltaTime);
  }
}

void TweenManager::Update() {
  const Clock& clock = Clock::Get();
  Update(clock.DeltaTime(), clock.UnscaledDeltaTime());
}

// Ends a tween, with `complete` after jumping to its end. The jump fires callbacks as a normal
// last step would, `OnStart` included if it has not run yet.
void TweenManager::KillCore(TweenCore& c, bool complete) {
  if (!Alive(c)) return;
  Guard g(*this);
  if (complete && !c.complete) {
    if (TargetDead(c)) {
      Release(c, false);
      return;
    }
    // Without this `Total` would be infinite. After 3 finished loops it sets 4, so the end is that
    // of the loop now running.
    if (c.loops < 0) c.loops = c.completedLoops + 1;  // an endless tween ends its current loop
    c.delayElapsed = c.delay;
    // On false a callback has already ended the tween, and there is nothing left to release.
    if (!Goto(c, c.Total(), true)) return;
  }
  Release(c, true);
}

// Puts the target back to the start values read the first time, without reading them anew, and
// plays again from there. The delay runs once more and `OnStart` will fire again.
void TweenManager::RestartCore(TweenCore& c) {
  Guard g(*this);
  if (c.started) {
    if (c.IsSequence()) {
      c.lastLoop = 0;
      SeqRewind(c);
    } else if (!TargetDead(c)) {
      ApplyTweener(c, Eased(c, 0));
    }
  }
  c.position = 0;
  c.lastApplied = -1;
  c.delayElapsed = 0;
  c.complete = false;
  c.completedLoops = 0;
  c.startFired = false;
  c.playing = true;
}

// A sequence matches if it or a tween inside it, at any depth, has the target. `KillAll` for one
// object thus ends the whole sequence that involves it.
bool TweenManager::HasTarget(const TweenCore& c, uint32_t targetId) const {
  if (c.targetId == targetId) return true;
  for (const auto& it : c.items)
    if (!it.callback)
      if (TweenCore* child = Get(it.slot, it.gen); child && HasTarget(*child, targetId)) return true;
  return false;
}

int TweenManager::KillAll(bool complete) {
  Guard g(*this);
  int n = 0;
  // Tweens made by the callbacks of this pass are left alone, so a completion that starts a new
  // tween cannot keep the pass going.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& c = *slots_[active_[i]];
    // Nested tweens are not counted; they end with their sequence, which counts as one.
    if (!Alive(c) || c.nested) continue;
    KillCore(c, complete);
    ++n;
  }
  return n;
}

int TweenManager::KillAll(uint32_t targetId, bool complete) {
  // 0 stands for no target and would match every tween without one.
  if (targetId == 0) return 0;
  Guard g(*this);
  int n = 0;
  // Tweens made by the callbacks of this pass are left alone, so a completion that starts a new
  // tween cannot keep the pass going.
  const size_t count = active_.size();
  for (size_t i = 0; i < count; ++i) {
    TweenCore& c = *slots_[active_[i]];
    if (!Alive(c) || c.nested || !HasTarget(c, targetId)) continue;
    KillCore(c, complete);
    ++n;
  }
  return n;
}

int TweenManager::KillAll(const Object* target, bool complete) {
  return target ? KillAll(target->GetInstanceID(), complete) : 0;
}

int TweenManager::ActiveCount() const {
  int n = 0;
  // The list may still hold killed or nested tweens until the next flush.
  for (uint32_t s : active_)
    if (Alive(*slots_[s]) && !slots_[s]->nested) ++n;
  return n;
}

void TweenManager::Reset() {
  {
    // The inner block closes the guard, so slots are recycled before the defaults are set. No
    // callbacks are fired, and the pools keep their size.
    Guard g(*this);
    for (size_t i = 0; i < active_.size(); ++i) {
      TweenCore& c = *slots_[active_[i]];
      if (Alive(c) && !c.nested) Release(c, false);
    }
  }
  defaultEase = Ease::OutQuad;
  // A fixed seed makes shakes repeat the same way after each reset.
  rng_.seed(0x5eed);
}

// ---------------------------------------------------------------------------------------------
// Handle

TweenCore* Tween::Core() const { return mgr_ ? mgr_->Get(slot_, gen_) : nullptr; }

bool Tween::IsActive() const { return Core() != nullptr; }
bool Tween::IsPlaying() const {
  TweenCore* c = Core();
  if (!c) return false;
  if (c->nested) {
    // Joining clears a child's own flag, so the sequence it joined answers for it.
    TweenCore* p = mgr_->slots_[c->parent].get();
    return p->playing;
  }
  return c->playing;
}
bool Tween::IsComplete() const {
  TweenCore* c = Core();
  return c && c->complete;
}
int Tween::CompletedLoops() const {
  TweenCore* c = Core();
  return c ? c->completedLoops : 0;
}
int Tween::Loops() const {
  TweenCore* c = Core();
  return c ? c->loops : 0;
}
float Tween::Delay() const {
  TweenCore* c = Core();
  return c ? c->delay : 0;
}
float Tween::Duration(bool includeLoops) const {
  TweenCore* c = Core();
  if (!c) return 0;
  // Infinite for an endless tween when loops are included.
  return includeLoops ? c->Total() : c->duration;
}
float Tween::Elapsed() const {
  TweenCore* c = Core();
  // Played time over all loops; the delay is not part of it.
  return c ? c->position : 0;
}
float Tween::TimeScale() const {
  TweenCore* c = Core();
  return c ? c->timeScale : 0;
}
bool Tween::IsNested() const {
  TweenCore* c = Core();
  return c && c->nested;
}
uint32_t Tween::TargetId() const {
  TweenCore* c = Core();
  return c ? c->targetId : 0;
}

Tween& Tween::SetDelay(float seconds) {
  if (TweenCore* c = Core(); c && !c->nested)
    c->delay = seconds > 0 ? seconds : 0;
  else if (c && c->nested)
    Log::Warning("Tween: the delay of a tween inside a sequence is fixed when it joins");
  return *this;
}
Tween& Tween::SetLoops(int loops, LoopType type) {
  TweenCore* c = Core();
  if (!c) return *this;
  if (c->nested) {
    Log::Warning("Tween: the loops of a tween inside a sequence are fixed when it joins");
    return *this;
  }
  // Any negative count means endless and is kept as -1; 0 is taken as one loop.
  c->loops = loops < 0 ? -1 : (loops == 0 ? 1 : loops);
  c->loopType = type;
  return *this;
}
Tween& Tween::SetEase(Ease ease, float overshoot, float period) {
  if (TweenCore* c = Core()) {
    // `Custom` is reserved for the overload with a curve; without one it falls back to linear.
    c->ease = ease == Ease::Custom ? Ease::Linear : ease;
    c->overshoot = overshoot;
    c->period = period;
    c->useCurve = false;
  }
  return *this;
}
Tween& Tween::SetEase(const AnimationCurve& curve) {
  if (TweenCore* c = Core()) {
    c->curve = curve;
    c->useCurve = true;
    c->ease = Ease::Custom;
  }
  return *this;
}
Tween& Tween::SetRelative(bool relative) {
  // Ignored after the start, when the end value has already been worked out.
  if (TweenCore* c = Core(); c && !c->started) c->relative = relative;
  return *this;
}
// Swaps the ends: the value now becomes the end and the given one the start. With x at 5 and 2
// given, x runs from 2 to 5, or from 7 to 5 if `relative`. Works for plain value tweens only, not
// for paths, shakes or punches.
Tween& Tween::From(bool relative) {
  TweenCore* c = Core();
  if (!c || c->started || c->kind != Kind::Lerp) return *this;
  if (mgr_->TargetDead(*c)) return *this;
  const V4 current = Read(*c);
  // Keeps `Goto` from reading start values over these. It also means `AddToSequence` will refuse
  // the tween, so one meant for a sequence must join before this call.
  c->started = true;
  c->endV = current;
  for (int i = 0; i < 4; ++i) {
    const bool moves = c->mask & (1u << i);
    c->startV.v[i] = !moves ? current.v[i] : relative ? current.v[i] + c->given.v[i] : c->given.v[i];
  }
  ComputeChange(*c);
  // Written straight away, so the target does not show its end value until the first update or
  // during a delay.
  Write(*c, c->startV);
  return *this;
}
Tween& Tween::SetUpdate(bool unscaled) {
  // Like the time scale, this is read only for tweens that `Update` drives directly; a child
  // follows the time of its sequence.
  if (TweenCore* c = Core()) c->unscaled = unscaled;
  return *this;
}
Tween& Tween::SetTimeScale(float scale) {
  if (TweenCore* c = Core()) c->timeScale = scale < 0 ? 0 : scale;
  return *this;
}
Tween& Tween::SetTarget(const Object* target) {
  TweenCore* c = Core();
  if (!c) return *this;
  // `go` and the target must remain the same object, because the check for a dead target is what
  // protects the use of `go`.
  if (c->go) {
    Log::Warning("Tween: a transform tween stays tied to its own object");
    return *this;
  }
  c->targetPtr = target;
  c->targetId = target ? target->GetInstanceID() : 0;
  return *this;
}
// There is one callback per event, so a second call replaces the first; an empty function removes
// it.
Tween& Tween::OnStart(std::function<void()> fn) {
  if (TweenCore* c = Core()) c->onStart = std::move(fn);
  return *this;
}
Tween& Tween::OnUpdate(std::function<void()> fn) {
  if (TweenCore* c = Core()) c->onUpdate = std::move(fn);
  return *this;
}
Tween& Tween::OnComplete(std::function<void()> fn) {
  if (TweenCore* c = Core()) c->onComplete = std::move(fn);
  return *this;
}
Tween& Tween::OnKill(std::function<void()> fn) {
  if (TweenCore* c = Core()) c->onKill = std::move(fn);
  return *this;
}

void Tween::Pause() {
  // A nested tween has no play state of its own, so this and `Play` pass over it.
  if (TweenCore* c = Core(); c && !c->nested) c->playing = false;
}
void Tween::Play() {
  if (TweenCore* c = Core(); c && !c->nested) c->playing = true;
}
void Tween::Restart() {
  if (TweenCore* c = Core(); c && !c->nested) mgr_->RestartCore(*c);
}
void Tween::Kill(bool complete) {
  TweenCore* c = Core();
  if (!c) return;
  // A child ended on its own would leave a gap in a timeline whose length is already fixed.
  if (c->nested) {
    Log::Warning("Tween: a tween inside a sequence ends with its sequence");
    return;
  }
  mgr_->KillCore(*c, complete);
}

}  // namespace engine
