// The game binary makes the cloud client at boot: offline by default (the shipped settings have
// no endpoints), or against a compatible server given on the command line.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "tests/cloud_server/cloud_server.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

// Runs the real game binary as a child process and judges it by its log output.
class CloudPlay : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = fs::path(LK_BUILD_DIR) / "app" / "larkespire";
    content_ = fs::path(LK_BUILD_DIR) / "content";
    if (!fs::exists(binary_) || !fs::exists(content_)) GTEST_SKIP() << "the game binary is not built";
    // The process id keeps runs at the same time apart, and leftovers under the same name are
    // removed first.
    dir_ = fs::temp_directory_path() / ("lk_cloud_play_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    // A skipped SetUp returns before dir_ is set, and TearDown still runs, so the empty path must
    // be passed over.
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // Both output streams go to one file, which is read after the process has ended with code 0.
  std::string Play(const std::string& extra) {
    const fs::path log = dir_ / "log.txt";
    const std::string cmd =
        testsupport::GameCommand(binary_, content_, dir_ / "data", 20, "--skip-intro --skip-tutorial " + extra) +
        " > " + log.string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(log);
    std::stringstream ss;
    ss << in.rdbuf();
    return ss.str();
  }
  fs::path binary_, content_, dir_;
};

TEST_F(CloudPlay, ShippedSettingsLeaveTheGameOffline) {
  const std::string log = Play("");
  EXPECT_NE(log.find("Cloud client: site us, server none (offline), app larkespire-android"), std::string::npos) << log;
}

TEST_F(CloudPlay, CommandLinePointsTheGameAtACompatibleServer) {
  lkcloud::CloudServer server("larkapp");
  server.RunClockFrom(testsupport::StartTime::Parse(testsupport::DefaultStartTime()).UnixMs());
  ASSERT_TRUE(server.Start());
  const std::string log = Play("--cloud-url " + server.BaseUrl() + "/ --cloud-app-id larkapp");
  // The address is passed with a trailing slash but logged without it.
  EXPECT_NE(log.find("Cloud client: site us, server " + server.BaseUrl() + ", app larkapp"), std::string::npos) << log;
}

TEST_F(CloudPlay, ADataFolderSettingsFileOverridesTheShippedOne) {
  // The temporary stream closes at the end of this statement, so the file is complete before the
  // game starts. No option is passed, so the site, address and app id can only come from this
  // file.
  std::ofstream(dir_ / "data" / "CloudDeploymentSetting.json")
      << R"({"site":"jp","appId":"from-file","kestrovaSites":{"jp":"http://127.0.0.1:9/"}})";
  const std::string log = Play("");
  EXPECT_NE(log.find("Cloud client: site jp, server http://127.0.0.1:9, app from-file"), std::string::npos) << log;
}

}  // namespace
