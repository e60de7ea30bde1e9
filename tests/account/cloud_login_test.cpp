// The login against the local server: the device account, the order of the requests of a first
// start and of a start with a token, the state changes and their one-shot callback, a rejected
// token, the log-out, and the deferred field-level upload.
#include <gtest/gtest.h>

#include <algorithm>

#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::CloudLoginManager;
using lk::CloudLoginState;
using Mode = lk::CloudLoginManager::SyncMode;

class CloudLoginTest : public AccountFixture {};

TEST_F(CloudLoginTest, AFirstStartOnAnUnusableDeviceIdKeepsAGeneratedIdAndASecondStartReusesIt) {
  // Counted before Make, because the manager queues its tracking event while it is being
  // constructed.
  const size_t before = lk::KestrovaPlugin::GA->QueueCount();
  Make();
  auto& prefs = engine::Prefs::Get();
  const std::string generated = prefs.GetString("AutoGenDevicesId");
  // 36 characters with a dash at index 8 is the usual text form of a GUID: 32 hex digits and four
  // dashes.
  EXPECT_EQ(generated.size(), 36u);
  EXPECT_EQ(generated[8], '-');
  EXPECT_EQ(login_->DeviceIdAccount, generated);
  EXPECT_TRUE(CloudLoginManager::HighProbableLoseAccount);
  EXPECT_EQ(lk::KestrovaPlugin::GA->QueueCount(), before + 1);  // "LoginTrack:0000000000"

  // The preferences outlive the restart, and the generated id with them. A new id here would mean
  // a new, empty account at each start.
  Restart();
  EXPECT_EQ(prefs.GetString("AutoGenDevicesId"), generated);
  EXPECT_EQ(login_->DeviceIdAccount, generated);
}

