// Cloud users and server-code calls against the local server.
#include <gtest/gtest.h>

#include "cloud/cloud_user.h"
#include "engine/prefs.h"
#include "tests/cloud/cloud_fixture.h"

using lk::CloudInitializing;
using lk::CloudJson;
using lk::CloudRequestState;
using lk::CloudResult;
using lk::CloudServerCodeEntry;
using lk::CloudUser;

namespace lk_test {
namespace {

// Takes in one CloudUser callback. The fields start empty, so a test can tell a callback that
// brought a null user from one that has not come yet. The lambda from Into() keeps the address of
// this object, so the object has to stay in place until the callback has run.
struct UserOut {
  bool called = false;
  CloudUser* user = nullptr;
  std::optional<CloudRequestState> state;
  CloudUser::Callback Into() {
    return [this](CloudUser* u, CloudRequestState& s) {
      called = true;
      user = u;
      state = s;
    };
  }
};

// The helpers turn the asynchronous calls into ones that return a result: they start the request,
// pump the engine until the callback has set a local value, and hand back a copy of it.
class CloudUserTest : public CloudFixture {
 protected:
  // Sends nothing; it just fills a local user. The password follows from the name ("alice" gets
  // "pw-alice"), so two users made with the same name carry the same credentials.
  std::shared_ptr<CloudUser> NewUser(const std::string& name) {
    auto u = std::make_shared<CloudUser>();
    u->Account(name);
    u->Passward("pw-" + name);
    return u;
  }
  // The callback's state is copied into a local, so it can be returned after the callback has
  // ended.
  CloudRequestState Register(CloudUser& u) {
    std::optional<CloudRequestState> out;
    u.Register([&](CloudRequestState& s) { out = s; });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return *out;
  }
  // Expects that an answer came, not that it was a good one: tests of refused logins use it too
  // and look at the returned state themselves.
  UserOut Login(CloudUser& u) {
    UserOut out;
    u.Login(out.Into());
    EXPECT_TRUE(PumpUntil([&] { return out.called; }));
    // A good login then asks for the file-server record on its own; on a busy machine that request
    // can reach the server after the callback, so the tests wait for it before counting requests.
    if (out.state && out.state->Result == CloudResult::Success)
      PumpUntil([&] { return !To("/buckets/FileServerBucket/query").empty(); }, 3);
    return out;
  }
  // Picks the logged requests by the end of their path, in order of arrival, so a test need not
  // spell out the application part. "/users/u1" finds the reload of that user, but not the
  // registration, whose path ends in "/users".
  std::vector<lkcloud::LoggedRequest> To(const std::string& pathEnd) {
    std::vector<lkcloud::LoggedRequest> out;
    for (auto& r : server_.Requests())
      if (r.path.ends_with(pathEnd)) out.push_back(r);
    return out;
  }
};

TEST_F(CloudUserTest, LoginStoresTheTokenMeasuresTheServerClockAndReloadsTheAccount) {
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"FileServerBucket":[]}})"));
  // An hour ahead of the game's clock (the fixture runs the game on a virtual one).
  const int64_t hourAhead = engine::DateTime::UtcNow().ToUnixSeconds() * 1000 + 3600 * 1000;
  // The set clock stands still while the game's clock may move on, which is why the checks of the
  // time difference below allow 60 seconds.
  server_.SetClock(hourAhead);
  auto user = NewUser("alice");
  // The server keeps extra fields of a registration on the user record, so these two must come
  // back when the login reloads the account.
  user->Set("JoinVersion", 7);
  user->Set("Coins", 100);
  EXPECT_EQ(Register(*user).Result, CloudResult::Success);
  // The login name is taken by now. Fresh objects make the refused attempts, so the state of the
  // first user is not touched by them.
  EXPECT_EQ(Register(*NewUser("alice")).ResponseCode, 409);
  EXPECT_EQ(Register(*NewUser("alice")).Result, CloudResult::ProtocolError);

  auto out = Login(*user);
  ASSERT_EQ(out.user, user.get()) << (out.state ? out.state->ResponseCode : 0);
  EXPECT_EQ(out.state->Result, CloudResult::Success);
  auto login = To("/api/oauth2/token");
  ASSERT_EQ(login.size(), 1u);
  // Compared as parsed JSON, so key order does not matter, while an extra field such as "Coins" in
  // the login body would fail the test.
  EXPECT_EQ(lkcloud::Json::parse(login[0].body), lkcloud::Json::parse(R"({"username":"alice","password":"pw-alice"})"));

  // One token has to reach four places: the user, its request parameters, the stored preferences
  // and the shared configuration. Later requests and the login by stored token read from different
  // ones of these.
  const std::string token = *user->Token;
  EXPECT_FALSE(token.empty());
  EXPECT_EQ(user->HeadPars->Token, token);
  EXPECT_EQ(engine::Prefs::Get().GetString("kiitoken"), token);
  EXPECT_EQ(CloudInitializing::Instance().Token, token);
  EXPECT_EQ(user->UserId(), server_.UserByLogin("alice")->at("_id").get<std::string>());
  // The span is server time minus game time: the clock was set 3600 * 1000 ms ahead, which gives
  // about 3600 seconds. ServerTime() must apply the same difference to the current time.
  EXPECT_NEAR(user->ServerTimeSpan().TotalSeconds(), 3600, 60);
  EXPECT_NEAR((user->ServerTime() - engine::DateTime::UtcNow()).TotalSeconds(), 3600, 60);
  // The file-server record was asked for with the new token, and the account was reloaded.
  auto files = To("/buckets/FileServerBucket/query");
  ASSERT_EQ(files.size(), 1u);
  EXPECT_EQ(files[0].Header("kestrova-token"), token);
  // The reload asks for the user by id. Exactly one such request means that the account is not
  // loaded twice.
  EXPECT_EQ(To("/users/" + *user->UserId()).size(), 1u);
  EXPECT_FALSE(user->Has("password"));
  EXPECT_EQ(user->Get<int32_t>("JoinVersion"), 7);  // the server's value came back
  EXPECT_EQ(user->Get<int32_t>("Coins"), 100);
  EXPECT_EQ(user->NumberId(), server_.UserByLogin("alice")->at("numid").get<int64_t>());

  // Signed in again by the stored token.
  auto again = std::make_shared<CloudUser>();
  // This user has no name and no password, so the token can come just from what the first login
  // stored, and the account name just from the server's answer.
  UserOut byToken;
  again->LoginWithToken(byToken.Into());
  ASSERT_TRUE(PumpUntil([&] { return byToken.called; }));
  EXPECT_EQ(byToken.user, again.get());
  EXPECT_EQ(again->Account(), "alice");
  // "_time" belongs to the server's replies and is no field of the account, so it must not stay
  // among the user's fields.
  EXPECT_FALSE(again->Has("_time"));
}

