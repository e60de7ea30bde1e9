// The one configuration of the cloud client: which server kind it talks to, the base URL of the
// configured site, the application's id and key, the current access token, and the runner on
// which every request task runs. Users, buckets and server-code entries copy it when they are made.
#pragma once
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>

#include "engine/task.h"
#include "framework/zip_helper.h"

namespace lk {

enum class CloudServerType : int32_t { None = 0, Kii = 1, Kestrova = 2 };

// Deployment values: endpoints per site, application id and key, the shared account password and
// the transport limits. Shipped in the content's builtin "CloudDeploymentSetting" and overridable
// by a file of the same name in the data folder, so no endpoint or secret lives in code.
struct CloudDeploymentSetting {
  std::string site = "us";
  std::string appId;                  // empty: the project record's logicServerGPId
  std::optional<std::string> appKey;  // only Kii heads send it; the game never sets one
  std::string defaultPassword;
  double connectTimeoutSeconds = 10;
  double requestTimeoutSeconds = 60;
  // What a compressed body from the server may inflate to; past it the body counts as damaged.
  size_t maxInflatedBytes = ZipHelper::kDefaultMaxInflatedBytes;
  std::map<std::string, std::string, std::less<>> kestrovaSites;  // own server, by site key
  std::map<std::string, std::string, std::less<>> kiiSites;
  // Command-line overrides (--cloud-url, --cloud-app-id): Init uses them in place of the site's
  // base URL and the given app id, so the game can point at any compatible server.
  std::string urlOverride;
  std::string appIdOverride;

  // Parses the settings text; unreadable text gives nullopt with an error line.
  static std::optional<CloudDeploymentSetting> FromJson(std::string_view text, std::string_view source);
  // The data folder's file if present and readable, else the builtin resource, else defaults
  // (no endpoints: the game stays offline).
  static CloudDeploymentSetting Load();
};

class CloudInitializing {
 public:
  static CloudInitializing& Instance();

  std::string AppID;
  std::optional<std::string> AppKey;
  std::string Site;
  std::string Url;
  std::string Token;
  bool IsDebug = false;
  CloudServerType ServerType = CloudServerType::None;

  // What starts a request task: the game hands the application's task queue (App::StartTaskWork),
  // tests a runner of their own.
  using TaskStarter = std::function<void(engine::Task)>;
  // Keeps the starter, takes the site and app id and always selects the own server.
  static void Init(TaskStarter mainBehaviour, std::string_view appid, std::string_view site);
  static void Init(engine::TaskRunner* runner, std::string_view appid, std::string_view site);
  // The base URL of the configured site for a server kind; "" for a site in neither table.
  std::string GetUrlByServerType(CloudServerType type) const;
  // Loads the stored access token, first moving one that older builds kept in the save store.
  void DetectToken();
  // Starts a request task. Throws before Init: there is nothing to run it on.
  void StartCoroutine(engine::Task routine);
  bool HasRunner() const { return static_cast<bool>(runner_); }

  const CloudDeploymentSetting& Settings() const { return settings_; }
  void SetSettings(CloudDeploymentSetting settings) { settings_ = std::move(settings); }

  // Forgets everything (tests, and a fresh start of the client).
  void Reset();

 private:
  TaskStarter runner_;
  CloudDeploymentSetting settings_;
};

}  // namespace lk
