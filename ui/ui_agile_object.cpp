/*
 * Plays a named animation on its object as a chain of records, driven by tween callbacks. The
 * public Play looks the agile up, saves the object's values where needed and hands its records to
 * the private Play, which starts a record or queues it behind the running one. Finite tweens
 * report to CountAnimation; the last report of a record fires callbacks and triggers, then starts
 * the next record or winds the agile up. Triggers have to be given before Play, which takes one
 * group from the start queue. Running instances share one static set, which StopAll walks.
 */
#include "ui/ui_agile_object.h"

#include <stdexcept>

#include "engine/component_registry.h"
#include "engine/scene_renderers.h"
#include "engine/ui_canvas.h"
#include "engine/ui_graphic.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

// An empty string counts as blank, because the loop then finds nothing to object to.
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}

// Any object of the scene by name, inactive ones included (the caller decides what inactive
// means); roots first, then depth-first below each root.
engine::GameObject* FindSceneObject(const std::string& name) {
  engine::Scene& scene = engine::Scene::Main();
  // A root with this name wins over a deeper object that has it too, even one below an earlier
  // root.
  for (engine::GameObject* root : scene.roots())
    if (root->name() == name) return root;
  for (engine::GameObject* root : scene.roots())
    if (engine::GameObject* g = root->FindDeep(name)) return g;
  return nullptr;
}

}  // namespace

// Both queues exist from the start, so the trigger code can use them without a null check.
// InitTrigger may later replace one with another object's queue.
UIAgileObject::UIAgileObject()
    : m_endTriggers(std::make_shared<std::deque<std::shared_ptr<TriggerGroup>>>()),
      m_startTriggers(std::make_shared<std::deque<std::shared_ptr<TriggerGroup>>>()) {}

// The set holds raw pointers, so an entry left behind here would dangle for StopAll.
UIAgileObject::~UIAgileObject() { m_playingAgiles.erase(this); }

// Copies the configured fields and leaves play state at its defaults: the clone has no tweens,
// callbacks or triggers of its source. Its m_hasfixOriginal is false, so it captures its own
// originals.
std::unique_ptr<engine::Component> UIAgileObject::Clone() const {
  auto c = std::make_unique<UIAgileObject>();
  c->fixOriginal = fixOriginal;
  c->id = id;
  c->enabled = enabled;
  return c;
}

void UIAgileObject::RegisterComponent() {
  engine::ComponentRegistry::Get().Register(
      "UIAgileObject",
      [](const nlohmann::json& j, engine::PrefabContext&) -> std::unique_ptr<engine::Component> {
        // Reader and writer have to agree on the field names. A template without them gets false
        // and an empty id.
        auto c = std::make_unique<UIAgileObject>();
        c->fixOriginal = engine::PrefabField::Bool(j, "fixOriginal", false);
        c->id = engine::PrefabField::String(j, "id", "");
        return c;
      },
      [](const engine::Component& comp) {
        const auto& c = static_cast<const UIAgileObject&>(comp);
        return nlohmann::json{{"type", "UIAgileObject"}, {"fixOriginal", c.fixOriginal}, {"id", c.id}};
      });
}

// ---------------------------------------------------------------------------------------------
// Fluent set-up

