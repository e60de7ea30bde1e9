/*
 * Collects the options of one animation play and turns them into a configured UIAgileObject.
 * Prepare resets a pooled builder, the chained calls store values, and Play either queues the
 * builder or runs PlayAgile, which relies on PlayCommon to get the object, copy the options and
 * wire the callbacks before the object itself plays. The derived builders differ in the object
 * they use: the target, a copy of it, or cloned templates for a complex animation. After the play
 * a builder releases what it took and rejoins its pool, unless a callback hangs it on for another
 * play.
 */
#include "ui/agile_modes.h"

#include <stdexcept>

#include "engine/log.h"
#include "engine/scene_renderers.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

constexpr const char* kTag = "Agile";

bool IsBlank(const std::string& s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

UIAgileObject* AgileOf(engine::GameObject* g) {
  UIAgileObject* a = g->GetComponent<UIAgileObject>();
  return a ? a : g->AddComponent<UIAgileObject>();
}

}  // namespace

std::unique_ptr<engine::Component> AgileWorkingCamera::Clone() const {
  auto c = std::make_unique<AgileWorkingCamera>();
  c->enabled = enabled;
  return c;
}

// ---------------------------------------------------------------------------------------------
// BaseMode

using BaseMode = AgileManager::BaseMode;

// The group must exist from the start, because Reset dereferences it when no one else shares it.
BaseMode::BaseMode() : m_currentTriggers(std::make_shared<UIAgileObject::TriggerGroup>()) {}

// The value (-999, -999, -999) means not set, so it cannot serve as a real target.
bool BaseMode::IsSet(Vector3 v) { return !AgileVecEquals(v, defaultPos); }

// Clears the options of the last use but keeps m_agileObj, m_playSerial and m_playEnded: a GoOn
// step plays on with the same object, and callbacks of older plays are still told apart by their
// serial.
void BaseMode::Reset() {
  m_resetOriginal = OriginalType::None;
  m_startTime = 0;
  m_delay = 0;
  m_isWorking = false;
  m_hangOn = false;
  m_goOnCounter = 0;
  m_agileOrder = 1;
  m_agileName.clear();
  m_from = {0, 0, 0};
  m_modeTimeActions.clear();
  m_to.clear();
  m_scaleTo = m_scaleFrom = defaultPos;
  m_rotateTo = m_rotateFrom = defaultPos;
  m_rotateToPos = defaultPos;
  m_rotateStartOffset = defaultPos;
  m_sound.clear();
  m_totalPlayTime = 0;
  ignorePos = ignoreScale = ignoreAlpha = ignoreRotation = ignoreColor = false;
  // Both queues are emptied before the use count is read below, so their own references to the
  // current group no longer count.
  m_EndTriggers.clear();
  m_StartTriggers.clear();
  // The current group may have been handed to a queue; a fresh one keeps that group intact.
  if (m_currentTriggers.use_count() > 1)
    m_currentTriggers = std::make_shared<UIAgileObject::TriggerGroup>();
  else
    m_currentTriggers->clear();
  m_onAll = nullptr;
  m_onSingle = nullptr;
  m_onTrigger = nullptr;
  m_onSingle1 = nullptr;
  m_onTween = nullptr;
  m_onStart = nullptr;
  m_timeScale = 1;
  m_fromToCallFlag = false;
  triggerMode = 0;
}

// Starts the next animation on the object of the play that was hung on. Reset wipes the callbacks
// and the hang-on state, so the step needs its own callbacks, and the flag and counter are set
// again afterwards; PlayCommon accepts a hung builder only with a counter above 0.
void BaseMode::GoOnStep(const std::string& agile) {
  if (!m_hangOn) throw std::runtime_error("调用过HangOn后才能调用GoOn!");
  Reset();
  m_agileName = agile;
  m_isWorking = true;
  m_hangOn = true;
  m_goOnCounter += 1;
  m_startTime = AgileManager::Now();
}

void BaseMode::Play() {
  // A delayed builder is just queued; AgileManager::Update sets its delay to 0 and calls Play
  // again once the time has come.
  if (m_delay == 0)
    PlayAgile();
  else
    AgileManager::m_list.push_back(this);
}

void BaseMode::PlayAgile() { PlayCommon(); }

