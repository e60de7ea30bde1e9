/*
 * Holds the choice of Facebook backend and the desktop fallback used when none is installed. The
 * fallback calls each completion callback it is given before the call returns, so callers must be
 * ready for an answer while still inside their request.
 */
#include "engine/facebook_sdk.h"

namespace engine {

namespace {

// The desktop has no Facebook: the SDK starts, but nobody can log in and nothing can be read.
class DesktopFacebook : public FacebookSdk {
 public:
  bool IsInitialized() const override { return initialized_; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    initialized_ = true;
    if (onInitComplete) onInitComplete();
  }
  bool IsLoggedIn() const override { return false; }
  void LogInWithReadPermissions(const std::vector<std::string>&, LoginDone done) override {
    // An error with `cancelled` false, so callers can tell this from a user backing out.
    if (done) done({false, "Facebook login is not available on this platform"});
  }
  void LogOut() override {}
  void GraphGet(const std::string&, const Headers&, GraphDone done) override {
    if (done) done({"Facebook is not available on this platform", "", nullptr});
  }
  AccessToken CurrentAccessToken() const override { return {}; }
  std::string AppId() const override { return {}; }
  void SetAutoLogAppEvents(bool) override {}
  void SetAdvertiserIdCollection(bool) override {}

 private:
  bool initialized_ = false;
};

FacebookSdk* g_backend = nullptr;

}  // namespace

FacebookSdk& FacebookSdk::Get() {
  static DesktopFacebook desktop;
  return g_backend ? *g_backend : desktop;
}

FacebookSdk* FacebookSdk::Install(FacebookSdk* backend) {
  FacebookSdk* previous = g_backend;
  // Only the pointer is kept: the caller still owns the backend and must keep it alive until it is
  // replaced.
  g_backend = backend;
  return previous;
}

}  // namespace engine
