// The analytics facades of the plugin hub: design events (GA), app-analytics events (AppAnalytics),
// install-attribution events (AF) and traces (TAAnalytics). Each keeps its own queue and sends at
// most one item per tick at its own pace through the installed AnalyticsProvider; with none
// installed the queues still drain and nothing is written.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <unordered_map>
#include <variant>
#include <vector>

#include "framework/seams.h"
#include "services/event_log.h"

namespace lk {

// Where the facades' events go. The local provider writes them to the event log; a platform
// provider hands them to its SDKs. `data` is a value (number, text), an object of parameters, or
// null for an event without either. Kinds: "design", "app", "attribution", "trace",
// "user_property", "exception".
class AnalyticsProvider {
 public:
  virtual ~AnalyticsProvider() = default;
  virtual void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) = 0;
  // Per frame; buffered output may be written here.
  virtual void Tick() {}
  // Pause and quit: everything buffered goes out now.
  virtual void Flush() {}

  static inline std::unique_ptr<AnalyticsProvider> Current;
  static void Emit(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data);
};

// The local provider: one JSON line per event, {"time": UTC, "kind", "name", "value" | "params"}.
class EventLogAnalytics : public AnalyticsProvider {
 public:
  EventLogAnalytics(size_t maxBytes, int fileCount, std::string dir = {});
  void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) override;
  void Tick() override { log_.Tick(); }
  void Flush() override { log_.Flush(); }
  EventLog& Log() { return log_; }

 private:
  EventLog log_;
};

class GA {
 public:
  static constexpr double kSendInterval = 1.0;
  void LogEvent(std::string_view eventName);
  void LogEvent(std::string_view eventName, int32_t value);
  void LogEvent(std::string_view eventName, float value);
  void LogEvent(std::string_view eventName, double value) { LogEvent(eventName, static_cast<float>(value)); }
  void LogSumEvent(std::string_view eventName, float value, float submitValue);
  // The running sum of a summed event (0 when none runs).
  float GetSum(std::string_view eventName) const;
  void Update();
  size_t QueueCount() const { return queue_.size(); }

 private:
  struct Item {
    std::string name;
    nlohmann::ordered_json value;
  };
  std::deque<Item> queue_;
  std::unordered_map<std::string, float> sums_;
  double lastSend_ = -1e300;
};

class AppAnalytics {
 public:
  struct EventParameter {
    EventParameter(std::string n, std::string v) : name(std::move(n)), value(std::move(v)) {}
    EventParameter(std::string n, const char* v) : name(std::move(n)), value(std::string(v ? v : "")) {}
    EventParameter(std::string n, int64_t v) : name(std::move(n)), value(v) {}
    EventParameter(std::string n, int32_t v) : name(std::move(n)), value(static_cast<int64_t>(v)) {}
    std::string name;
    std::variant<std::string, int64_t> value;
  };
  static constexpr double kFirstSubmitDelay = 5.0;
  static constexpr size_t kMaxParameters = 8;
  static constexpr size_t kMaxLevelParameters = 9;
  // Added to every event: the player's A/B group and the whole minutes since registration.
  static constexpr const char* kAbGroupParameter = "ab_group";
  static constexpr const char* kMinutesParameter = "reg_minutes";

  void LogEvent(std::string_view name, const std::vector<EventParameter>& parameters = {});
  void SetUserProperty(std::string_view key, std::string_view value);
  void ReportException(std::string_view text);
  // The service family is ready once the hub has started it.
  bool Active() const { return active_; }
  void SetActive(bool active) { active_ = active; }
  // Empty until the messaging service reports one.
  const std::string& MessagingToken() const { return messagingToken_; }
  void SetMessagingToken(std::string token) { messagingToken_ = std::move(token); }
  void Update();
  size_t QueueCount() const { return queue_.size(); }

  // ':' becomes '_'.
  static std::string EventName(std::string_view name);

