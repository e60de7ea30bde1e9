// Base of the game's states (the start state, the map state). A state owns what one phase of the
// game needs: the bundles it subscribes to, a minimum loading time and loading-finished
// conditions. The application keeps one instance per state type for the whole run, loads it,
// ticks it and switches to it once its loading has been detected complete; the state's completion
// sequence then unloads the state that was left.
#pragma once
#include <cstdint>
#include <functional>
#include <set>
#include <string>
#include <string_view>
#include <typeinfo>
#include <vector>

#include "engine/task.h"
#include "framework/scene_object_pool.h"
#include "framework/state_bundle_loader.h"
#include "framework/window_service.h"

namespace lk {

// The class name of a type without namespaces ("MapState"): what the game's logs and refusal
// messages call a state or the application.
std::string ClassNameOf(const std::type_info& type);

class State {
 public:
  enum class StateFlow : int32_t {
    None = 0,
    Loading = 1,
    Completing = 2,
    LoadComplete = 3,
    ReLoad = 4,
    ReLoading = 5,
    Unload = 6
  };
  static const char* FlowName(StateFlow flow);

  struct StateBundle {
    bool autoLoadAtlas = false;
    std::string bundle;
    std::function<bool()> loadCondition;
  };

  // How long a loading-finished condition may keep a state loading once it is first asked,
  // unless SetLoadingFinishedCondition gives its own limit. A condition that never holds would
  // otherwise leave the player on the loading screen for good.
  static inline float DefaultConditionTimeOut = 60.0f;

  // The state's own object pool: effects, the agile player and the game's views take their clones
  // from the current state's pool, which the state tidies at the end of its per-frame update.
  class StateObjectPool {
   public:
    using CacheLevel = SceneObjectPool::CacheLevel;
    using BackPoolMode = SceneObjectPool::BackPoolMode;
    engine::GameObject* CreatePrefab(const std::string& name, engine::Transform* parent, CacheLevel level) {
      return m_pool.CreatePrefab(name, parent, level, true);
    }
    engine::GameObject* CreatePrefab(const std::string& name, CacheLevel level, bool logError) {
      return m_pool.CreatePrefab(name, nullptr, level, logError);
    }
    engine::GameObject* CreateObject(engine::GameObject* obj, CacheLevel level) {
      return m_pool.CreateObject(obj, level);
    }
    bool IsCacheObject(const engine::GameObject* obj) const { return m_pool.IsCacheObject(obj); }
    void PreLoadPrefab(const std::string& name, engine::Transform* parent, int count, CacheLevel) {
      m_pool.PreLoadPrefab(name, parent, count, CacheLevel::NoRelease);
    }
    void PreLoadSceneObject(engine::GameObject* obj, int count, engine::Transform* parent, CacheLevel level,
                            BackPoolMode mode) {
      m_pool.PreLoadSceneObject(obj, count, parent, level, mode);
    }
    void BackToPool(engine::GameObject* obj, BackPoolMode mode) { m_pool.BackToPool(obj, mode); }
    void Dispose(engine::GameObject* obj) { m_pool.FreeToDispose(obj); }
    void Dispose() { m_pool.DisposeAll(); }
    void Update() { m_pool.PoolUpdate(); }
    SceneObjectPool& Inner() { return m_pool; }

   private:
    SceneObjectPool m_pool;
  };

  // The way game code reaches windows: forwards to the window manager and remembers the names of
  // the windows fetched or created through it, so that Dispose can destroy exactly those.
  // T is a window class; "the name of T" is the manager's name for it.
  class StateUI {
   public:
    template <typename T>
    T* Get() {
      const std::string& name = Service().WindowName(WindowClassOf<T>());
      if (m_uilist.count(name) || Service().FindWindow(name))
        return WindowCast<T>(Service().CreateWindow(WindowClassOf<T>(), name));
      return Create<T>(name);
    }
    template <typename T>
    T* Create(const std::string& windowName) {
      std::string name = windowName.empty() ? Service().WindowName(WindowClassOf<T>()) : windowName;
      m_uilist.insert(name);
      return WindowCast<T>(Service().CreateWindow(WindowClassOf<T>(), name));
    }
    template <typename T>
    T* Create(engine::GameObject* windowObj) {
      if (windowObj) m_uilist.insert(windowObj->name());
      return WindowCast<T>(Service().CreateWindow(WindowClassOf<T>(), windowObj));
    }
    // None when the window's template is in no loaded bundle: the pop is refused and logged.
    template <typename T>
    T* Pop() {
      T* w = ToPop<T>(true);
      return w ? WindowCast<T>(Service().PopWindow(w)) : nullptr;
    }
    template <typename T>
    T* Pop(T* window) {
      return WindowCast<T>(Service().PopWindow(window));
    }
    template <typename T>
    T* PopSub() {
      T* w = ToPop<T>(false);
      return w ? WindowCast<T>(Service().PopSubWindow(w)) : nullptr;
    }
    template <typename T>
    T* PopSub(T* window) {
      return WindowCast<T>(Service().PopSubWindow(window));
    }
    template <typename T>
    T* Show() {
      return ShowAs<T>(true);
    }
    template <typename T>
    T* ShowWithoutAnim() {
      return ShowAs<T>(false);
    }
    template <typename T>
    void Show(T* window) {
      if (window) Service().ShowWindow(window, true);
    }
    template <typename T>
    void Hide() {
      if (T* w = Lookup<T>(false)) Service().HideWindow(w, true);
    }
    template <typename T>
    void HideWithoutAnim() {
      if (T* w = Lookup<T>(false)) Service().HideWindow(w, false);
    }
    template <typename T>
    void Hide(T* window) {
      if (window) Service().HideWindow(window, true);
    }
    template <typename T>
    bool IsActive() {
      T* w = Lookup<T>(false);
      return w && Service().IsWindowActive(w);
    }
    template <typename T>
    void Destory() {
      const std::string& name = Service().WindowName(WindowClassOf<T>());
      m_uilist.erase(name);
      if (T* w = Lookup<T>(false)) Service().DestoryWindow(w);
    }
    void ClosePop() { Service().ClosePop(); }
    void ClearWindowStack() { Service().ClearWindowStack(); }
    WindowObject* CurrentPop() const { return Service().CurrentPopWindow(); }
    bool NoActivedUI() const;
    void Dispose();
    const std::set<std::string>& Names() const { return m_uilist; }

