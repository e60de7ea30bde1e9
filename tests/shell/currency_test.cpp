// The six currency operations: balances, messages, the four analytics services, totals and the
// star ladder.
#include <algorithm>

#include "framework/game_debug.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Starts each test with small balances, so that one unit more than the balance is enough for a
// refusal. The tests then compare two records: `journal`, the calls to messages and services in
// their order, and Written(), the keys saved since the snapshot.
class CurrencyTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    lk::Seam<lk::IWeekChallenge>::Replace(&n);
    User().MergeLevel = 4;
    User().Coins = 4;
    User().Diamond = 10;
    User().Star = 4;
    // Taken last, so that nothing from the setup shows up among the written keys.
    Snapshot();
  }
  std::string Trace(const std::string& key, const std::string& field) {
    for (auto& [k, v] : n.lastTrace[key])
      if (k == field) return v;
    return "<none>";
  }
};

TEST_F(CurrencyTest, AShortCoinSpendIsRefusedCountedAndTraced) {
  EXPECT_FALSE(User().UseCoin(5, "Skip"));
  EXPECT_EQ(User().Coins, 4);
  // The refusal saves only its counter; the coin balance is neither changed nor written.
  EXPECT_EQ(Written(), (std::map<std::string, std::string>{{"ResourceNotEnough_1", "1"}}));
  EXPECT_EQ(journal, std::vector<std::string>{"Trace T0B U=uid7 M=1 L=4 TYPE_MONEY=1 R=3 T=1 A1=4 A2=10"});
  User().UseCoin(5, "Skip");
  // T follows the saved counter, so the second refused coin spend reports 2. Diamonds count under
  // a key of their own and start at 1.
  EXPECT_EQ(Trace("T0B", "T"), "2");
  EXPECT_FALSE(User().UseDiamond(11, "Skip"));
  EXPECT_EQ(lk::DB::GetInt("ResourceNotEnough_2"), 1);
}

TEST_F(CurrencyTest, AShortStarSpendRecordsNothing) {
  // Unlike coins and diamonds, a refused star spend leaves no counter and no trace.
  EXPECT_FALSE(User().UseStar(5, "Build"));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Written().empty());
}

TEST_F(CurrencyTest, ZeroSpends) {
  // Spending nothing succeeds early for these two, before any save, message or report.
  EXPECT_TRUE(User().UseDiamond(0, "Skip"));
  EXPECT_TRUE(User().UseCoin(0, "Skip"));
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Written().empty());
  // Stars have no zero shortcut: the whole path runs with 0.
  EXPECT_TRUE(User().UseStar(0, "Build"));
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "App spend_virtual_currency virtual_currency_name=Stars value=0i",
                         "GA Resources:Cost:TotalStars=0",
                         "Msg ON_STAR_USE(0)",
                         "GA Resources:Cost:Stars:Build=0",
                         "Upload",
                         "Res Star Build Use 0 4",
                         "Trace T0G U=uid7 M=1 EVENT=Build L=4 TYPE_MONEY=3 X=1 X_MONEY=0 AFTER_MONEY=4 IS_PAY=0",
                     }));
  EXPECT_EQ(Written(), (std::map<std::string, std::string>{{"UserStar", "4"}, {"TotalCostStars", "0"}}));
}

TEST_F(CurrencyTest, ANegativeSpendIsRefusedOutsideDeveloperModeAndRaisesInIt) {
  // Subtracting a negative amount would raise the balance, so outside developer mode the call is
  // refused without any record.
  EXPECT_FALSE(User().UseCoin(-100, "Dev"));
  EXPECT_EQ(User().Coins, 4);
  EXPECT_TRUE(journal.empty());
  AppAccess::SetDev(true);
  EXPECT_TRUE(User().UseCoin(-100, "Dev"));
  // 4 - (-100) = 104.
  EXPECT_EQ(User().Coins, 104);
  // The trace describes the change as a gain: X is 0, as in the grants below, and the amount is
  // given as positive 100.
  EXPECT_EQ(Trace("T0G", "X"), "0");
  EXPECT_EQ(Trace("T0G", "X_MONEY"), "100");
  EXPECT_TRUE(User().UseStar(-2, "Dev"));
  EXPECT_EQ(User().Star, 6);
}

