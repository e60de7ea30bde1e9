// Records of a bucket against the local server: what a delta save sends, how replies update the
// record, and the refusals and defaults that keep bad input from reaching the server or a caller.
#include <gtest/gtest.h>

#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object.h"
#include "engine/json_record.h"
#include "tests/cloud/cloud_fixture.h"

using lk::BucketScope;
using lk::CloudBucket;
using lk::CloudJson;
using lk::CloudObject;
using lk::CloudRequestState;
using lk::CloudResult;

namespace lk_test {
namespace {

// Holds the outcome of one callback for later checks. The lambda from Into captures this, so a Got
// must stay in place until its reply has come. The state is copied, because the callback only
// lends it by reference, while obj is a bare pointer that keeps no record alive.
struct Got {
  bool called = false;
  CloudObject* obj = nullptr;
  std::optional<CloudRequestState> state;
  CloudObject::Callback Into() {
    return [this](CloudObject* o, CloudRequestState& s) {
      called = true;
      obj = o;
      state = s;
    };
  }
};

class CloudObjectTest : public CloudFixture {
 protected:
  // The base must come first, since it starts the server that the login talks to. LoginAs leaves
  // its token in the shared configuration, where later requests can find it.
  void SetUp() override {
    CloudFixture::SetUp();
    LoginAs("records");
  }
  // The records of a bucket as a query loads them.
  CloudBucket::ObjectList Load(const std::shared_ptr<CloudBucket>& bucket) {
    // The optional tells "no reply yet" from "an empty list", so the wait ends even for a bucket
    // without records. A null list is turned into an empty one for the same reason.
    std::optional<CloudBucket::ObjectList> out;
    bucket->Query([&](CloudBucket::ObjectList* list, CloudRequestState& s) {
      EXPECT_EQ(s.Result, CloudResult::Success);
      out = list ? *list : CloudBucket::ObjectList{};
    });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or(CloudBucket::ObjectList{});
  }
  // Takes the Got by reference, so the loop sees the flag that the callback sets while frames are
  // pumped.
  void Wait(const Got& g) {
    ASSERT_TRUE(PumpUntil([&] { return g.called; }));
  }
  // Filters by path and not by method, so the login requests of SetUp drop out, but a refresh or
  // delete under an objects path would count as well. Tests that expect an exact number after
  // earlier traffic clear the server's log first.
  std::vector<lkcloud::LoggedRequest> Writes() {
    std::vector<lkcloud::LoggedRequest> out;
    for (auto& r : server_.Requests())
      if (r.path.find("/objects") != std::string::npos) out.push_back(r);
    return out;
  }
};

TEST_F(CloudObjectTest, ALoadedRecordSavedUnchangedSendsNothingAndInSafetyModeOnlyModified) {
  server_.Seed(lkcloud::Json::parse(R"({"buckets":{"Rec":[{"score":5,"name":"x","box":{"a":[1,2]}}]}})"));
  auto objects = Load(CloudBucket::Make("Rec", BucketScope::Application));
  ASSERT_EQ(objects.size(), 1u);
  auto obj = objects[0];
  server_.ClearRequests();

  Got plain;
  // With an empty delta the callback runs inside Save, with a success and code 200 made up
  // locally. That is why no frame is pumped before the check.
  obj->Save(plain.Into());
  ASSERT_TRUE(plain.called);  // before Save returned
  EXPECT_EQ(plain.obj, obj.get());
  EXPECT_EQ(plain.state->Result, CloudResult::Success);
  EXPECT_EQ(plain.state->ResponseCode, 200);
  EXPECT_TRUE(server_.Requests().empty());

  Got safe;
  // Here a request goes out although no field differs, and _modified is all its body holds. As a
  // real transfer it needs Wait, unlike the plain save above.
  obj->SafeSave(safe.Into(), true);
  Wait(safe);
  EXPECT_EQ(safe.state->Result, CloudResult::Success);
  auto writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  auto body = lkcloud::Json::parse(writes[0].body);
  EXPECT_EQ(body.size(), 1u) << writes[0].body;
  EXPECT_TRUE(body.contains("_modified"));
  EXPECT_EQ(writes[0].Header("X-HTTP-Method-Override"), "PATCH");
}

TEST_F(CloudObjectTest, ANewRecordIsCreatedWithItsFieldsThenPatchedByTheChangedFieldOnly) {
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  auto obj = bucket->CreateNewObj();
  EXPECT_EQ(obj->CreateUrl(), App("/buckets/Rec/objects"));
  obj->Set("name", "lark");
  obj->Set("score", 5);
  // Service fields a caller may hold are never sent.
  obj->Set("_version", 3);
  obj->Set("_createTime", 1);
  Got created;
  obj->Save(created.Into());
  Wait(created);
  ASSERT_EQ(created.obj, obj.get());
  auto writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].method, "POST");
  EXPECT_EQ(writes[0].path, "/api/apps/larkapp/buckets/Rec/objects");
  // A create is a plain POST to the collection. An update is also sent as a POST, but to the
  // record's own path and with PATCH in the override header, so this header is what tells the two
  // apart.
  EXPECT_FALSE(writes[0].HasHeader("X-HTTP-Method-Override"));
  EXPECT_EQ(lkcloud::Json::parse(writes[0].body), lkcloud::Json::parse(R"({"name":"lark","score":5})"));

