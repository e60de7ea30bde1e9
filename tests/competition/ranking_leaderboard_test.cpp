// The seasonal ranking's leaderboard against the local cloud server: the list query, the
// player's own row found, created or uploaded, the local sort and rank, the daily and
// end-of-season popups that wait for it, and the request tracker.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "tests/competition/ranking_fixture.h"

namespace lk_test {
namespace {

// S1's start day, 2027.1.1, as the rows carry it; S2's is 20270115.
constexpr const char* kTag = "20270101";

class RankingLeaderboard : public RankingFixture {
 protected:
  // Logged in with `exp` points and one load done.
  RM& Loaded(int exp) {
    // Points go in before the tick so that the load it starts already ranks the player with them.
    // Rows have to be seeded before this call, because the load finishes inside it.
    RM& r = LoggedIn();
    r.AddExp(exp);
    Tick();
    EXPECT_TRUE(UntilIdle());
    return r;
  }
  std::vector<nlohmann::json> Queries() const {
    std::vector<nlohmann::json> out;
    // Parsing with exceptions off turns a malformed body into a discarded value, which is_object
    // rejects. Bodies without a bucketQuery drop out, and the rest stay in sending order.
    for (const std::string& b : LeaderboardBodies("POST"))
      if (auto j = nlohmann::json::parse(b, nullptr, false); j.is_object() && j.contains("bucketQuery"))
        out.push_back(j);
    return out;
  }
  std::vector<std::string> RankIds() const {
    std::vector<std::string> out;
    for (const auto& u : ranking_->GetRankingUsers()) out.push_back(u->userId());
    return out;
  }
};

TEST_F(RankingLeaderboard, TheListQueryAsksForTheSeasonsTopScoresUpToTheRankedPlaces) {
  // The row with 500 points belongs to S2 and would come first if the tag were not part of the
  // query.
  SeedRows({Row(kTag, "a", 50), Row(kTag, "b", 90), Row("20270115", "c", 500)});
  RM& r = Loaded(20);
  const auto queries = Queries();
  ASSERT_FALSE(queries.empty());
  const auto& q = queries.front();
  EXPECT_EQ(q["bucketQuery"]["clause"]["field"], "rankingTag");
  EXPECT_EQ(q["bucketQuery"]["clause"]["value"], kTag);
  EXPECT_EQ(q["bucketQuery"]["orderBy"], "userScore");
  EXPECT_EQ(q["bucketQuery"]["descending"], true);
  EXPECT_EQ(q["bestEffortLimit"], 100);
  EXPECT_TRUE(r.HasGotRankingUsers());
  const std::string me = r.CloudUserId();
  // Scores 90 and 50 come from the server; the player's 20 is not among the seeded rows, so the
  // manager sorts the local player in.
  EXPECT_EQ(RankIds(), (std::vector<std::string>{"b", "a", me}));
  EXPECT_EQ(r.GetLocalRanking(), 3);
  EXPECT_TRUE(r.IsInRanking());
  EXPECT_EQ(connectedMessages_, 1);
}

TEST_F(RankingLeaderboard, TheLimitIsClampedAndLoggedOutsideOneTo300) {
  RM& r = MakeRanking();
  const struct {
    int userCount, limit;
    const char* logged;
  } cases[] = {
      {500, 300, "查询用户数不能大于300：500"}, {300, 300, nullptr}, {1, 1, nullptr}, {0, 1, "must be at least 1"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.userCount);
    // Cleared for each case so that the count covers this call alone; a case with nothing to log
    // counts messages naming RankingManager and expects none.
    log_.clear();
    Setting().userCount = c.userCount;
    EXPECT_EQ(r.RankingUserCount(), c.limit);
    const int expected = c.logged ? 1 : 0;
    EXPECT_EQ(CountLogged({c.logged ? c.logged : "RankingManager"}), expected);
  }
}

TEST_F(RankingLeaderboard, AnAbsentRankedPlayerIsLookedUpThenCreatedOnce) {
  SeedRows({Row(kTag, "a", 50)});
  RM& r = Loaded(20);
  const std::string me = r.CloudUserId();
  // The lookup: both the tag and the player, lowest score first.
  const auto queries = Queries();
  // The first query is the list; the player is missing from it, so the second looks for the row by
  // tag and player.
  ASSERT_GE(queries.size(), 2u);
  const auto& find = queries[1]["bucketQuery"];
  EXPECT_EQ(find["clause"]["type"], "and");
  EXPECT_EQ(find["orderBy"], "userScore");
  EXPECT_EQ(find["descending"], false);
  EXPECT_FALSE(queries[1].contains("bestEffortLimit"));
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 2u);
  // The next load finds the row: nothing more is created or sent.
  server_.ClearRequests();
  now_ = now_.AddSeconds(61);
  Tick();
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 2u);
  ASSERT_TRUE(r.ServerSelfRankingUser());
  EXPECT_EQ(r.ServerSelfRankingUser()->userScore(), 20);
  EXPECT_EQ(r.ServerSelfRankingUser()->userName(), "Tester");
  EXPECT_EQ(r.ServerSelfRankingUser()->userHead(), "portrait3");
  EXPECT_EQ(connectedMessages_, 1) << "one connection message per leaderboard state";
}

