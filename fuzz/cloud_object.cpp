// The replies a record reads: a create or update reply to a delta save, a whole-record save
// reply, a refresh, and the body publication reply. Input: the reply text.
//
// After any input: an unreadable reply leaves a failed outcome and no crash; a reply that was
// applied leaves the record in step with the server, so the next save has nothing to send.
#include "cloud/cloud_object.h"
#include "cloud/cloud_bucket.h"
#include "cloud/cloud_object_body.h"
#include "framework/app.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

// Replies are logged only in developer mode: keep it on so the logging path is read too.
struct Dev : lk::App {
  static void On() { developMode = true; }
};

lk::CloudRequestState Ok() {
  lk::CloudRequestState s;
  s.Result = lk::CloudResult::Success;
  return s;
}

std::shared_ptr<lk::CloudObject> Loaded(const std::shared_ptr<lk::CloudBucket>& bucket) {
  auto obj = bucket->CreateNewObj();
  obj->LoadFromJson(
      std::make_shared<lk::CloudJson>(lk::CloudJson::parse(R"({"_id":"r1","a":1,"b":"x","c":{"d":[1]}})")), bucket);
  return obj;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  Dev::On();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  auto bucket = lk::CloudBucket::Make("Rec", lk::BucketScope::Application);

  auto created = bucket->CreateNewObj();
  created->Set("a", 1);
  auto state = Ok();
  if (created->ApplySaveReply(reply, state)) {
    Check(state.Result == lk::CloudResult::Success, "an applied create reply reported a failure");
    Check(created->BuildDelta(false).empty(), "a created record had changes left to send");
  } else {
    Check(state.Result != lk::CloudResult::Success, "a refused create reply reported success");
  }

  auto updated = Loaded(bucket);
  state = Ok();
  if (updated->ApplySaveReply(reply, state))
    Check(updated->BuildDelta(false).empty(), "an update reply left unsent changes on an unchanged record");
  else
    Check(state.Result != lk::CloudResult::Success, "a refused update reply reported success");

  auto whole = bucket->CreateNewObj();
  state = Ok();
  (void)whole->ApplyWholeSaveReply(reply, state);
  auto wholeLoaded = Loaded(bucket);
  state = Ok();
  (void)wholeLoaded->ApplyWholeSaveReply(reply, state);

  auto refreshed = Loaded(bucket);
  state = Ok();
  if (refreshed->ApplyRefreshReply(reply, state)) {
    Check(refreshed->BuildDelta(false).empty(), "a refreshed record had changes to send");
    (void)refreshed->CreateTime();
    (void)refreshed->ModifyTime();
    (void)refreshed->Get<int32_t>("a");
    (void)refreshed->Get<engine::DateTime>("b");
  }

  state = Ok();
  const auto url = lk::CloudObjectBody::ReadPublishReply(reply, state);
  if (url) Check(state.Result == lk::CloudResult::Success, "a publication link came with a failed outcome");
  return 0;
}
