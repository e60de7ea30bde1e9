// The event-analytics SDK with a self-hosted collector, as the game's own analytics vocabulary
// uses it: started once with a project id, the collector's address and the local time zone; then
// events with properties, player properties (also set once), a flush and a stop. Calls made before
// a start or after a stop are taken and dropped, so callers never have to ask first.
//
// The one implementation records every accepted call as a JSON line in the data folder
// ("event_analytics.jsonl", size-rotated) and, when a collector address is configured, posts the
// calls in batches as JSON to it through the engine's web requests. Neither the project id nor the
// collector's address ever reaches a log line.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>
#include <vector>

#include "services/event_log.h"

namespace lk {

class EventAnalyticsSdk {
 public:
  using Properties = nlohmann::ordered_json;
  enum class TrackStatus : int32_t { Normal = 0, Stop = 1 };
  // The automatic events, in the SDK's own numbering.
  enum AutoTrack : int32_t { AppStart = 1, AppEnd = 2, AppInstall = 32 };

  virtual ~EventAnalyticsSdk() = default;
  virtual void Start(std::string_view appId, std::string_view serverUrl, int32_t timeZoneMinutes) = 0;
  virtual bool IsStarted() const = 0;
  virtual void EnableLog(bool on) = 0;
  // Asked at each event for the properties every event carries.
  virtual void SetDynamicSuperProperties(std::function<Properties()> provider) = 0;
  virtual void EnableAutoTrack(int32_t flags) = 0;
  virtual void Track(std::string_view eventName, const Properties& properties) = 0;
  virtual void UserSet(const Properties& properties) = 0;
  virtual void UserSetOnce(const Properties& properties) = 0;
  virtual void Flush() = 0;
  virtual void SetTrackStatus(TrackStatus status) = 0;
  // Per frame: batches that are due go out.
  virtual void Tick() {}
  // The application quits: the end event when it is automatic, then everything buffered.
  virtual void OnQuit() {}
};

class CollectorEventAnalyticsSdk : public EventAnalyticsSdk {
 public:
  static constexpr const char* kLogName = "event_analytics";
  // Set in the preference store once the install event was recorded.
  static constexpr const char* kInstalledKey = "EventAnalyticsInstalled";
  static constexpr double kBatchInterval = 5.0;
  static constexpr size_t kBatchSize = 50;
  // Records kept for the collector while it cannot be reached; the oldest go first.
  static constexpr size_t kMaxPending = 2000;

  // `dir` empty: the data folder.
  explicit CollectorEventAnalyticsSdk(std::string dir = {}, size_t maxBytes = 512 * 1024, int fileCount = 3);
  ~CollectorEventAnalyticsSdk() override;

  void Start(std::string_view appId, std::string_view serverUrl, int32_t timeZoneMinutes) override;
  bool IsStarted() const override { return started_; }
  void EnableLog(bool on) override { log_ = on; }
  void SetDynamicSuperProperties(std::function<Properties()> provider) override { super_ = std::move(provider); }
  void EnableAutoTrack(int32_t flags) override;
  void Track(std::string_view eventName, const Properties& properties) override;
  void UserSet(const Properties& properties) override;
  void UserSetOnce(const Properties& properties) override;
  void Flush() override;
  void SetTrackStatus(TrackStatus status) override;
  void Tick() override;
  void OnQuit() override;

  EventLog& Log() { return file_; }
  size_t PendingBatch() const { return batch_.size(); }
  bool Accepting() const { return started_ && status_ == TrackStatus::Normal; }

 private:
  void Record(nlohmann::ordered_json record);
  void Post();

  EventLog file_;
  std::string appId_, server_;
  int32_t zoneMinutes_ = 0;
  int32_t autoFlags_ = 0;
  bool started_ = false, log_ = false, posting_ = false;
  TrackStatus status_ = TrackStatus::Normal;
  std::function<Properties()> super_;
  std::vector<nlohmann::ordered_json> batch_;
  double lastPost_ = 0;
  // Lets a reply that arrives after this object has gone find that out.
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
};

}  // namespace lk