TEST_F(RankingLeaderboard, NoRowIsCreatedWithoutPointsOrOutsideTheRankedPlaces) {
  Setting().userCount = 2;
  // With the entry score at 0 the load runs even for a player without points; the usual 10 would
  // keep it from starting.
  Setting().seasonDatas[0].canEnterRankScore = 0;
  SeedRows({Row(kTag, "a", 50), Row(kTag, "b", 40)});
  RM& r = Loaded(0);
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 2u) << "no points";
  // Ten points put the player behind 50 and 40, third where two places are ranked.
  r.AddExp(10);
  now_ = now_.AddSeconds(61);
  Tick();
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(r.GetLocalRanking(), 3);
  EXPECT_FALSE(r.IsInRanking());
  EXPECT_EQ(r.GetRankingUsersCount(), 3) << "the unranked own row is shown last";
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 2u) << "outside the ranked places";
}

TEST_F(RankingLeaderboard, APlayerSortedIntoAFullListPushesTheLastRowOut) {
  Setting().userCount = 2;
  SeedRows({Row(kTag, "a", 50), Row(kTag, "b", 40)});
  // 45 fits between 50 and 40: the player takes place 2 and b leaves the local list, while b's row
  // stays on the server, giving three rows there.
  RM& r = Loaded(45);
  EXPECT_EQ(r.GetLocalRanking(), 2);
  EXPECT_EQ(r.GetRankingUsersCount(), 2);
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 3u) << "a ranked player's row is created";
  // No tick follows, so the move from place 2 to 1 with 145 points comes from the local sort and
  // not from a load.
  r.AddExp(100);
  EXPECT_EQ(r.GetLocalRanking(), 1) << "points re-sort the local list";
}

TEST_F(RankingLeaderboard, TheListPathUploadsALowerLocalScoreOverAHigherStoredOne) {
  RM& r = LoggedIn();
  // The player's id is taken after login, so the own row is seeded here and not before LoggedIn.
  const std::string me = r.CloudUserId();
  SeedRows({Row(kTag, me, 80), Row(kTag, "a", 60)});
  r.AddExp(30);
  Tick();
  ASSERT_TRUE(UntilIdle());
  ASSERT_TRUE(r.ServerSelfRankingUser());
  const auto puts = LeaderboardBodies("PUT");
  const auto posts = LeaderboardBodies("POST");
  bool uploaded = false;
  // The upload may go out as PUT or POST, so both are searched; the text includes the space after
  // the colon because bodies are kept as sent.
  for (const auto& b : puts) uploaded = uploaded || b.find("\"userScore\": 30") != std::string::npos;
  for (const auto& b : posts) uploaded = uploaded || b.find("\"userScore\": 30") != std::string::npos;
  EXPECT_TRUE(uploaded);
  EXPECT_EQ(r.GetLocalRanking(), 2);
}

TEST_F(RankingLeaderboard, AScoreAtTheMaximumIsNeverSent) {
  Setting().seasonDatas[0].maxScore = 100;
  RM& r = LoggedIn();
  // The limit itself is already refused: 100 points against a maxScore of 100.
  r.AddExp(100);
  Tick();
  ASSERT_TRUE(UntilIdle());
  EXPECT_EQ(server_.ObjectCount("RankingDataTable"), 0u);
  EXPECT_EQ(CountLogged({"RankingCloudManager", "作弊用户，上传分数失败：100"}), 1);
}

