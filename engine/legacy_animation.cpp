/*
 * Loads key-frame clips from JSON and plays them on an object and its children. Each state in
 * states_ pairs a shared clip with its own time, speed and cached targets. Tick advances the
 * enabled states and hands them to SampleState, which maps the time through WrapTime, finds each
 * curve's target by path and lets Apply write the value. Play, Stop and OnDisable first call
 * FinishCutShort and only then clear the enabled flags, because it ignores states that are no
 * longer enabled.
 */
#include "engine/legacy_animation.h"

#include <algorithm>
#include <cmath>

#include "engine/scene_animation.h"
#include "engine/scene_renderers.h"
#include "engine/ui_canvas.h"
#include "engine/ui_graphic.h"

namespace engine {

// ---------------------------------------------------------------------------------------------
// Curves and clips

std::shared_ptr<AnimationClip> AnimationClip::FromJson(const nlohmann::json& j, std::string& error) {
  auto clip = std::make_shared<AnimationClip>();
  // A missing property or keys entry, or a value of the wrong type, makes the JSON library throw;
  // the catch below turns that into an error text and nullptr, so callers don't get a half-built
  // clip.
  try {
    if (!j.is_object()) {
      error = "clip is not an object";
      return nullptr;
    }
    clip->name = j.value("name", std::string());
    // The templates write "wrapMode" (the name of the clip's field), hand-written clips "wrap".
    std::string wrap = j.value("wrapMode", j.value("wrap", std::string("Once")));
    // Default and Clamp are folded into Once here, while an unknown mode fails the whole load.
    if (wrap == "Once" || wrap == "Default" || wrap == "Clamp")
      clip->wrapMode = WrapMode::Once;
    else if (wrap == "Loop")
      clip->wrapMode = WrapMode::Loop;
    else if (wrap == "PingPong")
      clip->wrapMode = WrapMode::PingPong;
    else if (wrap == "ClampForever")
      clip->wrapMode = WrapMode::ClampForever;
    else {
      error = "unknown wrap mode " + wrap;
      return nullptr;
    }
    // Latest key time over all curves, used as the clip's length when the JSON gives none.
    float last = 0;
    if (j.contains("curves")) {
      if (!j["curves"].is_array()) {
        error = "curves is not a list";
        return nullptr;
      }
      for (auto& cj : j["curves"]) {
        ClipCurve c;
        c.path = cj.value("path", std::string());
        c.property = cj.at("property").get<std::string>();
        std::vector<Keyframe> keys;
        std::vector<bool> linear;
        for (auto& kj : cj.at("keys")) {
          if (!kj.is_array() || (kj.size() != 2 && kj.size() != 4)) {
            error = "a key of " + c.property + " is not [t, v] or [t, v, in, out]";
            return nullptr;
          }
          Keyframe k;
          k.time = kj[0].get<float>();
          k.value = kj[1].get<float>();
          if (kj.size() == 4) {
            k.inTangent = kj[2].get<float>();
            k.outTangent = kj[3].get<float>();
          }
          // A NaN time would leave the sort below without a valid ordering, so such keys are
          // refused before they are stored.
          if (!std::isfinite(k.time) || !std::isfinite(k.value)) {
            error = "non-finite key in " + c.property;
            return nullptr;
          }
          keys.push_back(k);
          linear.push_back(kj.size() == 2);
        }
        // Sort with the linear flags, then give linear keys the slopes to their neighbours.
        std::vector<size_t> idx(keys.size());
        for (size_t i = 0; i < idx.size(); ++i) idx[i] = i;
        // Sorting indices keeps each key together with its flag. Being stable, it leaves keys of
        // equal time in file order, so [1, 0], [1, 5] stays a jump from 0 to 5; the dt > 0 tests
        // below keep such pairs from dividing by zero.
        std::stable_sort(idx.begin(), idx.end(), [&](size_t a, size_t b) { return keys[a].time < keys[b].time; });
        std::vector<Keyframe> sorted;
        std::vector<bool> lin;
        for (size_t i : idx) {
          sorted.push_back(keys[i]);
          lin.push_back(linear[i]);
        }
        // Each side of a linear key gets its own slope: for [0, 0], [1, 10], [3, 10] the middle
        // key has 10 going in and 0 going out. Keys with written tangents keep them, even next to
        // a linear key.
        for (size_t i = 0; i < sorted.size(); ++i) {
          if (!lin[i]) continue;
          if (i > 0) {
            float dt = sorted[i].time - sorted[i - 1].time;
            sorted[i].inTangent = dt > 0 ? (sorted[i].value - sorted[i - 1].value) / dt : 0;
          }
          if (i + 1 < sorted.size()) {
            float dt = sorted[i + 1].time - sorted[i].time;
            sorted[i].outTangent = dt > 0 ? (sorted[i + 1].value - sorted[i].value) / dt : 0;
          }
        }
        // A segment is straight only when both its ends are: the neighbour's slope is used.
        for (size_t i = 0; i + 1 < sorted.size(); ++i) {
          float dt = sorted[i + 1].time - sorted[i].time;
          float slope = dt > 0 ? (sorted[i + 1].value - sorted[i].value) / dt : 0;
          if (lin[i] && lin[i + 1]) {
            sorted[i].outTangent = slope;
            sorted[i + 1].inTangent = slope;
          }
        }
        // Must come before the move below, which empties sorted. A curve without keys is kept but
        // adds nothing to the length.
        if (!sorted.empty()) last = std::max(last, sorted.back().time);
        c.curve = AnimationCurve(std::move(sorted));
        clip->curves.push_back(std::move(c));
      }
    }
    // A given length wins over the keys: with the last key at 2 and a length of 1.5, a Once clip
    // holds its value at 1.5.
    clip->length = j.contains("length") ? j["length"].get<float>() : last;
    // Written as a negated comparison so that NaN is refused as well.
    if (!(clip->length >= 0)) {
      error = "negative length";
      return nullptr;
    }
  } catch (const std::exception& e) {
    error = e.what();
    return nullptr;
  }
  return clip;
}

// ---------------------------------------------------------------------------------------------
// Component

std::unique_ptr<Component> LegacyAnimation::Clone() const {
  // The copy shares the clips but starts with every state stopped at time 0. Bindings are left out
  // on purpose: they refer to this object's children, and the copy has to resolve the paths among
  // its own.
  auto c = std::make_unique<LegacyAnimation>();
  c->playAutomatically = playAutomatically;
  c->defaultClip_ = defaultClip_;
  c->enabled = enabled;
  for (auto& s : states_) {
    auto st = std::make_unique<AnimationState>();
    st->name_ = s->name_;
    st->clip_ = s->clip_;
    st->speed = s->speed;
    st->wrapMode = s->wrapMode;
    c->states_.push_back(std::move(st));
  }
  return c;
}

void LegacyAnimation::Awake() {
  // Makes the default clip reachable by name before the first Play(). A state already holding that
  // name is left as it is.
  if (defaultClip_ && !GetState(defaultClip_->name)) AddClip(defaultClip_, defaultClip_->name);
}

void LegacyAnimation::OnEnable() {
  AnimationSystem::Register(this);
  // Play() rewinds, so enabling the component again restarts the default clip instead of resuming
  // it.
  if (playAutomatically && defaultClip_) Play();
}

void LegacyAnimation::OnDisable() {
  AnimationSystem::Unregister(this);
  // An object taken away mid-clip comes back at its clip's end, not half-way.
  for (size_t i = 0; i < states_.size(); ++i) FinishCutShort(*states_[i]);
  for (auto& s : states_) s->enabled = false;
}

// Names stay unique because a known name has its clip replaced in place. That state keeps its
// time, speed and enabled flag, so a playing one carries on with the new clip, but its wrap mode
// is overwritten by the clip's.
void LegacyAnimation::AddClip(AnimationClipPtr c, std::string_view name) {
  if (!c) return;
  for (auto& s : states_)
    if (s->name_ == name) {
      s->clip_ = c;
      s->wrapMode = c->wrapMode;
      // Bindings are matched to curves by index and SampleState resets them only when the count
      // differs, so a new clip with equally many curves would otherwise drive the old clip's
      // targets.
      s->bindings_.clear();
      return;
    }
  auto st = std::make_unique<AnimationState>();
  st->name_ = std::string(name);
  st->clip_ = c;
  st->wrapMode = c->wrapMode;
  states_.push_back(std::move(st));
}

void LegacyAnimation::RemoveClip(std::string_view name) {
  // Destroys the state, so pointers obtained from GetState or GetStateAt dangle afterwards. No end
  // pose is applied, and defaultClip_ is untouched: a later Play() adds it again.
  states_.erase(std::remove_if(states_.begin(), states_.end(), [&](auto& s) { return s->name_ == name; }),
                states_.end());
}

AnimationClipPtr LegacyAnimation::GetClip(std::string_view name) const {
  for (auto& s : states_)
    if (s->name_ == name) return s->clip_;
  return nullptr;
}

AnimationState* LegacyAnimation::GetState(std::string_view name) {
  for (auto& s : states_)
    if (s->name_ == name) return s.get();
  return nullptr;
}

AnimationState* LegacyAnimation::FindOrAddDefault() {
  if (!defaultClip_) return nullptr;
  // Compares the clip, not the name, so a default clip added under another name plays through that
  // existing state.
  for (auto& s : states_)
    if (s->clip_ == defaultClip_) return s.get();
  AddClip(defaultClip_, defaultClip_->name);
  return GetState(defaultClip_->name);
}

void LegacyAnimation::FinishCutShort(AnimationState& s) {
  // Looping, ping-pong and ClampForever states are left in their current pose.
  if (!s.enabled || !s.clip_ || (s.wrapMode != WrapMode::Once && s.wrapMode != WrapMode::Default)) return;
  // A clip running backwards ends at its start, so a negative speed poses time 0.
  s.time = s.speed >= 0 ? s.length() : 0;
  SampleState(s);
}

bool LegacyAnimation::Play(std::string_view name) {
  AnimationState* st = GetState(name);
  // An unknown name returns before anything is touched, so the current clips keep playing.
  if (!st) return false;
  // Sampling can switch objects on and off through Apply. An index stays usable if states_ grows
  // meanwhile, where the iterators of a range-for would not.
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i].get() != st) FinishCutShort(*states_[i]);
  for (auto& s : states_)
    if (s.get() != st) s->enabled = false;
  // Nothing is posed here. Tick adds its step before sampling, so the first pose it gives is at dt
  // * speed, not at 0.
  st->time = 0;
  st->enabled = true;
  return true;
}

