// The game binary played headless: a player of the opening level swipes to the HUD's side-game
// page, starts the free timed run from its entry, and the run counts its play, runs its 90 s and
// settles; the next free play waits for the next window.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class TimedPlay : public testsupport::GameRunTest {
 protected:
  TimedPlay() : GameRunTest("timed_play") {}
  void SetSavedInt(const std::string& key, int value) {
    const std::filesystem::path file = dir_ / "data" / "larkespire.save";
    std::ifstream in(file);
    auto save = nlohmann::json::parse(in, nullptr, false);
    in.close();
    ASSERT_FALSE(save.is_discarded());
    save["values"][key] = {{"t", "i32"}, {"v", value}};
    std::ofstream(file) << save.dump();
  }
  // Every analytics line the game wrote.
  std::string Events() const {
    std::string all;
    for (const auto& e : std::filesystem::directory_iterator(dir_ / "data"))
      if (e.path().extension() == ".jsonl") {
        std::ifstream in(e.path());
        std::stringstream ss;
        ss << in.rdbuf();
        all += ss.str();
      }
    return all;
  }
  static int Count(const std::string& text, const std::string& part) {
    int n = 0;
    for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++n;
    return n;
  }
};

// After the login the map's queue opens an offer for a player of this level, which the player
// closes; the side-game page is one swipe left of the main page, and the timed merge's play
// button sits at the right of its entry, the first on the page. The run opens at 13 s.
const std::string kToTimedRun = testsupport::kLoginToMap +
                                "tap 9.5 800 1560\n"
                                "drag 12.0 800 1300 300 1300 0.12 10\n"
                                "tap 13.0 840 1720\n";

TEST_F(TimedPlay, TheSideGamePageStartsAFreeTimedRunThatRunsItsNinetySecondsAndSettles) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 200));
  SetSavedInt("MergeLevel", 12);
  // 85 s into the run it is still going: nothing is settled yet, and the free play is counted.
  ASSERT_TRUE(Play(kToTimedRun, 60 * 98));
  EXPECT_EQ(Saved("TimeMergePlayTime"), "1");
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 1);
  EXPECT_EQ(Count(Events(), "TimeMergeScore"), 0);
  EXPECT_EQ(ErrorLines(), "");
  // That run was lost with the process. With the play given back, a run left alone runs its 90 s
  // and settles: nothing scored, the lowest bucket, no best score.
  SetSavedInt("TimeMergePlayTime", 0);
  ASSERT_TRUE(Play(kToTimedRun, 60 * 105));
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 2);
  EXPECT_EQ(Count(Events(), "TimeMergeScore0"), 1);
  EXPECT_EQ(Saved("TimeMergeScore"), "");
  EXPECT_EQ(Saved("TimeMergePlayTime"), "1");
  EXPECT_EQ(ErrorLines(), "");
  // The free play is spent for this window: the entry's play button is gone and nothing opens.
  ASSERT_TRUE(Play(kToTimedRun, 60 * 16));
  EXPECT_EQ(Count(Events(), "JoinTimeMergeNormal"), 2);
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
