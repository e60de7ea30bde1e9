/*
 * Finds the player's country code from a cached preference, an HTTP lookup or, without either, the
 * system language. GetUserIpInformation queues its completion at once when an answer is at hand,
 * or parks it in waiting_ behind the one running query. Finish moves parked completions to
 * deliveries_, and Update is what calls them, so a completion does not run inside the request that
 * registered it. The query is a task handed to KestrovaPlugin, so it needs the hub's Update and a
 * task host to make progress.
 */
#include "services/ip_detector.h"

#include <algorithm>
#include <cctype>
#include <nlohmann/json.hpp>

#include "engine/clock.h"
#include "engine/device.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "engine/web.h"
#include "framework/ks_json.h"
#include "services/kestrova_plugin.h"

namespace lk {

namespace {

// The time of day is cut off, so a cache goes stale at local midnight and not after 24 hours: an
// answer from 23:50 is asked again at 00:10.
int64_t Today() { return engine::Clock::Get().Now().Date().Ticks(); }

// The lambda takes unsigned char because std::toupper is undefined for negative values, which a
// plain char may hold.
std::string Upper(std::string s) {
  std::transform(s.begin(), s.end(), s.begin(), [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return s;
}

}  // namespace

// The cache is taken whatever its day, so GetCountryCode can answer before a query has run. fresh_
// stays false, which leaves the day check to GetUserIpInformation.
IpDetector::IpDetector(std::string url, double timeoutSeconds) : url_(std::move(url)), timeout_(timeoutSeconds) {
  auto& prefs = engine::Prefs::Get();
  if (prefs.HasKey(kDataKey)) data_ = Read(prefs.GetString(kDataKey, ""));
}

// A null result, a thrown parse error and a record without a country code all become nullopt, so
// callers need one test.
std::optional<IpDetector::IPData> IpDetector::Read(std::string_view text) {
  try {
    auto data = KsJson::FromEngineJson<IPData>(text);
    if (data && !data->countryCode.empty()) return *data;
  } catch (const std::exception&) {
  }
  return std::nullopt;
}

std::string IpDetector::CountryFromLanguage(std::string_view language) {
  static constexpr struct {
    const char* language;
    const char* country;
  } kTable[] = {{"English", "US"},
                {"ChineseSimplified", "CN"},
                {"ChineseTraditional", "TW"},
                {"Chinese", "CN"},
                {"Japanese", "JP"},
                {"Korean", "KR"},
                {"German", "DE"},
                {"French", "FR"},
                {"Spanish", "ES"},
                {"Portuguese", "BR"},
                {"Russian", "RU"},
                {"Italian", "IT"}};
  for (const auto& e : kTable)
    if (language == e.language) return e.country;
  // An unlisted language gives an empty string, which GetCountryCode passes on to its caller.
  return {};
}

std::string IpDetector::GetCountryCode() const {
  if (data_ && !data_->countryCode.empty()) return Upper(data_->countryCode);
  return CountryFromLanguage(engine::Device::Facts().systemLanguage);
}

void IpDetector::GetUserIpInformation(std::function<void(int32_t)> onComplete, std::function<bool()> activeCondition) {
  // A call during a running query joins it and starts no second one. The Failed stored here is a
  // placeholder that Finish overwrites.
  if (querying_) {
    waiting_.push_back({std::move(onComplete), std::move(activeCondition), Failed});
    return;
  }
  if (fresh_ && data_) {
    deliveries_.push_back({std::move(onComplete), std::move(activeCondition), Cached});
    return;
  }
  auto& prefs = engine::Prefs::Get();
  if (prefs.HasKey(kDataKey)) {
    auto cached = Read(prefs.GetString(kDataKey, ""));
    if (!cached) {
      // A damaged cache would otherwise answer 3 for good: it goes, and the service is asked now.
      engine::Log::Error("UserIPData unreadable; asking the IP service again");
      prefs.DeleteKey(kDataKey);
      prefs.Save();
      data_.reset();
      deliveries_.push_back({std::move(onComplete), std::move(activeCondition), Unreadable});
      // The caller has already been given Unreadable, so the new query carries no completion; it
      // refills data_ for later calls.
      StartQuery({}, {});
      return;
    }
    // Set even when the day is old: GetCountryCode then keeps using it during the query and after
    // a failed one.
    data_ = cached;
    if (cached->day == Today()) {
      fresh_ = true;
      deliveries_.push_back({std::move(onComplete), std::move(activeCondition), Cached});
      return;
    }
  }
  StartQuery(std::move(onComplete), std::move(activeCondition));
}

void IpDetector::StartQuery(std::function<void(int32_t)> onComplete, std::function<bool()> condition) {
  waiting_.push_back({std::move(onComplete), std::move(condition), Failed});
  if (url_.empty()) {
    Finish(Failed);
    return;
  }
  // Set before the task has begun, because calls made until it starts must join it.
  querying_ = true;
  KestrovaPlugin::StartTask(Query(alive_));
}

// `alive` is a copy held by the coroutine and outlives the detector. It must be tested after each
// suspension, before a member is touched.
engine::Task IpDetector::Query(std::shared_ptr<bool> alive) {
  // The task starts on a later frame; the detector may have been replaced by then.
  if (!*alive) co_return;
  auto request = engine::WebRequest::Get(url_);
  request->SetTimeout(timeout_);
  request->SendWebRequest();
  co_await request;
  if (!*alive) co_return;
  if (request->result() != engine::WebResult::Success) {
    engine::Log::Error("IP lookup failed: " + request->error());
    Finish(Failed);
    co_return;
  }
  // Parsing with exceptions off gives a discarded value for bad text, so the failure path still
  // reaches Finish and releases the waiting completions.
  auto j = nlohmann::json::parse(request->text(), nullptr, false);
  if (j.is_discarded() || !j.is_object() || !j.contains("countryCode") || !j["countryCode"].is_string() ||
      j["countryCode"].get<std::string>().empty()) {
    engine::Log::Error("IP lookup answer unreadable; IP data kept as it was");
    Finish(Failed);
    co_return;
  }
  IPData data;
  data.countryCode = Upper(j["countryCode"].get<std::string>());
  if (j.contains("region") && j["region"].is_string()) data.region = j["region"].get<std::string>();
  data.day = Today();
  data_ = data;
  fresh_ = true;
  auto& prefs = engine::Prefs::Get();
  prefs.SetString(kDataKey, KsJson::ToEngineJson(data));
  prefs.Save();
  Finish(Success);
}

void IpDetector::Finish(int32_t result) {
  querying_ = false;
  for (auto& d : waiting_) {
    d.result = result;
    deliveries_.push_back(std::move(d));
  }
  waiting_.clear();
}

void IpDetector::Update() {
  if (deliveries_.empty()) return;
  for (size_t i = 0; i < deliveries_.size();) {
    auto& d = deliveries_[i];
    if (d.condition && !d.condition()) {
      // A completion whose condition does not hold stays queued without blocking those behind it.
      ++i;
      continue;
    }
    // Moved out and erased before the call, since the completion may call GetUserIpInformation and
    // grow deliveries_, which would invalidate `d`. The index stays put because the next entry
    // slides into this slot.
    Delivery done = std::move(d);
    deliveries_.erase(deliveries_.begin() + static_cast<std::ptrdiff_t>(i));
    if (done.onComplete) done.onComplete(done.result);
  }
}

}  // namespace lk
