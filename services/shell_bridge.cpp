#include "services/shell_bridge.h"

#include <map>

#include "engine/prefs.h"
#include "services/kestrova_plugin.h"
#include "shell/local_user.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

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
      if (const auto* s = std::get_if<std::string>(&p.value)) ps.emplace_back(p.name, *s);
      else ps.emplace_back(p.name, std::get<int64_t>(p.value));
    }
    KestrovaPlugin::AppAnalytics->LogEvent(name, ps);
  }
  void TraceDictionary(std::string_view key, const TraceValues& values) override {
    if (!KestrovaPlugin::TAAnalytics) return;
    KestrovaPlugin::TAAnalytics->TraceDictionary(key, std::map<std::string, std::string>(values.begin(), values.end()));
  }
  void FBLogAppEvent(std::string_view name, const std::vector<Parameter>& parameters) override {
    std::vector<AppAnalytics::EventParameter> ps;
    for (const auto& p : parameters) {
      if (const auto* s = std::get_if<std::string>(&p.value)) ps.emplace_back(p.name, *s);
      else ps.emplace_back(p.name, std::get<int64_t>(p.value));
    }
    FB::LogAppEvent(name, ps);
  }
  void AFLogEvent(std::string_view name) override {
    if (KestrovaPlugin::AF) KestrovaPlugin::AF->LogEvent(name);
  }
  std::string TraceUID() override { return KestrovaPlugin::TAAnalytics ? KestrovaPlugin::TAAnalytics->GetUID() : ""; }
  int32_t LT() override { return KestrovaPlugin::LT; }
  double TotalPurchase() override { return KestrovaPlugin::purchase ? KestrovaPlugin::purchase->TotalPurchase() : 0.0; }
  // The device account the trace service keeps: its provider's id, else the id it stored for this
  // device.
  std::string DeviceId() override {
    if (ITraceAccount* account = Seam<ITraceAccount>::Find()) return account->DeviceAccountId();
    return engine::Prefs::Get().GetString(TAAnalytics::kDeviceIdKey, "");
  }
};

HubAnalytics& Bridge() {
  static HubAnalytics bridge;
  return bridge;
}

}  // namespace

void RegisterServicesWithShell() {
  Seam<IShellAnalytics>::Install(Bridge());
  // What an advert paid is in the profile: the profile's save carries it to the disk.
  AdsAdapter::SaveRewards = [] {
    if (LocalUser::Current) LocalUser::Current->SaveUserData();
  };
}

void UnregisterServicesFromShell() {
  Seam<IShellAnalytics>::Withdraw(&Bridge());
  AdsAdapter::SaveRewards = nullptr;
}

}  // namespace lk