TEST_F(RankingLeaderboard, DuplicateOwnRowsAreDeletedKeepingTheLowest) {
  RM& r = LoggedIn();
  const std::string me = r.CloudUserId();
  // Rows of the player that the list does not return (the list holds one place only).
  Setting().userCount = 1;
  // The 900 fills the single place, so the rows with 5 and 7 are met only by the lookup, which
  // sorts lowest first and so puts the 5 in front.
  SeedRows({Row(kTag, "a", 900), Row(kTag, me, 5), Row(kTag, me, 7)});
  r.AddExp(12);
  Tick();
  ASSERT_TRUE(UntilIdle());
  // Three seeded rows become two: a's and one of the player's. The deletion is waited for
  // separately from the manager's own requests.
  ASSERT_TRUE(PumpUntil([&] { return server_.ObjectCount("RankingDataTable") == 2u; }, 5));
  ASSERT_TRUE(r.ServerSelfRankingUser());
  EXPECT_EQ(r.ServerSelfRankingUser()->userScore(), 12) << "the lowest kept, raised to the local points";
}

TEST_F(RankingLeaderboard, NoAutomaticLoadWhileTheWindowShowsOrWithinTheInterval) {
  RM& r = Loaded(20);
  const size_t after = Queries().size();
  now_ = now_.AddSeconds(60);
  Tick();
  EXPECT_EQ(Queries().size(), after) << "exactly the interval is not past it";
  windowShown_ = true;
  // 65 seconds since the load, so the interval has passed and the open window is the one thing
  // holding the next load back.
  now_ = now_.AddSeconds(5);
  Tick();
  EXPECT_EQ(Queries().size(), after) << "the window shows";
  windowShown_ = false;
  Tick();
  ASSERT_TRUE(UntilIdle());
  EXPECT_GT(Queries().size(), after);
  EXPECT_EQ(connectedMessages_, 1);
  (void)r;
}

TEST_F(RankingLeaderboard, TheDailyPopupWaitsForTheFirstLoadAndStoresTheDay) {
  RM& r = LoggedIn();
  ASSERT_TRUE(lk::MapPopManager::IsRegistered("UIRanking"));
  lk::MapPopManager::CheckPopWindow();
  ASSERT_FALSE(lk::MapPopManager::Pending().empty());
  EXPECT_FALSE(lk::MapPopManager::Pending().front()->m_condition()) << "no load yet";
  r.AddExp(20);
  Tick();
  ASSERT_TRUE(UntilIdle());
  lk::MapPopManager::CheckPopWindow();
  lk::MapPopManager::PopItem* item = nullptr;
  for (auto* p : lk::MapPopManager::Pending())
    if (p->GetName() == "UIRanking") item = p;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetPriority(), lk::MapPopManager::PopPriority::High);
  EXPECT_EQ(item->GetOrder(), 103);
  EXPECT_TRUE(item->m_condition());
  item->Pop();
  EXPECT_EQ(rankingPops_, 1);
  EXPECT_EQ(lk::DB::GetInt("PopUIRanking_Date"), 5);
}

TEST_F(RankingLeaderboard, ARankedPlayerEndsThroughTheFinishPopupAndClosingTheWindowClosesTheSeason) {
  SeedRows({Row(kTag, "a", 50)});
  RM& r = Loaded(20);
  ASSERT_TRUE(r.IsInRanking());
  lk::MapPopManager::Reset();  // the daily entry has opened and gone
  // S1's fourteen days end at midnight of the fifteenth; this is one second later.
  now_ = engine::DateTime(2027, 1, 15, 0, 0, 1, 0, engine::DateTimeKind::Utc);
  Tick();
  EXPECT_TRUE(r.IsFinish());
  EXPECT_TRUE(r.IsNeedClaimRankingRewards());
  lk::MapPopManager::CheckPopWindow();
  lk::MapPopManager::PopItem* item = nullptr;
  for (auto* p : lk::MapPopManager::Pending())
    if (p->GetName() == "UIRanking") item = p;
  ASSERT_NE(item, nullptr);
  EXPECT_EQ(item->GetOrder(), 98);
  item->Pop();
  EXPECT_EQ(rankingPops_, 1);
  r.ClaimRankingReward();
  r.OnRankingWindowHidden();
  EXPECT_FALSE(r.IsFinish());
  EXPECT_EQ(r.GetCurrentIdentifier(), "S2");
  EXPECT_EQ(recorded_.events[1], "finish 20270101 20 2");
}

