/*
 * Sends requests through RequestHelper to a local server and checks the CloudRequestState each one
 * ends in, the shape check on reply text, the log lines, the token's move between stores and the
 * decoding of pictures. Replies come in later frames, so a test sends, pumps frames until the
 * callback has run and then reads the state and the transport's body. CloudInitializing is a
 * singleton holding the address, app id, key and token that requests are built from, so it has to
 * be set up by Init or a login before anything is sent. Developer mode is shared too and decides
 * how much of a request and its reply the state keeps.
 */
#include <gtest/gtest.h>

#include <thread>

#include "engine/prefs.h"
#include "tests/cloud/cloud_fixture.h"

using lk::CloudInitializing;
using lk::CloudRequestState;
using lk::CloudResult;
using lk::CloudServerType;
using lk::CloudTool;
using lk::RequestHelper;

namespace lk_test {
namespace {

using CloudClientTest = CloudFixture;

TEST_F(CloudClientTest, InitPicksTheOwnServerBySiteInAnyCase) {
  auto& c = CloudInitializing::Instance();
  struct Row {
    const char* site;
    std::string url;
    std::string kiiUrl;
  };
  // "US" has an address for both server kinds, "cn" only for the own server and "mars" for
  // neither. An unknown site is no error in Init: the addresses are empty, and Site keeps the
  // spelling it was given.
  const Row rows[] = {
      {"US", server_.BaseUrl(), "https://kii.example.invalid"},
      {"cn", "http://127.0.0.1:1", ""},
      {"mars", "", ""},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.site);
    CloudInitializing::Init(&runner_, "app-1", row.site);
    EXPECT_EQ(c.ServerType, CloudServerType::Kestrova);
    EXPECT_EQ(c.Site, row.site);
    EXPECT_EQ(c.AppID, "app-1");
    EXPECT_EQ(c.Url, row.url);
    EXPECT_EQ(c.GetUrlByServerType(CloudServerType::Kii), row.kiiUrl);
    EXPECT_FALSE(c.AppKey.has_value());
  }

  // A site in neither table: every request ends as no reply without touching the network.
  auto out = Run(RequestHelper::POST(c.Url + "/api/apps/app-1/users", R"({"loginName":"x"})"));
  EXPECT_EQ(out.state.Result, CloudResult::ConnectionError);
  EXPECT_EQ(out.state.ResponseCode, -1);
  EXPECT_TRUE(server_.Requests().empty());

