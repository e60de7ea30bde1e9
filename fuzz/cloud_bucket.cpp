// The replies a bucket reads: the records of a query (plain and typed) and a count. Input: the
// reply text.
//
// After any input: a reply that cannot be read gives no records (or a count of 0) with a failed
// outcome, never a crash; records that come back are objects whose data is the reply's, not yet
// snapshotted.
#include "cloud/cloud_bucket.h"
#include "engine/json_record.h"
#include "framework/app.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

struct Dev : lk::App {
  static void On() { developMode = true; }
};

struct Score {
  std::string name;
  int score = 0;
  std::vector<int> marks;
  LK_JSON_FIELDS(Score, name, score, marks)
};

lk::CloudRequestState Ok() {
  lk::CloudRequestState s;
  s.Result = lk::CloudResult::Success;
  return s;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  Dev::On();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  auto bucket = lk::CloudBucket::Make("Rec", lk::BucketScope::Application);

  auto state = Ok();
  const auto objects = lk::CloudBucket::ReadQueryReply(bucket, reply, state);
  if (objects) {
    Check(state.Result == lk::CloudResult::Success, "records came with a failed outcome");
    for (const auto& obj : *objects) {
      Check(obj && obj->ClientData() && obj->ClientData()->is_object(), "a record without object data");
      Check(obj->ServerData() == nullptr, "a loaded record was snapshotted at once");
      Check(obj->BuildDelta(false).empty(), "an untouched loaded record had changes to send");
    }
  } else {
    Check(state.Result != lk::CloudResult::Success, "no records with a successful outcome");
  }

  state = Ok();
  std::optional<std::vector<Score>> typed;
  const auto both = lk::CloudBucket::ReadQueryReply(bucket, reply, state, [&](const engine::RecordInput& results) {
    std::vector<Score> out;
    engine::FromRecordJson<engine::JsonMode::ObjectModel>(results, out);
    typed = std::move(out);
  });
  if (both) Check(typed && typed->size() == both->size(), "the typed records and the objects differ in number");

  state = Ok();
  const int32_t count = lk::CloudBucket::ReadCountReply(reply, state);
  if (state.Result != lk::CloudResult::Success) Check(count == 0, "a failed count gave a number");
  return 0;
}
