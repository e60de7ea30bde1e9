// The HUD's calendar button when the calendar's bundle, left to the content server, could not be
// had as the map loaded: a tap asks for the bundle again with a loading tip, and either opens the
// calendar once it has come or says, in the player's language, that it cannot open.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/content_server.h"
#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;
using lktest::ContentServer;

constexpr int kBuild = 1;  // the binary's build number
constexpr const char* kBundle = "ui/ui_rewardcalender.bundle";
// Log in, then the HUD's "Daily" button once the map is up (design points, y up).
constexpr const char* kTapDaily = "tap 1.0 540 620\ntap 6.0 895 910\n";

std::string Read(const fs::path& p) {
  std::ifstream in(p, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class WindowBundlePlay : public testsupport::GameRunTest {
 protected:
  WindowBundlePlay() : GameRunTest("window_bundle") {}

  // The content with the calendar's bundle left to the server; the shipped file is what it serves.
  std::string CalendarFromTheServer() {
    const fs::path content = dir_ / "content";
    fs::copy(content_, content, fs::copy_options::recursive);
    content_ = content;
    const fs::path catalogue = content / "builtin" / "BundleStructure.json";
    auto cat = nlohmann::ordered_json::parse(Read(catalogue));
    for (auto& b : cat["Bunldes"])
      if (b["name"] == "ui/ui_rewardcalender") b["local"] = false;
    std::ofstream(catalogue, std::ios::trunc) << cat.dump(1, '\t');
    const std::string bytes = Read(content / kBundle);
    fs::remove(content / kBundle);
    return bytes;
  }
  // The texts shown from `fromFrame` on.
  std::set<std::string> Shown(int fromFrame) const {
    std::set<std::string> shown;
    for (const auto& t : SampledTexts(dir_ / "samples"))
      if (t.frame >= fromFrame) shown.insert(t.text);
    return shown;
  }
  // The map's load and its feature-bundle check after it get a 404 at once; the tap's request is
  // answered a second late (as the server would answer it), so the loading tip shows meanwhile.
  void MissingAtTheMapThenSlow() {
    server.Script(server.Release(kBuild, kBundle), ContentServer::Status(404), 2);
    server.Script(server.Release(kBuild, kBundle), ContentServer::SlowBy(1000), 1);
  }
  bool PlayTappingDaily(const std::string& options) {
    return Play(kTapDaily, 720,
                options + " --skip-intro --start-time 2026-12-28T10:00:00 --content-server " + server.Base() +
                    " --sample-frames 6 --sample-dir " + (dir_ / "samples").string());
  }

  ContentServer server;
};

// The map gets a 404 for the calendar's bundle; the tap asks again, the server now has it,
// and the calendar opens.
TEST_F(WindowBundlePlay, TheCalendarButtonFetchesItsMissingBundleAgainAndOpensTheCalendar) {
  server.Put(server.Release(kBuild, kBundle), CalendarFromTheServer());
  MissingAtTheMapThenSlow();
  ASSERT_TRUE(PlayTappingDaily("")) << Log();
  const std::string log = Log();
  EXPECT_EQ(Count(log, "Window:UIRewardCalender不存在!请检查资源文件!"), 1) << "the map's pop, before the tap";
  EXPECT_EQ(server.Count(server.Release(kBuild, kBundle)), 3) << "asked for again by the tap";
  const auto afterTap = Shown(6 * 60);
  EXPECT_TRUE(afterTap.count("Loading...")) << "the loading tip while the bundle comes";
  EXPECT_TRUE(afterTap.count("Daily sign-in")) << "the calendar opened";
  EXPECT_FALSE(afterTap.count("Cannot open now. Check your connection."));
}

// The server never has it: each tap asks again and says, in the player's language, that the
// window cannot open.
TEST_F(WindowBundlePlay, TheCalendarButtonSaysInThePlayersLanguageWhenItsBundleCannotBeHad) {
  CalendarFromTheServer();
  struct Case {
    const char* options;
    const char* loading;
    const char* cannotOpen;
  };
  for (const Case& c : {Case{"", "Loading...", "Cannot open now. Check your connection."},
                        Case{"--language fr", "Chargement...", "Ouverture impossible. Vérifiez votre connexion."}}) {
    SCOPED_TRACE(c.options);
    fs::remove_all(dir_ / "samples");
    fs::remove_all(dir_ / "data");
    fs::create_directories(dir_ / "data");
    const int before = server.Count(server.Release(kBuild, kBundle));
    MissingAtTheMapThenSlow();
    ASSERT_TRUE(PlayTappingDaily(c.options)) << Log();
    const std::string log = Log();
    EXPECT_EQ(server.Count(server.Release(kBuild, kBundle)) - before, 3) << "asked for again by the tap";
    const auto afterTap = Shown(6 * 60);
    EXPECT_TRUE(afterTap.count(c.loading));
    EXPECT_TRUE(afterTap.count(c.cannotOpen)) << log;
    EXPECT_EQ(Count(log, "ended by an exception"), 0) << log;
  }
}

}  // namespace
