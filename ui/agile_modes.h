// The builders of the agile player. A caller takes a pooled builder from an AgileManager entry
// point, records what the play should do with chained calls and calls Play; the builder hands
// everything to the agile object it plays on and goes back to its pool when the agile has ended.
//
// The chained calls are non-virtual and return the most derived builder, so mode-only calls can
// follow shared ones (Mode1(..).Delay(0.3).Object(x)); the overridable steps behind them are the
// protected virtual *Step functions.
#pragma once
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera.h"
#include "engine/math.h"
#include "engine/object.h"
#include "ui/agile_db.h"
#include "ui/agile_manager_core.h"
#include "ui/time_action.h"
#include "ui/ui_agile_object.h"

namespace engine {
class SpriteRenderer;
}

namespace lk {

// Marks a camera in whose world space game code may give points to fly builders.
class AgileWorkingCamera : public engine::Component {
 public:
  const char* TypeName() const override { return "AgileWorkingCamera"; }
  std::unique_ptr<engine::Component> Clone() const override;
};

class AgileManager::BaseMode {
 public:
  using GameObject = engine::GameObject;
  using Vector3 = engine::Vector3;

  BaseMode();
  virtual ~BaseMode() = default;
  BaseMode(const BaseMode&) = delete;
  BaseMode& operator=(const BaseMode&) = delete;

  OriginalType m_resetOriginal = OriginalType::None;
  float m_startTime = 0;
  float m_delay = 0;
  bool m_isWorking = false;
  bool m_hangOn = false;
  int m_goOnCounter = 0;
  int m_agileOrder = 1;
  std::string m_agileName;
  Vector3 m_from{0, 0, 0};
  std::vector<AgileManager::TimeAction> m_modeTimeActions;
  std::vector<Vector3> m_to;
  Vector3 m_scaleTo = defaultPos, m_scaleFrom = defaultPos;
  Vector3 m_rotateTo = defaultPos, m_rotateFrom = defaultPos;
  Vector3 m_rotateToPos = defaultPos;
  Vector3 m_rotateStartOffset = defaultPos;
  std::string m_sound;
  float m_totalPlayTime = 0;
  bool ignorePos = false, ignoreScale = false, ignoreAlpha = false, ignoreRotation = false, ignoreColor = false;
  engine::Ref<UIAgileObject> m_agileObj;
  std::deque<std::shared_ptr<UIAgileObject::TriggerGroup>> m_EndTriggers, m_StartTriggers;
  std::shared_ptr<UIAgileObject::TriggerGroup> m_currentTriggers;
  std::shared_ptr<Agile> m_data;
  std::function<void()> m_onAll;
  std::function<void(int)> m_onSingle;
  std::function<void(const std::string&)> m_onTrigger;
  std::function<void(int, GameObject*)> m_onSingle1;
  std::function<void(int, int, UITweenType)> m_onTween;
  std::function<void(GameObject*)> m_onStart;
  float m_timeScale = 1;
  bool m_fromToCallFlag = false;
  int triggerMode = 0;

  // A vector field differs from the unset marker.
  static bool IsSet(Vector3 v);

