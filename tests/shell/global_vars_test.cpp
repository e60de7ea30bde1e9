// Game clocks, play time, the rate-us rule, the purchase-user check, the one-way flags and the
// throttled asset release.
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

using engine::DateTime;
using engine::DateTimeKind;
using engine::TimeSpan;

// Runs the game's time rules on three settable clocks: local time, UTC and a count of seconds.
// Tests prepare stored values, launch state or remote flags, call the function, and read back the
// DB, the journal or the getters. Pass moves local time and UTC together and leaves the seconds
// alone, which matter to the asset release. Decisions such as the purchase tag stay in the DB, so
// later calls in a test build on what earlier ones stored, and their order matters.
class GlobalVarsTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The lambdas read the members at each call, so changing local, utc or real takes effect at
    // once.
    lk::GlobalVars::SetClockSource({[this] { return local; }, [this] { return utc; }, [this] { return real; }});
  }
  void TearDown() override {
    // These shared instances are static and would otherwise carry over into the next test.
    lk::ChainSettingData::Instance.reset();
    lk::MergeProjectSetting::m_current.reset();
    ShellTest::TearDown();
  }
  void Pass(double seconds) {
    local = local.AddSeconds(seconds);
    utc = utc.AddSeconds(seconds);
  }
  // Local time is two hours ahead of UTC, so code that mixes up the two gives a visibly wrong
  // result.
  DateTime local{2026, 4, 10, 10, 0, 0, 0, DateTimeKind::Local};
  DateTime utc{2026, 4, 10, 8, 0, 0, 0, DateTimeKind::Utc};
  double real = 5;
};

TEST_F(GlobalVarsTest, ClocksComeFromTheSourceAndShiftOnlyInDeveloperMode) {
  struct Offset : lk::IDevTimeOffset {
    int32_t SkipMinutes() override { return 90; }
  } offset;
  lk::Seam<lk::IDevTimeOffset>::Override provided(&offset);
  // The 90-minute offset is already provided, but without developer mode it must change nothing.
  EXPECT_EQ(lk::GlobalVars::TimeNow(), local);
  EXPECT_EQ(lk::GlobalVars::TimeUtcNow(), utc);
  EXPECT_EQ(lk::GlobalVars::ServerTime().Ticks(), utc.Ticks());  // before a login: local time in UTC
  AppAccess::SetDev(true);
  EXPECT_EQ(lk::GlobalVars::TimeNow(), local.AddMinutes(90));
  EXPECT_EQ(lk::GlobalVars::TimeUtcNow(), utc.AddMinutes(90));
  // The server's difference comes on top of the developer offset: 90 minutes plus 30 seconds.
  n.serverSpan = TimeSpan(0, 0, 30);
  EXPECT_EQ(lk::GlobalVars::ServerTime().Ticks(), utc.AddMinutes(90).AddSeconds(30).Ticks());
  EXPECT_EQ(lk::GlobalVars::ServerTimeSpan().ticks, TimeSpan(0, 0, 30).ticks);
  // The time stamp ignores the developer offset.
  const int64_t expected = (utc.Ticks() - DateTime::kUnixEpochTicks) / TimeSpan::kTicksPerSecond;
  EXPECT_EQ(lk::GlobalVars::TimeStamp(), expected);
}

TEST_F(GlobalVarsTest, PlayTimeMilestonesAreSentLowestFirstOnce) {
  // 2700 s are 45 minutes, which passes the first three milestones. The tag then holds 40, the
  // highest one passed, in minutes, so these are not sent again.
  lk::DB::SetInt("TotalPlayTime", 2700);
  lk::GlobalVars::TryLogPlayTimeEvent();
  EXPECT_EQ(journal, (std::vector<std::string>{"App playgame_time:0", "App playgame_time:1", "App playgame_time:2"}));
  EXPECT_EQ(lk::DB::GetInt("LogPlayTimeTag"), 40);
  journal.clear();
  // 45 + 14 = 59 minutes. The time since the previous call is added to the total, but the next
  // milestone lies at 60.
  Pass(14 * 60);  // 59 minutes
  lk::GlobalVars::TryLogPlayTimeEvent();
  EXPECT_EQ(lk::DB::GetInt("TotalPlayTime"), 59 * 60);
  EXPECT_TRUE(journal.empty());
  Pass(60);
  lk::GlobalVars::TryLogPlayTimeEvent();
  EXPECT_EQ(journal, std::vector<std::string>{"App playgame_time:3"});
  EXPECT_EQ(lk::DB::GetInt("LogPlayTimeTag"), 60);
}