  // The command line's base URL and app id win over the site table and the project's id.
  auto s = c.Settings();
  // The slash at the end is dropped by Init, as the check on Url below shows; paths are appended
  // with a slash of their own.
  s.urlOverride = server_.BaseUrl() + "/";
  s.appIdOverride = server_.appId();
  c.SetSettings(s);
  // Init is what applies the settings, so they are stored before this call. "mars" has no table
  // entry, which leaves the override as the only source of an address.
  CloudInitializing::Init(&runner_, "app-1", "mars");
  EXPECT_EQ(c.Url, server_.BaseUrl());
  EXPECT_EQ(c.AppID, server_.appId());
}

TEST_F(CloudClientTest, ARequestBeforeInitThrows) {
  CloudInitializing::Instance().Reset();
  // Sending before Init throws out of Send itself instead of reporting a failure through the
  // callback.
  EXPECT_THROW(RequestHelper::Send(RequestHelper::GET("http://127.0.0.1:1/x"), nullptr), std::logic_error);
}

TEST_F(CloudClientTest, OutcomesOfRepliesAndMissingReplies) {
  LoginAs("dev-a");
  lkcloud::Fault forbidden;
  forbidden.status = 403;
  server_.SetFault("GET", ".*/buckets/Forbidden/objects/x", forbidden);
  lkcloud::Fault drop;
  drop.drop = true;
  server_.SetFault("GET", ".*/buckets/Dropped/objects/x", drop);
  struct Row {
    std::string name;
    RequestHelper::Request req;
    CloudResult result;
    int code;
  };
  // Nothing listens on this port, so the connection is refused. That ends like the dropped reply:
  // a ConnectionError with code -1, since there is no HTTP status to report.
  const std::string closed = "http://127.0.0.1:" + std::to_string(UnusedPortForTest()) + "/api/apps/x/index";
  // The 409 depends on the login above, which already created "dev-a". Any HTTP error status
  // counts as a ProtocolError here, and callers tell 403, 404 and 409 apart by ResponseCode.
  Row rows[] = {
      {"200", RequestHelper::GET(App("/users/me")), CloudResult::Success, 200},
      {"201 of an empty POST", RequestHelper::POST(App("/buckets/B/objects"), std::string("{}")), CloudResult::Success,
       201},
      {"404", RequestHelper::GET(App("/users/LOGIN_NAME:nobody")), CloudResult::ProtocolError, 404},
      {"409", RequestHelper::POST(App("/users"), std::string(R"({"loginName":"dev-a"})")), CloudResult::ProtocolError,
       409},
      {"403", RequestHelper::GET(App("/buckets/Forbidden/objects/x")), CloudResult::ProtocolError, 403},
      {"dropped", RequestHelper::GET(App("/buckets/Dropped/objects/x")), CloudResult::ConnectionError, -1},
      {"closed port", RequestHelper::GET(closed), CloudResult::ConnectionError, -1},
  };
  for (auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto out = Run(row.req);
    EXPECT_EQ(out.state.Result, row.result);
    EXPECT_EQ(out.state.ResponseCode, row.code);
    if (row.result == CloudResult::Success) {
      EXPECT_FALSE(out.body.empty());                // operations read the transport's body...
      EXPECT_FALSE(out.state.DataText.has_value());  // ...the state keeps none outside developer mode
      EXPECT_FALSE(out.state.Message.has_value());
    } else {
      EXPECT_TRUE(out.state.Message.has_value());
    }
  }
  // 401: a request without a token.
  CloudInitializing::Instance().Token = "";
  auto noToken = Run(RequestHelper::GET(App("/users/me")));
  EXPECT_EQ(noToken.state.Result, CloudResult::ProtocolError);
  EXPECT_EQ(noToken.state.ResponseCode, 401);
}

TEST_F(CloudClientTest, RepliesArriveInReplyOrderEachInALaterFrameOnTheMainThread) {
  LoginAs("dev-b");
  for (int i = 0; i < 3; ++i) {
    lkcloud::Fault slow;
    slow.delayMs = 450 - 200 * i;  // 450, 250, 50 ms: the last sent answers first
    server_.SetFault("GET", ".*/objects/slow" + std::to_string(i), slow);
  }
  struct Seen {
    std::string url;
    int64_t frame;
    std::thread::id thread;
  };
  std::vector<Seen> seen;
  // Read before the first send, so that each callback can be shown to run in a later frame than
  // the sending one.
  const int64_t sentFrame = engine::Clock::Get().FrameCount();
  for (int i = 0; i < 3; ++i) {
    auto req = RequestHelper::GET(App("/buckets/B/objects/slow" + std::to_string(i)));
    // The head is set by hand from the current parameters, because these requests go directly to
    // Send.
    lk::HeadLoader::Instance().SetQueryHead(*req, lk::HeadParameters::FromCurrent());
    RequestHelper::Send(req, [&](CloudRequestState& s, const engine::WebRequest&) {
      seen.push_back({s.Url, engine::Clock::Get().FrameCount(), std::this_thread::get_id()});
    });
  }
  EXPECT_TRUE(seen.empty());  // never before the call returns
  ASSERT_TRUE(PumpUntil([&] { return seen.size() == 3; }));
  for (int i = 0; i < 3; ++i) {
    // The replies come in the reverse of the sending order: seen[0] is slow2 after 50 ms and
    // seen[2] is slow0 after 450 ms.
    EXPECT_NE(seen[i].url.find("slow" + std::to_string(2 - i)), std::string::npos) << seen[i].url;
    EXPECT_GT(seen[i].frame, sentFrame);
    EXPECT_EQ(seen[i].thread, std::this_thread::get_id());
  }
}

TEST(CloudToolTest, ReplyShapeCheck) {
  struct Row {
    std::string text;
    bool ok;
  };
  // A reply passes if its trimmed text is a complete object or array without a line feed inside; a
  // carriage return is accepted. Scalars such as null or a quoted string are valid JSON but are
  // refused, as are empty text and unbalanced brackets.
  const Row rows[] = {
      {"[]", true},
      {"  {\"a\":1}  ", true},
      {"\n{\"a\":1}\r\n", true},  // white space around it may hold line feeds
      {"{\"a\":\r1}", true},
      {"{\"a\":\n1}", false},  // the same object over two lines
      {"", false},
      {"  ", false},
      {"{", false},
      {"{]", false},
      {"null", false},
      {"\"text\"", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.text);
    DevMode::Set(false);
    CloudRequestState state;
    // Starting from Success shows both effects: a good text leaves the result alone, and a bad one
    // overwrites it with DataProcessingError.
    state.Result = CloudResult::Success;
    EXPECT_EQ(CloudTool::ValidateJson(row.text, state), row.ok);
    EXPECT_EQ(state.Result, row.ok ? CloudResult::Success : CloudResult::DataProcessingError);
  }
}

TEST(CloudToolTest, AWholeSaveOnOneLinePassesWithoutDeepRecursion) {
  // Five MiB of string value on one line stand for a full save. A check whose stack depth or cost
  // grew badly with the length would crash here or miss the limit of one second.
  std::string big = "{\"SavedData\":\"" + std::string(5 * 1024 * 1024, 'x') + "\"}";
  CloudRequestState state;
  const auto start = std::chrono::steady_clock::now();
  EXPECT_TRUE(CloudTool::ValidateJson(big, state));
  EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
}

TEST_F(CloudClientTest, AnEmpty200FailsTheShapeCheck) {
  LoginAs("dev-c");
  lkcloud::Fault empty;
  empty.raw = "";
  server_.SetFault("GET", ".*/users/me", empty);
  auto out = Run(RequestHelper::GET(App("/users/me")));
  EXPECT_EQ(out.state.ResponseCode, 200);
  EXPECT_FALSE(out.state.DataText.has_value());
  // The transport saw a normal 200, so the failure comes from this call alone. An operation that
  // skipped the check would take the empty body for a success.
  EXPECT_FALSE(CloudTool::ValidateJson(out.body, out.state));
  EXPECT_EQ(out.state.Result, CloudResult::DataProcessingError);
}

TEST_F(CloudClientTest, AStateWithoutARequestIsSuccessAndSaysSo) {
  CloudRequestState s;
  EXPECT_EQ(s.Result, CloudResult::Success);
  EXPECT_EQ(s.ResponseCode, 200);
  EXPECT_FALSE(s.Message || s.RequestData || s.DataText);
  EXPECT_TRUE(s.Url.empty());
  // Making a state without a request writes a log line, which other tests that count lines have to
  // allow for.
  EXPECT_TRUE(Logged("<Cloud>") && Logged(" request need't to upload server!"));
  EXPECT_EQ(s.DumpText(), "Empty Request!");
}

TEST_F(CloudClientTest, RequestDataOnlyInDeveloperModeAndOnlyWithABody) {
  LoginAs("dev-d");
  struct Row {
    bool dev;
    bool body;
    bool kept;
  };
  // The body is kept only when developer mode is on and there is a body: the first row lacks the
  // mode, the last one is a GET.
  const Row rows[] = {{false, true, false}, {true, true, true}, {true, false, false}};
  for (const auto& row : rows) {
    SCOPED_TRACE(std::to_string(row.dev) + std::to_string(row.body));
    DevMode::Set(row.dev);
    auto req = row.body ? RequestHelper::POST(App("/buckets/B/objects"), std::string(R"({"v":1})"))
                        : RequestHelper::GET(App("/users/me"));
    auto out = Run(req);
    EXPECT_EQ(out.state.Result, CloudResult::Success);
    EXPECT_EQ(out.state.RequestData.has_value(), row.kept);
    if (row.kept) EXPECT_EQ(*out.state.RequestData, R"({"v":1})");
    // In developer mode the text of a 200 reply is kept too (the POST answers 201).
    EXPECT_EQ(out.state.DataText.has_value(), row.dev && out.state.ResponseCode == 200);
  }
}

TEST_F(CloudClientTest, DumpsAndSummariesNeverShowTokenPasswordOrKey) {
  auto& c = CloudInitializing::Instance();
  // Set before the login, so that the key is already in place for every request whose log lines
  // are searched below.
  c.AppKey = "app-key-never-logged";
  // Switched on before the login, so the lines written for the login itself, the request that
  // brings the token, are searched as well.
  DevMode::Set(true);
  const std::string token = LoginAs("dev-e");
  ASSERT_FALSE(token.empty());
  // A request made with the token now in place, dumped and summarised.
  auto out = Run(RequestHelper::POST(App("/users/me"), std::string(R"({"password" : "12345678","nick":"n"})")));
  out.state.Dump();
  lk::CloudLog(out.state);
  const std::string dump = out.state.DumpText();
  // rfind with position 0 can only match at the start, so this checks that the dump begins with
  // "token:".
  EXPECT_EQ(dump.rfind("token:", 0), 0u);
  EXPECT_NE(dump.find(" \r\n url:" + App("/users/me") + " result:Success method:POST responseCode:200 \r\n message:"),
            std::string::npos);
  // The spaces around the colon are deliberate input: masking has to find the password despite
  // them, and it replaces the value alone, leaving the spacing and the other field as sent.
  EXPECT_NE(dump.find("requestData:{\"password\" : \"***\",\"nick\":\"n\"}"), std::string::npos) << dump;
  // With no lines the loop below would pass without having checked anything.
  ASSERT_FALSE(log_.empty());
  for (const auto& line : log_) {
    EXPECT_EQ(line.find(token), std::string::npos) << line;
    EXPECT_EQ(line.find("12345678"), std::string::npos) << line;
    EXPECT_EQ(line.find("app-key-never-logged"), std::string::npos) << line;
  }
}

TEST_F(CloudClientTest, SummaryLinesPerOutcome) {
  struct Row {
    CloudResult result;
    int code;
    std::string part;
  };
  // The third row has code 200 and still gives the cancel text, so the wording follows Result and
  // not the code. The success line is the one checked for the code and address.
  const Row rows[] = {
      {CloudResult::ConnectionError, -1, " can't connect server!"},
      {CloudResult::ProtocolError, 404, "\r\n request error!"},
      {CloudResult::DataProcessingError, 200, "\r\n request cancel!"},
      {CloudResult::Success, 200, " code:200  http://h/x"},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.part);
    log_.clear();
    CloudRequestState s;
    // The constructor above logged a line of its own, so the log is cleared again to leave
    // CloudLog's line as the only one.
    log_.clear();
    s.Result = row.result;
    s.ResponseCode = row.code;
    s.Method = "GET";
    s.Url = "http://h/x";
    lk::CloudLog(s);
    ASSERT_EQ(log_.size(), 1u);
    EXPECT_NE(log_[0].find(row.part), std::string::npos) << log_[0];
  }
}

