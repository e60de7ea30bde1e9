// The record of one product build (its code, logic-server ids, content servers and store links),
// the settings record that yields the build this process is, and the choice of content server for
// the player's country.
#pragma once
#include <cstdint>
#include <memory>
#include <stdexcept>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json_record.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/ks_setting.h"
#include "framework/record_text.h"

namespace lk {

class KsProject {
 public:
  enum class Continent : int32_t { None = 0, NA = 1, SA = 2, EU = 3, AS = 4 };
  enum class BuildPlatform : int32_t { Android = 0, IOS = 1, WebGL = 2 };

  struct BundleUrl {
    Continent code = Continent::None;
    std::string url;
    LK_JSON_FIELDS(BundleUrl, code, url)
  };
  struct BundleUrlOption {
    BuildPlatform platform = BuildPlatform::Android;
    std::vector<BundleUrl> bundleUrls;
    LK_JSON_FIELDS(BundleUrlOption, platform, bundleUrls)
  };
  // The server choice: the best server and the others to try after it. An empty bestCdnUrl means
  // the record names no Android server at all: the game can then only use its local bundles.
  struct CDNResult {
    std::string bestCdnUrl;
    std::vector<std::string> backupCdnUrls;
  };

  int64_t code = 0;
  std::string name;
  std::string resDir;
  std::string bundleDir;
  std::string excelDataDir;
  std::string excelToCodeDir;
  std::string excelToJsonDir;
  std::string logicServerUrl;
  std::string logicServerGPId;
  std::string logicServerIOSAppId;
  std::string logicServerWebGLAppId;
  std::vector<BundleUrl> bundleServers;
  std::vector<BundleUrlOption> bundleCdnServers;
  std::string rateUs_Url;
  std::string rateUsIOS_Url;
  LK_JSON_FIELDS(KsProject, code, name, resDir, bundleDir, excelDataDir, excelToCodeDir, excelToJsonDir, logicServerUrl,
                 logicServerGPId, logicServerIOSAppId, logicServerWebGLAppId, bundleServers, bundleCdnServers,
                 rateUs_Url, rateUsIOS_Url)

  int64_t Code() const { return code; }
  const std::string& GetName() const { return name; }
  const std::string& GetServerAppId() const { return logicServerGPId; }

  // Two records are the same build when their codes are equal; an absent record equals only an
  // absent one.
  static bool Equals(const KsProject* a, const KsProject* b);
  friend bool operator==(const KsProject& a, const KsProject& b) { return a.code == b.code; }

  // The content server for `countryCode` (the IP detector's code) and the backups after it, from
  // the Android servers of bundleCdnServers. Loads the country table when it is not loaded yet.
  CDNResult GetBestCDN(std::string_view countryCode) const;

  // "NA", "EU"...; the number for a value outside the enumeration.
  static std::string ContinentName(Continent c);
};

// The empty mark of every project setting.
class IKsProjectSetting {
 public:
  virtual ~IKsProjectSetting() = default;
};

// The settings record that yields the current build's record T (a KsProject type). Its text is
// always the built-in resource "CurrentProject"; the remote flag "CurrentProject" takes precedence
// when choosing the current project.
template <typename T>
class KsProjectSetting : public KsSetting, public IKsProjectSetting {
 public:
  static constexpr const char* kResource = "CurrentProject";

  // Every build's record, for the build tooling; nothing reads it at run time.
  std::vector<T> projects;
  LK_JSON_FIELDS(KsProjectSetting, projects)

  // The current project, one per record type, chosen once for the rest of the process.
  static inline std::shared_ptr<T> m_current;

  static std::shared_ptr<T> GetCurrent() {
    if (m_current) return m_current;
    std::string remote = CloudFlag::GetString(kResource);
    if (!KsJson::IsBlank(remote)) {
      try {
        // "null" would read as a project of no build, and a text nested too deep is damage.
        if (record_text::NotARecord(remote) || record_text::TooDeep(remote))
          throw std::runtime_error("not a project record");
        m_current = KsJson::FromEngineJson<T>(remote);
      } catch (const std::exception&) {
        m_current = nullptr;
        GameDebug::LogError("KsProjectSetting", "远程CurrentProject配置错误：" + remote);
      }
    }
    if (!m_current) {
      // A damaged built-in project answers none: the callers fall back to their local defaults.
      if (auto asset = BuiltinTextAsset(kResource)) {
        std::string why;
        if (record_text::TooDeep(asset->text)) {
          why = record_text::TooDeepMessage(kResource);
        } else if (const char* notRecord = record_text::NotARecord(asset->text)) {
          why = notRecord;
        } else if (KsJson::IsBlank(asset->text)) {
          why = "the text is blank";
        } else {
          try {
            m_current = KsJson::FromEngineJson<T>(asset->text);
          } catch (const std::exception& e) {
            why = e.what();
          }
        }
        // A record that reads but names no build ("{}") is kept, and said: every rule chosen by
        // the code then takes its default branch.
        if (m_current && m_current->code == 0)
          ReportProject(asset->text, "The record CurrentProject names no project code; the default rules are used");
        else if (!why.empty())
          ReportProject(asset->text, "The record CurrentProject could not be read (" + why +
                                         "); the default rules and local content are used");
      }
    }
    return m_current;
  }

  std::optional<TextAsset> GetTextAsset(std::string_view) override { return BuiltinTextAsset(kResource); }

 private:
  // A damaged built-in record is read again at every call that finds no project: its line is
  // written once per text.
  static inline std::string m_reportedText;
  static void ReportProject(const std::string& text, const std::string& line) {
    if (text == m_reportedText) return;
    m_reportedText = text;
    GameDebug::LogError("KsProjectSetting", line);
  }

 public:
  void OnRuntimeLoadComplete() override { m_current = GetCurrent(); }
};

}  // namespace lk
