/*
 * Keeps the lists of running, delayed and sibling effects and of completion callbacks, and works
 * through them in Update. Each tick starts what is due, moves siblings to their targets, runs due
 * callbacks, and then recovers forced and finished effects. Both recovery passes and
 * RecoveryEffect fill m_recovering and hand over to RecoverCollected, which returns the objects
 * and takes the effects off the lists. Callbacks and hooks may call back into the manager, so
 * entries are taken out of the shared lists before that code runs.
 */
#include "ui/effect_manager.h"

#include <algorithm>
#include <stdexcept>

#include "engine/clock.h"
#include "engine/log.h"
#include "framework/app.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

float Now() { return static_cast<float>(engine::Clock::Get().Time()); }

// Null when there is no app or no current state: Bind then logs an error, and RecoverCollected
// destroys the object instead of pooling it.
State::StateObjectPool* CurrentPool() {
  State* s = App::Instance ? App::Instance->CurentState() : nullptr;
  return s ? &s->Pool() : nullptr;
}

}  // namespace

EffectManager::EffectManager() {
  if (Instance) throw std::runtime_error("重复的单例!");
  Instance = this;
}

EffectManager::~EffectManager() {
  if (Instance == this) Instance = nullptr;
}

void EffectManager::Bind(EffectBase& effect, const std::string& name) {
  if (name.empty()) {
    engine::Log::Error("Particle name is empty");
    return;
  }
  State::StateObjectPool* pool = CurrentPool();
  if (!pool) {
    engine::Log::Error("EffectManager: no current state to make the effect " + name + " in");
    return;
  }
  effect.InitEffect(pool->CreatePrefab(name, SceneObjectPool::CacheLevel::NoRelease, true));
}

void EffectManager::AddCallback(EffectCallback effectCallback) { callbacks.push_back(std::move(effectCallback)); }

// The object's instance id is the key, so playing an effect that is already running does not enter
// it twice. The effect must have a live object here.
void EffectManager::AddRunning(const std::shared_ptr<EffectBase>& effect) {
  const uint32_t id = effect->EffectObj()->GetInstanceID();
  if (m_runningIds.insert(id).second) currentEffects.emplace_back(id, effect);
}

void EffectManager::AddSibling(const std::shared_ptr<EffectBase>& effect) {
  effect->m_inSiblings = true;
  siblingEffects.push_back(effect);
}

void EffectManager::Update() {
  const float now = Now();

  // Delayed starts, last first.
  for (size_t i = delayEffects.size(); i-- > 0;) {
    if (i >= delayEffects.size()) continue;  // an onStart recovered everything
    if (delayEffects[i]->startTime < now) {
      // The entry leaves the queue before Play, since an onStart may change the queue. Walking
      // backwards keeps the erase from skipping an entry.
      std::shared_ptr<EffectBase> e = std::move(delayEffects[i]);
      delayEffects.erase(delayEffects.begin() + static_cast<std::ptrdiff_t>(i));
      e->delay = 0;
      e->Play();
    }
  }

  for (size_t i = 0; i < siblingEffects.size(); ++i) siblingEffects[i]->SyncPosition();

  if (!callbacks.empty()) {
    for (size_t i = 0; i < callbacks.size(); ++i) {
      EffectCallback& cb = callbacks[i];
      if (now - cb.execTime < 0) continue;
      // Every due entry is marked for removal, whether or not it runs: a condition that is false
      // now drops the callback and is not tried again.
      removeEffectCallbacks.push_back(i);
      if (cb.owner && cb.owner->TargetGone()) continue;
      // The function is moved to a separate list because a running callback may add to callbacks
      // and so reallocate it.
      if (!cb.condition || cb.condition()) m_workingCallbacks.push_back(std::move(cb.callback));
    }
    const uint64_t generation = m_callbackGeneration;
    for (auto& fn : m_workingCallbacks) SafeCall::Call(fn);
    m_workingCallbacks.clear();
    // Callbacks added while these ran sit past the taken ones and wait for a later tick; a
    // RecoveryEffect from inside a callback has emptied the list already.
    if (generation == m_callbackGeneration && !removeEffectCallbacks.empty()) {
      // Closes the gaps in one pass, relying on the indices being in ascending order. With A B C D
      // and indices 0 and 2 taken, B moves to 0, D to 1, and the tail from 2 is erased.
      size_t write = 0, next = 0;
      for (size_t read = 0; read < callbacks.size(); ++read) {
        if (next < removeEffectCallbacks.size() && removeEffectCallbacks[next] == read) {
          ++next;
          continue;
        }
        if (write != read) callbacks[write] = std::move(callbacks[read]);
        ++write;
      }
      callbacks.erase(callbacks.begin() + static_cast<std::ptrdiff_t>(write), callbacks.end());
    }
    removeEffectCallbacks.clear();
  }

  // Forced effects are recovered on every tick, and leave the running list before the scan below
  // could collect them a second time.
  for (auto& [id, e] : currentEffects)
    if (e->forceRecovery) m_recovering.push_back(e);
  if (!m_recovering.empty()) RecoverCollected();

  if (now - m_lastUpdateTime > 0.2f && !currentEffects.empty()) {
    m_lastUpdateTime = now;
    for (auto& [id, e] : currentEffects)
      if (e->CanRecovery()) m_recovering.push_back(e);
    if (!m_recovering.empty()) RecoverCollected();
  }
}

