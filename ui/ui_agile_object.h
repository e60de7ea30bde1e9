// The component that plays agiles (named animations of the animation database) on its object:
// each animation record becomes tweens of position, scale, rotation, alpha and colour, with the
// record's legacy clip, particle effects and sounds beside them; records play one after another,
// triggers start agiles on other objects, callbacks report progress, and the object can be put
// back to its values from before the play.
//
// Everything is driven by the tweens' callbacks: completions may start the next record, trigger
// other objects and call user callbacks within one call (the tween update, Stop(true), another
// object's play). The component has no per-frame work of its own.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "engine/legacy_animation.h"
#include "engine/math.h"
#include "engine/object.h"
#include "engine/tween.h"
#include "ui/agile_db.h"

namespace engine {
class SpriteRenderer;
class Graphic;
class CanvasGroup;
class Camera;
}  // namespace engine

namespace lk {

class EffectBase;

// The channel of a tween as reported to callbacks.
enum class UITweenType { Pos = 0, Scale = 1, Alpha = 2, Rotate = 3, Color = 4 };

class UIAgileObject : public engine::Component {
 public:
  enum class AnimState { None = 0, Played = 1, Playing = 2, Prepare = 3, Looping = 4, Stoped = 5 };

  class TriggerItem {
   public:
    TriggerItem() = default;
    TriggerItem(std::string agile, engine::GameObject* target, bool isMain)
        : Agile(std::move(agile)), TriggerTarget(target), IsMain(isMain) {}
    std::string Agile;
    engine::Ref<engine::GameObject> TriggerTarget;
    bool IsMain = false;
  };
  using TriggerGroup = std::vector<TriggerItem>;
  // Shared: a main trigger target takes over the very queue of the object that started it.
  using TriggerQueue = std::shared_ptr<std::deque<std::shared_ptr<TriggerGroup>>>;

  static constexpr const char* DebugTag = "UIAgileObject";

  UIAgileObject();
  ~UIAgileObject() override;
  const char* TypeName() const override { return "UIAgileObject"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void OnDisable() override;
  void OnDestroy() override;

  // Makes "UIAgileObject" (fields "fixOriginal", "id") known to templates.
  static void RegisterComponent();

  void Play(std::string_view agileName);
  void Stop(bool execComplete);
  void Stop() { Stop(true); }
  static void StopAll();
  static int GetPlayingAgileCount() { return static_cast<int>(m_playingAgiles.size()); }
  static bool IsInPlayingSet(const UIAgileObject* o) {
    return m_playingAgiles.count(const_cast<UIAgileObject*>(o)) > 0;
  }
  static void Update() {}

  UIAgileObject& MoveFromTo(engine::Vector3 from, engine::Vector3 to);
  UIAgileObject& ThenMoveTo(engine::Vector3 to);
  UIAgileObject& ScaleFromTo(engine::Vector3 from, engine::Vector3 to);
  UIAgileObject& ScaleTo(engine::Vector3 targetScale);
  UIAgileObject& RotateFromTo(engine::Vector3 from, engine::Vector3 to);
  UIAgileObject& RotateTo(engine::Vector3 targetRotate);
  UIAgileObject& RotateToPos(engine::Vector3 targetPos, engine::Vector3 startOffset);
  UIAgileObject& PlayingDepth(int depth);
  UIAgileObject& SetTimeScale(float timeScale);
  UIAgileObject& ResetOriginal();
  UIAgileObject& EnableRepeat();
  void Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color);
  UIAgileObject& OnAllComplete(std::function<void()> finishedCallback);
  UIAgileObject& OnSubItemComplete(std::function<void(int)> animationCallback);
  UIAgileObject& OnTweenComplete(std::function<void(int, int, UITweenType)> tweenerCallback);
  UIAgileObject& OnTriggerComplete(std::function<void(const std::string&)> triggerCallback);
  UIAgileObject& ClearCompleteCallback();
  UIAgileObject& OpenStartTrigger();
  UIAgileObject& OpenEndTrigger();
  UIAgileObject& SetTrigger(std::string triggerAgile, engine::GameObject* triggerTarget, bool isMain);
  UIAgileObject& SetTrigger(TriggerItem triggerItem);

  void Prepare();
  void ResetToOriginalValue();
  void SetAlphaValue(float alpha);
  void SetColorValue(engine::Color color);
  float alphaGet() const { return m_alphaValue; }
  void alphaSet(float alpha);
  engine::Color colorGet() const { return m_colorValue; }
  void colorSet(engine::Color color);
  int PlayingAnimCount() const { return m_playingTweenCount; }
  int PlayedAnimCount() const { return m_playedTweenCount; }
  void Print() const;
  void DebugError(std::string_view msg) const;
  // The agile has ended; the base forgets its name.
  virtual void OnComplete();

