// The free-play windows from local midnight, the play counts they reset, the guide flag and the
// modes' opening rules, across midnight and across a restart.
#include "timed_fixture.h"

#include "framework/message_name.h"
#include "hud/activity_manager.h"

namespace timedtest {
namespace {

using M = lk::TimeMergeManager;
using CDType = lk::CountDownManager::CountDownType;

int64_t At(int h, int m, int s) { return engine::DateTime(2026, 3, 2, h, m, s).Ticks(); }

TEST_F(TimedTest, AWindowEndsAtTheFirstBoundaryAfterNowOrAtMidnight) {
  struct Case {
    double interval;
    int h, m, s;
    double seconds;
  };
  const Case cases[] = {
      {360, 13, 10, 0, 4 * 3600 + 50 * 60},  // to 18:00
      {360, 23, 59, 50, 10},                 // the 24:00 boundary is the fallback, not a tested one
      {360, 0, 0, 0, 6 * 3600},              // a boundary equal to now is not later than now
      {240, 20, 30, 0, 3.5 * 3600},          // after the last boundary, 20:00, the window runs to midnight
      {300, 15, 0, 1, 9 * 3600 - 1},         // n = 4 tests 05:00, 10:00, 15:00 only
      {300, 14, 0, 0, 3600},
      {0, 13, 10, 0, 10 * 3600 + 50 * 60},  // no interval: midnight, with no 1440 / 0 formed
      {-5, 13, 10, 0, 10 * 3600 + 50 * 60},
      {1e-30, 13, 10, 0, 0},                   // a vanishing interval answers at once, without a walk
      {2000, 13, 10, 0, 10 * 3600 + 50 * 60},  // an interval above a day never finds a boundary
  };
  for (const Case& c : cases) {
    const double got = M::WindowSeconds(c.interval, At(c.h, c.m, c.s));
    if (c.interval == 1e-30)
      EXPECT_TRUE(got >= 0 && got <= 86400) << got;
    else
      EXPECT_NEAR(got, c.seconds, 1e-3) << c.interval << " at " << c.h << ":" << c.m << ":" << c.s;
  }
}

TEST_F(TimedTest, TheNormalWindowAt1310ReadsItsHoursAndItsCompletionFreesThePlay) {
  M::SetPlayTime(M::TimeMerge, 3);
  M::InitCountDown(M::TimeMerge);
  EXPECT_EQ(M::GetPlayTime(M::TimeMerge), 0);  // a window's start frees the play
  EXPECT_EQ(M::GetTimeStr(M::TimeMerge), "04h 50m");
  M::AddPlayTime(M::TimeMerge);
  EXPECT_EQ(M::GetPlayTime(M::TimeMerge), 1);

  int refreshes = 0;
  int owner = 0;
  lk::MessageCenter::AddListener(lk::MessageName::ON_SUBGAMEBOARD_REFRESH,
                                 lk::MessageCenter::MessageNoParam(&owner, [&refreshes] { ++refreshes; }));
  // A restart keeps the countdown; only the HUD's InitCountDown re-arms its completion.
  NewCountdowns();
  M::InitCountDown(M::TimeMerge);
  EXPECT_EQ(M::GetPlayTime(M::TimeMerge), 1);
  engine::Clock::Get().Advance(4 * 3600 + 49 * 60 + 30);
  Cd().Update();
  EXPECT_EQ(M::GetTimeStr(M::TimeMerge), "00m 30s");
  engine::Clock::Get().Advance(31);
  Cd().Update();
  EXPECT_EQ(M::GetPlayTime(M::TimeMerge), 0);
  EXPECT_EQ(refreshes, 1);
  // The next window starts only when the HUD asks again, a second into the 18:00 window.
  EXPECT_EQ(M::GetTimeStr(M::TimeMerge), "");
  M::InitCountDown(M::TimeMerge);
  EXPECT_EQ(M::GetTimeStr(M::TimeMerge), "05h 59m");
}

TEST_F(TimedTest, AWindowStartedJustBeforeMidnightEndsAtMidnight) {
  engine::Clock::Get().SetUtcNow(engine::DateTime(2026, 3, 2, 23, 59, 50, 0, engine::DateTimeKind::Utc));
  M::InitCountDown(M::TimeMergeChallenge);
  EXPECT_EQ(M::GetTimeStr(M::TimeMergeChallenge), "00m 10s");
  M::AddPlayTime(M::TimeMergeChallenge);
  engine::Clock::Get().Advance(11);
  Cd().Update();
  EXPECT_EQ(M::GetPlayTime(M::TimeMergeChallenge), 0);
  M::InitCountDown(M::TimeMergeChallenge);
  EXPECT_EQ(M::GetTimeStr(M::TimeMergeChallenge), "05h 59m");
}

TEST_F(TimedTest, TheChallengeOpensOnlyWithABestScoreAndAboveTheNormalMode) {
  lk::ActivityManager::Instance = nullptr;  // no calendar: both activities count as open
  EXPECT_TRUE(M::IsActive(M::TimeMerge));
  EXPECT_FALSE(M::IsActive(M::TimeMergeChallenge));
  lk::LocalUser::Current->TimeMergeScore = 1;
  EXPECT_TRUE(M::IsActive(M::TimeMergeChallenge));
  lk::LocalUser::Current->MergeLevel = 4;
  EXPECT_FALSE(M::IsActive(M::TimeMerge));
  EXPECT_FALSE(M::IsActive(M::TimeMergeChallenge));
  EXPECT_FALSE(M::IsActive(M::Max));
}

TEST_F(TimedTest, TheGuideFlagLastsOneLoginDayAndAnUnknownModeLogsItsInterval) {
  M::SetPopedToday(M::TimeMerge, true);
  EXPECT_TRUE(M::PopedToday(M::TimeMerge));
  M::PreDayLogic();
  EXPECT_FALSE(M::PopedToday(M::TimeMerge));
  EXPECT_EQ(M::GetInterval(5), 0);
  ASSERT_EQ(errors.size(), 1u);
  EXPECT_NE(errors[0].find("未配置5的刷新间隔!"), std::string::npos);
}

}  // namespace
}  // namespace timedtest