  // The create reply fills these in on the client as strings, even though the server keeps
  // _created as a number, as the time check below shows.
  for (const char* f : {"_id", "_created", "_modified"}) {
    SCOPED_TRACE(f);
    ASSERT_TRUE(obj->Has(f));
    EXPECT_TRUE(obj->Field(f).is_string());
  }
  const std::string id = obj->Id();
  EXPECT_TRUE(server_.Object("Rec", id).has_value());
  // Equal sizes mean that each client field now has a server value to compare with, including the
  // two service fields that were not sent. The next save therefore finds no difference.
  EXPECT_EQ(obj->ServerData()->size(), obj->ClientData()->size());
  EXPECT_EQ(obj->CreateTime(),
            engine::DateTime(1970, 1, 1).AddMilliseconds(server_.Object("Rec", id)->at("_created").get<double>()));

  server_.ClearRequests();
  Got again;
  obj->Save(again.Into());
  EXPECT_TRUE(again.called);
  EXPECT_TRUE(server_.Requests().empty());

  // Only score now differs from its snapshot (6 against 5), so name must be missing from the
  // patch.
  obj->Set("score", 6);
  Got patched;
  obj->Save(patched.Into());
  Wait(patched);
  EXPECT_EQ(patched.state->Result, CloudResult::Success);
  writes = Writes();
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].path, "/api/apps/larkapp/buckets/Rec/objects/" + id);
  EXPECT_EQ(writes[0].Header("X-HTTP-Method-Override"), "PATCH");
  EXPECT_EQ(lkcloud::Json::parse(writes[0].body), lkcloud::Json::parse(R"({"score":6})"));
  EXPECT_EQ(server_.Object("Rec", id)->at("score"), 6);
  // The reply's fields are now the server's: a third save has nothing to send.
  server_.ClearRequests();
  obj->Save();
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CloudObjectTest, TheDeltaComparesTextFormsAndTypedReadsGiveDefaults) {
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  struct Row {
    const char* name;
    const char* server;  // the loaded field
    CloudJson written;
    bool changed;
  };
  // The delta compares the text of the written value with the text of the loaded one. A double 1.0
  // reads as 1 and true reads as True, so neither is sent, and a change of type alone goes
  // unnoticed. For nested values the whole text counts: [1,2] against [1,3] sends the field.
  const Row rows[] = {
      {"number against the same text", R"("5")", 5, false},
      {"null against the empty text", R"("")", nullptr, false},
      {"double without fraction against an integer", "1", 1.0, false},
      {"boolean against its text", R"("True")", true, false},
      {"nested object with the same text", R"({"a":[1,2]})", CloudJson::parse(R"({"a":[1,2]})"), false},
      {"nested object changed inside", R"({"a":[1,2]})", CloudJson::parse(R"({"a":[1,3]})"), true},
      {"text changed", R"("5")", "6", true},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.name);
    CloudObject obj;
    // A fresh record for each row keeps an earlier row's snapshot of f out of the comparison.
    obj.LoadFromJson(
        std::make_shared<CloudJson>(CloudJson::parse(std::string(R"({"_id":"r1","f":)") + row.server + "}")), bucket);
    obj.Set("f", row.written);
    EXPECT_EQ(obj.BuildDelta(false).contains("f"), row.changed) << obj.BuildDelta(false).dump();
  }

  CloudObject typed;
  typed.LoadFromJson(
      std::make_shared<CloudJson>(CloudJson::parse(
          R"({"null":null,"abc":"abc","twelve":"12","twoHalf":2.5,"threeHalf":3.5,"yes":"true","obj":{"a":1}})")),
      bucket);
  struct IntRow {
    const char* field;
    int32_t want;
  };
  // Halves round to the even neighbour: 2.5 gives 2 and 3.5 gives 4. Numeric text such as "12" is
  // parsed, while other text, null, a nested object and a missing field give 0 instead of
  // throwing.
  for (auto [field, want] : {IntRow{"missing", 0}, IntRow{"null", 0}, IntRow{"abc", 0}, IntRow{"twelve", 12},
                             IntRow{"twoHalf", 2}, IntRow{"threeHalf", 4}, IntRow{"obj", 0}}) {
    SCOPED_TRACE(field);
    EXPECT_EQ(typed.Get<int32_t>(field), want);
  }
  EXPECT_FALSE(typed.Get<bool>("missing"));
  EXPECT_TRUE(typed.Get<bool>("yes"));
  // A text read can tell absence from content: both a missing field and a null give nullopt. The
  // overload with a second argument returns that argument instead.
  EXPECT_EQ(typed.Get<lk::CloudText>("missing"), std::nullopt);
  EXPECT_EQ(typed.Get<lk::CloudText>("null"), std::nullopt);
  EXPECT_EQ(typed.Get<lk::CloudText>("twoHalf"), "2.5");
  EXPECT_EQ(typed.Get("missing", std::string("dflt")), "dflt");

  // Reads never add: an id or a missing field of an object without data.
  CloudObject empty;
  // The order matters: Id is read first, and the null ClientData after it proves that the read
  // created no container.
  EXPECT_EQ(empty.Id(), "");
  EXPECT_EQ(empty.ClientData(), nullptr);
  auto fresh = bucket->CreateNewObj();
  EXPECT_EQ(fresh->Field("nothing"), CloudJson(""));
  EXPECT_FALSE(fresh->Has("nothing"));
  EXPECT_TRUE(fresh->ClientData()->empty());

  // A create may ask the server to take the caller's id; an update never does.
  auto cover = bucket->CreateNewObj();
  cover->CoverIdWithUserId = true;
  cover->Set("a", 1);
  EXPECT_EQ(cover->BuildDelta(false)["coverid"], 1);
  // Setting _id is enough to turn a create into an update; the record need not have been loaded.
  // The flag is still on, yet coverid leaves the body.
  cover->Set("_id", "r9");
  EXPECT_FALSE(cover->BuildDelta(false).contains("coverid"));
}

