/*
 * Drives a running CloudServer over loopback HTTP and checks both what it answers and what it
 * keeps. A test usually gets a token from Login, sends requests through Send, then looks at the
 * stored objects, users or request log directly on the server. Where the order of calls matters,
 * the clock is pinned before anything that should carry its time, and the request log is cleared
 * after login so that counts start from a known point. Requests that must lose their reply, or go
 * out with other headers, bypass Send and use the raw client.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include "tests/cloud_server/cloud_server.h"

using lkcloud::CloudServer;
using lkcloud::Json;

namespace {

// GoogleTest builds a new fixture for each test, so users, buckets, faults, tokens and the clock
// never carry over from one test to the next.
class CloudServerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Start with no argument binds a free port, so the client can be built only after it succeeds.
    // A fatal failure here makes GoogleTest skip the test body, which would otherwise use a null
    // client_.
    ASSERT_TRUE(server_.Start());
    client_ = std::make_unique<httplib::Client>("127.0.0.1", server_.port());
  }

  // An empty token still goes out as a header with an empty value; the calls that register, log in
  // or test a missing login pass "".
  httplib::Headers Heads(const std::string& token) const {
    return {{"kestrova-token", token}, {"kestrova-appid", server_.appId()}};
  }
  std::string App(const std::string& path) const { return "/api/apps/" + server_.appId() + path; }

  // Every reply is checked for the house form: one line, a Date header.
  httplib::Result Send(const std::string& method, const std::string& path, const std::string& token,
                       const std::string& body = "", httplib::Headers extra = {}) {
    auto h = Heads(token);
    // Headers is a multimap, so this adds to the standard heads and replaces none: an extra token
    // would be sent beside the first one.
    h.insert(extra.begin(), extra.end());
    // A method other than GET, DELETE or PUT goes out as POST, and GET and DELETE ignore the body.
    // A patch is therefore a POST with an X-HTTP-Method-Override header in `extra`.
    httplib::Result r = method == "GET"      ? client_->Get(path.c_str(), h)
                        : method == "DELETE" ? client_->Delete(path.c_str(), h)
                        : method == "PUT"    ? client_->Put(path.c_str(), h, body, "application/json")
                                             : client_->Post(path.c_str(), h, body, "application/json");
    // This failure does not stop the test, and callers use r-> at once, so call Send only where a
    // reply must arrive. The dropped and lost replies below go through client_ instead.
    EXPECT_TRUE(r) << method << " " << path;
    if (r) {
      EXPECT_EQ(r->body.find('\n'), std::string::npos) << path << ": " << r->body;
      EXPECT_TRUE(r->has_header("Date")) << path;
    }
    return r;
  }

  // Registers and then logs in, which puts two requests in the server's log. The registration
  // reply is not checked, so a name that already exists still logs in if the password matches.
  // Returns "" when the token reply has no access_token; a reply that is not JSON throws.
  std::string Login(const std::string& name, const std::string& password = "12345678") {
    Send("POST", App("/users"), "", Json{{"loginName", name}, {"password", password}}.dump(2));
    auto r = Send("POST", "/api/oauth2/token", "", Json{{"username", name}, {"password", password}}.dump());
    return Json::parse(r->body).value("access_token", "");
  }

  // Declared before the client so that it is destroyed after it: the client's connection closes
  // while the server still exists.
  CloudServer server_;
  std::unique_ptr<httplib::Client> client_;
};

TEST_F(CloudServerTest, RegisterLoginAndUserLookups) {
  // Must come before the registration, since the new user's id and the login's _time are both
  // checked against this moment.
  server_.SetClock(1798362000123);  // 2026-12-27 09:00:00.123 UTC
  auto reg =
      Send("POST", App("/users"), "",
           "{\n  \"loginName\": \"dev-1\",\n  \"password\": \"12345678\",\n  \"_hidden\": 1,\n  \"nick\": \"N\"\n}");
  ASSERT_EQ(reg->status, 201);
  const std::string id = Json::parse(reg->body)["userID"];
  EXPECT_EQ(id.size(), 24u);
  // 1798362000123 ms / 1000 = 1798362000 s, which is 6b30d390 in hex: the first 8 of the id's 24
  // digits.
  EXPECT_EQ(id.substr(0, 8), "6b30d390");  // its creation second
  // The password differs from the first registration, so the login name alone causes the conflict.
  EXPECT_EQ(Send("POST", App("/users"), "", R"({"loginName":"dev-1","password":"x"})")->status, 409);

  EXPECT_EQ(Send("POST", "/api/oauth2/token", "", R"({"username":"dev-1","password":"bad"})")->status, 400);
  auto login = Send("POST", "/api/oauth2/token", "", R"({"username":"dev-1","password":"12345678"})");
  ASSERT_EQ(login->status, 200);
  auto lj = Json::parse(login->body);
  EXPECT_EQ(lj["id"], id);
  EXPECT_EQ(lj["_time"], "2026-12-27T09:00:00.123Z");
  const std::string token = lj["access_token"];

  // %3A is the percent-encoded colon, so the last two keys name the same account and must find it
  // in either spelling.
  for (const std::string& key :
       std::vector<std::string>{"me", id, "EMAIL:1", "LOGIN_NAME:dev-1", "LOGIN_NAME%3Adev-1"}) {
    SCOPED_TRACE(key);
    auto r = Send("GET", App("/users/" + key), token);
    ASSERT_EQ(r->status, 200);
    auto u = Json::parse(r->body);
    EXPECT_EQ(u["_id"], id);
    EXPECT_EQ(u["numid"], 1);
    EXPECT_EQ(u["nick"], "N");
    EXPECT_FALSE(u.contains("password"));
    EXPECT_FALSE(u.contains("_hidden"));
  }
  EXPECT_EQ(Send("GET", App("/users/LOGIN_NAME:nobody"), token)->status, 404);
  auto upd = Send("POST", App("/users/" + id), token, R"({"nick":"M","level":3})");
  EXPECT_EQ(Json::parse(upd->body)["nick"], "M");
  EXPECT_EQ(Send("DELETE", App("/users/me"), token)->status, 204);
  // A second user asks, so the 404 speaks for the missing account and not for the token of a user
  // who is gone.
  EXPECT_EQ(Send("GET", App("/users/" + id), Login("other"))->status, 404);
}

TEST_F(CloudServerTest, TokensAndApplicationGuardEveryRoute) {
  const std::string token = Login("a");
  const std::string objects = App("/buckets/RaceRoomTable/objects");
  EXPECT_EQ(Send("POST", objects, "", "{}")->status, 401);
  EXPECT_EQ(Send("POST", objects, "not-a-token", "{}")->status, 401);
  EXPECT_EQ(Send("POST", "/api/apps/otherapp/buckets/B/objects", token, "{}")->status, 404);
  // Heads would put in the right application, so this call builds its own. The path is correct and
  // only the header is wrong, which gives 403; a wrong application in the path gave 404 above.
  auto wrongApp =
      client_->Post(objects.c_str(), {{"kestrova-token", token}, {"kestrova-appid", "x"}}, "{}", "application/json");
  EXPECT_EQ(wrongApp->status, 403);
  EXPECT_EQ(Send("POST", objects, token, "{}")->status, 201);
  // The same token created an object one line earlier, so the 401 that follows can come only from
  // the revocation.
  server_.RevokeToken(token);
  auto revoked = Send("POST", objects, token, "{}");
  EXPECT_EQ(revoked->status, 401);
  EXPECT_TRUE(Json::parse(revoked->body).contains("errorCode"));
}

TEST_F(CloudServerTest, ObjectsCreatePatchGetDeleteAcrossPlayers) {
  const std::string alice = Login("alice"), bob = Login("bob");
  server_.SetClock(1798362000000);
  const std::string big(5 * 1024 * 1024, 'x');  // a whole save in one field
  auto made =
      Send("POST", App("/buckets/UserBigSave/objects"), alice, Json{{"SavedData", big}, {"_owner", "forged"}}.dump());
  ASSERT_EQ(made->status, 201);
  auto mj = Json::parse(made->body);
  const std::string id = mj["objectID"];
  EXPECT_EQ(mj["createdAt"], 1798362000000);
  auto stored = server_.Object("UserBigSave", id);
  ASSERT_TRUE(stored);
  // The request claimed "forged" as its _owner; the server must overwrite that with the id of the
  // user behind the token.
  EXPECT_EQ((*stored)["_owner"], server_.UserByLogin("alice")->at("_id"));
  EXPECT_EQ((*stored)["SavedData"].get<std::string>().size(), big.size());

  // Another player may update it (every joining player updates a race room).
  const std::string path = App("/buckets/UserBigSave/objects/" + id);
  auto patched = Send("POST", path, bob, R"({"state":2})", {{"X-HTTP-Method-Override", "PATCH"}});
  ASSERT_EQ(patched->status, 200);
  auto pj = Json::parse(patched->body);
  // The test does not move the clock between the two writes, so the strict comparison requires a
  // later stamp even when no test time has passed.
  EXPECT_GT(pj["_modified"].get<int64_t>(), mj["modifiedAt"].get<int64_t>());
  EXPECT_EQ(pj["_version"], 2);
  EXPECT_EQ(pj["state"], 2);
  // The patch sent only `state`. The full length here shows that a patch merges into the object
  // and that its reply carries the whole result.
  EXPECT_EQ(pj["SavedData"].get<std::string>().size(), big.size());
  EXPECT_EQ(Json::parse(Send("GET", path, bob)->body)["state"], 2);

  EXPECT_EQ(Send("DELETE", path, bob)->status, 204);
  EXPECT_EQ(Send("DELETE", path, bob)->status, 404);
  EXPECT_EQ(Send("GET", path, bob)->status, 404);
}

// One fixture of mixed records; each row is a clause and the names it must select, in order.
TEST_F(CloudServerTest, QueryClausesSortsLimitsAndCounts) {
  // The scores mix an integer, a fraction, a text and a missing tag on "dan", so the rows can tell
  // comparison by value from comparison by type, and an absent field from an unequal one.
  ASSERT_TRUE(server_.Seed(Json::parse(R"({"buckets":{"T":[
    {"_id":"000000000000000000000001","name":"ann","score":10,"tag":"d1","_owner":"u1"},
    {"_id":"000000000000000000000002","name":"bob","score":25.5,"tag":"d1","_owner":"u2"},
    {"_id":"000000000000000000000003","name":"cid","score":"30","tag":"d2","_owner":"u1"},
    {"_id":"000000000000000000000004","name":"dan","score":40,"_owner":"u3","flag":true}
  ]}})")));
  const std::string token = Login("q");
  struct Row {
    const char* query;
    std::vector<std::string> names;
  };
  // Some rows traced: "dan" has no tag, so eq fails for him and `not` selects him. The lower limit
  // "3" is text, so it meets only the text "30". `in` answers in record order, ann before dan,
  // whatever the order of its values. The last row keeps 10, 25.5 and 40, sorts them down to 40,
  // 25.5, 10, and only then cuts to 2: dan, bob.
  const Row rows[] = {
      {R"({"bucketQuery":{"clause":{"type":"all"}}})", {"ann", "bob", "cid", "dan"}},
      {R"({"bucketQuery":{"clause":{"type":"eq","field":"tag","value":"d1"}}})", {"ann", "bob"}},
      {R"({"bucketQuery":{"clause":{"type":"eq","field":"score","value":10.0}}})", {"ann"}},
      {R"({"bucketQuery":{"clause":{"type":"not","clause":{"type":"eq","field":"tag","value":"d1"}}}})",
       {"cid", "dan"}},
      // Numbers compare by value; the text "30" matches no numeric range.
      {R"({"bucketQuery":{"clause":{"type":"range","field":"score","lowerLimit":10,"lowerIncluded":false}}})",
       {"bob", "dan"}},
      {R"({"bucketQuery":{"clause":{"type":"range","field":"score","upperLimit":25.5,"upperIncluded":true}}})",
       {"ann", "bob"}},
      {R"({"bucketQuery":{"clause":{"type":"range","field":"score","lowerLimit":"3"}}})", {"cid"}},
      {R"({"bucketQuery":{"clause":{"type":"in","field":"name","values":["dan","ann","zed"]}}})", {"ann", "dan"}},
      {R"({"bucketQuery":{"clause":{"type":"prefix","field":"name","prefix":"b"}}})", {"bob"}},
      {R"({"bucketQuery":{"clause":{"type":"hasField","field":"flag"}}})", {"dan"}},
      {R"({"bucketQuery":{"clause":{"type":"eq","field":"_owner","value":"u1"}}})", {"ann", "cid"}},
      {R"({"bucketQuery":{"clause":{"type":"eq","field":"_id","value":"000000000000000000000002"}}})", {"bob"}},
      {R"({"bucketQuery":{"clause":{"type":"and","clauses":[{"type":"eq","field":"_owner","value":"u1"},{"type":"eq","field":"tag","value":"d2"}]}}})",
       {"cid"}},
      {R"({"bucketQuery":{"clause":{"type":"or","clauses":[{"type":"eq","field":"name","value":"ann"},{"type":"hasField","field":"flag"}]}}})",
       {"ann", "dan"}},
      {R"({"bucketQuery":{"clause":{"type":"range","field":"score","lowerLimit":0},"orderBy":"score","descending":true},"bestEffortLimit":2})",
       {"dan", "bob"}},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.query);
    auto r = Send("POST", App("/buckets/T/query"), token, row.query);
    ASSERT_EQ(r->status, 200);
    std::vector<std::string> names;
    // The parsed reply needs a name: looping straight over Json::parse(...)["results"] would walk
    // into a temporary that is already destroyed (before C++23).
    const Json reply = Json::parse(r->body);
    for (const auto& o : reply["results"]) names.push_back(o["name"]);
    EXPECT_EQ(names, row.names) << r->body;
  }
  auto count = Send(
      "POST", App("/buckets/T/query"), token,
      R"({"bucketQuery":{"clause":{"type":"eq","field":"tag","value":"d1"}},"aggregations":[{"type":"COUNT","putAggregationInto":"count_field"}]})");
  // Compares the whole reply, so a count must come without a "results" list. Two records, ann and
  // bob, have the tag d1.
  EXPECT_EQ(Json::parse(count->body), Json::parse(R"({"aggregations":{"count_field":2}})"));
  auto unknown = Send("POST", App("/buckets/Nothing/query"), token, R"({"bucketQuery":{"clause":{"type":"all"}}})");
  EXPECT_EQ(unknown->status, 200);
  EXPECT_EQ(Json::parse(unknown->body)["results"], Json::array());
  // With no clause given, DELETE on the query path empties the whole bucket: 4 objects become 0.
  EXPECT_EQ(Send("DELETE", App("/buckets/T/query"), token)->status, 204);
  EXPECT_EQ(server_.ObjectCount("T"), 0u);
}

TEST_F(CloudServerTest, LargeResultsComeInPagesOfAThousand) {
  Json list = Json::array();
  // 1005 records make one full page of 1000 and a last page of 5.
  for (int i = 0; i < 1005; ++i) list.push_back({{"n", i}});
  ASSERT_TRUE(server_.Seed(Json{{"buckets", {{"P", list}}}}));
  const std::string token = Login("p");
  auto first =
      Json::parse(Send("POST", App("/buckets/P/query"), token, R"({"bucketQuery":{"clause":{"type":"all"}}})")->body);
  EXPECT_EQ(first["results"].size(), 1000u);
  ASSERT_TRUE(first.contains("nextPaginationKey"));
  // The next page repeats the same query and adds the key from the previous reply. A reply without
  // nextPaginationKey is the last page, which is how a caller knows to stop.
  auto second = Json::parse(
      Send("POST", App("/buckets/P/query"), token,
           Json{{"bucketQuery", {{"clause", {{"type", "all"}}}}}, {"paginationKey", first["nextPaginationKey"]}}.dump())
          ->body);
  EXPECT_EQ(second["results"].size(), 5u);
  EXPECT_FALSE(second.contains("nextPaginationKey"));
}

TEST_F(CloudServerTest, BodiesServerCodeAndSeed) {
  // The ids, record counts and texts expected below come from this seed, so the two must change
  // together.
  ASSERT_TRUE(server_.SeedFile(LK_CLOUD_SEED));
  const std::string token = Login("b");
  auto info = Json::parse(
      Send("POST", App("/buckets/GameInfoBucket/query"), token, R"({"bucketQuery":{"clause":{"type":"all"}}})")->body);
  ASSERT_EQ(info["results"].size(), 1u);
  ASSERT_EQ(info["results"][0]["NewGameVersion"].size(), 1u);
  EXPECT_EQ(info["results"][0]["NewGameVersion"][0]["VersionChannel"], "");
  const std::string infoId = info["results"][0]["_id"];
  EXPECT_EQ(Send("GET", App("/buckets/GameInfoBucket/objects/" + infoId + "/body"), token)->body.substr(0, 4), "H4sI");

  // The seeded file server is this server, under its own address and application, with a token
  // that signs its requests in.
  auto files = Json::parse(
      Send("POST", App("/buckets/FileServerBucket/query"), token, R"({"bucketQuery":{"clause":{"type":"all"}}})")
          ->body);
  ASSERT_EQ(files["results"].size(), 1u);
  const Json fileServer = files["results"][0];
  EXPECT_EQ(fileServer["Url"], server_.BaseUrl());
  EXPECT_EQ(fileServer["AppId"], "larkapp");
  EXPECT_EQ(Send("POST", App("/buckets/HeadBucket/objects"), fileServer["Token"].get<std::string>(), "{}")->status,
            201);

  EXPECT_EQ(Send("GET", App("/buckets/HeadBucket/objects/6a4f2e000000000000000002/body"), token)->body, "head body");
  auto made = Json::parse(Send("POST", App("/buckets/HeadBucket/objects"), token, "{}")->body);
  const std::string body = App("/buckets/HeadBucket/objects/" + std::string(made["objectID"]) + "/body");
  // The object exists but nothing has been uploaded for it yet, and its body answers 404 until
  // then.
  EXPECT_EQ(Send("GET", body, token)->status, 404);
  // The image upload carries no heads at all.
  auto put = client_->Put(body.c_str(), std::string("\x89PNG", 4), "image/png");
  ASSERT_TRUE(put);
  EXPECT_EQ(put->status, 200);
  auto pub = client_->Post((body + "/publish").c_str(), "", "application/json");
  ASSERT_TRUE(pub);
  const std::string url = Json::parse(pub->body)["url"];
  // client_ already knows the host, so only the path part of the returned address is used. If
  // "/publications/" were absent, substr would throw.
  auto served = client_->Get(url.substr(url.find("/publications/")).c_str());
  EXPECT_EQ(served->body, std::string("\x89PNG", 4));

  const std::string victim = server_.UserByLogin("b")->at("_id");
  Send("POST", App("/users/me"), token, R"({"nick":"x"})");
  // Clears what the user holds but keeps the account: the nick and the object made with this
  // user's token go, while UserByLogin still finds the user. HeadBucket goes from 3 objects to 2,
  // as the others belong to someone else.
  auto cleared = Send("POST", App("/server-code/versions/current/clear_user"), token, Json{{"userid", victim}}.dump());
  EXPECT_EQ(Json::parse(cleared->body)["returnedValue"], true);
  EXPECT_FALSE(server_.UserByLogin("b")->contains("nick"));
  EXPECT_FALSE(server_.Object("HeadBucket", made["objectID"]).has_value());
  EXPECT_EQ(server_.ObjectCount("HeadBucket"), 2u);  // the seeded head picture and the file server's
  EXPECT_EQ(Send("POST", App("/server-code/versions/current/del_friend"), token, "{}")->status, 200);
  EXPECT_EQ(Send("POST", App("/server-code/versions/current/nothing"), token, "{}")->status, 404);
}

TEST_F(CloudServerTest, FaultsAndRequestLog) {
  const std::string token = Login("f");
  // Drops the two requests made by Login, so that log[0] below is the first GET of /index.
  server_.ClearRequests();
  lkcloud::Fault status;
  status.status = 503;
  status.times = 1;
  server_.SetFault("GET", ".*/index", status);
  EXPECT_EQ(Send("GET", App("/index"), token)->status, 503);
  EXPECT_EQ(Send("GET", App("/index"), token)->status, 200);
  lkcloud::Fault raw;
  raw.raw = "not json";
  server_.SetFault("", ".*/users/me", raw);
  EXPECT_EQ(Send("GET", App("/users/me"), token)->body, "not json");
  lkcloud::Fault drop;
  drop.drop = true;
  server_.SetFault("POST", ".*/objects", drop);
  auto dropped = client_->Post(App("/buckets/B/objects").c_str(), Heads(token), "{}", "application/json");
  EXPECT_FALSE(dropped && dropped->status == 200 && !dropped->body.empty());

  // The raw fault on /users/me has no limit on its uses, so without this both calls below would be
  // answered "not json".
  server_.ClearFaults();
  server_.SetBsonNull(true);
  Send("POST", App("/users/me"), token, R"({"nick":null})");
  EXPECT_EQ(Json::parse(Send("GET", App("/users/me"), token)->body)["nick"], Json::parse(R"({"$type":"BsonNull"})"));

  auto log = server_.Requests();
  // Two GETs of /index, the raw GET of /users/me, the dropped POST, then the POST and GET of
  // /users/me. Faulted requests are logged too: log[3] is the dropped one, with its body.
  ASSERT_EQ(log.size(), 6u);
  EXPECT_EQ(log[0].method, "GET");
  EXPECT_EQ(log[0].Header("KESTROVA-TOKEN"), token);
  EXPECT_EQ(log[3].body, "{}");

  // A lost reply: what the route did stays done, and no answer arrives.
  server_.SetBsonNull(false);
  // Read here and not taken as 0, because the dropped POST above was aimed at the same bucket.
  const size_t before = server_.ObjectCount("B");
  lkcloud::Fault lose;
  lose.loseReply = true;
  server_.SetFault("POST", ".*/objects", lose);
  auto lost = client_->Post(App("/buckets/B/objects").c_str(), Heads(token), "{}", "application/json");
  EXPECT_FALSE(lost && lost->status == 201 && !lost->body.empty());
  EXPECT_EQ(server_.ObjectCount("B"), before + 1);
}