TEST_F(RankingLeaderboard, AWindowOpenedByTheDailyEntryAfterTheEndStillClosesTheSeason) {
  SeedRows({Row(kTag, "a", 50)});
  RM& r = Loaded(20);
  // The daily entry still waits at the end: the end entry of the same name is not queued.
  now_ = engine::DateTime(2027, 1, 15, 0, 0, 1, 0, engine::DateTimeKind::Utc);
  Tick();
  ASSERT_TRUE(r.IsFinish());
  // Hiding the window is enough to close the season and start S2, without the end popup having
  // opened it.
  r.OnRankingWindowHidden();
  EXPECT_FALSE(r.IsFinish());
  EXPECT_TRUE(r.IsActive());
  EXPECT_EQ(r.GetCurrentIdentifier(), "S2");
}

TEST_F(RankingLeaderboard, ClearingForgetsTheLeaderboardState) {
  SeedRows({Row(kTag, "a", 50)});
  RM& r = Loaded(20);
  r.ClearCloudData();
  EXPECT_FALSE(r.HasGotRankingUsers());
  EXPECT_TRUE(r.GetRankingUsers().empty());
  EXPECT_FALSE(r.ServerSelfRankingUser());
  EXPECT_EQ(r.GetLocalRanking(), -1);
}

// ---- The request tracker

class RankingCloudDataState : public ::testing::Test {
 protected:
  void SetUp() override {
    lk::GlobalVars::SetClockSource({[this] { return now_; }, [this] { return now_; }, [] { return 0.0; }});
  }
  void TearDown() override { lk::GlobalVars::SetClockSource({}); }
  engine::DateTime now_{engine::DateTime(2027, 3, 1, 12, 0, 0, 0, engine::DateTimeKind::Utc)};
};

TEST_F(RankingCloudDataState, RefreshIsDueByStateIntervalAndPredicate) {
  using S = lk::CloudDataState::RequestState;
  std::vector<S> told;
  // Interval of 60 seconds; the callback notes the states the tracker reports.
  lk::CloudDataState state(60, [&](S s) { told.push_back(s); });
  EXPECT_TRUE(state.NeedRefresh()) << "never refreshed";
  state.SetState(S::Requesting);
  EXPECT_FALSE(state.NeedRefresh());
  state.SetState(S::RequestSuccess);
  now_ = now_.AddSeconds(3600);
  EXPECT_FALSE(state.NeedRefresh()) << "a success stands however long ago";
  // ResetState makes a refresh possible again but keeps the time of the last success, so the
  // interval is measured from there: 3600 seconds are well over 60.
  state.ResetState();
  EXPECT_TRUE(state.NeedRefresh()) << "an hour after the success";
  state.SetState(S::RequestSuccess);
  state.ResetState();
  now_ = now_.AddSeconds(59);
  EXPECT_FALSE(state.NeedRefresh());
  // Here exactly 60 seconds is enough, unlike the manager's automatic load, which needs more than
  // its interval.
  now_ = now_.AddSeconds(1);
  EXPECT_TRUE(state.NeedRefresh());
  // Three SetState calls, three reports; ResetState adds none.
  EXPECT_EQ(told, (std::vector<S>{S::Requesting, S::RequestSuccess, S::RequestSuccess}));

  lk::CloudDataState failed(60);
  // A failure leaves no success time to measure from, so the interval does not delay the retry.
  failed.SetState(S::RequestFail);
  EXPECT_TRUE(failed.NeedRefresh()) << "no success yet";
  // A predicate returning false outweighs even a tracker that never refreshed, and the state ends
  // at Checked.
  lk::CloudDataState refused(0, nullptr, [] { return false; });
  EXPECT_FALSE(refused.NeedRefresh());
  EXPECT_EQ(refused.GetState(), S::Checked);
  lk::CloudDataState ignoring(60);
  ignoring.SetState(S::RequestSuccess);
  ignoring.ResetState();
  // No time has passed since the success, so the flag alone makes this due.
  ignoring.SetIgnoreInterval(true);
  EXPECT_TRUE(ignoring.NeedRefresh());
}

}  // namespace
}  // namespace lk_test