UIAgileObject& UIAgileObject::MoveFromTo(engine::Vector3 from, engine::Vector3 to) {
  m_to.clear();
  m_from = from;
  m_to.push_back(to);
  // The object jumps to the start point at once, in world space. Originals saved by a later Play
  // therefore hold this point; with fixOriginal set, calling Prepare first keeps the earlier one.
  transform()->SetPosition(from);
  return *this;
}
UIAgileObject& UIAgileObject::ThenMoveTo(engine::Vector3 to) {
  m_to.push_back(to);
  return *this;
}
UIAgileObject& UIAgileObject::ScaleFromTo(engine::Vector3 from, engine::Vector3 to) {
  m_scaleFrom = from;
  m_scaleTo = to;
  return *this;
}
UIAgileObject& UIAgileObject::ScaleTo(engine::Vector3 targetScale) {
  m_scaleTo = targetScale;
  return *this;
}
UIAgileObject& UIAgileObject::RotateFromTo(engine::Vector3 from, engine::Vector3 to) {
  m_rotateFrom = from;
  m_rotateTo = to;
  return *this;
}
UIAgileObject& UIAgileObject::RotateTo(engine::Vector3 targetRotate) {
  m_rotateTo = targetRotate;
  return *this;
}
UIAgileObject& UIAgileObject::RotateToPos(engine::Vector3 targetPos, engine::Vector3 startOffset) {
  m_rotateToPos = targetPos;
  m_rotateOffset = startOffset;
  return *this;
}
UIAgileObject& UIAgileObject::PlayingDepth(int depth) {
  m_sortingOrder = depth;
  return *this;
}
UIAgileObject& UIAgileObject::SetTimeScale(float timeScale) {
  m_timeScale = timeScale;
  return *this;
}
UIAgileObject& UIAgileObject::ResetOriginal() {
  m_resetOriginal = true;
  return *this;
}
UIAgileObject& UIAgileObject::EnableRepeat() {
  m_enableRepeatPlay = true;
  return *this;
}
void UIAgileObject::Ignore(bool pos, bool scale, bool alpha, bool rotation, bool color) {
  ignorePos = pos;
  ignoreScale = scale;
  ignoreAlpha = alpha;
  ignoreRotation = rotation;
  ignoreColor = color;
}
UIAgileObject& UIAgileObject::OnAllComplete(std::function<void()> finishedCallback) {
  m_finishedCallback = std::move(finishedCallback);
  return *this;
}
UIAgileObject& UIAgileObject::OnSubItemComplete(std::function<void(int)> animationCallback) {
  m_animationCallback = std::move(animationCallback);
  return *this;
}
UIAgileObject& UIAgileObject::OnTweenComplete(std::function<void(int, int, UITweenType)> tweenerCallback) {
  m_tweenCallback = std::move(tweenerCallback);
  return *this;
}
UIAgileObject& UIAgileObject::OnTriggerComplete(std::function<void(const std::string&)> triggerCallback) {
  m_onTriggerCallback = std::move(triggerCallback);
  return *this;
}
UIAgileObject& UIAgileObject::ClearCompleteCallback() {
  m_finishedCallback = nullptr;
  return *this;
}
UIAgileObject& UIAgileObject::OpenStartTrigger() {
  triggerMode = 1;
  // The group enters the queue while still empty and SetTrigger fills it through m_currentTrigger,
  // which shares it. Each opened group serves one play: after two calls, the next play takes the
  // first group and the play after it the second.
  m_currentTrigger = std::make_shared<TriggerGroup>();
  m_startTriggers->push_back(m_currentTrigger);
  return *this;
}
UIAgileObject& UIAgileObject::OpenEndTrigger() {
  triggerMode = 2;
  // Works as for start triggers, but the group is taken when the last record of an agile has
  // ended.
  m_currentTrigger = std::make_shared<TriggerGroup>();
  m_endTriggers->push_back(m_currentTrigger);
  return *this;
}
UIAgileObject& UIAgileObject::SetTrigger(std::string triggerAgile, engine::GameObject* triggerTarget, bool isMain) {
  // Play sets triggerMode back to 0, so adding a trigger after a play has begun throws until a new
  // group is opened.
  if (triggerMode == 0 || !m_currentTrigger)
    throw std::runtime_error("调用SetTrigger前,必须调用OpenStartTrigger() 或者 OpenEndTrigger()");
  m_currentTrigger->emplace_back(std::move(triggerAgile), triggerTarget, isMain);
  return *this;
}
UIAgileObject& UIAgileObject::SetTrigger(TriggerItem triggerItem) {
  if (triggerMode == 1 && m_startTriggers->empty())
    throw std::runtime_error("调用SetTrigger前,必须调用OpenStartTrigger()");
  if (triggerMode == 2 && m_endTriggers->empty()) throw std::runtime_error("调用SetTrigger前,必须调用OpenEndTrigger()");
  // No group open at all (never opened, or already handed on): there is nothing to append to.
  if (triggerMode == 0 || !m_currentTrigger)
    throw std::runtime_error("调用SetTrigger前,必须调用OpenStartTrigger() 或者 OpenEndTrigger()");
  m_currentTrigger->push_back(std::move(triggerItem));
  return *this;
}

