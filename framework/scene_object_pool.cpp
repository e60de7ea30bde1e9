/*
 * Lends out clones of template objects and takes them back for reuse, and looks up assets by name
 * through a replaceable source. Each cached clone has a record keyed by its own id, while free
 * clones wait in a queue keyed by their template's id. CreateObject moves a clone into the in-use
 * set and BackToPool moves it back to the queue. PoolUpdate has to be called regularly to collect
 * clones that were hidden but not returned.
 */
#include "framework/scene_object_pool.h"

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefab.h"
#include "framework/game_bundle_manager.h"

namespace lk {

using engine::GameObject;
using engine::Transform;

// ---- Bundle assets ---------------------------------------------------------------------------

GameObject* BundleAssets::GetAsset(const std::string& name) {
  if (s_asset) return s_asset(name);
  return GameBundleManager::GetPrefab(name);
}

engine::SpritePtr BundleAssets::GetSprite(const std::string& name) {
  if (s_sprite) return s_sprite(name);
  return GameBundleManager::GetSprite(name);
}

engine::AnimationClipPtr BundleAssets::GetAnimationClip(const std::string& name) {
  if (s_clip) return s_clip(name);
  return GameBundleManager::GetAnimationClip(name);
}

std::vector<uint8_t> BundleAssets::GetAudio(const std::string& name) {
  if (s_audio) return s_audio(name);
  auto clip = GameBundleManager::GetAudioClip(name);
  // A missing clip and a clip without bytes both give an empty vector, so callers need one test
  // only.
  if (!clip || !clip->bytes) return {};
  return *clip->bytes;
}

// Sounds are not touched here; they have their own setter.
void BundleAssets::SetSource(AssetFn asset, SpriteFn sprite, ClipFn clip) {
  s_asset = std::move(asset);
  s_sprite = std::move(sprite);
  s_clip = std::move(clip);
}

// ---- Pool ------------------------------------------------------------------------------------

namespace {

float Now() { return static_cast<float>(engine::Clock::Get().Time()); }

// Live and not about to go at the end of the frame: a clone marked for destruction must not be
// handed out again.
bool Usable(GameObject* g) { return g && !g->IsPendingDestroy(); }

// The parent a clone of `obj` goes under: templates loaded from bundles sit below the asset
// scene's holder, which is no place for a live object.
Transform* LiveParent(const GameObject* obj) {
  Transform* p = obj->transform()->parent();
  // Null also stands for a template without a parent, and Place then leaves the clone under the
  // parent it has.
  if (!p || p->gameObject()->scene() != &engine::Scene::Main()) return nullptr;
  return p;
}

void CopyLocal(GameObject* clone, const GameObject* obj) {
  Transform* t = clone->transform();
  const Transform* o = obj->transform();
  t->SetLocalScale(o->localScale());
  t->SetLocalPosition(o->localPosition());
  t->SetLocalEulerAngles(o->localEulerAngles());
}

void Unit(Transform* t) {
  t->SetLocalScale({1, 1, 1});
  t->SetLocalPosition({0, 0, 0});
  t->SetLocalEulerAngles({0, 0, 0});
}

}  // namespace

SceneObjectPool* SceneObjectPool::Instance() {
  if (!s_instance) s_instance = new SceneObjectPool();
  return s_instance;
}

void SceneObjectPool::ResetInstance() {
  if (!s_instance) return;
  // The pool's destructor does not destroy clones in the scene, so they must be disposed of before
  // the delete.
  s_instance->DisposeAll();
  delete s_instance;
  s_instance = nullptr;
}

void SceneObjectPool::Place(GameObject* clone, const GameObject* obj) {
  Transform* parent = LiveParent(obj);
  if (parent && clone->transform()->parent() != parent) clone->transform()->SetParent(parent, true);
  // The pose is copied after the parent is set, because local values count relative to the new
  // parent.
  CopyLocal(clone, obj);
}

GameObject* SceneObjectPool::CreateObject(GameObject* obj, CacheLevel level) {
  if (!obj) return nullptr;
  auto& scene = engine::Scene::Main();
  // These clones get no record, so a later BackToPool destroys them instead of queueing them.
  if (level == CacheLevel::NoCache) {
    GameObject* clone = scene.Instantiate(obj, LiveParent(obj), true);
    CopyLocal(clone, obj);
    clone->SetActive(true);
    return clone;
  }

  uint32_t key = obj->GetInstanceID();
  // The object given may itself be a clone in use. If clone 20 came from template 10, the new
  // clone is filed under 10 too, so both share one queue. The lookup with at() relies on each id
  // in use having a record.
  if (m_usingObjs.count(key)) key = m_allCacheObjects.at(key).InstanceId;

  CacheObject* record = nullptr;
  GameObject* clone = nullptr;
  auto poolIt = m_objectPools.find(key);
  if (poolIt != m_objectPools.end()) {
    auto& queue = poolIt->second;
    // Queued ids can be stale, since a clone may have been disposed of or destroyed while it
    // waited. Such ids are dropped until a usable clone turns up or the queue is empty.
    while (!queue.empty()) {
      uint32_t id = queue.front();
      queue.pop_front();
      auto it = m_allCacheObjects.find(id);
      if (it == m_allCacheObjects.end()) continue;
      GameObject* g = it->second.Object.get();
      if (!Usable(g)) {
        m_allCacheObjects.erase(it);
        continue;
      }
      record = &it->second;
      clone = g;
      break;
    }
  }
  if (clone) {
    Place(clone, obj);
    record->UsingStartTime = Now();
    m_usingObjs.insert(clone->GetInstanceID());
  } else {
    // An existing but drained queue is kept, along with the template reference stored when it was
    // made.
    if (poolIt == m_objectPools.end()) {
      m_objectPools.emplace(key, std::deque<uint32_t>{});
      m_cacheOrignObjs[key] = engine::Ref<GameObject>(obj);
    }
    clone = scene.Instantiate(obj, LiveParent(obj), true);
    Place(clone, obj);
    CacheObject rec;
    rec.InstanceId = key;
    rec.Object = clone;
    rec.Level = level;
    rec.UsingStartTime = Now();
    // The address stays valid because unordered_map does not move its elements on a rehash. The
    // level is set only here, so a reused clone keeps the level it was first made with.
    record = &m_allCacheObjects.insert_or_assign(clone->GetInstanceID(), rec).first->second;
    m_usingObjs.insert(clone->GetInstanceID());
  }

  record->FreeStartTime = 0;
  clone->SetActive(true);
  // HideReset puts off restoring the sub-objects until the clone is handed out again, whereas
  // ActiveReset does it on return. Clearing the mode keeps the reset from being repeated.
  if (record->lastFreeMode == BackPoolMode::HideReset) {
    auto origin = m_cacheOrignObjs.find(key);
    if (origin != m_cacheOrignObjs.end() && origin->second)
      RestTransfromToDefalut(clone->transform(), origin->second->transform());
    record->lastFreeMode = BackPoolMode::None;
  }
  return clone;
}

void SceneObjectPool::BackToPool(GameObject* obj, BackPoolMode mode) {
  if (!obj) return;
  const uint32_t id = obj->GetInstanceID();
  const bool show = mode == BackPoolMode::None || mode == BackPoolMode::Active || mode == BackPoolMode::ActiveReset;
  // Three cases: a clone in use is queued, one already returned only has its visibility changed,
  // and an object without a record is destroyed. Queueing only from the in-use set keeps a double
  // return from putting one id in the queue twice.
  if (m_usingObjs.count(id)) {
    CacheObject& rec = m_allCacheObjects.at(id);
    rec.UsingStartTime = 0;
    rec.lastFreeMode = mode;
    rec.FreeStartTime = Now();
    if (GameObject* g = rec.Object.get()) {
      g->SetActive(show);
      if (mode == BackPoolMode::ActiveReset) {
        auto origin = m_cacheOrignObjs.find(rec.InstanceId);
        if (origin != m_cacheOrignObjs.end() && origin->second)
          RestTransfromToDefalut(g->transform(), origin->second->transform());
      }
      // Ids join at the back and leave at the front, so the clone that has waited longest is
      // reused first.
      m_objectPools[rec.InstanceId].push_back(id);
    }
    m_usingObjs.erase(id);
  } else if (m_allCacheObjects.count(id)) {
    obj->SetActive(show);
  } else {
    engine::Scene::Main().Destroy(obj);
  }
}

void SceneObjectPool::BackToPool(Transform* trans) {
  if (trans) BackToPool(trans->gameObject(), BackPoolMode::Hide);
}

void SceneObjectPool::PreLoadSceneObject(GameObject* obj, int cacheCount, Transform* parent, CacheLevel cacheLevel,
                                         BackPoolMode mode) {
  if (cacheCount < 1 || !obj) return;
  // All clones are made before any is returned. Returning each at once would let the next
  // CreateObject hand out the same clone, and a count of 3 would leave just one.
  std::vector<GameObject*> made;
  made.reserve(cacheCount);
  for (int i = 0; i < cacheCount; ++i) {
    GameObject* clone = CreateObject(obj, cacheLevel);
    clone->transform()->SetParent(parent, false);
    made.push_back(clone);
  }
  for (GameObject* g : made) BackToPool(g, mode);
}

void SceneObjectPool::PreLoadPrefab(const std::string& name, Transform* parent, int cacheCount, CacheLevel) {
  if (cacheCount < 1) return;
  std::vector<GameObject*> made;
  for (int i = 0; i < cacheCount; ++i) {
    GameObject* asset = BundleAssets::GetAsset(name);
    // A missing asset pre-loads nothing, as CreatePrefab makes nothing of it.
    if (!asset) break;
    // NoRelease keeps PoolUpdate from collecting these clones once they are handed out and hidden.
    GameObject* clone = CreateObject(asset, CacheLevel::NoRelease);
    clone->transform()->SetParent(parent, false);
    Unit(clone->transform());
    made.push_back(clone);
  }
  for (GameObject* g : made) BackToPool(g, BackPoolMode::Hide);
}

GameObject* SceneObjectPool::CreatePrefab(const std::string& resourcePath, Transform* parent, CacheLevel cacheLevel,
                                          bool logError) {
  GameObject* asset = BundleAssets::GetAsset(resourcePath);
  if (!asset) {
    if (logError) engine::Log::Error(" res " + resourcePath + " not exist!");
    return nullptr;
  }
  GameObject* obj = cacheLevel == CacheLevel::NoCache ? engine::Scene::Main().Instantiate(asset, nullptr, false)
                                                      : CreateObject(asset, cacheLevel);
  // Under a given parent the clone gets zero position and rotation and a scale of 1, whatever pose
  // the template has. Without a parent this step is skipped.
  if (parent) {
    obj->transform()->SetParent(parent, false);
    Unit(obj->transform());
  }
  return obj;
}

bool SceneObjectPool::IsCacheObject(const GameObject* obj) const {
  return obj && m_allCacheObjects.count(obj->GetInstanceID()) > 0;
}

void SceneObjectPool::FreeToDispose(GameObject* obj) {
  if (!obj) return;
  const uint32_t id = obj->GetInstanceID();
  auto it = m_allCacheObjects.find(id);
  if (it == m_allCacheObjects.end()) return;
  if (GameObject* g = it->second.Object.get()) engine::Scene::Main().Destroy(g);
  m_usingObjs.erase(id);
  m_allCacheObjects.erase(it);
  // Its id may still sit in a queue; hand-out skips ids the pool no longer knows.
}

void SceneObjectPool::PoolUpdate() {
  if (m_usingObjs.empty()) return;
  const float now = Now();
  // Tidies run more than half a second apart: after one at 10.0, a call at 10.4 returns and one at
  // 10.6 goes on.
  if (!(now - m_lastFreeUpdateTime > 0.5f)) return;
  m_lastFreeUpdateTime = now;
  for (uint32_t id : m_usingObjs) {
    CacheObject& rec = m_allCacheObjects.at(id);
    // A clone taken at 10.0 is left alone at 10.9 and looked at from just after 11.0. A start time
    // of 0 is passed over.
    if (!(rec.UsingStartTime > 0 && now - rec.UsingStartTime > 1.0f)) continue;
    GameObject* g = rec.Object.get();
    if (!g) {
      // Ids and objects are gathered first and handled after the loop, because erasing from the
      // in-use set here, as BackToPool also does, would invalidate the iteration.
      m_removeIds.push_back(id);
    } else if (rec.Level != CacheLevel::NoRelease && !g->activeInHierarchy()) {
      m_autoFrees.push_back(g);
    }
  }
  for (uint32_t id : m_removeIds) {
    m_usingObjs.erase(id);
    m_allCacheObjects.erase(id);
  }
  m_removeIds.clear();
  for (GameObject* g : m_autoFrees) BackToPool(g, BackPoolMode::Hide);
  m_autoFrees.clear();
}

void SceneObjectPool::DisposeAll() {
  // Destroys clones in use as well as free ones, so pointers callers still hold must not be used
  // afterwards. The templates themselves are left alone.
  for (auto& [id, rec] : m_allCacheObjects)
    if (GameObject* g = rec.Object.get()) engine::Scene::Main().Destroy(g);
  m_allCacheObjects.clear();
  m_cacheOrignObjs.clear();
  m_usingObjs.clear();
  m_objectPools.clear();
}

void SceneObjectPool::RestTransfromToDefalut(Transform* trans, const Transform* origin) {
  if (!trans || !origin) return;
  auto copy = [](Transform* t, const Transform* o) {
    t->SetLocalPosition(o->localPosition());
    t->SetLocalScale(o->localScale());
    t->SetLocalEulerAngles(o->localEulerAngles());
    t->gameObject()->SetActive(o->gameObject()->activeSelf());
  };
  // The top object is reset only when the template has no children; otherwise it keeps its pose
  // and only what lies below is restored. Children are paired by index, so a clone whose children
  // were reordered gets poses meant for others.
  if (origin->childCount() == 0) {
    copy(trans, origin);
    return;
  }
  for (int i = 0; i < origin->childCount(); ++i) {
    // A clone with fewer children than its template has lost part of itself; what is there
    // still gets its pose.
    if (i >= trans->childCount()) break;
    Transform* c = trans->GetChild(i);
    const Transform* o = origin->GetChild(i);
    copy(c, o);
    // With a template root holding A, and A holding B, A is copied above and this call then copies
    // B.
    if (o->childCount() > 0) RestTransfromToDefalut(c, o);
  }
}

size_t SceneObjectPool::FreeCount(const GameObject* tmpl) const {
  if (!tmpl) return 0;
  auto it = m_objectPools.find(tmpl->GetInstanceID());
  // Counts queued ids, so a disposed clone is included until a hand-out drops its id.
  return it == m_objectPools.end() ? 0 : it->second.size();
}

const SceneObjectPool::CacheObject* SceneObjectPool::Record(const GameObject* clone) const {
  if (!clone) return nullptr;
  auto it = m_allCacheObjects.find(clone->GetInstanceID());
  // The pointer refers to the pool's own record and is valid only until that record is erased.
  return it == m_allCacheObjects.end() ? nullptr : &it->second;
}

}  // namespace lk
