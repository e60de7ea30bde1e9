// Facebook login and graph requests. Phones talk to the Facebook SDK; the desktop build has no
// Facebook: every login fails with an error and every graph request answers with an error. Tests
// install a scripted backend that records the requests and answers when told.
#pragma once
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/sprite.h"

namespace engine {

class FacebookSdk {
 public:
  struct LoginResult {
    bool cancelled = false;
    std::string error;  // empty on success
  };
  struct AccessToken {
    std::string token;
    std::string userId;
  };
  struct GraphResult {
    std::string error;  // empty on success
    std::string raw;
    std::shared_ptr<TextureData> texture;  // a picture request's image
  };
  using Headers = std::map<std::string, std::string>;
  using LoginDone = std::function<void(const LoginResult&)>;
  using GraphDone = std::function<void(const GraphResult&)>;

  // The graph API's host; request paths are relative to it.
  static constexpr const char* kGraphHost = "https://graph.facebook.com";

  virtual ~FacebookSdk() = default;
  virtual bool IsInitialized() const = 0;
  virtual void Init(std::function<void()> onInitComplete, std::function<void(bool isAppShown)> onHideApp) = 0;
  virtual bool IsLoggedIn() const = 0;
  virtual void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) = 0;
  virtual void LogOut() = 0;
  // A GET of `path` under the graph host with extra request headers.
  virtual void GraphGet(const std::string& path, const Headers& headers, GraphDone done) = 0;
  virtual AccessToken CurrentAccessToken() const = 0;
  virtual std::string AppId() const = 0;
  virtual void SetAutoLogAppEvents(bool on) = 0;
  virtual void SetAdvertiserIdCollection(bool on) = 0;

  // The backend in use: the desktop one unless a test installed another. Returns the previous
  // one; nullptr goes back to the desktop one.
  static FacebookSdk& Get();
  static FacebookSdk* Install(FacebookSdk* backend);
};

// A backend that records every call; logins and graph requests wait until the test answers them.
class FakeFacebookSdk : public FacebookSdk {
 public:
  struct Request {
    std::string path;
    Headers headers;
    GraphDone done;
  };
  bool IsInitialized() const override { return initialized; }
  void Init(std::function<void()> onInitComplete, std::function<void(bool)>) override {
    initialized = true;
    if (onInitComplete) onInitComplete();
  }
  bool IsLoggedIn() const override { return loggedIn; }
  void LogInWithReadPermissions(const std::vector<std::string>& permissions, LoginDone done) override {
    askedPermissions = permissions;
    pendingLogin = std::move(done);
  }
  void LogOut() override {
    ++logOuts;
    loggedIn = false;
  }
  void GraphGet(const std::string& path, const Headers& headers, GraphDone done) override {
    requests.push_back({path, headers, std::move(done)});
  }
  AccessToken CurrentAccessToken() const override { return token; }
  std::string AppId() const override { return "fake-app"; }
  void SetAutoLogAppEvents(bool) override {}
  void SetAdvertiserIdCollection(bool) override {}

  void AnswerLogin(const LoginResult& result) {
    if (auto done = std::move(pendingLogin)) {
      pendingLogin = nullptr;
      done(result);
    }
  }
  // Answers the first recorded request for `path`; false when there is none.
  bool AnswerGraph(const std::string& path, const GraphResult& result) {
    for (auto it = requests.begin(); it != requests.end(); ++it)
      if (it->path == path) {
        GraphDone done = std::move(it->done);
        requests.erase(it);
        if (done) done(result);
        return true;
      }
    return false;
  }

  bool initialized = false;
  bool loggedIn = false;
  AccessToken token;
  std::vector<std::string> askedPermissions;
  LoginDone pendingLogin;
  std::vector<Request> requests;
  int logOuts = 0;
};

}  // namespace engine
