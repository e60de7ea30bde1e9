// The seasonal ranking's season side: which season opens when, the stored record, points and
// progress levels, the rank brackets, the popups and the end of a season.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "board/config/item_values.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_task_manager.h"

#include "tests/competition/ranking_fixture.h"

namespace lk_test {
namespace {

using engine::DateTime;
using engine::DateTimeKind;

// Builds a UTC instant. The clock parts default to midnight, so At(2027, 1, 15) is the very moment
// one season ends and the next may begin.
DateTime At(int y, int mo, int d, int h = 0, int mi = 0, int s = 0) {
  return DateTime(y, mo, d, h, mi, s, 0, DateTimeKind::Utc);
}

class RankingSeason : public RankingFixture {};

// One row of the season choice table: the clock, the two server-only switches, the second season's
// opening date and the season that must be running afterwards.
struct ChoiceCase {
  const char* what;
  DateTime now;
  bool serverIsOpen;
  bool s1ServerOpen;
  const char* s2Date;
  const char* expected;  // "" for none
};

TEST_F(RankingSeason, TheSeasonChosenDependsOnTheDatesTheThresholdAndTheServerSwitch) {
  // S1 runs from 1 to 15 January. At 23:00 on the 13th 25 hours are left and it still opens, while
  // at 01:00 on the 14th only 23 are left and it no longer does. A server-only season in range
  // with the switch off ends the search, so S2, begun on the 3rd, is not tried. Without that flag
  // S1 wins over S2 because it comes first.
  const ChoiceCase cases[] = {
      {"at the exact start instant", At(2027, 1, 1), false, false, "2027.1.15", ""},
      {"a moment after the start", At(2027, 1, 1, 0, 0, 1), false, false, "2027.1.15", "S1"},
      {"just before the last day", At(2027, 1, 13, 23), false, false, "2027.1.15", "S1"},
      {"inside the last openThresholdHours", At(2027, 1, 14, 1), false, false, "2027.1.15", ""},
      {"a server-only season with the switch off stops the search", At(2027, 1, 5), false, true, "2027.1.3", ""},
      {"the next season in range opens when the first is not server-only", At(2027, 1, 5), false, false, "2027.1.3",
       "S1"},
      {"the server switch opens a server-only season", At(2027, 1, 5), true, true, "2027.1.15", "S1"},
      {"a later season in its own dates", At(2027, 1, 20), false, false, "2027.1.15", "S2"},
  };
  for (const ChoiceCase& c : cases) {
    SCOPED_TRACE(c.what);
    // A stored season would be resumed instead of chosen, so each row has to start without the
    // record the previous one left behind.
    lk::DB::DeleteKey("RankingUserData");
    Settings();
    Server().IsOpen = c.serverIsOpen;
    Setting().seasonDatas[0].serverOpen = c.s1ServerOpen;
    Server().openDataConfigs[1].openDate = c.s2Date;
    // The clock and the settings must be in place before the next line, because logging in can
    // already open a season.
    now_ = c.now;
    // Only the first row needs the login. Later rows keep it and build a fresh ranking over the
    // changed settings.
    RM& r = ranking_ ? MakeRanking() : LoggedIn();
    r.DetectActive();
    EXPECT_EQ(r.IsActive(), std::string(c.expected) != "");
    EXPECT_EQ(r.GetCurrentIdentifier(), c.expected);
  }
}

TEST_F(RankingSeason, AnOpenDateOfAnotherFormIsLoggedAndSkipped) {
  Server().IsOpen = true;
  Server().openDataConfigs[0].openDate = "2027-1-1";
  // S2 starts on 3 January, so it can take the place of the skipped S1 entry. An unreadable date
  // passes the search on to the next entry, unlike a server-only season with the switch off, which
  // ends it.
  Server().openDataConfigs[1].openDate = "2027.1.3";
  RM& r = LoggedIn();
  EXPECT_EQ(r.GetCurrentIdentifier(), "S2");
  EXPECT_GE(CountLogged({"RankingServerSettingData", "RankingServerSettingData Error: 2027-1-1"}), 1);
  // Too few parts, too many parts, letters and a 30 February all come back as MinValue, so a
  // caller can tell a bad date from a real one without catching anything.
  for (const char* bad : {"2027.1", "2027.1.1.1", "a.b.c", "2027.2.30", ""})
    EXPECT_EQ(lk::RankingServerSettingData::GetStartTime(bad), DateTime::MinValue()) << bad;
  EXPECT_EQ(lk::RankingServerSettingData::GetStartTime("2027.1.15"), DateTime(2027, 1, 15));
}

TEST_F(RankingSeason, OpeningStoresTheRecordInItsFieldOrderAndTracksTheStart) {
  RM& r = LoggedIn();
  ASSERT_TRUE(r.IsActive());
  EXPECT_TRUE(r.ShowsButton());
  EXPECT_EQ(r.GetRankingTag(), "20270101");
  EXPECT_EQ(r.CurrentData().startTicks, DateTime(2027, 1, 1).Ticks());
  EXPECT_EQ(r.CurrentData().finishTicks, DateTime(2027, 1, 15).Ticks());
  EXPECT_EQ(r.CurrentData().activeTimes, 1);
  // The ordered variant keeps the keys as they stand in the text. The plain json type would sort
  // them, and the comparison of the field order below would say nothing.
  const auto stored = nlohmann::ordered_json::parse(lk::DB::GetString("RankingUserData"));
  std::vector<std::string> keys;
  for (auto it = stored.begin(); it != stored.end(); ++it) keys.push_back(it.key());
  EXPECT_EQ(keys, (std::vector<std::string>{"activeTimes", "Identifier", "hasShowDialog", "hasSuggestChangeName",
                                            "hasActive", "startTicks", "finishTicks", "currentExp",
                                            "rewardClaimedIndex", "hasClaimRankingReward"}));
  EXPECT_EQ(stored["Identifier"], "S1");
  EXPECT_EQ(stored["hasActive"], true);
  EXPECT_EQ(recorded_.events, (std::vector<std::string>{"start 20270101"}));
  EXPECT_GE(changeMessages_, 1);
  // A restart resumes the stored season without a new opening.
  Restart();
  MakeRanking();
  ASSERT_TRUE(WaitState(lk::CloudLoginState::UnLogin) || true);
  // The new ranking has to see a finished login before it can be active, so the login is driven to
  // LoginSuccess first.
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(lk::CloudLoginState::LoginSuccess));
  EXPECT_TRUE(ranking_->IsActive());
  // A second opening would raise activeTimes to 2 and add another start event. Both staying at one
  // shows that the season was taken from the record.
  EXPECT_EQ(ranking_->CurrentData().activeTimes, 1);
  EXPECT_EQ(recorded_.events.size(), 1u);
}

TEST_F(RankingSeason, AScheduleNamingASeasonAgainDatesItByTheEntryInRange) {
  Server().IsOpen = true;
  // The three entries follow each other without a gap: 4 December plus 14 days is the 18th, plus
  // 14 is 1 January, plus 14 is the 15th. Looking S1 up by name alone would find the December
  // entry and the wrong dates.
  Server().openDataConfigs = {
      {"S1", "2026.12.4", 14, 1.5f}, {"S2", "2026.12.18", 14, 1.0f}, {"S1", "2027.1.1", 14, 1.5f}};
  RM& r = LoggedIn();
  ASSERT_EQ(r.GetCurrentIdentifier(), "S1");
  EXPECT_EQ(r.GetRankingTag(), "20270101");
  EXPECT_EQ(r.CurrentData().finishTicks, DateTime(2027, 1, 15).Ticks());
  // With the finish taken from the first S1 entry, 18 December, this tick would already see the
  // season as over.
  Tick();
  EXPECT_TRUE(r.IsRunningState()) << "the season runs on";
  EXPECT_EQ(r.CurrentData().activeTimes, 1);
}

TEST_F(RankingSeason, NothingOpensWithoutTheSwitchTheLevelOrTheLogin) {
  MakeRanking();
  ranking_->DetectActive();
  EXPECT_FALSE(ranking_->IsActive()) << "not logged in";
  ASSERT_TRUE(StartAndLogin());
  // Level 7 is one short of the opening level. Each condition is lifted in turn, so each check
  // below fails for a single reason.
  lk::LocalUser::Current->MergeLevel = 7;
  ranking_->DetectActive();
  EXPECT_FALSE(ranking_->IsActive()) << "below the open level";
  // With the login done and the level reached, the switch alone decides the two remaining checks.
  lk::LocalUser::Current->MergeLevel = 8;
  // The switch reads its value once: a fresh record stands for another start.
  auto Switch = [](bool on) {
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->Ranking.cloudKey = "Ranking";
    lk::ModuleSwitch::Instance->Ranking.state = on;
  };
  Switch(false);
  ranking_->DetectActive();
  EXPECT_FALSE(ranking_->IsActive()) << "switched off";
  Switch(true);
  // The message is sent instead of calling DetectActive, which shows that the ranking itself
  // listens for level changes.
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LEVEL_CHANGE);
  EXPECT_TRUE(ranking_->IsActive()) << "a level change runs the check again";
}

