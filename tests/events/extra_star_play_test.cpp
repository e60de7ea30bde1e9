// Extra stars in the running game: on the event's Wednesday the HUD's extra-star button opens the
// window, which lights the event's tip and not the battle pass's, and offers the pass; the
// currency panel's star button opens the same window while the event runs.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

class ExtraStarPlay : public testsupport::GameRunTest {
 protected:
  ExtraStarPlay() : GameRunTest("extra_star_play") {}
  bool Lit(float y) const {
    const auto c = Pixel(540, y);
    return c[1] > 190 && c[0] < 170 && c[2] < 150;
  }
  // A player past the event's level whose arrival popups are all seen but the starter offer.
  void Prepare(const std::string& options) {
    ASSERT_TRUE(Play(testsupport::kLoginToMap, 300, options));
    SetSavedInt("MergeLevel", 10);
    SetSavedInt("WeekChallenge_PopTip", 1);
    // The energy booster introduced and offered today: the queue would bring them after the offer.
    SetSavedInt("EnergyBoosterOpened", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
  bool Grey(float y) const {
    const auto c = Pixel(540, y);
    return c[0] > 180 && c[0] < 215 && c[0] == c[1] && c[1] == c[2];
  }
};

TEST_F(ExtraStarPlay, TheHudButtonOpensTheWindowOnTheEventsDay) {
  const std::string wednesday = "--skip-intro --start-time 2026-12-30T18:00:00";
  Prepare(wednesday);
  // The queue's starter offer (closed at 9.5 s), then the star button on the HUD's left side.
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 9.5 800 1560\ntap 11.0 118 1286\n", 780, wednesday));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_TRUE(Lit(1390)) << "the event's tip";
  EXPECT_TRUE(Grey(1010)) << "no paid battle pass";
}

TEST_F(ExtraStarPlay, TheCurrencyPanelsStarButtonOpensTheEventsWindowWhileItRuns) {
  const std::string wednesday = "--skip-intro --start-time 2026-12-30T18:00:00";
  Prepare(wednesday);
  // The queue's starter offer closed, then the star group of the currency panel.
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 9.5 800 1560\ntap 11.0 920 2266\n", 780, wednesday));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_TRUE(Lit(1390)) << "the event's tip";
  EXPECT_EQ(Log().find("Window UINoStar"), std::string::npos);
}

// The back key closes the window, without the window base's reminder to override it (the
// developer's log open).
TEST_F(ExtraStarPlay, TheBackKeyClosesTheWindowWithoutAReminder) {
  const std::string wednesday = "--skip-intro --start-time 2026-12-30T18:00:00";
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  Prepare(wednesday);
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 9.5 800 1560\ntap 11.0 118 1286\nback 12.5\n", 840, wednesday));
  EXPECT_FALSE(Lit(1390)) << "the window closed";
  EXPECT_NE(Log().find("<KestrovaApp>"), std::string::npos) << "the game's log is open";
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey()"), 0) << Log();
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
