// The social login over the local server and scripted platforms: the adapter a start picks, the
// state rules, the wait for a cloud login in progress, the bind to the account named after the
// platform id, and the two platform adapters' own rules.
#include <gtest/gtest.h>

#include "account/social_login_adapters.h"
#include "account/social_login_manager.h"
#include "engine/clock.h"
#include "engine/credential_store.h"
#include "engine/facebook_sdk.h"
#include "engine/play_games.h"
#include "framework/timer.h"
#include "services/analytics.h"
#include "shell/local_user.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::CloudLoginState;
using lk::SocialLoginManager;
using lk::SocialLoginState;

// Puts fakes in place of Google Play Games and Facebook, so that a test decides when and how the
// platform answers, while the cloud side runs against the local server. Credentials go to memory,
// and delayed calls are cleared so that none left by another test fires here.
class SocialLoginTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    engine::CredentialStore::UseMemory(true);
    oldGames_ = engine::PlayGames::Install(&games_);
    oldFacebook_ = engine::FacebookSdk::Install(&facebook_);
    lk::Timer::ClearDelayTask();
  }
  // The former platforms go back before the fixture is destroyed, since the installed pointers
  // lead to its own members games_ and facebook_.
  void TearDown() override {
    lk::Timer::ClearDelayTask();
    engine::PlayGames::Install(oldGames_);
    engine::FacebookSdk::Install(oldFacebook_);
    engine::CredentialStore::UseMemory(false);
    AccountFixture::TearDown();
  }
  SocialLoginManager& Social() { return *SocialLoginManager::Instance; }
  bool Logged(const std::string& part) const {
    for (const auto& line : log_)
      if (line.find(part) != std::string::npos) return true;
    return false;
  }
  // Moves the game clock on, running the delayed calls that fall due.
  static void Later(float seconds) {
    lk::Timer::AdvanceClocks(seconds);
    lk::Timer::Update();
  }
  // A Google sign-in of `id` that the platform answers at once, bound against the local server.
  bool GoogleLogin(const std::string& id, const std::string& name, std::string image = "") {
    games_.id = id;
    games_.name = name;
    games_.imageUrl = std::move(image);
    bool ok = false, failed = false;
    // Either callback ends the pumping below, so a failed bind returns false at once instead of
    // running into the time-out. Answer plays the platform's reply; the bind that follows needs
    // the server and has to be pumped.
    Social().Login([&] { ok = true; }, [&] { failed = true; }, lk::kSocialPlatformGoogle);
    games_.Answer(true);
    return PumpUntil([&] { return ok || failed; }) && ok;
  }

  engine::FakePlayGames games_;
  engine::FakeFacebookSdk facebook_;
  engine::PlayGames* oldGames_ = nullptr;
  engine::FacebookSdk* oldFacebook_ = nullptr;
};

// Login with kSocialPlatformNone means the platform used last. Nothing is stored yet, so the
// current adapter is the EmptyAdapter, and the login throws a logic_error whose text ends in that
// class name.
TEST_F(SocialLoginTest, AFreshInstallHasNoAdapterAndRefusesALoginWithTheLastPlatform) {
  Make();
  EXPECT_EQ(Social().GetCurrentAdapter().ClassName(), "EmptyAdapter");
  EXPECT_FALSE(Social().HasLogined());
  try {
    Social().Login(nullptr, nullptr, lk::kSocialPlatformNone);
    ADD_FAILURE() << "no exception";
  } catch (const std::logic_error& e) {
    EXPECT_STREQ(e.what(), "错误的SocialLoginAdapter:EmptyAdapter");
  }
}

// CurrentLoginState with an argument sets the state outright, as the jump from Failed to Success
// further down shows, while ChangeSDKState applies the rules: from Failed it refuses Success and
// logs that, and from Success it drops LoginingToCloud.
TEST_F(SocialLoginTest, FailedLeadsOnlyBackToTheSignInAndSuccessIgnoresTheCloudStep) {
  Make();
  Social().CurrentLoginState(SocialLoginState::Failed);
  Social().ChangeSDKState(SocialLoginState::Success);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_TRUE(Logged("[socialLogin]Can only change to LoginingToSDK from failed stateSuccess"));

  Social().CurrentLoginState(SocialLoginState::Success);
  Social().MyInfo.Id = "";
  Social().ChangeSDKState(SocialLoginState::LoginingToCloud);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Success);
}