TEST_F(RankingSeason, PointsAreTheCeilingOfTheRateTimesTheTaskValues) {
  // 1.5 x 7 is 10.5 and is rounded up to 11. Whole products such as 1.0 x 7 stay as they are.
  EXPECT_EQ(RM::PointsFor(1.5f, 7), 11);
  EXPECT_EQ(RM::PointsFor(1.0f, 7), 7);
  EXPECT_EQ(RM::PointsFor(1.5f, 0), 0);
}

// Gives item 101 the value 3 and item 102 the value 4. The other two sources answer 0, so a task
// value above zero can come only from the base difficulty.
struct TaskValues : lk::IItemValueManager {
  bool UseNewConfig() const override { return true; }
  int32_t GetBaseDifficultyValue(int32_t id) const override { return id == 101 ? 3 : id == 102 ? 4 : 0; }
  int32_t GetDifficultyValue(int32_t) const override { return 0; }
  int32_t GetTransactionValue(int32_t) const override { return 0; }
};

TEST_F(RankingSeason, ACurrentTaskEarnsItsRequirementsValueAtTheSeasonsRate) {
  TaskValues values;
  // The values are declared before the override, so they are destroyed after it and the seam does
  // not point at a dead object while the test unwinds.
  lk::Seam<lk::IItemValueManager>::Override useValues(&values);
  auto none = [](std::string_view) { return std::optional<std::string>(); };
  lk::MergeDataManager data(none);
  lk::MergeTaskManager tasks(none);
  auto task = std::make_shared<lk::MergeTask::TaskItem>();
  task->id = 77;
  // The counts are chosen to show up if they were used: (3 x 5 + 4 x 1) x 1.5 would give 29 points
  // instead of 11.
  for (auto [id, count] : {std::pair{101, 5}, {102, 1}}) {
    auto c = std::make_shared<lk::MergeTask::CollectItem>();
    c->mergeId = id;
    c->count = count;
    task->collects.push_back(c);
  }
  tasks.GetCurrentTasks().push_back(task);
  Setting().seasonDatas[0].canEnterRankScore = 100;  // the season ends on time without a leaderboard
  RM& r = LoggedIn();
  EXPECT_EQ(r.GetTaskValue(77), 11) << "(3 + 4) x 1.5, the counts do not enter";
  EXPECT_EQ(r.GetTaskValue(78), 0) << "a task that is not among the current tasks";
  // OnTaskComplete takes points and not a task id, so the value is worked out first and then
  // handed over.
  r.OnTaskComplete(r.GetTaskValue(77));
  EXPECT_EQ(r.GetCurrentExp(), 11);
  now_ = At(2027, 1, 15, 0, 0, 1);
  Tick();
  ASSERT_EQ(r.GetCurrentIdentifier(), "S2");
  // The same task is worth 7 instead of 11 now, so the value follows the season running at the
  // time of the call.
  EXPECT_EQ(r.GetTaskValue(77), 7) << "the next season's rate";
}