// ---------------------------------------------------------------------------------------------
// Playing

void UIAgileObject::Play(std::string_view agileName) {
  if (IsBlank(agileName)) return;
  // Without EnableRepeat a call during a running record is ignored. With it, the running agile is
  // first completed, so its completion callbacks run inside this call.
  if (State == AnimState::Playing) {
    if (!m_enableRepeatPlay) return;
    Stop(true);
  }
  triggerMode = 0;
  // Set before the lookup, so that the error lines below can name the agile.
  m_agileName = std::string(agileName);
  m_animation = nullptr;
  AgileDB* db = AgileDB::Instance();
  std::shared_ptr<Agile> agile = db ? db->GetAgile(agileName) : nullptr;
  if (!agile) {
    DebugError("is null!");
    return;
  }
  if (agile->datas.empty()) {
    DebugError("has no datas!");
    return;
  }
  m_currentAgile = agile;
  m_playingAgiles.insert(this);
  // Has to come before any record starts, since the tweens change the very values being saved.
  SaveOriginalsByPlayRule();
  RunDynamicTriggers(true);
  // While the sequence is open, records that arrive during a running one are queued. With records
  // A, B and C, where A has a finite tween, A starts and B and C wait.
  m_openSequence = true;
  // A copy: a callback run by a starting record may not change the agile, but it may replace
  // m_currentAgile by playing another.
  const auto datas = agile->datas;
  for (const auto& d : datas) Play(d);
  // The flags apply to records started in the loop above. A record that waited in the queue starts
  // after they are cleared and plays all its channels.
  ignorePos = ignoreScale = ignoreAlpha = ignoreRotation = ignoreColor = false;
}

void UIAgileObject::SaveOriginalsByPlayRule() {
  // With fixOriginal the values are captured once and kept for later plays. A pending reset
  // request is dropped, including one set by InitTrigger, so such an object stays where its agile
  // leaves it.
  if (fixOriginal) {
    m_resetOriginal = false;
    if (!m_hasfixOriginal) {
      SaveOriginalValue();
      m_hasfixOriginal = true;
    }
  } else {
    SaveOriginalValue();
  }
}

void UIAgileObject::Prepare() { SaveOriginalsByPlayRule(); }

void UIAgileObject::Play(const std::shared_ptr<AgileData>& animData) {
  if (!animData || !animData->Valid()) return;
  if (m_openSequence && State == AnimState::Playing) {
    // A record with the same name as the current one is not queued.
    if (!(agileData && agileData->name == animData->name)) m_playSequence.push_back(animData);
    return;
  }
  agileData = animData;
  ResetAnimation();
  // Numbers the records of an agile from 1 for the callbacks; CountAnimation sets it back to 0
  // after the last one.
  ++m_agileSubCode;
  const std::shared_ptr<AgileData> data = animData;  // the record may be replaced by callbacks
  // Counts the tweens that will end. A record with a finite move and an endless fade gives 1 and
  // ends with the move; the endless fade alone gives 0.
  int counted = 0;
  if (data->CanPlayPos() && !ignorePos &&
      Play(m_tweenPos, UITweenType::Pos, data->posData->effect, data->posData->sound))
    ++counted;
  if (data->CanPlayScale() && !ignoreScale &&
      Play(m_tweenScale, UITweenType::Scale, data->scaleData->effect, data->scaleData->sound))
    ++counted;
  if (data->CanPlayAlpha() && !ignoreAlpha &&
      Play(m_tweenAlpha, UITweenType::Alpha, data->alphaData->effect, data->alphaData->sound))
    ++counted;
  if (data->CanPlayRotate() && !ignoreRotation &&
      Play(m_tweenRotate, UITweenType::Rotate, data->rotateData->effect, data->rotateData->sound))
    ++counted;
  if (data->CanPlayColor() && !ignoreColor &&
      Play(m_tweenColor, UITweenType::Color, data->colorData->effect, data->colorData->sound))
    ++counted;
  State = counted == 0 ? AnimState::Looping : AnimState::Playing;
  // With no finite tween nothing will ever call CountAnimation, so the finish is reported here,
  // while endless tweens may still run in state Looping.
  if (counted == 0) {
    SafeCall::Call(m_finishedCallback);
    LeavePlayingSet();
  }
  RunStaticTriggers(data->startTriggerObj, data->startTrigger, data->startTriggerCount);
}

