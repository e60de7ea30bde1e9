/*
 * Reads the deployment settings and holds the one configuration that the cloud client works from.
 * Settings come from a local file or the builtin resource and are handed over with SetSettings.
 * Init then derives the base URL and app id from them, so the settings must be in place before it
 * runs. DetectToken fills in the access token separately, and StartCoroutine passes request tasks
 * to the starter that Init stored.
 */
#include "cloud/cloud_initializing.h"

#include <nlohmann/json.hpp>

#include <fstream>
#include <sstream>
#include <stdexcept>

#include "engine/builtin_resources.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr std::string_view kSettingName = "CloudDeploymentSetting";
constexpr std::string_view kTokenKey = "kiitoken";

// Changes ASCII letters only. Site names are lowered both when stored and when looked up, so "US"
// in the settings matches a configured "us".
std::string Lower(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return out;
}

void ReadSites(const nlohmann::json& j, const char* name, std::map<std::string, std::string, std::less<>>& out) {
  if (!j.contains(name) || !j[name].is_object()) return;
  for (auto& [k, v] : j[name].items())
    if (v.is_string()) out[Lower(k)] = v.get<std::string>();
}
}  // namespace

std::optional<CloudDeploymentSetting> CloudDeploymentSetting::FromJson(std::string_view text, std::string_view source) {
  // Parsing with exceptions turned off yields a discarded value for bad text, which the next check
  // catches along with valid JSON that is not an object.
  auto j = nlohmann::json::parse(text, nullptr, false);
  if (j.is_discarded() || !j.is_object()) {
    GameDebug::LogError("Cloud", "The cloud settings " + std::string(source) + " are unreadable");
    return std::nullopt;
  }
  CloudDeploymentSetting s;
  // A field of another kind keeps its default, and says so.
  auto wrong = [&](const char* k) {
    GameDebug::LogError("Cloud", "The cloud settings " + std::string(source) + " give " + k +
                                     " as a value of the wrong kind; its default is used");
  };
  auto str = [&](const char* k, std::string& out) {
    if (!j.contains(k)) return;
    if (j[k].is_string())
      out = j[k].get<std::string>();
    else
      wrong(k);
  };
  auto num = [&](const char* k, double& out) {
    if (!j.contains(k)) return;
    // Negative numbers are refused like a wrong kind, so a timeout of -1 leaves the default; 0 is
    // accepted.
    if (j[k].is_number() && j[k].get<double>() >= 0)
      out = j[k].get<double>();
    else
      wrong(k);
  };
  str("site", s.site);
  str("appId", s.appId);
  str("defaultPassword", s.defaultPassword);
  if (j.contains("appKey") && !j["appKey"].is_string()) wrong("appKey");
  // An empty key counts as no key, leaving the optional unset.
  if (j.contains("appKey") && j["appKey"].is_string() && !j["appKey"].get<std::string>().empty())
    s.appKey = j["appKey"].get<std::string>();
  num("connectTimeout", s.connectTimeoutSeconds);
  num("requestTimeout", s.requestTimeoutSeconds);
  // Zero, negative and fractional numbers leave the default limit in place.
  if (j.contains("maxInflatedBytes") && j["maxInflatedBytes"].is_number_unsigned() &&
      j["maxInflatedBytes"].get<uint64_t>() > 0)
    s.maxInflatedBytes = static_cast<size_t>(j["maxInflatedBytes"].get<uint64_t>());
  for (const char* sites : {"kestrovaSites", "kiiSites"})
    if (j.contains(sites) && !j[sites].is_object()) wrong(sites);
  ReadSites(j, "kestrovaSites", s.kestrovaSites);
  ReadSites(j, "kiiSites", s.kiiSites);
  return s;
}

CloudDeploymentSetting CloudDeploymentSetting::Load() {
  const std::string local = engine::Paths::DataDir() + "/" + std::string(kSettingName) + ".json";
  if (std::ifstream in{local}) {
    std::stringstream ss;
    ss << in.rdbuf();
    // A readable local file replaces the builtin settings entirely; the two are not merged. A
    // field it omits gets the struct's default, not the builtin value. An unreadable file falls
    // through to the builtin resource.
    if (auto s = FromJson(ss.str(), local)) return *s;
  }
  if (auto text = engine::Builtin::LoadText(kSettingName))
    if (auto s = FromJson(*text, engine::Builtin::PathOf(kSettingName))) return *s;
  GameDebug::LogError("Cloud", "No cloud settings: the cloud client has no server");
  return {};
}

CloudInitializing& CloudInitializing::Instance() {
  static CloudInitializing instance;
  return instance;
}

void CloudInitializing::Init(engine::TaskRunner* runner, std::string_view appid, std::string_view site) {
  TaskStarter start;
  // A null runner leaves the starter empty, so HasRunner stays false and StartCoroutine throws.
  // The pointer is kept as it is, so the runner must outlive its use here.
  if (runner) start = [runner](engine::Task t) { runner->Start(std::move(t)); };
  Init(std::move(start), appid, site);
}

void CloudInitializing::Init(TaskStarter mainBehaviour, std::string_view appid, std::string_view site) {
  auto& c = Instance();
  c.runner_ = std::move(mainBehaviour);
  c.Site = std::string(site);
  c.AppID = std::string(appid);
  // Site must be set before this call, which looks it up.
  c.Url = c.GetUrlByServerType(CloudServerType::Kestrova);
  c.ServerType = CloudServerType::Kestrova;
  // Overrides come last so that they win over the site's URL and the app id passed in.
  if (!c.settings_.appIdOverride.empty()) c.AppID = c.settings_.appIdOverride;
  if (!c.settings_.urlOverride.empty()) {
    c.Url = c.settings_.urlOverride;
    while (!c.Url.empty() && c.Url.back() == '/') c.Url.pop_back();
  }
}

std::string CloudInitializing::GetUrlByServerType(CloudServerType type) const {
  // Any type other than Kii, None included, uses the Kestrova table.
  const auto& table = type == CloudServerType::Kii ? settings_.kiiSites : settings_.kestrovaSites;
  auto it = table.find(Lower(Site));
  if (it == table.end()) return {};
  std::string url = it->second;
  while (!url.empty() && url.back() == '/') url.pop_back();
  return url;
}

void CloudInitializing::DetectToken() {
  auto& prefs = engine::Prefs::Get();
  // The token is written and saved in the preferences before the old copy is deleted, so an
  // interruption between the steps does not lose it. A token already in the preferences wins, and
  // the old store is then left alone.
  if (!prefs.HasKey(kTokenKey) && DB::HasKey(kTokenKey)) {
    prefs.SetString(kTokenKey, DB::GetString(kTokenKey));
    prefs.Save();
    DB::DeleteKey(kTokenKey);
  }
  Token = prefs.GetString(kTokenKey);
}

void CloudInitializing::StartCoroutine(engine::Task routine) {
  if (!runner_) throw std::logic_error("The cloud client was used before CloudInitializing::Init");
  runner_(std::move(routine));
}

// Settings and starter go too, so SetSettings and Init are needed again. The object is assigned in
// place, so references from Instance() remain valid.
void CloudInitializing::Reset() { *this = CloudInitializing(); }

}  // namespace lk
