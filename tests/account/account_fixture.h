// The cloud account over a local in-memory server: a fresh preference store, save store and
// client configuration per test, a build number of the test's choosing, and helpers to log in.
#pragma once
#include <memory>
#include <string>

#include "account/cloud_login_manager.h"
#include "account/cloud_store.h"
#include "engine/device.h"
#include "engine/prefs.h"
#include "framework/app_loader.h"
#include "framework/zip_helper.h"
#include "services/kestrova_plugin.h"
#include "tests/cloud/cloud_fixture.h"

namespace lk_test {

class AccountFixture : public CloudFixture {
 protected:
  static constexpr const char* kPassword = "58302716";

  void SetUp() override {
    CloudFixture::SetUp();
    engine::Prefs::Get().DeleteAll();
    auto settings = lk::CloudInitializing::Instance().Settings();
    settings.defaultPassword = kPassword;
    lk::CloudInitializing::Instance().SetSettings(settings);
    loader_.BuildVersionNum = 120;
    lk::App::m_loader = &loader_;
    lk::CloudLoginManager::HighProbableLoseAccount = false;
    lk::KestrovaPlugin::GA = std::make_unique<lk::GA>();
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.deviceUniqueIdentifier = std::string(lk::CloudLoginManager::kAllZeroDeviceId);
    engine::Device::SetFacts(facts);
    ASSERT_TRUE(server_.Seed(GameInfoSeed()));
  }
  // The operators' game information: one version record for build 120, a notice and a code.
  static lkcloud::Json GameInfoSeed() {
    const std::string body = lk::ZipHelper::GZipCompressString(
        R"({"RollBacks":[],"RewardCodes":[{"RewardCode":"WELCOME1","CodeType":0}],"Notices":[{"Name":"Welcome"}],"UserPrices":[]})");
    lkcloud::Json seed;
    seed["buckets"]["GameInfoBucket"] = lkcloud::Json::array(
        {{{"_id", kInfoId},
          {"NewGameVersion", lkcloud::Json::parse(R"([{"LowVersion":100,"LatestVersion":119,"VersionChannel":""},
              {"LowVersion":100,"LatestVersion":130,"VersionChannel":"","UpdateContent":"Rooms","DownLoadUrl":"https://get","ForceUpdate":1}])")
                                 .dump()}}});
    seed["bodies"][std::string("GameInfoBucket/") + kInfoId] = {{"contentType", "text/plain"}, {"text", body}};
    return seed;
  }
  static constexpr const char* kInfoId = "6a4f2e000000000000000001";

  void TearDown() override {
    login_.reset();
    store_.reset();
    lk::KestrovaPlugin::GA.reset();
    lk::App::m_loader = nullptr;
    engine::Device::ResetFacts();
    engine::Prefs::Get().DeleteAll();
    CloudFixture::TearDown();
  }

  // A store and a login manager as the game makes them while it initialises.
  void Make(lk::CloudLoginManager::SyncMode mode = lk::CloudLoginManager::SyncMode::Never) {
    login_.reset();
    if (!store_) store_ = std::make_unique<lk::CloudStore>();
    login_ = std::make_unique<lk::CloudLoginManager>(mode);
  }
  // A restart: the managers go, the stores stay; the client forgets its token as a new run would.
  void Restart(lk::CloudLoginManager::SyncMode mode = lk::CloudLoginManager::SyncMode::Never) {
    runner_.Clear();
    login_.reset();
    store_.reset();
    lk::CloudInitializing::Instance().Token.clear();
    Make(mode);
  }
  bool WaitState(lk::CloudLoginState state, double seconds = 10) {
    return PumpUntil([&] { return login_->CurrLoginState == state; }, seconds);
  }
  // Logs in at start as the game does and waits for the outcome.
  bool StartAndLogin(lk::CloudLoginManager::SyncMode mode = lk::CloudLoginManager::SyncMode::Never) {
    Make(mode);
    login_->AutoLogin("");
    return PumpUntil([&] {
             return login_->CurrLoginState == lk::CloudLoginState::LoginSuccess ||
                    login_->CurrLoginState == lk::CloudLoginState::LoginFailed ||
                    login_->CurrLoginState == lk::CloudLoginState::UnLogin;
           }) &&
           login_->CurrLoginState == lk::CloudLoginState::LoginSuccess;
  }
  // Frames for a short while, letting any request that is going to be sent be sent and answered.
  void Settle(double seconds = 0.5) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (std::chrono::steady_clock::now() < end) Frame();
  }
  // The paths of the logged requests, as "METHOD path".
  std::vector<std::string> Paths() const {
    std::vector<std::string> out;
    for (const auto& r : server_.Requests()) out.push_back(r.method + " " + r.path);
    return out;
  }
  int CountRequests(const std::string& method, const std::string& contains) const {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.method == method && r.path.find(contains) != std::string::npos;
    return n;
  }
  // Index of the first request whose method and path (or body) match; -1 when none.
  int IndexOf(const std::string& method, const std::string& contains) const {
    const auto reqs = server_.Requests();
    for (size_t i = 0; i < reqs.size(); ++i)
      if (reqs[i].method == method &&
          (reqs[i].path.find(contains) != std::string::npos || reqs[i].body.find(contains) != std::string::npos))
        return static_cast<int>(i);
    return -1;
  }

  lk::AppLoader loader_;
  std::unique_ptr<lk::CloudStore> store_;
  std::unique_ptr<lk::CloudLoginManager> login_;
};

}  // namespace lk_test