// Follows one identity through three stages: the bind, which registers an account under the
// platform id; a restart, which restores the adapter and the identity; and a device without
// preferences, which has to end at the same cloud user.
TEST_F(SocialLoginTest, AGoogleLoginBindsTheAccountNamedAfterThePlatformIdAndARestartKeepsIt) {
  ASSERT_TRUE(StartAndLogin());
  const std::string avatar = server_.BaseUrl() + "/avatars/p1.png";
  ASSERT_TRUE(GoogleLogin("g-player-1", "Robin", avatar));
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Success);
  EXPECT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  auto user = server_.UserByLogin("g-player-1");
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)["DisplayName"], "Robin");
  EXPECT_EQ((*user)["NewSocialUser"], 1);
  auto& prefs = engine::Prefs::Get();
  EXPECT_EQ(prefs.GetString("CloudAccount"), "g-player-1");
  EXPECT_EQ(prefs.GetString("SocialHeadUrl"), avatar);
  EXPECT_EQ(prefs.GetInt("SocialLoginType", -1), lk::kSocialPlatformGoogle);
  EXPECT_EQ(prefs.GetInt("KeyGoogleAuthenticated"), 1);
  EXPECT_TRUE(Social().HasLogined());
  const std::string userId = login_->CurrentUser->UserId().value_or("");

  // No platform answer is given after this restart, so what the next checks see was read back from
  // storage.
  Restart();
  EXPECT_EQ(Social().GetCurrentAdapter().ClassName(), "GoogleLoginAdapter");
  EXPECT_TRUE(Social().HasLogined());
  EXPECT_EQ(Social().MyInfo.Id, "g-player-1");

  // Another device with the same identity finds the account instead of registering one.
  prefs.DeleteAll();
  Restart();
  ASSERT_TRUE(StartAndLogin());
  // Emptied so that the line looked for below can only come from this second login, not from the
  // one that registered the account.
  log_.clear();
  ASSERT_TRUE(GoogleLogin("g-player-1", "Robin"));
  EXPECT_TRUE(Logged(" find social account in server!"));
  EXPECT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  EXPECT_EQ(login_->CurrentUser->UserId().value_or(""), userId);
}

// The states are checked right after LogOut without pumping, so the sign-out has to take effect
// within the call. The stored keys are removed, not set to zero.
TEST_F(SocialLoginTest, LogOutForgetsThePlatformAndSignsTheCloudOut) {
  ASSERT_TRUE(StartAndLogin());
  ASSERT_TRUE(GoogleLogin("g-player-2", "Sam"));
  Social().LogOut();
  auto& prefs = engine::Prefs::Get();
  EXPECT_FALSE(prefs.HasKey("SocialLoginType"));
  EXPECT_FALSE(prefs.HasKey("SocialLoginState"));
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::UnLogin);
  EXPECT_EQ(login_->CurrLoginState, CloudLoginState::UnLogin);
}

// The limit is exclusive: at exactly 40 seconds the login still waits, at 40.05 it fails and calls
// back once. The wait is examined in Update, which the test therefore calls after each move of the
// clock.
TEST_F(SocialLoginTest, AnIdentityWaitsFortyEngineSecondsForACloudLoginInProgress) {
  Make();
  Frame();  // the wait starts at an engine time above 0
  int failures = 0;
  Social().Login(
      nullptr, [&] { ++failures; }, lk::kSocialPlatformGoogle);
  // Assigned directly, which claims a cloud login in progress without sending one. The next two
  // calls play the platform's answer: the identity first, since the cloud step binds it, then the
  // state.
  login_->CurrLoginState = CloudLoginState::Logining;
  Social().FillUserData("Robin", "g-wait", "");
  Social().ChangeSDKState(SocialLoginState::LoginingToCloud);
  ASSERT_TRUE(Social().WaitingForCloud());
  engine::Clock::Get().Advance(40.0);
  Social().Update();
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToCloud);
  EXPECT_EQ(failures, 0);
  engine::Clock::Get().Advance(0.05);
  Social().Update();
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_TRUE(Logged("[socialLogin]time out!"));
  EXPECT_EQ(failures, 1);
  Social().Update();
  EXPECT_FALSE(Social().WaitingForCloud());
}

