/*
 * Plays named clips with an optional delay and reports their start and end through callbacks, and
 * poses clips at a given time without playing them. CustomPlay only builds an item; the caller
 * sets delay and callbacks on it, and Start registers it in a static list with one slot per object
 * id. Update scans that list, begins items that are due and moves finished ones to a second list,
 * whose completion callbacks run at the top of the next Update. Changes requested during the scan
 * wait in a deferred list until it ends.
 */
#include "framework/animation_extensions.h"

#include <algorithm>
#include <stdexcept>

#include "engine/clock.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"

namespace lk {

namespace {
float Now() { return static_cast<float>(engine::Clock::Get().Time()); }
}  // namespace

AnimationItem::AnimationItem(engine::LegacyAnimation* anim, std::string clip, float duration)
    : m_anim(anim), m_clip(std::move(clip)), m_duration(duration) {
  if (!anim) throw std::runtime_error("anim is null!");
  // The id of the game object is the slot key, so two players on one object share a slot.
  // ClearPlayCallback has to derive the id in the same way.
  m_objectId = anim->gameObject() ? anim->gameObject()->GetInstanceID() : anim->GetInstanceID();
}

void AnimationItem::Start() {
  // Completion is counted from this planned time, not from the frame that really begins the clip:
  // started at 10 with a delay of 0.5 and a length of 2, the item is due at 10.5 and finished at
  // 12.5.
  m_startTime = Now() + m_delay;
  if (m_delay != 0) {
    // The component stays disabled through the delay; PlayClip enables it again.
    if (auto* a = m_anim.get()) a->SetEnabled(false);
  } else {
    // Here the start callback runs before this item is registered, so a play it starts on the same
    // object is replaced by this one.
    PlayClip();
  }
  // Items are made by CustomPlay and held by shared pointer; one built by hand is copied in.
  std::shared_ptr<AnimationItem> self = weak_from_this().lock();
  // From here on the copy is the registered item; later changes to the original do not reach it.
  if (!self) self = std::make_shared<AnimationItem>(*this);
  AnimationExtensions::Register(std::move(self));
}

void AnimationItem::PlayClip() {
  m_isPlaying = true;
  if (m_onStart) m_onStart();
  // The reference is read after the callback, which may have destroyed the component.
  if (auto* a = m_anim.get()) {
    a->SetEnabled(true);
    a->Play(m_clip);
  }
}

void AnimationItem::Complete() {
  if (m_onComplete) m_onComplete();
}

// ---- AnimationExtensions ---------------------------------------------------------------------

std::shared_ptr<AnimationItem> AnimationExtensions::CustomPlay(engine::LegacyAnimation* animation,
                                                               const std::string& clipName) {
  if (!animation) throw std::runtime_error("anim is null!");
  engine::AnimationClipPtr clip = animation->GetClip(clipName);
  if (!clip) {
    clip = BundleAssets::GetAnimationClip(clipName);
    if (clip) animation->AddClip(clip, clipName);
  }
  if (!clip) GameDebug::LogError("Animation", "not found " + clipName);
  // Nothing plays or is registered until the caller calls Start on the returned item.
  return std::make_shared<AnimationItem>(animation, clipName, clip ? clip->length : 0.0f);
}

void AnimationExtensions::Register(std::shared_ptr<AnimationItem> item) {
  const uint32_t id = item->ObjectId();
  // The scan holds references into the list, and adding or erasing an entry now would invalidate
  // them.
  if (m_scanning) {
    m_deferred.emplace_back(id, std::move(item));
    return;
  }
  Apply(id, std::move(item));
}

void AnimationExtensions::Unregister(uint32_t objectId) {
  if (m_scanning) {
    m_deferred.emplace_back(objectId, nullptr);
    return;
  }
  Apply(objectId, nullptr);
}

void AnimationExtensions::Apply(uint32_t objectId, std::shared_ptr<AnimationItem> item) {
  // A null item clears the slot. A replacement takes over the position of the old entry, so the
  // order of first registration is kept.
  auto it = std::find_if(m_animationItems.begin(), m_animationItems.end(),
                         [objectId](const auto& e) { return e.first == objectId; });
  if (it != m_animationItems.end()) {
    // The replaced or cleared play may have been found finished in this very scan; its
    // completion must not run either.
    auto old = it->second;
    m_completeItems.erase(std::remove(m_completeItems.begin(), m_completeItems.end(), old), m_completeItems.end());
    if (item)
      it->second = std::move(item);
    else
      m_animationItems.erase(it);
  } else if (item) {
    m_animationItems.emplace_back(objectId, std::move(item));
  }
}

void AnimationExtensions::ClearPlayCallback(engine::LegacyAnimation* animation) {
  if (!animation) return;
  Unregister(animation->gameObject() ? animation->gameObject()->GetInstanceID() : animation->GetInstanceID());
}

void AnimationExtensions::Update() {
  if (!m_completeItems.empty()) {
    // The callbacks run from a separate list, because a play they start goes through Apply, which
    // may erase from m_completeItems. Such a play is registered at once and is already part of the
    // scan below.
    m_running.swap(m_completeItems);
    for (auto& item : m_running) item->Complete();
    m_running.clear();
  }
  if (m_animationItems.empty()) return;
  const float now = Now();
  m_scanning = true;
  // By index: a start callback cannot change the list while the scan runs (deferred), but the
  // list's storage stays the same all along.
  for (size_t i = 0; i < m_animationItems.size(); ++i) {
    auto& [id, item] = m_animationItems[i];
    // A destroyed component counts as finished: its completion callback still runs, even if the
    // delay had not yet passed.
    if (item->IsDestoryed()) {
      m_completeItems.push_back(item);
      m_removeIds.push_back(id);
    } else if (item->IsPlaying()) {
      if (now >= item->GetCompleteTime()) {
        m_completeItems.push_back(item);
        m_removeIds.push_back(id);
      }
    } else if (now >= item->GetStartTime()) {
      // An item begun here is tested for its end in the next Update at the earliest, even with
      // length 0.
      item->PlayClip();
    }
  }
  m_scanning = false;
  for (uint32_t id : m_removeIds) {
    auto it =
        std::find_if(m_animationItems.begin(), m_animationItems.end(), [id](const auto& e) { return e.first == id; });
    if (it != m_animationItems.end()) m_animationItems.erase(it);
  }
  m_removeIds.clear();
  // Deferred changes come after the removals. Applied earlier, a new play for an object whose old
  // one has just finished would be erased along with it.
  if (!m_deferred.empty()) {
    for (auto& [id, item] : m_deferred) Apply(id, std::move(item));
    m_deferred.clear();
  }
}

void AnimationExtensions::Reset() {
  m_animationItems.clear();
  m_completeItems.clear();
  m_removeIds.clear();
  m_running.clear();
  m_deferred.clear();
  // Left set, this would send every later registration to the deferred list.
  m_scanning = false;
}

// ---- Posing ----------------------------------------------------------------------------------

void AnimationExtensions::Pose(engine::LegacyAnimation* target, const std::string& name, float time) {
  // Callers check target for null before they get here.
  engine::AnimationState* state = target->GetState(name);
  if (!state) return;
  // The pose stays and nothing plays on: every state stops, the named one is sampled at `time`.
  target->Stop();
  state->time = time;
  target->SampleClip(state->clip(), time);
  state->enabled = false;
}

void AnimationExtensions::ResetAnimation(engine::LegacyAnimation* target, const std::string& name) {
  if (!target || name.empty() || !target->GetState(name)) return;
  engine::AnimationClipPtr remembered = target->clip();
  if (remembered && remembered->name == name) {
    Pose(target, name, 0);
    return;
  }
  // The clip must be found in the bundles even though the component already has a state of that
  // name; otherwise the pose is left unchanged.
  engine::AnimationClipPtr clip = BundleAssets::GetAnimationClip(name);
  if (!clip) {
    GameDebug::LogError("ResetAnimation", "Can't find <Animation> name " + name);
    target->SetClip(remembered);
    return;
  }
  // The default clip is exchanged only for the duration of the pose and then put back.
  target->SetClip(clip);
  Pose(target, name, 0);
  target->SetClip(remembered);
}

float AnimationExtensions::GetTime(engine::LegacyAnimation* target, const std::string& name) {
  if (!target || name.empty()) return 0;
  engine::AnimationState* state = target->GetState(name);
  // A result of 0 can also mean that there is no such state.
  return state ? state->time : 0;
}

void AnimationExtensions::SetToTime(engine::LegacyAnimation* target, const std::string& name, float time) {
  if (!target || name.empty() || !target->GetState(name)) return;
  Pose(target, name, time);
}

void AnimationExtensions::SetToFrame(engine::LegacyAnimation* target, const std::string& name, int frame) {
  if (!target || name.empty()) return;
  engine::AnimationState* state = target->GetState(name);
  if (!state) return;
  // Frames are counted at 60 per second whatever the clip, so frame 90 is 1.5 seconds.
  const float time = static_cast<float>(frame) / 60.0f;
  // A time past the end is only logged; the pose is still requested with it.
  if (time > state->length()) GameDebug::LogError("Animation", "Current Clip's length is shorter than frame time!");
  Pose(target, name, time);
}

void AnimationExtensions::SetToEnd(engine::LegacyAnimation* target, const std::string& name) {
  if (!target || name.empty()) return;
  engine::AnimationState* state = target->GetState(name);
  if (!state) return;
  Pose(target, name, state->length());
}

void AnimationExtensions::SyncPlayTime(engine::LegacyAnimation* target) {
  if (!target || !target->clip()) return;
  // The time comes from the common clock and not from the moment of the call, so players
  // synchronised in the same frame get the same time.
  if (engine::AnimationState* state = target->GetState(target->clip()->name))
    state->time = static_cast<float>(engine::Clock::Get().Time());
}

}  // namespace lk
