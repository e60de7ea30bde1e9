// The star exchange in the running game: once every room is finished the map's popup queue opens
// it; three taps on add and one on exchange buy three diamonds for thirty stars, once, and the same
// day's restart neither opens it again nor charges anything.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "tests/common/game_run.h"

namespace {

class StarExchangePlay : public testsupport::GameRunTest {
 protected:
  StarExchangePlay() : GameRunTest("star_exchange_play") {}
  // The window's exchange button: orange.
  bool ExchangeButtonShows() const {
    const auto c = Pixel(540, 870);
    return c[0] > 220 && c[1] > 130 && c[1] < 175 && c[2] < 80;
  }
};

TEST_F(StarExchangePlay, ThreeDiamondsForThirtyStarsOnceADay) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  EXPECT_EQ(Saved("StarExchangeStartTime"), "") << "no exchange before the home is finished";
  SetSavedInt("FinishAllArea", 1);
  SetSavedInt("UserStar", 95);
  const int diamonds = std::stoi(Saved("UserDiamond"));

  const std::string exchange =
      testsupport::kLoginToMap + "tap 7.0 790 1300\ntap 7.6 790 1300\ntap 8.2 790 1300\ntap 9.5 540 870\n";
  ASSERT_TRUE(Play(exchange, 1080));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_TRUE(ExchangeButtonShows());
  EXPECT_EQ(Saved("UIStarExchangePopedToday"), "1");
  EXPECT_NE(Saved("StarExchangeStartTime"), "");
  EXPECT_EQ(Saved("UserStar"), "65");
  EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds + 3);
  EXPECT_EQ(Count(Events(), "\"AfterStarExchange:20\""), 1);

  // The same taps after a restart land on the map: nothing is bought again.
  ASSERT_TRUE(Play(exchange, 1080));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_FALSE(ExchangeButtonShows());
  EXPECT_EQ(Saved("UserStar"), "65");
  EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds + 3);
}

// The back key closes the exchange without buying, and without the window base's reminder to
// override it (the developer's log open).
TEST_F(StarExchangePlay, TheBackKeyClosesTheWindowWithoutAReminder) {
  std::ofstream(dir_ / "data" / "prefs.json") << R"({"DevelopMode": 1})";
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  SetSavedInt("FinishAllArea", 1);
  SetSavedInt("UserStar", 95);
  ASSERT_TRUE(Play(testsupport::kLoginToMap + "back 8.0\n", 700));
  EXPECT_EQ(Saved("UIStarExchangePopedToday"), "1") << "the queue opened it";
  EXPECT_FALSE(ExchangeButtonShows()) << "closed";
  EXPECT_EQ(Saved("UserStar"), "95");
  EXPECT_NE(Log().find("<KestrovaApp>"), std::string::npos) << "the game's log is open";
  EXPECT_EQ(Count(Log(), "Please overide OnBackKey()"), 0) << Log();
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