TEST_F(CloudObjectTest, ALoadedRecordSnapshotsEachFieldLazilyAndSharesItsData) {
  auto data = std::make_shared<CloudJson>(CloudJson::parse(R"({"_id":"r1","a":1,"b":2})"));
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  CloudObject obj;
  obj.LoadFromJson(data, bucket);
  EXPECT_EQ(obj.ClientData(), data);  // the reply's object itself
  EXPECT_EQ(obj.ServerData(), nullptr);
  // The count starts at the three loaded fields and falls to 2 once a has moved into the snapshot.
  // Snapshots hold text, hence "1" and not 1 below.
  EXPECT_EQ(obj.ServerDataCount(), 3);
  obj.Set("a", 10);  // the server's 1 is taken before the write
  EXPECT_EQ(obj.ServerData()->at("a"), "1");
  EXPECT_EQ(obj.ServerDataCount(), 2);
  obj.Set("c", 3);  // a new field gets no server value
  EXPECT_FALSE(obj.ServerData()->count("c"));
  // a is sent because 10 differs from its snapshot "1", and c because it has no server value. b
  // was never written, so it stays out although it has no snapshot either.
  EXPECT_EQ(obj.BuildDelta(false), CloudJson::parse(R"({"a":10,"c":3})"));

  // A typed record taking it over shares both containers.
  CloudObject record;
  record.LoadFromCloudObject(obj, true);
  // The write goes through the new record and is read back through the old one, which works only
  // if both point at the same data.
  record.Set("b", 20);
  EXPECT_EQ(obj.Field("b"), 20);
  EXPECT_EQ(record.BelongBucket(), bucket);
}