// The canned replies go out with status 200, so each failure here comes from reading the reply or
// from the reload after it, not from a refused login. The rows show where the token gets stored:
// after the time was read, before the reload.
TEST_F(CloudUserTest, LoginRepliesWithoutOrWithABadServerTimeAndAFailedReload) {
  struct Row {
    const char* name;
    std::string reply;
    CloudResult result;
    // Whether "kiitoken" is filled in the preferences after the failed login.
    bool tokenStored;
  };
  const Row rows[] = {
      // An unknown token: the reload is refused, but the token from the reply stays stored.
      {"no server time", R"({"id":"u1","access_token":"tok-1"})", CloudResult::ProtocolError, true},
      {"unreadable server time", R"({"id":"u1","access_token":"tok-2","_time":"soon"})", CloudResult::ProtocolError,
       false},
      {"no token", R"({"id":"u1"})", CloudResult::ProtocolError, false},
      {"not json", "<html>", CloudResult::DataProcessingError, false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    // Each row needs a fresh start. A token left by the first row would break the check of the
    // second, and the server takes the first fault rule that matches, so an older rule still in
    // force would answer in place of the new one.
    engine::Prefs::Get().DeleteAll();
    server_.ClearFaults();
    lkcloud::Fault f;
    f.raw = row.reply;
    server_.SetFault("POST", "/api/oauth2/token", f);
    // "bob" is not registered; the canned reply stands in for the account.
    auto user = NewUser("bob");
    auto out = Login(*user);
    EXPECT_EQ(out.user, nullptr);
    EXPECT_EQ(out.state->Result, row.result);
    EXPECT_EQ(engine::Prefs::Get().GetString("kiitoken").empty(), !row.tokenStored);
    // The 401 is the answer to the reload, since the server has not handed out "tok-1" itself.
    // With no time in the reply the measured difference stays zero.
    if (row.tokenStored) {
      EXPECT_EQ(out.state->ResponseCode, 401);
      EXPECT_EQ(user->ServerTimeSpan(), engine::TimeSpan::Zero());
    }
  }
  // An account name that is not UTF-8 used to throw out of Login while the body was written.
  server_.ClearFaults();
  // The byte 0xFF cannot occur in UTF-8. The login has to go out all the same and be refused by
  // the server, which knows no such name.
  auto odd = NewUser(std::string("b\xffob"));
  UserOut refused;
  ASSERT_NO_THROW(odd->Login(refused.Into()));
  ASSERT_TRUE(PumpUntil([&] { return refused.called; }));
  EXPECT_EQ(refused.state->Result, CloudResult::ProtocolError);
  // EF BF BD is U+FFFD, the replacement character, put where the one bad byte was.
  EXPECT_EQ(lkcloud::Json::parse(server_.Requests().back().body)["username"], "b\xef\xbf\xbdob");

  // With a name but no password, Login throws to its caller and does not report through the
  // callback.
  auto nopass = std::make_shared<CloudUser>();
  nopass->Account("x");
  EXPECT_THROW(nopass->Login(nullptr), std::exception);
}

TEST_F(CloudUserTest, RefreshAddressesAndDisplayNames) {
  const std::string base = App("/users/");
  struct Row {
    const char* json;
    std::string url;
  };
  // The rows give the order of preference: the id, then the number, then the login name, and an
  // empty address when there is none of them. A number of 0 or an empty text counts as no number.
  const Row rows[] = {
      {R"({"_id":"u9","numid":5,"loginName":"n"})", base + "u9"},
      {R"({"numid":5,"loginName":"n"})", base + "EMAIL:5"},
      {R"({"numid":0,"loginName":"n"})", base + "LOGIN_NAME:n"},
      {R"({"numid":"","loginName":"n"})", base + "LOGIN_NAME:n"},
      {R"({})", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.json);
    CloudUser u;
    u.LoadFrom(CloudJson::parse(row.json));
    EXPECT_EQ(u.RefreshUrl(), row.url);
  }
  CloudUser named;
  EXPECT_EQ(named.DisplayName(), "");
  named.DisplayName("User0");
  EXPECT_EQ(named.DisplayName(), "User");
  named.DisplayName("Lark");
  EXPECT_EQ(named.DisplayName(), "Lark");

  // A lookup of another player by number, and a reload that drops the password.
  LoginAs("seeker");
  // Seeding adds to what the server holds, so the login made just before stays valid; reading a
  // user needs one. The seed gives no number, so the server assigns it, and it is looked up on the
  // next lines.
  server_.Seed(lkcloud::Json::parse(R"({"users":[{"loginName":"target","password":"p","DisplayName":"T"}]})"));
  auto other = std::make_shared<CloudUser>();
  other->NumberId(server_.UserByLogin("target")->at("numid").get<int64_t>());
  // Set so that the reload has something to drop; the server's answer contains no password.
  other->Passward("stale");
  UserOut out;
  other->Refresh(out.Into());
  ASSERT_TRUE(PumpUntil([&] { return out.called; }));
  EXPECT_EQ(out.user, other.get());
  EXPECT_EQ(other->DisplayName(), "T");
  EXPECT_FALSE(other->Has("password"));
}

TEST_F(CloudUserTest, UpdatesSendOnlyChangedFieldsAndReportEachOne) {
  auto user = NewUser("carol");
  Register(*user);
  ASSERT_EQ(Login(*user).state->Result, CloudResult::Success);
  std::vector<std::string> changed;
  user->OnFieldsChange = [&](const std::string& f) { changed.push_back(f); };

  // Written into the fields after the login, yet the update below finds nothing to send: this
  // field does not count as a change. The day 27 cannot be read as a month, so the expected text
  // fixes the order month, day, year.
  user->LoginTime(engine::DateTime(2026, 12, 27, 9, 30, 0));
  EXPECT_EQ(user->Field("LoginTime")->get<std::string>(), "12/27/2026 09:30:00");
  server_.ClearRequests();
  UserOut none;
  // With nothing to send, the callback runs inside Update itself, so there is no pumping here, and
  // the state reads as a success with code 200.
  user->Update(none.Into());
  ASSERT_TRUE(none.called);
  EXPECT_EQ(none.user, user.get());
  EXPECT_EQ(none.state->ResponseCode, 200);
  EXPECT_TRUE(server_.Requests().empty());

  user->Set("Level", 12);
  user->Set("Nick", "c");
  UserOut sent;
  user->Update(sent.Into());
  ASSERT_TRUE(PumpUntil([&] { return sent.called; }));
  EXPECT_EQ(sent.user, user.get());
  ASSERT_EQ(server_.Requests().size(), 1u);
  EXPECT_EQ(lkcloud::Json::parse(server_.Requests()[0].body), lkcloud::Json::parse(R"({"Level":12,"Nick":"c"})"));
  // One report for each field sent, made by the time the callback of the update has run.
  EXPECT_EQ(changed, (std::vector<std::string>{"Level", "Nick"}));
  EXPECT_EQ(server_.UserByLogin("carol")->at("Level"), 12);

  CloudUser stranger;
  // A user without an id cannot be updated. The error is thrown from the call, and its text is
  // compared exactly.
  try {
    stranger.Update(nullptr);
    FAIL() << "an update without id was sent";
  } catch (const std::exception& e) {
    EXPECT_STREQ(e.what(), "User not login!");
  }

  // A failed update reports nothing as changed.
  changed.clear();
  // 13 differs from the 12 sent before, so there is a real change and a request goes out. The
  // fault pattern has to match the whole path, hence ".*" at both ends.
  user->Set("Level", 13);
  lkcloud::Fault refused;
  refused.status = 403;
  server_.SetFault("POST", ".*/users/.*", refused);
  UserOut failed;
  user->Update(failed.Into());
  ASSERT_TRUE(PumpUntil([&] { return failed.called; }));
  EXPECT_EQ(failed.user, nullptr);
  EXPECT_TRUE(changed.empty());
}

TEST_F(CloudUserTest, ClearingCustomerDataKeepsTheAccountFields) {
  const auto fields = CloudJson::parse(
      R"({"_id":"u","loginName":"l","numid":3,"DisplayName":"D","JoinVersion":1,"ChannelName":"c","Coins":5})");
  // A full clear also removes "JoinVersion" and "ChannelName"; the other kind keeps them. "Coins"
  // and the password go in both cases.
  for (bool full : {true, false}) {
    SCOPED_TRACE(full);
    CloudUser u;
    u.LoadFrom(fields);
    // Set after loading, so the password is not part of the snapshot, whose size is compared with
    // the 7 loaded fields at the end.
    u.Passward("secret");
    u.ClearCustomerData(full);
    EXPECT_TRUE(u.Has("_id") && u.Has("loginName") && u.Has("numid") && u.Has("DisplayName"));
    EXPECT_FALSE(u.Has("password"));
    EXPECT_FALSE(u.Has("Coins"));
    EXPECT_EQ(u.Has("JoinVersion"), !full);
    EXPECT_EQ(u.Has("ChannelName"), !full);
    EXPECT_EQ(u.ServerData().size(), fields.size());  // the snapshot stays
  }
}

TEST_F(CloudUserTest, HttpDatesReadAsUtc) {
  struct Row {
    const char* header;
    std::optional<engine::DateTime> want;  // none: now
  };
  // The offset is taken off: 12:20:30 at +02:00 is 10:20:30 UTC. Text that cannot be read gives
  // the current time, not an error, and a day name that does not fit the date counts as
  // unreadable.
  const Row rows[] = {
      {"Tue, 05 Mar 2024 10:20:30 GMT", engine::DateTime(2024, 3, 5, 10, 20, 30)},
      {"Tue, 05 Mar 2024 12:20:30 GMT+02:00", engine::DateTime(2024, 3, 5, 10, 20, 30)},
      {"Tue, 05 Mar 2024 10:20:30 +0000", engine::DateTime(2024, 3, 5, 10, 20, 30)},
      {"2024-03-05T10:20:30Z", engine::DateTime(2024, 3, 5, 10, 20, 30)},
      {"Mon, 05 Mar 2024 10:20:30 GMT", std::nullopt},  // wrong day name
      {"Tue, 05 Xyz 2024 10:20:30 GMT", std::nullopt},
      {"", std::nullopt},
      {"garbage", std::nullopt},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.header);
    // Despite the name, the result is in UTC, and the fallback is too.
    const auto got = CloudUser::GMT2Local(row.header);
    EXPECT_EQ(got.Kind(), engine::DateTimeKind::Utc);
    if (row.want) {
      EXPECT_EQ(got, *row.want);
    } else {
      // The clock is read once in the method and once here, so the two may differ slightly.
      EXPECT_LT(std::abs((got - engine::DateTime::UtcNow()).TotalSeconds()), 5);
    }
  }
}

