// Reusable clones of template objects (window templates, effect templates, flying icons, board
// pieces). A caller asks for a clone with a cache level and hands it back with a return mode that
// says whether it is hidden and whether its sub-objects go back to the template's pose. Clones a
// caller forgot to return are collected by the periodic tidy once they are hidden in the scene.
// There is one shared pool (Instance) and one per game state (State::StateObjectPool).
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace lk {

// Template objects, sprites, clips and sounds by short name from the loaded bundles
// (GameBundleManager). Everything in this layer that loads by name goes through here; tests may
// put their own source in its place.
class BundleAssets {
 public:
  using AssetFn = std::function<engine::GameObject*(const std::string&)>;
  using SpriteFn = std::function<engine::SpritePtr(const std::string&)>;
  using ClipFn = std::function<engine::AnimationClipPtr(const std::string&)>;
  using AudioFn = std::function<std::vector<uint8_t>(const std::string&)>;
  // None when no loaded bundle has the name.
  static engine::GameObject* GetAsset(const std::string& name);
  static engine::SpritePtr GetSprite(const std::string& name);
  static engine::AnimationClipPtr GetAnimationClip(const std::string& name);
  // Encoded bytes of a sound asset; empty when absent.
  static std::vector<uint8_t> GetAudio(const std::string& name);
  static void SetAudioSource(AudioFn audio) { s_audio = std::move(audio); }
  // Replaces the source (tests); empty functions restore the bundle manager.
  static void SetSource(AssetFn asset, SpriteFn sprite, ClipFn clip);

 private:
  static inline AssetFn s_asset;
  static inline SpriteFn s_sprite;
  static inline ClipFn s_clip;
  static inline AudioFn s_audio;
};

class SceneObjectPool {
 public:
  enum class CacheLevel : int32_t {
    NoCache = 0,
    Cache5min = 1,
    Cache10min = 2,
    Cache30min = 3,
    NoRelease = 4,
    NoRefrence = 5
  };
  enum class BackPoolMode : int32_t { None = 0, Hide = 1, Active = 2, HideReset = 3, ActiveReset = 4 };

  struct CacheObject {
    uint32_t InstanceId = 0;  // the template whose pool holds the clone
    engine::Ref<engine::GameObject> Object;
    float FreeStartTime = 0;
    float UsingStartTime = 0;
    CacheLevel Level = CacheLevel::NoCache;
    BackPoolMode lastFreeMode = BackPoolMode::None;
  };

  SceneObjectPool() = default;
  ~SceneObjectPool() = default;
  SceneObjectPool(const SceneObjectPool&) = delete;
  SceneObjectPool& operator=(const SceneObjectPool&) = delete;

  // The shared pool, created on first use.
  static SceneObjectPool* Instance();
  // Disposes and forgets the shared pool (tests).
  static void ResetInstance();
  static bool HasInstance() { return s_instance != nullptr; }

  engine::GameObject* CreateObject(engine::GameObject* obj, CacheLevel level);
  void BackToPool(engine::GameObject* obj, BackPoolMode mode);
  void BackToPool(engine::Transform* trans);
  void PreLoadSceneObject(engine::GameObject* obj, int cacheCount, engine::Transform* parent, CacheLevel cacheLevel,
                          BackPoolMode mode);
  void PreLoadPrefab(const std::string& name, engine::Transform* parent, int cacheCount, CacheLevel cacheLevel);
  engine::GameObject* CreatePrefab(const std::string& resourcePath, engine::Transform* parent, CacheLevel cacheLevel,
                                   bool logError);
  bool IsCacheObject(const engine::GameObject* obj) const;
  void FreeToDispose(engine::GameObject* obj);
  void PoolUpdate();
  void DisposeAll();
  static void RestTransfromToDefalut(engine::Transform* trans, const engine::Transform* origin);

  // Read-only views for tests and diagnostics.
  size_t UsingCount() const { return m_usingObjs.size(); }
  size_t CacheCount() const { return m_allCacheObjects.size(); }
  // Free clones queued for the template (by the key the pool files them under).
  size_t FreeCount(const engine::GameObject* tmpl) const;
  const CacheObject* Record(const engine::GameObject* clone) const;

 private:
  static inline SceneObjectPool* s_instance = nullptr;
  static void Place(engine::GameObject* clone, const engine::GameObject* obj);
  std::unordered_map<uint32_t, std::deque<uint32_t>> m_objectPools;  // template id -> free clone ids
  std::unordered_set<uint32_t> m_usingObjs;
  std::unordered_map<uint32_t, CacheObject> m_allCacheObjects;
  std::unordered_map<uint32_t, engine::Ref<engine::GameObject>> m_cacheOrignObjs;
  std::vector<engine::GameObject*> m_autoFrees;
  std::vector<uint32_t> m_removeIds;
  float m_lastFreeUpdateTime = 0;
};

}  // namespace lk