  virtual void Reset();
  BaseMode& GoOn(const std::string& agile) {
    GoOnStep(agile);
    return *this;
  }
  virtual void Play();
  virtual UIAgileObject* GetAgile() { return nullptr; }
  virtual void PlayAgile();
  BaseMode& RotateToPosition(Vector3 targetPos, Vector3 startRotateOffSet) {
    RotateToPositionStep(targetPos, startRotateOffSet);
    return *this;
  }
  BaseMode& RotateToPosition(Vector3 targetPos);
  BaseMode& MoveFromTo(Vector3 from, Vector3 to) {
    MoveFromToStep(from, to);
    return *this;
  }
  BaseMode& ThenMoveTo(Vector3 to) {
    ThenMoveToStep(to);
    return *this;
  }
  BaseMode& MoveTo(engine::Vector2 to) {
    MoveToStep(to);
    return *this;
  }
  BaseMode& Delay(float dely) {
    DelayStep(dely);
    return *this;
  }
  BaseMode& Sound(const std::string& sound);
  BaseMode& SetTriggers(const std::string& triggerAgile, GameObject* triggerObj, bool isMain);
  BaseMode& OpenEndTrigger();
  BaseMode& OpenStartTrigger();
  BaseMode& HangOn();
  bool IsHangOn() const { return m_hangOn; }
  BaseMode& AutoOriginal();
  BaseMode& BanOriginal();
  BaseMode& SetTimeScale(float timeScale);
  BaseMode& ScaleTo(Vector3 targetScale);
  BaseMode& ScaleFromTo(Vector3 from, Vector3 to);
  BaseMode& RotateTo(Vector3 targetRotate);
  BaseMode& RotateFromTo(Vector3 from, Vector3 to);
  BaseMode& Depth(int depth);
  BaseMode& Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color);
  BaseMode& EnableRepeat() {
    EnableRepeatStep();
    return *this;
  }
  BaseMode& TimeAction(float time, std::function<void(GameObject*)> action,
                       std::function<bool()> execCondition = nullptr);
  BaseMode& OnAllComplete(std::function<void()> callback);
  BaseMode& OnSubItemComplete(std::function<void(int)> callback);
  BaseMode& OnSubItemComplete(std::function<void(int, GameObject*)> callback);
  BaseMode& OnTweenComplete(std::function<void(int, int, UITweenType)> callback);
  BaseMode& OnTriggerComplete(std::function<void(const std::string&)> callback);
  BaseMode& OnStart(std::function<void(GameObject*)> callback);
  float GetStartTime() const { return m_startTime; }
  float GetDelay() const { return m_delay; }
  BaseMode& ClearDelay();
  float GetDuration();

  // A pooled fly object of the kind: "AgileObject" for Object, else "AgileSprite".
  static UIAgileObject* Get(AgileMode1Type atlas);

  // A delayed play that threw in the tick: gives back what the play had taken and returns the
  // builder to its pool, so it does not fail again.
  virtual void Abandon();

 protected:
  virtual void GoOnStep(const std::string& agile);
  virtual void RotateToPositionStep(Vector3 targetPos, Vector3 startRotateOffSet);
  virtual void MoveFromToStep(Vector3 from, Vector3 to);
  virtual void ThenMoveToStep(Vector3 to);
  virtual void MoveToStep(engine::Vector2 to);
  virtual void DelayStep(float dely) { m_delay = dely; }
  virtual void EnableRepeatStep() {}
  // Back to the pool of the builder's own mode.
  virtual void ReturnToPool() = 0;

  // Steps 1 to 12 of every play; false when there is no agile object to play on (logged).
  bool PlayCommon();
  // The agile object's finished callback for the current play: clears the hold, reports to
  // m_onAll and, unless the builder was held again, runs `release`.
  std::function<void()> FinishedCallback(std::function<void()> release);
  // The play of this serial has ended: its timed actions stop waiting for their conditions.
  void EndPlay();

  // Bumped by every play; callbacks of an earlier play see a different serial and do nothing.
  int m_playSerial = 0;
  // This play took its agile object (a fly object or a copy) and must give it back.
  bool m_objTaken = false;
  std::shared_ptr<bool> m_playEnded;
};