bool UIAgileObject::Play(engine::Tween& tweener, UITweenType tweenerType, const TweenerEffectData& effect,
                         const std::string& sound) {
  // A channel without a live tween makes no sound and is not counted.
  if (!tweener.IsActive()) return false;
  if (!sound.empty()) GameAudioManager::PlaySound(sound);
  bool counts = false;
  // A loop count of -1 means endless: such a tween never completes, so counting it would keep the
  // record from ending.
  if (tweener.Loops() != -1) {
    ++m_playingTweenCount;
    tweener.OnComplete([this, tweenerType] { CountAnimation(tweenerType); });
    counts = true;
  }
  // Done before the tween starts, because the start callback below reads m_animation.
  if (agileData && !agileData->clipName.empty()) PrepareClip();
  // Points at the member for this channel, so the start callback can leave its effect where
  // StopStartEffects finds it.
  std::shared_ptr<EffectBase>* slot = nullptr;
  switch (tweenerType) {
    case UITweenType::Pos:
      slot = &m_effectStartPos;
      break;
    case UITweenType::Scale:
      slot = &m_effectStartScale;
      break;
    case UITweenType::Alpha:
      slot = &m_effectStartAlpha;
      break;
    case UITweenType::Rotate:
      slot = &m_effectStartRotation;
      break;
    case UITweenType::Color:
      slot = &m_effectStartColor;
      break;
  }
  // Name and effect data are copied into the callback, since agileData may hold another record by
  // the time the tween starts.
  const std::string clipName = agileData ? agileData->clipName : std::string();
  TweenerEffectData fx = effect;
  tweener.OnStart([this, clipName, fx, slot] {
    if (engine::LegacyAnimation* anim = m_animation.get()) {
      anim->playAutomatically = false;
      if (anim->Play(clipName)) {
        if (engine::AnimationState* st = anim->GetState(clipName)) {
          st->time = 0;
          anim->Sample();
          // The clip runs at the inverse of the time scale: 2 gives speed 0.5. A scale of 0 would
          // divide by zero and falls back to 1.
          st->speed = m_timeScale != 0 ? 1 / m_timeScale : 1;
          anim->SampleClip(st->clip(), 0);
        }
      }
      // PrepareClip left the component disabled so that the clip waits for the tween's start; this
      // turns it on.
      anim->SetEnabled(true);
    }
    if (!IsBlank(fx.effect)) PlayParticle(fx, *slot);
  });
  tweener.PlayForward();
  return counts;
}

void UIAgileObject::PrepareClip() {
  const std::string& clipName = agileData->clipName;
  // Uses the component found earlier, then one on the object or below it, and adds one as the last
  // resort. Each channel of a record comes through here, so later channels find it cached.
  engine::LegacyAnimation* anim = m_animation.get();
  if (!anim) anim = gameObject()->GetComponentInChildren<engine::LegacyAnimation>(false);
  if (!anim) anim = gameObject()->AddComponent<engine::LegacyAnimation>();
  m_animation = anim;
  engine::AnimationClipPtr clip = anim->GetClip(clipName);
  // A clip loaded from the bundles is added to the component under its name, so the next GetClip
  // can find it.
  if (!clip) {
    clip = BundleAssets::GetAnimationClip(clipName);
    if (clip) anim->AddClip(clip, clipName);
  }
  if (!clip) {
    GameDebug::LogError(DebugTag, "找不 Animation 动画文件:" + clipName);
    // Without a clip there is nothing for the tween start to play.
    m_animation = nullptr;
    return;
  }
  anim->SetClip(clip);
  anim->SetEnabled(false);
}

