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
#include <string_view>
#include <tuple>
#include <typeindex>
#include <vector>

#include "engine/datetime.h"
#include "engine/json_record.h"
#include "engine/task.h"
#include "framework/app_loader.h"
#include "framework/flow_manager.h"
#include "framework/state.h"

namespace engine {
class WebRequest;
}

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
  // Start-up or a state's loading cannot go on (`what` says why, and it is already logged): the
  // game tells the player instead of leaving the loading screen up for good.
  virtual void OnLoadingFailed(const std::string& what) {}

  // ---- Launch bookkeeping, once-a-day flags, user types and network detection (app_launch.cpp)
  enum class NetState : int32_t { None = 0, Mobile = 1, Wifi = 2, Dectect = 3 };
  enum class NetQuality : int32_t { None = 0, Good = 1, Normal = 2, Slow = 3, VerySlow = 4 };
  enum class UserType : int32_t {
    Normal = 1,
    GoodPlay = 2,
    Purchased = 4,
    AdvertisePurchase = 8,
    AdvertiseHighValueAction = 16,
    AdvertiseHighValueRoas = 32,
    HighValue = 64
  };
  static constexpr const char* LAST_LOGIN_DAY = "LastLoginDay";
  static constexpr const char* TOTAL_LOGIN_COUNT = "TotalLoginCount";
  static constexpr const char* TODAY_LOGIN_COUNT = "TodayLoginCount";
  static constexpr const char* CONTINUOUS_LOGIN_COUNT = "ContinuousLoginCount";
  // The calendar date of the last login day (local midnight, ticks), so day gaps count real days.
  static constexpr const char* LAST_LOGIN_DATE = "LastLoginDate";

  static inline int32_t LT = 1;
  static inline int32_t LastLoginDay = 0;
  static inline int32_t TotalLoginCount = 0;
  static inline int32_t TodayLoginCount = 0;
  static inline int32_t ContinuousLoginCount = 0;
  static inline int32_t m_userType = static_cast<int32_t>(UserType::Normal);
  static inline NetState m_netState = NetState::None;
  static inline NetState m_pingState = NetState::None;
  static inline float m_startPingTime = 0, m_lastPingTime = 0, m_pingDuration = 0;
  // A cycle with no answer is given up after this long; no ping of it waits longer.
  static constexpr float kPingCycleSeconds = 30;
  static inline double m_pingTimeout = kPingCycleSeconds;
  // The requests of the running cycle, cancelled when it is given up.
  static inline std::vector<std::weak_ptr<engine::WebRequest>> m_pingRequests;
  // Pings of the running cycle that have not ended yet, and the cycle's number (a ping of a cycle
  // given up that ends late does not count against the next one).
  static inline int m_pingsRunning = 0, m_pingCycle = 0;
  // True while the network state is still unknown but may yet arrive: no ping has been answered
  // and some ping of the running cycle has not ended. Decisions that need the network (a forced
  // content upgrade at start-up) wait for it to end.
  static bool NetStatePending() {
    return m_netState == NetState::None && m_pingState == NetState::Dectect && m_pingsRunning > 0;
  }

  // One ping site: its address and the short tag the game's analytics sees.
  struct PingSite {
    std::string url;
    std::string tag;
    static constexpr auto Fields() {
      return std::make_tuple(engine::Field("url", &PingSite::url), engine::Field("tag", &PingSite::tag));
    }
  };
  // The three sites, from the built-in resource "PingSites" until set otherwise.
  static const std::vector<PingSite>& PingSites();
  static void SetPingSites(std::vector<PingSite> sites);
  // The content-version check queued at the first Wi-Fi answer of the run.
  static inline std::function<engine::Task()> DetectVersion;

  void RefreshAppLanuchInfo();
  static bool StartPerDayLogic(std::string_view flag);
  static int32_t GetLT(int32_t playMinutes);
  void DetectNet();
  engine::Task PingNet(std::string url, std::string pingTag);
  static NetQuality GetNetQuality();
  static bool IsUserType(UserType type) { return (m_userType & static_cast<int32_t>(type)) != 0; }
  static void SetUserType(UserType type);
  static void ClearUserType(UserType type);
  static void AddHighValueUserScore(std::string_view reason);
  static NetState Net() { return m_netState; }
  // "Normal", "Normal, GoodPlay"...: the bits' names for the start-up trace.
  static std::string UserTypeName(int32_t bits);

  virtual void OnConnectNet(NetState net, bool isFirst) {}
  virtual void OnPing(NetState net, const std::string& pingTag, float pingDuration) {}
  virtual void OnLoginDayChange(int sapceDays) {}
  virtual void OnTodayLogin() {}
  virtual void OnContinuousLogin(bool interrupt) {}

 private:
  // Start-up steps of this block, called from Init.
  void InitUserType();
  bool IsLowPerformanceDevice() const;
  void ResetNetDetection();

 public:
  // ---- end of the launch bookkeeping block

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