TEST_F(CloudLoginTest, TheStoredAccountDecidesTheDeviceAccount) {
  // One start of the manager: the device id, the CloudAccount preference, and what must come out.
  // An empty optional in `stored` means that the key is absent, which differs from a blank value:
  // with the all-zero id the first raises the lose flag and the second does not.
  struct Case {
    const char* what;
    std::string device;
    std::optional<std::string> stored;
    std::string expected;  // "<gen>" for the generated id
    bool lose;
    int alert;
  };
  const std::string phone = "5b0e1c3a-2222-4333-8444-955566667777";
  const std::vector<Case> cases = {
      {"no stored account, a usable id", phone, std::nullopt, phone, false, 0},
      {"no stored account, the all-zero id", std::string(CloudLoginManager::kAllZeroDeviceId), std::nullopt, "<gen>",
       true, 0},
      {"a blank stored account", phone, "  ", phone, false, 0},
      {"a blank stored account, the all-zero id", std::string(CloudLoginManager::kAllZeroDeviceId), "", "<gen>", false,
       0},
      {"the stored account is this device", phone, phone, phone, false, 0},
      {"a stored social account", phone, "g1234567890", "g1234567890", true, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The preferences and the static flag outlive a manager, so each case has to clear what the
    // one before it left.
    engine::Prefs::Get().DeleteAll();
    CloudLoginManager::HighProbableLoseAccount = false;
    engine::DeviceFacts facts = engine::Device::Facts();
    facts.deviceUniqueIdentifier = c.device;
    engine::Device::SetFacts(facts);
    if (c.stored) engine::Prefs::Get().SetString("CloudAccount", *c.stored);
    Make();
    // The generated id exists only once Make has run, so the placeholder is resolved here and not
    // in the table.
    const std::string expected =
        c.expected == "<gen>" ? engine::Prefs::Get().GetString("AutoGenDevicesId") : c.expected;
    EXPECT_EQ(login_->DeviceIdAccount, expected);
    EXPECT_EQ(CloudLoginManager::HighProbableLoseAccount, c.lose);
    EXPECT_EQ(engine::Prefs::Get().GetInt("CloudAccountAlert", 0), c.alert);
  }
}

// Three keys cover the move made during Make: kiiEmail is missing from the preferences and is
// moved, UserShortId is in both places and each copy stays as it was, and CloudAccountAlert shows
// that an integer key moves too.
TEST_F(CloudLoginTest, OldAccountKeysMoveFromTheSaveStoreOnlyWhenThePreferencesLackThem) {
  lk::DB::SetString("kiiEmail", "old@mail");
  lk::DB::SetString("UserShortId", "from save");
  engine::Prefs::Get().SetString("UserShortId", "kept");
  lk::DB::SetInt("CloudAccountAlert", 2);
  Make();
  auto& prefs = engine::Prefs::Get();
  EXPECT_EQ(prefs.GetString("kiiEmail"), "old@mail");
  EXPECT_FALSE(lk::DB::HasKey("kiiEmail"));
  EXPECT_EQ(prefs.GetString("UserShortId"), "kept");
  EXPECT_TRUE(lk::DB::HasKey("UserShortId"));
  EXPECT_EQ(prefs.GetInt("CloudAccountAlert"), 2);
}

TEST_F(CloudLoginTest, AFirstStartRegistersLogsInThenReadsTheGameInformationAndTheShareData) {
  ASSERT_TRUE(StartAndLogin());
  // Further frames after the success, so that requests the login state does not wait for also
  // reach the server's log.
  Settle(0.3);
  const auto user = server_.UserByLogin(login_->DeviceIdAccount);
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)["DisplayName"], "User001");
  EXPECT_EQ((*user)["Device"], engine::Device::Facts().platform);
  EXPECT_EQ((*user)["AppVer"], 120);

  // IndexOf gives -1 for a request that was not sent. Checking `reg` alone is enough, because each
  // later index must be greater than an earlier one and so cannot be -1. The file-server query and
  // the user refresh have no order between them, nor have the game information and the share data.
  const int reg = IndexOf("POST", "/users");
  const int token = IndexOf("POST", "/api/oauth2/token");
  const int files = IndexOf("POST", "FileServerBucket/query");
  const int refresh = IndexOf("GET", "/users/" + login_->CurrentUser->UserId().value_or("?"));
  const int info = IndexOf("POST", "GameInfoBucket/query");
  const int body = IndexOf("GET", "GameInfoBucket/objects/6a4f2e000000000000000001/body");
  const int share = IndexOf("POST", "GameUserShareData/query");
  ASSERT_GE(reg, 0);
  EXPECT_LT(reg, token);
  EXPECT_LT(token, files);
  EXPECT_LT(token, refresh);
  EXPECT_LT(refresh, info);
  EXPECT_LT(refresh, share);
  EXPECT_LT(info, body);
  // The share data query has to filter by owner.
  EXPECT_NE(server_.Requests()[share].body.find("_owner"), std::string::npos);
  EXPECT_EQ(login_->Account, login_->DeviceIdAccount);
  EXPECT_EQ(engine::Prefs::Get().GetString("CloudAccount"), login_->Account);
  EXPECT_FALSE(engine::Prefs::Get().GetString("kiitoken").empty());
  EXPECT_TRUE(login_->NeedSyncDataToClient());
  // The token is a credential: no log line carries it.
  EXPECT_FALSE(Logged(engine::Prefs::Get().GetString("kiitoken")));
  EXPECT_FALSE(Logged(kPassword));
}

TEST_F(CloudLoginTest, AStartWithATokenLogsInWithItAndReadsTheShareDataAfterTheAccount) {
  ASSERT_TRUE(StartAndLogin());
  const std::string account = login_->Account;
  // Cleared before the restart, so the log holds the second start alone and the zero counts below
  // speak for it.
  server_.ClearRequests();
  Restart();
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  // The game information is asked for beside the token's check, on another connection, so it may
  // reach the server before or after the share data: only the share data waits for the account.
  ASSERT_TRUE(PumpUntil(
      [&] { return IndexOf("POST", "GameUserShareData/query") >= 0 && IndexOf("POST", "GameInfoBucket/query") >= 0; }));
  EXPECT_EQ(login_->Account, account);
  EXPECT_EQ(CountRequests("POST", "/users"), 0);
  EXPECT_EQ(CountRequests("POST", "/api/oauth2/token"), 0);
  const int info = IndexOf("POST", "GameInfoBucket/query");
  const int me = IndexOf("GET", "/users/me");
  const int share = IndexOf("POST", "GameUserShareData/query");
  ASSERT_GE(info, 0);
  // Needed before the comparison: a missing token check would give -1, which is less than any
  // index found.
  ASSERT_GE(me, 0);
  EXPECT_LT(me, share);
}