bool LegacyAnimation::Play() {
  AnimationState* st = FindOrAddDefault();
  return st && Play(st->name_);
}

void LegacyAnimation::Stop() {
  for (size_t i = 0; i < states_.size(); ++i) FinishCutShort(*states_[i]);
  for (auto& s : states_) {
    s->enabled = false;
    s->time = 0;
  }
}

void LegacyAnimation::Stop(std::string_view name) {
  if (AnimationState* s = GetState(name)) {
    FinishCutShort(*s);
    s->enabled = false;
    s->time = 0;
  }
}

// A state counts as playing only while the component is enabled too, since Tick does nothing
// otherwise.
bool LegacyAnimation::IsPlaying(std::string_view name) const {
  for (auto& s : states_)
    if (s->name_ == name) return s->enabled && enabled;
  return false;
}

bool LegacyAnimation::isPlaying() const {
  if (!enabled) return false;
  for (auto& s : states_)
    if (s->enabled) return true;
  return false;
}

namespace {

// Where a clip's time falls for sampling, by wrap mode.
float WrapTime(float t, float length, WrapMode mode) {
  // Also keeps fmod below from dividing by zero, which would give NaN.
  if (length <= 0) return 0;
  switch (mode) {
    case WrapMode::Loop: {
      // fmod keeps the sign of t, hence the correction: with length 2, 5 gives 1 and -0.5 gives
      // 1.5. A time of exactly 2 gives 0, the start of the next round.
      float r = std::fmod(t, length);
      return r < 0 ? r + length : r;
    }
    case WrapMode::PingPong: {
      // One period is there and back: with length 2, time 3 falls one second into the way back and
      // gives 1.
      float r = std::fmod(t, 2 * length);
      if (r < 0) r += 2 * length;
      return r > length ? 2 * length - r : r;
    }
    default:
      return std::clamp(t, 0.0f, length);
  }
}

void Apply(GameObject* target, const std::string& prop, float v) {
  Transform* t = target->transform();
  auto axis = [&](std::string_view base) -> int {
    // For "localPosition.y" the base has 13 characters and the whole 15. Testing the size first
    // keeps the index of the dot in range.
    if (prop.size() != base.size() + 2 || prop.compare(0, base.size(), base) != 0 || prop[base.size()] != '.')
      return -1;
    char c = prop.back();
    return c == 'x' ? 0 : c == 'y' ? 1 : c == 'z' ? 2 : -1;
  };
  // Changes one component of a copy and leaves the other two at their current values, so separate
  // x, y and z curves add up to one pose.
  auto set = [](Vector3 vec, int a, float val) {
    (a == 0 ? vec.x : a == 1 ? vec.y : vec.z) = val;
    return vec;
  };
  if (int a = axis("localPosition"); a >= 0) {
    t->SetLocalPosition(set(t->localPosition(), a, v));
    return;
  }
  if (int a = axis("localScale"); a >= 0) {
    t->SetLocalScale(set(t->localScale(), a, v));
    return;
  }
  if (int a = axis("localEulerAngles"); a >= 0) {
    t->SetLocalEulerAngles(set(t->localEulerAngles(), a, v));
    return;
  }
  if (prop == "active") {
    target->SetActive(v > 0.5f);
    return;
  }
  bool alpha = prop == "alpha";
  if (alpha) {
    if (auto* g = target->GetComponent<CanvasGroup>()) {
      g->alpha = v;
      return;
    }
  }
  // "alpha" gets here only when the target has no CanvasGroup. A property or component that isn't
  // found is ignored without an error.
  if (alpha || prop == "color.a") {
    if (auto* g = target->GetComponent<Graphic>()) {
      g->color.a = v;
      return;
    }
    if (auto* s = target->GetComponent<SpriteRenderer>()) {
      s->color.a = v;
      return;
    }
  }
}

}  // namespace

