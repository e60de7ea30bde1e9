// The mobile-services hub. The boot calls Prepare(true) once the save store is open, the frame
// hook calls Update; every other part of the game reaches analytics, remote flags, the IP country,
// ads and purchases through the facades held here. No platform SDK exists in this build: each
// facade runs over a local provider (event log, remote-flag file or address, simulated ad network,
// simulated store) behind an interface a platform provider can replace.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/datetime.h"
#include "engine/event.h"
#include "engine/task.h"
#include "framework/count_down_manager.h"
#include "framework/seams.h"
#include "services/ads_adapter.h"
#include "services/analytics.h"
#include "services/ip_detector.h"
#include "services/kestrova_plugin_setting.h"
#include "services/purchase_manager.h"

namespace lk {

// The player's merge level as the hub reads it. Unprovided: the level reads 0.
class IPluginPlayer {
 public:
  virtual ~IPluginPlayer() = default;
  virtual int32_t MergeLevel() = 0;
};
LK_SEAM(IPluginPlayer, "player profile");

class KestrovaPlugin {
 public:
  KestrovaPlugin() = delete;

  // Preference keys of the hub.
  static constexpr const char* kRegDayKey = "RegDay";  // registration time, ticks as text
  static constexpr const char* kABUserKey = "ABUser";
  static constexpr const char* kLastStartDayKey = "KestrovaLastStartDay";  // local date ticks as text
  // The source tag of the hub's remote-flag tick (the application's own tick, 1, drives first).
  static constexpr int32_t kFlagUpdateSource = 999;

  static inline bool DevelopMode = false;
  static inline int32_t LT = 1;
  static inline engine::DateTime RegisterTime;
  static inline int32_t PlayMinutes = 0;
  static inline int32_t ABUser = 0;
  static inline int32_t DayGap = 0;

  static inline std::unique_ptr<::lk::GA> GA;
  static inline std::unique_ptr<::lk::AppAnalytics> AppAnalytics;
  static inline std::unique_ptr<::lk::AF> AF;
  static inline std::unique_ptr<::lk::TAAnalytics> TAAnalytics;
  static inline std::unique_ptr<AdsAdapter> Ads;
  static inline std::unique_ptr<PurchaseManager> purchase;
  static inline std::unique_ptr<::lk::IpDetector> IpDetector;

  // (mediaSource, campaign, campaignId, state) when install-attribution data arrives.
  static inline engine::Event<void(const std::string&, const std::string&, const std::string&, const std::string&)>
      OnLoadAFInstallData;

  // The player's merge level, for the ads' level check and the trace properties.
  static int32_t MergeLevel();

  // Providers used by the next Prepare instead of the local ones (a platform build, tests).
  static inline std::function<std::unique_ptr<AdsProvider>()> MakeAdsProvider;
  static inline std::function<std::unique_ptr<StoreProvider>()> MakeStoreProvider;
  static inline std::function<std::unique_ptr<AnalyticsProvider>()> MakeAnalyticsProvider;

  static void Prepare(bool withAds);
  static void Update();
  // Pause (true) and quit: buffered analytics reach the disk.
  static void OnApplicationPause(bool pause);
  static void OnApplicationQuit();

  // The engine component multi-frame tasks run on (the game shell gives it at start-up).
  static void SetTaskHost(engine::TaskRunner* runner) { m_taskHost = runner; }
  static engine::TaskRunner* TaskHost() { return m_taskHost; }
  // Queues a task; Update starts it on the task host.
  static void StartTask(engine::Task task);

  static bool IsPrepared() { return m_prepared; }
  // The countdown manager the hub made (none when another one already existed).
  static CountDownManager* CountDowns() { return CountDownManager::Instance; }
  // Drops every facade, provider and static of the hub (tests; the process end).
  static void Reset();

 private:
  static void PrepareRegistration();
  static void LoadSettings();

  static inline bool m_prepared = false;
  static inline engine::TaskRunner* m_taskHost = nullptr;
  static inline bool m_hintLogged = false;
  static inline std::vector<engine::Task> m_tasks;
  static inline std::unique_ptr<CountDownManager> m_countDown;
};

}  // namespace lk
