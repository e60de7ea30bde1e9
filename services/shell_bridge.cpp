/*
 * Connects the game shell to the mobile services: small adapters implement the shell's seam
 * interfaces and pass the calls on to KestrovaPlugin's static facades, the plugin settings and the
 * local user. The adapters keep no state and look their target up on each call, so an absent
 * facade makes a call do nothing or give a neutral answer, and one that appears later is used from
 * then on. Subscriptions differ: they attach to the facade present at that moment.
 * RegisterServicesWithShell installs the adapters and sets the hook that saves advert rewards.
 */
#include "services/shell_bridge.h"
#include "hud/pop_seams.h"

#include <map>

#include "engine/prefs.h"
#include "engine/task.h"
#include "engine/url_opener.h"
#include "hud/setting_seams.h"
#include "services/kestrova_plugin.h"
#include "services/kestrova_plugin_setting.h"
#include "shell/game_services.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

// Sends the shell's analytics calls to the separate analytics services. The facade pointers are
// tested on each call, so events logged while a facade is absent are dropped, not queued for
// later.
class HubAnalytics : public IShellAnalytics {
 public:
  void GALogEvent(std::string_view name) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
  }
  void GALogEvent(std::string_view name, int32_t value) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name, value);
  }
  void GALogEvent(std::string_view name, float value) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name, value);
  }
  void GALogSumEvent(std::string_view name, float value, float submitValue) override {
    if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogSumEvent(name, value, submitValue);
  }
  void AppLogEvent(std::string_view name, const std::vector<Parameter>& parameters) override {
    if (!KestrovaPlugin::AppAnalytics) return;
    std::vector<AppAnalytics::EventParameter> ps;
    ps.reserve(parameters.size());
    for (const auto& p : parameters) {
      // Converts the shell's parameter type to the plugin's, keeping the text or integer type of
      // the value. std::get throws for anything but int64_t, so a further alternative in the
      // variant needs its own branch here and in FBLogAppEvent.
      if (const auto* s = std::get_if<std::string>(&p.value))
        ps.emplace_back(p.name, *s);
      else
        ps.emplace_back(p.name, std::get<int64_t>(p.value));
    }
    KestrovaPlugin::AppAnalytics->LogEvent(name, ps);
  }
  void TraceDictionary(std::string_view key, const TraceValues& values) override {
    if (!KestrovaPlugin::TAAnalytics) return;
    // The std::map gives the service one entry per key, in key order, whatever order the caller's
    // values had.
    KestrovaPlugin::TAAnalytics->TraceDictionary(key, std::map<std::string, std::string>(values.begin(), values.end()));
  }
  // Same conversion as AppLogEvent, but the target is a static function, so there is no facade
  // pointer to test.
  void FBLogAppEvent(std::string_view name, const std::vector<Parameter>& parameters) override {
    std::vector<AppAnalytics::EventParameter> ps;
    for (const auto& p : parameters) {
      if (const auto* s = std::get_if<std::string>(&p.value))
        ps.emplace_back(p.name, *s);
      else
        ps.emplace_back(p.name, std::get<int64_t>(p.value));
    }
    FB::LogAppEvent(name, ps);
  }
  void AFLogEvent(std::string_view name) override {
    if (KestrovaPlugin::AF) KestrovaPlugin::AF->LogEvent(name);
  }
  std::string TraceUID() override { return KestrovaPlugin::TAAnalytics ? KestrovaPlugin::TAAnalytics->GetUID() : ""; }
  int32_t LT() override { return KestrovaPlugin::LT; }
  // Zero means either no purchases or no purchase manager; the caller cannot tell the two apart.
  double TotalPurchase() override { return KestrovaPlugin::purchase ? KestrovaPlugin::purchase->TotalPurchase() : 0.0; }
  // The device account the trace service keeps: its provider's id, else the id it stored for this
  // device.
  std::string DeviceId() override {
    // When a provider is installed its answer is final: the stored id is not tried, even if that
    // answer is empty.
    if (ITraceAccount* account = Seam<ITraceAccount>::Find()) return account->DeviceAccountId();
    return engine::Prefs::Get().GetString(TAAnalytics::kDeviceIdKey, "");
  }
};

// One instance built on first use, so registering and withdrawing name the same object.
HubAnalytics& Bridge() {
  static HubAnalytics bridge;
  return bridge;
}