TEST_F(CloudLoginTest, AnAccountThatExistsIsLoggedInToInsteadOfFailing) {
  Make();
  // Seeded after Make, because the login name is the device account that the manager has just
  // generated. The password must be the client's default one for the login to succeed.
  server_.Seed(lkcloud::Json{{"users", {{{"loginName", login_->DeviceIdAccount}, {"password", kPassword}}}}});
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  EXPECT_EQ(CountRequests("POST", "/api/oauth2/token"), 1);
}

// Fails one request of the first start at a time with a 500 and records each state published,
// since LoginFailed is gone again by the time the wait ends and CurrLoginState would show UnLogin.
TEST_F(CloudLoginTest, EachFailedStepEndsTheAttemptAsFailed) {
  struct Case {
    const char* what;
    std::string method, path;
  };
  const std::vector<Case> cases = {
      {"registration refused", "POST", ".*/users"},
      {"password login refused", "POST", "/api/oauth2/token"},
      {"share data query refused", "POST", ".*/GameUserShareData/query"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without a kept token or account each case starts as a first start again. A token would skip
    // the registration and the password login, and the fault would not be met.
    engine::Prefs::Get().DeleteAll();
    server_.ClearFaults();
    server_.SetFault(c.method, c.path, lkcloud::Fault{.status = 500});
    Make();
    std::vector<CloudLoginState> seen;
    login_->OnLoginStateChange.Add([&](CloudLoginState s) { seen.push_back(s); });
    login_->AutoLogin("");
    ASSERT_TRUE(PumpUntil([&] { return login_->CurrLoginState != CloudLoginState::Logining; }));
    // The failure is published; the social login answers it by signing the cloud out.
    EXPECT_NE(std::find(seen.begin(), seen.end(), CloudLoginState::LoginFailed), seen.end());
    EXPECT_EQ(std::find(seen.begin(), seen.end(), CloudLoginState::LoginSuccess), seen.end());
    EXPECT_EQ(login_->CurrLoginState, CloudLoginState::UnLogin);
  }
}

TEST_F(CloudLoginTest, LoginSuccessSendsItsEventOnceAndRunsTheOneShotWhileTheOldStateIsCurrent) {
  Make();
  std::vector<CloudLoginState> seen;
  login_->OnLoginStateChange.Add([&](CloudLoginState s) { seen.push_back(s); });
  // Login drops its callback while signed out, so the state must be Logining before the call.
  login_->ChangeLoginState(CloudLoginState::Logining);
  std::optional<CloudLoginState> during;
  // Counts the callback's runs; together with `during` it shows that the callback is consumed by
  // the first success and runs before the new state is stored.
  int ran = 0;
  // Login keeps its callback as the one-shot of the next LoginSuccess.
  server_.SetFault("POST", "/api/oauth2/token", lkcloud::Fault{.delayMs = 200});
  login_->Login("nobody", kPassword, [&] {
    ++ran;
    during = login_->CurrLoginState;
  });
  // Taken after Login, so the difference below covers the two state changes alone.
  const size_t events = lk::KestrovaPlugin::GA->QueueCount();
  login_->ChangeLoginState(CloudLoginState::LoginSuccess);
  login_->ChangeLoginState(CloudLoginState::LoginSuccess);
  EXPECT_EQ(ran, 1);
  EXPECT_EQ(during, CloudLoginState::Logining);
  // Two changes to LoginSuccess queue one event, yet the listeners and the log get both: only the
  // event and the callback are limited to one.
  EXPECT_EQ(lk::KestrovaPlugin::GA->QueueCount(), events + 1);
  EXPECT_EQ(seen, (std::vector<CloudLoginState>{CloudLoginState::Logining, CloudLoginState::LoginSuccess,
                                                CloudLoginState::LoginSuccess}));
  EXPECT_EQ(CountLogged({"Login:State:LoginSuccess"}), 2);
  // The password login is still waiting for its delayed answer; its pending work is dropped before
  // the locals captured above go out of scope.
  runner_.Clear();
}

TEST_F(CloudLoginTest, LoginWhileSignedOutOnlyRecordsTheFlowAndDropsItsCallback) {
  Make();
  int ran = 0;
  login_->Login(login_->DeviceIdAccount, kPassword, [&] { ++ran; });
  EXPECT_EQ(login_->CurrLoginFlow, lk::CloudLoginFlow::TryLoginAccount);
  // Frames have to pass before an empty log proves anything, as a request could still be on its
  // way. The empty log also shows that making the managers sends nothing.
  Settle(0.3);
  EXPECT_TRUE(server_.Requests().empty());
  // Goes through a success by hand: a callback kept from the Login above would run now and make
  // `ran` 1.
  login_->ChangeLoginState(CloudLoginState::Logining);
  login_->ChangeLoginState(CloudLoginState::LoginSuccess);
  EXPECT_EQ(ran, 0);
}

TEST_F(CloudLoginTest, ARejectedTokenSignsOutAndTheNextStartLogsInByDeviceId) {
  ASSERT_TRUE(StartAndLogin());
  const std::string token = engine::Prefs::Get().GetString("kiitoken");
  // The token is revoked on the server while the preferences still hold it, so the next start
  // tries it and is refused.
  server_.RevokeToken(token);
  Restart();
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::UnLogin));
  auto& prefs = engine::Prefs::Get();
  EXPECT_FALSE(prefs.HasKey("CloudAccount"));
  EXPECT_FALSE(prefs.HasKey("kiitoken"));
  EXPECT_TRUE(lk::CloudInitializing::Instance().Token.empty());

  // With the token and the stored account gone, the same manager falls back to the device account
  // and receives a different token.
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  EXPECT_NE(prefs.GetString("kiitoken"), token);
}

