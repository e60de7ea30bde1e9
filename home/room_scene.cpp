/*
 * Supplies the components that room templates carry: the fit of the room to the screen, the
 * staggered grow animation, the build effect and the camera curves. GrowAnimMaker hides its
 * GrowAnimSelector parts and starts them one after another, and where an animation is missing a
 * timer still delivers the callbacks, so a waiting caller goes on. BuildEffectMaker places its
 * effects at parts of the furniture and then moves them to the effect layer that RoomManager
 * finds. The readers registered at the end build these components from template JSON.
 */
#include "home/room_scene.h"

#include <algorithm>

#include "engine/component_registry.h"
#include "engine/particle.h"
#include "engine/scene_renderers.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/screen_adaption.h"
#include "framework/timer.h"
#include "home/room_manager.h"
#include "ui/agile_db.h"
#include "ui/agile_manager.h"
#include "ui/agile_modes.h"
#include "ui/effect_manager.h"

namespace lk {

namespace {
// Runs `fn` after `delay` seconds of game time; at the next timer pass for no delay, so a
// caller's callbacks never run inside its own call.
void After(float delay, std::function<void()> fn) { Timer::AddDelayFunc(std::max(delay, 0.0f), std::move(fn)); }
}  // namespace

// ---- Screen fit ----------------------------------------------------------------------------

std::unique_ptr<engine::Component> AdaptationRoom::Clone() const {
  auto c = std::make_unique<AdaptationRoom>();
  c->enabled = enabled;
  // Copied together with the three ratios derived from it, so a clone can run OnScreenChange
  // without a new SetRoomAdaptation call.
  c->m_room = m_room;
  c->activeAspect = activeAspect;
  c->maxAspect = maxAspect;
  c->minAspect = minAspect;
  return c;
}

// With an active area of 1080x1920 inside a picture of 1440x2560 the ratios are 0.5625 for
// activeAspect, 0.75 for maxAspect and about 0.42 for minAspect. Sizes of zero or less are turned
// away in OnScreenChange before the ratios are used.
void AdaptationRoom::SetRoomAdaptation(const RoomAdaptation& a) {
  m_room = a;
  activeAspect = static_cast<float>(a.activeWidth) / static_cast<float>(a.activeHeight);
  maxAspect = static_cast<float>(a.realWidth) / static_cast<float>(a.activeHeight);
  minAspect = static_cast<float>(a.activeWidth) / static_cast<float>(a.realHeight);
  OnScreenChange();
}

void AdaptationRoom::OnScreenChange() {
  // A screen change may arrive before a room has been set; there is nothing to fit then.
  if (!m_room) return;
  const ScreenAdaption& sa = ScreenAdaption::Instance();
  const float aspect = sa.Aspect;
  // Written as a negated comparison so that a NaN aspect is rejected as well.
  if (!(aspect > 0) || m_room->realWidth <= 0 || m_room->realHeight <= 0 || m_room->activeWidth <= 0 ||
      m_room->activeHeight <= 0) {
    GameDebug::LogError("AdaptationRoom", "cannot fit the room: screen aspect " + std::to_string(aspect) + ", room " +
                                              std::to_string(m_room->realWidth) + "x" +
                                              std::to_string(m_room->realHeight));
    return;
  }
  // The visible size in game units: a screen at least as wide as the default keeps GameHeight and
  // widens, a narrower one keeps GameWidth and grows taller. A GameHeight of 1920 at aspect 0.75
  // gives 1440x1920.
  if (aspect >= sa.DefaultAspect) {
    screenHeight = sa.GameHeight;
    screenWidth = sa.GameHeight * aspect;
  } else {
    screenWidth = sa.GameWidth;
    screenHeight = sa.GameWidth / aspect;
  }
  // Between minAspect and maxAspect the whole active area stays visible and the surrounding
  // picture fills the rest. Beyond those limits the picture would end before the screen edge, so
  // its real size is fitted instead and part of the active area may be cut. For a 1440 wide
  // picture with maxAspect 0.75, a screen of 1536x1920 has aspect 0.8 and scales by 1536 / 1440,
  // about 1.07.
  float s;
  if (aspect > maxAspect)
    s = screenWidth / static_cast<float>(m_room->realWidth);
  else if (aspect < minAspect)
    s = screenHeight / static_cast<float>(m_room->realHeight);
  else if (aspect >= activeAspect)
    s = screenHeight / static_cast<float>(m_room->activeHeight);
  else
    s = screenWidth / static_cast<float>(m_room->activeWidth);
  transform()->SetLocalScale({s, s, s});
}

// The scaled width of the full picture, not of the active area; 0 until a room has been set.
float AdaptationRoom::GetRoomWidth() const {
  return m_room ? static_cast<float>(m_room->realWidth) * transform()->localScale().x : 0.0f;
}

float AdaptationRoom::GetRoomHeight() const {
  return m_room ? static_cast<float>(m_room->realHeight) * transform()->localScale().y : 0.0f;
}

// ---- Grow animation ------------------------------------------------------------------------

std::unique_ptr<engine::Component> GrowAnimSelector::Clone() const {
  auto c = std::make_unique<GrowAnimSelector>();
  c->enabled = enabled;
  c->agile = agile;
  c->alpha = alpha;
  c->scale = scale;
  c->position = position;
  c->rotation = rotation;
  c->color = color;
  return c;
}

// An empty name for another selection sends Play down its path without animation.
std::string GrowAnimSelector::GetAgileName() const { return agile == SelectAgile::BasicAgile ? "GrowAnim" : ""; }

// Rotation and color count as chosen only if the selected animation has such a channel, so ticking
// rotation alone can still mean that nothing moves. Play merely logs this and goes on.
bool GrowAnimSelector::NoChannelChosen() const {
  return !alpha && !scale && !position && (!rotation || NoRotationAgile(agile)) && (!color || NoColorAgile(agile));
}

void GrowAnimSelector::Play(float delay, std::function<void()> onStart, std::function<void()> onComplete) {
  if (NoChannelChosen()) GameDebug::Log(kTag, "至少要勾选一个动画播放类型!");
  const std::string name = GetAgileName();
  AgileDB* db = AgileDB::Instance();
  if (name.empty() || !db || !db->GetAgile(name)) {
    GameDebug::LogError(kTag, "the grow animation \"" + name + "\" is not in the agile database; " +
                                  gameObject()->name() + " appears without it");
    // No end effect is asked for here, because PlayGrowAgile has already folded it into the
    // onComplete of its last part.
    GrowAnimMaker::PlayWithoutGrowth(gameObject(), delay, std::move(onStart), std::move(onComplete), false);
    return;
  }
  auto& mode = AgileManager::Mode2(name, gameObject());
  // Ignore takes the channels to leave out, hence the negations; the arguments must stay in the
  // order position, scale, alpha, rotation, color.
  mode.Ignore(!position, !scale, !alpha, !rotation, !color);
  if (delay > 0) mode.Delay(delay);
  std::function<void()> start = SafeCall::Once(std::move(onStart));
  mode.OnStart([start](engine::GameObject*) {
    if (start) start();
  });
  if (onComplete) mode.OnAllComplete(SafeCall::Once(std::move(onComplete)));
  mode.Play();
}

std::unique_ptr<engine::Component> GrowAnimMaker::Clone() const {
  auto c = std::make_unique<GrowAnimMaker>();
  c->enabled = enabled;
  return c;
}

void GrowAnimMaker::PlayGrowAgile(float delay, std::function<void()> onStart, std::function<void()> onComplete,
                                  bool needEndEffect) {
  std::function<void()> complete = std::move(onComplete);
  if (needEndEffect) {
    // Held as a Ref and tested in the callback, since the furniture may be destroyed while its
    // parts are still growing.
    engine::Ref<engine::GameObject> self = gameObject();
    // The capture copies the old complete before the assignment replaces it, so the wrapper calls
    // the caller's callback and not itself.
    complete = [complete, self] {
      if (complete) complete();
      if (self) PlayEndEffectAt(self.get());
    };
  }
  std::vector<GrowAnimSelector*> parts;
  AppExtensions::FindComponents<GrowAnimSelector>(transform(), parts);
  // All parts are hidden up front; otherwise those with a later start would stand there finished
  // while the first one grows.
  for (GrowAnimSelector* p : parts) p->gameObject()->SetActive(false);
  if (parts.empty()) {
    GameDebug::LogError("GrowAnimMaker", gameObject()->name() + " has no growing parts; it appears at once");
    // No object is passed because there is no hidden part to show, and the end effect is already
    // inside complete.
    PlayWithoutGrowth(nullptr, delay, std::move(onStart), std::move(complete), false);
    return;
  }
  // Parts grow from back to front by sorting order; a part without a sprite renderer counts as 0.
  auto order = [](const GrowAnimSelector* p) {
    const auto* r = p->gameObject()->GetComponent<engine::SpriteRenderer>();
    return r ? r->sortingOrder : 0;
  };
  std::stable_sort(parts.begin(), parts.end(),
                   [&](const GrowAnimSelector* a, const GrowAnimSelector* b) { return order(a) < order(b); });
  const size_t last = parts.size() - 1;
  for (size_t k = 0; k < parts.size(); ++k) {
    // Part k starts at delay + k * kPartInterval, so part 3 waits three intervals longer than part
    // 0. The first part gets onStart and the last gets complete; a single part gets both. Each
    // move happens just in the branch that is taken, so the callback is still intact when its part
    // comes up.
    parts[k]->Play(delay + kPartInterval * static_cast<float>(k), k == 0 ? std::move(onStart) : nullptr,
                   k == last ? std::move(complete) : nullptr);
  }
}

void GrowAnimMaker::PlayEndEffect() { PlayEndEffectAt(gameObject()); }

void GrowAnimMaker::PlayEndEffectAt(engine::GameObject* obj) {
  if (!EffectManager::Instance || !obj) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(kEndEffect);
  effect->SetTarget(obj, true, false);
  effect->SetScale({1, 1, 1});
  effect->SetLocalPosition({0, 0, 0});
  effect->Play();
}

void GrowAnimMaker::PlayWithoutGrowth(engine::GameObject* obj, float delay, std::function<void()> onStart,
                                      std::function<void()> onComplete, bool needEndEffect) {
  engine::Ref<engine::GameObject> target = obj;
  // The callbacks run even when the target is gone by then; showing it and playing the effect are
  // the steps that need it. The object is shown before onStart, so that callback finds it active.
  After(delay, [target, onStart = std::move(onStart), onComplete = std::move(onComplete), needEndEffect] {
    if (target) target->SetActive(true);
    if (onStart) onStart();
    if (onComplete) onComplete();
    if (needEndEffect && target) PlayEndEffectAt(target.get());
  });
}

// ---- Build effect --------------------------------------------------------------------------

std::unique_ptr<engine::Component> BuildEffectMaker::Clone() const {
  auto c = std::make_unique<BuildEffectMaker>();
  c->enabled = enabled;
  c->EffectStr = EffectStr;
  c->effectList = effectList;
  return c;
}

void BuildEffectMaker::BuildEffect::Refresh(engine::GameObject* effectObj) const {
  if (!effectObj) return;
  std::vector<engine::ParticleSystem*> systems;
  AppExtensions::FindComponents<engine::ParticleSystem>(effectObj->transform(), systems);
  for (engine::ParticleSystem* ps : systems) {
    if (!ps->shape.enabled) continue;
    // Systems named SmokeB spread 20 percent wider: a size of {2, 1} gives them {2.4, 1.2} times
    // shapeTime, and the others {2, 1} times shapeTime.
    const float k = ps->gameObject()->name() == "SmokeB" ? 1.2f : 1.0f;
    ps->shape.scale = {k * size.x * shapeTime, k * size.y * shapeTime, 0};
  }
}

// An entry names the maker's own object by its name or by the template's: the room display names
// a furniture's object "Obj<id>_<template>".
bool BuildEffectMaker::NamesMaker(const std::string& part) const {
  const std::string& own = gameObject()->name();
  if (part == own) return true;
  if (own.rfind("Obj", 0) != 0) return false;
  // For Obj12_sofa the digits end at position 5, the underscore, and the rest equals sofa.
  // Obj_sofa does not match, because i stays at 3 without a digit.
  size_t i = 3;
  while (i < own.size() && own[i] >= '0' && own[i] <= '9') ++i;
  return i > 3 && i < own.size() && own[i] == '_' && own.compare(i + 1, std::string::npos, part) == 0;
}

void BuildEffectMaker::PlayEffect() {
  if (!EffectManager::Instance) return;
  // May be null when the scene has no effect layer; the effects then stay with their target.
  engine::Transform* layer = RoomManager::GetEffectDepthLayer();
  for (const BuildEffect& entry : effectList) {
    auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(kEffect);
    entry.Refresh(effect->EffectObj());
    engine::Transform* parent = transform();
    // An empty parent or the maker's own name means the furniture itself, and a part that cannot
    // be found falls back to it as well, so the burst is still seen.
    if (!entry.parent.empty() && !NamesMaker(entry.parent)) {
      parent = AppExtensions::FindTransform(transform(), entry.parent);
      if (!parent) {
        GameDebug::LogError("BuildEffectMaker", gameObject()->name() + " has no part " + entry.parent +
                                                    "; the effect bursts at the furniture");
        parent = transform();
      }
    }
    effect->SetTarget(parent->gameObject(), true, false);
    effect->SetScale({entry.scale, entry.scale, 0});
    effect->SetLocalPosition({entry.offset.x, entry.offset.y, 0});
    // Moved after scale and offset are set, because those are meant relative to the target; set
    // afterwards they would be relative to the layer.
    if (engine::GameObject* obj = effect->EffectObj(); obj && layer) obj->transform()->SetParent(layer, true);
    effect->Play();
  }
}

// ---- Camera curves -------------------------------------------------------------------------

std::unique_ptr<engine::Component> CameraFocusCurve::Clone() const {
  auto c = std::make_unique<CameraFocusCurve>();
  c->enabled = enabled;
  c->focusDuration = focusDuration;
  c->focusCurve = focusCurve;
  c->backDuration = backDuration;
  c->backCurve = backCurve;
  return c;
}

// ---- Template readers ----------------------------------------------------------------------

void RegisterRoomSceneComponents() {
  using engine::PrefabContext;
  using json = nlohmann::json;
  namespace F = engine::PrefabField;
  // Templates refer to the components by these strings, so renaming one here breaks the templates
  // that use it.
  auto& reg = engine::ComponentRegistry::Get();
  reg.Register("AdaptationRoom", [](const json&, PrefabContext&) -> std::unique_ptr<engine::Component> {
    return std::make_unique<AdaptationRoom>();
  });
  reg.Register("GrowAnimMaker", [](const json&, PrefabContext&) -> std::unique_ptr<engine::Component> {
    return std::make_unique<GrowAnimMaker>();
  });
  reg.Register("GrowAnimSelector", [](const json& j, PrefabContext&) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<GrowAnimSelector>();
    // A missing field takes the first selection, and the channel flags below default to true, so
    // an entry without fields animates all five channels.
    c->agile = static_cast<GrowAnimSelector::SelectAgile>(F::Enum(j, "agile", 0, {"BasicAgile"}));
    c->alpha = F::Bool(j, "alpha", true);
    c->scale = F::Bool(j, "scale", true);
    c->position = F::Bool(j, "position", true);
    c->rotation = F::Bool(j, "rotation", true);
    c->color = F::Bool(j, "color", true);
    return c;
  });
  reg.Register("BuildEffectMaker", [](const json& j, PrefabContext& ctx) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<BuildEffectMaker>();
    c->EffectStr = F::String(j, "EffectStr", "");
    // The iterator is used only after F::Has confirms the field, so a template without effectList
    // gives a maker with no effects.
    if (auto it = j.find("effectList"); F::Has(j, "effectList")) {
      if (!it->is_array()) ctx.Fail("effectList is not a list");
      for (const json& e : *it) {
        if (!e.is_object()) ctx.Fail("an effectList entry is not an object");
        BuildEffectMaker::BuildEffect b;
        // The defaults describe a burst of normal size at the furniture's own position. shapeTime
        // is not read from the template and keeps the value BuildEffect gives it.
        b.parent = F::String(e, "parent", "");
        b.size = F::Vec2(e, "size", {1, 1});
        b.scale = F::Float(e, "scale", 1);
        b.offset = F::Vec2(e, "offset", {0, 0});
        c->effectList.push_back(std::move(b));
      }
    }
    return c;
  });
  reg.Register("CameraFocusCurve", [](const json& j, PrefabContext&) -> std::unique_ptr<engine::Component> {
    auto c = std::make_unique<CameraFocusCurve>();
    c->focusDuration = F::Float(j, "focusDuration", 0.5f);
    c->backDuration = F::Float(j, "backDuration", 0.5f);
    // Without the field, the curve the component was constructed with stays in place.
    if (F::Has(j, "focusCurve")) c->focusCurve = engine::AnimationCurve::FromJson(j.at("focusCurve"));
    if (F::Has(j, "backCurve")) c->backCurve = engine::AnimationCurve::FromJson(j.at("backCurve"));
    return c;
  });
}

}  // namespace lk