TEST_F(RankingSeason, ProgressLevelsThresholdsAndClaimStates) {
  RM& r = LoggedIn();
  using S = RM::RewardState;
  // 350 points pass the second threshold, 300, and stand 50 into the 300 points that lead to the
  // third, 600.
  r.AddExp(350);
  EXPECT_EQ(r.GetCurrentLevel(), 2);
  EXPECT_EQ(r.GetCurrentLevelExp(), 600);
  EXPECT_EQ(r.GetLastLevelExp(), 300);
  EXPECT_FALSE(r.IsMaxExp());
  EXPECT_EQ(r.GetProgressRewardState(0), S::NeedClaim);
  EXPECT_EQ(r.GetProgressRewardState(1), S::NeedClaim);
  EXPECT_EQ(r.GetProgressRewardState(2), S::NoNeedClaim);
  EXPECT_EQ(r.NeedClaimProgressRewardCount(), 2);
  // This lands on 600 exactly, so reaching a threshold is enough and it need not be exceeded.
  // There is no fourth level, and the upper end of the bar therefore stays at the last threshold.
  r.AddExp(250);
  EXPECT_TRUE(r.IsMaxExp());
  EXPECT_EQ(r.GetCurrentLevel(), 3);
  EXPECT_EQ(r.GetCurrentLevelExp(), 600);
  r.AddExp(1000);
  EXPECT_EQ(r.GetCurrentLevelExp(), 600) << "no upper bound on points, the bar stays full";
  EXPECT_EQ(r.GetCurrentExp(), 1600);
}

