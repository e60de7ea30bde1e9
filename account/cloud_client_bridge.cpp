/*
 * Puts the account managers behind the shell's ICloudClient seam. RegisterCloudClient stores the
 * overrides and installs one static client. InitCloudClient has to run before AutoLogin, which
 * reads the server address that start-up leaves behind. The login queries read the manager
 * singletons and answer as signed out while there is none.
 */
#include "account/cloud_client_bridge.h"

#include <utility>

#include "account/cloud_login_manager.h"
#include "account/social_login_manager.h"
#include "cloud/cloud_initializing.h"
#include "engine/log.h"
#include "framework/app.h"
#include "shell/game_services.h"

namespace lk {

namespace {

CloudLoginManager* Login() { return CloudLoginManager::Instance; }
SocialLoginManager* Social() { return SocialLoginManager::Instance; }

class CloudClient : public ICloudClient {
 public:
  std::string urlOverride, appIdOverride;

  // The deployment settings' own app id and site win; the arguments only fill in for empty ones.
  // Both are copied out before settings is moved into the cloud singleton, and SetSettings comes
  // before Init.
  void InitCloudClient(std::string_view appId, std::string_view site, bool isDebug) override {
    auto settings = CloudDeploymentSetting::Load();
    settings.urlOverride = urlOverride;
    settings.appIdOverride = appIdOverride;
    const std::string id = settings.appId.empty() ? std::string(appId) : settings.appId;
    const std::string where = settings.site.empty() ? std::string(site) : settings.site;
    auto& cloud = CloudInitializing::Instance();
    cloud.SetSettings(std::move(settings));
    CloudInitializing::Init([](engine::Task t) { App::StartTaskWork(std::move(t)); }, id, where);
    cloud.IsDebug = isDebug;
    // Which server the run talks to is worth a line in every log; nothing secret is in it.
    engine::Log::Info("Cloud client: site " + cloud.Site + ", server " +
                      (cloud.Url.empty() ? std::string("none (offline)") : cloud.Url) + ", app " + cloud.AppID);
  }
  void AutoLogin() override {
    if (!Login()) return;
    // Without a server there is nobody to log in to: the account stays signed out.
    if (CloudInitializing::Instance().Url.empty()) {
      engine::Log::Info("Cloud login: no server is configured, the game plays offline");
      return;
    }
    Login()->AutoLogin("");
  }
  bool CloudLoginSuccess() override { return Login() && Login()->CurrLoginState == CloudLoginState::LoginSuccess; }
  std::string CloudAccountId() override { return Login() ? Login()->Account : std::string(); }
  SocialLogin SocialLoginState() override {
    if (!Social() || !Social()->HasLogined()) return SocialLogin::None;
    // Adapter 2 is reported as Google Play; a login through another adapter counts as Other.
    return Social()->AdapterLogining() == 2 ? SocialLogin::GooglePlay : SocialLogin::Other;
  }
  bool SyncDataToClient() override { return Login() && Login()->SyncDataToClient(); }
};

}  // namespace

void RegisterCloudClient(std::string urlOverride, std::string appIdOverride) {
  // Static because the seam goes on using the client after this returns. A second call replaces
  // the overrides in the same object.
  static CloudClient client;
  client.urlOverride = std::move(urlOverride);
  client.appIdOverride = std::move(appIdOverride);
  Seam<ICloudClient>::Install(client);
}

}  // namespace lk
