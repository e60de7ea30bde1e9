// The replies a user reads: the password login (with the HTTP date header of a Kii login), the
// token login and the account reload. Input: up to two parts, the reply and the date header.
//
// After any input: an unreadable reply is a failed outcome that hands out no token, never a crash;
// a reload that was applied leaves no password in the account.
#include "cloud/cloud_user.h"
#include "framework/app.h"
#include "fuzz/support.h"

namespace {
using lk::fuzz::Check;

struct Dev : lk::App {
  static void On() { developMode = true; }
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
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  const std::string& reply = parts[0];
  const std::string date = parts.size() > 1 ? parts[1] : std::string();

  for (auto kind : {lk::CloudServerType::Kestrova, lk::CloudServerType::Kii}) {
    auto user = std::make_shared<lk::CloudUser>();
    user->HeadPars->ServerType = kind;
    user->Account("fuzz");
    user->Passward("secret");
    auto state = Ok();
    const auto token = user->ApplyLoginReply(reply, date, state);
    if (token) {
      Check(state.Result == lk::CloudResult::Success, "a token came with a failed outcome");
      Check(user->HeadPars->Token == *token, "the user's heads did not take the new token");
    } else {
      Check(state.Result != lk::CloudResult::Success, "a login without token reported success");
    }
    (void)user->ServerTime();

    state = Ok();
    (void)user->ApplyTokenLoginReply(reply, date, state);
    state = Ok();
    if (user->ApplyRefreshReply(reply, state)) {
      if (!lk::CloudJson::parse(reply).contains("password"))
        Check(!user->Has("password"), "a reload kept the password");
      (void)user->RefreshUrl();
      (void)user->DisplayName();
      (void)user->NumberId();
      (void)user->LoginTime();
      (void)user->BuildDelta();
    }
  }
  (void)lk::CloudUser::GMT2Local(date);
  (void)lk::CloudUser::GMT2Local(reply);
  return 0;
}
