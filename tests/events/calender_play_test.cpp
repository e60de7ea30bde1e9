// The sign-in calendar in the running game: a new player arriving on the map gets the calendar from
// the popup queue, signs in for day 1 and is paid once; the same day it does not come again.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/render.h"
#include "tests/common/game_run.h"

namespace {

class CalenderPlay : public testsupport::GameRunTest {
 protected:
  CalenderPlay() : GameRunTest("calender_play") {}
  nlohmann::json SignIn() const {
    const std::string text = Saved("RewardCalender_SignIn");
    return text.empty() ? nlohmann::json() : nlohmann::json::parse(text, nullptr, false);
  }
  // The currency panel's star icon: dark while a popup dims the map.
  bool Dimmed() const { return Pixel(920, 2266)[0] < 150; }
  static constexpr const char* kLogin = "tap 1.0 540 620\n";
  static constexpr const char* kClaim = "tap 5.0 370 640\n";
  // The day's reward popup closed by a tap.
  static constexpr const char* kClosePopup = "tap 7.5 540 1200\n";
  // A sign-in on the given day of December 2026, the popup of its rewards closed.
  bool SignInOn(int day, const std::string& more = "", int frames = 700, const std::string& extra = "") {
    char options[96];
    std::snprintf(options, sizeof options, "--skip-intro --start-time 2026-12-%02dT10:00:00", day);
    return Play(std::string(kLogin) + kClaim + kClosePopup + more, frames, options + extra);
  }
  // Samples of the run in which the sign's picture (the experience badge's green) stands between
  // the signed fifth day and the sign icon beside the progress bar.
  int FramesWithTheSignInFlight(const std::filesystem::path& samples) const {
    int frames = 0;
    for (const auto& entry : std::filesystem::directory_iterator(samples)) {
      engine::TextureData shot;
      if (!engine::LoadImageFile(entry.path().string(), shot) || shot.width <= 0) continue;
      int green = 0;
      for (float y = 1010; y < 1260; y += 6)
        for (float x = 150; x < 340; x += 6) {
          const auto c = PixelOf(shot, x, y);
          // The sign's picture is a saturated green; the calendar under its path is cream, yellow and orange.
          green += c[1] > c[0] + 60 && c[1] > c[2] + 60;
        }
      frames += green >= 10;
    }
    return frames;
  }
};

TEST_F(CalenderPlay, ANewPlayerSignsInForDayOneOnceADay) {
  ASSERT_TRUE(Play(kLogin, 300));
  EXPECT_TRUE(Dimmed()) << "the calendar is up on arrival";
  EXPECT_EQ(SignIn()["m_totalSignDays"], 0);

  ASSERT_TRUE(Play(std::string(kLogin) + kClaim, 700));
  EXPECT_EQ(ErrorLines(), "");
  const auto signIn = SignIn();
  EXPECT_EQ(signIn["m_totalSignDays"], 1);
  EXPECT_EQ(signIn["m_sustainSignDays"], 1);
  EXPECT_EQ(Saved("UserCoin"), "1050") << "day 1 pays its 50 coins";

  // Later the same day the queue has nothing to open; nothing is paid twice.
  ASSERT_TRUE(Play(kLogin, 400));
  EXPECT_FALSE(Dimmed());
  EXPECT_EQ(SignIn()["m_totalSignDays"], 1);
  EXPECT_EQ(Saved("UserCoin"), "1050");
}

// The back key closes the calendar without signing in, and writes no reminder to override it, even
// with the developer's log open.
TEST_F(CalenderPlay, TheBackKeyClosesTheCalendarWithoutSigningInOrALogLine) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  ASSERT_TRUE(Play(std::string(kLogin) + "back 4.5\n", 400)) << Log();
  EXPECT_FALSE(Dimmed()) << "the calendar closed";
  EXPECT_EQ(SignIn()["m_totalSignDays"], 0);
  EXPECT_NE(Log().find("<KestrovaApp>"), std::string::npos) << "the game's log is open";
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey() in UIRewardCalender"), 0) << Log();
  EXPECT_EQ(ErrorLines(), "");
}

// Five days signed in a row, one start a day: the fifth sign-in's reward is followed by the sign
// flying from the day to the sign icon, the bar moving and the first milestone (five sign-ins)
// paying its coins once, with no error; a later start the same day pays nothing more.
TEST_F(CalenderPlay, TheFifthSignInFliesTheSignAndPaysTheFirstMilestoneOnce) {
  for (int day = 21; day <= 24; ++day) {
    SCOPED_TRACE(day);
    ASSERT_TRUE(SignInOn(day));
    EXPECT_EQ(ErrorLines(), "");
    EXPECT_EQ(SignIn()["m_totalSignDays"], day - 20);
  }
  EXPECT_EQ(SignIn()["m_getRewardReocrd"], nlohmann::json::array({false, false, false, false}));
  const int coins = std::stoi(Saved("UserCoin"));

  // The milestone's popup closed at 13 s; every sixth frame kept.
  const std::filesystem::path samples = dir_ / "samples";
  ASSERT_TRUE(SignInOn(25, "tap 13.0 540 1200\n", 900, " --sample-frames 6 --sample-dir " + samples.string()));
  EXPECT_EQ(ErrorLines(), "");
  auto signIn = SignIn();
  EXPECT_EQ(signIn["m_totalSignDays"], 5);
  EXPECT_EQ(signIn["m_sustainSignDays"], 5);
  EXPECT_EQ(signIn["m_getRewardReocrd"], nlohmann::json::array({true, false, false, false}));
  EXPECT_EQ(std::stoi(Saved("UserCoin")), coins + 100 + 100) << "day 5's coins and the milestone's, once each";
  EXPECT_GE(FramesWithTheSignInFlight(samples), 2) << "the sign flies to the icon";

  // Later the same day: nothing is paid again.
  ASSERT_TRUE(Play(std::string(kLogin) + "tap 5.0 370 640\n", 500, "--skip-intro --start-time 2026-12-25T15:00:00"));
  EXPECT_EQ(ErrorLines(), "");
  signIn = SignIn();
  EXPECT_EQ(signIn["m_totalSignDays"], 5);
  EXPECT_EQ(signIn["m_getRewardReocrd"], nlohmann::json::array({true, false, false, false}));
  EXPECT_EQ(std::stoi(Saved("UserCoin")), coins + 200);
}

}  // namespace