TEST_F(CloudLoginTest, ADeviceRegistrationAfterASignOutStillLogsIn) {
  ASSERT_TRUE(StartAndLogin());
  // LogOut leaves DeviceIdAccount in place, and the registration needs it. Login does nothing
  // while signed out, so this path must leave that state by itself. The account already exists on
  // the server from the first login.
  login_->LogOut();
  login_->RegisterToLoginWithDeviceId();
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  EXPECT_EQ(login_->Account, login_->DeviceIdAccount);
}

TEST_F(CloudLoginTest, LogOutForgetsTheAccountKeysTheTokenAndTheSaveRecord) {
  ASSERT_TRUE(StartAndLogin());
  auto& prefs = engine::Prefs::Get();
  // Filled by hand so that their absence after LogOut means that they were removed, not that they
  // were never set.
  for (const char* key : {"kiiEmail", "HeadUrl", "DisplayName", "UserShortId", "SocialHeadUrl"})
    prefs.SetString(key, "x");
  std::optional<std::string> answer;
  // Either callback will do: the account has no save yet, and an answer of any kind is what makes
  // UserSaved true.
  login_->DownLoadSave([&](const std::string& s) { answer = s; }, [&](const std::string& s) { answer = s; });
  ASSERT_TRUE(PumpUntil([&] { return answer.has_value(); }));
  ASSERT_TRUE(login_->UserSaved());
  const auto before = login_->CurrentUser;
  login_->LogOut();
  for (const char* key :
       {"kiitoken", "kiiEmail", "HeadUrl", "DisplayName", "UserShortId", "SocialHeadUrl", "CloudAccount"})
    EXPECT_FALSE(prefs.HasKey(key)) << key;
  EXPECT_EQ(login_->CurrLoginState, CloudLoginState::UnLogin);
  EXPECT_EQ(login_->CurrLoginFlow, lk::CloudLoginFlow::None);
  EXPECT_TRUE(login_->Account.empty());
  EXPECT_FALSE(login_->DeviceIdAccount.empty());
  EXPECT_TRUE(lk::CloudInitializing::Instance().Token.empty());
  // LogOut puts another user object in place, so a pointer kept from before does not show the
  // current user.
  EXPECT_NE(login_->CurrentUser, before);
  EXPECT_FALSE(login_->UserSaved());
}