TEST_F(CloudClientTest, DetectTokenMovesAnOldSaveStoreTokenOnce) {
  lk::DB::SetString("kiitoken", "old-token");
  auto& c = CloudInitializing::Instance();
  // With no token in the preference store, the value is taken from the save store, written to the
  // preferences and removed from its old place.
  c.DetectToken();
  EXPECT_EQ(c.Token, "old-token");
  EXPECT_FALSE(lk::DB::HasKey("kiitoken"));
  EXPECT_EQ(engine::Prefs::Get().GetString("kiitoken"), "old-token");
  // A later save-store value never overwrites the preference store's.
  lk::DB::SetString("kiitoken", "stale");
  engine::Prefs::Get().SetString("kiitoken", "new-token");
  c.DetectToken();
  EXPECT_EQ(c.Token, "new-token");
  // The stale value is still there, since a token already in the preferences means that nothing is
  // moved and nothing deleted.
  EXPECT_TRUE(lk::DB::HasKey("kiitoken"));
}

TEST(CloudSettingsTest, DeploymentFileIsReadAndBadTextRefused) {
  auto s = lk::CloudDeploymentSetting::FromJson(
      R"({"site":"us","appId":"gp","appKey":"","defaultPassword":"20261227","connectTimeout":3,
          "kestrovaSites":{"US":"http://a","cn":"http://b:8080"},"kiiSites":{"jp":"https://k"}})",
      "test");
  ASSERT_TRUE(s);
  // The file says "US" and the lookup uses "us": site names are put into lower case on reading,
  // which lets Init match a site in any case.
  EXPECT_EQ(s->kestrovaSites.at("us"), "http://a");
  EXPECT_EQ(s->kiiSites.at("jp"), "https://k");
  EXPECT_FALSE(s->appKey.has_value());  // an empty key is no key
  EXPECT_EQ(s->defaultPassword, "20261227");
  EXPECT_EQ(s->connectTimeoutSeconds, 3);
  // Malformed text gives an empty result instead of an exception, so callers have to test it
  // before use.
  EXPECT_FALSE(lk::CloudDeploymentSetting::FromJson("{oops", "test"));
}

}  // namespace
}  // namespace lk_test