void BaseMode::RotateToPositionStep(Vector3 targetPos, Vector3 startRotateOffSet) {
  m_rotateToPos = targetPos;
  m_rotateStartOffset = startRotateOffSet;
}

BaseMode& BaseMode::RotateToPosition(Vector3 targetPos) {
  m_rotateToPos = targetPos;
  m_rotateStartOffset = {0, 0, 0};
  return *this;
}

// Allowed once per Reset, since it supplies the single start point; further points come from
// ThenMoveToStep.
void BaseMode::MoveFromToStep(Vector3 from, Vector3 to) {
  if (m_fromToCallFlag) throw std::runtime_error("FromTo只能调用一次！");
  m_from = from;
  m_to.push_back(to);
  m_fromToCallFlag = true;
}

void BaseMode::ThenMoveToStep(Vector3 to) {
  if (!m_fromToCallFlag) throw std::runtime_error("调用FromTo后才能调用ThenTo");
  m_to.push_back(to);
}

// Adds a point without touching m_from or the from-to flag, so a ThenMoveToStep that follows only
// this still throws.
void BaseMode::MoveToStep(engine::Vector2 to) { m_to.push_back({to.x, to.y, 0}); }

BaseMode& BaseMode::Sound(const std::string& sound) {
  m_sound = sound;
  return *this;
}

BaseMode& BaseMode::SetTriggers(const std::string& triggerAgile, GameObject* triggerObj, bool isMain) {
  if (triggerMode == 0) throw std::runtime_error("调用SetTriggers前必须先调用OpenStartTrigger() 或 OpenEndTrigger()");
  // The group is shared with the queue it was opened in, so items added here reach that queue as
  // well.
  m_currentTriggers->emplace_back(triggerAgile, triggerObj, isMain);
  return *this;
}

BaseMode& BaseMode::OpenEndTrigger() {
  // Looks at the group opened last, of either kind: once an end group exists, opening another
  // throws while that last group is empty. The first end group is not checked.
  if (!m_EndTriggers.empty() && m_currentTriggers->empty())
    throw std::runtime_error(
        "请检查逻辑代码,不要连续调用2次 OpenEndTrigger() ,请至少调用一次SetTriggers 后再调用OpenEndTrigger()");
  triggerMode = 1;
  m_currentTriggers = std::make_shared<UIAgileObject::TriggerGroup>();
  m_EndTriggers.push_back(m_currentTriggers);
  return *this;
}

BaseMode& BaseMode::OpenStartTrigger() {
  if (!m_StartTriggers.empty() && m_currentTriggers->empty())
    throw std::runtime_error(
        "请检查逻辑代码,不要连续调用2次OpenStartTrigger,请至少调用一次SetTriggers后再调用OpenStartTrigger");
  triggerMode = 2;
  m_currentTriggers = std::make_shared<UIAgileObject::TriggerGroup>();
  m_StartTriggers.push_back(m_currentTriggers);
  return *this;
}

