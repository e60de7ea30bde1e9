// The game binary against content servers that accept and never answer (a loopback port of the
// test's own): a download that hangs is given up after the stall limit as a refused one, so the
// start reaches the map; while the map's loading window waits on such a download, its help and
// skip buttons do what they offer. The runs pass a short stall limit (--stall-timeout) where they
// wait for it, and a long one where the download must still hang when they tap.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/device.h"
#include "engine/md5.h"
#include "tests/common/content_server.h"
#include "tests/common/forced_upgrade.h"
#include "tests/common/game_run.h"
#include "tests/common/hung_server.h"

namespace {

namespace fs = std::filesystem;
using lktest::ContentServer;
using lktest::HungServer;

constexpr int kBuild = 1;  // the binary's build number
constexpr const char* kStart = " --start-time 2026-12-28T10:00:00";
// The loading window's buttons (design points, y up) and the message box's confirm button.
constexpr const char* kHelp = "340 268";
constexpr const char* kSkip = "740 268";
constexpr const char* kConfirm = "740 920";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class HungServerPlay : public testsupport::GameRunTest {
 protected:
  HungServerPlay() : GameRunTest("hung_server") {}

  // The content with the calendar's bundle left to the server, as a build that ships it remote.
  void CalendarFromTheServer() {
    const fs::path content = dir_ / "content";
    fs::copy(content_, content, fs::copy_options::recursive);
    content_ = content;
    const fs::path catalogue = content / "builtin" / "BundleStructure.json";
    auto cat = nlohmann::ordered_json::parse(Read(catalogue));
    for (auto& b : cat["Bunldes"])
      if (b["name"] == "ui/ui_rewardcalender") b["local"] = false;
    std::ofstream(catalogue, std::ios::trunc) << cat.dump(1, '\t');
    fs::remove(content / "ui" / "ui_rewardcalender.bundle");
  }
  std::set<std::string> Shown(const fs::path& samples, int fromFrame = 0) const {
    std::set<std::string> shown;
    for (const auto& t : SampledTexts(samples))
      if (t.frame >= fromFrame) shown.insert(t.text);
    return shown;
  }
  static int LastFrame(const fs::path& samples) {
    int last = -1;
    for (const auto& t : SampledTexts(samples)) last = std::max(last, t.frame);
    return last;
  }
  bool MapLoaded() const { return Log().find("the map is loaded") != std::string::npos; }

  HungServer hung;
};

// The remote calendar's download hangs: given up after the stall limit (and its retries), the map
// loads without the calendar, whose pop is refused once.
TEST_F(HungServerPlay, ARemoteBundleWhoseDownloadHangsIsGivenUpAndTheMapLoads) {
  ASSERT_FALSE(hung.Base().empty());
  CalendarFromTheServer();
  ASSERT_TRUE(Play("tap 1.0 540 620\n", 900,
                   std::string("--skip-intro") + kStart + " --stall-timeout 0.1 --content-server " + hung.Base()))
      << Log();
  const std::string log = Log();
  EXPECT_TRUE(MapLoaded()) << log;
  EXPECT_GE(hung.Accepted(), 4) << "the first try and its retries";
  EXPECT_GE(Count(log, "web: no data from " + hung.Base()), 4) << log;
  EXPECT_EQ(Count(log, "Window:UIRewardCalender不存在!请检查资源文件!"), 1) << log;
  EXPECT_EQ(Count(log, "ended by an exception"), 0) << log;
}

// While the download hangs, the loading window offers help and a skip after 15 s: help reports the
// download and says so, the skip asks first and, confirmed, fixes the view on the newest room on
// the device and quits.
TEST_F(HungServerPlay, TheLoadingWindowsHelpAndSkipWorkWhileADownloadHangs) {
  ASSERT_FALSE(hung.Base().empty());
  CalendarFromTheServer();
  const fs::path samples = dir_ / "samples";
  const std::string gestures = std::string("tap 1.0 540 620\n") + "tap 20.0 " + kHelp + "\n" + "tap 23.0 " + kSkip +
                               "\n" + "tap 26.0 " + kConfirm + "\n";
  constexpr int kFrames = 2100;
  ASSERT_TRUE(Play(gestures, kFrames,
                   std::string("--skip-intro") + kStart + " --stall-timeout 600 --content-server " + hung.Base() +
                       " --sample-frames 30 --sample-dir " + samples.string()))
      << Log();
  const std::string log = Log();
  EXPECT_FALSE(MapLoaded()) << "the calendar's download still hangs";
  const auto beforeHelp = Shown(samples, 17 * 60);
  EXPECT_TRUE(beforeHelp.count("Help") && beforeHelp.count("Skip")) << "the buttons after 15 s without progress";
  // Help: the report, and its toast.
  EXPECT_NE(log.find("Country Code:"), std::string::npos) << log.substr(0, 4000);
  const auto afterHelp = Shown(samples, 21 * 60);
  EXPECT_TRUE(afterHelp.count("The download problem has been reported. Thank you!"));
  // Skip: the question with its own texts, then the quit.
  EXPECT_TRUE(afterHelp.count("Skip the download"));
  EXPECT_TRUE(afterHelp.count("Confirm"));
  EXPECT_TRUE(afterHelp.count("Back"));
  EXPECT_EQ(Count(log, "could not find key"), 0) << log;
  EXPECT_LT(LastFrame(samples), 28 * 60) << "the confirmed skip quits the game";
  EXPECT_EQ(SavedInt("FixedViewRoomIndex"), 0) << "the first room is the newest one on the device";
}

// A forced upgrade recorded by one start whose download hangs at the next: given up after the
// stall limit, the start goes on the version in use and reaches the map.
TEST_F(HungServerPlay, AForcedUpgradeWhoseDownloadHangsIsGivenUpAndTheStartGoesOn) {
  if (engine::Device::InternetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork)
    GTEST_SKIP() << "the version check runs on a local network only, and this machine reports none";
  ContentServer server;
  const std::string bundle = "datas/gamedatas";
  const std::string package = bundle + ".bundle";
  auto shipped = engine::AssetBundle::LoadFromFile((content_ / package).string());
  ASSERT_TRUE(shipped);
  engine::BundleWriter w(bundle);
  for (const std::string& asset : shipped->GetAllAssetNames()) {
    const auto raw = shipped->LoadBytes(asset);
    ASSERT_TRUE(raw);
    w.Add(asset, shipped->DisplayName(asset).value_or(engine::ShortAssetName(asset)), *shipped->KindOf(asset),
          std::string(reinterpret_cast<const char*>(raw->data()), raw->size()));
  }
  w.Add(bundle + "/forcedupgrademark.json", "ForcedUpgradeMark", engine::AssetKind::Text, "{}");
  const std::string forced = w.Build();
  ASSERT_TRUE(lktest::ServeForcedUpgrade(server, content_, bundle, forced, kBuild));
  const std::string options = std::string("--skip-intro") + kStart + " --content-server " + server.Base();

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, options)) << Log();
  ASSERT_NE(Read(dir_ / "data" / "prefs.json").find(lktest::Md5Hex(forced)), std::string::npos) << "recorded";

  // Every try of the download hangs.
  server.Script(server.Upgrade(package), ContentServer::Hung(), 8);
  // The give-up and its retries take a few seconds of the boot bar: the login window comes late.
  ASSERT_TRUE(Play("tap 9.0 540 620\n", 900, options + " --stall-timeout 0.1")) << Log();
  const std::string log = Log();
  EXPECT_GE(server.Count(server.Upgrade(package)), 1);
  EXPECT_GE(Count(log, "web: no data from"), 1) << log;
  EXPECT_TRUE(MapLoaded()) << log;
  EXPECT_EQ(Count(log, "error dialog"), 0) << log;
}

}  // namespace