   private:
    static IWindowService& Service();
    // The manager's window named like T; created when asked, else none when not registered.
    template <typename T>
    T* Lookup(bool create) {
      const std::string& name = Service().WindowName(WindowClassOf<T>());
      WindowObject* w = create ? Service().CreateWindow(WindowClassOf<T>(), name) : Service().FindWindow(name);
      return WindowCast<T>(w);
    }
    // The window named like T, made when absent; none when its template cannot be had. `claim`
    // counts a window made here among this state's own, as Get does.
    template <typename T>
    T* ToPop(bool claim) {
      const std::string& name = Service().WindowName(WindowClassOf<T>());
      const bool known = m_uilist.count(name) || Service().FindWindow(name);
      T* w = WindowCast<T>(Service().CreateWindowToPop(WindowClassOf<T>(), name));
      if (w && claim && !known) m_uilist.insert(name);
      return w;
    }
    template <typename T>
    T* ShowAs(bool withAnim) {
      T* w = Lookup<T>(true);
      Service().ShowWindow(w, withAnim);
      return w;
    }
    std::set<std::string> m_uilist;
  };

  State();
  virtual ~State();
  State(const State&) = delete;
  State& operator=(const State&) = delete;

  // Driven by the application.
  void Load(bool isfirstLoad);
  void ReLoad();
  void Update();
  void FixUpdate();
  void LateUpdate();
  void Unload();
  void LoadingUpdate();
  void LoadingFixUpdate();
  void LoadingLateUpdate();
  void DetectComplete();
  engine::Task TryComplete();
  void ChangeFlow(StateFlow flow);

  StateFlow GetFlow() const { return m_flow; }
  bool IsComplete() const { return m_flow == StateFlow::LoadComplete; }
  bool IsLoadingComplete() const { return m_isStateLoadComplete; }
  // A hook of the loading ended by an exception: the state stays where it was and never
  // completes; the application has been told.
  bool LoadingFailed() const { return m_loadingFailed; }
  void FailLoading(const std::string& what);
  float WaitDuration() const { return m_waitTime; }
  float TargetTime() const { return m_waitEndTime; }

  // Called by the game.
  void SubscribeBundle(const std::string& bundle, bool autoLoadAtlas);
  void SubscribeBundleWitchCondition(const std::string& bundle, std::function<bool()> loadCondition,
                                     bool autoLoadAtlas);
  void UnSubscribeBundle(const std::string& bundle);
  void UnLoadSubscribeBundle(const std::string& bundle, bool unSubscribe);
  void UnLoadAllSubscribeBundle(bool unSubscribe);
  void SetMinLoadTime(float time);
  void SetLoadingFinishedCondition(std::function<bool()> condition);
  void SetLoadingFinishedCondition(std::function<bool()> condition, float timeOut);
  void CountPreLoad(const StateBundleRequest& request);
  void CountLoaded(const StateBundleRequest& request);
  int32_t TotalLoadTime() const;
  const std::vector<StateBundle>& SubscribedBundles() const { return m_subscribeBundles; }

  StateObjectPool& Pool() { return m_statePool; }
  StateUI& UI() { return m_stateUI; }

  // The class name of the concrete state, the tag of its log lines.
  const std::string& Name() const;

  int32_t TargetCount = 0;
  int32_t LoadedCount = 0;
  bool isFirstLoad = false;

  // Hooks, in slot order.
  virtual void OnPreLoad(State* fromState) {}
  virtual engine::Task OnReloadComplete();
  virtual engine::Task OnLoadComplete();
  virtual void OnAfterComplete() {}
  virtual void OnFirstLoadStart() {}
  virtual void OnSecondLoadStart() {}
  virtual void OnUnLoad() {}
  virtual void OnUpdate() {}
  virtual void OnFixUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnLoadingUpdate() {}
  virtual void OnLoadingFixUpdate() {}
  virtual void OnLoadingLateUpdate() {}
  virtual void OnLoadStateParameters(State* newState) {}
  virtual void OnSubscribeBundleLoadComplete(const std::string& bundle, int targetCount, int loadedCount) {}
  virtual int LoadSubscribeBundles();

 protected:
  StateFlow m_flow = StateFlow::None;
  float m_waitTime = 0;
  float m_waitEndTime = 0;
  float m_startLoadTime = 0;
  float m_endLoadTime = 0;
  bool m_isStateLoadComplete = false;

  struct LoadingCondition {
    std::function<bool()> condition;
    float timeOut = 0;
    float firstAskedAt = -1;  // game time of the first ask; -1 until then
  };
  std::vector<LoadingCondition> m_loadingFinishedCondition;
  std::vector<StateBundle> m_subscribeBundles;

 private:
  void CountFailed(const StateBundleRequest& request);
  // Runs one loading hook; an exception out of it fails the loading.
  template <typename Fn>
  void Guarded(const char* hook, Fn&& fn);
  engine::Task RunChecked(engine::Task hook);
  bool m_loadingFailed = false;
  StateObjectPool m_statePool;
  StateUI m_stateUI;
  mutable std::string m_name;
};

}  // namespace lk
