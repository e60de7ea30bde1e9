// A play-test fixture for runs of the game binary against the local cloud server: the headless
// game run of GameRunTest beside an in-process server seeded with the default accounts and
// records, started before each test and stopped after it. A test folder that uses it links
// lk_cloud_server.
#pragma once
#include <gtest/gtest.h>

#include <string>
#include <utility>

#include "tests/cloud_server/cloud_server.h"
#include "tests/common/game_run.h"

namespace testsupport {

class OnlineGameRunTest : public GameRunTest {
 protected:
  explicit OnlineGameRunTest(std::string name) : GameRunTest(std::move(name)) {}

  void SetUp() override {
    GameRunTest::SetUp();
    if (IsSkipped()) return;
    ASSERT_TRUE(server_.SeedFile(std::string(LK_SOURCE_DIR) + "/tests/cloud_server/seed/default.json"));
    server_.RunClockFrom(Start().UnixMs());
    ASSERT_TRUE(server_.Start());
  }
  void TearDown() override {
    server_.Stop();
    GameRunTest::TearDown();
  }

  // The options that point the game's cloud client at the server.
  std::string CloudOptions() const { return "--cloud-url " + server_.BaseUrl() + "/ --cloud-app-id larkapp"; }
  // A run of Play against the server; `options` go before the server's.
  bool PlayOnline(const std::string& gestures, int frames, const std::string& options = "--skip-intro") {
    return Play(gestures, frames, options + " " + CloudOptions());
  }

  lkcloud::CloudServer server_{"larkapp"};
};

}  // namespace testsupport