// Ten seconds are within the limit of forty, so the first Update keeps waiting. Once the cloud
// state is no longer Logining, the next one ends the wait, puts WaitStart back to 0 and starts the
// bind, even though that cloud login ended as UnLogin.
TEST_F(SocialLoginTest, ACloudLoginThatEndsWithinTheWaitStartsTheBindInTheNextStep) {
  Make();
  Frame();
  Social().Login(nullptr, nullptr, lk::kSocialPlatformGoogle);
  login_->CurrLoginState = CloudLoginState::Logining;
  Social().FillUserData("Robin", "g-early", "");
  Social().ChangeSDKState(SocialLoginState::LoginingToCloud);
  engine::Clock::Get().Advance(10.0);
  Social().Update();
  EXPECT_TRUE(Social().WaitingForCloud());
  login_->CurrLoginState = CloudLoginState::UnLogin;
  Social().Update();
  EXPECT_FALSE(Social().WaitingForCloud());
  EXPECT_EQ(Social().WaitStart(), 0.0f);
  ASSERT_TRUE(PumpUntil([&] { return Social().CurrentLoginState() == SocialLoginState::Success; }));
  EXPECT_TRUE(server_.UserByLogin("g-early"));
}

TEST_F(SocialLoginTest, AFailedCloudLoginFailsTheSocialLoginAndSignsTheCloudOut) {
  Make();
  int failures = 0;
  Social().Login(
      nullptr, [&] { ++failures; }, lk::kSocialPlatformGoogle);
  // Goes through ChangeLoginState so that the social login hears of the change. It fails although
  // Google has not answered yet, and takes the cloud on from LoginFailed to UnLogin, all within
  // this call.
  login_->ChangeLoginState(CloudLoginState::LoginFailed);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_EQ(login_->CurrLoginState, CloudLoginState::UnLogin);
  EXPECT_EQ(failures, 1);
}

// The two steps bracket the sixty seconds: after 59.9 the sign-in is still open, and at 60.1 it
// has failed. The platform's late yes then changes neither the state nor MyInfo.
TEST_F(SocialLoginTest, AGoogleSignInWithoutAnswerFailsAfterSixtySecondsAndALateAnswerIsIgnored) {
  Make();
  games_.id = "g-late";
  int failures = 0;
  Social().Login(
      nullptr, [&] { ++failures; }, lk::kSocialPlatformGoogle);
  Later(59.9f);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::LoginingToSDK);
  Later(0.2f);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_EQ(engine::Prefs::Get().GetInt("KeyGoogleAuthenticated", -1), 0);
  EXPECT_EQ(failures, 1);
  games_.Answer(true);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_TRUE(Social().MyInfo.Id.empty());
}

// With the player already authenticated, the identity is there when Login returns, without a call
// to Answer. The clock is later taken past the sixty-second limit, where a time-out still pending
// would turn Success into Failed.
TEST_F(SocialLoginTest, AGoogleSignInAnsweredAtOnceIsNotUndoneByItsTimeout) {
  Make();
  games_.authenticated = true;
  games_.id = "g-at-once";
  Social().Login(nullptr, nullptr, lk::kSocialPlatformGoogle);
  EXPECT_EQ(Social().MyInfo.Id, "g-at-once");
  ASSERT_TRUE(PumpUntil([&] { return Social().CurrentLoginState() == SocialLoginState::Success; }));
  Later(61.0f);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Success);
}

// The design events queued so far, in order (the queue's pace is run through).
class RecordingDesign : public lk::AnalyticsProvider {
 public:
  explicit RecordingDesign(std::vector<std::string>* out) : out_(out) {}
  void Send(std::string_view kind, std::string_view name, const nlohmann::ordered_json&) override {
    if (kind == "design") out_->emplace_back(name);
  }

 private:
  std::vector<std::string>* out_;
};
// Drains the analytics queue into a list by stepping the clock a second at a time, for at most 100
// rounds so that a queue that does not empty cannot hang the test. The events are gone from the
// queue afterwards, so a call whose result is ignored discards what earlier steps left.
std::vector<std::string> DesignEvents() {
  std::vector<std::string> names;
  auto previous = std::move(lk::AnalyticsProvider::Current);
  lk::AnalyticsProvider::Current = std::make_unique<RecordingDesign>(&names);
  for (int i = 0; i < 100 && lk::KestrovaPlugin::GA->QueueCount() > 0; ++i) {
    engine::Clock::Get().Advance(1.0);
    lk::KestrovaPlugin::GA->Update();
  }
  // Destroys the recorder, which points to names, before names goes to the caller, and puts the
  // former provider back.
  lk::AnalyticsProvider::Current = std::move(previous);
  return names;
}