namespace lk_test {
namespace {

TEST_F(CloudClientTest, PictureRequestsDecodeToTextures) {
  const std::string token = LoginAs("pic");
  struct Row {
    std::string name;
    std::string path;
    std::string bearer;
    bool picture;
  };
  // The third row sends no bearer although a login is in place: GET_Image does not add the token,
  // so pictures behind a login need the header set by the caller. The last row is an ordinary
  // reply that is no image.
  const Row rows[] = {
      {"public", "/avatars/p1.png", "", true},
      {"bearer", "/api/apps/" + server_.appId() + "/pictures/p1", token, true},
      {"no bearer", "/api/apps/" + server_.appId() + "/pictures/p1", "", false},
      {"not a picture", "/api/apps/" + server_.appId() + "/index", "", false},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    auto req = RequestHelper::GET_Image(CloudInitializing::Instance().Url + row.path);
    if (!row.bearer.empty()) req->SetRequestHeader("Authorization", "Bearer " + row.bearer);
    std::shared_ptr<engine::TextureData> picture;
    bool done = false;
    RequestHelper::Send(req, [&](CloudRequestState&, const engine::WebRequest& r) {
      // Decoding happens inside the callback, where the transport's request is at hand. A refused
      // request or a body that is no image gives null.
      picture = RequestHelper::DecodeImage(r);
      done = true;
    });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    ASSERT_EQ(picture != nullptr, row.picture);
    if (picture) {
      EXPECT_EQ(picture->width, 2);
      EXPECT_EQ(picture->height, 2);
    }
  }
}

}  // namespace
}  // namespace lk_test
