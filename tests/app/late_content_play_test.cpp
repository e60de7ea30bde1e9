// The game binary against a content server of the test's own (a loopback port the system picks):
// a window's bundle the server does not have, and a forced content upgrade found by one start and
// fetched by the next.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/device.h"
#include "engine/md5.h"
#include "tests/common/content_server.h"
#include "tests/common/forced_upgrade.h"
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

// One start finds a forced upgrade of the records bundle on the server and only records it; the
// next start waits for its network check, fetches the new version before the start state (with
// the start-up's upgrade event) and plays on it; a third start has nothing left to fetch.
TEST_F(LateContentPlay, AForcedUpgradeFoundByOneStartIsFetchedByTheNext) {
  if (engine::Device::InternetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork)
    GTEST_SKIP() << "the version check runs on a local network only, and this machine reports none";
  const std::string bundle = "datas/gamedatas";
  const std::string package = bundle + ".bundle";

  // The new version: the shipped bundle with one record more.
  auto shipped = engine::AssetBundle::LoadFromFile((content_ / package).string());
  ASSERT_TRUE(shipped);
  engine::BundleWriter w(bundle);
  for (const std::string& asset : shipped->GetAllAssetNames()) {
    const auto kind = shipped->KindOf(asset);
    const auto raw = shipped->LoadBytes(asset);
    ASSERT_TRUE(kind && raw) << asset;
    w.Add(asset, shipped->DisplayName(asset).value_or(engine::ShortAssetName(asset)), *kind,
          std::string(reinterpret_cast<const char*>(raw->data()), raw->size()));
  }
  w.Add(bundle + "/forcedupgrademark.json", "ForcedUpgradeMark", engine::AssetKind::Text, "{}");
  const std::string forced = w.Build();
  ASSERT_TRUE(lktest::ServeForcedUpgrade(server, content_, bundle, forced, kBuild));

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Options())) << Log();
  ASSERT_EQ(server.Count(server.Upgrade("upgrade_config.json")), 1) << Log();
  EXPECT_EQ(server.Count(server.Upgrade("Android")), 1);
  EXPECT_EQ(server.Count(server.Upgrade(package)), 0) << "a forced upgrade waits for the next start";
  EXPECT_EQ(Count(Events(), "Bundle_Upgrade_NoTips"), 0);

  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 7.0 540 345\n", 600, Options())) << Log();
  EXPECT_EQ(server.Count(server.Upgrade(package)), 1) << Log();
  EXPECT_EQ(Count(Events(), "Bundle_Upgrade_NoTips"), 1) << Events();
  const std::string prefs = Read(dir_ / "data" / "prefs.json");
  EXPECT_NE(prefs.find(lktest::Md5Hex(forced)), std::string::npos) << "the local list names the new version";
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_NE(Saved("UserMergeData"), "") << "the board was played on the new records";

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Options())) << Log();
  EXPECT_EQ(server.Count(server.Upgrade(package)), 1);
  EXPECT_EQ(Count(Events(), "Bundle_Upgrade_NoTips"), 1);
  EXPECT_EQ(ErrorLines(), "");
}

// A forced upgrade of the records whose room catalogue reads as JSON but holds no room: the start
// that plays on it stops on the error dialog and drops the downloads, so the next start runs on
// the shipped records and checks the server again, instead of stopping on the same copy for ever.
TEST_F(LateContentPlay, ADownloadedVersionThatStopsTheStartIsDroppedForTheShippedOne) {
  if (engine::Device::InternetReachability() != engine::NetworkReachability::ReachableViaLocalAreaNetwork)
    GTEST_SKIP() << "the version check runs on a local network only, and this machine reports none";
  const std::string bundle = "datas/gamedatas";
  const std::string package = bundle + ".bundle";
  auto shipped = engine::AssetBundle::LoadFromFile((content_ / package).string());
  ASSERT_TRUE(shipped);
  engine::BundleWriter w(bundle);
  bool cut = false;
  for (const std::string& asset : shipped->GetAllAssetNames()) {
    const auto kind = shipped->KindOf(asset);
    const auto raw = shipped->LoadBytes(asset);
    ASSERT_TRUE(kind && raw) << asset;
    const std::string name = shipped->DisplayName(asset).value_or(engine::ShortAssetName(asset));
    const bool rooms = name == "RoomSetting";
    cut = cut || rooms;
    w.Add(asset, name, *kind,
          rooms ? std::string("{}") : std::string(reinterpret_cast<const char*>(raw->data()), raw->size()));
  }
  ASSERT_TRUE(cut);
  const std::string damaged = w.Build();
  ASSERT_TRUE(lktest::ServeForcedUpgrade(server, content_, bundle, damaged, kBuild));

  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Options())) << Log();
  ASSERT_NE(Read(dir_ / "data" / "prefs.json").find(lktest::Md5Hex(damaged)), std::string::npos) << "recorded";

  ASSERT_TRUE(Play("tap 4.0 540 620\n", 360, Options())) << Log();
  ASSERT_EQ(server.Count(server.Upgrade(package)), 1) << Log();
  EXPECT_EQ(Count(Log(), "error dialog:"), 1) << Log();
  EXPECT_EQ(Count(Log(), "the start failed on downloaded content: the downloads are dropped"), 1) << Log();
  EXPECT_EQ(Read(dir_ / "data" / "prefs.json").find(lktest::Md5Hex(damaged)), std::string::npos)
      << "no record of it is left";
  for (const auto& f : fs::recursive_directory_iterator(dir_ / "data"))
    EXPECT_EQ(f.path().filename().string().find(lktest::Md5Hex(damaged)), std::string::npos) << f.path();

  // The next start plays on the shipped records and asks the server again (which still offers the
  // version: found again, it waits for the start after).
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, Options())) << Log();
  EXPECT_EQ(Count(Log(), "error dialog:"), 0) << Log();
  EXPECT_NE(Log().find("the map is loaded"), std::string::npos) << Log();
  EXPECT_EQ(server.Count(server.Upgrade("Android")), 2);
  EXPECT_EQ(server.Count(server.Upgrade(package)), 1);
}

}  // namespace