BaseMode& BaseMode::HangOn() {
  // Meant for the OnAllComplete callback: the finished callback clears the flag just before that
  // call and skips the release if it is set afterwards. A builder hung on before its first play
  // makes PlayCommon throw.
  m_hangOn = true;
  return *this;
}
BaseMode& BaseMode::AutoOriginal() {
  m_resetOriginal = OriginalType::Open;
  return *this;
}
BaseMode& BaseMode::BanOriginal() {
  m_resetOriginal = OriginalType::Close;
  return *this;
}
BaseMode& BaseMode::SetTimeScale(float timeScale) {
  m_timeScale = timeScale;
  return *this;
}
BaseMode& BaseMode::ScaleTo(Vector3 targetScale) {
  m_scaleTo = targetScale;
  return *this;
}
BaseMode& BaseMode::ScaleFromTo(Vector3 from, Vector3 to) {
  m_scaleFrom = from;
  m_scaleTo = to;
  return *this;
}
BaseMode& BaseMode::RotateTo(Vector3 targetRotate) {
  m_rotateTo = targetRotate;
  return *this;
}
BaseMode& BaseMode::RotateFromTo(Vector3 from, Vector3 to) {
  m_rotateFrom = from;
  m_rotateTo = to;
  return *this;
}
BaseMode& BaseMode::Depth(int depth) {
  m_agileOrder = depth;
  return *this;
}
BaseMode& BaseMode::Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color) {
  ignorePos = pos;
  ignoreScale = scale;
  ignoreAlpha = alpha;
  ignoreRotation = rotation;
  ignoreColor = color;
  return *this;
}
BaseMode& BaseMode::TimeAction(float time, std::function<void(GameObject*)> action,
                               std::function<bool()> execCondition) {
  // The time is kept relative to the start of the play here; PlayCommon turns it into a clock
  // time.
  m_modeTimeActions.emplace_back(time, std::move(action), std::move(execCondition));
  return *this;
}
BaseMode& BaseMode::OnAllComplete(std::function<void()> callback) {
  m_onAll = std::move(callback);
  return *this;
}
BaseMode& BaseMode::OnSubItemComplete(std::function<void(int)> callback) {
  m_onSingle = std::move(callback);
  return *this;
}
BaseMode& BaseMode::OnSubItemComplete(std::function<void(int, GameObject*)> callback) {
  m_onSingle1 = std::move(callback);
  return *this;
}
BaseMode& BaseMode::OnTweenComplete(std::function<void(int, int, UITweenType)> callback) {
  m_onTween = std::move(callback);
  return *this;
}
BaseMode& BaseMode::OnTriggerComplete(std::function<void(const std::string&)> callback) {
  m_onTrigger = std::move(callback);
  return *this;
}
BaseMode& BaseMode::OnStart(std::function<void(GameObject*)> callback) {
  m_onStart = std::move(callback);
  return *this;
}
BaseMode& BaseMode::ClearDelay() {
  m_delay = 0;
  return *this;
}

// Adds up the longest times of the animation's data entries and caches the sum unscaled, so a
// later change of time scale still counts. A sum of 2 s with scale 0.5 and delay 1 gives 2 s. An
// unknown animation yields just the delay.
float BaseMode::GetDuration() {
  if (m_totalPlayTime == 0) {
    AgileDB* db = AgileDB::Instance();
    std::shared_ptr<Agile> agile = db ? db->GetAgile(m_agileName) : nullptr;
    if (agile)
      for (const auto& d : agile->datas) m_totalPlayTime += d->GetMaxTime(true);
  }
  return m_delay + m_totalPlayTime * m_timeScale;
}

// Clones the panel template for the given kind: "AgileObject" for Object, "AgileSprite" for the
// others. A missing template throws, while a missing pool or a failed clone gives null, which
// PlayCommon logs as a play without an object.
UIAgileObject* BaseMode::Get(AgileMode1Type atlas) {
  const char* name = atlas == AgileMode1Type::Object ? "AgileObject" : "AgileSprite";
  auto it = AgileManager::m_agilGameCacheMap.find(name);
  if (it == AgileManager::m_agilGameCacheMap.end() || !it->second)
    throw std::runtime_error(std::string("The given key '") + name + "' was not present in the dictionary.");
  SceneObjectPool* pool = AgileManager::CurrentPool();
  if (!pool) return nullptr;
  engine::GameObject* clone = pool->CreateObject(it->second.get(), SceneObjectPool::CacheLevel::NoRelease);
  if (!clone) return nullptr;
  clone->transform()->SetPosition({2000, 2000, 0});
  clone->transform()->SetLocalPosition({2000, 2000, 0});
  return clone->GetComponent<UIAgileObject>();
}

// The timed actions share this flag, so setting it lets AgileManager::Update drop those whose
// condition is still false. Letting go of it here leaves their copy alive and gives the next play
// a flag of its own.
void BaseMode::EndPlay() {
  if (m_playEnded) {
    *m_playEnded = true;
    m_playEnded.reset();
  }
}

// Wraps the end of a play: it marks the play ended, tells the caller, then runs the builder's own
// release step. The serial is captured so that the end of an older play does not release a builder
// that is already busy with a new one.
std::function<void()> BaseMode::FinishedCallback(std::function<void()> release) {
  const int serial = m_playSerial;
  return [this, serial, release = std::move(release)] {
    if (serial != m_playSerial) return;
    m_hangOn = false;
    EndPlay();
    SafeCall::Call(m_onAll);
    // The callback may have returned the builder to its pool or hung it on; releasing then would
    // pool it twice or take the object away from the next step.
    if (m_isWorking && !m_hangOn) release();
  };
}

