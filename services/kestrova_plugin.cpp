/*
 * Builds the service facades from the settings records, drives them every frame and tears them
 * down. Prepare works out the registration figures and loads the records first, because the
 * facades take their limits, addresses and prices from them; it may run again and then keeps the
 * facades it finds, except the IP detector. Update does nothing until Prepare has finished, then
 * ticks the facades, hands queued tasks to the task host and ticks the analytics provider last.
 * Pause and quit flush the analytics, and Reset returns the hub's statics to their starting
 * values.
 */
#include "services/kestrova_plugin.h"

#include <exception>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/ks_setting.h"
#include "services/remote_config_flag.h"
#include "services/stored_ticks.h"

namespace lk {

namespace {

// A load that throws is logged and replaced by a default-constructed record, so one unreadable
// record does not stop Prepare.
template <typename T>
std::shared_ptr<T> LoadRecord() {
  try {
    return KsSetting::RuntimeLoad<T>();
  } catch (const std::exception& e) {
    engine::Log::Error("Plugin record " + KsSetting::ClassName<T>() + " not loaded, using defaults: " + e.what());
    return std::make_shared<T>();
  }
}

// Prepare can run more than once in a process; this limits the clearing after an upgrade to the
// first time, until Reset.
bool s_flagCacheCleared = false;

}  // namespace

int32_t KestrovaPlugin::MergeLevel() {
  IPluginPlayer* player = Seam<IPluginPlayer>::Find();
  return player ? player->MergeLevel() : 0;
}

void KestrovaPlugin::PrepareRegistration() {
  auto& prefs = engine::Prefs::Get();
  const engine::DateTime now = engine::Clock::Get().Now();
  // The plugin's copy of the registration time starts from the application's, so the two agree.
  const engine::DateTime appReg = App::RegisterTime.Ticks() > 0 ? App::RegisterTime : now;
  int64_t ticks = 0;
  if (!prefs.HasKey(kRegDayKey)) {
    ticks = appReg.Ticks();
    prefs.SetString(kRegDayKey, std::to_string(ticks));
  } else if (!ParseStoredTicks(prefs.GetString(kRegDayKey, ""), ticks)) {
    engine::Log::Error("RegDay preference unreadable; taken from the application's registration time");
    ticks = appReg.Ticks();
    prefs.SetString(kRegDayKey, std::to_string(ticks));
  }
  RegisterTime = engine::DateTime(ticks, engine::DateTimeKind::Local);

  const int64_t today = now.Date().Ticks();
  int64_t last = 0;
  const bool known = ParseStoredTicks(prefs.GetString(kLastStartDayKey, ""), last);
  // Both values are local midnights, so this counts calendar days: last start on the 10th, now the
  // 12th, gives 2. A first start or unreadable preference gives 0, and a clock set back gives a
  // negative gap.
  DayGap = known ? static_cast<int32_t>((today - last) / engine::TimeSpan::kTicksPerDay) : 0;
  // A clock set back keeps the day last started: otherwise setting it back and forth again would
  // pass for a new day at every start and hand out the daily adverts anew.
  if (!known || DayGap > 0) prefs.SetString(kLastStartDayKey, std::to_string(today));
  // The plugin's once-a-day bookkeeping: today's advert counts.
  if (DayGap > 0) prefs.DeleteKey(AdsAdapter::kDayCountKey);

  // Whole minutes, cut off: registered at 10:00:00 and now 10:07:50 gives 7. A clock set behind
  // the registration time would give a negative number, hence the clamp to 0.
  const int64_t minutes = (now - RegisterTime).ticks / engine::TimeSpan::kTicksPerMinute;
  PlayMinutes = static_cast<int32_t>(minutes < 0 ? 0 : minutes);
  LT = App::GetLT(PlayMinutes);
}

// Each call replaces the shared instances, so a facade that holds an older pointer must be given
// the new one, as Prepare does for Ads.
void KestrovaPlugin::LoadSettings() {
  KestrovaPluginSetting::Instance = LoadRecord<KestrovaPluginSetting>();
  AdsPlaySetting::Instance = LoadRecord<AdsPlaySetting>();
  PurchaseSetting::Instance = LoadRecord<PurchaseSetting>();
  CurrencyPriceSetting::Instance = LoadRecord<CurrencyPriceSetting>();
}

void KestrovaPlugin::Prepare(bool withAds) {
  PrepareRegistration();
  LoadSettings();
  const KestrovaPluginSetting& s = *KestrovaPluginSetting::Instance;

  // A non-positive byte limit is passed as 0, because a negative value cast to size_t would turn
  // into an enormous cap.
  if (!AnalyticsProvider::Current) {
    AnalyticsProvider::Current =
        MakeAnalyticsProvider
            ? MakeAnalyticsProvider()
            : std::make_unique<EventLogAnalytics>(static_cast<size_t>(s.eventLogMaxBytes > 0 ? s.eventLogMaxBytes : 0),
                                                  s.eventLogFileCount);
  }
  if (!GA) GA = std::make_unique<::lk::GA>();
  if (!AppAnalytics) AppAnalytics = std::make_unique<::lk::AppAnalytics>();
  AppAnalytics->SetActive(true);
  if (!AF) AF = std::make_unique<::lk::AF>();
  if (!TAAnalytics) TAAnalytics = std::make_unique<::lk::TAAnalytics>();
  if (!purchase) {
    purchase = std::make_unique<PurchaseManager>(
        MakeStoreProvider ? MakeStoreProvider() : std::make_unique<LocalStore>(s.storeSigningKey), s.validationUrl,
        s.appId, s.exchangeRateUrl, s.requestTimeoutSeconds);
  }
  // Rebuilt at each Prepare. Destroying the old detector clears its alive flag, so a query task it
  // left behind ends without touching it; its undelivered completions go with it.
  IpDetector = std::make_unique<::lk::IpDetector>(s.ipUrl, s.requestTimeoutSeconds);
  // The next line reads Instance, so constructing the manager has to register it there.
  // m_countDown owns only a manager made here.
  if (!CountDownManager::Instance) m_countDown = std::make_unique<CountDownManager>();
  if (CountDownManager::Instance->NeedInit()) CountDownManager::Instance->Load();

  // One A/B bit for the whole game: an absent "ABUser" takes the application's draw.
  auto& prefs = engine::Prefs::Get();
  if (!prefs.HasKey(kABUserKey)) prefs.SetInt(kABUserKey, App::ABUser);
  ABUser = prefs.GetInt(kABUserKey, App::ABUser);

  RemoteConfigFlag::ServerUrl = s.flagUrl;
  RemoteConfigFlag::ServerTimeoutSeconds = s.requestTimeoutSeconds;
  CloudFlag::Load<RemoteConfigFlag>();
  // The cached flags of the previous install are dropped before the server data is asked for, so
  // the new answer is not cleared with them.
  if (App::installState == App::InstallState::Upgrade && !s_flagCacheCleared) {
    s_flagCacheCleared = true;
    CloudFlag::ClearCache();
  }
  CloudFlag::LoadServerData();

  if (!Ads) {
    Ads = std::make_unique<AdsAdapter>(
        AdsPlaySetting::Instance,
        MakeAdsProvider ? MakeAdsProvider() : std::make_unique<LocalAdsProvider>(s.localAdRevenue, s.localAdMedia));
  } else {
    // The adapter and its provider are kept, but LoadSettings has just replaced the record it was
    // built with.
    Ads->Setting = AdsPlaySetting::Instance;
  }
  if (withAds) Ads->Init();
  // Needs the product and currency records loaded above. It also recovers paid orders, whose
  // completed ones wait for Update, so their handlers can still be attached after Prepare.
  purchase->Prepare();
  prefs.Save();
  m_prepared = true;
}

void KestrovaPlugin::StartTask(engine::Task task) { m_tasks.push_back(std::move(task)); }

void KestrovaPlugin::Update() {
  if (!m_prepared) return;
  if (CountDownManager::Instance) CountDownManager::Instance->Update();
  CloudFlag::Update(kFlagUpdateSource);
  GA->Update();
  AppAnalytics->Update();
  AF->Update();
  IpDetector->Update();
  purchase->Update();
  Ads->Update();
  if (!m_tasks.empty()) {
    if (m_taskHost) {
      // Taken out of the member first, because a task may call StartTask as it starts; a task
      // queued that way waits for the next frame.
      auto tasks = std::move(m_tasks);
      m_tasks.clear();
      for (auto& t : tasks) m_taskHost->Start(std::move(t));
    } else if (!m_hintLogged) {
      m_hintLogged = true;
      engine::Log::Warning("KestrovaPlugin has tasks waiting but no task host; call KestrovaPlugin::SetTaskHost");
    }
  }
  // Last in the frame, so events logged by the facades above can go out with this tick.
  if (AnalyticsProvider::Current) AnalyticsProvider::Current->Tick();
}

void KestrovaPlugin::OnApplicationPause(bool pause) {
  // Resuming needs no work; only going to the background forces the buffered events out.
  if (pause && AnalyticsProvider::Current) AnalyticsProvider::Current->Flush();
}

void KestrovaPlugin::OnApplicationQuit() {
  if (AnalyticsProvider::Current) AnalyticsProvider::Current->Flush();
  engine::Prefs::Get().Save();
}

void KestrovaPlugin::Reset() {
  // Must come before the provider is released. The facades go before it too, so none of them
  // outlives the provider.
  if (AnalyticsProvider::Current) AnalyticsProvider::Current->Flush();
  Ads.reset();
  purchase.reset();
  IpDetector.reset();
  TAAnalytics.reset();
  AF.reset();
  AppAnalytics.reset();
  GA.reset();
  AnalyticsProvider::Current.reset();
  m_countDown.reset();
  m_tasks.clear();
  m_taskHost = nullptr;
  m_hintLogged = false;
  m_prepared = false;
  s_flagCacheCleared = false;
  OnLoadAFInstallData.Clear();
  MakeAdsProvider = nullptr;
  MakeStoreProvider = nullptr;
  MakeAnalyticsProvider = nullptr;
  DevelopMode = false;
  LT = 1;
  RegisterTime = engine::DateTime();
  PlayMinutes = 0;
  ABUser = 0;
  DayGap = 0;
  KestrovaPluginSetting::Instance.reset();
  AdsPlaySetting::Instance.reset();
  PurchaseSetting::Instance.reset();
  CurrencyPriceSetting::Instance.reset();
}

}  // namespace lk