TEST_F(CurrencyTest, CoinSpendPathInOrder) {
  User().Coins = 60;
  EXPECT_TRUE(User().UseCoin(10, "Shop_BuyCoin1"));
  // The order is part of the check: the message goes out before the reports. The 50 after the
  // slash in the GASum lines is not the balance, although it equals it here; the coin grant below
  // reports 30/50 with a balance of 34.
  EXPECT_EQ(journal,
            (std::vector<std::string>{
                "Msg ON_COIN_USE(10)",
                "App spend_virtual_currency virtual_currency_name=Coins value=10i",
                "GASum Resources:Cost:TotalCoins=10/50",
                "GASum Resources:Cost:Coins:Shop_BuyCoin1=10/50",
                "Upload",
                "Res Coin Shop_BuyCoin1 Use 10 50",
                "Trace T0G U=uid7 M=1 EVENT=Shop_BuyCoin1 L=4 TYPE_MONEY=1 X=1 X_MONEY=10 AFTER_MONEY=50 IS_PAY=0",
            }));
  EXPECT_EQ(Written(), (std::map<std::string, std::string>{{"UserCoin", "50"}, {"TotalCostCoins", "10"}}));
}

TEST_F(CurrencyTest, DiamondSpendPathInOrder) {
  EXPECT_TRUE(User().UseDiamond(6, "SkipCD"));
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "Msg ON_DIAMOND_USE(6)",
                         "Week.OnUseDiamond 6",
                         "App spend_virtual_currency virtual_currency_name=Money value=6i",
                         "GA Resources:Cost:TotalMoney=6",
                         "GA Resources:Cost:Money:SkipCD=6",
                         "Upload",
                         "Res Diamond SkipCD Use 6 4",
                         "Trace T0G U=uid7 M=1 EVENT=SkipCD L=4 TYPE_MONEY=2 X=1 X_MONEY=6 AFTER_MONEY=4 IS_PAY=0",
                     }));
  // One spend of 6 feeds three separate counters besides the balance, which drops from 10 to 4.
  EXPECT_EQ(
      Written(),
      (std::map<std::string, std::string>{
          {"UserDiamond", "4"}, {"PerDayUseDiamond", "6"}, {"TotalSpendDiamond", "6"}, {"TotalCostDiamond", "6"}}));
  lk::Seam<lk::IWeekChallenge>::Replace(nullptr);  // no week challenge: nothing told, the rest as before
  journal.clear();
  EXPECT_TRUE(User().UseDiamond(1, "SkipCD"));
  EXPECT_FALSE(Logged("Week."));
}

TEST_F(CurrencyTest, AddsBelowOneChangeNothing) {
  // The amount is tested before anything else happens, so a negative grant cannot take stars away.
  User().AddCoin(0, "Task", true);
  User().AddStar(-3, "Task", true);
  User().AddMoney(0, "Task");
  EXPECT_TRUE(journal.empty());
  EXPECT_TRUE(Written().empty());
  EXPECT_EQ(User().Coins, 4);
}

// A gain stops at the most a balance holds instead of wrapping round to a negative balance: the
// part that fits is added, saved and reported; a full balance takes nothing; spending still works.
// The lost part is logged even with the game log closed (a player's build).
TEST_F(CurrencyTest, GainsStopAtTheLargestBalance) {
  constexpr int32_t kMax = 2147483647;
  // The flag is global, so it is closed only around the one call whose log line must come through
  // regardless.
  lk::GameDebug::CloseLog = true;
  // Leaves room for 2147483647 - 2147483600 = 47, so of a gain of 100 exactly 47 is added and 53
  // is lost.
  User().Diamond = 2147483600;
  User().AddMoney(100, "Shop_Diamond_100");
  lk::GameDebug::CloseLog = false;
  EXPECT_EQ(std::count_if(infos_.begin(), infos_.end(),
                          [](const std::string& l) {
                            return l.find("Diamonds stop at 2147483647; 53 of a gain of 100 not added") !=
                                   std::string::npos;
                          }),
            1);
  EXPECT_EQ(User().Diamond, kMax);
  EXPECT_EQ(Written()["UserDiamond"], std::to_string(kMax));
  // The report carries the 47 that was added, not the 100 that was asked for.
  EXPECT_TRUE(Logged("Res Diamond Shop_Diamond_100 Add 47 2147483647")) << ::testing::PrintToString(journal);
  journal.clear();
  User().AddMoney(5, "Ads");
  EXPECT_EQ(User().Diamond, kMax);
  EXPECT_TRUE(journal.empty()) << "nothing was added, nothing is reported";
  EXPECT_TRUE(User().UseDiamond(10, "Skip"));
  EXPECT_EQ(User().Diamond, kMax - 10);

  User().Coins = kMax - 1;
  // Only 1 of the 1000 fits; a plain 32-bit sum would overflow here.
  User().AddCoin(1000, "Task", false);
  EXPECT_EQ(User().Coins, kMax);
  User().Star = kMax - 5;
  // The first grant fits exactly and reaches the limit, the second finds no room and must leave
  // the balance as it is.
  User().AddStar(5, "Task", false);
  User().AddStar(5, "Task", false);
  EXPECT_EQ(User().Star, kMax);
  EXPECT_EQ(Written()["UserStar"], std::to_string(kMax));
}