// Shared first half of a play. It throws when the animation is unknown or a hung builder was not
// driven by GoOn, and returns false when there is no object to play on; the callers then pool the
// builder. On true, m_agileObj is configured but has not started.
bool BaseMode::PlayCommon() {
  AgileDB* db = AgileDB::Instance();
  m_data = db ? db->GetAgile(m_agileName) : nullptr;
  if (!m_data) throw std::runtime_error("AgileObject " + m_agileName + " not found");
  // Records whether this play got hold of an object; the clone and complex builders read it in
  // Abandon to know if there is something to give back.
  m_objTaken = false;
  if (m_hangOn) {
    if (m_goOnCounter == 0) throw std::runtime_error("Agile:" + m_agileName + "已经被挂起!必须通过GoOn方法驱动调用!");
    m_objTaken = m_agileObj.get() != nullptr;
  } else {
    m_agileObj = GetAgile();
    m_objTaken = m_agileObj.get() != nullptr;
  }
  if (!m_agileObj.get()) {
    GameDebug::LogError(kTag, m_agileName + " UIAgileObject not found!");
    return false;
  }
  // From here on, callbacks of the previous play no longer match the serial, and its conditional
  // timed actions count as ended.
  ++m_playSerial;
  EndPlay();
  const int serial = m_playSerial;

  if (!IsBlank(m_sound)) GameAudioManager::PlaySound(m_sound);
  if (m_onStart) {
    // Still set while it runs: a target builder may change its target from inside.
    std::function<void(GameObject*)> start = m_onStart;
    start(m_agileObj->gameObject());
    m_onStart = nullptr;
  }
  // Read again because the callback may have switched the target or destroyed the object.
  UIAgileObject* obj = m_agileObj.get();
  if (!obj) {
    GameDebug::LogError(kTag, m_agileName + " UIAgileObject not found!");
    return false;
  }

  if (!m_to.empty()) {
    obj->MoveFromTo(m_from, m_to[0]);
    for (size_t i = 1; i < m_to.size(); ++i) obj->ThenMoveTo(m_to[i]);
  }
  if (IsSet(m_scaleTo)) {
    obj->m_scaleTo = m_scaleTo;
    if (IsSet(m_scaleFrom)) obj->m_scaleFrom = m_scaleFrom;
  }
  // A fixed end rotation wins over rotating towards a position when both were given.
  if (IsSet(m_rotateTo)) {
    obj->m_rotateTo = m_rotateTo;
    if (IsSet(m_rotateFrom)) obj->m_rotateFrom = m_rotateFrom;
  } else if (IsSet(m_rotateToPos)) {
    obj->m_rotateToPos = m_rotateToPos;
    obj->m_rotateOffset = m_rotateStartOffset;
  }
  // The queued groups are handed over one by one in the order they were opened, which leaves the
  // builder's queue empty.
  while (!m_StartTriggers.empty()) {
    std::shared_ptr<UIAgileObject::TriggerGroup> group = std::move(m_StartTriggers.front());
    m_StartTriggers.pop_front();
    obj->OpenStartTrigger();
    for (const auto& item : *group) obj->SetTrigger(item);
  }
  while (!m_EndTriggers.empty()) {
    std::shared_ptr<UIAgileObject::TriggerGroup> group = std::move(m_EndTriggers.front());
    m_EndTriggers.pop_front();
    obj->OpenEndTrigger();
    for (const auto& item : *group) obj->SetTrigger(item);
  }

  // These callbacks stay on the object after the builder has moved on, so they compare serials
  // before using the builder's fields.
  obj->m_onTriggerCallback = [this, serial](const std::string& agile) {
    if (serial == m_playSerial) SafeCall::Call(m_onTrigger, agile);
  };
  // The callback must report the object this play ran on, which m_agileObj may no longer be; the
  // reference gives null if that object is gone.
  engine::Ref<GameObject> played(obj->gameObject());
  obj->m_animationCallback = [this, serial, played](int index) {
    if (serial != m_playSerial) return;
    SafeCall::Call(m_onSingle, index);
    SafeCall::Call(m_onSingle1, index, played.get());
  };
  obj->m_tweenCallback = [this, serial](int index, int count, UITweenType type) {
    if (serial == m_playSerial && m_onTween) m_onTween(index, count, type);
  };

  obj->Ignore(ignorePos, ignoreScale, ignoreAlpha, ignoreRotation, ignoreColor);
  obj->m_timeScale = m_timeScale;
  obj->m_sortingOrder = m_agileOrder;
  if (m_resetOriginal == OriginalType::Open) obj->m_resetOriginal = true;

  if (!m_modeTimeActions.empty()) {
    const float d = GetDuration();
    const float now = AgileManager::Now();
    m_playEnded = std::make_shared<bool>(false);
    for (auto& action : m_modeTimeActions) {
      if (action.execTime > d) {
        const std::string msg =
            "TimeAction设置错误,总播放时长:" + FloatToText(d) + "s, 设置时长:" + FloatToText(action.execTime) + "s";
        // The actions before this one are registered already; the rest are not.
        m_modeTimeActions.clear();
        throw std::runtime_error(msg);
      }
      // Turns the relative time into a clock time: at 10 s, an action set for 0.5 with time scale
      // 2 and no delay runs from 11 s on.
      action.execTime = now + action.execTime * m_timeScale + m_delay;
      action.obj = obj->gameObject();
      action.m_playEnded = m_playEnded;
      action.m_agileName = m_agileName;
      AgileManager::AddTimeAction(std::move(action));
    }
    m_modeTimeActions.clear();
  }
  return true;
}

