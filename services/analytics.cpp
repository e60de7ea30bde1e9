/*
 * Turns game events into JSON and hands them to AnalyticsProvider::Current through Emit. A log
 * call on GA, AppAnalytics, AF or TAAnalytics builds the whole item at once, so it shows the state
 * at the call, and Update later takes items from the front in the order logged. User properties,
 * exceptions, FB events and the pause traces skip the queues and go straight to Emit.
 * TAAnalytics::Init turns purchase, ad and install events of KestrovaPlugin into traces.
 * AF::Update may raise the install event on its first run, so Init has to come before it for the
 * install to be traced.
 */
#include "services/analytics.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "engine/clock.h"
#include "engine/datetime.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "services/kestrova_plugin.h"

namespace lk {

namespace {

// The send times kept in lastSend_, submitTime_ and durationStart_ are readings of this one clock,
// so they can be compared with it directly.
double Now() { return engine::Clock::Get().UnscaledTime(); }

// Starts from an explicit object, so an empty map gives {} and not null; EventLogAnalytics::Send
// then still writes a "params" field. The keys come out sorted, because std::map iterates in key
// order.
nlohmann::ordered_json ToJson(const std::map<std::string, std::string>& values) {
  nlohmann::ordered_json j = nlohmann::ordered_json::object();
  for (const auto& [k, v] : values) j[k] = v;
  return j;
}

}  // namespace

// ---- Provider ------------------------------------------------------------------------------------

void AnalyticsProvider::Emit(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) {
  // Without a provider the event is dropped here. The Update methods have already taken the item
  // off their queue by then, so it is not tried again.
  if (Current) Current->Send(kind, name, data);
}

EventLogAnalytics::EventLogAnalytics(size_t maxBytes, int fileCount, std::string dir)
    : log_(std::move(dir), EventLog::kDefaultName, maxBytes, fileCount) {}

// The shape of `data` picks the field: an object goes under "params", a number or text under
// "value", and null adds neither. ordered_json keeps the insertion order, so a line begins with
// time, kind and name.
void EventLogAnalytics::Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json& data) {
  nlohmann::ordered_json line;
  line["time"] = engine::Clock::Get().UtcNow().ToString("yyyy-MM-dd'T'HH:mm:ss.fff'Z'");
  line["kind"] = kind;
  line["name"] = name;
  if (data.is_object())
    line["params"] = data;
  else if (!data.is_null())
    line["value"] = data;
  // Indent -1 keeps the event on a single line. With the replace handler, invalid UTF-8 in a name
  // or value becomes the replacement character; the default handler would throw.
  log_.Append(line.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
}

// ---- GA ------------------------------------------------------------------------------------------

void GA::LogEvent(std::string_view eventName) { queue_.push_back({std::string(eventName), nullptr}); }
void GA::LogEvent(std::string_view eventName, int32_t value) { queue_.push_back({std::string(eventName), value}); }
// JSON has no NaN or infinity and the library would write null for them, so a non-finite value is
// queued as 0 and the event keeps a number.
void GA::LogEvent(std::string_view eventName, float value) {
  queue_.push_back(
      {std::string(eventName), std::isfinite(value) ? nlohmann::ordered_json(value) : nlohmann::ordered_json(0)});
}

// Adds up small amounts and logs one event when the sum reaches `submitValue`. The event carries
// the whole sum and not the threshold: with a threshold of 1, three calls of 0.4 log about 1.2 on
// the third, and the sum starts again from 0.
void GA::LogSumEvent(std::string_view eventName, float value, float submitValue) {
  auto it = sums_.find(std::string(eventName));
  if (it == sums_.end()) it = sums_.emplace(std::string(eventName), 0.0f).first;
  it->second += value;
  if (it->second >= submitValue) {
    LogEvent(eventName, it->second);
    it->second = 0;
  }
}

// Looks up with find, so asking for an unknown name creates no entry. Right after a sum was
// submitted the result is 0 as well.
float GA::GetSum(std::string_view eventName) const {
  auto it = sums_.find(std::string(eventName));
  return it == sums_.end() ? 0.0f : it->second;
}

void GA::Update() {
  if (queue_.empty()) return;
  const double now = Now();
  // lastSend_ starts at -1e300, so the first event passes at once. After that an item leaves at
  // least kSendInterval after the one before.
  if (now - lastSend_ < kSendInterval) return;
  lastSend_ = now;
  Item item = std::move(queue_.front());
  queue_.pop_front();
  AnalyticsProvider::Emit("design", item.name, item.value);
}

// ---- AppAnalytics ---------------------------------------------------------------------------------

std::string AppAnalytics::EventName(std::string_view name) {
  std::string out(name);
  std::replace(out.begin(), out.end(), ':', '_');
  return out;
}

void AppAnalytics::LogEvent(std::string_view name, const std::vector<EventParameter>& parameters) {
  std::string event = EventName(name);
  // Compares the cleaned name, so "level:start" counts as "level_start" and gets the higher limit
  // of 9.
  const bool levelEvent = event == "level_start" || event == "level_end" || event == "level_up";
  const size_t limit = levelEvent ? kMaxLevelParameters : kMaxParameters;
  // The limit covers the caller's parameters only; the two added below come on top, so an event
  // with 8 of its own is sent with 10. One parameter too many drops the whole event and not just
  // the surplus.
  if (parameters.size() > limit) {
    engine::Log::Error("AppAnalytics event " + event + " has " + std::to_string(parameters.size()) +
                       " parameters, at most " + std::to_string(limit) + " are allowed; event dropped");
    return;
  }
  nlohmann::ordered_json params = nlohmann::ordered_json::object();
  for (const auto& p : parameters) {
    if (const auto* s = std::get_if<std::string>(&p.value))
      params[p.name] = *s;
    else
      params[p.name] = std::get<int64_t>(p.value);
  }
  // Written after the caller's parameters, so a caller's value under either of the two added names
  // is overwritten.
  params[kAbGroupParameter] = KestrovaPlugin::ABUser;
  const auto span = engine::Clock::Get().Now() - KestrovaPlugin::RegisterTime;
  // Integer division drops the started minute: 90 seconds after registration gives 1. A
  // RegisterTime ahead of the clock gives a negative span, which max turns into 0.
  params[kMinutesParameter] = std::max<int64_t>(0, span.ticks / engine::TimeSpan::kTicksPerMinute);
  // Only the first event sets the time. If it is logged at 12.0 s, nothing leaves before 17.0 s;
  // later events find submitTime_ set and just join the queue.
  if (submitTime_ < 0) submitTime_ = Now() + kFirstSubmitDelay;
  queue_.push_back({std::move(event), std::move(params)});
}

void AppAnalytics::SetUserProperty(std::string_view key, std::string_view value) {
  // Nothing is kept for later: a property set before SetActive(true) is lost. LogEvent does not
  // look at active_ and queues either way.
  if (!active_) return;
  AnalyticsProvider::Emit("user_property", key, std::string(value));
}

void AppAnalytics::ReportException(std::string_view text) {
  AnalyticsProvider::Emit("exception", "non_fatal", std::string(text));
}

void AppAnalytics::Update() {
  // There is no interval between items here. Once submitTime_ has passed, each call sends one, so
  // three waiting events need three calls.
  if (queue_.empty() || submitTime_ < 0 || Now() < submitTime_) return;
  Item item = std::move(queue_.front());
  queue_.pop_front();
  AnalyticsProvider::Emit("app", item.name, item.params);
}

// ---- AF ------------------------------------------------------------------------------------------

void FB::LogAppEvent(std::string_view name, const std::vector<AppAnalytics::EventParameter>& parameters) {
  // Stays null until the first assignment by name turns it into an object, which is how an event
  // without parameters comes to carry null data.
  nlohmann::ordered_json data;
  for (const auto& p : parameters) {
    if (const auto* text = std::get_if<std::string>(&p.value))
      data[p.name] = *text;
    else
      data[p.name] = std::get<int64_t>(p.value);
  }
  AnalyticsProvider::Emit("app_event", name, data);
}

void AF::LogEvent(std::string_view name, const std::map<std::string, std::string>& values) {
  queue_.push_back({std::string(name), ToJson(values)});
}

void AF::Update() {
  // The flag limits the preference lookup to the first Update of this object; the stored key
  // limits the install event to the first start.
  if (!installChecked_) {
    // The local attribution provider knows no campaign: the first start of an install is organic.
    installChecked_ = true;
    auto& prefs = engine::Prefs::Get();
    if (!prefs.HasKey(kInstallDataKey)) {
      // The key is stored and saved before the handlers run, so a handler that fails does not
      // bring the install event back on the next start.
      prefs.SetInt(kInstallDataKey, 1);
      prefs.Save();
      KestrovaPlugin::OnLoadAFInstallData.Invoke("organic", "organic", "organic", "organic");
    }
  }
  if (queue_.empty()) return;
  const double now = Now();
  if (now - lastSend_ < kSendInterval) return;
  lastSend_ = now;
  Item item = std::move(queue_.front());
  queue_.pop_front();
  AnalyticsProvider::Emit("attribution", item.name, item.params);
}

// ---- TAAnalytics -----------------------------------------------------------------------------------

void TAAnalytics::Init() {
  // A second Init would add the handlers below again and trace each purchase and ad twice. They
  // capture `this`, so this object must still exist whenever those events fire.
  if (active_) return;
  active_ = true;
  measuredSeconds_ = 0;
  const std::string stored = engine::Prefs::Get().GetString(kMeasureKey, "0");
  try {
    // stoll throws on text that is no number or does not fit; the total then stays at the 0 set
    // above. A stored negative number is raised to 0.
    measuredSeconds_ = std::max<int64_t>(0, std::stoll(stored));
  } catch (...) {
    engine::Log::Error("TAAnalytics measure data unreadable, starting from 0");
  }
  // The purchase and ads handlers are attached only if those objects exist by now, so the hub has
  // to create them before it calls Init.
  if (auto& p = KestrovaPlugin::purchase) {
    p->OnBuyAnalytics.Add([this](PurchaseManager::PurchaseOrder& order, const std::string&) {
      TraceDictionary("purchase", {{"product_id", order.productId},
                                   {"state", std::to_string(static_cast<int>(order.state))},
                                   {"price", std::to_string(order.price)}});
    });
  }
  if (auto& ads = KestrovaPlugin::Ads) {
    ads->OnCompleteShowAds.Add([this](AdType type, const std::string& point, double revenue, const std::string& media) {
      TraceDictionary("ad_show", {{"type", std::to_string(static_cast<int>(type))},
                                  {"point", point},
                                  {"revenue", std::to_string(revenue)},
                                  {"media", media}});
    });
    ads->OnShowAdsFailed.Add([this](AdType type, const std::string& point) {
      TraceDictionary("ad_fail", {{"type", std::to_string(static_cast<int>(type))}, {"point", point}});
    });
  }
  KestrovaPlugin::OnLoadAFInstallData.Add(
      [this](const std::string& media, const std::string& campaign, const std::string& id, const std::string& state) {
        TraceDictionary("install",
                        {{"media_source", media}, {"campaign", campaign}, {"campaign_id", id}, {"state", state}});
      });
}

// Takes items before Init too; they wait, because Update returns early until active_ is set.
void TAAnalytics::Queue(std::string_view key, nlohmann::ordered_json values) {
  queue_.push_back({std::string(key), std::move(values)});
}

void TAAnalytics::Trace(const std::string& key, const nlohmann::ordered_json& values) {
  AnalyticsProvider::Emit("trace", key, values);
}

void TAAnalytics::TraceKey(std::string_view key) { Queue(key, nullptr); }

void TAAnalytics::TraceDictionary(std::string_view key, const std::map<std::string, std::string>& values) {
  Queue(key, ToJson(values));
}

void TAAnalytics::Update() {
  // Sends at most one queued trace, then runs the play-time measurement, which queues its own
  // trace for a later call.
  if (!active_) return;
  const double now = Now();
  if (!queue_.empty() && now - lastSend_ >= kSendInterval) {
    lastSend_ = now;
    Item item = std::move(queue_.front());
    queue_.pop_front();
    Trace(item.key, item.values);
  }
  if (!durationStarted_) {
    // Time before the login is not counted: the first Update that finds the player logged in only
    // starts the period.
    if (!IsLoggedIn()) return;
    durationStarted_ = true;
    durationStart_ = now;
    return;
  }
  if (now - durationStart_ >= kDurationPeriod) {
    // Whole seconds only: a period that ends after 60.4 s adds 60 to the total. The actual elapsed
    // time is used, so a period that ends late after a long frame reports more than 60.
    const int64_t seconds = static_cast<int64_t>(now - durationStart_);
    durationStart_ = now;
    measuredSeconds_ += seconds;
    engine::Prefs::Get().SetString(kMeasureKey, std::to_string(measuredSeconds_));
    Queue(kDurationKey, {{"seconds", std::to_string(seconds)}, {"total", std::to_string(measuredSeconds_)}});
  }
}

void TAAnalytics::NotifyAppPause(bool pause) {
  if (!active_) return;
  // Goes out at once, ahead of traces still queued, and so does not depend on another Update
  // running during the pause.
  Trace(pause ? "app_pause" : "app_resume", nullptr);
}

void TAAnalytics::CommonLogin(LoginType type, std::string_view playerId, std::string_view /*token*/) {
  // The login token is a credential: it is passed to the service, never written to the log.
  Queue("login",
        {{"login_type", type == LoginType::GooglePlay ? "GooglePlay" : "Guest"}, {"player_id", std::string(playerId)}});
}

void TAAnalytics::GuestLogin(std::string_view playerId) { CommonLogin(LoginType::Guest, playerId, {}); }

std::string TAAnalytics::CloudAccountId() {
  ITraceAccount* account = Seam<ITraceAccount>::Find();
  return account ? account->CloudAccountId() : std::string();
}

bool TAAnalytics::IsLoggedIn() {
  ITraceAccount* account = Seam<ITraceAccount>::Find();
  // With no account provided this is true, so the play-time measurement starts without waiting for
  // a login.
  return !account || account->IsLoggedIn();
}

TAAnalytics::LoginType TAAnalytics::GetLoginType() const {
  // Decided by the cloud id alone, not by IsLoggedIn.
  const std::string cloud = CloudAccountId();
  return cloud.empty() ? LoginType::Guest : LoginType::GooglePlay;
}

std::string TAAnalytics::GetUID() const {
  // Three sources in order: the cloud id, the provided account's device id, then an id of this
  // class's own. The result can therefore change when a cloud account appears.
  std::string cloud = CloudAccountId();
  if (!cloud.empty()) return cloud;
  if (ITraceAccount* account = Seam<ITraceAccount>::Find()) return account->DeviceAccountId();
  auto& prefs = engine::Prefs::Get();
  std::string id = prefs.GetString(kDeviceIdKey, "");
  if (id.empty()) {
    std::random_device rd;
    std::mt19937_64 gen((static_cast<uint64_t>(rd()) << 32) ^ rd());
    // 16 hex digits and the terminator. The zero padding keeps the length fixed: 255 would become
    // "00000000000000ff". The id is stored on first use, so later calls return the same one.
    char buf[17];
    std::snprintf(buf, sizeof buf, "%016llx", static_cast<unsigned long long>(gen()));
    id = buf;
    prefs.SetString(kDeviceIdKey, id);
  }
  return id;
}

const char* TAAnalytics::LevelUpKey(int32_t level) {
  static constexpr struct {
    int32_t level;
    const char* key;
  } kTable[] = {{3, "T0Q1"},  {5, "T0Q2"},  {10, "T0Q3"}, {20, "T0Q4"},  {30, "T0Q5"},  {40, "T0Q6"},
                {50, "T0Q7"}, {70, "T0Q8"}, {80, "T0Q9"}, {90, "T0Q10"}, {100, "T0Q11"}};
  // Exact matches only: 10 gives "T0Q3", 11 gives nullptr. The keys are string literals, so the
  // returned pointer stays valid.
  for (const auto& e : kTable)
    if (e.level == level) return e.key;
  return nullptr;
}

void TAAnalytics::OnLevelUp(int32_t level) {
  const char* key = LevelUpKey(level);
  if (!key) return;
  TraceKey(key);
  // The same key goes to three separate queues, each with its own pace; AF and AppAnalytics are
  // skipped when the hub has none.
  if (KestrovaPlugin::AF) KestrovaPlugin::AF->LogEvent(key, {});
  if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent(key, {});
}

void TAAnalytics::TraceAdsShow(std::string_view point) {
  // A result of 0 means ready. Without an ads object AdsNotFill stands in, and "reason" is added
  // only for a non-zero result.
  const int32_t result = KestrovaPlugin::Ads ? KestrovaPlugin::Ads->GetResult(point) : AdsAdapter::AdsNotFill;
  std::map<std::string, std::string> values{{"entrance", std::string(point)}, {"is_ready", result == 0 ? "1" : "0"}};
  if (result != 0) values["reason"] = std::to_string(result);
  TraceDictionary("T0R", values);
}

void TAAnalytics::TraceAdsClick(std::string_view point) { TraceDictionary("T0O", {{"entrance", std::string(point)}}); }

int32_t TAAnalytics::GetAnalyticsTime(int64_t ticks) {
  if (ticks <= 0) return 0;
  const int64_t seconds = ticks / engine::TimeSpan::kTicksPerSecond;
  // Clamped to 86400 seconds, one day, while still 64-bit, so the narrowing cannot overflow. 2.5
  // seconds of ticks give 2.
  return static_cast<int32_t>(std::min<int64_t>(seconds, 86400));
}

namespace {

// The fields an activity's start and finish traces share.
std::map<std::string, std::string> ActivityValues(std::string uid, std::string_view ACT_TYPE, int32_t ACT_ID,
                                                  int32_t ACT_STAGE, int32_t ACT_PROCESS, int32_t ACT_FINISH,
                                                  int32_t ACT_SCORE, int32_t ACT_RANK, bool IS_PAY) {
  // All values are text, numbers included. The merge level is read here, when the activity call is
  // made, and not when the trace leaves the queue.
  return {{"uid", std::move(uid)},
          {"merge_level", std::to_string(KestrovaPlugin::MergeLevel())},
          {"ACT_TYPE", std::string(ACT_TYPE)},
          {"ACT_ID", std::to_string(ACT_ID)},
          {"ACT_STAGE", std::to_string(ACT_STAGE)},
          {"ACT_PROCESS", std::to_string(ACT_PROCESS)},
          {"ACT_FINISH", std::to_string(ACT_FINISH)},
          {"ACT_SCORE", std::to_string(ACT_SCORE)},
          {"ACT_RANK", std::to_string(ACT_RANK)},
          {"IS_PAY", IS_PAY ? "1" : "0"}};
}

}  // namespace

void TAAnalytics::TrackActicityStart(std::string_view ACT_TYPE, int32_t ACT_ID, int32_t ACT_STAGE, int32_t ACT_PROCESS,
                                     int32_t ACT_FINISH, int32_t ACT_SCORE, int32_t ACT_RANK, bool IS_PAY) {
  TraceDictionary("T07", ActivityValues(GetUID(), ACT_TYPE, ACT_ID, ACT_STAGE, ACT_PROCESS, ACT_FINISH, ACT_SCORE,
                                        ACT_RANK, IS_PAY));
}

void TAAnalytics::TrackActicityFinish(std::string_view ACT_TYPE, int32_t ACT_ID, int32_t ACT_STAGE, int32_t ACT_PROCESS,
                                      int32_t ACT_FINISH, int32_t ACT_SCORE, int32_t ACT_RANK, int32_t ACT_COST,
                                      int32_t S, int32_t T, bool IS_PAY) {
  // Built from the same fields as the start trace, so a field added to ActivityValues appears in
  // both; the ones set below exist only on finish.
  auto values =
      ActivityValues(GetUID(), ACT_TYPE, ACT_ID, ACT_STAGE, ACT_PROCESS, ACT_FINISH, ACT_SCORE, ACT_RANK, IS_PAY);
  values["ACT_COST"] = std::to_string(ACT_COST);
  values["S"] = std::to_string(S);
  values["T"] = std::to_string(T);
  TraceDictionary("T07_F", values);
}

}  // namespace lk
