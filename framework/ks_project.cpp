#include "framework/ks_project.h"

#include "framework/country_setting_data.h"

namespace lk {

bool KsProject::Equals(const KsProject* a, const KsProject* b) {
  if (!a || !b) return a == b;
  return a->code == b->code;
}

std::string KsProject::ContinentName(Continent c) {
  switch (c) {
    case Continent::None:
      return "None";
    case Continent::NA:
      return "NA";
    case Continent::SA:
      return "SA";
    case Continent::EU:
      return "EU";
    case Continent::AS:
      return "AS";
  }
  return std::to_string(static_cast<int32_t>(c));
}

KsProject::CDNResult KsProject::GetBestCDN(std::string_view countryCode) const {
  CDNResult result;
  // Without the country table every player gets the fallback server.
  if (!CountrySettingData::Instance)
    CountrySettingData::Instance = KsSetting::RuntimeLoadOrDefaults<CountrySettingData>();

  const CountrySettingData::Country* country = nullptr;
  for (const auto& c : CountrySettingData::Instance->countrys) {
    if (c.country_code == countryCode) {
      country = &c;
      break;
    }
  }

  // The choice is made for the Android build only.
  const std::vector<BundleUrl>* urls = nullptr;
  for (const auto& option : bundleCdnServers) {
    if (option.platform == BuildPlatform::Android) {
      urls = &option.bundleUrls;
      break;
    }
  }
  static const std::vector<BundleUrl> kNone;
  if (!urls) urls = &kNone;

  auto first = [&](auto&& match) -> const BundleUrl* {
    for (const auto& u : *urls)
      if (match(u)) return &u;
    return nullptr;
  };
  const BundleUrl* best = nullptr;
  if (country) {
    const std::string& continent = country->continent_code;
    if (continent == "AF" || continent == "OC")
      best = first([](const BundleUrl& u) { return u.code == Continent::AS; });
    else
      best = first([&](const BundleUrl& u) { return ContinentName(u.code) == continent; });
  }
  if (!best) best = first([](const BundleUrl& u) { return u.code == Continent::EU; });
  // A record without the EU fallback still names servers: starting from the first of them keeps
  // the game reachable, where no server at all would leave it with its local bundles only.
  if (!best && !urls->empty()) {
    best = &urls->front();
    GameDebug::LogError("KsProject", "No EU content server in project " + std::to_string(code) +
                                         "; using the first Android server " + best->url);
  }
  if (!best) GameDebug::LogError("KsProject", "No Android content server in project " + std::to_string(code));

  const std::string bestUrl = best ? best->url : std::string();
  GameDebug::Log("KsProject", "CountryCode:" + std::string(countryCode) + "  CDN:" + bestUrl);
  result.bestCdnUrl = bestUrl;
  for (const auto& u : *urls)
    if (u.url != bestUrl) result.backupCdnUrls.push_back(u.url);
  return result;
}

}  // namespace lk