TEST_F(CloudLoginTest, UploadsWithinAQuarterSecondMergeIntoOneSave) {
  ASSERT_TRUE(StartAndLogin(Mode::Always));
  // The download comes before the uploads, and SyncedToClient confirms it.
  ASSERT_TRUE(login_->SyncDataToClient());
  EXPECT_TRUE(login_->SyncedToClient());
  const std::string id = login_->CurrentUser->UserId().value_or("?");
  server_.ClearRequests();
  login_->CurrentUser->AvailabeRoom(3);
  int done = 0;
  // The callbacks add 1 and 100 so that the sum tells which of them ran: 1 means the first alone,
  // 100 the second alone, 101 both.
  login_->UploadUserData([&] { ++done; }, nullptr);
  login_->UploadUserData([&] { done += 100; }, nullptr);
  // An Update straight after the calls must not send yet, as the quarter second has not passed.
  login_->Update();
  EXPECT_EQ(CountRequests("POST", "/users/" + id), 0);
  ASSERT_TRUE(PumpUntil([&] {
    // Update is what sends the deferred save once its delay is over, so it has to be called on
    // each turn of the wait.
    login_->Update();
    return done > 0;
  }));
  // More frames before counting, so that a late callback or a second save would still be seen.
  Settle(0.4);
  EXPECT_EQ(done, 1);
  EXPECT_EQ(CountRequests("POST", "/users/" + id), 1);
  EXPECT_FALSE(login_->IsUploadingUserData);
  EXPECT_EQ((*server_.UserByLogin(login_->Account))["AvailabeRoom"], 3);
}

TEST_F(CloudLoginTest, TheGamesModeNeverUploadsAndNeverMergesDownloads) {
  ASSERT_TRUE(StartAndLogin(Mode::Never));
  EXPECT_FALSE(login_->SyncDataToClient());
  // In this mode SyncedToClient answers true even after the flag is set to false, so code waiting
  // for the download is not held up.
  login_->SetSyncToClient(false);
  EXPECT_TRUE(login_->SyncedToClient());
  server_.ClearRequests();
  login_->UploadUserData();
  // 0.4 seconds is longer than the quarter-second delay, so an upload that had been queued would
  // be due at the Updates below. The second wait gives its request time to arrive.
  Settle(0.4);
  for (int i = 0; i < 3; ++i) login_->Update();
  Settle(0.2);
  EXPECT_EQ(CountRequests("POST", "/users/"), 0);
}

TEST_F(CloudLoginTest, ARecordOfANewerBuildBlocksTheDownloadAndTheUpload) {
  ASSERT_TRUE(StartAndLogin(Mode::Always));
  // One above the fixture's build number 120, so the record counts as written by a newer build.
  login_->CurrentUser->Set("AppVer", 121);
  EXPECT_FALSE(login_->SyncDataToClient());
  EXPECT_TRUE(login_->IsLowVersion);
  EXPECT_TRUE(Logged("client app is low version! sync data fail!"));
  // Marks the download as done, so that its absence cannot be what stops the upload; the newer
  // record is.
  login_->SetSyncToClient(true);
  login_->UploadUserData();
  EXPECT_FALSE(login_->IsUploadingUserData);
}

// The first eight hex digits are read as Unix seconds and the rest is ignored: "00000001ffff"
// gives 1. Fewer than four bytes, a character that is not a hex digit and a missing id all throw.
TEST_F(CloudLoginTest, TheUserIdCarriesItsCreationTime) {
  struct Case {
    std::optional<std::string> id;
    std::optional<int64_t> seconds;  // none: throws
  };
  const std::vector<Case> cases = {
      {"6a4f2e000000000000000001", 0x6a4f2e00},
      {"a4f2e00ff", 0x0a4f2e00},  // odd length: read as "0a4f2e00ff"
      {"00000001ffff", 1},
      {"6a4f2e", std::nullopt},
      {"6a4fzz00", std::nullopt},
      {std::nullopt, std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.id.value_or("<none>"));
    if (c.seconds) {
      EXPECT_EQ(CloudLoginManager::ParseToDate(c.id), engine::DateTime::FromUnixSeconds(*c.seconds));
    } else {
      EXPECT_ANY_THROW(CloudLoginManager::ParseToDate(c.id));
    }
  }
  // The table has already shown that this input throws, so the try block needs no failure of its
  // own. The position is a zero-based index into the string: "zz" starts at 4 in "6a4fzz00".
  try {
    CloudLoginManager::ParseToDate(std::string("6a4fzz00"));
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "Invalid hex string 6a4fzz00. Problem with substring zz starting at position 4");
  }
}

TEST_F(CloudLoginTest, ASecondManagerIsRefused) {
  Make();
  // The constructor throws while another manager is alive, and Instance must still point to the
  // first one. This is why the fixture's Make resets login_ before it builds a new manager.
  EXPECT_THROW(lk::CloudLoginManager second(Mode::Never), std::logic_error);
  EXPECT_EQ(lk::CloudLoginManager::Instance, login_.get());
}

}  // namespace
}  // namespace lk_test