  // Builds the current record's tweens, paused.
  void ResetAnimation();
  // `from` + `moveOffset`, mirrored on an axis where it would come within 5 pixels of a screen
  // edge; parent space in and out.
  engine::Vector3 GetToLocalPos(engine::Vector3 from, engine::Vector3 moveOffset) const;

  std::vector<engine::Ref<engine::SpriteRenderer>> m_renders;
  std::vector<engine::Ref<engine::Graphic>> m_graphics;
  engine::Ref<engine::CanvasGroup> m_canvasGroup;
  engine::Tween m_tweenPos, m_tweenScale, m_tweenAlpha, m_tweenRotate, m_tweenColor;
  engine::Ref<engine::LegacyAnimation> m_animation;
  int m_playingTweenCount = 0;
  int m_playedTweenCount = 0;
  std::function<void()> m_finishedCallback;
  std::function<void(int)> m_animationCallback;
  std::function<void(const std::string&)> m_onTriggerCallback;
  std::function<void(int, int, UITweenType)> m_tweenCallback;
  std::deque<std::shared_ptr<AgileData>> m_playSequence;
  TriggerQueue m_endTriggers, m_startTriggers;
  std::shared_ptr<TriggerGroup> m_currentTrigger;
  bool m_openSequence = false;
  std::shared_ptr<EffectBase> m_effectStartPos, m_effectStartScale, m_effectStartRotation, m_effectStartAlpha,
      m_effectStartColor;
  engine::Vector3 m_from{};
  std::vector<engine::Vector3> m_to;
  engine::Vector3 m_scaleTo{}, m_scaleFrom{};
  engine::Vector3 m_rotateTo{}, m_rotateFrom{};
  engine::Vector3 m_rotateToPos{};
  engine::Vector3 m_rotateOffset{0, 0, 0};
  std::shared_ptr<Agile> m_currentAgile;
  int m_sortingOrder = 0;
  engine::Vector3 originalPos{}, originalLocalPos{}, originalScale{}, originalRotate{};
  std::vector<float> m_renderOriginalAlphas, m_graphicrenderOriginalAlphas;
  float m_canvansOriginalAlpha = 0;
  std::string m_agileName;
  int m_agileSubCode = 0;
  bool m_hasfixOriginal = false;
  bool m_colorChange = false;
  bool ignorePos = false, ignoreScale = false, ignoreAlpha = false, ignoreRotation = false, ignoreColor = false;
  bool m_enableRepeatPlay = false;
  AnimState State = AnimState::None;
  float m_alphaValue = 0;
  engine::Color m_colorValue{1, 1, 1, 1};
  int triggerMode = 0;  // 0 none, 1 start triggers being given, 2 end triggers being given
  float m_timeScale = 1;
  bool m_resetOriginal = false;
  bool fixOriginal = false;
  std::string id;
  std::shared_ptr<AgileData> agileData;

  static inline std::unordered_set<UIAgileObject*> m_playingAgiles;

 private:
  void Play(const std::shared_ptr<AgileData>& animData);
  bool Play(engine::Tween& tweener, UITweenType tweenerType, const TweenerEffectData& effect, const std::string& sound);
  void CountAnimation(UITweenType tweenerType);
  void PlayParticle(const TweenerEffectData& effectData, std::shared_ptr<EffectBase>& slot);
  void SaveOriginalValue();
  void SaveOriginalsByPlayRule();
  void RunStaticTriggers(const std::vector<std::string>& objs, const std::vector<std::string>& agiles, int count);
  void RunDynamicTriggers(bool start);
  UIAgileObject* InitTrigger(engine::GameObject* obj, const std::string& agile, const TriggerQueue* handOver,
                             bool start);
  void PrepareClip();
  void StopStartEffects();
  void KillChannelTweens(bool complete);
  void LeavePlayingSet();

  // Tween building, one per channel.
  void BuildPos();
  void BuildScale();
  void BuildRotate();
  void BuildAlpha();
  void BuildColor();
  void ApplyCommon(engine::Tween& t, const TweenerData& d, bool ease) const;

  engine::Camera& AgileCamera() const;
  engine::Vector3 ParentToWorld(engine::Vector3 local) const;
  engine::Vector3 WorldToParent(engine::Vector3 world) const;
  bool HasColorTargets() const;
  engine::AnimationClipPtr m_clip;
};

}  // namespace lk
