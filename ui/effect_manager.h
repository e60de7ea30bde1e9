// Owns the running effects, the delayed starts and the completion callbacks, and ticks them
// once per frame from the game's frame hook. Finished effects are found by a scan at most every
// 0.2 s and their objects go back to the pool of the state that is current at that moment.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <unordered_set>
#include <vector>

#include "ui/effect_base.h"

namespace lk {

class EffectManager {
 public:
  static inline EffectManager* Instance = nullptr;

  // A second manager throws std::runtime_error("重复的单例!").
  EffectManager();
  ~EffectManager();
  EffectManager(const EffectManager&) = delete;
  EffectManager& operator=(const EffectManager&) = delete;

  // A new effect bound to an instance of the template `name` from the current state's pool; an
  // empty or unknown name gives an unbound effect whose setters do nothing.
  template <typename T>
  std::shared_ptr<T> CreateEffect(const std::string& name) {
    static_assert(std::is_base_of_v<EffectBase, T>);
    auto effect = std::make_shared<T>();
    Bind(*effect, name);
    return effect;
  }
  void AddCallback(EffectCallback effectCallback);
  void Update();
  // Drops every callback and delayed start and recovers every running effect.
  void RecoveryEffect();

  using Running = std::vector<std::pair<uint32_t, std::shared_ptr<EffectBase>>>;
  const Running& CurrentEffects() const { return currentEffects; }
  const std::vector<std::shared_ptr<EffectBase>>& DelayEffects() const { return delayEffects; }
  const std::vector<std::shared_ptr<EffectBase>>& SiblingEffects() const { return siblingEffects; }
  const std::vector<EffectCallback>& Callbacks() const { return callbacks; }

 private:
  friend class EffectBase;
  void Bind(EffectBase& effect, const std::string& name);
  void AddRunning(const std::shared_ptr<EffectBase>& effect);
  void AddSibling(const std::shared_ptr<EffectBase>& effect);
  void AddDelayed(const std::shared_ptr<EffectBase>& effect) { delayEffects.push_back(effect); }
  // Recovers m_recovering, then empties it.
  void RecoverCollected();

  // Running effects in the order started, keyed by their object's instance id.
  Running currentEffects;
  std::unordered_set<uint32_t> m_runningIds;
  std::vector<std::shared_ptr<EffectBase>> delayEffects;
  std::vector<std::shared_ptr<EffectBase>> siblingEffects;
  std::vector<EffectCallback> callbacks;
  // Scratch lists, kept for the manager's life so steady frames do not allocate.
  std::vector<uint32_t> removeEffectIds;
  std::vector<size_t> removeEffectCallbacks;
  std::vector<std::function<void()>> m_workingCallbacks;
  std::vector<std::shared_ptr<EffectBase>> m_recovering;
  uint64_t m_callbackGeneration = 0;  // moves on when RecoveryEffect empties the callbacks
  float m_lastUpdateTime = 0;
};

}  // namespace lk
