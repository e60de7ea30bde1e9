// The economy in the running game at its limits: very large balances, limited offers, the clock,
// adverts and the shop's taps, each played through the real binary on a pinned clock.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include <nlohmann/json.hpp>

#include "tests/common/game_run.h"

namespace {

class EconomyPlay : public testsupport::GameRunTest {
 protected:
  EconomyPlay() : GameRunTest("economy_play") {}
  static constexpr const char* kMorning = "2026-06-01T10:00:00";
  bool PlayBoard(const std::string& gestures, int frames, const std::string& at = kMorning) {
    return Play(gestures, frames, "--skip-intro --enter-board --start-time " + at);
  }
  bool PlayMap(const std::string& gestures, int frames, const std::string& at = kMorning) {
    return Play(gestures, frames, "--skip-intro --start-time " + at);
  }
  static constexpr const char* kLogin = "tap 1.0 540 620\n";
};

// The first task card's hand-in button while the build button stands first in the strip (the
// player's stars pay for a furniture piece).
const std::pair<float, float> kFirstCardWithBuild{524, 1956};

TEST_F(EconomyPlay, ATaskHandedInAtTenMillionOfEachCurrencyIsPaidAndKept) {
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  for (const char* key : {"UserCoin", "UserDiamond", "UserStar"}) SetSavedInt(key, 10000000);
  // The hand-in's stars count up on the panel; a second count follows on the next hand-in.
  ASSERT_TRUE(PlayBoard(kLogin + Tap(6.0, kFirstCardWithBuild) + Tap(10.0, kFirstCardWithBuild), 900)) << Log();
  EXPECT_GT(std::stoll(Saved("UserStar")), 10000000) << "the hand-in reached the save";
  EXPECT_GE(std::stoll(Saved("UserCoin")), 10000000);
  EXPECT_EQ(Saved("UserDiamond"), "10000000");
  EXPECT_EQ(ErrorLines(), "");
}

TEST_F(EconomyPlay, AHandInAtTheLargestStarBalanceKeepsItInsteadOfWrappingRound) {
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  SetSavedInt("UserStar", 2147483645);
  ASSERT_TRUE(PlayBoard(kLogin + Tap(6.0, kFirstCardWithBuild), 700)) << Log();
  EXPECT_EQ(Saved("UserStar"), "2147483647");
  EXPECT_EQ(ErrorLines(), "");
}

// One 15-minute infinite-energy item used on the board, then a start with the device's clock set a
// day back: the free energy left is what the item granted, not a day more.
TEST_F(EconomyPlay, AClockSetBackDoesNotStretchTheInfiniteEnergy) {
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  EditSave([](nlohmann::json& values) {
    auto board = nlohmann::json::parse(values["UserMergeData"]["v"].get<std::string>());
    auto& cell = board["mergeItems"]["values"][1 * 9 + 6];
    ASSERT_EQ(cell.value("groupId", -1), -1) << "an empty cell of the starting board";
    cell["groupId"] = 50;
    cell["mergeLevel"] = 1;
    values["UserMergeData"]["v"] = board.dump();
  });
  const auto item = CellOnScreen(1, 6);
  ASSERT_TRUE(PlayBoard(kLogin + Tap(6.0, item) + Tap(6.5, item), 480)) << Log();
  const auto start = testsupport::StartTime::Parse(kMorning);
  const int64_t end = std::stoll(Saved("InfiniteEnergyEnd"));
  ASSERT_NEAR(static_cast<double>(end - start.Ticks()) / 1e7, 6.5 + 900, 2) << "the item started 15 minutes";

  const char* dayBefore = "2026-05-31T10:00:00";
  ASSERT_TRUE(PlayBoard(kLogin, 300, dayBefore)) << Log();
  const double left =
      static_cast<double>(std::stoll(Saved("InfiniteEnergyEnd")) - testsupport::StartTime::Parse(dayBefore).Ticks()) /
      1e7;
  EXPECT_LE(left, 900 + 6) << "no more than the item granted";
  EXPECT_GT(left, 800) << "and what it granted stays";
  EXPECT_EQ(ErrorLines(), "");
}

// A balance saved as another kind (a text, a 64-bit number, a float) is damage: the next start
// restores it from the backup copy the preference store holds and keeps the damaged value aside;
// the save is not left at zero, and the backup still holds the good balance after the run.
TEST_F(EconomyPlay, ABalanceStoredWithTheWrongKindIsRestoredNotZeroed) {
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  SetSavedInt("MergeLevel", 4);
  ASSERT_TRUE(PlayBoard(kLogin, 300));  // its save's backup holds the level too
  const std::string coins = Saved("UserCoin"), diamonds = Saved("UserDiamond"), stars = Saved("UserStar"),
                    level = Saved("MergeLevel");
  ASSERT_NE(coins, "0");
  EditSave([&](nlohmann::json& values) {
    values["UserCoin"] = {{"t", "str"}, {"v", coins}};
    values["UserDiamond"] = {{"t", "i64"}, {"v", std::stoll(diamonds)}};
    values["UserStar"] = {{"t", "f32"}, {"v", std::stod(stars)}};
    values["MergeLevel"] = {{"t", "str"}, {"v", "level " + level}};
  });
  ASSERT_TRUE(PlayBoard(kLogin, 300)) << Log();
  EXPECT_EQ(Saved("UserCoin"), coins);
  EXPECT_EQ(Saved("UserDiamond"), diamonds);
  EXPECT_EQ(Saved("UserStar"), stars);
  EXPECT_EQ(Saved("MergeLevel"), level);
  EXPECT_EQ(Saved("UserCoin_Corrupt"), "str:\"" + coins + "\"");
  EXPECT_EQ(Saved("UserDiamond_Corrupt"), "i64:" + diamonds);
  EXPECT_EQ(Saved("MergeLevel_Corrupt"), "str:\"level " + level + "\"");
  EXPECT_NE(Saved("UserStar_Corrupt"), "");
  // The backup copy the run left in the preference store holds the good balance too.
  std::ifstream prefsFile(dir_ / "data" / "prefs.json");
  const auto prefs = nlohmann::json::parse(prefsFile, nullptr, false);
  ASSERT_TRUE(prefs.is_object() && prefs.contains("SaveBackUpData"));
  const auto backup = nlohmann::json::parse(prefs["SaveBackUpData"].get<std::string>(), nullptr, false);
  ASSERT_TRUE(backup.is_object()) << "the backup copy reads";
  EXPECT_EQ(backup["values"]["UserCoin"], (nlohmann::json{{"t", "i32"}, {"v", std::stoi(coins)}}));
  // The damage is named, once for each key.
  for (const char* key : {"UserCoin", "UserDiamond", "UserStar", "MergeLevel"})
    EXPECT_EQ(Count(ErrorLines(), std::string("\"") + key + "\" holds a"), 1) << key << "\n" << ErrorLines();
  // A later start meets a sound save.
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  EXPECT_EQ(Saved("UserCoin"), coins);
  EXPECT_EQ(ErrorLines(), "");
}

// A piggy-bank record of {} or null is damage: kept aside, named in one error line, and a new bank
// with its level, diamonds and end takes its place in the save.
TEST_F(EconomyPlay, AnEmptyOrNullPiggyBankRecordIsDamageNotAnEmptyBank) {
  for (const char* damaged : {"{}", "null"}) {
    SCOPED_TRACE(damaged);
    ASSERT_TRUE(PlayBoard(kLogin, 300));
    SetSavedString("UserPiggyBankData", damaged);
    ASSERT_TRUE(PlayBoard(kLogin, 300)) << Log();
    EXPECT_EQ(Saved("UserPiggyBankData_Corrupt"), damaged);
    const auto bank = SavedRecord("UserPiggyBankData");
    ASSERT_TRUE(bank.is_object()) << Saved("UserPiggyBankData");
    EXPECT_TRUE(bank.contains("level") && bank.contains("diamonds"));
    EXPECT_GT(bank.value("endTime", int64_t{0}), testsupport::StartTime::Parse(kMorning).Ticks()) << "a running bank";
    EXPECT_EQ(Count(ErrorLines(), "\n"), 1) << ErrorLines();
    EXPECT_NE(ErrorLines().find("unreadable UserPiggyBankData"), std::string::npos);
  }
}

// A player at level 5, whose starter gift is on offer.
class OfferPlay : public EconomyPlay {
 protected:
  void AtLevelFive() {
    ASSERT_TRUE(PlayMap(kLogin, 300));
    SetSavedInt("MergeLevel", 5);
  }
  // Reads the preference store the game left.
  nlohmann::json Prefs() const {
    std::ifstream in(dir_ / "data" / "prefs.json");
    return nlohmann::json::parse(in, nullptr, false);
  }
  int AdsShown(const std::string& point) const {
    const auto prefs = Prefs();
    if (!prefs.is_object() || !prefs.contains("AdsDayCount")) return 0;
    const auto counts = nlohmann::json::parse(prefs["AdsDayCount"].get<std::string>(), nullptr, false);
    return counts.is_object() && counts.contains(point) ? counts[point].get<int>() : 0;
  }
  // The back key that closes the sign-in calendar on arrival at the map.
  static constexpr const char* kCloseCalendar = "back 4.5\n";
  // The starter gift's buy button, the reward popup's tap area and the currency panel's coins.
  const std::pair<float, float> kOfferBuy{540, 920}, kClaim{540, 1200}, kCoins{560, 2260};
};

// The starter gift bought from the window the map opens: its reward popup opens over it, and a tap
// claims. The window does not come back with a live buy button, so the gift is paid once.
TEST_F(OfferPlay, TheStarterGiftSellsOnce) {
  AtLevelFive();
  SetSavedInt("WeeklyGift_PopTip", 1);  // the weekly gift, which opens once the starter gift is sold, stays shut
  std::string g = kLogin;
  g += kCloseCalendar;
  g += Tap(7.0, kOfferBuy) + Tap(9.0, kClaim) + Tap(10.5, kClaim);
  g += Tap(12.0, kOfferBuy) + Tap(14.0, kClaim) + Tap(15.5, kClaim);  // the same again
  ASSERT_TRUE(PlayMap(g, 1080)) << Log();
  EXPECT_EQ(Count(Log(), "Purchase com.kestrova.larkespire.startergift ended Complete"), 1) << Log();
  EXPECT_EQ(Saved("UserDiamond"), "1300") << "1000 and the gift's 300, once";
  EXPECT_EQ(Saved("StartGiftClosed"), "1");
  EXPECT_EQ(ErrorLines(), "");
}

// In the shop opened from the board: a double tap on a free deal claims it and nothing else (the
// row that would move in under the second tap offers an advert), and rows scrolled below the
// window are neither drawn there nor bought by a tap.
TEST_F(OfferPlay, TheShopTakesOnlyTheTapsMeantForIt) {
  AtLevelFive();
  SetSavedInt("StartGift_PopTip", 1);  // no starter gift over the board
  const std::pair<float, float> freeReward{540, 1540}, belowTheWindow{540, 290};
  std::string g = kLogin;
  g += Tap(7.0, kCoins);
  g += Tap(9.0, freeReward) + Tap(9.15, freeReward);
  g += Tap(11.0, belowTheWindow);
  ASSERT_TRUE(Play(g, 840, std::string("--skip-intro --enter-board --start-time ") + kMorning)) << Log();
  EXPECT_EQ(Saved("GetDailyRewardA"), "1") << "the free pack was claimed";
  EXPECT_EQ(AdsShown("DailyReward"), 0) << "no advert was started";
  EXPECT_EQ(Count(Log(), "Purchase "), 0) << Log();
  EXPECT_EQ(Saved("UserDiamond"), "1000");
  EXPECT_EQ(ErrorLines(), "");
}

// Today's advert counts survive a start with the clock set a day back and the next one set right
// again: only a real new day gives the daily adverts anew.
TEST_F(OfferPlay, AClockSetBackDoesNotGiveTheDailyAdvertsAnew) {
  AtLevelFive();
  SetSavedInt("StartGift_PopTip", 1);
  const std::pair<float, float> adsEnergy{540, 1426};
  const std::string day = "2026-06-02T10:00:00", dayBefore = "2026-06-01T10:00:00", dayAfter = "2026-06-03T10:00:00";
  const std::string options = "--skip-intro --enter-board --start-time ";
  ASSERT_TRUE(Play(kLogin + Tap(7.0, kCoins) + Tap(9.0, adsEnergy), 720, options + day)) << Log();
  ASSERT_EQ(AdsShown("DailyReward"), 1) << "the shop's advert was watched";
  ASSERT_TRUE(Play(kLogin, 300, options + dayBefore));
  EXPECT_EQ(AdsShown("DailyReward"), 1);
  ASSERT_TRUE(Play(kLogin, 300, options + day));
  EXPECT_EQ(AdsShown("DailyReward"), 1) << "the day's one advert stays spent";
  ASSERT_TRUE(Play(kLogin, 300, options + dayAfter));
  EXPECT_EQ(AdsShown("DailyReward"), 0) << "a new day";
  EXPECT_EQ(ErrorLines(), "");
}

// A battle-pass record that does not read is replaced in the save, not only in memory, and the
// damaged text is kept beside it.
TEST_F(OfferPlay, ADamagedBattlePassRecordIsReplacedInTheSave) {
  AtLevelFive();
  SetSavedString("UserBattlePassData", R"({"level":"x"})");
  ASSERT_TRUE(PlayBoard(kLogin, 300)) << Log();
  const auto record = SavedRecord("UserBattlePassData");
  ASSERT_TRUE(record.is_object()) << Saved("UserBattlePassData");
  EXPECT_TRUE(record["level"].is_number_integer());
  EXPECT_EQ(Saved("UserBattlePassData_Corrupt"), R"({"level":"x"})");
  EXPECT_EQ(Count(ErrorLines(), "\n"), 1) << ErrorLines();
  EXPECT_NE(ErrorLines().find("UserBattlePassData"), std::string::npos);
  // The next start meets a sound record.
  ASSERT_TRUE(PlayBoard(kLogin, 300));
  EXPECT_EQ(ErrorLines(), "");
}

}  // namespace
