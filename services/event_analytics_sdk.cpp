/*
 * Stamps each accepted call in Record, appends it to the log file and, when a server is set, also
 * holds it in batch_. Tick and Flush pass that batch to Post, which has one request under way at a
 * time and puts a failed batch back at the front. Start has to come first, since the other calls
 * that record or send do nothing before it.
 */
#include "services/event_analytics_sdk.h"

#include <algorithm>

#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/web.h"

namespace lk {

namespace {
constexpr const char* kTag = "<EventAnalytics> ";

std::string TimeText() { return engine::Clock::Get().Now().ToString("yyyy-MM-dd HH:mm:ss.fff"); }
}  // namespace

CollectorEventAnalyticsSdk::CollectorEventAnalyticsSdk(std::string dir, size_t maxBytes, int fileCount)
    : file_(std::move(dir), kLogName, maxBytes, fileCount) {}

// Writes out buffered file lines only; posting is left to Flush and OnQuit.
CollectorEventAnalyticsSdk::~CollectorEventAnalyticsSdk() { file_.Flush(); }

void CollectorEventAnalyticsSdk::Start(std::string_view appId, std::string_view serverUrl, int32_t timeZoneMinutes) {
  // The first Start wins: a later call with another server or zone changes nothing.
  if (started_) return;
  appId_ = appId;
  server_ = serverUrl;
  zoneMinutes_ = timeZoneMinutes;
  started_ = true;
  lastPost_ = engine::Clock::Get().UnscaledTime();
  // Which collector is used is a setting; the line says only whether there is one.
  engine::Log::Info(std::string(kTag) + "started, " +
                    (server_.empty() ? "recording locally" : "posting to the collector"));
}

void CollectorEventAnalyticsSdk::EnableAutoTrack(int32_t flags) {
  if (!Accepting()) return;
  // Kept for OnQuit, which tests AppEnd. Flags of 33 (32 + 1) ask for install and start. Track
  // reads the super properties at once, so their provider must be set before this call if these
  // events are to carry them.
  autoFlags_ = flags;
  auto& prefs = engine::Prefs::Get();
  if ((flags & AppInstall) && !prefs.HasKey(kInstalledKey)) {
    prefs.SetInt(kInstalledKey, 1);
    Track("ta_app_install", Properties::object());
  }
  if (flags & AppStart) Track("ta_app_start", Properties::object());
}

void CollectorEventAnalyticsSdk::Record(nlohmann::ordered_json record) {
  record["#time"] = TimeText();
  // Dividing by 60.0 keeps part hours: 330 minutes give 5.5.
  record["#zone_offset"] = zoneMinutes_ / 60.0;
  file_.Append(record.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
  if (!server_.empty()) {
    // Makes room before adding, so batch_ never grows past kMaxPending here.
    if (batch_.size() >= kMaxPending) batch_.erase(batch_.begin());
    batch_.push_back(std::move(record));
  }
}

void CollectorEventAnalyticsSdk::Track(std::string_view eventName, const Properties& properties) {
  if (!Accepting()) return;
  Properties all = super_ ? super_() : Properties::object();
  if (!all.is_object()) all = Properties::object();
  // The event's own properties are written over the super properties: a super "level" of 3 and an
  // event "level" of 4 send 4. Anything that is not an object counts as empty.
  if (properties.is_object())
    for (auto it = properties.begin(); it != properties.end(); ++it) all[it.key()] = it.value();
  if (log_) engine::Log::Info(std::string(kTag) + "track " + std::string(eventName));
  nlohmann::ordered_json record;
  record["#type"] = "track";
  record["#event_name"] = std::string(eventName);
  record["properties"] = std::move(all);
  Record(std::move(record));
}

void CollectorEventAnalyticsSdk::UserSet(const Properties& properties) {
  if (!Accepting()) return;
  nlohmann::ordered_json record;
  record["#type"] = "user_set";
  record["properties"] = properties;
  Record(std::move(record));
}

void CollectorEventAnalyticsSdk::UserSetOnce(const Properties& properties) {
  if (!Accepting()) return;
  nlohmann::ordered_json record;
  record["#type"] = "user_setOnce";
  record["properties"] = properties;
  Record(std::move(record));
}

void CollectorEventAnalyticsSdk::Post() {
  // A batch that is still under way blocks the next one, so records are not posted out of order.
  if (server_.empty() || batch_.empty() || posting_) return;
  const size_t n = std::min(batch_.size(), kBatchSize);
  nlohmann::ordered_json body;
  body["#app_id"] = appId_;
  body["data"] = nlohmann::ordered_json::array();
  for (size_t i = 0; i < n; ++i) body["data"].push_back(batch_[i]);
  std::vector<nlohmann::ordered_json> sent(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(n));
  // The records leave batch_ now and live on in `sent`, so Record may add or drop entries while
  // the request runs. With 120 waiting, 50 go and 70 stay.
  batch_.erase(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(n));
  posting_ = true;
  lastPost_ = engine::Clock::Get().UnscaledTime();
  auto request = engine::WebRequest::Post(server_, body.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace),
                                          "application/json");
  request->SetTimeout(15);
  // The callback holds a plain `this`, so it must test this pointer before it touches any member.
  std::weak_ptr<int> alive = alive_;
  request->SetCompleted([this, alive, sent = std::move(sent)](engine::WebRequest& r) mutable {
    if (alive.expired()) return;
    posting_ = false;
    if (r.result() == engine::WebResult::Success) return;
    // Kept for the next batch, ahead of what came since; the collector is not named.
    engine::Log::Warning(std::string(kTag) + "the collector refused a batch of " + std::to_string(sent.size()) +
                         " records; they wait for the next one");
    // Returned records go in front because they are older, so the trim below drops the oldest: 50
    // put back before 1980 make 2030, and the first 30 go.
    batch_.insert(batch_.begin(), std::make_move_iterator(sent.begin()), std::make_move_iterator(sent.end()));
    if (batch_.size() > kMaxPending)
      batch_.erase(batch_.begin(), batch_.begin() + static_cast<std::ptrdiff_t>(batch_.size() - kMaxPending));
  });
  request->SendWebRequest();
}

void CollectorEventAnalyticsSdk::Flush() {
  // Checks started_ and not Accepting, so records taken before a stop can still go out.
  if (!started_) return;
  file_.Flush();
  Post();
}

void CollectorEventAnalyticsSdk::SetTrackStatus(TrackStatus status) {
  if (!started_) return;
  status_ = status;
}

void CollectorEventAnalyticsSdk::Tick() {
  if (!started_) return;
  file_.Tick();
  const double now = engine::Clock::Get().UnscaledTime();
  // A full batch goes without waiting; a smaller one waits until kBatchInterval has passed since
  // the last post began.
  if (!batch_.empty() && (batch_.size() >= kBatchSize || now - lastPost_ >= kBatchInterval)) Post();
}

void CollectorEventAnalyticsSdk::OnQuit() {
  if (!started_) return;
  // Tracked before the flush, so that the end event is part of what is written and posted.
  if (autoFlags_ & AppEnd) Track("ta_app_end", Properties::object());
  Flush();
}

}  // namespace lk
