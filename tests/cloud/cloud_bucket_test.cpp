// Buckets, bodies and file buckets against the local server.
#include <gtest/gtest.h>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object_body.h"
#include "cloud/cloud_user.h"
#include "engine/json_record.h"
#include "tests/cloud/cloud_fixture.h"

using lk::BucketOpt;
using lk::BucketScope;
using lk::CloudBucket;
using lk::CloudFileBucket;
using lk::CloudJson;
using lk::CloudObject;
using lk::CloudQuery;
using lk::CloudRequestState;
using lk::CloudResult;

namespace lk_test {
namespace {

// The member names double as record keys: the lazy loading test seeds rows such as
// {"name":"p0","score":0} and expects the typed query to fill these members from them.
struct Score {
  std::string name;
  int score = 0;
  LK_JSON_FIELDS(Score, name, score)
};

// Captures one query reply. `list` stays without a value when the callback is handed a null list,
// so a failed query (no list) can be told from a good one that found nothing (a list of size 0).
struct QueryOut {
  bool called = false;
  std::optional<CloudBucket::ObjectList> list;
  std::optional<CloudRequestState> state;
  // The callback writes through `this`, so the QueryOut has to stay alive and in place until the
  // reply has come. List and state are copied, which lets the test read them after the callback
  // has returned.
  CloudBucket::QueryCallback Into() {
    return [this](CloudBucket::ObjectList* l, CloudRequestState& s) {
      called = true;
      if (l) list = *l;
      state = s;
    };
  }
};

class CloudBucketTest : public CloudFixture {
 protected:
  // Sends the query and pumps frames until the callback has run, which turns the asynchronous call
  // into a plain one for the tests. The wait is checked with EXPECT because gtest's ASSERT macros
  // need a function returning void.
  QueryOut RunQuery(const std::shared_ptr<CloudBucket>& bucket, const CloudQuery* q = nullptr) {
    QueryOut out;
    bucket->Query(q, out.Into());
    EXPECT_TRUE(PumpUntil([&] { return out.called; }));
    return out;
  }
  // With an empty request log this gives a default request, so a comparison fails with a readable
  // message where back() on an empty vector would be undefined.
  lkcloud::LoggedRequest Last() {
    auto all = server_.Requests();
    return all.empty() ? lkcloud::LoggedRequest{} : all.back();
  }
  // Makes the server answer matching requests with `reply` as it stands. Earlier faults are
  // cleared first, so each row of a table runs with its own reply alone.
  void Raw(const std::string& method, const std::string& path, const std::string& reply) {
    server_.ClearFaults();
    lkcloud::Fault f;
    f.raw = reply;
    server_.SetFault(method, path, f);
  }
};

TEST_F(CloudBucketTest, QueriesPostTheQueryAndReadOnlyRecordObjects) {
  LoginAs("q");
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"Empty":[]}})"));
  auto bucket = CloudBucket::Make("Empty", BucketScope::Application);
  EXPECT_EQ(bucket->CreateUrl(BucketOpt::Query), App("/buckets/Empty/query"));
  auto empty = RunQuery(bucket);
  ASSERT_TRUE(empty.list.has_value());
  EXPECT_TRUE(empty.list->empty());
  EXPECT_EQ(empty.state->Result, CloudResult::Success);
  EXPECT_EQ(Last().path, "/api/apps/larkapp/buckets/Empty/query");
  // RunQuery passed a null query, and it still goes out as a complete body whose clause matches
  // all records.
  EXPECT_EQ(lkcloud::Json::parse(Last().body), lkcloud::Json::parse(R"({"bucketQuery":{"clause":{"type":"all"}}})"));

  struct Row {
    const char* reply;
    std::optional<size_t> records;
    CloudResult result;
  };
  // The first reply holds five results of which two are objects, so the list has 2 entries and the
  // number, string and array are skipped without an error. A missing `results`, one that is not an
  // array, or a bare array at the top gives a ProtocolError. The last would be a valid empty
  // result, but the line feed inside it fails the one-line shape check and gives a
  // DataProcessingError.
  const Row rows[] = {
      {R"({"results":[1,{"a":1},"x",[2],{"b":2}]})", 2, CloudResult::Success},
      {R"({"queryDescription":"x"})", std::nullopt, CloudResult::ProtocolError},
      {R"({"results":{"a":1}})", std::nullopt, CloudResult::ProtocolError},
      {R"([{"a":1}])", std::nullopt, CloudResult::ProtocolError},
      {"{\"results\":\n[]}", std::nullopt, CloudResult::DataProcessingError},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reply);
    Raw("POST", ".*/query", row.reply);
    auto out = RunQuery(bucket);
    EXPECT_EQ(out.state->Result, row.result);
    // Whether a list was handed over is compared first, and fatally, so that the size below is
    // never read from an empty optional.
    ASSERT_EQ(out.list.has_value(), row.records.has_value());
    if (row.records) {
      EXPECT_EQ(out.list->size(), *row.records);
    }
  }
}