// A silent sign-in that the service answers: at once on success; with a prompt after a failure,
// whose status decides. Either way the check is recorded once and a blank nickname is filled.
TEST_F(SocialLoginTest, TheSilentGoogleSignInRetriesWithAPromptAfterAFailure) {
  using Status = engine::PlayGames::SignInStatus;
  using Level = engine::PlayGames::Interactivity;
  using A = lk::GoogleLoginAdapter;
  // One silent sign-in: the answer without a prompt, the answer to the prompt if one follows, and
  // the outcome. NetworkError then Canceled gives a single false, two recorded levels, an empty
  // nickname and four events, the last named after the second status.
  struct Case {
    Status first;
    std::optional<Status> retry;
    bool signedIn;
    std::vector<std::string> events;
  };
  const Case cases[] = {
      {Status::Success, std::nullopt, true, {"SocialLogin:GPSilentStart", "SocialLogin:GPSilentSuccess"}},
      {Status::UiSignInRequired,
       Status::Success,
       true,
       {"SocialLogin:GPSilentStart", "SocialLogin:GPSilentFailed", "SocialLogin:GPSilentRetry",
        "SocialLogin:GPSilentRetry:Success"}},
      {Status::NetworkError,
       Status::Canceled,
       false,
       {"SocialLogin:GPSilentStart", "SocialLogin:GPSilentFailed", "SocialLogin:GPSilentRetry",
        "SocialLogin:GPSilentRetry:Canceled"}},
  };
  for (const Case& c : cases) {
    // The stored check, the queued events and the fake's state would otherwise carry over from the
    // previous case. The new fake is assigned into games_, so the installed pointer stays good.
    engine::Prefs::Get().DeleteKey(A::KEY_HasCheckSilentLogin);
    DesignEvents();
    games_ = engine::FakePlayGames();
    games_.id = "g-silent";
    games_.name = "Wren";
    lk::LocalUser::Current->NickName = "";
    std::vector<bool> answers;
    A::AuthorizeSilent([&](bool ok) { answers.push_back(ok); });
    EXPECT_EQ(A::SilentState(), A::SilentAuthorizeState::Loading);
    EXPECT_FALSE(A::HasCheckSilentLogin());
    games_.AnswerStatus(c.first);
    // Finished refers to the attempt without a prompt: it is reached with the first answer, even
    // where the prompt is still open and the caller has heard nothing.
    EXPECT_EQ(A::SilentState(), A::SilentAuthorizeState::Finished);
    EXPECT_TRUE(A::HasCheckSilentLogin());
    if (c.retry) {
      EXPECT_TRUE(answers.empty()) << "the prompt decides";
      games_.AnswerStatus(*c.retry);
    }
    EXPECT_EQ(answers, std::vector<bool>{c.signedIn});
    EXPECT_EQ(games_.levels.size(), c.retry ? 2u : 1u);
    EXPECT_EQ(games_.levels.front(), Level::NoPrompt);
    if (c.retry) EXPECT_EQ(games_.levels.back(), Level::CanPromptAlways);
    EXPECT_EQ(lk::LocalUser::Current->NickName, c.signedIn ? "Wren" : "");
    EXPECT_EQ(A::IsAuthorized(), c.signedIn);
    EXPECT_EQ(DesignEvents(), c.events);
  }
  // A nickname the player has is kept.
  games_ = engine::FakePlayGames();
  games_.id = "g-silent";
  games_.name = "Wren";
  lk::LocalUser::Current->NickName = "Marigold";
  A::AuthorizeSilent(nullptr);
  games_.AnswerStatus(Status::Success);
  EXPECT_EQ(lk::LocalUser::Current->NickName, "Marigold");
}