void UIAgileObject::PlayParticle(const TweenerEffectData& effectData, std::shared_ptr<EffectBase>& slot) {
  if (!EffectManager::Instance) return;
  std::shared_ptr<ParticleEffect> fx = EffectManager::Instance->CreateEffect<ParticleEffect>(effectData.effect);
  // The effect is drawn one step in front of or behind the depth given to PlayingDepth: with depth
  // 10, Front gives 11 and the other setting 9. None leaves the sorting untouched.
  if (effectData.sort != TweenEffectSorting::None) {
    if (engine::GameObject* obj = fx->EffectObj()) {
      auto* group = obj->GetComponent<engine::SortingGroup>();
      if (!group) group = obj->AddComponent<engine::SortingGroup>();
      group->sortingOrder = m_sortingOrder + (effectData.sort == TweenEffectSorting::Front ? 1 : -1);
    }
  }
  fx->SetOffset(effectData.offset)
      .SetDelay(effectData.delay)
      .SetTarget(gameObject(), effectData.asChild, false)
      .SetScale(effectData.scale)
      .SetLayer(gameObject()->layer);
  fx->Play();
  slot = fx;
}

void UIAgileObject::CountAnimation(UITweenType tweenerType) {
  ++m_playedTweenCount;
  // Callbacks may not lengthen the running sequence. The queue length is noted here, and check
  // throws if it has grown after a callback.
  const size_t queued = m_playSequence.size();
  auto check = [&] {
    if (m_playSequence.size() > queued)
      throw std::runtime_error("AgileObject Error! " + (m_currentAgile ? m_currentAgile->Id : std::string()) +
                               " 不能在回调中改变动画播放序列!");
  };
  // With three finite tweens the first two completions stop here after reporting 1 and 2; the
  // third goes on and closes the record.
  if (m_playedTweenCount < m_playingTweenCount) {
    if (m_tweenCallback) m_tweenCallback(m_agileSubCode, m_playedTweenCount, tweenerType);
    check();
    return;
  }
  // Held locally because the callbacks below may replace agileData, while the end triggers must
  // come from the record that ended.
  const std::shared_ptr<AgileData> data = agileData;
  if (data) {
    // Writes the exact end value if the closing tween is a colour or alpha one; tweens that
    // finished earlier get no such write.
    if (tweenerType == UITweenType::Color && data->colorData) SetColorValue(data->colorData->to);
    if (tweenerType == UITweenType::Alpha && data->alphaData) SetAlphaValue(data->alphaData->to);
  }
  if (m_tweenCallback) m_tweenCallback(m_agileSubCode, m_playedTweenCount, tweenerType);
  State = AnimState::Played;
  check();
  SafeCall::Call(m_animationCallback, m_agileSubCode);
  check();
  if (data) RunStaticTriggers(data->endTriggerObj, data->endTrigger, data->endTriggerCount);
  if (!m_playSequence.empty()) {
    std::shared_ptr<AgileData> next = m_playSequence.front();
    m_playSequence.pop_front();
    // Closing the sequence makes Play start the record at once, whatever State a callback has
    // left; otherwise it could go back into the queue.
    m_openSequence = false;
    Play(next);
    return;
  }
  // From here on the whole agile has ended, not just a record.
  RunDynamicTriggers(false);
  StopStartEffects();
  m_agileSubCode = 0;
  if (engine::LegacyAnimation* anim = m_animation.get()) {
    anim->Stop();
    anim->SetEnabled(false);
  }
  m_animation = nullptr;
  OnComplete();
  // Lasts for one completed agile and has to be set again for the next. The finished and sub-item
  // callbacks stay until they are replaced or cleared.
  m_tweenCallback = nullptr;
  if (m_resetOriginal) {
    // Runs before the finished callback, so that callback sees the restored object and its own
    // changes are not overwritten.
    ResetToOriginalValue();
    m_resetOriginal = false;
  }
  SafeCall::Call(m_finishedCallback);
  LeavePlayingSet();
}

void UIAgileObject::OnComplete() { m_agileName.clear(); }