TEST_F(CloudBucketTest, ThreeHundredResultsLoadLazilyAndTypedQueriesFillMembers) {
  LoginAs("q");
  lkcloud::Json seed;
  for (int i = 0; i < 300; ++i) seed["buckets"]["Scores"].push_back({{"name", "p" + std::to_string(i)}, {"score", i}});
  server_.Seed(seed);
  auto bucket = CloudBucket::Make("Scores", BucketScope::Application);
  // The seeded scores run from 0 to 299, so the clause matches all 300 rows. Sorted in descending
  // order, index 0 holds score 299 and index 1 holds p298, which the checks on both query forms
  // rely on.
  CloudQuery q(lk::CloudClause::GreaterThanOrEqual("score", 0));
  q.Limit(300);
  q.SortByDesc("score");
  auto out = RunQuery(bucket, &q);
  ASSERT_TRUE(out.list.has_value());
  ASSERT_EQ(out.list->size(), 300u);
  EXPECT_EQ((*out.list)[0]->Get<int32_t>("score"), 299);
  for (const auto& obj : *out.list) {
    // Nothing of the record was copied into a snapshot yet.
    ASSERT_EQ(obj->ServerData(), nullptr);
    // The count is answered without a snapshot: it equals the number of keys in ClientData while
    // ServerData is still null.
    ASSERT_EQ(obj->ServerDataCount(), static_cast<int32_t>(obj->ClientData()->size()));
    ASSERT_EQ(obj->BelongBucket()->Name, "Scores");
  }

  bool called = false;
  std::vector<Score> typed;
  size_t objects = 0;
  // The typed form hands over the converted members and the record objects side by side. Both are
  // pointers, so they are tested before use, as in the untyped callback.
  bucket->Query<Score>(&q, [&](std::vector<Score>* t, CloudBucket::ObjectList* o, CloudRequestState& s) {
    called = true;
    EXPECT_EQ(s.Result, CloudResult::Success);
    if (t) typed = *t;
    if (o) objects = o->size();
  });
  ASSERT_TRUE(PumpUntil([&] { return called; }));
  ASSERT_EQ(typed.size(), 300u);
  EXPECT_EQ(objects, 300u);
  EXPECT_EQ(typed[1].name, "p298");
  EXPECT_EQ(typed[1].score, 298);
}

