// The game binary against a content server of the test's own (a loopback port the system picks):
// a window's bundle the server does not have.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/content_server.h"
#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;
using lktest::ContentServer;

constexpr int kBuild = 1;  // the binary's build number
constexpr const char* kStart = " --start-time 2026-12-28T10:00:00";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LateContentPlay : public testsupport::GameRunTest {
 protected:
  LateContentPlay() : GameRunTest("late_content") {}

  std::string Options() const { return std::string("--skip-intro") + kStart + " --content-server " + server.Base(); }

  ContentServer server;
};

// The calendar's bundle is not shipped in the app but fetched from the release folder, where the
// server has no such file: the map's popup queue still asks for the calendar on arrival. The pop
// is refused and named once, and the game plays on and quits normally.
TEST_F(LateContentPlay, ACalendarWhoseBundleIsMissingOnTheServerIsNotShownAndTheGameGoesOn) {
  const fs::path content = dir_ / "content";
  fs::copy(content_, content, fs::copy_options::recursive);
  content_ = content;
  const fs::path catalogue = content / "builtin" / "BundleStructure.json";
  auto cat = nlohmann::ordered_json::parse(Read(catalogue));
  bool found = false;
  for (auto& b : cat["Bunldes"])
    if (b["name"] == "ui/ui_rewardcalender") {
      b["local"] = false;
      found = true;
    }
  ASSERT_TRUE(found);
  std::ofstream(catalogue, std::ios::trunc) << cat.dump(1, '\t');
  fs::remove(content / "ui" / "ui_rewardcalender.bundle");

  // Log in, then the HUD's start button (no calendar to close on the way).
  ASSERT_TRUE(Play("tap 1.0 540 620\ntap 7.0 540 345\n", 600, Options())) << Log();
  const std::string log = Log();
  EXPECT_GE(server.Count(server.Release(kBuild, "ui/ui_rewardcalender.bundle")), 1);
  EXPECT_EQ(Count(log, "Window:UIRewardCalender不存在!请检查资源文件!"), 1) << log;
  EXPECT_EQ(Count(log, "ended by an exception"), 0) << log;
  // The start button still took the player to the board.
  EXPECT_NE(Saved("UserMergeData"), "");
}

}  // namespace