void UIAgileObject::StopStartEffects() {
  for (auto* e :
       {&m_effectStartPos, &m_effectStartScale, &m_effectStartRotation, &m_effectStartAlpha, &m_effectStartColor}) {
    // Channels without an effect hold null and are skipped; the reset drops the handle, so a
    // second call has nothing to stop.
    if (*e) (*e)->Stop(true);
    e->reset();
  }
}

void UIAgileObject::LeavePlayingSet() { m_playingAgiles.erase(this); }

// ---------------------------------------------------------------------------------------------
// Triggers

void UIAgileObject::RunStaticTriggers(const std::vector<std::string>& objs, const std::vector<std::string>& agiles,
                                      int count) {
  // Pairs objs[i] with agiles[i]. With a count of 3 and lists of 2, two triggers are handled and
  // the third index logs and returns. A missing object is logged and skipped, an inactive one
  // skipped silently.
  for (int i = 0; i < count; ++i) {
    if (i >= static_cast<int>(objs.size()) || i >= static_cast<int>(agiles.size())) {
      // The record promises more pairs than it lists: run what is there.
      GameDebug::LogError(DebugTag,
                          m_agileName + ": trigger count " + std::to_string(count) + " is larger than its lists");
      return;
    }
    engine::GameObject* obj = FindSceneObject(objs[i]);
    if (!obj) {
      GameDebug::LogError(DebugTag, "<color=green>" + m_agileName +
                                        "</color> could no found trigger object:<color=red>" + objs[i] + "</color>");
      continue;
    }
    if (!obj->activeInHierarchy()) continue;
    InitTrigger(obj, agiles[i], nullptr, true);
  }
}

void UIAgileObject::RunDynamicTriggers(bool start) {
  // A copy of the shared pointer keeps this deque alive and fixed for the loop, even if a
  // triggered play gives this object another queue.
  TriggerQueue queue = start ? m_startTriggers : m_endTriggers;
  if (queue->empty()) return;
  std::shared_ptr<TriggerGroup> group = queue->front();
  // Removed before any target plays, because a main target takes over this same queue. With start
  // groups G1 and G2, this play takes G1, and its main target takes G2 in its own Play; with G1
  // still in front it would run again.
  queue->pop_front();
  // The group has been handed out, so a later SetTrigger throws instead of adding to it unnoticed.
  if (group == m_currentTrigger) m_currentTrigger = nullptr;
  for (const TriggerItem& item : *group) {
    engine::GameObject* target = item.TriggerTarget.get();
    if (!target) continue;
    InitTrigger(target, item.Agile, item.IsMain ? &queue : nullptr, start);
  }
}

UIAgileObject* UIAgileObject::InitTrigger(engine::GameObject* obj, const std::string& agile,
                                          const TriggerQueue* handOver, bool start) {
  UIAgileObject* other = obj->GetComponent<UIAgileObject>();
  if (!other) other = obj->AddComponent<UIAgileObject>();
  // An inactive target still gets the component but does not play, and its callbacks and queues
  // stay as they were.
  if (!obj->activeInHierarchy()) return other;
  other->m_resetOriginal = true;
  // Passed on so that triggers started by the target report to the same listener.
  other->m_onTriggerCallback = m_onTriggerCallback;
  // The target may outlive this object, so its callback holds a reference that is checked before
  // use, not a bare this. The assignment replaces any finished callback the target had.
  engine::Ref<UIAgileObject> self(this);
  other->m_finishedCallback = [self, agile] {
    UIAgileObject* me = self.get();
    if (me && me->m_onTriggerCallback) me->m_onTriggerCallback(agile);
  };
  // Must precede Play, which takes its start group from the queue at once.
  if (handOver) (start ? other->m_startTriggers : other->m_endTriggers) = *handOver;
  // Lets a target that is already playing be restarted instead of ignoring the trigger. The
  // setting stays on afterwards.
  other->EnableRepeat();
  other->Play(agile);
  return other;
}

// ---------------------------------------------------------------------------------------------
// Stopping