// A request sent again below the client reaches its route twice and the client gets the second
// answer; a fault can be limited to bodies holding a text, and its hook runs once the route ran.
TEST_F(CloudServerTest, ResentRequestsBodyMatchesAndTheHookAfterTheRoute) {
  const std::string token = Login("r");
  auto created = Send("POST", App("/buckets/B/objects"), token, R"({"a":1})");
  const std::string id = Json::parse(created->body).value("objectID", "");
  ASSERT_FALSE(id.empty()) << created->body;
  server_.ClearRequests();
  // Designated initializers must follow the order in which Fault declares its fields; the unnamed
  // ones keep their defaults. The first pass deletes the object and its answer is lost, the second
  // finds nothing, so the client sees 404. Both passes are logged.
  server_.SetFault("DELETE", ".*/objects/.*", lkcloud::Fault{.times = 1, .resend = true});
  EXPECT_EQ(Send("DELETE", App("/buckets/B/objects/" + id), token)->status, 404);
  EXPECT_FALSE(server_.Object("B", id));
  EXPECT_EQ(server_.Requests().size(), 2u);

  // The hook writes these by reference from the server's thread before the reply goes, so read
  // them only after Send has returned, and keep them alive while the fault can still fire.
  int hooked = 0;
  size_t objectsSeen = 0;
  server_.SetFault("POST", ".*/objects", lkcloud::Fault{.bodyHas = R"("b":2)", .afterRoute = [&] {
                                                          ++hooked;
                                                          objectsSeen = server_.ObjectCount("B");
                                                        }});
  // The body lacks the text "b":2, so the fault passes it by. The match is on raw text: a space
  // after the colon would also miss.
  Send("POST", App("/buckets/B/objects"), token, R"({"a":1})");
  EXPECT_EQ(hooked, 0);
  // Taken after the request that did not match, so the hook's count differs from it by exactly the
  // one object the next request creates.
  const size_t before = server_.ObjectCount("B");
  Send("POST", App("/buckets/B/objects"), token, R"({"b":2})");
  EXPECT_EQ(hooked, 1);
  EXPECT_EQ(objectsSeen, before + 1) << "the route ran before the hook";
}

}  // namespace