// The order Make, LoginAs, Make is what this test rests on: a bucket keeps the token that was
// current when it was made, so `before` goes on sending none even after the login.
TEST_F(CloudBucketTest, CountsDeletesAndTheTokenOfTheMomentTheBucketWasMade) {
  auto before = CloudBucket::Make("Rec", BucketScope::Application);
  const std::string token = LoginAs("c");
  auto after = CloudBucket::Make("Rec", BucketScope::Application);
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"Rec":[{"k":1},{"k":2},{"k":3}]}})"));

  RunQuery(before);
  EXPECT_EQ(Last().Header("kestrova-token"), "");  // made before the login: 401
  RunQuery(after);
  EXPECT_EQ(Last().Header("kestrova-token"), token);

  // -1 means that no answer has come yet. Zero is a real count, so the wait tests for count >= 0.
  // Of the seeded values 1, 2 and 3, two are greater than 1.
  int32_t count = -1;
  CloudQuery q(lk::CloudClause::GreaterThan("k", 1));
  after->Count(&q, [&](int32_t n, CloudRequestState& s) {
    EXPECT_EQ(s.Result, CloudResult::Success);
    count = n;
  });
  ASSERT_TRUE(PumpUntil([&] { return count >= 0; }));
  EXPECT_EQ(count, 2);
  auto sent = lkcloud::Json::parse(Last().body);
  // A count travels as a query with an aggregation stored under this name, and the reply rows
  // below are read back under the same name.
  EXPECT_EQ(sent["bucketQuery"]["aggregations"][0]["putAggregationInto"], "count_field");

  struct Row {
    const char* reply;
    int32_t count;
    CloudResult result;
  };
  // A failed count reports 0 together with an error state, not a negative number. The wait on
  // count >= 0 therefore ends for the failing rows too, and the state tells a failure from a
  // bucket with no matches.
  for (const Row& row : {Row{R"({"aggregations":{"count_field":7}})", 7, CloudResult::Success},
                         Row{R"({"aggregations":{}})", 0, CloudResult::ProtocolError},
                         Row{R"({"aggregations":{"count_field":"many"}})", 0, CloudResult::ProtocolError}}) {
    SCOPED_TRACE(row.reply);
    Raw("POST", ".*/query", row.reply);
    count = -1;
    std::optional<CloudRequestState> state;
    after->Count(nullptr, [&](int32_t n, CloudRequestState& s) {
      count = n;
      state = s;
    });
    ASSERT_TRUE(PumpUntil([&] { return count >= 0; }));
    EXPECT_EQ(count, row.count);
    EXPECT_EQ(state->Result, row.result);
  }
  // Takes the last row's canned reply away, so that the deletes run without any fault in place.
  server_.ClearFaults();

  // A failed delete is silent; a good one ends in "query" and calls back with the bucket.
  int calls = 0;
  before->Delete([&](CloudBucket*, CloudRequestState&) { ++calls; });
  CloudBucket* deleted = nullptr;
  after->Delete([&](CloudBucket* b, CloudRequestState&) {
    ++calls;
    deleted = b;
  });
  ASSERT_TRUE(PumpUntil([&] { return deleted != nullptr; }));
  // The refused delete has no callback to wait for, so the test waits until no request is active.
  // Checking `calls` earlier could pass merely because the second answer was still on its way.
  ASSERT_TRUE(PumpUntil([&] { return engine::web::ActiveCount() == 0; }));
  EXPECT_EQ(calls, 1);
  EXPECT_EQ(deleted, after.get());
  EXPECT_EQ(Last().method, "DELETE");
  EXPECT_EQ(Last().path, "/api/apps/larkapp/buckets/Rec/query");
  EXPECT_EQ(server_.ObjectCount("Rec"), 0u);

  // The delete travels with the query head, which on Kii differs from the delete head.
  auto kii = CloudBucket::Make("Rec", BucketScope::Application);
  // Just this bucket's own head parameters are switched to Kii; the setting shared through
  // CloudInitializing is left alone.
  kii->HeadPars.ServerType = lk::CloudServerType::Kii;
  // Without emptying the log, the wait below would be satisfied at once by the requests of the
  // earlier steps.
  server_.ClearRequests();
  // A null callback is accepted, which is why the end of this delete is read from the server's log
  // and the count of active requests.
  kii->Delete(nullptr);
  ASSERT_TRUE(PumpUntil([&] { return !server_.Requests().empty() && engine::web::ActiveCount() == 0; }));
  EXPECT_EQ(Last().Header("Content-Type"), "application/vnd.kii.QueryRequest+json");
}

TEST_F(CloudBucketTest, TheAwaitedQuerySendsWhenItRunsAndAMissingQueryEndsIt) {
  LoginAs("a");
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"Rec":[{"k":1}]}})"));
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  server_.ClearRequests();
  QueryOut out;
  // QueryAsync only builds the task. The frames pumped next show that it stays idle until a runner
  // is given it.
  engine::Task task = bucket->QueryAsync(CloudQuery(), out.Into());
  for (int i = 0; i < 3; ++i) Frame();
  EXPECT_TRUE(server_.Requests().empty());  // nothing goes out before the routine runs
  auto handle = runner_.Start(std::move(task));
  ASSERT_TRUE(PumpUntil([&] { return out.called; }));
  ASSERT_TRUE(out.list.has_value());
  EXPECT_EQ(out.list->size(), 1u);
  EXPECT_TRUE(handle.IsDone());

  QueryOut none;
  // A missing query fails the routine inside Start, before another frame is pumped, and the caller
  // learns of it from the handle and not from the callback.
  auto failed = runner_.Start(bucket->QueryAsync(std::nullopt, none.Into()));
  EXPECT_TRUE(failed.Failed());
  EXPECT_FALSE(none.called);
}