TEST_F(CloudUserTest, ServerCodeUsesTheLiveAddressTheEntrysTokenAndReadsOnlyObjects) {
  const std::string token = LoginAs("dave");
  const std::string realUrl = CloudInitializing::Instance().Url;
  // The entry is made while the configuration names another server; the call goes to the live one
  // but keeps the entry's token, not the configuration's newer one.
  CloudInitializing::Instance().Url = "http://127.0.0.1:1";
  CloudServerCodeEntry entry;
  const std::string staleToken = entry.HeadPars.Token;
  CloudInitializing::Instance().Url = realUrl;
  // The server does not know this token; a call that took it from the configuration would be
  // refused with 401.
  CloudInitializing::Instance().Token = "newer";

  struct Out {
    bool called = false;
    std::optional<CloudJson> result;
    std::optional<CloudRequestState> state;
  };
  // Runs one call and copies the reply out of the callback. A null pointer there leaves the result
  // empty, which tells "no object" from an empty object.
  auto run = [&](const CloudJson* paras) {
    Out out;
    entry.Execute("del_friend", paras, [&](const CloudJson* r, CloudRequestState& s) {
      out.called = true;
      if (r) out.result = *r;
      out.state = s;
    });
    EXPECT_TRUE(PumpUntil([&] { return out.called; }));
    return out;
  };
  const CloudJson paras{{"id", "friend-1"}};
  auto ok = run(&paras);
  ASSERT_TRUE(ok.result.has_value()) << ok.state->ResponseCode;
  EXPECT_EQ((*ok.result)["returnedValue"], true);
  auto last = server_.Requests().back();
  EXPECT_EQ(last.path, "/api/apps/larkapp/server-code/versions/current/del_friend");
  EXPECT_EQ(lkcloud::Json::parse(last.body), lkcloud::Json::parse(R"({"id":"friend-1"})"));
  EXPECT_EQ(last.Header("kestrova-token"), staleToken);
  // The token taken when the entry was made is the one from the login of "dave", so the call is
  // let in.
  EXPECT_EQ(staleToken, token);

  struct Row {
    const char* reply;
    bool result;
    CloudResult outcome;
  };
  // An array is valid JSON but no object, so it is refused as a protocol error. "{}" gives an
  // empty object. "{\n}" is expected to fail as unreadable, although it differs from "{}" by just
  // a line break.
  for (const Row& row : {Row{"[1,2]", false, CloudResult::ProtocolError}, Row{"{}", true, CloudResult::Success},
                         Row{"{\n}", false, CloudResult::DataProcessingError}}) {
    SCOPED_TRACE(row.reply);
    server_.ClearFaults();
    lkcloud::Fault f;
    f.raw = row.reply;
    server_.SetFault("POST", ".*/server-code/.*", f);
    auto out = run(nullptr);
    EXPECT_EQ(out.result.has_value(), row.result);
    if (row.result) {
      EXPECT_TRUE(out.result->empty());
    }
    EXPECT_EQ(out.state->Result, row.outcome);
  }
  // Null parameters go out as an empty body, not as "{}".
  EXPECT_TRUE(server_.Requests().back().body.empty());
}