TEST_F(CurrencyTest, CoinGrantPathInOrder) {
  User().AddCoin(30, "", true);
  // The message carries 0 and not the 30 granted. An empty source is named "Empty" in the GASum
  // line but stays empty in the Res line and the trace.
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "Msg ON_COIN_ADD(0)",
                         "App earn_virtual_currency virtual_currency_name=Coins value=30i",
                         "GASum Resources:Get:TotalCoins=30/50",
                         "GASum Resources:Get:Coins:Empty=30/50",
                         "Upload",
                         "Res Coin  Add 30 34",
                         "Trace T0G U=uid7 M=1 EVENT= L=4 TYPE_MONEY=1 X=0 X_MONEY=30 AFTER_MONEY=34 IS_PAY=0",
                     }));
  journal.clear();
  // A source of blanks counts as empty too, and passing false leaves out the message while the
  // reports still go out.
  User().AddCoin(1, "  ", false);
  EXPECT_TRUE(Logged("GASum Resources:Get:Coins:Empty=1/50"));
  EXPECT_FALSE(Logged("Msg"));
}

struct DiamondCase {
  const char* source;
  bool free;
};
class DiamondSourceTest : public CurrencyTest, public ::testing::WithParamInterface<DiamondCase> {};
TEST_P(DiamondSourceTest, PaidSourcesDoNotCountAsFree) {
  User().AddMoney(60, GetParam().source);
  auto w = Written();
  EXPECT_EQ(w["TotalGetDiamond"], "60");
  // A paid source leaves the free total unwritten instead of saving a 0, so the presence of the
  // key is checked and not just its value.
  EXPECT_EQ(w.count("TotalGetFreeDiamond"), GetParam().free ? 1u : 0u);
  EXPECT_EQ(User().TotalGetFreeDiamond(), GetParam().free ? 60 : 0);
  EXPECT_FALSE(Logged("Msg"));  // a diamond grant never notifies
}
// PiggyBankX counts as free, so PiggyBank must be matched as a whole name and not as a prefix. An
// unlisted source such as Default is free as well.
INSTANTIATE_TEST_SUITE_P(Cases, DiamondSourceTest,
                         ::testing::Values(DiamondCase{"PiggyBank", false}, DiamondCase{"Shop_Diamond_60", false},
                                           DiamondCase{"Shop_Package3", false}, DiamondCase{"NoviceGift", false},
                                           DiamondCase{"InfiniteReward_Buy", false}, DiamondCase{"LevelReward", true},
                                           DiamondCase{"PiggyBankX", true}, DiamondCase{"Default", true}));

struct PayCase {
  const char* source;
  // Kept as text, because trace fields are compared as strings.
  const char* isPay;
};
class PayingSourceTest : public CurrencyTest, public ::testing::WithParamInterface<PayCase> {};
TEST_P(PayingSourceTest, TheTraceMarksPayingSources) {
  User().AddCoin(1, GetParam().source, false);
  EXPECT_EQ(Trace("T0G", "IS_PAY"), GetParam().isPay) << GetParam().source;
}
// The Shop_ prefix alone does not make a source a paying one: Shop_Coin10 and Shop_BuyCoin2 give
// 0, while Shop_Package1 and Shop_Extra5 give 1.
INSTANTIATE_TEST_SUITE_P(Cases, PayingSourceTest,
                         ::testing::Values(PayCase{"Shop_Coin10", "0"}, PayCase{"Shop_BuyCoin2", "0"},
                                           PayCase{"Shop_Package1", "1"}, PayCase{"Shop_Extra5", "1"},
                                           PayCase{"NoviceGift", "1"}, PayCase{"BattlePassVIP", "1"},
                                           PayCase{"LevelReward", "0"}, PayCase{"", "0"}));