// Re-declares the chained calls so that they return the mode itself.
template <typename D>
class AgileBuilder : public AgileManager::BaseMode {
 public:
  using Base = AgileManager::BaseMode;
  D& self() { return static_cast<D&>(*this); }
  D& GoOn(const std::string& agile) { return Base::GoOn(agile), self(); }
  D& RotateToPosition(Vector3 targetPos, Vector3 offset) { return Base::RotateToPosition(targetPos, offset), self(); }
  D& RotateToPosition(Vector3 targetPos) { return Base::RotateToPosition(targetPos), self(); }
  D& MoveFromTo(Vector3 from, Vector3 to) { return Base::MoveFromTo(from, to), self(); }
  D& ThenMoveTo(Vector3 to) { return Base::ThenMoveTo(to), self(); }
  D& MoveTo(engine::Vector2 to) { return Base::MoveTo(to), self(); }
  D& Delay(float dely) { return Base::Delay(dely), self(); }
  D& Sound(const std::string& sound) { return Base::Sound(sound), self(); }
  D& SetTriggers(const std::string& agile, GameObject* obj, bool isMain) {
    return Base::SetTriggers(agile, obj, isMain), self();
  }
  D& OpenEndTrigger() { return Base::OpenEndTrigger(), self(); }
  D& OpenStartTrigger() { return Base::OpenStartTrigger(), self(); }
  D& HangOn() { return Base::HangOn(), self(); }
  D& AutoOriginal() { return Base::AutoOriginal(), self(); }
  D& BanOriginal() { return Base::BanOriginal(), self(); }
  D& SetTimeScale(float timeScale) { return Base::SetTimeScale(timeScale), self(); }
  D& ScaleTo(Vector3 s) { return Base::ScaleTo(s), self(); }
  D& ScaleFromTo(Vector3 from, Vector3 to) { return Base::ScaleFromTo(from, to), self(); }
  D& RotateTo(Vector3 r) { return Base::RotateTo(r), self(); }
  D& RotateFromTo(Vector3 from, Vector3 to) { return Base::RotateFromTo(from, to), self(); }
  D& Depth(int depth) { return Base::Depth(depth), self(); }
  D& Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color) {
    return Base::Ignore(pos, scale, alpha, rotation, color), self();
  }
  D& EnableRepeat() { return Base::EnableRepeat(), self(); }
  D& TimeAction(float time, std::function<void(GameObject*)> action, std::function<bool()> cond = nullptr) {
    return Base::TimeAction(time, std::move(action), std::move(cond)), self();
  }
  D& OnAllComplete(std::function<void()> cb) { return Base::OnAllComplete(std::move(cb)), self(); }
  D& OnSubItemComplete(std::function<void(int)> cb) { return Base::OnSubItemComplete(std::move(cb)), self(); }
  D& OnSubItemComplete(std::function<void(int, GameObject*)> cb) {
    return Base::OnSubItemComplete(std::move(cb)), self();
  }
  D& OnTweenComplete(std::function<void(int, int, UITweenType)> cb) {
    return Base::OnTweenComplete(std::move(cb)), self();
  }
  D& OnTriggerComplete(std::function<void(const std::string&)> cb) {
    return Base::OnTriggerComplete(std::move(cb)), self();
  }
  D& OnStart(std::function<void(GameObject*)> cb) { return Base::OnStart(std::move(cb)), self(); }
  D& ClearDelay() { return Base::ClearDelay(), self(); }
};

// Plays on a pooled fly object that shows a sprite or carries the caller's object, with points
// carried over from the camera that sees them into the agile camera's world space.
class AgileManager::Mode1Agile : public AgileBuilder<AgileManager::Mode1Agile> {
 public:
  Mode1Agile();

  engine::Ref<GameObject> m_parent;
  engine::Ref<GameObject> m_saveParent;
  engine::Ref<GameObject> m_obj;
  engine::Vector2 m_scale{0, 0};
  std::string m_image;
  AgileMode1Type m_mode1Type = AgileMode1Type::None;
  AgileOrder m_order = AgileOrder::Low;
  Vector3 m_startWorldPos = defaultPos;
  Vector3 m_startLocalPos = defaultPos;
  Vector3 m_startRotate = defaultPos;
  Vector3 m_startScale = defaultPos;
  float m_startAlpha = 1;
  std::deque<std::vector<Mode1Agile*>> m_mergeItems;
  std::vector<Mode1Agile*>* m_currentMerges = nullptr;

  Mode1Agile& Prepare(const std::string& agileName);
  void Reset() override;
  Mode1Agile& Object();
  Mode1Agile& Object(GameObject* obj);
  Mode1Agile& Image(const std::string& spriteName);
  Mode1Agile& Image(const std::string& spriteName, engine::Vector2 sacle);
  Mode1Agile& Order(AgileOrder o);
  Mode1Agile& ChangeAgile(const std::string& agile);
  using AgileBuilder::Depth;
  Mode1Agile& Depth(engine::Transform* parent, int depth);
  Mode1Agile& SetStartPos(Vector3 pos);
  Mode1Agile& SetStartLocalPos(Vector3 localpos);
  Mode1Agile& SetStartScale(Vector3 scale);
  Mode1Agile& SetStartRotate(Vector3 rotate);
  Mode1Agile& MoveFromToByScreen(engine::Vector2 from, engine::Vector2 to);
  Mode1Agile& ThenMoveToByScreen(Vector3 to);
  Mode1Agile& Merge(Mode1Agile& mode1);
  Mode1Agile& Merge(const std::string& agileName);
  Mode1Agile& Merge(const std::string& agileName, const std::string& spriteName);
  Mode1Agile& Merge(const std::string& agileName, const std::string& spriteName, engine::Vector2 size);
  Mode1Agile& MergeBrother(Mode1Agile& mode1);
  Mode1Agile& MergeBrother(const std::string& agileName);
  Mode1Agile& MergeBrother(const std::string& agileName, const std::string& spriteName);
  Mode1Agile& MergeBrother(const std::string& agileName, const std::string& spriteName, engine::Vector2 size);
  UIAgileObject* GetAgile() override;
  engine::Transform* GetTrans() const;
  static engine::Camera& GetWorkingCamera(Vector3 worldPos);
  void PlayAgile() override;
  void Release(UIAgileObject* agileObj, engine::SpriteRenderer* spriteRenderer);
  void Abandon() override;