// Gives up a play that threw. Raising the serial silences callbacks it may already have left on
// the object.
void BaseMode::Abandon() {
  ++m_playSerial;
  EndPlay();
  ReturnToPool();
}

// ---------------------------------------------------------------------------------------------
// Target builder

using Mode2Agile = AgileManager::Mode2Agile;

Mode2Agile& Mode2Agile::Prepare(const std::string& agileName, GameObject* target) {
  Reset();
  m_isWorking = true;
  m_target = target;
  m_agileName = agileName;
  m_startTime = AgileManager::Now();
  return *this;
}

UIAgileObject* Mode2Agile::GetAgile() {
  GameObject* t = m_target.get();
  if (!t) return nullptr;
  // Adds a UIAgileObject to a target that has none, so plain objects can be animated; the
  // component stays on the target afterwards.
  m_agileObj = AgileOf(t);
  return m_agileObj.get();
}

Mode2Agile* Mode2Agile::ChangeTarget(GameObject* target) {
  // PlayCommon keeps m_onStart set while the callback runs and clears it afterwards, so a later
  // call throws. The new object is picked up when PlayCommon reads m_agileObj again.
  if (!m_onStart) throw std::runtime_error("ChangeTarget只能在OnStart的 回调 中调用!");
  m_target = target;
  if (!target) return nullptr;
  m_agileObj = AgileOf(target);
  return this;
}

// The flag is stored on the target's component and not in the builder, so this may add the
// component before Play, and the builder's Reset does not clear the flag.
void Mode2Agile::EnableRepeatStep() {
  if (UIAgileObject* a = GetAgile()) a->m_enableRepeatPlay = true;
}

void Mode2Agile::PlayAgile() {
  if (!PlayCommon()) {
    ReturnToPool();
    return;
  }
  UIAgileObject* obj = m_agileObj.get();
  // The callback has to be in place before Play starts the animation, since it is what brings the
  // builder back to its pool.
  obj->m_finishedCallback = FinishedCallback([this] { ReturnToPool(); });
  obj->gameObject()->SetActive(true);
  obj->Play(m_agileName);
}

void Mode2Agile::ReturnToPool() {
  m_isWorking = false;
  m_hangOn = false;
  AgileManager::m_mode2Pool.push_back(this);
}

// ---------------------------------------------------------------------------------------------
// Clone builder

using Mode3Agile = AgileManager::Mode3Agile;

Mode3Agile& Mode3Agile::Prepare(const std::string& agileName, GameObject* obj) {
  Reset();
  m_isWorking = true;
  m_target = obj;
  // Forgets the copy of an earlier use, so DropCopy cannot queue it for destruction again.
  m_cloneTarget = nullptr;
  m_agileName = agileName;
  m_startTime = AgileManager::Now();
  return *this;
}