// Neither query retries with a prompt, unlike AuthorizeSilent: the refused RefreshUserData reads
// no identity, and the refused AuthorizeState just answers false. The loop at the end checks the
// level of each recorded sign-in.
TEST_F(SocialLoginTest, TheGoogleStateQueriesSignInWithoutAPrompt) {
  using Status = engine::PlayGames::SignInStatus;
  using Level = engine::PlayGames::Interactivity;
  using A = lk::GoogleLoginAdapter;
  Make();
  games_.id = "g-refresh";
  games_.name = "Heron";
  games_.imageUrl = "https://pics/heron";
  // A single space counts as blank, so the platform's name replaces it.
  lk::LocalUser::Current->NickName = " ";
  A::RefreshUserData();
  games_.AnswerStatus(Status::UiSignInRequired);
  EXPECT_TRUE(Social().MyInfo.Id.empty()) << "nothing read without a signed-in player";
  A::RefreshUserData();
  games_.AnswerStatus(Status::Success);
  EXPECT_EQ(Social().MyInfo.Id, "g-refresh");
  EXPECT_EQ(Social().MyInfo.NickName, "Heron");
  EXPECT_EQ(lk::LocalUser::Current->NickName, "Heron");
  std::vector<bool> states;
  A::AuthorizeState([&](bool ok) { states.push_back(ok); });
  games_.AnswerStatus(Status::Success);
  A::AuthorizeState([&](bool ok) { states.push_back(ok); });
  games_.AnswerStatus(Status::NotAuthenticated);
  EXPECT_EQ(states, (std::vector<bool>{true, false}));
  for (Level l : games_.levels) EXPECT_EQ(l, Level::NoPrompt);
}

// The desktop's stand-in: without a prompt only a player already signed in this run comes back;
// the silent sign-in's prompt signs in the settings' player.
TEST_F(SocialLoginTest, TheDesktopStandInSignsInSilentlyOnlyAfterAPrompt) {
  using A = lk::GoogleLoginAdapter;
  engine::PlayGames::Install(nullptr);
  engine::PlayGames::SetStandInIdentity("g-desk", "Desk");
  std::vector<bool> answers;
  A::AuthorizeState([&](bool ok) { answers.push_back(ok); });
  A::AuthorizeSilent([&](bool ok) { answers.push_back(ok); });
  A::AuthorizeState([&](bool ok) { answers.push_back(ok); });
  // The first query finds nobody signed in. AuthorizeSilent gets nobody without a prompt either,
  // but its retry with one signs the player in, and the third call then finds that player.
  EXPECT_EQ(answers, (std::vector<bool>{false, true, true}));
  EXPECT_TRUE(A::IsAuthorized());
  // Without an identity in the settings even the prompt signs nobody in, and the earlier sign-in
  // no longer counts.
  engine::PlayGames::SetStandInIdentity("", "");
  A::AuthorizeSilent([&](bool ok) { answers.push_back(ok); });
  EXPECT_FALSE(answers.back());
  EXPECT_FALSE(A::IsAuthorized());
  engine::PlayGames::Install(&games_);
}

TEST_F(SocialLoginTest, AFacebookProfileFillsTheIdentityAndThePictureTravelsWithABearerToken) {
  Make();
  facebook_.token = {"tok-secret", "fb-77"};
  facebook_.loggedIn = true;
  Social().Login(nullptr, nullptr, lk::kSocialPlatformFacebook);
  EXPECT_EQ(facebook_.askedPermissions, std::vector<std::string>{"public_profile"});
  facebook_.AnswerLogin({});
  ASSERT_EQ(facebook_.requests.size(), 2u);
  EXPECT_EQ(facebook_.requests[1].path, "/me/picture");
  EXPECT_EQ(facebook_.requests[1].headers["Authorization"], "Bearer tok-secret");
  // The reply carries no name, so the fixed fallback is used, and its id gives way to the one that
  // came with the token.
  ASSERT_TRUE(facebook_.AnswerGraph("me?fields=id,name", {"", R"({"id":"ignored"})", nullptr}));
  const std::string headUrl = lk::FBLoginAdapter::APIUrl() + "fb-77/picture";
  EXPECT_EQ(Social().MyInfo.NickName, "Anon FB Player");
  EXPECT_EQ(Social().MyInfo.Id, "fb-77");
  EXPECT_EQ(engine::Prefs::Get().GetString("FBApiUrl"), headUrl);
  EXPECT_EQ(headUrl.find("tok-secret"), std::string::npos);
  // The token is kept in the credential store. The preferences, the stored picture address and the
  // log lines are each checked to be without it.
  EXPECT_EQ(engine::CredentialStore::Get("FBToken"), "tok-secret");
  EXPECT_FALSE(engine::Prefs::Get().HasKey("FBToken"));
  for (const auto& line : log_) EXPECT_EQ(line.find("tok-secret"), std::string::npos) << line;
}