void UIAgileObject::KillChannelTweens(bool complete) {
  // Completing one tween may start the next record, whose tweens land in the same fields; they
  // are stopped too rather than left running unowned.
  for (int pass = 0; pass < 64; ++pass) {
    bool any = false;
    for (engine::Tween* t : {&m_tweenAlpha, &m_tweenColor, &m_tweenPos, &m_tweenRotate, &m_tweenScale}) {
      if (t->IsActive() && !t->IsComplete()) {
        any = true;
        // Kill runs on a copy of the handle, since a completion callback may put the next record's
        // tween into this field meanwhile. The pass limit bounds the loop if completions keep
        // starting new tweens.
        engine::Tween copy = *t;
        copy.Kill(complete);
      }
    }
    if (!any) return;
  }
}

void UIAgileObject::Stop(bool execComplete) {
  if (State == AnimState::Stoped) return;
  KillChannelTweens(execComplete);
  // Drops the handles of all channels, endless ones included.
  m_tweenPos = m_tweenScale = m_tweenAlpha = m_tweenRotate = m_tweenColor = engine::Tween();
  // Written last, because completions during the kill may have set Played, Playing or Looping.
  State = AnimState::Stoped;
}

void UIAgileObject::StopAll() {
  if (m_playingAgiles.empty()) return;
  // Stopping removes entries from the set and may destroy other objects, so the loop walks a copy
  // made of references and checks each one.
  std::vector<engine::Ref<UIAgileObject>> copy(m_playingAgiles.begin(), m_playingAgiles.end());
  for (auto& r : copy)
    if (UIAgileObject* o = r.get()) o->Stop(true);
  m_playingAgiles.clear();
}

void UIAgileObject::OnDisable() {
  // Stopped first: completing the tweens moves the object to the animation's end pose, so the
  // originals are put back only after that, or the reset would be undone.
  const bool reset = m_resetOriginal;
  LeavePlayingSet();
  // Completes the tweens only if the record still has some to finish: 1 of 3 played completes the
  // rest, 3 of 3 just stops.
  Stop(m_playedTweenCount < m_playingTweenCount);
  // Tests the flag as read before Stop, because a completion that ends the agile clears
  // m_resetOriginal.
  if (gameObject() && reset) {
    ResetToOriginalValue();
    m_resetOriginal = false;
  }
}

// If OnDisable has already run and nothing was played since, this finds the object stopped and the
// reset flag cleared, and changes nothing more.
void UIAgileObject::OnDestroy() { OnDisable(); }

// ---------------------------------------------------------------------------------------------
// Originals, alpha and colour

void UIAgileObject::SaveOriginalValue() {
  m_renders.clear();
  m_graphics.clear();
  m_renderOriginalAlphas.clear();
  m_graphicrenderOriginalAlphas.clear();
  m_canvansOriginalAlpha = 0;
  engine::GameObject* go = gameObject();
  std::shared_ptr<AgileData> first;
  // The first record using alpha or colour decides which targets are collected. Before the first
  // successful lookup there is no agile, so Prepare then saves the transform without any render
  // targets.
  if (m_currentAgile)
    for (const auto& d : m_currentAgile->datas)
      if (d && (d->useAlpha || d->useColor)) {
        first = d;
        break;
      }
  if (first) {
    std::vector<engine::SpriteRenderer*> renders;
    std::vector<engine::Graphic*> graphics;
    if (first->useAlpha) {
      m_canvasGroup = go->GetComponent<engine::CanvasGroup>();
      go->GetComponentsInChildren(renders, false);
      // A canvas group carries the alpha for the graphics, so they are collected only when there
      // is none. Sprite renderers are collected either way.
      if (!m_canvasGroup) go->GetComponentsInChildren(graphics, false);
    } else {
      go->GetComponentsInChildren(renders, false);
      go->GetComponentsInChildren(graphics, false);
    }
    for (auto* r : renders) {
      m_renders.emplace_back(r);
      // Alpha is the one colour component kept, so a reset brings back transparency and leaves
      // red, green and blue as they are.
      m_renderOriginalAlphas.push_back(r->color.a);
    }
    for (auto* g : graphics) {
      m_graphics.emplace_back(g);
      m_graphicrenderOriginalAlphas.push_back(g->color.a);
    }
  }
  if (engine::CanvasGroup* cg = m_canvasGroup.get()) m_canvansOriginalAlpha = cg->alpha;
  engine::Transform* t = transform();
  originalPos = t->position();
  originalLocalPos = t->localPosition();
  originalRotate = t->localEulerAngles();
  originalScale = t->localScale();
}

