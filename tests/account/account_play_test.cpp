// The game binary logs in at start against a compatible server: a first start registers the
// device account and creates its user record, a second start logs in with the kept token.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cloud_server/cloud_server.h"

namespace fs = std::filesystem;

namespace {

class AccountPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
    content_ = fs::path(LK_BUILD_DIR) / "content";
    if (!fs::exists(binary_) || !fs::exists(content_)) GTEST_SKIP() << "the game binary is not built";
    dir_ = fs::temp_directory_path() / ("lk_account_play_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
    ASSERT_TRUE(server_.SeedFile(std::string(LK_SOURCE_DIR) + "/tests/cloud_server/seed/default.json"));
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    server_.Stop();
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Headless frames run back to back: enough of them for the login's requests to come back on a
  // loaded machine.
  std::string Play() {
    const fs::path log = dir_ / "log.txt";
    const std::string cmd = binary_.string() + " --headless --skip-intro --skip-tutorial --fixed-dt 0.0166667 --frames 150000 --content " +
                            content_.string() + " --data-dir " + (dir_ / "data").string() + " --cloud-url " +
                            server_.BaseUrl() + "/ --cloud-app-id larkapp > " + log.string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  int Count(const std::string& method, const std::string& part) const {
    int n = 0;
    for (const auto& r : server_.Requests()) n += r.method == method && r.path.find(part) != std::string::npos;
    return n;
  }
  fs::path binary_, content_, dir_;
  lkcloud::CloudServer server_{"larkapp"};
};

TEST_F(AccountPlay, TheGameLogsInAtStartAndASecondStartUsesItsToken) {
  std::string log = Play();
  EXPECT_NE(log.find("Cloud login: Logining"), std::string::npos) << log;
  EXPECT_NE(log.find("Cloud login: LoginSuccess"), std::string::npos) << log;
  // The only error is the client's note that the seeded server names no separate file server.
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);)
    if (line.find("[error]") != std::string::npos) EXPECT_NE(line.find("didn't config file server"), std::string::npos) << line;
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
  EXPECT_EQ(Count("POST", "/buckets/GameInfoBucket/query"), 1);
  EXPECT_EQ(Count("GET", "/buckets/GameInfoBucket/objects/6a4f2e000000000000000001/body"), 1);
  EXPECT_EQ(Count("POST", "/buckets/GameUserShareData/query"), 1);

  server_.ClearRequests();
  log = Play();
  EXPECT_NE(log.find("Cloud login: LoginSuccess"), std::string::npos) << log;
  EXPECT_EQ(Count("GET", "/users/me"), 1);
  EXPECT_EQ(Count("POST", "/api/apps/larkapp/users"), 0);
  EXPECT_EQ(Count("POST", "/buckets/GameUserShareData/query"), 1);
}

}  // namespace