void EffectManager::RecoverCollected() {
  State::StateObjectPool* pool = CurrentPool();
  bool siblingsTouched = false;
  for (auto& e : m_recovering) {
    if (engine::GameObject* obj = e->EffectObj()) {
      obj->SetActive(false);
      if (pool)
        pool->BackToPool(obj, SceneObjectPool::BackPoolMode::Hide);
      else
        engine::Scene::Main().Destroy(obj);
    }
    if (e->m_inSiblings) {
      e->m_inSiblings = false;
      siblingsTouched = true;
    }
    e->m_leaving = true;
  }
  if (siblingsTouched)
    siblingEffects.erase(std::remove_if(siblingEffects.begin(), siblingEffects.end(),
                                        [](const std::shared_ptr<EffectBase>& e) { return !e->m_inSiblings; }),
                         siblingEffects.end());
  // The effects leave the running set before their hooks run, so a hook that starts a new effect
  // on the same pooled object is entered afresh.
  for (auto& [id, e] : currentEffects)
    if (e->m_leaving) removeEffectIds.push_back(id);
  // The stored id is used because the object itself may already be destroyed.
  for (uint32_t id : removeEffectIds) m_runningIds.erase(id);
  removeEffectIds.clear();
  currentEffects.erase(std::remove_if(currentEffects.begin(), currentEffects.end(),
                                      [](const auto& entry) { return entry.second->m_leaving; }),
                       currentEffects.end());
  // Cleared before the hooks, because a hook may play the same effect again and a leftover mark
  // would remove it at the next recovery.
  for (auto& e : m_recovering) e->m_leaving = false;
  // A hook may recover effects itself; the list it would fill is a fresh one meanwhile.
  std::vector<std::shared_ptr<EffectBase>> hooks = std::move(m_recovering);
  m_recovering.clear();
  for (auto& e : hooks) e->OnRecovery();
  hooks.clear();
  // The list is empty by now, so only its larger buffer is handed back for reuse.
  if (m_recovering.capacity() < hooks.capacity()) m_recovering = std::move(hooks);
}

void EffectManager::RecoveryEffect() {
  callbacks.clear();
  removeEffectCallbacks.clear();
  // Tells an Update that is in the middle of its callbacks that its collected indices no longer
  // apply. Callbacks already taken for that tick still run.
  ++m_callbackGeneration;
  delayEffects.clear();
  for (auto& [id, e] : currentEffects) m_recovering.push_back(e);
  if (!m_recovering.empty()) RecoverCollected();
}

}  // namespace lk