// Nothing is sent here, only addresses are built. A group bucket has no address: it yields an
// empty string for itself and for its new objects, under both server kinds.
TEST_F(CloudBucketTest, AddressesByScopeAndServerKind) {
  auto& c = lk::CloudInitializing::Instance();
  CloudBucket app("B", BucketScope::Application), user("B", BucketScope::User), group("B", BucketScope::Group);
  EXPECT_EQ(user.CreateUrl(BucketOpt::Query), App("/users/me/buckets/B/query"));
  EXPECT_EQ(app.CreateUrl(BucketOpt::Delete), App("/buckets/B/query"));
  EXPECT_EQ(group.CreateUrl(BucketOpt::Query), "");
  EXPECT_EQ(group.CreateNewObj()->CreateUrl(), "");
  // CreateUrl reads the shared server kind at the time of the call, so the same `app` object
  // changes its delete address from "/buckets/B/query" to "/buckets/B/", while Add gives the query
  // address.
  c.ServerType = lk::CloudServerType::Kii;
  EXPECT_EQ(app.CreateUrl(BucketOpt::Delete), App("/buckets/B/"));
  EXPECT_EQ(app.CreateUrl(BucketOpt::Add), App("/buckets/B/query"));
  EXPECT_EQ(group.CreateUrl(BucketOpt::Query), "");
}

TEST_F(CloudBucketTest, AUserBucketKeepsItsRecordsApartFromOthers) {
  LoginAs("owner");
  lk::CloudUser user;
  auto bucket = std::make_shared<lk::CloudUser>()->CreateBucket("Mine");
  EXPECT_EQ(bucket->Scope, BucketScope::User);
  auto obj = bucket->CreateNewObj();
  obj->Set("a", 1);
  bool saved = false;
  // `saved` turns true only on a Success that also hands over the object, so a failed save shows
  // up as a wait that runs out.
  obj->Save([&](CloudObject* o, CloudRequestState& s) { saved = o && s.Result == CloudResult::Success; });
  ASSERT_TRUE(PumpUntil([&] { return saved; }));
  EXPECT_EQ(Last().path, "/api/apps/larkapp/users/me/buckets/Mine/objects");
  EXPECT_EQ(RunQuery(bucket).list->size(), 1u);
  LoginAs("other");
  // The path with "users/me" is the same for both users and the token decides whose records are
  // meant. A bucket takes its token when made, so a new one is made after the second login.
  EXPECT_EQ(RunQuery(CloudBucket::Make("Mine", BucketScope::User)).list->size(), 0u);
}

TEST_F(CloudBucketTest, SafeSaveMarksAndSavesThePickedRecordsInSafetyMode) {
  LoginAs("s");
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"Rec":[{"k":1},{"k":2}]}})"));
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  std::vector<int> done;
  // A null query fetches the records, the second argument picks those to save, here the whole
  // list, and the last one is called for each saved record with its index.
  bucket->SafeSave(
      nullptr, [](CloudBucket::ObjectList* all, CloudRequestState&) { return all; },
      [&](CloudObject* o, CloudRequestState& s, int index) {
        EXPECT_NE(o, nullptr);
        done.push_back(index);
      });
  ASSERT_TRUE(PumpUntil([&] { return done.size() == 2; }));
  int patches = 0;
  for (const auto& r : server_.Requests()) {
    // Updates are recognised by the override header, not by the request's method. The filter
    // leaves out the query that SafeSave sends first.
    if (r.Header("X-HTTP-Method-Override") != "PATCH") continue;
    ++patches;
    auto body = lkcloud::Json::parse(r.body);
    EXPECT_EQ(body["safetySave"], 1);
    EXPECT_TRUE(body.contains("_modified"));
  }
  EXPECT_EQ(patches, 2);
}

// Adds nothing to the base; it gives the body and file bucket tests a suite name of their own
// while they use the same helpers.
class CloudBodyTest : public CloudBucketTest {};