void UIAgileObject::ResetToOriginalValue() {
  if (!gameObject()) return;
  engine::Transform* t = transform();
  t->SetPosition(originalPos);
  // Written after the world position and therefore decides: if the parent has moved since the
  // save, the object returns to its place relative to the parent.
  t->SetLocalPosition(originalLocalPos);
  t->SetLocalScale(originalScale);
  t->SetLocalEulerAngles(originalRotate);
  // Set by alphaSet and colorSet; an object whose colours were never driven through them keeps its
  // current ones.
  if (!m_colorChange) return;
  for (size_t i = 0; i < m_renders.size() && i < m_renderOriginalAlphas.size(); ++i)
    if (auto* r = m_renders[i].get()) AppExtensions::SetAlpha(r, m_renderOriginalAlphas[i]);
  for (size_t i = 0; i < m_graphics.size() && i < m_graphicrenderOriginalAlphas.size(); ++i)
    if (auto* g = m_graphics[i].get()) g->SetAlpha(m_graphicrenderOriginalAlphas[i]);
  if (auto* cg = m_canvasGroup.get()) cg->alpha = m_canvansOriginalAlpha;
}

void UIAgileObject::SetAlphaValue(float alpha) {
  // With a canvas group the graphics are left alone and the group takes the value. Unlike
  // alphaSet, this neither stores the value nor marks it for the reset.
  if (auto* cg = m_canvasGroup.get()) {
    cg->alpha = alpha;
    for (auto& r : m_renders)
      if (auto* p = r.get()) p->SetAlpha(alpha);
  } else {
    for (auto& r : m_renders)
      if (auto* p = r.get()) p->SetAlpha(alpha);
    for (auto& g : m_graphics)
      if (auto* p = g.get()) p->SetAlpha(alpha);
  }
}

// Stores the value for alphaGet, writes it to every collected target and marks the colours as
// changed, so ResetToOriginalValue will restore the alphas.
void UIAgileObject::alphaSet(float alpha) {
  m_alphaValue = alpha;
  for (auto& r : m_renders)
    if (auto* p = r.get()) p->SetAlpha(alpha);
  for (auto& g : m_graphics)
    if (auto* p = g.get()) p->SetAlpha(alpha);
  if (auto* cg = m_canvasGroup.get()) cg->alpha = alpha;
  m_colorChange = true;
}

void UIAgileObject::SetColorValue(engine::Color color) {
  // The current record chooses the field: an hdr record writes materialColor, others the plain
  // colour. Without a colour record the plain colour is used. The whole colour is replaced, alpha
  // included.
  const bool hdr = agileData && agileData->colorData && agileData->colorData->hdr;
  for (auto& r : m_renders)
    if (auto* p = r.get()) (hdr ? p->materialColor : p->color) = color;
  for (auto& g : m_graphics)
    if (auto* p = g.get()) (hdr ? p->materialColor : p->color) = color;
}

void UIAgileObject::colorSet(engine::Color color) {
  m_colorValue = color;
  SetColorValue(color);
  // Lets ResetToOriginalValue put the saved alphas back.
  m_colorChange = true;
}

// A canvas group alone does not count, since it has an alpha but no colour to set.
bool UIAgileObject::HasColorTargets() const { return !m_renders.empty() || !m_graphics.empty(); }

// ---------------------------------------------------------------------------------------------
// Logging

void UIAgileObject::Print() const {
  GameDebug::Log(DebugTag, gameObject()->name() + " Playing = " + std::to_string(m_playingTweenCount) +
                               " Played = " + std::to_string(m_playedTweenCount));
}

void UIAgileObject::DebugError(std::string_view msg) const {
  // Uses m_agileName, which OnComplete clears, so a message after the end of an agile carries no
  // name.
  GameDebug::LogError(DebugTag, "提示: 物件<color=green> " + gameObject()->name() + " </color>的" + m_agileName + " " +
                                    std::string(msg));
}

}  // namespace lk