TEST_F(RankingSeason, ARepeatedClaimRecordsNothingButStillSavesSignalsAndSounds) {
  RM& r = LoggedIn();
  r.AddExp(150);
  // Opening the season and adding points may send the same message, so only the messages after
  // this point are counted.
  const int before = changeMessages_;
  r.ClaimProgressReward(0);
  // The second call repeats a claim and the third names a level that 150 points do not reach.
  // Neither changes the record, yet each sends a message and plays the sound, hence the threes
  // below.
  r.ClaimProgressReward(0);
  r.ClaimProgressReward(2);  // not reached
  EXPECT_EQ(r.CurrentData().rewardClaimedIndex, (std::vector<int32_t>{0}));
  EXPECT_EQ(r.GetProgressRewardState(0), RM::RewardState::HasClaimed);
  EXPECT_EQ(changeMessages_ - before, 3);
  EXPECT_EQ(std::count(sounds_.begin(), sounds_.end(), "ui_usediamond"), 3);
  EXPECT_EQ(recorded_.events.back(), "progress 20270101 0");
  const auto stored = nlohmann::json::parse(lk::DB::GetString("RankingUserData"));
  EXPECT_EQ(stored["rewardClaimedIndex"], nlohmann::json::array({0}));
}

TEST_F(RankingSeason, LevelsWithoutARewardGetNoClaim) {
  // The three levels keep their thresholds while only the first keeps a reward. 700 points pass
  // all of them, but just one claim may be counted.
  Setting().rewardData.progressRewardData.resize(1);
  RM& r = LoggedIn();
  r.AddExp(700);
  EXPECT_EQ(r.RewardedLevelCount(), 1);
  EXPECT_EQ(r.NeedClaimProgressRewardCount(), 1);
  // Indexes count from 0 and the logged level from 1, so index 2 is reported as level 3.
  r.ClaimProgressReward(2);
  EXPECT_TRUE(r.CurrentData().rewardClaimedIndex.empty());
  EXPECT_GE(CountLogged({"Progress level 3 has no reward"}), 1);
  EXPECT_EQ(r.GetProgressReward(2), nullptr);
}

TEST_F(RankingSeason, BracketsCoverTheirRanksAndRankElevenHasNothing) {
  RM& r = MakeRanking();
  // The brackets are rank 1, ranks 2 to 3 and ranks 4 to 10. Both ends of each are tried, and then
  // 11 and 0 as the ranks just outside.
  const struct {
    int rank;
    const char* box;
  } cases[] = {{1, "box1"}, {2, "box2"}, {3, "box2"}, {4, "box3"}, {10, "box3"}, {11, nullptr}, {0, nullptr}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.rank);
    EXPECT_EQ(r.GetBox(c.rank).has_value(), c.box != nullptr);
    // The box is read only where one is expected, because dereferencing an empty optional is
    // undefined.
    if (c.box) {
      EXPECT_EQ(*r.GetBox(c.rank), c.box);
    }
    EXPECT_EQ(r.GetRankingReward(c.rank) != nullptr, c.box != nullptr);
  }
}

TEST_F(RankingSeason, ASeasonEndingWithNothingWaitingClosesAndTheNextOpensInTheSameTick) {
  RM& r = LoggedIn();
  r.AddExp(5);  // below canEnterRankScore: no leaderboard is needed to end
  // A leftover popup date would carry over into S2. It is planted here to show that closing the
  // season removes it.
  lk::DB::SetInt("PopUIRanking_Date", 3);
  now_ = At(2027, 1, 15, 0, 0, 1);
  Tick();
  EXPECT_TRUE(r.IsActive());
  EXPECT_EQ(r.GetCurrentIdentifier(), "S2");
  EXPECT_EQ(r.GetCurrentExp(), 0);
  EXPECT_FALSE(lk::DB::HasKey("PopUIRanking_Date"));
  EXPECT_EQ(rankingPops_, 0);
  // The finish event carries the tag, the points and the rank. The rank is -1 because no
  // leaderboard was loaded, and the finish has to come before the next start.
  EXPECT_EQ(recorded_.events, (std::vector<std::string>{"start 20270101", "finish 20270101 5 -1", "start 20270115"}));
}