TEST_F(CloudBodyTest, TextAndImageBodiesRoundTripAndPublishGivesTheLink) {
  LoginAs("b");
  server_.Seed(lkcloud::Json::parse(
      R"({"buckets":{"HeadBucket":[{"_id":"head1","owner":"b"}]},"bodies":{"HeadBucket/head1":{"contentType":"text/plain","text":"seeded"}}})"));
  auto bucket = CloudBucket::Make("HeadBucket", BucketScope::Application);
  auto obj = std::make_shared<CloudObject>(bucket->UrlPattern(), bucket);
  // The object is filled by hand from an id instead of being queried, which shows that the bucket
  // and `_id` are enough to address a body.
  obj->LoadFromJson(std::make_shared<CloudJson>(CloudJson{{"_id", "head1"}}), bucket);
  EXPECT_EQ(obj->Body()->Address(), App("/buckets/HeadBucket/objects/head1/body"));

  std::optional<std::string> text;
  obj->Body()->DownLoadText([&](CloudObject* o, const std::string* t, CloudRequestState&) {
    EXPECT_EQ(o, obj.get());
    text = t ? *t : "<none>";
  });
  ASSERT_TRUE(PumpUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "seeded");

  bool uploaded = false;
  // The letters outside ASCII check that the text comes back byte for byte after an upload and a
  // download.
  obj->Body()->UploadTextBody("größer text", [&](CloudObject* o, CloudRequestState&) { uploaded = o != nullptr; });
  ASSERT_TRUE(PumpUntil([&] { return uploaded; }));
  // Emptied again, or the next wait would end at once on the text of the first download.
  text.reset();
  obj->Body()->DownLoadText([&](CloudObject*, const std::string* t, CloudRequestState&) { text = t ? *t : "<none>"; });
  ASSERT_TRUE(PumpUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "größer text");

  auto png = Run(lk::RequestHelper::GET(lk::CloudInitializing::Instance().Url + "/avatars/a.png"), false).body;
  uploaded = false;
  obj->Body()->UploadImgBody(png, [&](CloudObject* o, CloudRequestState&) { uploaded = o != nullptr; });
  ASSERT_TRUE(PumpUntil([&] { return uploaded; }));
  // A flag of its own is needed, because a null image is also a possible answer and could not be
  // told from no answer.
  bool gotImage = false;
  std::shared_ptr<engine::TextureData> image;
  obj->Body()->DownLoadImg([&](CloudObject*, std::shared_ptr<engine::TextureData> img, CloudRequestState&) {
    gotImage = true;
    image = img;
  });
  ASSERT_TRUE(PumpUntil([&] { return gotImage; }));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->width, 2);

  // The outer optional says whether the callback has run, the inner one whether it brought a link.
  // A refused publish therefore ends as an outer value holding nothing.
  std::optional<std::optional<std::string>> link;
  // Taken before the request is built, so the expiry that is sent can be equal or later but not
  // earlier.
  const int64_t before = lk::CloudObjectBody::PublishExpiry();
  obj->Body()->Publish([&](std::optional<std::string> url) { link = url; });
  ASSERT_TRUE(PumpUntil([&] { return link.has_value(); }));
  ASSERT_TRUE(link->has_value());
  EXPECT_NE(link->value().find("/publications/"), std::string::npos);
  EXPECT_EQ(Last().path, "/api/apps/larkapp/buckets/HeadBucket/objects/head1/body/publish");
  const int64_t expires = lkcloud::Json::parse(Last().body)["expiresAt"].get<int64_t>();
  EXPECT_GE(expires, before);
  // `expiresAt` is in milliseconds, hence the division by 1000 before the conversion from Unix
  // seconds. The link is asked to last into the year 50 years from now.
  EXPECT_EQ(engine::DateTime::FromUnixSeconds(expires / 1000).Year(), engine::DateTime::UtcNow().Year() + 50);

  // An object without a link, an array and text that is not JSON must each still run the callback,
  // with no link, so that a caller is not left waiting.
  for (const char* reply : {"{}", "[\"url\"]", "not json"}) {
    SCOPED_TRACE(reply);
    Raw("POST", ".*/publish", reply);
    link.reset();
    obj->Body()->Publish([&](std::optional<std::string> url) { link = url; });
    ASSERT_TRUE(PumpUntil([&] { return link.has_value(); }));
    EXPECT_FALSE(link->has_value());
  }

  // A record without id addresses no body; the server refuses and the callback sees a failure.
  auto fresh = bucket->CreateNewObj();
  text.reset();
  fresh->Body()->DownLoadText([&](CloudObject* o, const std::string* t, CloudRequestState& s) {
    EXPECT_EQ(o, nullptr);
    EXPECT_NE(s.Result, CloudResult::Success);
    text = t ? *t : "<none>";
  });
  ASSERT_TRUE(PumpUntil([&] { return text.has_value(); }));
  EXPECT_EQ(*text, "<none>");
}