// Hides the target and plays on a copy in its place. DropCopy later shows the target again, so the
// two have to stay paired.
UIAgileObject* Mode3Agile::GetAgile() {
  GameObject* target = m_target.get();
  if (!target) return nullptr;
  target->SetActive(false);
  SceneObjectPool* pool = AgileManager::CurrentPool();
  GameObject* clone = pool ? pool->CreateObject(target, SceneObjectPool::CacheLevel::NoRelease) : nullptr;
  if (!clone) {
    // Nothing will play: the target must not stay hidden.
    target->SetActive(true);
    return nullptr;
  }
  m_cloneTarget = clone;
  clone->SetName("Agile_" + clone->name());
  // The parent is set first, as the local scale and angles copied below only match the target's
  // under the same parent.
  clone->transform()->SetParent(target->transform()->parent(), false);
  clone->transform()->SetPosition(target->transform()->position());
  clone->transform()->SetLocalScale(target->transform()->localScale());
  clone->transform()->SetLocalEulerAngles(target->transform()->localEulerAngles());
  clone->SetActive(true);
  m_agileObj = AgileOf(clone);
  return m_agileObj.get();
}

// The copy is not destroyed at once but queued for AgileManager::Update, which waits for an empty
// delay queue. Clearing m_cloneTarget keeps a second call from queueing it twice.
void Mode3Agile::DropCopy() {
  if (GameObject* t = m_target.get()) t->SetActive(true);
  if (GameObject* c = m_cloneTarget.get()) AgileManager::m_destoryObjs.emplace_back(c);
  m_cloneTarget = nullptr;
}

void Mode3Agile::PlayAgile() {
  if (!PlayCommon()) {
    ReturnToPool();
    return;
  }
  UIAgileObject* obj = m_agileObj.get();
  // Runs only when the play is not hung on, so a chain of GoOn steps keeps using one copy and the
  // target stays hidden until the last step ends.
  obj->m_finishedCallback = FinishedCallback([this] {
    DropCopy();
    ReturnToPool();
  });
  obj->gameObject()->SetActive(true);
  obj->Play(m_agileName);
}

void Mode3Agile::Abandon() {
  ++m_playSerial;
  EndPlay();
  // Without an object there is no copy to drop, and GetAgile has already shown the target again if
  // the cloning failed.
  if (m_objTaken) DropCopy();
  ReturnToPool();
}

void Mode3Agile::ReturnToPool() {
  AgileManager::m_mode3Pool.push_back(this);
  m_isWorking = false;
  m_hangOn = false;
}

// ---------------------------------------------------------------------------------------------
// Complex builder

using Mode4Agile = AgileManager::Mode4Agile;
using Mode1Agile = AgileManager::Mode1Agile;

Mode4Agile::Mode4Agile() = default;

// Expects m_mergeData to be set and not empty, which AgileManager::Mode4 sees to. The builder
// takes the name of the first part, so what PlayCommon looks up concerns that main part alone.
Mode4Agile& Mode4Agile::Prepare(const std::string&) {
  Reset();
  m_isWorking = true;
  m_startTime = AgileManager::Now();
  m_agileName = m_mergeData->datas[0].agileName;
  m_atlas = AgileMode1Type::Image;
  // The text "none" means that no image was chosen, and the last part then keeps the image from
  // its data.
  m_img = "none";
  m_size = {0, 0};
  return *this;
}

Mode4Agile& Mode4Agile::Image(AgileMode1Type atlas, const std::string& img, engine::Vector2 size) {
  m_atlas = atlas;
  m_img = img;
  m_size = size;
  return *this;
}

// Leaves m_size as it is, which is zero after Prepare.
Mode4Agile& Mode4Agile::Image(AgileMode1Type atlas, const std::string& img) {
  m_atlas = atlas;
  m_img = img;
  return *this;
}

UIAgileObject* Mode4Agile::GetAgile() { return Get(m_mergeData->datas[0].atlas); }