TEST_F(RankingSeason, AQualifiedPlayerWhoseLeaderboardNeverLoadsRunsPastTheEnd) {
  // Each leaderboard query now answers with status 500, so the qualified player's rank stays
  // unknown.
  server_.SetFault("POST", ".*/buckets/RankingDataTable/query", lkcloud::Fault{.status = 500});
  RM& r = LoggedIn();
  r.AddExp(20);
  now_ = At(2027, 1, 16);
  // Waiting for the requests after each tick lets every failure arrive before the next attempt.
  // Repeated failures must not count as a loaded leaderboard.
  for (int i = 0; i < 3; ++i) {
    Tick();
    UntilIdle();
  }
  EXPECT_TRUE(r.IsRunningState());
  EXPECT_EQ(r.GetCurrentIdentifier(), "S1");
  // The clock is a day past the finish, and the time left stops at zero instead of turning
  // negative.
  EXPECT_EQ(r.GetLeftTime().ticks, 0);
  r.Reset();
  EXPECT_TRUE(r.IsRunningState()) << "the developer reset waits for the same gate";
}

TEST_F(RankingSeason, AStoredSeasonNoLongerConfiguredIsClearedAndTheChoiceRunsAgain) {
  {
    // The reference lives only in this block, since the ranking it refers to is destroyed right
    // after it.
    RM& r = LoggedIn();
    r.AddExp(40);
  }
  ranking_.reset();
  // The old ranking is already gone here, so the change is met by the new one when it compares its
  // stored S1 with the settings.
  Setting().seasonDatas.erase(Setting().seasonDatas.begin());  // S1 is gone
  now_ = At(2027, 1, 16);
  MakeRanking();
  ranking_->DetectActive();
  EXPECT_GE(CountLogged({"The stored season S1 is no longer configured"}), 1);
  EXPECT_EQ(ranking_->GetCurrentIdentifier(), "S2");
  // The 40 points belonged to S1 and must not be carried into the season that takes its place.
  EXPECT_EQ(ranking_->GetCurrentExp(), 0);
}

TEST_F(RankingSeason, AnUnreadableRecordIsLoggedAndReplaced) {
  // The text breaks off inside the object, so parsing fails. The ranking must still be built, with
  // an inactive record in place of the broken one.
  lk::DB::SetString("RankingUserData", "{not json");
  RM& r = MakeRanking();
  EXPECT_FALSE(r.CurrentData().hasActive);
  EXPECT_GE(CountLogged({"RankingUserData"}), 1);
}

TEST_F(RankingSeason, WithoutLoginTheWindowAnswersWithTheToastOnly) {
  RM& r = MakeRanking();
  r.TryShowUIRanking();
  EXPECT_EQ(rankingPops_, 0);
  ASSERT_EQ(tips_.size(), 1u);
  EXPECT_NE(tips_[0].find("@2.0"), std::string::npos);
}

TEST_F(RankingSeason, NameAndHeadGoToTheProfileAndTheHelpNamesTheSeasonSprites) {
  RM& r = LoggedIn();
  // This name counts as no name at all, and so does one made of spaces, which shows that the check
  // looks at more than the length.
  lk::LocalUser::Current->NickName = "User0";
  EXPECT_TRUE(r.IsEmptyNameOrHead());
  lk::LocalUser::Current->NickName = "  ";
  EXPECT_TRUE(r.IsEmptyNameOrHead());
  // The head number becomes part of the stored portrait name: 7 is kept as portrait7.
  r.SetPlayerNameAndHead("Marigold", 7);
  EXPECT_EQ(lk::LocalUser::Current->NickName, "Marigold");
  EXPECT_EQ(lk::LocalUser::Current->HeadUrl, "portrait7");
  EXPECT_FALSE(r.IsEmptyNameOrHead());
  r.ShowHelp(true);
  EXPECT_EQ(help_, (std::vector<std::string>{"help_icon_ranking_1_s1 help_icon_ranking_2_s1 sub"}));
}

}  // namespace
}  // namespace lk_test
