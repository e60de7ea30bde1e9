// The save and its backup in the preference store, played with the game binary: a run killed at
// its first save leaves the newer save in the backup, and the next start takes it even when the
// device's clock was set back between the runs.
#include <gtest/gtest.h>

#include "tests/common/game_run.h"

namespace {

class SavePlay : public testsupport::GameRunTest {
 protected:
  SavePlay() : GameRunTest("save_play") {}
  static std::string At(const char* when) { return std::string("--skip-intro --start-time ") + when; }
};

TEST_F(SavePlay, AClockSetBackNeverMakesTheOlderSaveWin) {
  // A run dated later.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 200, At("2027-01-20T10:00:00")));
  ASSERT_EQ(Saved("OpenAppCount"), "1");
  // The clock set back ten days; the run is killed at its first save, after the preference store
  // took the new backup and before the save file was replaced.
  EXPECT_FALSE(Play(testsupport::kLoginToMap, 200,
                    At("2027-01-10T10:00:00") + " --kill-at-write larkespire.save:backup-made:1"));
  ASSERT_NE(Log().find("killed at backup-made"), std::string::npos) << Log();
  ASSERT_EQ(Saved("OpenAppCount"), "1") << "the file still holds the older save";
  // The next start takes the killed run's save from the backup: this is the third opening.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 200, At("2027-01-10T11:00:00")));
  EXPECT_EQ(Saved("OpenAppCount"), "3");
  EXPECT_NE(Log().find("restored the backup copy"), std::string::npos);
}

}  // namespace
