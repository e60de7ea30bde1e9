// The batched resource changes on the virtual clock, the accumulators' commit windows and stored
// form, the first-sight trackers, and what becomes of stored texts that do not read.
#include <gtest/gtest.h>

#include "analytics_fixture.h"
#include "engine/prefs.h"
#include "framework/db.h"
#include "shell/global_vars.h"

namespace {

using lk::EventAnalyticsUtils;
using lk::MergeEventAnalytics;
using lk::TAAccumulate;
using lk_test::AnalyticsTest;

class Counters : public AnalyticsTest {};

// Sums and balances live in two preference records, the second with the suffix "_after". With the
// switch off neither is created, so no change is held back for a later send.
TEST_F(Counters, WithTheOptimisationOffNothingIsAccumulated) {
  facts->optimizeOn = false;
  MergeEventAnalytics::Track_resource_change("Coin", "Dev", "Add", 10, 110);
  EXPECT_TRUE(sdk->calls.empty());
  EXPECT_FALSE(engine::Prefs::Get().HasKey("TAresource_change"));
  EXPECT_FALSE(engine::Prefs::Get().HasKey("TAresource_change_after"));
}

TEST_F(Counters, AWindowOfChangesBecomesOneEventPerKeyWithItsSumAndLatestBalance) {
  // Both durations are equal, so the window is 60 s whichever of them applies.
  Settings().newUserDuration = 60;
  Settings().oldUserDuration = 60;
  MergeEventAnalytics::Track_resource_change("Coin", "Dev", "Add", 10, 110);
  Advance(10);
  MergeEventAnalytics::Track_resource_change("Coin", "Dev", "Add", 5, 115);
  EXPECT_TRUE(sdk->calls.empty());
  // The window opened with the first change, so 70 s have passed by now. The Heart call finds it
  // over, adds its own change first and then sends, which is why two events go out and not one.
  Advance(60);
  MergeEventAnalytics::Track_resource_change("Heart", "Auto", "Add", 1, 6);
  const auto sent = sdk->Events("resource_change");
  ASSERT_EQ(sent.size(), 2u);
  // The Coin changes share one key, so 10 + 5 gives 15, while the balance is replaced, not summed:
  // 115. The comparison also fixes the order of the properties.
  EXPECT_EQ(sent[0].properties, (nlohmann::ordered_json{{"resource_type", "Coin"},
                                                        {"change_reason", "Dev"},
                                                        {"change_type", "Add"},
                                                        {"change_num", 15},
                                                        {"change_after", 115}}));
  EXPECT_EQ(sent[1].properties["resource_type"], "Heart");
  EXPECT_EQ(sent[1].properties["change_num"], 1);
  EXPECT_EQ(sent[1].properties["change_after"], 6);

  const auto sums = nlohmann::json::parse(engine::Prefs::Get().GetString("TAresource_change"));
  EXPECT_EQ(sums["commitTimes"], 1);
  // The commit time becomes the start of the next window, and the sent sums are removed so that
  // they are not reported twice.
  EXPECT_EQ(sums["lastCommitTime"], lk::GlobalVars::TimeNow().Ticks());
  EXPECT_TRUE(sums["commitData"]["keys"].empty());
  const auto after = nlohmann::json::parse(engine::Prefs::Get().GetString("TAresource_change_after"));
  // A key joins type, reason and change with "&". The balances stay after the send and are
  // overwritten by the next change of the same key.
  EXPECT_EQ(after["commitData"]["keys"], (nlohmann::json{"Coin&Dev&Add", "Heart&Auto&Add"}));
  EXPECT_EQ(after["commitData"]["values"], (nlohmann::json{115, 6})) << "the balances are never committed";
}

TEST_F(Counters, AMissingBalanceIsSentAsZeroAndLogged) {
  // Adding to the sums directly skips the balance record, which Track_resource_change would have
  // written along with it.
  TAAccumulate::Load("resource_change").AddCount("Coin&Shop&Use", 4);
  // No durations are set in this test, and one second is then enough for the window to be over.
  Advance(1);
  MergeEventAnalytics::Track_resource_change("Star", "Task", "Add", 2, 9);
  const auto sent = sdk->Events("resource_change");
  ASSERT_EQ(sent.size(), 2u);
  // The orphaned sum is still sent, with 0 in place of its balance; the error log is the only
  // other trace of the gap.
  EXPECT_EQ(sent[0].properties["change_after"], 0);
  EXPECT_TRUE(AnyErrorContains("数据异常"));
  EXPECT_TRUE(AnyErrorContains("Track_resource_change"));
}

TEST_F(Counters, AReasonHoldingTheSeparatorShiftsTheSplit) {
  // The stored key is Coin&Shop&Gift&Add. Its second and third pieces are read as reason and
  // change type, which gives Shop and Gift.
  MergeEventAnalytics::Track_resource_change("Coin", "Shop&Gift", "Add", 3, 30);
  Advance(1);
  MergeEventAnalytics::Track_resource_change("Coin", "Dev", "Add", 1, 31);
  const auto sent = sdk->Events("resource_change");
  ASSERT_FALSE(sent.empty());
  EXPECT_EQ(sent[0].properties["change_reason"], "Shop");
  EXPECT_EQ(sent[0].properties["change_type"], "Gift");
}

// Up to changeDurationTimes commits the short window applies, beyond that the long one, and the
// elapsed time must exceed the window, not just reach it.
TEST_F(Counters, TheCommitWindowFollowsTheCommitCount) {
  Settings().changeDurationTimes = 2;
  Settings().newUserDuration = 10;
  Settings().oldUserDuration = 300;
  TAAccumulate& acc = TAAccumulate::Load("window");
  struct Case {
    int32_t commits;
    double wait;
    bool due;
  };
  // With the limit at 2, counts 0 and 2 use the 10 s window: 10 s is not due, 10.5 s is. Count 3
  // uses 300 s, so 10.5 s and exactly 300 s are not due and 301 s is.
  const Case cases[] = {{0, 10, false},   {0, 10.5, true}, {2, 10.5, true},
                        {3, 10.5, false}, {3, 300, false}, {3, 301, true}};
  for (const Case& c : cases) {
    // Count and start time are written by hand for each row, so a row does not depend on the waits
    // of the rows before it.
    acc.commitTimes = c.commits;
    acc.lastCommitTime = lk::GlobalVars::TimeNow().Ticks();
    Advance(c.wait);
    EXPECT_EQ(acc.IsNeedToCommit(), c.due) << c.commits << " commits, " << c.wait << " s";
  }
}

TEST_F(Counters, ACommitEmptiesTheCountsAndASetAfterwardsStartsNoNewWindow) {
  TAAccumulate& acc = TAAccumulate::Load("c");
  acc.AddCount("k", 2);
  // The first AddCount on a fresh record stamps the current time, which opens the window.
  const int64_t started = acc.lastCommitTime;
  EXPECT_EQ(started, lk::GlobalVars::TimeNow().Ticks());
  Advance(5);
  // Commit is called directly here, without asking IsNeedToCommit; it clears the keys, raises the
  // count and moves the commit time.
  acc.Commit();
  EXPECT_TRUE(acc.Keys().empty());
  EXPECT_EQ(acc.commitTimes, 1);
  const int64_t committed = acc.lastCommitTime;
  Advance(5);
  acc.SetCount("k", 9);
  EXPECT_EQ(acc.lastCommitTime, committed);
  // The reference acc belongs to the record forgotten here, so the test goes on with a newly
  // loaded one. Finding 9 and one commit there shows that both were stored without a further save
  // call.
  TAAccumulate::DropLoaded();
  TAAccumulate& again = TAAccumulate::Load("c");
  int32_t v = 0;
  ASSERT_TRUE(again.TryGetData("k", v));
  EXPECT_EQ(v, 9);
  EXPECT_EQ(again.commitTimes, 1);
}

TEST_F(Counters, UnreadableStoredTextsAreKeptAsideAndStartFresh) {
  // Written before the first Load of this name, because a record already in memory would not read
  // the text again. Load puts "TA" in front of the name, so "broken" finds this key.
  engine::Prefs::Get().SetString("TAbroken", "{not json");
  TAAccumulate& acc = TAAccumulate::Load("broken");
  EXPECT_EQ(acc.GetName(), "TAbroken");
  EXPECT_TRUE(acc.Keys().empty());
  EXPECT_EQ(engine::Prefs::Get().GetString("TAbroken_Corrupt"), "{not json");
  EXPECT_FALSE(errors_.empty());

  // The same rule for the three lists in the save: each gets a text that breaks off and therefore
  // does not parse.
  for (const char* key :
       {EventAnalyticsUtils::kChainKey, EventAnalyticsUtils::kContainerKey, EventAnalyticsUtils::kBookKey})
    lk::DB::SetString(key, "[1,");
  EventAnalyticsUtils::DropLoaded();
  // No container call is made in this test, yet a "_Corrupt" copy of that list is expected below:
  // the three lists are loaded together, not each on its own first use.
  EventAnalyticsUtils::CheckUnlockBook(105);
  EXPECT_EQ(EventAnalyticsUtils::GetUnlockChainCount(), 0);
  for (const char* key :
       {EventAnalyticsUtils::kChainKey, EventAnalyticsUtils::kContainerKey, EventAnalyticsUtils::kBookKey}) {
    SCOPED_TRACE(key);
    EXPECT_EQ(lk::DB::GetString(std::string(key) + "_Corrupt"), "[1,");
    EXPECT_TRUE(AnyErrorContains(key));
  }
  // The fresh list holds only the item just seen; nothing is salvaged from the broken text.
  EXPECT_EQ(lk::DB::GetString(EventAnalyticsUtils::kBookKey), R"({"m_unlockBookList":[105]})");
}

TEST_F(Counters, ChainsAreTrackedOnlyForNormalGroupsOnceEachWithTheirTrace) {
  facts->level = 8;
  EventAnalyticsUtils::CheckUnlockChain(99);  // a gift or booster chain
  EventAnalyticsUtils::CheckUnlockChain(2);
  EventAnalyticsUtils::CheckUnlockChain(2);
  EventAnalyticsUtils::CheckUnlockChain(3);
  const auto sent = sdk->Events("Unlock_chain");
  ASSERT_EQ(sent.size(), 2u);
  // The chain id is sent as text, while the container and item ids further down are numbers.
  EXPECT_EQ(sent[0].properties["chain_id"], "2");
  ASSERT_EQ(facts->traces.size(), 2u);
  EXPECT_EQ(facts->traces[1].first, "T0_CHAIN_UNLOCK");
  // All trace values are texts, so the level set to 8 arrives as "8".
  EXPECT_EQ(facts->traces[1].second,
            (std::map<std::string, std::string>{{"U", "uid-9"}, {"CHAIN_ID", "3"}, {"CN", "2"}, {"L", "8"}}));
  EXPECT_EQ(lk::DB::GetString(EventAnalyticsUtils::kChainKey), R"({"m_unlockChainList":[2,3]})");
}

// A generator is remembered by its full item id, so 3002 and 3003 count as two sights although
// both belong to container 30. Item 105 is in no container group of the facts and leaves no event.
TEST_F(Counters, EachGeneratorLevelAndEachItemIsTrackedOnce) {
  EventAnalyticsUtils::CheckUnlockContainer(3002);
  EventAnalyticsUtils::CheckUnlockContainer(3002);
  EventAnalyticsUtils::CheckUnlockContainer(3003);
  EventAnalyticsUtils::CheckUnlockContainer(105);  // not a generator
  const auto generators = sdk->Events("Unlock_container");
  ASSERT_EQ(generators.size(), 2u);
  EXPECT_EQ(generators[1].properties, (nlohmann::ordered_json{{"container_id", 30}, {"container_level", 3}}));
  EventAnalyticsUtils::CheckUnlockBook(105);
  EventAnalyticsUtils::CheckUnlockBook(105);
  ASSERT_EQ(sdk->Events("Unlock_book").size(), 1u);
  EXPECT_EQ(sdk->Events("Unlock_book")[0].properties["item_id"], 105);
  // A new process reads the lists back.
  EventAnalyticsUtils::DropLoaded();
  EventAnalyticsUtils::CheckUnlockContainer(3003);
  EventAnalyticsUtils::CheckUnlockBook(105);
  // The SDK recorder was not replaced, so the count still includes the two earlier events; a third
  // would mean the stored list was not read back.
  EXPECT_EQ(sdk->Events("Unlock_container").size(), 2u);
  EXPECT_EQ(lk::DB::GetString(EventAnalyticsUtils::kContainerKey), R"({"m_unlockContainerList":[3002,3003]})");
}

}  // namespace