  // The point's screen position through `from`, depth included, taken back into world space
  // through the agile camera.
  static Vector3 CarryOver(Vector3 point, const engine::Camera& from);
  static Vector3 CarryOver(Vector3 point) { return CarryOver(point, GetWorkingCamera(point)); }

  // Put under another fly object for the play (a merge or a part of a complex animation): at
  // release the fly object is taken back under the agile panel.
  bool m_riding = false;
  // Puts `fly` under `parent` at its origin, unit scale, no rotation.
  static void Ride(GameObject* fly, GameObject* parent);

 protected:
  void GoOnStep(const std::string& agile) override;
  void RotateToPositionStep(Vector3 targetPos, Vector3 startRotateOffSet) override;
  void MoveFromToStep(Vector3 from, Vector3 to) override;
  void ThenMoveToStep(Vector3 to) override;
  void MoveToStep(engine::Vector2 to) override;
  void DelayStep(float dely) override;
  void ReturnToPool() override;

 private:
  void ClearStartValues();
  static Mode1Agile& MakeMerged(const std::string& agileName);
  std::vector<Mode1Agile*> m_ownMerges;  // the group MergeBrother fills before any Merge; never played
  engine::Ref<engine::SpriteRenderer> m_playRenderer;
};

// Plays on the target object's own agile object.
class AgileManager::Mode2Agile : public AgileBuilder<AgileManager::Mode2Agile> {
 public:
  engine::Ref<GameObject> m_target;
  Mode2Agile& Prepare(const std::string& agileName, GameObject* target);
  UIAgileObject* GetAgile() override;
  // Only from OnStart; null when `target` is null (the play goes on with the first object).
  Mode2Agile* ChangeTarget(GameObject* target);
  void PlayAgile() override;

 protected:
  void EnableRepeatStep() override;
  void ReturnToPool() override;
};

// Plays on a temporary copy of the target, the target hidden meanwhile.
class AgileManager::Mode3Agile : public AgileBuilder<AgileManager::Mode3Agile> {
 public:
  engine::Ref<GameObject> m_target;
  engine::Ref<GameObject> m_cloneTarget;
  Mode3Agile& Prepare(const std::string& agileName, GameObject* obj);
  UIAgileObject* GetAgile() override;
  void PlayAgile() override;
  void Abandon() override;

 protected:
  void ReturnToPool() override;

 private:
  // Shows the target again and sends the copy to the destroy batch.
  void DropCopy();
};

// Plays a complex animation: a fly object for its main part and a fly builder per further part.
class AgileManager::Mode4Agile : public AgileBuilder<AgileManager::Mode4Agile> {
 public:
  Mode4Agile();
  std::shared_ptr<AgileComplex> m_mergeData;
  AgileMode1Type m_atlas = AgileMode1Type::Image;
  std::string m_img = "none";
  engine::Vector2 m_size{0, 0};

  // m_mergeData must hold the complex animation.
  Mode4Agile& Prepare(const std::string& mergeAgile);
  Mode4Agile& Image(AgileMode1Type atlas, const std::string& img, engine::Vector2 size);
  Mode4Agile& Image(AgileMode1Type atlas, const std::string& img);
  UIAgileObject* GetAgile() override;
  void PlayAgile() override;
  void Abandon() override;

 protected:
  void ReturnToPool() override;

 private:
  void ReleaseMain();
};

}  // namespace lk
