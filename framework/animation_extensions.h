// Named clips of the legacy clip player played with a start delay and start and completion
// callbacks, examined once per frame from the application's frame loop; plus posing a clip at a
// time, a frame or its end. One pending play per object: a new play replaces the old one, whose
// callbacks then never run.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/legacy_animation.h"
#include "engine/object.h"

namespace lk {

class AnimationItem : public std::enable_shared_from_this<AnimationItem> {
 public:
  // Throws std::runtime_error("anim is null!") without a component.
  AnimationItem(engine::LegacyAnimation* anim, std::string clip, float duration);

  AnimationItem& SetDelay(float delay) {
    m_delay = delay;
    return *this;
  }
  AnimationItem& OnStart(std::function<void()> onStart) {
    m_onStart = std::move(onStart);
    return *this;
  }
  AnimationItem& OnComplete(std::function<void()> onComplete) {
    m_onComplete = std::move(onComplete);
    return *this;
  }
  void Start();
  void PlayClip();
  void Complete();
  bool IsDestoryed() const { return !m_anim; }
  bool Enabled() const { return m_anim && m_anim->enabled; }
  bool IsPlaying() const { return m_isPlaying; }
  float GetStartTime() const { return m_startTime; }
  float GetCompleteTime() const { return m_startTime + m_duration; }
  uint32_t ObjectId() const { return m_objectId; }

 private:
  engine::Ref<engine::LegacyAnimation> m_anim;
  uint32_t m_objectId = 0;
  std::string m_clip;
  float m_duration = 0;
  float m_delay = 0;
  float m_startTime = 0;
  std::function<void()> m_onStart;
  std::function<void()> m_onComplete;
  bool m_isPlaying = false;
};

class AnimationExtensions {
 public:
  // A clip the component lacks is taken from the loaded bundles and added under `clipName`. A
  // clip found nowhere is logged and gives an item of length 0: nothing plays, but its start and
  // completion callbacks still run, so callers that chain on the result are never left waiting.
  static std::shared_ptr<AnimationItem> CustomPlay(engine::LegacyAnimation* animation, const std::string& clipName);
  // The per-frame tick.
  static void Update();
  static void ClearPlayCallback(engine::LegacyAnimation* animation);

  static void ResetAnimation(engine::LegacyAnimation* target, const std::string& name);
  static float GetTime(engine::LegacyAnimation* target, const std::string& name);
  static void SetToTime(engine::LegacyAnimation* target, const std::string& name, float time);
  static void SetToFrame(engine::LegacyAnimation* target, const std::string& name, int frame);
  static void SetToEnd(engine::LegacyAnimation* target, const std::string& name);
  static void SyncPlayTime(engine::LegacyAnimation* target);

  static size_t PendingCount() { return m_animationItems.size(); }
  // Forgets every pending play and completion (tests).
  static void Reset();

 private:
  friend class AnimationItem;
  static void Register(std::shared_ptr<AnimationItem> item);
  static void Unregister(uint32_t objectId);
  static void Apply(uint32_t objectId, std::shared_ptr<AnimationItem> item);
  static void Pose(engine::LegacyAnimation* target, const std::string& name, float time);

  // Pending plays in the order first registered; few at a time, so a flat list serves.
  static inline std::vector<std::pair<uint32_t, std::shared_ptr<AnimationItem>>> m_animationItems;
  static inline std::vector<std::shared_ptr<AnimationItem>> m_completeItems;
  static inline std::vector<uint32_t> m_removeIds;
  static inline std::vector<std::shared_ptr<AnimationItem>> m_running;  // completions being called
  // Registrations and clears asked for by callbacks during the scan, applied after it.
  static inline bool m_scanning = false;
  static inline std::vector<std::pair<uint32_t, std::shared_ptr<AnimationItem>>> m_deferred;
};

}  // namespace lk