TEST_F(CloudBodyTest, AnEmptyFileServerBucketIsLoggedAndQueriedAgain) {
  LoginAs("f");
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"FileServerBucket":[]}})"));
  // Counts the requests for the file server record in the server's log; each matching path adds
  // one.
  auto queries = [&] {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.path.ends_with("/buckets/FileServerBucket/query");
    return n;
  };
  CloudFileBucket::LoadFileServerInfo();
  ASSERT_TRUE(PumpUntil([&] { return Logged("you didn't config file server!"); }));
  EXPECT_EQ(CountLogged({"<Cloud>", "you didn't config file server!"}), 1);
  EXPECT_EQ(CloudFileBucket::FileServer(), nullptr);
  // The empty answer left FileServer() null and did not count as loaded, so asking again sends a
  // second query, which brings the total to 2.
  CloudFileBucket::LoadFileServerInfo();
  ASSERT_TRUE(PumpUntil([&] { return queries() == 2; }));

  lkcloud::Fault down;
  down.status = 500;
  // A query that fails ends in a different log line from one that succeeds with no record.
  server_.SetFault("POST", ".*/FileServerBucket/query", down);
  CloudFileBucket::LoadFileServerInfo();
  ASSERT_TRUE(PumpUntil([&] { return Logged("load file server faile!"); }));
}

TEST_F(CloudBodyTest, AFileBucketMadeAfterTheRecordLoadedTalksKiiToTheFileServer) {
  DevMode::Set(true);  // replies and requests are dumped to the log
  lkcloud::CloudServer files("fileapp");
  files.RunClockFrom(server_.NowMs());
  ASSERT_TRUE(files.Start());
  // The token has to be known to this second server as well, since the save below presents it
  // there as its bearer token.
  files.Seed(lkcloud::Json::parse(
      R"({"users":[{"loginName":"uploader","password":"x"}],"tokens":{"file-token":"uploader"}})"));
  LoginAs("f");
  server_.Seed(lkcloud::Json{
      {"buckets",
       {{"FileServerBucket",
         {{{"AppId", "fileapp"}, {"AppKey", "file-key"}, {"Token", "file-token"}, {"Url", files.BaseUrl()}}}}}}});
  // Made before the record is loaded, this bucket keeps the default server kind and stays on it
  // afterwards. Loading changes buckets made later, not existing ones, so callers need to load
  // first.
  auto early = CloudFileBucket::Make("HeadBucket", BucketScope::Application);
  CloudFileBucket::LoadFileServerInfo();
  ASSERT_TRUE(PumpUntil([&] { return CloudFileBucket::FileServer() != nullptr; }));
  auto late = CloudFileBucket::Make("HeadBucket", BucketScope::Application);
  EXPECT_EQ(early->HeadPars.ServerType, lk::CloudServerType::Kestrova);
  EXPECT_EQ(late->HeadPars.ServerType, lk::CloudServerType::Kii);
  EXPECT_EQ(late->HeadPars.Url, files.BaseUrl());

  auto obj = late->CreateNewObj();
  obj->Set("pic", "me");
  bool saved = false;
  obj->Save([&](CloudObject* o, CloudRequestState&) { saved = o != nullptr; });
  ASSERT_TRUE(PumpUntil([&] { return saved; }));
  auto sent = files.Requests();
  // The second server saw a single request, so the save went straight to it with the app id from
  // the record in its path.
  ASSERT_EQ(sent.size(), 1u);
  EXPECT_EQ(sent[0].path, "/api/apps/fileapp/buckets/HeadBucket/objects");
  EXPECT_EQ(sent[0].Header("Authorization"), "Bearer file-token");
  EXPECT_EQ(sent[0].Header("x-kii-appid"), "fileapp");
  EXPECT_EQ(sent[0].Header("x-kii-appkey"), "file-key");
  // The main server's token header must not travel to the file server, which gets its own token in
  // the Authorization header.
  EXPECT_FALSE(sent[0].HasHeader("kestrova-token"));
  // The file server's key and token never reach the log.
  for (const auto& l : log_) {
    EXPECT_EQ(l.find("file-token"), std::string::npos) << l;
    EXPECT_EQ(l.find("file-key"), std::string::npos) << l;
  }
  files.Stop();
}

}  // namespace
}  // namespace lk_test
