// The game binary logs in at start against a compatible server: a first start registers the
// device account and creates its user record, a second start logs in with the kept token.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "tests/common/online_game_run.h"

namespace {

class AccountPlay : public testsupport::OnlineGameRunTest {
 protected:
  AccountPlay() : OnlineGameRunTest("account_play") {}
  // Headless frames run back to back: enough of them for the login's requests to come back on a
  // loaded machine.
  std::string PlayAndLog() {
    EXPECT_TRUE(PlayOnline("", 150000));
    return Log();
  }
  int RequestCount(const std::string& method, const std::string& part) const {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.method == method && r.path.find(part) != std::string::npos;
    return n;
  }
};

TEST_F(AccountPlay, TheGameLogsInAtStartAndASecondStartUsesItsToken) {
  std::string log = PlayAndLog();
  EXPECT_NE(log.find("Cloud login: Logining"), std::string::npos) << log;
  EXPECT_NE(log.find("Cloud login: LoginSuccess"), std::string::npos) << log;
  // No error: the seeded server's file-server record names the server itself.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
  // The device account's user record was created with its game fields.
  std::string account;
  for (const auto& r : server_.Requests())
    if (r.method == "POST" && r.path == "/api/apps/larkapp/users") {
      auto body = lkcloud::Json::parse(r.body, nullptr, false);
      if (body.is_object()) account = body.value("loginName", "");
    }
  ASSERT_EQ(account.size(), 36u) << "the generated device account";
  auto user = server_.UserByLogin(account);
  ASSERT_TRUE(user);
  EXPECT_EQ((*user)["DisplayName"], "User001");
  EXPECT_TRUE(user->contains("AppVer"));
  EXPECT_TRUE(user->contains("Device"));
  EXPECT_EQ(RequestCount("POST", "/buckets/GameInfoBucket/query"), 1);
  EXPECT_EQ(RequestCount("GET", "/buckets/GameInfoBucket/objects/6a4f2e000000000000000001/body"), 1);
  EXPECT_EQ(RequestCount("POST", "/buckets/GameUserShareData/query"), 1);

  server_.ClearRequests();
  log = PlayAndLog();
  EXPECT_NE(log.find("Cloud login: LoginSuccess"), std::string::npos) << log;
  EXPECT_EQ(RequestCount("GET", "/users/me"), 1);
  EXPECT_EQ(RequestCount("POST", "/api/apps/larkapp/users"), 0);
  EXPECT_EQ(RequestCount("POST", "/buckets/GameUserShareData/query"), 1);
}

}  // namespace