TEST_F(GlobalVarsTest, PausedTimeIsNotCounted) {
  lk::GlobalVars::RefreshPlayTime();  // no mark yet: only marks
  EXPECT_EQ(lk::DB::GetInt("TotalPlayTime", -1), -1);
  lk::DB::SetInt("TotalPlayTime", 100);
  Pass(500);                               // paused
  // Moves the mark to now without adding anything, so the 500 s before it are lost on purpose. The
  // 30 s after it count: 100 + 30 = 130.
  lk::GlobalVars::RefreshCheckPlayTime();  // resume
  Pass(30);
  lk::GlobalVars::RefreshPlayTime();  // pause
  EXPECT_EQ(lk::DB::GetInt("TotalPlayTime"), 130);
  // Counts this run alone, without the 100 s that were stored before.
  EXPECT_EQ(lk::GlobalVars::PlayTime, 30);
  EXPECT_EQ(lk::DB::GetLong("LastCheckPlayTimeTime"), local.Ticks());
}

struct RateCase {
  // With -1 the key is not written, which differs from a stored rating of 0.
  int rateStar;  // -1 absent
  int level;
  bool switchOn;
  bool first, second;
};
// Takes the clocks and cleanup of GlobalVarsTest and adds one RateCase per run.
class RateUsTest : public GlobalVarsTest, public ::testing::WithParamInterface<RateCase> {};
TEST_P(RateUsTest, Decision) {
  const auto& c = GetParam();
  lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
  lk::ModuleSwitch::Instance->RateUs.cloudKey = "RateUs";
  lk::ModuleSwitch::Instance->RateUs.state = c.switchOn;
  if (c.rateStar >= 0) lk::DB::SetInt("RateStar", c.rateStar);
  User().MergeLevel = c.level;
  // Works out both answers from the stored rating, the level and the switch, so these must be in
  // place before the call.
  lk::GlobalVars::DetectPopRateUs();
  EXPECT_EQ(lk::GlobalVars::NeedPopRateUsFirst(), c.first);
  EXPECT_EQ(lk::GlobalVars::NeedPopRateUsSecond(), c.second);
}
// Without a rating the first prompt starts at level 6, and a rating of 3 still allows it. A rating
// of 5 rules it out and leaves the second prompt, from level 7. With the switch off the second
// prompt is due whatever the level or rating, as at level 1 and level 30.
INSTANTIATE_TEST_SUITE_P(Cases, RateUsTest,
                         ::testing::Values(RateCase{-1, 6, true, true, false}, RateCase{-1, 5, true, false, false},
                                           RateCase{3, 8, true, true, false}, RateCase{5, 6, true, false, false},
                                           RateCase{5, 7, true, false, true}, RateCase{-1, 1, false, false, true},
                                           RateCase{5, 30, false, false, true}));

TEST_F(GlobalVarsTest, RateUsIsStoppedByAnUpdateLaunchARatingOrTheRemoteFlag) {
  lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
  lk::ModuleSwitch::Instance->RateUs = {"RateUs", true};
  User().MergeLevel = 10;
  // A launch after an update stores RatedUser, and that stored mark goes on blocking both prompts
  // when the state is Normal again.
  lk::App::installState = lk::App::InstallState::Upgrade;
  lk::GlobalVars::DetectPopRateUs();
  EXPECT_FALSE(lk::GlobalVars::NeedPopRateUsFirst() || lk::GlobalVars::NeedPopRateUsSecond());
  EXPECT_EQ(lk::DB::GetInt("RatedUser"), 1);
  lk::App::installState = lk::App::InstallState::Normal;
  lk::GlobalVars::DetectPopRateUs();
  EXPECT_FALSE(lk::GlobalVars::NeedPopRateUsFirst() || lk::GlobalVars::NeedPopRateUsSecond());

  // Removing the mark brings the first prompt back, which shows that nothing else was holding it
  // and that the remote flag below is what stops it next.
  lk::DB::DeleteKey("RatedUser");
  lk::GlobalVars::DetectPopRateUs();
  EXPECT_TRUE(lk::GlobalVars::NeedPopRateUsFirst());
  Flags().ints["ForceCloseRateUs"] = 1;
  lk::GlobalVars::DetectPopRateUs();
  EXPECT_FALSE(lk::GlobalVars::NeedPopRateUsFirst() || lk::GlobalVars::NeedPopRateUsSecond());
}

