#include "engine/play_games.h"

#include "engine/log.h"

namespace engine {

namespace {

// The desktop's Play Games: the player named in the settings signs in at once.
class StandInPlayGames : public PlayGames {
 public:
  bool IsAuthenticated() const override { return signedIn_ && !id_.empty(); }
  void Authenticate(SignInDone done) override {
    signedIn_ = !id_.empty();
    if (!signedIn_) Log::Info("Play Games: no social id is set, the sign-in fails");
    if (done) done(signedIn_, signedIn_ ? "" : "no Play Games account on this device");
  }
  // Without a prompt only a player who signed in before in this run is signed in again; with
  // one the settings' player signs in, as an interactive sign-in does.
  void Authenticate(Interactivity level, StatusDone done) override {
    // NoPrompt leaves signedIn_ alone and only reports it. With an empty id, CanPromptAlways
    // therefore ends as Canceled and NoPrompt as UiSignInRequired.
    if (level == Interactivity::CanPromptAlways) signedIn_ = !id_.empty();
    const SignInStatus status = IsAuthenticated()                  ? SignInStatus::Success
                                : level == Interactivity::NoPrompt ? SignInStatus::UiSignInRequired
                                                                   : SignInStatus::Canceled;
    if (debugLog_) Log::Info(std::string("Play Games: sign-in ") + StatusName(status));
    if (done) done(status);
  }
  void SetDebugLog(bool on) override { debugLog_ = on; }
  std::string UserId() const override { return signedIn_ ? id_ : std::string(); }
  std::string UserDisplayName() const override { return signedIn_ ? name_ : std::string(); }
  std::string UserImageUrl() const override { return {}; }
  void SetIdentity(std::string id, std::string name) {
    id_ = std::move(id);
    name_ = std::move(name);
    // A new identity has to sign in again; otherwise UserId would give out the new id on the
    // strength of the old sign-in.
    signedIn_ = false;
  }

 private:
  std::string id_, name_;
  bool signedIn_ = false;
  bool debugLog_ = false;
};

StandInPlayGames& StandIn() {
  static StandInPlayGames standIn;
  return standIn;
}
// Not owned: whoever installs a backend keeps it alive until it is replaced.
PlayGames* g_backend = nullptr;

}  // namespace

const char* PlayGames::StatusName(SignInStatus status) {
  switch (status) {
    case SignInStatus::Success:
      return "Success";
    case SignInStatus::UiSignInRequired:
      return "UiSignInRequired";
    case SignInStatus::DeveloperError:
      return "DeveloperError";
    case SignInStatus::NetworkError:
      return "NetworkError";
    case SignInStatus::InternalError:
      return "InternalError";
    case SignInStatus::Canceled:
      return "Canceled";
    case SignInStatus::AlreadyInProgress:
      return "AlreadyInProgress";
    case SignInStatus::Failed:
      return "Failed";
    case SignInStatus::NotAuthenticated:
      return "NotAuthenticated";
  }
  // Reached only by a value outside the enumerators listed above.
  return "Failed";
}

PlayGames& PlayGames::Get() { return g_backend ? *g_backend : StandIn(); }

PlayGames* PlayGames::Install(PlayGames* backend) {
  PlayGames* previous = g_backend;
  g_backend = backend;
  return previous;
}

void PlayGames::SetStandInIdentity(std::string id, std::string name) {
  StandIn().SetIdentity(std::move(id), std::move(name));
}

}  // namespace engine
