// Google Play Games sign-in. Phones talk to the Play Games service; the desktop build has none and
// signs in a stand-in player: the identity given in the settings, or a failed sign-in when none is
// set. Tests install a scripted backend that answers when told.
#pragma once
#include <functional>
#include <string>
#include <vector>

namespace engine {

class PlayGames {
 public:
  // The answer of an interactive sign-in: whether it succeeded and the service's message.
  using SignInDone = std::function<void(bool success, const std::string& message)>;
  // How far a sign-in may go: without a prompt (it succeeds only for a player already signed
  // in on this device) or with one whenever it is needed.
  enum class Interactivity { NoPrompt = 0, CanPromptAlways = 1 };
  // The outcome of a sign-in with an interactivity level.
  enum class SignInStatus {
    Success = 0,
    UiSignInRequired,
    DeveloperError,
    NetworkError,
    InternalError,
    Canceled,
    AlreadyInProgress,
    Failed,
    NotAuthenticated,
  };
  using StatusDone = std::function<void(SignInStatus status)>;
  static const char* StatusName(SignInStatus status);

  virtual ~PlayGames() = default;
  virtual bool IsAuthenticated() const = 0;
  // Starts an interactive sign-in; `done` runs once on the main thread, perhaps never when the
  // service does not answer.
  virtual void Authenticate(SignInDone done) = 0;
  // Starts a sign-in at `level`; `done` runs once on the main thread, perhaps never.
  virtual void Authenticate(Interactivity level, StatusDone done) = 0;
  // Developer builds ask the service for its own log lines.
  virtual void SetDebugLog(bool on) = 0;
  virtual std::string UserId() const = 0;
  virtual std::string UserDisplayName() const = 0;
  virtual std::string UserImageUrl() const = 0;

  // The backend in use: the desktop stand-in unless a test installed another. Returns the
  // previous one; nullptr goes back to the stand-in.
  static PlayGames& Get();
  static PlayGames* Install(PlayGames* backend);
  // The stand-in's identity (the settings' social id and name); an empty id makes it fail.
  static void SetStandInIdentity(std::string id, std::string name);
};

// A backend that answers only when the test says so.
class FakePlayGames : public PlayGames {
 public:
  bool IsAuthenticated() const override { return authenticated; }
  void Authenticate(SignInDone done) override {
    ++authenticateCalls;
    pending = std::move(done);
  }
  void Authenticate(Interactivity level, StatusDone done) override {
    levels.push_back(level);
    pendingStatus = std::move(done);
  }
  void SetDebugLog(bool on) override { debugLog = on; }
  std::string UserId() const override { return id; }
  std::string UserDisplayName() const override { return name; }
  std::string UserImageUrl() const override { return imageUrl; }
  // Answers the pending sign-in (if any) and sets the authenticated flag to `success`.
  void Answer(bool success, const std::string& message = "") {
    authenticated = success;
    if (auto done = std::move(pending)) {
      pending = nullptr;
      done(success, message);
    }
  }

  // Answers the pending sign-in of an interactivity level (if any); a success authenticates.
  void AnswerStatus(SignInStatus status) {
    if (status == SignInStatus::Success) authenticated = true;
    if (auto done = std::move(pendingStatus)) {
      pendingStatus = nullptr;
      done(status);
    }
  }

  bool authenticated = false;
  bool debugLog = false;
  std::string id, name, imageUrl;
  SignInDone pending;
  StatusDone pendingStatus;
  std::vector<Interactivity> levels;  // of every sign-in with a level, in order
  int authenticateCalls = 0;
};

}  // namespace engine