// The time left counts in whole days: 23 hours make 0 and the token has timed out, 25 hours make 1
// and it holds. A date in the past has timed out as well, and a missing one means that the token
// does not expire.
TEST_F(SocialLoginTest, TheFacebookTokenTimesOutWithLessThanOneWholeDayLeft) {
  struct Case {
    const char* what;
    std::optional<double> hoursAhead;
    bool timedOut;
  };
  for (const Case& c : {Case{"23 hours ahead", 23, true}, Case{"25 hours ahead", 25, false}, Case{"past", -2, true},
                        Case{"no expiry", std::nullopt, false}}) {
    SCOPED_TRACE(c.what);
    auto& prefs = engine::Prefs::Get();
    // The last case stores nothing, so a date left by the one before would decide it.
    prefs.DeleteKey("FBTokenTimeOutDate");
    if (c.hoursAhead)
      prefs.SetString("FBTokenTimeOutDate", std::to_string(engine::DateTime::Now().AddHours(*c.hoursAhead).Ticks()));
    EXPECT_EQ(lk::FBLoginAdapter::IsTokenTimeOut(), c.timedOut);
  }
}

// With no platform installed the failure comes inside Login, so the test needs neither an answer
// nor pumping.
TEST_F(SocialLoginTest, TheDesktopFacebookAlwaysFails) {
  engine::FacebookSdk::Install(nullptr);
  Make();
  int failures = 0;
  Social().Login(
      nullptr, [&] { ++failures; }, lk::kSocialPlatformFacebook);
  EXPECT_EQ(Social().CurrentLoginState(), SocialLoginState::Failed);
  EXPECT_EQ(failures, 1);
}

}  // namespace
}  // namespace lk_test

namespace lk_test {
namespace {

// GetFriends tells two outcomes apart. Text without a data array, or that is no JSON, gives an
// empty list; an entry that is an object but lacks a name or has a picture of the wrong kind voids
// the whole answer and gives nullopt.
TEST_F(SocialLoginTest, TheFriendsAnswerGivesItsFriendsOrNoListAtAll) {
  struct Case {
    const char* what;
    const char* text;
    std::optional<size_t> friends;
  };
  // cases[0], cases[1] and cases[3] are used again by index below, so a new case belongs at the
  // end.
  const std::vector<Case> cases = {
      {"two friends, one with a picture",
       R"({"data":[{"id":"1","name":"Ann","picture":{"data":{"url":"u1"}}},{"id":"2","name":"Bo"}]})", 2},
      {"an entry that is no object is skipped", R"({"data":[7,{"id":"1","name":"Ann"}]})", 1},
      {"an entry without a name", R"({"data":[{"id":"1"}]})", std::nullopt},
      {"a picture that is no object", R"({"data":[{"id":"1","name":"Ann","picture":"u"}]})", std::nullopt},
      {"no data array", R"({"data":{}})", 0},
      {"not JSON", "nope", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const auto friends = lk::FBLoginAdapter::GetFriends(c.text);
    ASSERT_EQ(friends.has_value(), c.friends.has_value());
    if (friends) EXPECT_EQ(friends->size(), *c.friends);
  }
  const auto two = lk::FBLoginAdapter::GetFriends(cases[0].text);
  EXPECT_EQ((*two)[0].ImgUrl, "u1");
  EXPECT_EQ((*two)[1].ImgUrl, "");

  // A request whose answer does not read keeps the list and calls nobody back.
  int calls = 0;
  // The entry put in beforehand shows whether the list was touched: it survives the unreadable
  // answer, and the readable one replaces it with Ann.
  lk::SocialDatas::Instance().FriendsInsideGameList = {{"Kept", "9", ""}};
  lk::FBLoginAdapter::RequestFriendsInsideGame([&](const std::vector<lk::SocialUser>&) { ++calls; });
  ASSERT_TRUE(facebook_.AnswerGraph("me/friends", {"", cases[3].text, nullptr}));
  EXPECT_EQ(calls, 0);
  EXPECT_EQ(lk::SocialDatas::Instance().FriendsInsideGameList.size(), 1u);
  // Adds the size of the list, so the 1 expected below stands for the single friend that cases[1]
  // yields.
  lk::FBLoginAdapter::RequestFriendsInsideGame(
      [&](const std::vector<lk::SocialUser>& list) { calls += static_cast<int>(list.size()); });
  ASSERT_TRUE(facebook_.AnswerGraph("me/friends", {"", cases[1].text, nullptr}));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(lk::SocialDatas::Instance().FriendsInsideGameList[0].Name, "Ann");
}

}  // namespace
}  // namespace lk_test