// A server function that could not do its work still answers 200, with "returnedValue" false.
TEST_F(CloudUserTest, AServerFunctionSucceededOnlyWhenItsReplySaysTrue) {
  struct Row {
    const char* reply;
    CloudResult outcome;
    bool succeeded;
  };
  // The value has to be the boolean true: a missing value, the text "true" and the number 1 do not
  // count. In the last row the reply says true, but the request itself failed, and that decides.
  const Row rows[] = {
      {R"({"returnedValue":true})", CloudResult::Success, true},
      {R"({"returnedValue":false})", CloudResult::Success, false},
      {R"({})", CloudResult::Success, false},
      {R"({"returnedValue":"true"})", CloudResult::Success, false},
      {R"({"returnedValue":1})", CloudResult::Success, false},
      {R"({"returnedValue":true})", CloudResult::ConnectionError, false},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.reply);
    CloudRequestState state;
    state.Result = row.outcome;
    const CloudJson reply = CloudJson::parse(row.reply);
    EXPECT_EQ(CloudServerCodeEntry::Succeeded(&reply, state), row.succeeded);
  }
  CloudRequestState ok;
  ok.Result = CloudResult::Success;
  EXPECT_FALSE(CloudServerCodeEntry::Succeeded(nullptr, ok));
}

TEST_F(CloudUserTest, DeleteCallsBackOnSuccessOnly) {
  auto user = NewUser("erin");
  Register(*user);
  Login(*user);
  int calls = 0;
  auto stale = std::make_shared<CloudUser>();  // made before any token: refused, silently
  // With an empty token the server finds no caller and answers 401, and the callback, which takes
  // no state, must not run.
  stale->HeadPars->Token = "";
  stale->Delete([&] { ++calls; });
  user->Delete([&] { ++calls; });
  // Waiting for the count alone could end while the refused request is still under way, and a
  // wrong second callback would go unseen. So the test also waits until no request is active.
  ASSERT_TRUE(PumpUntil([&] { return calls == 1 && engine::web::ActiveCount() == 0; }));
  EXPECT_FALSE(server_.UserByLogin("erin").has_value());
}

}  // namespace
}  // namespace lk_test
