// The sign-in calendar in the running game: a new player arriving on the map gets the calendar from
// the popup queue, signs in for day 1 and is paid once; the same day it does not come again.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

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

}  // namespace
