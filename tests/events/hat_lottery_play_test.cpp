// The hat lottery in the running game: a player at the opening level opens the entry window from
// the HUD's hat button, pays the day's second entry, wins the first round and claims it. The entry
// is charged once, the kept reward paid once, and the day's count and popup flag survive a restart.
// A first play lost at its scripted round cannot be claimed in full: only its give-up half is paid.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include <map>
#include <regex>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class HatLotteryPlay : public testsupport::GameRunTest {
 protected:
  HatLotteryPlay() : GameRunTest("hat_lottery_play") {}
  // The HUD's hat button: purple while it shows.
  bool HatButtonShows() const {
    const auto c = Pixel(960, 1690);
    return c[0] > 140 && c[2] > 190 && c[1] < 150;
  }
  // A player at the opening level whose day's first play was made: the next one costs the second
  // entry price, and is drawn. The energy booster, open from this level, was introduced and
  // offered today: the queue would bring them after the starter offer.
  void PrepareSecondPlayOfTheDay() {
    SetSavedInt("MergeLevel", 9);
    SetSavedInt("HatLotteryPlayCount", 1);
    SetSavedInt("FirstTimeHatLottery", 1);
    SetSavedInt("UserDiamond", 100);
    SetSavedInt("EnergyBoosterOpened", 1);
    SetSavedInt("EnergyBooster_PopTip", 1);
  }
};

// The starter offer the queue opens for a player of this level is closed (9.5 s); the hat button
// opens the entry (11 s), its diamond button starts the play (12.5 s), the first hat wins the first
// round (14 s), the quit button (16 s) and the claim button (17.5 s) end it.
const std::string kPlayOnce = testsupport::kLoginToMap +
                              "tap 9.5 800 1560\n"
                              "tap 11.0 960 1690\n"
                              "tap 12.5 540 950\n"
                              "tap 14.0 180 860\n"
                              "tap 16.0 540 1530\n"
                              "tap 17.5 340 800\n";

TEST_F(HatLotteryPlay, APaidPlayFromTheHudIsChargedOncePaidOnceAndKeptAcrossARestart) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  EXPECT_FALSE(HatButtonShows()) << "closed below the opening level";
  EXPECT_EQ(Saved("HatLotteryPlayCount"), "0") << "the map's load started the day";
  PrepareSecondPlayOfTheDay();

  ASSERT_TRUE(Play(testsupport::kLoginToMap + "tap 9.5 800 1560\n", 660));
  EXPECT_TRUE(HatButtonShows());

  ASSERT_TRUE(Play(kPlayOnce, 1260));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("HatLotteryPlayCount"), "2");
  EXPECT_EQ(Saved("UIHatLottery_Poped"), "1");
  const std::string events = Events();
  EXPECT_EQ(Count(events, "\"HatLottery:Play\""), 1);
  EXPECT_EQ(Count(events, "Resources:Cost:Money:StartHatLottery"), 1) << "the entry is charged once";
  EXPECT_EQ(Count(events, "HatLottery:QuitSelf:0"), 1);
  // One round won: one reward paid, and the claim pays it once.
  EXPECT_EQ(Count(Log(), "paid "), 1) << Log();
  const int diamonds = std::stoi(Saved("UserDiamond"));
  EXPECT_TRUE(diamonds == 80 || (diamonds > 80 && Count(Log(), "paid 1:") == 1)) << diamonds;

  // A restart keeps the day: nothing charged or paid again, the day's count stays.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 400));
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Saved("HatLotteryPlayCount"), "2");
  EXPECT_EQ(Saved("UIHatLottery_Poped"), "1");
  EXPECT_EQ(std::stoi(Saved("UserDiamond")), diamonds);
  EXPECT_EQ(Count(Log(), "paid "), 0);
  EXPECT_EQ(Count(Events(), "Resources:Cost:Money:StartHatLottery"), 1);
  EXPECT_EQ(Count(Events(), "HatLottery:QuitSelf:"), 1);
}

// Rewards in a log line's "type:id xcount" words, summed by kind.
std::map<std::string, int> Rewards(const std::string& words) {
  std::map<std::string, int> out;
  static const std::regex kWord(R"((\d+:\d+)x(\d+))");
  for (std::sregex_iterator it(words.begin(), words.end(), kWord), end; it != end; ++it)
    out[(*it)[1]] += std::stoi((*it)[2]);
  return out;
}

