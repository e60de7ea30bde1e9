/*
 * Plays an animation on a fly object taken from a pool, showing either a sprite or an object the
 * caller hands in. The chained calls store kind, points and start values on the builder, with
 * world points converted to the agile camera's space as they come in. PlayAgile then gets the fly
 * object, dresses it, starts the merged builders on top of it and plays. When the animation ends,
 * the finished callback leads to Release, which gives back the fly object and the carried object
 * and puts the builder in its pool. Prepare must come first on a reused builder, because values of
 * the last use stay in it until then.
 */
#include <stdexcept>

#include "engine/camera_component.h"
#include "engine/log.h"
#include "engine/scene_renderers.h"
#include "engine/screen.h"
#include "framework/app_extensions.h"
#include "framework/scene_object_pool.h"
#include "ui/agile_modes.h"

namespace lk {

using Mode1Agile = AgileManager::Mode1Agile;

// m_currentMerges points into the builder itself, which works because BaseMode forbids copying. It
// is never null, so MergeBrother may be called before any Merge.
Mode1Agile::Mode1Agile() : m_currentMerges(&m_ownMerges) {}

// defaultPos marks a value as not set, so PlayAgile skips it.
void Mode1Agile::ClearStartValues() { m_startWorldPos = m_startLocalPos = m_startRotate = m_startScale = defaultPos; }

// Clears what Reset leaves alone: kind, image, parents, carried object and merge groups.
// m_currentMerges has to be pointed back at m_ownMerges here, since clearing m_mergeItems destroys
// the group it may refer to.
Mode1Agile& Mode1Agile::Prepare(const std::string& agileName) {
  Reset();
  m_isWorking = true;
  m_mode1Type = AgileMode1Type::None;
  m_agileName = agileName;
  m_startTime = AgileManager::Now();
  m_image.clear();
  m_scale = {0, 0};
  ClearStartValues();
  m_startAlpha = 1;
  m_parent = nullptr;
  m_saveParent = nullptr;
  m_obj = nullptr;
  m_mergeItems.clear();
  m_ownMerges.clear();
  m_currentMerges = &m_ownMerges;
  m_riding = false;
  return *this;
}

void Mode1Agile::Reset() {
  BaseMode::Reset();
  m_order = AgileOrder::Low;
  ClearStartValues();
}

// Keeps the kind, the carried object and the parent of the play before. After an Image play the
// next one must therefore be Image again, and needs a new Image call because the sprite name is
// emptied.
void Mode1Agile::GoOnStep(const std::string& agile) {
  BaseMode::GoOnStep(agile);
  m_agileName = agile;
  m_startTime = AgileManager::Now();
  m_image.clear();
  m_scale = {0, 0};
  ClearStartValues();
}

// Chooses the Object kind without an object to carry; PlayAgile then leaves the fly object's
// content as it is.
Mode1Agile& Mode1Agile::Object() {
  if (m_mode1Type == AgileMode1Type::Image) throw std::runtime_error("调用错误!Object和Image为互斥方法!");
  m_mode1Type = AgileMode1Type::Object;
  return *this;
}

Mode1Agile& Mode1Agile::Object(GameObject* obj) {
  if (m_mode1Type == AgileMode1Type::Image) throw std::runtime_error("调用错误!Object和Image为互斥方法!");
  m_obj = obj;
  m_mode1Type = AgileMode1Type::Object;
  return *this;
}

Mode1Agile& Mode1Agile::Image(const std::string& spriteName) {
  if (m_mode1Type == AgileMode1Type::Object) throw std::runtime_error("调用错误!Object和Image为互斥方法!");
  m_image = spriteName;
  m_mode1Type = AgileMode1Type::Image;
  return *this;
}

Mode1Agile& Mode1Agile::Image(const std::string& spriteName, engine::Vector2 sacle) {
  if (m_mode1Type == AgileMode1Type::Object) throw std::runtime_error("调用错误!当Atlas为Object时 不能调用Image");
  m_scale = sacle;
  m_image = spriteName;
  m_mode1Type = AgileMode1Type::Image;
  return *this;
}

Mode1Agile& Mode1Agile::Order(AgileOrder o) {
  m_order = o;
  return *this;
}

// Swaps the name alone, whereas GoOn also restarts the start time and drops the image and start
// values.
Mode1Agile& Mode1Agile::ChangeAgile(const std::string& agile) {
  m_agileName = agile;
  return *this;
}

// Hides an object that was already given; one passed to Object after Delay is not touched here.
void Mode1Agile::DelayStep(float dely) {
  m_delay = dely;
  // Shown again when the play starts.
  if (dely > 0)
    if (GameObject* o = m_obj.get()) o->SetActive(false);
}

// A null parent means the fly object stays where it is. A depth of 1 or less counts as not given,
// and PlayAgile then takes the default for m_order.
Mode1Agile& Mode1Agile::Depth(engine::Transform* parent, int depth) {
  m_parent = parent ? parent->gameObject() : nullptr;
  m_agileOrder = depth;
  return *this;
}

Mode1Agile& Mode1Agile::SetStartPos(Vector3 pos) {
  m_startWorldPos = CarryOver(pos);
  return *this;
}
// Kept unconverted, because PlayAgile adds it to the fly object's local position as an offset.
Mode1Agile& Mode1Agile::SetStartLocalPos(Vector3 localpos) {
  m_startLocalPos = localpos;
  return *this;
}
Mode1Agile& Mode1Agile::SetStartScale(Vector3 scale) {
  m_startScale = scale;
  return *this;
}
Mode1Agile& Mode1Agile::SetStartRotate(Vector3 rotate) {
  m_startRotate = rotate;
  return *this;
}

// Returns the first camera marked AgileWorkingCamera on whose screen the point falls, edges
// included: at 1920x1080 a point landing on (1920, 0) is accepted, one on (1921, 0) goes to the
// next camera. If none matches, the first camera of the list is used, marked or not, and the main
// camera when the list is empty. Also refreshes the screen size kept in AgileManager.
engine::Camera& Mode1Agile::GetWorkingCamera(Vector3 worldPos) {
  const float w = static_cast<float>(engine::Screen::width());
  const float h = static_cast<float>(engine::Screen::height());
  AgileManager::screenWidth = w;
  AgileManager::screenHeight = h;
  const auto& cams = engine::SceneCamera::allCameras();
  for (engine::SceneCamera* c : cams) {
    if (!c->gameObject() || !c->gameObject()->GetComponent<AgileWorkingCamera>()) continue;
    const Vector3 s = c->camera().WorldToScreenPoint(worldPos);
    if (s.x >= 0 && s.x <= w && s.y >= 0 && s.y <= h) return c->camera();
  }
  return cams.empty() ? engine::Camera::Main() : cams.front()->camera();
}

engine::Vector3 Mode1Agile::CarryOver(Vector3 point, const engine::Camera& from) {
  return AgileManager::AgileCamera().ScreenToWorldPoint(from.WorldToScreenPoint(point));
}

// Sets the start point and first target. MoveFromTo(a, b).ThenMoveTo(c) leaves a in m_from and b,
// c in m_to, each converted. The flag is shared with MoveFromToByScreen, so one of the two may be
// called, once.
void Mode1Agile::MoveFromToStep(Vector3 from, Vector3 to) {
  if (m_fromToCallFlag) throw std::runtime_error("MoveFromTo只能调用一次！");
  m_fromToCallFlag = true;
  // Both cameras are chosen before either point is converted.
  engine::Camera& fromCam = GetWorkingCamera(from);
  engine::Camera& toCam = GetWorkingCamera(to);
  m_from = CarryOver(from, fromCam);
  m_to.push_back(CarryOver(to, toCam));
}

// Screen points need no source camera. Depth is fixed at 0 here, while ThenMoveToByScreen passes
// on the z it is given.
Mode1Agile& Mode1Agile::MoveFromToByScreen(engine::Vector2 from, engine::Vector2 to) {
  if (m_fromToCallFlag) throw std::runtime_error("MoveFromTo只能调用一次！");
  m_fromToCallFlag = true;
  engine::Camera& cam = AgileManager::AgileCamera();
  m_from = cam.ScreenToWorldPoint({from.x, from.y, 0});
  m_to.push_back(cam.ScreenToWorldPoint({to.x, to.y, 0}));
  return *this;
}

void Mode1Agile::ThenMoveToStep(Vector3 to) {
  if (!m_fromToCallFlag) throw std::runtime_error("调用MoveFromTo后才能调用ThenMoveTo");
  m_to.push_back(CarryOver(to));
}

Mode1Agile& Mode1Agile::ThenMoveToByScreen(Vector3 to) {
  if (!m_fromToCallFlag) throw std::runtime_error("调用FromTo后才能调用ThenTo");
  m_to.push_back(AgileManager::AgileCamera().ScreenToWorldPoint(to));
  return *this;
}

// Takes a world point with z 0 and adds a target without setting m_fromToCallFlag, so ThenMoveTo
// still throws after it.
void Mode1Agile::MoveToStep(engine::Vector2 to) { m_to.push_back(CarryOver({to.x, to.y, 0})); }

void Mode1Agile::RotateToPositionStep(Vector3 targetPos, Vector3 startRotateOffSet) {
  m_rotateToPos = CarryOver(targetPos);
  m_rotateStartOffset = startRotateOffSet;
}

// Merge groups --------------------------------------------------------------------------------

Mode1Agile& Mode1Agile::MakeMerged(const std::string& agileName) {
  auto made = std::make_unique<Mode1Agile>();
  Mode1Agile& m = *made;
  AgileManager::s_builders.push_back(std::move(made));
  return m.Prepare(agileName);
}

// Opens a new group, which later MergeBrother calls extend. The pointer to it survives further
// Merge calls because adding at the end of a deque does not move its elements.
Mode1Agile& Mode1Agile::Merge(Mode1Agile& mode1) {
  m_mergeItems.emplace_back();
  m_mergeItems.back().push_back(&mode1);
  m_currentMerges = &m_mergeItems.back();
  return *this;
}
Mode1Agile& Mode1Agile::Merge(const std::string& agileName) { return Merge(MakeMerged(agileName).Object()); }
Mode1Agile& Mode1Agile::Merge(const std::string& agileName, const std::string& spriteName) {
  return Merge(MakeMerged(agileName).Image(spriteName));
}
Mode1Agile& Mode1Agile::Merge(const std::string& agileName, const std::string& spriteName, engine::Vector2 size) {
  return Merge(MakeMerged(agileName).Image(spriteName, size));
}
Mode1Agile& Mode1Agile::MergeBrother(Mode1Agile& mode1) {
  m_currentMerges->push_back(&mode1);
  return *this;
}
Mode1Agile& Mode1Agile::MergeBrother(const std::string& agileName) {
  return MergeBrother(MakeMerged(agileName).Object());
}
Mode1Agile& Mode1Agile::MergeBrother(const std::string& agileName, const std::string& spriteName) {
  return MergeBrother(MakeMerged(agileName).Image(spriteName));
}
Mode1Agile& Mode1Agile::MergeBrother(const std::string& agileName, const std::string& spriteName,
                                     engine::Vector2 size) {
  return MergeBrother(MakeMerged(agileName).Image(spriteName, size));
}

// Play and release ----------------------------------------------------------------------------

UIAgileObject* Mode1Agile::GetAgile() { return Get(m_mode1Type); }

engine::Transform* Mode1Agile::GetTrans() const {
  UIAgileObject* a = m_agileObj.get();
  return a ? a->transform() : nullptr;
}

void Mode1Agile::Ride(GameObject* fly, GameObject* parent) {
  if (!fly || !parent) return;
  engine::Transform* t = fly->transform();
  t->SetParent(parent->transform(), true);
  t->SetLocalScale({1, 1, 1});
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalEulerAngles({0, 0, 0});
}

void Mode1Agile::PlayAgile() {
  // Without a fly object there is nothing to release, so just the builder goes back.
  if (!PlayCommon()) {
    engine::Log::Error("AgileObject:" + m_agileName + " not found!");
    ReturnToPool();
    return;
  }
  UIAgileObject* agile = m_agileObj.get();
  GameObject* fly = agile->gameObject();
  engine::Transform* ft = fly->transform();
  agile->SetEnabled(true);
  ft->SetLocalScale(defaultScale);

  auto* group = fly->GetComponent<engine::SortingGroup>();
  // 1 is the initial value of m_agileOrder, so a greater one is taken as the caller's choice.
  if (m_agileOrder > 1) {
    if (group) group->sortingOrder = m_agileOrder;
  } else {
    m_agileOrder = GetDefaultAgileOrder(m_order);
    if (group) group->sortingOrder = m_agileOrder;
    agile->m_sortingOrder = m_agileOrder;
  }

  // Drops the renderer of an earlier play, so that Release cannot switch off the wrong one.
  m_playRenderer = nullptr;
  if (m_mode1Type == AgileMode1Type::Image) {
    // The search includes inactive children, since Release switches the sprite's object off.
    if (auto* sr = fly->GetComponentInChildren<engine::SpriteRenderer>(true)) {
      m_playRenderer = sr;
      sr->gameObject()->SetActive(true);
      AppExtensions::SetSprite(sr, m_image);
      AppExtensions::SetAlpha(sr, m_startAlpha);
      // A zero size means none was given. A size of (2, 3) gives the local scale (2, 3, 0).
      const bool unit = m_scale.x == 0 && m_scale.y == 0;
      ft->SetLocalScale(unit ? defaultScale : Vector3{m_scale.x, m_scale.y, 0});
    }
  } else if (m_mode1Type == AgileMode1Type::Object) {
    if (GameObject* o = m_obj.get()) {
      AppExtensions::SetLayer(o, fly->layer);
      engine::Transform* ot = o->transform();
      if (ot->parent() != ft) ot->SetParent(ft, false);
      if (ot->isRect()) ft->SetLocalScale({1, 1, 1});
      ot->SetLocalScale({1, 1, 1});
      ot->SetLocalPosition({0, 0, 0});
      ot->SetLocalEulerAngles({0, 0, 0});
      o->SetActive(true);
    }
  }

  // Merge groups: the first rides on this fly object, each later one on the first builder of
  // the group before it. Merged builders play at once, whatever their delay.
  Mode1Agile* parent = this;
  while (!m_mergeItems.empty()) {
    std::vector<Mode1Agile*> merged = std::move(m_mergeItems.front());
    m_mergeItems.pop_front();
    for (Mode1Agile* b : merged) {
      b->m_onStart = [b, parent](GameObject* obj) {
        UIAgileObject* p = parent->m_agileObj.get();
        b->m_riding = true;
        Ride(obj, p ? p->gameObject() : nullptr);
      };
      b->PlayAgile();
    }
    if (!merged.empty()) parent = merged.front();
  }
  // The group m_currentMerges pointed to has been popped, so it must return to m_ownMerges before
  // the next MergeBrother.
  m_ownMerges.clear();
  m_currentMerges = &m_ownMerges;

  // Set before Play, so it is in place however soon the animation ends. The references are read
  // when the callback runs.
  agile->m_finishedCallback = FinishedCallback([this] { Release(m_agileObj.get(), m_playRenderer.get()); });

  if (GameObject* p = m_parent.get()) {
    m_saveParent = ft->parent() ? ft->parent()->gameObject() : nullptr;
    ft->SetParent(p->transform(), true);
  }
  // These follow the change of parent because local values depend on it. The local start is added
  // to the position reached so far: (10, 0, 0) plus (5, 0, 0) gives (15, 0, 0). The start scale
  // replaces the one set for the sprite or object above.
  if (IsSet(m_startWorldPos)) ft->SetPosition(m_startWorldPos);
  if (IsSet(m_startLocalPos)) ft->SetLocalPosition(ft->localPosition() + m_startLocalPos);
  if (IsSet(m_startRotate)) ft->SetLocalEulerAngles(m_startRotate);
  if (IsSet(m_startScale)) ft->SetLocalScale(m_startScale);
  if (m_resetOriginal == OriginalType::None) agile->m_resetOriginal = true;
  agile->Play(m_agileName);
}

// Either argument may be null: the agile object then comes from m_agileObj, and for Image the
// renderer is searched for again.
void Mode1Agile::Release(UIAgileObject* agileObj, engine::SpriteRenderer* spriteRenderer) {
  if (!agileObj) agileObj = m_agileObj.get();
  GameObject* fly = agileObj ? agileObj->gameObject() : nullptr;
  if (!spriteRenderer && fly && m_mode1Type == AgileMode1Type::Image)
    spriteRenderer = fly->GetComponentInChildren<engine::SpriteRenderer>(true);
  if (spriteRenderer) spriteRenderer->gameObject()->SetActive(false);
  SceneObjectPool* pool = AgileManager::CurrentPool();
  if (fly) {
    // A fly object that rode on another goes back under the panel, so that it is not handed out
    // while it still hangs below a fly object in use.
    if (m_riding) {
      if (GameObject* panel = AgileManager::m_agileGamePanel.get())
        fly->transform()->SetParent(panel->transform(), true);
      m_riding = false;
    }
    // The next PlayAgile restores the scale.
    fly->transform()->SetLocalScale({0, 0, 0});
    if (pool) pool->BackToPool(fly, SceneObjectPool::BackPoolMode::Active);
  }
  // The carried object does not return to the caller: one the pool knows goes back there, any
  // other is queued in m_destoryObjs.
  if (GameObject* o = m_obj.get()) {
    if (pool && pool->IsCacheObject(o))
      pool->BackToPool(o, SceneObjectPool::BackPoolMode::HideReset);
    else
      AgileManager::m_destoryObjs.emplace_back(o);
  }
  // Undoes the parent change made for Depth; without a saved parent the fly object is left with
  // none.
  if (m_parent.get() && fly) {
    GameObject* back = m_saveParent.get();
    fly->transform()->SetParent(back ? back->transform() : nullptr, true);
  }
  if (agileObj) agileObj->SetEnabled(false);
  ReturnToPool();
}

// Raising the serial first makes callbacks of the failed play do nothing. Release runs only if
// this play took its fly object; otherwise it would pool one the play does not own.
void Mode1Agile::Abandon() {
  ++m_playSerial;
  EndPlay();
  if (m_objTaken)
    Release(m_agileObj.get(), nullptr);
  else
    ReturnToPool();
}

// Must run once per use, because the push does not check whether the builder is already in the
// pool.
void Mode1Agile::ReturnToPool() {
  AgileManager::m_mode1Pool.push_back(this);
  m_isWorking = false;
  m_hangOn = false;
}

}  // namespace lk