TEST_F(CloudObjectTest, UpdateRepliesOverwriteAndFieldsMissingFromThemStayChanged) {
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  auto obj = bucket->CreateNewObj();
  obj->LoadFromJson(std::make_shared<CloudJson>(CloudJson::parse(R"({"_id":"r1","a":1,"b":2})")), bucket);
  obj->Set("a", 10);
  obj->Set("b", 20);
  CloudRequestState ok;
  ok.Result = CloudResult::Success;
  // The reply is applied directly, without a server. Its a:10 becomes the server value and matches
  // the client, and c and _modified are taken over on both sides. b is not in the reply, so its
  // snapshot stays at 2 against the written 20 and it remains in the delta.
  ASSERT_TRUE(obj->ApplySaveReply(R"({"a":10,"c":"new","_modified":99})", ok));
  EXPECT_EQ(obj->Field("c"), "new");
  EXPECT_EQ(obj->ServerData()->at("_modified"), "99");
  EXPECT_EQ(obj->BuildDelta(false), CloudJson::parse(R"({"b":20})"));
}

TEST_F(CloudObjectTest, ACreateReplyLackingAFieldIsAProtocolErrorLoggedOnlyInDeveloperMode) {
  lkcloud::Fault partial;
  // The reply has objectID and modifiedAt but no createdAt, which is the name the log line must
  // give.
  partial.raw = R"({"objectID":"o1","modifiedAt":5})";
  server_.SetFault("POST", ".*/buckets/Rec/objects", partial);
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  for (bool dev : {false, true}) {
    SCOPED_TRACE(dev);
    DevMode::Set(dev);
    // Cleared in each round, so the count below belongs to one mode only. The result is the same
    // in both modes; just the log line depends on the flag.
    log_.clear();
    auto obj = bucket->CreateNewObj();
    obj->Set("a", 1);
    Got got;
    obj->Save(got.Into());
    Wait(got);
    EXPECT_EQ(got.obj, nullptr);
    EXPECT_EQ(got.state->Result, CloudResult::ProtocolError);
    // CountLogged wants all the parts in a single line, so the missing field, the place and the
    // reply's content must be reported together.
    EXPECT_EQ(CountLogged({"createdAt", "CloudObject::ApplySaveReply", ",content=", R"("objectID":"o1")"}),
              dev ? 1 : 0);
  }
}

TEST_F(CloudObjectTest, DamagedRepliesGiveNoObjectAndTheReasonInTheState) {
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  struct Row {
    const char* reply;
    CloudResult result;
  };
  // An empty reply or one with a line break is a processing error, even where the JSON itself is
  // valid. An array or broken JSON on one line is a protocol error. The last row passes because
  // the three fields only have to be present: an object, an array and a null are accepted as their
  // values.
  const Row rows[] = {
      {"", CloudResult::DataProcessingError},
      {"{\"objectID\":\n\"x\"}", CloudResult::DataProcessingError},
      {"[1,2]", CloudResult::ProtocolError},
      {"{\"objectID\":}", CloudResult::ProtocolError},
      {"{\"objectID\":{},\"createdAt\":[],\"modifiedAt\":null}", CloudResult::Success},
  };
  for (const auto& row : rows) {
    SCOPED_TRACE(row.reply);
    server_.ClearFaults();
    lkcloud::Fault f;
    f.raw = row.reply;
    server_.SetFault("POST", ".*/buckets/Rec/objects", f);
    auto obj = bucket->CreateNewObj();
    obj->Set("a", 1);
    Got got;
    obj->Save(got.Into());
    Wait(got);
    EXPECT_EQ(got.state->Result, row.result);
    EXPECT_EQ(got.obj != nullptr, row.result == CloudResult::Success);
  }
}