// The player's very first play loses round 14 by script. On the retry board the quit button, which
// would claim everything won, is gone: a tap where it stood does nothing, and giving up pays the
// smaller half of each multiple and the first half of the single rewards, once.
TEST_F(HatLotteryPlay, AFirstPlayLostAtRoundFourteenPaysOnlyTheGiveUpHalf) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  PrepareSecondPlayOfTheDay();
  SetSavedInt("HatLotteryPlayCount", 0);
  SetSavedInt("FirstTimeHatLottery", 0);
  std::string g = testsupport::kLoginToMap + "tap 9.5 800 1560\ntap 11.0 960 1690\ntap 12.5 540 950\n";
  // Thirteen rounds won, then the lost one: the first hat every 2.5 s, once the table is back.
  for (int round = 1; round <= 14; ++round) g += Tap(15.0 + 2.5 * (round - 1), {180, 860});
  // The retry board (from 48.5 s): where the quit button stood over it and over the hats, then
  // its give-up button and the confirmation's.
  g += Tap(49.5, {540, 1450}) + Tap(50.0, {540, 1530}) + Tap(51.5, {340, 750}) + Tap(53.0, {340, 800});
  // The design events go out one a second: the run goes on until the give-up's is out.
  ASSERT_TRUE(Play(g, 60 * 64));
  const std::string log = Log();
  EXPECT_EQ(ErrorLines(), "");
  EXPECT_EQ(Count(log, "HatLotteryManager claimed"), 0) << log;
  ASSERT_EQ(Count(log, "HatLotteryManager given up in round 14, won:"), 1) << log;
  EXPECT_EQ(Count(Events(), "HatLottery:Fail:2"), 1);
  EXPECT_EQ(Count(Events(), "HatLottery:QuitSelf"), 0);
  // What was won, in its order, against what was paid.
  const size_t at = log.find("given up in round 14, won:");
  const std::string wonLine = log.substr(at, log.find('\n', at) - at);
  std::vector<std::pair<std::string, int>> won;
  static const std::regex kWord(R"((\d+:\d+)x(\d+))");
  for (std::sregex_iterator it(wonLine.begin(), wonLine.end(), kWord), end; it != end; ++it)
    won.emplace_back((*it)[1], std::stoi((*it)[2]));
  ASSERT_GE(won.size(), 2u) << wonLine;
  std::map<std::string, int> half;
  std::vector<std::string> singles;
  for (const auto& [kind, count] : won)
    if (count >= 2)
      half[kind] += count / 2;
    else
      singles.push_back(kind);
  for (size_t i = 0; i < singles.size() / 2; ++i) half[singles[i]] += 1;
  std::string paid;
  for (size_t p = log.find("HatLotteryManager paid "); p != std::string::npos;
       p = log.find("HatLotteryManager paid ", p + 1))
    paid += log.substr(p, log.find('\n', p) - p) + "\n";
  EXPECT_EQ(Rewards(paid), half) << wonLine << "\n" << paid;
  const int coins = std::stoi(Saved("UserCoin"));

  // A restart pays nothing again.
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  EXPECT_EQ(Count(Log(), "HatLotteryManager paid "), 0);
  EXPECT_EQ(std::stoi(Saved("UserCoin")), coins);
}

// The play window opens with the preview of the lucky round that ends the first block of five,
// which hides after four seconds; the head's tip button brings it back.
TEST_F(HatLotteryPlay, ThePlayWindowPreviewsTheComingLuckyRoundAndItsTipButtonShowsItAgain) {
  ASSERT_TRUE(Play(testsupport::kLoginToMap, 300));
  PrepareSecondPlayOfTheDay();
  // The preview board's panel, between its second and third reward.
  auto previewShows = [this] {
    const auto c = Pixel(540, 1300);
    return c[0] > 200 && c[1] > 190 && c[2] > 150;
  };
  const std::string open = testsupport::kLoginToMap + "tap 9.5 800 1560\ntap 11.0 960 1690\ntap 12.5 540 950\n";
  ASSERT_TRUE(Play(open, 60 * 14));
  EXPECT_TRUE(previewShows()) << "the preview shows as the window opens";
  ASSERT_TRUE(Play(open, 60 * 18));
  EXPECT_FALSE(previewShows()) << "and hides after four seconds";
  ASSERT_TRUE(Play(open + "tap 18.0 978 1992\n", 60 * 19));
  EXPECT_TRUE(previewShows()) << "the tip button shows it again";
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
