// The reply of a server-code call. Input: the reply text.
//
// After any input: only a JSON object is handed on, with a successful outcome; anything else is
// no result and a failed outcome, never a crash.
#include "cloud/cloud_user.h"
#include "framework/app.h"
#include "fuzz/support.h"

namespace {
struct Dev : lk::App {
  static void On() { developMode = true; }
};
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  Dev::On();
  const std::string reply(reinterpret_cast<const char*>(data), size);
  lk::CloudRequestState state;
  state.Result = lk::CloudResult::Success;
  const auto result = lk::CloudServerCodeEntry::ReadReply(reply, state);
  if (result) {
    lk::fuzz::Check(result->is_object(), "a server-code result that is not an object");
    lk::fuzz::Check(state.Result == lk::CloudResult::Success, "a result came with a failed outcome");
  } else {
    lk::fuzz::Check(state.Result != lk::CloudResult::Success, "no result with a successful outcome");
  }
  return 0;
}
