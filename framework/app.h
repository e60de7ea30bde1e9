// The application object of the whole run: boots the framework in a fixed order, runs the frame
// loop, owns the game-state machine, the next-frame action queue and the multi-frame task queue,
// and keeps the launch bookkeeping and the player's switches. The game derives its application
// class from it and overrides the hooks it needs; exactly one exists, reached through Instance.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <typeindex>
#include <vector>

#include "engine/datetime.h"
#include "engine/task.h"
#include "framework/app_loader.h"
#include "framework/flow_manager.h"
#include "framework/state.h"

namespace lk {

class App {
 public:
  enum class MainUpdate : int32_t { None = 0, Update = 1, FixUpdate = 2, LateUpdate = 3 };
  enum class AppFlow : int32_t { None = 0, StateChanging = 1, StateReload = 2, StateReloading = 3, Normal = 4 };
  enum class InstallState : int32_t { Normal = 0, Install = 1, Upgrade = 2 };

  explicit App(MainUpdate update);
  virtual ~App();
  App(const App&) = delete;
  App& operator=(const App&) = delete;

  static inline App* Instance = nullptr;

  // Start-up (the loader calls it once, right after creating the application).
  void Init(AppLoader* loader);
  static void Init(App* app, AppLoader* loader) { app->Init(loader); }

  // The frame loop, the fixed step and the late phase.
  void Update();
  void FixUpdate();
  void LateUpdate();
  void Pause(bool pause);
  void Quit();

  // The state machine. Both take a new state object carrying the parameters of the request;
  // refused requests are logged and change nothing.
  void ChangeState(std::unique_ptr<State> state);
  void ReloadState(std::unique_ptr<State> state);
  // The kept instance of T; throws std::out_of_range for a type never entered.
  template <typename T>
  T* GetState() const {
    return static_cast<T*>(m_stateMap.at(std::type_index(typeid(T))).get());
  }
  template <typename T>
  void UnLoad() {
    auto it = m_stateMap.find(std::type_index(typeid(T)));
    if (it != m_stateMap.end()) it->second->Unload();
  }

  static void ExecNextFrame(std::function<void()> action);
  static void StartTaskWork(engine::Task task);

  State* CurentState() const { return m_state; }
  State* PreState() const { return m_preState; }
  static AppFlow Flow() { return m_appflow; }
  const std::string& ClassName() const;

  // Switches.
  static bool OpenSFX() { return m_useSFX; }
  static void SetOpenSFX(bool value);
  static bool OpenMusic() { return m_useMusic; }
  static void SetOpenMusic(bool value);
  bool OpenHighQuality() const { return m_OpenHighQuality == 1; }
  void SetOpenHighQuality(bool value);
  static bool DevelopMode() { return developMode; }
  static void SetDevelopMode(bool value);
  static RemoteServerType BundleServerType() { return bundleServerType; }
  static void SetBundleServerType(RemoteServerType value);

  // Read from the loader.
  static AppLoader* GetAppLoader() { return m_loader; }
  static std::string Version();
  static int32_t BuildVersionNum();
  static bool IsEditorMode();
  static bool IsDevelopPackage();
  static bool DebugLowDevice();

  // Class-wide fields.
  static inline AppLoader* m_loader = nullptr;
  static inline MainUpdate mainUpdate = MainUpdate::None;
  static inline InstallState installState = InstallState::Normal;
  static inline bool isVersionNewUser = false;
  static inline int32_t FirstVersionNum = 0;
  static inline int32_t LastVersionNum = 0;
  static inline engine::DateTime RegisterTime = engine::DateTime::MinValue();
  static inline int32_t PlayMinutes = 0;
  static inline int32_t OpenAppCount = 0;
  static inline int32_t ABUser = 0;
  static inline std::string Name;
  static inline std::string packageName;

  // Per-object fields.
  std::unique_ptr<FlowManager> GlobalFlowManager;
  std::mt19937 Seed;
  bool isLowDevice = false;
  int32_t m_OpenHighQuality = 1;

  // Hooks, in slot order; all empty here.
  virtual void OnManifestLoadComplete() {}
  virtual void OnInit(AppLoader* loader) {}
  virtual void OnUpdate() {}
  virtual void OnFixUpdate() {}
  virtual void OnLateUpdate() {}
  virtual void OnPause(int pauseCount) {}
  virtual void OnResume(int resumeCount) {}
  virtual void OnQuit() {}

 protected:
  static inline AppFlow m_appflow = AppFlow::None;
  static inline bool m_useSFX = true;
  static inline bool m_useMusic = true;
  static inline bool developMode = false;
  static inline RemoteServerType bundleServerType = RemoteServerType::Release;
  static inline int32_t m_pauseCount = 0;
  static inline std::vector<std::function<void()>> m_nextFrameAction;
  static inline bool m_nexFrame = false;
  static inline std::deque<engine::Task> m_taskWorks;
  static inline bool m_continueWork = false;

  State* m_state = nullptr;
  State* m_targetState = nullptr;
  State* m_preState = nullptr;
  std::map<std::type_index, std::unique_ptr<State>> m_stateMap;
  std::set<std::type_index> m_stateLoadFlag;

 private:
  void UpdateStateMachine();
  void RunNextFrameActions();
  void StartQueuedTasks();
  // The object handed to ChangeState until its first step decides whether it is kept.
  std::unique_ptr<State> m_targetOwner;
  mutable std::string m_className;
};

}  // namespace lk
