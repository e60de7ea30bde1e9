// The first hour's pace, measured by the scripted player (app/pace) on a fresh save: a free player
// at a steady pace (an action every three seconds) hands in the first orders, builds, levels up
// through level 5 and keeps playing for at least twenty minutes before the energy runs out; the
// generators do not all stand recharging before the fifteenth minute.
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

namespace fs = std::filesystem;

class FirstHourPace : public ::testing::Test {
 protected:
  void SetUp() override {
    binary_ = fs::path(LK_BUILD_DIR) / "app" / "larkespire_pace";
    content_ = fs::path(LK_BUILD_DIR) / "content";
    if (!fs::exists(binary_) || !fs::exists(content_)) GTEST_SKIP() << "the scripted player is not built";
    dir_ = fs::temp_directory_path() / ("lk_first_hour_pace_" + std::to_string(::getpid()));
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data");
  }
  void TearDown() override {
    if (!dir_.empty()) fs::remove_all(dir_);
  }
  // The minutes of each milestone of the report (a row "| name | minutes | gestures |"); -1 for
  // one not reached.
  std::map<std::string, double> Run(double minutes) {
    const std::string cmd = binary_.string() + " --content " + content_.string() + " --data-dir " +
                            (dir_ / "data").string() + " --minutes " + std::to_string(minutes) +
                            " --pace 3 --start-time " + testsupport::DefaultStartTime() + " > " +
                            (dir_ / "report.txt").string() + " 2>&1";
    EXPECT_EQ(std::system(cmd.c_str()), 0);
    std::ifstream in(dir_ / "report.txt");
    std::map<std::string, double> rows;
    std::string line;
    while (std::getline(in, line)) {
      report_ += line + "\n";
      if (line.rfind("| ", 0) != 0 || line.rfind("| milestone", 0) == 0) continue;
      std::istringstream cells(line.substr(2));
      std::string name, when;
      std::getline(cells, name, '|');
      std::getline(cells, when, '|');
      name = name.substr(0, name.find_last_not_of(' ') + 1);
      rows[name] = when.find("not reached") != std::string::npos ? -1 : std::stod(when);
    }
    return rows;
  }
  fs::path binary_, content_, dir_;
  std::string report_;
};

TEST_F(FirstHourPace, AFreePlayerPlaysTwentyMinutesBeforeTheEnergyRunsOutAndLevelsUpByOrders) {
  auto rows = Run(21);
  ASSERT_FALSE(rows.empty()) << report_;
  for (const char* name : {"order 1", "order 2", "order 3", "order 4", "order 5", "first build", "level 2", "level 3",
                           "level 4", "level 5"}) {
    ASSERT_TRUE(rows.count(name)) << name << "\n" << report_;
    EXPECT_GE(rows[name], 0) << name << " within 21 minutes\n" << report_;
  }
  // Orders pay experience too: level 5 comes within six minutes.
  EXPECT_LT(rows["level 5"], 6) << report_;
  const double empty = rows["energy at zero"];
  EXPECT_TRUE(empty < 0 || empty >= 20) << "the energy ran out at " << empty << " minutes\n" << report_;
  const double idle = rows["every generator recharging"];
  EXPECT_TRUE(idle < 0 || idle >= 15) << "every generator recharged at " << idle << " minutes\n" << report_;
}

// The features that open as the player levels up on the board (the hot-air balloon at 6, the hat
// lottery) fetch their windows two levels ahead: none of them finds its template missing.
TEST_F(FirstHourPace, TwentyOneMinutesOfANewPlayersPlayLogNoError) {
  ASSERT_FALSE(Run(21).empty()) << report_;
  std::istringstream lines(report_);
  std::string line;
  while (std::getline(lines, line)) EXPECT_EQ(line.find("[error]"), std::string::npos) << line;
}

}  // namespace