TEST_F(GlobalVarsTest, PurchaseCheckWaitsThreeDaysAfterTheInstall) {
  // January 1 is day 1, so adding 99 days gives day 100.
  local = DateTime(2026, 1, 1, 10, 0, 0, 0, DateTimeKind::Local).AddDays(99);  // day 100
  ASSERT_EQ(local.DayOfYear(), 100);
  lk::App::installState = lk::App::InstallState::Install;
  // On the install launch the check merely stores the day from which the wait is counted.
  lk::GlobalVars::PurchaseCheck();
  EXPECT_EQ(lk::DB::GetInt("PurchaseTag_StartCheckDay"), 100);
  lk::App::installState = lk::App::InstallState::Normal;
  // Days 101 and 102 are one and two days after the start. No tag is written yet, and an undecided
  // player counts as a payer.
  for (int day = 101; day <= 102; ++day) {
    local = local.AddDays(1);
    lk::GlobalVars::PurchaseCheck();
    EXPECT_FALSE(lk::DB::HasKey("PurchaseUserTag")) << day;
    EXPECT_TRUE(lk::GlobalVars::IsPurchaseUser());
  }
  // Day 103 is three days after day 100. Nothing was bought, so the decision is no and is stored
  // as 0.
  local = local.AddDays(1);
  lk::GlobalVars::PurchaseCheck();
  EXPECT_EQ(lk::DB::GetInt("PurchaseUserTag", -1), 0);
  EXPECT_FALSE(lk::GlobalVars::IsPurchaseUser());
}

TEST_F(GlobalVarsTest, APurchaseCheckStartedAtTheYearEndIsDecidedInTheNewYear) {
  // The day of the year starts again at 1, so plain subtraction would give 1 - 365 = -364. The
  // wait has to be counted across the year end: day 3 of the new year is three days after day 365.
  local = DateTime(2025, 12, 31, 10, 0, 0, 0, DateTimeKind::Local);  // day 365
  lk::App::installState = lk::App::InstallState::Install;
  lk::GlobalVars::PurchaseCheck();
  lk::App::installState = lk::App::InstallState::Normal;
  EXPECT_EQ(lk::DB::GetInt("PurchaseTag_StartCheckDay"), 365);
  for (int day = 1; day <= 2; ++day) {
    local = local.AddDays(1);
    lk::GlobalVars::PurchaseCheck();
    EXPECT_FALSE(lk::DB::HasKey("PurchaseUserTag")) << day;
  }
  local = local.AddDays(1);  // day 3 of 2026
  lk::GlobalVars::PurchaseCheck();
  EXPECT_EQ(lk::DB::GetInt("PurchaseUserTag", -1), 0);
}

TEST_F(GlobalVarsTest, APurchaseMakesAPayerEvenAfterANoDecision) {
  lk::DB::SetInt("PurchaseUserTag", 0);
  lk::GlobalVars::PurchaseCheck();
  EXPECT_EQ(lk::DB::GetInt("PurchaseUserTag"), 0);  // decided before, nothing new
  // A stored no is not final: a purchase total above zero turns it into a yes at the next check.
  n.totalPurchase = 4.99;
  lk::GlobalVars::PurchaseCheck();
  EXPECT_EQ(lk::DB::GetInt("PurchaseUserTag"), 1);
  EXPECT_TRUE(lk::GlobalVars::IsPurchaseUser());
  lk::GlobalVars::SetIsPurchaseUser(false);  // the first "yes" is not undone
  EXPECT_EQ(lk::DB::GetInt("PurchaseUserTag"), 1);
}

