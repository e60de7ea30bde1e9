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
  std::string UserId() const override { return signedIn_ ? id_ : std::string(); }
  std::string UserDisplayName() const override { return signedIn_ ? name_ : std::string(); }
  std::string UserImageUrl() const override { return {}; }
  void SetIdentity(std::string id, std::string name) {
    id_ = std::move(id);
    name_ = std::move(name);
    signedIn_ = false;
  }

 private:
  std::string id_, name_;
  bool signedIn_ = false;
};

StandInPlayGames& StandIn() {
  static StandInPlayGames standIn;
  return standIn;
}
PlayGames* g_backend = nullptr;

}  // namespace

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
