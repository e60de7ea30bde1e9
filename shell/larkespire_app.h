// The game's application class and its loader component. The loader creates the one application
// object; the framework's start-up then calls OnInit, which prepares the screen, the start-up
// loading bar, logging, the mobile services and the project record and queues StartGame: the
// content system against the best server, a forced content upgrade when one is due, then the
// start state. The start state calls InitApp once the data bundle is in. Each frame OnUpdate ticks
// the game-wide services in a fixed order (ShellTables::FrameTicks); the window, network, login-day,
// pause, resume and quit hooks do the game's checks, analytics, daily resets and saving.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/camera_component.h"
#include "engine/datetime.h"
#include "engine/task.h"
#include "framework/adaptation.h"
#include "framework/app.h"
#include "framework/app_loader.h"
#include "framework/game_bundle_manager.h"
#include "shell/step_table.h"
#include "ui/ui_window_manager.h"

namespace lk {

class LarkespireApp : public App {
 public:
  static constexpr float kDesignWidth = 1080;
  static constexpr float kDesignHeight = 2400;
  static constexpr const char* kDefaultWindowAnimation = "20211130022507960UIStage";
  static constexpr const char* kClearedFlashSale = "ClearedFlashSaleRemoteConfig";
  static constexpr const char* kFlashSaleOverride = "FirebaseFlagFlashSalesSettingData";

  LarkespireApp();
  ~LarkespireApp() override;

  // App::Instance as this class; none before the application exists. Throws std::bad_cast for an
  // application object of another class.
  static LarkespireApp* RealInstance();

  // The haptics package's switch.
  static inline bool HapticsOn = true;
  // One content server (base address, no trailing "/") in place of the project's servers for
  // the player's country and their backups; empty: the project's.
  static inline std::string ContentServerUrl;

  void OnConnectNet(NetState net, bool isFirst) override;
  void OnPing(NetState net, const std::string& pingTag, float pingDuration) override;
  void OnLoginDayChange(int sapceDays) override;
  void OnTodayLogin() override {}
  void OnContinuousLogin(bool interrupt) override {}
  void OnInit(AppLoader* loader) override;
  void OnUpdate() override;
  void OnPause(int pauseCount) override;
  void OnResume(int resumeCount) override;
  void OnQuit() override;
  void OnLoadingFailed(const std::string& what) override;

  // Makes the engine-side readers of the game's template components known, before any template
  // loads.
  static void RegisterComponents();

  // The second stage of start-up, once the data bundle has loaded.
  void InitApp();
  bool AppInitialised() const { return m_appInitialised; }

  // Window hooks.
  void OnWindowStateChange(UIWindow* window);
  bool OnWindowStateValidate(UIWindow* window);
  bool OnValidateWindowBackKey(UIWindow* window);
  bool OnClickValidate(UIWindow* window);
  void OnWindowButtonBeforeClick(UIWindow* window, engine::Button* button);

  void AddUnExpectFlow(std::function<void()> action) { m_unExceptFlow.push_back(std::move(action)); }
  void ExecUpExceptFlow();

  // Content-system callbacks.
  void OnBeforeDownload(IBundleRequestState& request, std::function<void()> goOn);
  void OnGetUpgradeResult(GameBundleManager::UpgradeResult result);
  void OnForceUpgradeDownLoadProgress(IBundleRequestState& request, float progress);

  // The purchase manager's supplement condition: a loaded map state with no tutorial in progress.
  static bool SupplementCondition();
  // Things InitApp creates that the shell owns.
  // The calls of InitApp into the cloud account and the analytics features, in order.
  static StepTable& InitAppSteps();
  // What the window-state hook asks of the tutorial and the hot-air balloon.
  static StepTable& WindowSteps();
  // Puts the shell's own per-frame ticks and daily resets into their slots of ShellTables.
  static void RegisterShellSteps();
  // What a run of the application leaves in the statics of the layers up to the shell, once the
  // loader and its application are gone: the scene and its pools, the window and agile players'
  // tables, the bundles, the profile and the global values, the timers and messages, the save
  // store's loaded values and the application's flags. The next run starts as a new process would.
  static void ForgetRun();
  UIWindowManager* WindowManager() const { return m_windowManager.get(); }
  engine::DateTime StartTime() const { return m_startTime; }

 private:
  engine::Task StartGame();
  // StartGame, with its failure put before the player.
  engine::Task RunStartGame();
  engine::Task InitGameBundleManager();

  engine::DateTime m_startTime;
  std::vector<std::function<void()>> m_unExceptFlow;
  std::unique_ptr<UIWindowManager> m_windowManager;
  bool m_appInitialised = false;
  std::vector<std::pair<int, uint64_t>> m_bundleEvents;
};

class LarkespireLoader : public AppLoader {
 public:
  std::unique_ptr<App> CreateApp() override { return std::make_unique<LarkespireApp>(); }
  // Focus of the application window: sent even before the application's own pause hooks run.
  void OnApplicationFocus(bool hasFocus);
};

// Keeps the merge-board camera's visible width at the design's 1040 units on narrow screens.
class AdaptationGameCamera : public AdaptationBase {
 public:
  engine::Ref<engine::SceneCamera> camera;
  float defaultPos_x = 0, defaultPos_y = 0, defaultPos_z = 0;
  const char* TypeName() const override { return "AdaptationGameCamera"; }
  std::unique_ptr<engine::Component> Clone() const override;
  void DoAwake() override;
  void DoDestroy() override {}
  void OnEnable() override;
  void OnScreenChange() override;
};

}  // namespace lk