TEST_F(CloudObjectTest, RefreshAndDeleteOfARecordWithoutIdAreRefusedWithoutARequest) {
  auto obj = CloudBucket::Make("Rec", BucketScope::Application)->CreateNewObj();
  obj->Set("a", 1);
  // Drops the login requests of SetUp, so the final check for an empty list covers just the
  // refused calls.
  server_.ClearRequests();
  for (bool refresh : {true, false}) {
    SCOPED_TRACE(refresh);
    log_.clear();
    Got got;
    if (refresh)
      obj->Refresh(got.Into());
    else
      obj->Delete(got.Into());
    // The refusal arrives inside the call, so no frame is pumped. Code -1 marks an outcome without
    // any HTTP reply.
    ASSERT_TRUE(got.called);
    EXPECT_EQ(got.obj, nullptr);
    EXPECT_EQ(got.state->Result, CloudResult::ProtocolError);
    EXPECT_EQ(got.state->ResponseCode, -1);
    EXPECT_TRUE(Logged("no id"));
  }
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CloudObjectTest, TimesOfARecordWithoutNumericTimesAreTheOriginAndLogged) {
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  CloudObject obj;
  obj.LoadFromJson(
      std::make_shared<CloudJson>(CloudJson::parse(R"({"_id":"r","_created":"soon","_modified":"1500.4"})")), bucket);
  // "soon" is no number, so the time falls back to the origin and the log names the field. The
  // text "1500.4" does count as milliseconds and gives 1 second and 500 milliseconds, without the
  // fraction.
  EXPECT_EQ(obj.CreateTime(), engine::DateTime(1970, 1, 1));
  EXPECT_TRUE(Logged("_created"));
  EXPECT_EQ(obj.ModifyTime(), engine::DateTime(1970, 1, 1, 0, 0, 1, 500));
  CloudObject none;
  EXPECT_EQ(none.ModifyTime(), engine::DateTime(1970, 1, 1));
}

TEST_F(CloudObjectTest, ARecordWithANestedObjectAndTwoMebibytesRoundTrips) {
  auto bucket = CloudBucket::Make("Big", BucketScope::Application);
  const std::string big(2 * 1024 * 1024, 'q');
  auto obj = bucket->CreateNewObj();
  obj->Set("SavedData", big);
  obj->Set("box", CloudJson::parse(R"({"level":3,"items":[1,2,{"k":"v"}]})"));
  Got created;
  obj->Save(created.Into());
  Wait(created);
  ASSERT_EQ(created.state->Result, CloudResult::Success);

  // The query builds a second record for the same id, so copy and obj have separate data from here
  // on.
  auto loaded = Load(bucket);
  ASSERT_EQ(loaded.size(), 1u);
  auto copy = loaded[0];
  EXPECT_EQ(copy->Id(), obj->Id());
  EXPECT_EQ(copy->Get<lk::CloudText>("SavedData")->size(), big.size());
  EXPECT_EQ(copy->Field("box")["items"][2]["k"], "v");

  // auto makes a copy, so changing level does not touch the record until Set writes the box back.
  // Set can then still take the old value as the snapshot.
  auto box = copy->Field("box");
  box["level"] = 4;
  copy->Set("box", box);
  server_.ClearRequests();
  Got patched;
  copy->Save(patched.Into());
  Wait(patched);
  ASSERT_EQ(patched.state->Result, CloudResult::Success);
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(lkcloud::Json::parse(Writes()[0].body).size(), 1u);  // the big text did not travel again

  Got refreshed;
  // obj still holds level 3, because the patch went through copy. Refresh brings in the server's 4
  // and renews the snapshots, which leaves the delta empty.
  obj->Refresh(refreshed.Into());
  Wait(refreshed);
  ASSERT_EQ(refreshed.obj, obj.get());
  EXPECT_EQ(obj->Field("box")["level"], 4);
  EXPECT_TRUE(obj->BuildDelta(false).empty());

  Got deleted;
  obj->Delete(deleted.Into());
  Wait(deleted);
  EXPECT_EQ(deleted.obj, obj.get());
  EXPECT_EQ(server_.ObjectCount("Big"), 0u);
  Got gone;
  // The record keeps its id after the first delete, so this one does reach the server and comes
  // back as 404 with no object, unlike the local refusal with -1.
  obj->Delete(gone.Into());
  Wait(gone);
  EXPECT_EQ(gone.obj, nullptr);
  EXPECT_EQ(gone.state->ResponseCode, 404);
}

// A typed record for whole saves. The members named in the macro are the ones that appear in the
// request body.
struct Profile {
  std::string nick;
  int level = 0;
  LK_JSON_FIELDS(Profile, nick, level)
};