TEST_F(CurrencyTest, StarGrantPathInOrderWithTheLadder) {
  // Rooms cost ceil(1.5 × 3) = 5, ceil(1.5 × 6) = 9, then 9 each: sums 5, 14, 23.
  n.roomTime = {1.5f};
  // Only two star values serve three rooms, so the third room repeats the last one, as the single
  // time factor is repeated for all of them.
  n.levelStars = {3, 6};
  base.maxRoomCount = 3;
  // 6 stars reach the first sum of 5 but not 14, so only room 0000 is reported. The ladder goes by
  // stars received: the 4 held at the start raise the balance to 10 but not TotalGotStar.
  User().AddStar(6, "Task", true);
  EXPECT_EQ(journal, (std::vector<std::string>{
                         "Msg ON_STAR_ADD(0)",
                         "Week.OnGetStar 6",
                         "App earn_virtual_currency virtual_currency_name=Stars value=6i",
                         "GA Resources:Get:TotalStars=6",
                         "GA Resources:Get:Stars:Task=6",
                         "GA GetStarLadder:0000",
                         "App GetStarLadder_0000",
                         "GA GetStar:Rookie=6",
                         "Upload",
                         "Res Star Task Add 6 10",
                         "Trace T0G U=uid7 M=1 EVENT=Task L=4 TYPE_MONEY=3 X=0 X_MONEY=6 AFTER_MONEY=10 IS_PAY=0",
                     }));
  // LogedStarEvent0 marks the first room as reported, which keeps later grants from reporting it
  // again.
  EXPECT_EQ(Written(),
            (std::map<std::string, std::string>{
                {"UserStar", "10"}, {"TotalGotStar", "6"}, {"LogedStarEvent0", "1"}, {"TotalGetStars", "6"}}));
  // One grant covering the two remaining rooms reports only the lowest unreported one.
  journal.clear();
  // The total becomes 26, past both 14 and 23, yet only 0001 is reported; room 0002 has to wait
  // for another grant.
  User().AddStar(20, "Task", false);
  EXPECT_TRUE(Logged("GA GetStarLadder:0001"));
  EXPECT_FALSE(Logged("GetStarLadder:0002"));
  EXPECT_TRUE(Logged("GA GetStar:NotRookie=20"));
  journal.clear();
  User().AddStar(1, "Task", false);
  EXPECT_TRUE(Logged("GA GetStarLadder:0002"));
  // Max is not sent along with the last room. It takes one more grant, and after that the ladder
  // stays silent.
  EXPECT_FALSE(Logged("Max"));
  journal.clear();
  User().AddStar(1, "Task", false);
  EXPECT_TRUE(Logged("GA GetStarLadder:Max"));
  EXPECT_TRUE(Logged("App GetStarLadder_Max"));
  journal.clear();
  User().AddStar(1, "Task", false);
  EXPECT_FALSE(Logged("GetStarLadder"));
}

TEST_F(CurrencyTest, EachCurrencyMessageCarriesOneInteger) {
  // These calls pass their argument on as a message and touch no balance. ON_DIAMOND_ADD is sent
  // only by its own call here, since a diamond grant does not notify.
  lk::LocalUser::RefreshAddCoin(3);
  lk::LocalUser::RefreshUseCoin(4);
  lk::LocalUser::RefreshAddDiamond(5);
  lk::LocalUser::RefreshUseDiamond(6);
  lk::LocalUser::RefreshAddStar(7);
  lk::LocalUser::RefreshUseStar(8);
  EXPECT_EQ(journal, (std::vector<std::string>{"Msg ON_COIN_ADD(3)", "Msg ON_COIN_USE(4)", "Msg ON_DIAMOND_ADD(5)",
                                               "Msg ON_DIAMOND_USE(6)", "Msg ON_STAR_ADD(7)", "Msg ON_STAR_USE(8)"}));
}

TEST_F(CurrencyTest, WithoutNeighboursBalancesStillChange) {
  // Removes every provided service, including those from SetUp. Messages do not travel through
  // these seams, so they still reach the journal.
  lk::SeamRegistry::ResetAll();
  // Spending the exact balance is allowed and leaves 0.
  EXPECT_TRUE(User().UseCoin(4, "Skip"));
  User().AddStar(2, "Task", true);
  EXPECT_EQ(User().Coins, 0);
  EXPECT_EQ(User().Star, 6);
  EXPECT_EQ(journal, (std::vector<std::string>{"Msg ON_COIN_USE(4)", "Msg ON_STAR_ADD(0)"}));
}

}  // namespace
}  // namespace shelltest
