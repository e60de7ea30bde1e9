// The whole game started and stopped twice in one process, as the binary runs it: headless on
// fixed frames, logging in to the map, quitting at the last frame and taking down everything the
// run made. The second run starts from what the first one saved. Under the sanitizer build the
// leak check at the process's end covers both runs.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "app/boot.h"
#include "engine/clock.h"
#include "engine/launch.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/platform.h"
#include "tests/common/game_run.h"

namespace fs = std::filesystem;

namespace {

TEST(GameLifetime, TheWholeGameStartsAndStopsTwiceInOneProcess) {
  const fs::path content = fs::path(LK_BUILD_DIR) / "content";
  if (!fs::exists(content)) GTEST_SKIP() << "the content is not built";
  const fs::path dir = fs::temp_directory_path() / ("lk_lifetime_" + std::to_string(::getpid()));
  fs::remove_all(dir);
  fs::create_directories(dir / "data");
  std::ofstream(dir / "gestures.txt") << testsupport::kLoginToMap;
  engine::Paths::SetDataDir((dir / "data").string());
  engine::Paths::SetContentDir(content.string());

  std::vector<std::string> errors, lines;
  engine::Log::SetSink([&](engine::LogLevel level, std::string_view text) {
    lines.emplace_back(text);
    if (level == engine::LogLevel::Error) errors.emplace_back(text);
  });
  const testsupport::StartTime start = testsupport::StartTime::Parse(testsupport::DefaultStartTime());
  for (int run = 0; run < 2; ++run) {
    SCOPED_TRACE("run " + std::to_string(run + 1));
    engine::Clock::Get().StartCalendarAt(engine::DateTime(start.year, start.month, start.day, start.hour, start.minute,
                                                          start.second, 0, engine::DateTimeKind::Utc));
    engine::PlatformConfig config;
    config.headless = true;
    auto platform = engine::Platform::Create(config);
    ASSERT_TRUE(platform);
    engine::LaunchOptions options;
    options.frames = 400;
    options.fixedDt = 1.0f / 60;
    options.gestures = (dir / "gestures.txt").string();
    lines.clear();
    {
      app::GameOptions game;
      game.skipIntro = true;
      game.skipTutorial = true;
      app::Game running(game);
      EXPECT_EQ(engine::Launch(*platform, options, [&running] { running.Boot(); }), 0);
    }
    std::string errorLines;
    // This test binary also declares the seam plan tests' probe, which the game does not plan.
    for (const std::string& e : errors)
      if (e.find("ITestProbe") == std::string::npos) errorLines += e + "\n";
    EXPECT_EQ(errorLines, "");
    errors.clear();
    // The run reached the map and saved the player when it quit.
    std::ifstream in(dir / "data" / "larkespire.save");
    const auto save = nlohmann::json::parse(in, nullptr, false);
    ASSERT_FALSE(save.is_discarded());
    EXPECT_TRUE(save["values"].contains("UserMergeData"));
    EXPECT_EQ(save["values"]["OpenAppCount"]["v"], run + 1) << "each run is a launch of its own";
  }
  engine::Log::SetSink({});
  fs::remove_all(dir);
}

}  // namespace