 private:
  struct Item {
    std::string name;
    nlohmann::ordered_json params;
  };
  std::deque<Item> queue_;
  double submitTime_ = -1;  // unset until the first event
  bool active_ = false;
  std::string messagingToken_;
};

// The social platform's app events (sent at once, kind "app_event"; null data without parameters).
class FB {
 public:
  static void LogAppEvent(std::string_view name, const std::vector<AppAnalytics::EventParameter>& parameters = {});
};

class AF {
 public:
  static constexpr double kSendInterval = 0.3;
  // Set once the install data was delivered (the local provider's first start).
  static constexpr const char* kInstallDataKey = "AFInstallDataLoaded";
  void LogEvent(std::string_view name, const std::map<std::string, std::string>& values = {});
  void Update();
  size_t QueueCount() const { return queue_.size(); }

 private:
  struct Item {
    std::string name;
    nlohmann::ordered_json params;
  };
  std::deque<Item> queue_;
  double lastSend_ = -1e300;
  bool installChecked_ = false;
};

// The cloud account as the trace analytics reads it. Unprovided: no cloud account, a device id
// of the trace analytics' own, logged in.
class ITraceAccount {
 public:
  virtual ~ITraceAccount() = default;
  virtual std::string CloudAccountId() = 0;
  virtual std::string DeviceAccountId() = 0;
  virtual bool IsLoggedIn() = 0;
};
LK_SEAM(ITraceAccount, "cloud account");

class TAAnalytics {
 public:
  enum class LoginType : int32_t { Guest = 0, GooglePlay = 1 };
  static constexpr double kSendInterval = 0.3;
  static constexpr double kDurationPeriod = 60.0;
  static constexpr const char* kDurationKey = "T_Duration";
  static constexpr const char* kMeasureKey = "TAMeasureSeconds";
  static constexpr const char* kDeviceIdKey = "TADeviceId";

  // The cloud account of the social login, empty when there is none; the device account (without
  // a cloud account, a random id kept in the preference store); whether the cloud login succeeded
  // (without a cloud account, true). The device account is ITraceAccount's, else GetUID's own.
  static std::string CloudAccountId();
  static bool IsLoggedIn();

  void Init();
  bool IsActive() const { return active_; }
  void Update();
  void NotifyAppPause(bool pause);
  void TraceKey(std::string_view key);
  void TraceDictionary(std::string_view key, const std::map<std::string, std::string>& values);
  void CommonLogin(LoginType type, std::string_view playerId, std::string_view token);
  void GuestLogin(std::string_view playerId);
  LoginType GetLoginType() const;
  std::string GetUID() const;
  void OnLevelUp(int32_t level);
  void TraceAdsShow(std::string_view point);
  void TraceAdsClick(std::string_view point);
  static int32_t GetAnalyticsTime(int64_t ticks);
  void TrackActicityStart(std::string_view ACT_TYPE, int32_t ACT_ID, int32_t ACT_STAGE, int32_t ACT_PROCESS,
                          int32_t ACT_FINISH, int32_t ACT_SCORE, int32_t ACT_RANK, bool IS_PAY);
  void TrackActicityFinish(std::string_view ACT_TYPE, int32_t ACT_ID, int32_t ACT_STAGE, int32_t ACT_PROCESS,
                           int32_t ACT_FINISH, int32_t ACT_SCORE, int32_t ACT_RANK, int32_t ACT_COST, int32_t S,
                           int32_t T, bool IS_PAY);
  size_t QueueCount() const { return queue_.size(); }

  // The level-up keys: level -> "T0Q<n>"; nullptr for other levels.
  static const char* LevelUpKey(int32_t level);

 private:
  struct Item {
    std::string key;
    nlohmann::ordered_json values;
  };
  void Queue(std::string_view key, nlohmann::ordered_json values);
  void Trace(const std::string& key, const nlohmann::ordered_json& values);
  std::deque<Item> queue_;
  double lastSend_ = -1e300;
  bool active_ = false;
  bool durationStarted_ = false;
  double durationStart_ = 0;
  int64_t measuredSeconds_ = 0;
};

}  // namespace lk