TEST_F(CloudObjectTest, AWholeRecordSaveSendsEveryMemberAndHandsBackTheRecord) {
  auto obj = CloudBucket::Make("Profiles", BucketScope::Application)->CreateNewObj();
  auto data = std::make_shared<Profile>(Profile{"lark", 3});
  std::shared_ptr<Profile> back;
  bool called = false;
  // Resets the flag before each save, so that the wait ends on this save's reply and not on an
  // earlier one.
  auto save = [&] {
    called = false;
    obj->Save<Profile>(data, [&](std::shared_ptr<Profile> p, CloudRequestState&) {
      called = true;
      back = p;
    });
    ASSERT_TRUE(PumpUntil([&] { return called; }));
  };
  save();
  EXPECT_EQ(back, data);
  ASSERT_FALSE(obj->Id().empty());
  EXPECT_EQ(obj->ServerData(), nullptr);  // a create reply takes no snapshot
  EXPECT_EQ(server_.Object("Profiles", obj->Id())->at("nick"), "lark");

  data->level = 4;
  // nick is unchanged but is sent again: a whole save writes all the members and builds no delta.
  save();
  EXPECT_EQ(back, data);
  EXPECT_EQ(Writes().back().Header("X-HTTP-Method-Override"), "PATCH");
  EXPECT_EQ(lkcloud::Json::parse(Writes().back().body), lkcloud::Json::parse(R"({"nick":"lark","level":4})"));
  EXPECT_EQ(obj->Field("level"), 4);  // the update reply merged in
  EXPECT_EQ(obj->ServerData()->at("level"), "4");

  lkcloud::Fault refused;
  refused.status = 500;
  // Updates travel as POST, so the fault is set for that method. The pattern asks for something
  // after objects/, which fits the path of an existing record.
  server_.SetFault("POST", ".*/Profiles/objects/.*", refused);
  save();
  EXPECT_EQ(back, nullptr);
}

TEST_F(CloudObjectTest, TheAwaitedSaveBuildsItsDeltaWhenItFirstRuns) {
  auto obj = CloudBucket::Make("Rec", BucketScope::Application)->CreateNewObj();
  obj->Set("a", 1);
  Got got;
  // Making the task runs none of it, so the request log is still empty after the next write. The
  // body is built once the runner starts it, and so holds b too.
  engine::Task task = obj->SaveAsync(got.Into());
  obj->Set("b", 2);  // written after the routine was made, before it runs
  EXPECT_TRUE(Writes().empty());
  auto handle = runner_.Start(std::move(task));
  Wait(got);
  EXPECT_TRUE(handle.IsDone());
  ASSERT_EQ(Writes().size(), 1u);
  EXPECT_EQ(lkcloud::Json::parse(Writes()[0].body), lkcloud::Json::parse(R"({"a":1,"b":2})"));
  EXPECT_EQ(got.obj, obj.get());
}

TEST_F(CloudObjectTest, AReplyForAReleasedRecordIsDropped) {
  // A record held by its caller only (not shared) lets go before the reply.
  auto bucket = CloudBucket::Make("Rec", BucketScope::Application);
  bool called = false;
  {
    // Lives on the stack with no shared owner, so nothing can extend its life past the block while
    // the request is still under way.
    CloudObject local("{0}/api/apps/{1}/buckets/{2}/{3}", bucket);
    local.Set("a", 1);
    local.Save([&](CloudObject*, CloudRequestState&) { called = true; });
  }
  // The callback is expected not to come, so the wait is for idleness instead: no open transfer
  // and no task left. The server has stored the record all the same; only the reply is dropped.
  ASSERT_TRUE(PumpUntil([&] { return engine::web::ActiveCount() == 0 && runner_.Count() == 0; }));
  EXPECT_FALSE(called);
  EXPECT_EQ(server_.ObjectCount("Rec"), 1u);

  // A shared record lives until its reply, as a fire-and-forget save expects.
  {
    // The block's pointer is the only one held here, so after it ends the pending save must keep
    // the record alive. called is still false from the first part, so the wait below cannot end
    // early.
    auto obj = bucket->CreateNewObj();
    obj->Set("a", 2);
    obj->Save([&](CloudObject* o, CloudRequestState&) { called = o != nullptr; });
  }
  ASSERT_TRUE(PumpUntil([&] { return called; }));
}

}  // namespace
}  // namespace lk_test