// What the application class and the system screens ask of the hub's facades.
class PluginHub : public IPluginHub {
 public:
  using P = KestrovaPlugin;
  void PreparePlugin(bool withAds) override { P::Prepare(withAds); }
  void InitTraceAnalytics() override {
    if (P::TAAnalytics) P::TAAnalytics->Init();
  }
  void SetPluginDevelopMode(bool developMode) override { P::DevelopMode = developMode; }
  // Hands over the address of the main runner, which the hub then uses for its tasks.
  void SetPluginTaskHost() override { P::SetTaskHost(&engine::TaskRunner::Main()); }
  void StartIpLookup() override {
    if (P::IpDetector) P::IpDetector->GetUserIpInformation();
  }
  std::string CountryCode() override { return P::IpDetector ? P::IpDetector->GetCountryCode() : ""; }
  std::string PackageName() override {
    // With no settings instance the answer is an empty string, the same as the interface's neutral
    // base gives.
    auto s = KestrovaPluginSetting::Instance;
    return s ? s->GetPackageName() : "";
  }
  std::string UserServiceUrl() override {
    auto s = KestrovaPluginSetting::Instance;
    return s ? s->GetUserServiceUrl() : "";
  }
  std::string PrivacyPolicyUrl() override {
    auto s = KestrovaPluginSetting::Instance;
    return s ? s->GetPrivacyPolicyUrl() : "";
  }
  void TraceKey(std::string_view key) override {
    if (P::TAAnalytics) P::TAAnalytics->TraceKey(key);
  }
  void AttributionEvent(std::string_view name) override {
    if (P::AF) P::AF->LogEvent(name, {});
  }
  void SetAppUserProperty(std::string_view name, std::string_view value) override {
    if (P::AppAnalytics) P::AppAnalytics->SetUserProperty(name, value);
  }
  void ReportException(std::string_view text) override {
    if (P::AppAnalytics) P::AppAnalytics->ReportException(text);
  }
  void NotifyAppPause(bool pause) override {
    if (P::TAAnalytics) P::TAAnalytics->NotifyAppPause(pause);
  }
  // The enum goes through int32_t to its decimal text, so a login type of value 2 gives "2".
  // Without the trace service the answer is "0", as in the neutral base.
  std::string LoginType() override {
    return P::TAAnalytics ? std::to_string(static_cast<int32_t>(P::TAAnalytics->GetLoginType())) : "0";
  }
  void GuestLogin(std::string_view device) override {
    if (P::TAAnalytics) P::TAAnalytics->GuestLogin(device);
  }
  void GooglePlayLogin(std::string_view account, std::string_view token) override {
    // The login type is fixed here; the caller supplies only the account and token.
    if (P::TAAnalytics) P::TAAnalytics->CommonLogin(TAAnalytics::LoginType::GooglePlay, account, token);
  }
  int32_t PurchaseCount() override { return P::purchase ? P::purchase->PurchaseCount() : 0; }
  std::optional<int64_t> LastPurchaseTicks() override {
    // Tests the count first, so that the purchase time is not reported as a real moment before
    // there is a first purchase.
    if (!P::purchase || P::purchase->PurchaseCount() < 1) return std::nullopt;
    return P::purchase->LastPurchaseTime().Ticks();
  }
  // The hook is copied into the subscription, and the order it is raised with is not passed on. If
  // the purchase manager is absent at this moment the hook is dropped and not attached later, so
  // subscribe after the hub is prepared.
  void SubscribeAfterBuySuccess(std::function<void()> hook) override {
    if (P::purchase) P::purchase->OnAfterBuySuccess.Add([hook](PurchaseManager::PurchaseOrder&) { hook(); });
  }
  void TagPurchaseForAds() override {
    if (P::Ads) P::Ads->TagPurchase();
  }
  // The frame's step for the services: the hub, then the traces, which send one queued event at
  // a time from here.
  void PluginUpdate() override {
    P::Update();
    if (P::TAAnalytics) P::TAAnalytics->Update();
  }
  void OpenURL(std::string_view url) override { engine::Url::Open(url); }
  void SendAcceptGdpr() override {
    if (P::Ads) P::Ads->SendAcceptGdpr();
  }
};

// The setting page's privacy link.
class SettingLinks : public ISettingLinks {
 public:
  std::string GetPrivacyPolicyUrl() override {
    auto s = KestrovaPluginSetting::Instance;
    return s ? s->GetPrivacyPolicyUrl() : std::string();
  }
};

// The player's merge level, for the ads' level gates and the trace properties.
class PluginPlayer : public lk::IPluginPlayer {
 public:
  // Level 0 is the answer while no user is loaded; the user is looked up on each call, so a change
  // of profile is followed.
  int32_t MergeLevel() override { return lk::LocalUser::Current ? lk::LocalUser::Current->MergeLevel : 0; }
};

// The plugin hub's ad facade for the popup queue's ad placements and the daily ad count.
class PopAds : public lk::IPopAds {
 public:
  // False covers both an absent ad facade and a placement that is not active.
  bool IsActive(std::string_view point) override {
    return lk::KestrovaPlugin::Ads && lk::KestrovaPlugin::Ads->IsActive(point);
  }
  void SubscribeCompletedShows(std::function<void()> onShow) override {
    // As with the purchase hook, a subscription made before the ad facade exists is lost.
    if (!lk::KestrovaPlugin::Ads) return;
    // The listener must accept the event's four arguments, but the shell learns only that a show
    // was completed.
    lk::KestrovaPlugin::Ads->OnCompleteShowAds.Add(
        [onShow](lk::AdType, const std::string&, double, const std::string&) { onShow(); });
  }
};

// Shared by registration and withdrawal in the same way as Bridge.
PluginHub& Hub() {
  static PluginHub hub;
  return hub;
}

}  // namespace

// The adapters are handed over by reference and so must outlive this call, which is why they are
// statics. A repeated call installs the same objects again.
void RegisterServicesWithShell() {
  Seam<IShellAnalytics>::Install(Bridge());
  Seam<IPluginHub>::Install(Hub());
  static SettingLinks links;
  Seam<ISettingLinks>::Install(links);
  static PluginPlayer pluginPlayer;
  Seam<IPluginPlayer>::Install(pluginPlayer);
  static PopAds popAds;
  Seam<IPopAds>::Install(popAds);
  // What an advert paid is in the profile: the profile's save carries it to the disk.
  AdsAdapter::SaveRewards = [] {
    // The user is looked up when the hook runs, not when it is set, so the profile loaded at that
    // time is saved; with none loaded nothing happens.
    if (LocalUser::Current) LocalUser::Current->SaveUserData();
  };
}

void UnregisterServicesFromShell() {
  Seam<IShellAnalytics>::Withdraw(&Bridge());
  Seam<IPluginHub>::Withdraw(&Hub());
  // After this the hook is empty, so it has to be tested before it is called.
  AdsAdapter::SaveRewards = nullptr;
}

}  // namespace lk