void LegacyAnimation::SampleState(AnimationState& s) {
  GameObject* self = gameObject();
  if (!self || !s.clip_) return;
  const AnimationClip& clip = *s.clip_;
  // Sizes the cache on first use, with empty entries that the loop below fills as it finds the
  // children.
  if (s.bindings_.size() != clip.curves.size()) s.bindings_.assign(clip.curves.size(), Ref<GameObject>());
  float t = WrapTime(s.time, clip.length, s.wrapMode);
  for (size_t i = 0; i < clip.curves.size(); ++i) {
    const ClipCurve& c = clip.curves[i];
    GameObject* target = s.bindings_[i].get();
    // Only an empty binding is looked up, so a child still missing is tried again at every sample,
    // while a found one is not searched for by path again.
    if (!target) {
      Transform* tt = c.path.empty() ? self->transform() : self->transform()->Find(c.path);
      if (!tt) continue;  // a missing child is skipped, as the path may come and go
      target = tt->gameObject();
      s.bindings_[i] = Ref<GameObject>(target);
    }
    Apply(target, c.property, c.curve.Evaluate(t));
    // Apply may have changed the scene through SetActive, so the owner is checked again before the
    // next curve.
    if (!gameObject()) return;
  }
}

void LegacyAnimation::SampleClip(const AnimationClip& clip, float time) {
  AnimationState tmp;
  // Points at the caller's clip without owning it, so the clip only has to live through this call.
  // The bindings go with tmp, which means every call resolves the paths anew.
  tmp.clip_ = std::shared_ptr<const AnimationClip>(std::shared_ptr<const AnimationClip>(), &clip);
  tmp.time = time;
  tmp.wrapMode = clip.wrapMode;
  SampleState(tmp);
}

// States are posed in the order they were added, so where two drive the same property the later
// one wins.
void LegacyAnimation::Sample() {
  for (size_t i = 0; i < states_.size(); ++i)
    if (states_[i]->enabled) SampleState(*states_[i]);
}

void LegacyAnimation::Tick(float dt) {
  if (!enabled) return;
  for (size_t i = 0; i < states_.size(); ++i) {
    AnimationState& s = *states_[i];
    if (!s.enabled) continue;
    s.time += dt * s.speed;
    bool once = s.wrapMode == WrapMode::Once || s.wrapMode == WrapMode::Default;
    // Worked out before sampling, which may alter or remove the state. With length 1, a time of
    // 0.95 and a step of 0.1 reach 1.05: the pose is clamped to 1 and the clip then ends.
    // ClampForever isn't counted as once, so it stays enabled and holds its end.
    bool finished = once && (s.speed >= 0 ? s.time >= s.length() : s.time <= 0);
    SampleState(s);
    // A clip played once ends on its last pose and rewinds.
    if (finished && i < states_.size() && states_[i].get() == &s) {
      s.enabled = false;
      s.time = 0;
    }
  }
}

}  // namespace engine