// The first entry plays on this builder's own object as the main part, and each other entry gets a
// fly builder of its own. The completion callback hangs on the main part, so the complex counts as
// finished when that part ends, whatever the others are doing.
void Mode4Agile::PlayAgile() {
  if (!PlayCommon()) {
    engine::Log::Error("AgileObject:" + m_agileName + " not found!");
    ReturnToPool();
    return;
  }
  // The parts below may run callbacks that retake this builder's data; keep it for the walk.
  const std::shared_ptr<AgileComplex> data = m_mergeData;
  const auto& D = data->datas;
  const int N = static_cast<int>(D.size());
  UIAgileObject* mainObj = m_agileObj.get();
  GameObject* mainFly = mainObj->gameObject();
  if (D[0].atlas != AgileMode1Type::Object) {
    if (auto* sr = mainFly->GetComponent<engine::SpriteRenderer>()) {
      AppExtensions::SetSprite(sr, BundleAssets::GetSprite(D[0].img));
      sr->sortingOrder = D[0].depth;
    }
    // A size of zero means no size was given and leaves the scale at 1; otherwise the size itself
    // is used as the scale.
    const bool unit = m_size.x == 0 && m_size.y == 0;
    mainFly->transform()->SetLocalScale(unit ? Vector3{1, 1, 1} : Vector3{m_size.x, m_size.y, 0});
  }
  mainObj->m_finishedCallback = FinishedCallback([this] { ReleaseMain(); });
  // Replaces the order PlayCommon copied from m_agileOrder, so a value given through Depth does
  // not apply to the main part.
  mainObj->m_sortingOrder = D[0].depth;
  mainFly->SetActive(true);
  mainObj->Play(D[0].agileName);

  // Parts of the main part's group and of the group after it ride on the main fly object; the
  // parts of every later group ride on the first part of the group before it.
  engine::Ref<GameObject> rider(mainFly);
  engine::Ref<GameObject> anchor(mainFly);
  int g = D[0].group;
  int n = 0;
  int k = 0;
  // With groups 0, 0, 1, 1, 2 the first entry is the main part, parts 1, 2 and 3 ride on it, and
  // part 4 rides on part 2, the first of group 1.
  for (int i = 1; i < N; ++i) {
    Mode1Agile& b = AgileManager::Mode1(D[i].agileName);
    b.m_agileOrder = D[i].depth;
    if (D[i].atlas != AgileMode1Type::Object) {
      // An image chosen through Image goes to the last entry only, and only if that entry is not
      // of kind Object.
      const bool last = i == N - 1 && m_img != "none";
      b.Image(last ? m_img : D[i].img, last ? m_size : D[i].size);
      if (!m_to.empty()) b.MoveFromTo(m_from, m_to[0]);
      // After Reset both rotations hold the unset value and compare equal, so nothing is passed on
      // unless they were set to different values.
      if (!AgileVecEquals(m_rotateFrom, m_rotateTo)) {
        b.m_rotateTo = m_rotateTo;
        b.m_rotateFrom = m_rotateFrom;
      }
    }
    Mode1Agile* bp = &b;
    // The current rider is captured by value, because the variable moves on to another object as
    // the walk continues.
    b.m_onStart = [bp, parent = rider](GameObject* fly) {
      bp->m_riding = true;
      Mode1Agile::Ride(fly, parent.get());
    };
    b.Play();
    // The first part of a new group becomes the anchor for the next group. It is read after Play,
    // since the builder gets its object while playing; without one the anchor is null.
    if (D[i].group != g) {
      UIAgileObject* partObj = b.m_agileObj.get();
      anchor = partObj ? partObj->gameObject() : nullptr;
      g = D[i].group;
      n = 0;
      // Counts the group over the whole list, so the switch of rider below falls on the group's
      // last part only if the parts of a group stand next to each other.
      for (const auto& e : D) n += e.group == g;
      k = 0;
    }
    // This was the last part of its group, so the parts that follow ride on the anchor. During the
    // main part's group n is 0 and the test does not hold, which keeps the main object as rider
    // for the next group too.
    if (n == k + 1) rider = anchor;
    ++k;
  }
}

// Hides the main object in the current state's pool and then pools the builder. The parts are not
// touched, as they belong to their own builders; with the object or the pool gone, only the
// builder is returned.
void Mode4Agile::ReleaseMain() {
  if (UIAgileObject* a = m_agileObj.get())
    if (SceneObjectPool* pool = AgileManager::CurrentPool())
      pool->BackToPool(a->gameObject(), SceneObjectPool::BackPoolMode::Hide);
  ReturnToPool();
}

void Mode4Agile::Abandon() {
  ++m_playSerial;
  EndPlay();
  if (m_objTaken)
    ReleaseMain();
  else
    ReturnToPool();
}

void Mode4Agile::ReturnToPool() {
  AgileManager::m_mode4Pool.push_back(this);
  m_isWorking = false;
  m_hangOn = false;
}

}  // namespace lk
