/*
 * Fetches a set of named flags from a JSON file or a web address and keeps them in the preference
 * store, which answers the reads. LoadServerFlag starts a fetch at once if the load condition
 * holds, else leaves a request that a later Update picks up. The source's callback only parks its
 * result in a shared Pending; the next Update applies it and then runs the completion callbacks.
 * Without regular Update calls, no fetched value is stored. A list of the held keys is stored
 * beside the values, so that a later fetch or ClearCache knows what to delete.
 */
#include "services/remote_config_flag.h"

#include <algorithm>
#include <charconv>
#include <exception>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <system_error>

#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/web.h"
#include "framework/ks_json.h"

namespace lk {

namespace {

// Held as an integer only when the text is exactly the integer's own text, so the text read back
// is the text fetched ("007" and "+5" stay texts).
std::optional<int32_t> CanonicalInt(const std::string& text) {
  int32_t n = 0;
  auto r = std::from_chars(text.data(), text.data() + text.size(), n);
  // from_chars stops at the first character that does not fit, so "12abc" is caught by the
  // end-pointer test and "3000000000" by the error code.
  if (r.ec != std::errc() || r.ptr != text.data() + text.size()) return std::nullopt;
  // Catches texts that parse whole but print differently: "-0" parses to 0, prints as "0" and so
  // stays a text.
  if (std::to_string(n) != text) return std::nullopt;
  return n;
}

std::string Held(std::string_view key) { return std::string(RemoteConfigFlag::kPrefix) + std::string(key); }

}  // namespace

std::optional<RemoteFlagValues> RemoteFlagSource::ParseFlags(std::string_view text, std::string_view origin) {
  // The final false turns parse exceptions off; malformed text comes back as a discarded value
  // instead.
  auto j = nlohmann::ordered_json::parse(text.begin(), text.end(), nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    engine::Log::Error("Remote flags from " + std::string(origin) + " are not a JSON object; flags kept as they were");
    return std::nullopt;
  }
  RemoteFlagValues values;
  values.reserve(j.size());
  for (const auto& [key, value] : j.items()) {
    // Text is taken out directly because dump would put quotes around it. Other values become
    // their JSON text, so 3 gives "3" and true gives "true".
    if (value.is_string())
      values.emplace_back(key, value.get<std::string>());
    else if (value.is_null())
      values.emplace_back(key, std::string());
    else
      values.emplace_back(key, value.dump(-1, ' ', false, nlohmann::ordered_json::error_handler_t::replace));
  }
  return values;
}

LocalFileFlagSource::LocalFileFlagSource(std::string path) : path_(std::move(path)) {}

std::string LocalFileFlagSource::Path() const {
  return path_.empty() ? engine::Paths::Join(engine::Paths::DataDir(), RemoteConfigFlag::kLocalFileName) : path_;
}

void LocalFileFlagSource::Fetch(std::function<void(std::optional<RemoteFlagValues>)> done) {
  const std::string path = Path();
  std::error_code ec;
  if (!std::filesystem::exists(path, ec)) {
    // An empty set is a successful fetch, unlike nullopt: applying it deletes the listed held
    // flags.
    done(RemoteFlagValues{});
    return;
  }
  std::ifstream in(path, std::ios::binary);
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // A file that exists but cannot be opened leaves the stream failed; reporting nullopt keeps the
  // held values.
  if (!in.good() && !in.eof()) {
    engine::Log::Error("Remote flags unreadable: " + path);
    done(std::nullopt);
    return;
  }
  done(ParseFlags(text, path));
}

WebFlagSource::WebFlagSource(std::string url, double timeoutSeconds) : url_(std::move(url)), timeout_(timeoutSeconds) {}

void WebFlagSource::Fetch(std::function<void(std::optional<RemoteFlagValues>)> done) {
  auto request = engine::WebRequest::Get(url_);
  request->SetTimeout(timeout_);
  // Captures only the callback, not this, so the answer does not depend on the source still
  // existing.
  request->SetCompleted([done = std::move(done)](engine::WebRequest& r) {
    if (r.result() != engine::WebResult::Success) {
      engine::Log::Error("Remote flags fetch failed: " + r.url() + " " + r.error());
      done(std::nullopt);
      return;
    }
    done(ParseFlags(r.text(), r.url()));
  });
  request->SendWebRequest();
}

RemoteConfigFlag::RemoteConfigFlag() : RemoteConfigFlag(MakeDefaultSource()) {}

RemoteConfigFlag::RemoteConfigFlag(std::unique_ptr<RemoteFlagSource> source) : source_(std::move(source)) {}

std::unique_ptr<RemoteFlagSource> RemoteConfigFlag::MakeDefaultSource() {
  // The address and timeout are copied into the source here, so changing them later does not
  // affect a provider already built.
  if (!ServerUrl.empty()) return std::make_unique<WebFlagSource>(ServerUrl, ServerTimeoutSeconds);
  return std::make_unique<LocalFileFlagSource>();
}

engine::Prefs& RemoteConfigFlag::Store() { return engine::Prefs::Get(); }

bool RemoteConfigFlag::IsActive() { return source_ && source_->IsUsable(); }

bool RemoteConfigFlag::ConditionHolds() const { return !condition_ || condition_(); }

// The argument is not used. A call during a running fetch is dropped, not queued, and repeated
// calls before a fetch starts merge into one request.
void RemoteConfigFlag::LoadServerFlag(std::string_view) {
  if (!IsActive() || fetching_) return;
  requested_ = true;
  if (ConditionHolds()) StartFetch();
}

void RemoteConfigFlag::StartFetch() {
  requested_ = false;
  // The flags and pending_ are set before Fetch is called, because a source may answer before
  // Fetch returns.
  fetching_ = true;
  auto pending = std::make_shared<Pending>();
  pending_ = pending;
  // The callback holds the Pending itself and never touches the provider; a second answer is
  // ignored.
  source_->Fetch([pending](std::optional<RemoteFlagValues> values) {
    if (pending->done) return;
    pending->done = true;
    pending->values = std::move(values);
  });
}

void RemoteConfigFlag::Update() {
  // A finished fetch is applied before a deferred one may start, so values never take effect in
  // the tick that started their fetch.
  if (fetching_ && pending_ && pending_->done) {
    // The fetch state is reset before any callback runs, so a callback may call LoadServerFlag and
    // start the next fetch.
    auto pending = std::move(pending_);
    fetching_ = false;
    if (pending->values) {
      Apply(*pending->values);
      loadComplete_ = true;
      // The list is moved out first: a callback that registers another adds it to the emptied
      // member, not to the list being walked, and it waits for the next successful fetch.
      auto callbacks = std::move(onComplete_);
      onComplete_.clear();
      for (auto& cb : callbacks) {
        if (!cb) continue;
        try {
          cb();
        } catch (const std::exception& e) {
          engine::Log::Error(std::string("Remote flags completion callback failed: ") + e.what());
        }
      }
    }
    // A failed fetch keeps the held values and the callbacks for a later load.
  }
  // Retries a request whose condition did not hold earlier. A failed fetch is not repeated by
  // itself, since StartFetch cleared the request.
  if (requested_ && !fetching_ && IsActive() && ConditionHolds()) StartFetch();
}

void RemoteConfigFlag::Apply(const RemoteFlagValues& values) {
  engine::Prefs& store = Store();
  // Read before the list is overwritten below. With "a" and "b" held and a fetch of a=5, c=x, the
  // store ends with a as an integer, c as text, b deleted and the list ["a","c"].
  std::vector<std::string> old = HeldKeys();
  nlohmann::json held = nlohmann::json::array();
  std::vector<std::string> kept;
  for (const auto& [key, value] : values) {
    // A blank value counts as no flag: the key stays out of the kept list, so an earlier value is
    // deleted below.
    if (key.empty() || KsJson::IsBlank(value)) continue;
    if (auto n = CanonicalInt(value))
      store.SetInt(Held(key), *n);
    else
      store.SetString(Held(key), value);
    if (std::find(kept.begin(), kept.end(), key) == kept.end()) {
      kept.push_back(key);
      held.push_back(key);
    }
  }
  for (const auto& key : old)
    if (std::find(kept.begin(), kept.end(), key) == kept.end()) store.DeleteKey(Held(key));
  // Blank values of keys that were never listed (held by an older build) go as well.
  for (const auto& [key, value] : values)
    if (!key.empty() && KsJson::IsBlank(value)) store.DeleteKey(Held(key));
  store.SetString(kHeldKeysKey, held.dump());
  store.Save();
}

std::vector<std::string> RemoteConfigFlag::HeldKeys() const {
  std::vector<std::string> keys;
  // A missing or damaged list reads as empty. The values themselves stay readable, since the
  // getters do not consult the list.
  auto j = nlohmann::json::parse(Store().GetString(kHeldKeysKey, "[]"), nullptr, false);
  if (!j.is_array()) return keys;
  for (const auto& k : j)
    if (k.is_string()) keys.push_back(k.get<std::string>());
  return keys;
}

std::string RemoteConfigFlag::GetStringFlag(std::string_view key) {
  engine::Prefs& store = Store();
  const std::string k = Held(key);
  if (!store.HasKey(k)) return {};
  // An integer answers the same whatever default is asked; a text answers the defaults.
  int a = store.GetInt(k, 0), b = store.GetInt(k, 1);
  // A held 7 answers 7 twice and gives "7"; a held "on" answers 0 and 1 and falls through to the
  // text.
  if (a == b) return std::to_string(a);
  return store.GetString(k, "");
}

int32_t RemoteConfigFlag::GetIntFlag(std::string_view key, int32_t defaultValue) {
  engine::Prefs& store = Store();
  const std::string k = Held(key);
  int a = store.GetInt(k, 0), b = store.GetInt(k, 1);
  // A missing key or a text echoes the two defaults, 0 and 1, which differ, so the caller's
  // default is returned.
  return a == b ? a : defaultValue;
}

void RemoteConfigFlag::ClearCache() {
  engine::Prefs& store = Store();
  // The keys must be deleted before the list that names them. A running fetch is not cancelled;
  // its values are still applied by a later Update.
  for (const auto& key : HeldKeys()) store.DeleteKey(Held(key));
  store.DeleteKey(kHeldKeysKey);
  store.Save();
  loadComplete_ = false;
}

void RemoteConfigFlag::OnComplete(std::function<void()> onComplete) {
  // Kept until the next successful fetch is applied, even when an earlier load has already
  // completed.
  if (onComplete) onComplete_.push_back(std::move(onComplete));
}

}  // namespace lk