TEST_F(GlobalVarsTest, OneWayFlags) {
  EXPECT_FALSE(lk::GlobalVars::IsLowerPriceBagUser());
  lk::GlobalVars::SetIsLowerPriceBagUser(false);
  EXPECT_TRUE(lk::GlobalVars::IsLowerPriceBagUser());  // the setter always writes 1

  EXPECT_FALSE(lk::GlobalVars::GotBasketUser());
  lk::ChainSettingData::Instance = std::make_shared<lk::ChainSettingData>();
  // The new rule alone makes the player count, before the setter has been called.
  lk::ChainSettingData::Instance->isNewRule = true;
  EXPECT_TRUE(lk::GlobalVars::GotBasketUser());
  lk::ChainSettingData::Instance->isNewRule = false;
  // The rule is off again, so the true below has to come from storage. As above, the argument
  // false does not clear it.
  lk::GlobalVars::SetGotBasketUser(false);
  EXPECT_TRUE(lk::GlobalVars::GotBasketUser());

  lk::MergeProjectSetting::m_current = std::make_shared<lk::KsProject>();
  lk::MergeProjectSetting::m_current->code = 305;
  EXPECT_TRUE(lk::GlobalVars::CanGetUpgrade30200Reward());
  // Setting true ends the offer instead of opening it: the getter is false from here on.
  lk::GlobalVars::SetCanGetUpgrade30200Reward(true);
  EXPECT_FALSE(lk::GlobalVars::CanGetUpgrade30200Reward());
  lk::MergeProjectSetting::m_current->code = 319;
  // Stores 0 for the gift so that the project code 319, and not the earlier call, is what denies
  // the reward.
  lk::DB::SetInt("GetUpgradeGift30200", 0);
  EXPECT_FALSE(lk::GlobalVars::CanGetUpgrade30200Reward());

  EXPECT_FALSE(lk::GlobalVars::ResetContainerBagPerDay());
  lk::GlobalVars::SetResetContainerBagPerDay(true);
  EXPECT_TRUE(lk::GlobalVars::ResetContainerBagPerDay());
  // -1 means that no start day has been stored.
  EXPECT_EQ(lk::GlobalVars::StartCheckDay(), -1);
}

TEST_F(GlobalVarsTest, TheLineChangeNoticeWaitsOnlyForUpdatedPlayers) {
  lk::App::isVersionNewUser = true;
  EXPECT_FALSE(lk::GlobalVars::WaittingLineChangeNotice());
  // Asking once already stores the answer 0 for a player who is new in this version.
  EXPECT_EQ(lk::DB::GetInt("WaittingLineChangeNotice", -1), 0);
  lk::App::isVersionNewUser = false;
  // The stored 0 would answer for the updated player too, so it has to go before the second case.
  lk::DB::DeleteKey("WaittingLineChangeNotice");
  EXPECT_TRUE(lk::GlobalVars::WaittingLineChangeNotice());
  lk::GlobalVars::SetWaittingLineChangeNotice(false);
  EXPECT_FALSE(lk::GlobalVars::WaittingLineChangeNotice());
}

TEST_F(GlobalVarsTest, AssetsAreReleasedAtMostOncePerTenMinutes) {
  int releases = 0;
  // Replaces the real release with a counter, so the test sees how often it is let through.
  lk::GlobalVars::ReleaseUnusedAssets = [&] { ++releases; };
  lk::GlobalVars::UnloadUnUseAssets();
  EXPECT_EQ(releases, 1);  // the first call always releases
  // Exactly 600 s after the first release is still too early; the next second makes it 601 and
  // lets the second one through.
  real += 600;
  lk::GlobalVars::UnloadUnUseAssets();
  EXPECT_EQ(releases, 1);
  real += 1;
  lk::GlobalVars::UnloadUnUseAssets();
  EXPECT_EQ(releases, 2);
  // 300 s after the second release. The wait restarts with each release, so counting from the
  // first one would wrongly allow this call.
  real += 300;
  lk::GlobalVars::UnloadUnUseAssets();
  EXPECT_EQ(releases, 2);
  EXPECT_EQ(lk::GlobalVars::GetDeviceId(), "device-1");
}

}  // namespace
}  // namespace shelltest
