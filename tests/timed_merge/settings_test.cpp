// The timed merge's record: the product draw, the price lookups, the loader's checks and the
// fallback from a refused remote text to the bundled one.
#include "timed_fixture.h"

#include <map>

#include "framework/ks_json.h"

namespace timedtest {
namespace {

// Levels that were not drawn are absent from the map, so comparing it with a literal map also
// proves that nothing else was drawn.
std::map<int32_t, int> Tally(const std::vector<int32_t>& v) {
  std::map<int32_t, int> t;
  for (int32_t x : v) ++t[x];
  return t;
}

// The weights 6, 3 and 1 sum to 10, the same as productItemCount, so the shares come out whole and
// no remainder is left to chance.
TEST_F(TimedTest, TheProductDrawGivesEachLevelItsShareAndDrawsOnlyTheRemainder) {
  lk::TimeMergeData data(settings.get());
  data.RefreshContainer();
  EXPECT_EQ(Tally(data.containerProduce), (std::map<int32_t, int>{{1, 6}, {2, 3}, {3, 1}}));

  // Equal weights of three: three of each and one extra drawn from every index, level 0 included.
  settings->productItems = {0, 1, 1, 1};
  std::map<int32_t, int> extras;
  bool shuffled = false;
  // With weights 1, 1, 1 and ten places, each level gets 10 * 1 / 3 = 3 whole items. Nine places
  // are filled and the tenth is drawn. The seeds are fixed, so the 60 rounds repeat exactly.
  for (uint32_t seed = 1; seed <= 60; ++seed) {
    engine::Random::InitState(seed);
    data.RefreshContainer();
    ASSERT_EQ(data.containerProduce.size(), 10u);
    auto t = Tally(data.containerProduce);
    int extra = -1;
    for (int32_t level = 0; level <= 3; ++level) {
      const int expected = level == 0 ? 0 : 3;
      // Reading t[level] inserts a 0 for a level that was not drawn, which is what level 0 needs.
      // Since the size is known to be ten, one level above its share leaves no room for another.
      if (t[level] == expected + 1)
        extra = level;
      else
        EXPECT_EQ(t[level], expected) << "seed " << seed;
    }
    ASSERT_NE(extra, -1);
    ++extras[extra];
    // A container filled level by level would come out sorted. One unsorted result among the seeds
    // is enough to show that the order is mixed; asking it of each seed would be too strict.
    shuffled = shuffled || !std::is_sorted(data.containerProduce.begin(), data.containerProduce.end());
  }
  // All four indexes turned up as the extra, so the remainder is drawn evenly by index and ignores
  // the weights: level 0 can appear despite its weight of 0.
  EXPECT_EQ(extras.size(), 4u);
  EXPECT_TRUE(shuffled);
}

TEST_F(TimedTest, ProductsAreOfTheGeneratorsChainWhateverTheGoalsGroupIs) {
  settings->groupId = 7;
  lk::TimeMergeData data(settings.get());
  // An id is the group times 100 plus the level, so 402 is level 2 of group 4. With ten items to a
  // filling, 25 draws need three fillings, which brings refills into the check.
  for (int i = 0; i < 25; ++i) {
    const int32_t id = data.ContainerProduce();
    EXPECT_EQ(id / 100, 4);
    EXPECT_GE(id % 100, 1);
    EXPECT_LE(id % 100, 3);
  }
}

// The lists end differently. Past its end the normal list repeats the last price, and when empty
// it answers 10; the challenge list answers -1 in both cases. Plays use up the coin list first and
// then index the money list from zero: play 2 with two coin entries is money entry 0, a price of
// 10.
TEST_F(TimedTest, ExtensionAndPlayPricesByTheirNumber) {
  struct Case {
    const char* list;
    int32_t number;
    int32_t expected;
  };
  settings->normalCost = {10, 20, 40};
  settings->challengeCost = {30, 60};
  settings->challengePlayCoinCost = {0, 500};
  settings->challengePlayMoneyCost = {10, 20};
  lk::TimeMergeSettingData empty;
  const Case cases[] = {
      {"normal", 0, 10},
      {"normal", 1, 20},
      {"normal", 2, 40},
      {"normal", 3, 40},
      {"normal", 4, 40},
      {"normal-empty", 0, 10},
      {"normal-empty", 3, 10},
      {"challenge", 0, 30},
      {"challenge", 1, 60},
      {"challenge", 2, -1},
      {"challenge-empty", 0, -1},
      {"play", 0, 0},
      {"play", 1, 500},
      {"play", 2, 10},
      {"play", 3, 20},
      {"play", 4, 20},
  };
  for (const Case& c : cases) {
    // The name is copied into a std::string so that the comparisons below test the text; two const
    // char pointers would be compared by address.
    const std::string list = c.list;
    int32_t got = 0;
    if (list == "normal")
      got = settings->GetNormalAddTimePrice(c.number);
    else if (list == "normal-empty")
      got = empty.GetNormalAddTimePrice(c.number);
    else if (list == "challenge")
      got = settings->GetChallengeAddTimePrice(c.number);
    else if (list == "challenge-empty")
      got = empty.GetChallengeAddTimePrice(c.number);
    else
      got = settings->GetChallengePlayCost(c.number);
    EXPECT_EQ(got, c.expected) << list << " " << c.number;
  }
  // The money rounds begin at the length of the coin list, here 2, so the currency changes at the
  // same play number as the price list.
  for (int32_t play = 0; play < 5; ++play) EXPECT_EQ(settings->IsMoneyRound(play), play >= 2) << play;
}

TEST_F(TimedTest, TheShippedRecordPassesItsChecks) {
  auto record = lk::TimeMergeSettingData::Read(ReadSource("content/datas/gamedatas/TimeMergeSettingData.json"), "");
  ASSERT_TRUE(record);
  // The message picks the first problem only after checking that there is one, because front() on
  // an empty vector is undefined.
  EXPECT_TRUE(record->usable) << (record->Problems().empty() ? "" : record->Problems().front());
  EXPECT_EQ(record->productItems, (std::vector<int32_t>{0, 6, 3, 1}));
  EXPECT_EQ(record->starRewards.size(), 3u);
  // Every goal's level is a level of the generator's chain.
  for (const auto& task : record->taskItems)
    for (int32_t level : task.level) EXPECT_LE(level, items->GetGroupMaxLevel(record->groupId));
}

// Each row spoils one field of a record that otherwise passes, and its first member is a piece of
// text that the logged error must contain.
TEST_F(TimedTest, EachFaultOfTheRecordIsNamedAndKeepsTheTimedMergeClosed) {
  struct Case {
    const char* field;
    std::function<void(lk::TimeMergeSettingData&)> spoil;
  };
  const Case cases[] = {
      {"negative weight",
       [](auto& s) {
         s.productItems = {0, -1, 3};
       }},
      {"sum to 0",
       [](auto& s) {
         s.productItems = {0, 0};
       }},
      {"productItemCount", [](auto& s) { s.productItemCount = 0; }},
      {"productTimeCount is empty", [](auto& s) { s.productTimeCount.clear(); }},
      {"productTimeCount has an entry",
       [](auto& s) {
         s.productTimeCount = {1, 0};
       }},
      {"starScore is empty", [](auto& s) { s.starScore.clear(); }},
      {"starScore has an entry",
       [](auto& s) {
         s.starScore = {0, 100};
       }},
      {"starRewards", [](auto& s) { s.starRewards.clear(); }},
      {"more than 4 levels",
       [](auto& s) {
         s.taskItems.push_back({{1, 1, 1, 1, 1}});
       }},
      {"itemScore has no entry for level 9", [](auto& s) { s.taskItems.push_back({{9}}); }},
      {"duration", [](auto& s) { s.duration = 0; }},
      {"feverMergeDuration", [](auto& s) { s.feverMergeDuration = -1; }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the faults from adding up, so an error can be traced to the
    // row's own change.
    lk::TimeMergeSettingData record = *TestRecord();
    c.spoil(record);
    // Messages of earlier rows are removed, or one of them could satisfy the search for this row's
    // field.
    errors.clear();
    // The record goes through its JSON text because Read is where the checks run. TestRecord sets
    // usable to true by hand, so the false expected here has to come from the loader.
    auto loaded = lk::TimeMergeSettingData::Read(lk::KsJson::ToEngineJson(record), "");
    EXPECT_FALSE(loaded->usable) << c.field;
    bool named = false;
    for (const auto& e : errors) named = named || e.find(c.field) != std::string::npos;
    EXPECT_TRUE(named) << c.field;
    // The player's level of 10 is above openLevel 5, so the level cannot be what closes the normal
    // mode here.
    lk::TimeMergeSettingData::Instance = loaded;
    EXPECT_FALSE(lk::TimeMergeManager::IsActive(lk::TimeMergeManager::TimeMerge)) << c.field;
    EXPECT_FALSE(lk::TimeMergeManager::IsActive(lk::TimeMergeManager::TimeMergeChallenge)) << c.field;
  }
  // And a closed timed merge opens no run.
  lk::TimeMergeLogic::LoadSubMergeGame(false, 0);
  // The instance is still the spoiled record from the last row. Loading leaves no run behind, so
  // code that opens one has to expect a null Instance.
  EXPECT_EQ(lk::TimeMergeLogic::Instance, nullptr);
}

TEST_F(TimedTest, ARefusedRemoteTextGivesWayToTheBundledRecord) {
  const std::string bundled = lk::KsJson::ToEngineJson(*TestRecord());
  lk::TimeMergeSettingData bad = *TestRecord();
  bad.productItemCount = 0;
  // openLevel passes the checks itself and acts as a marker: getting 5 back and not 99 shows that
  // the remote record is dropped whole, with none of its fields merged into the bundled one.
  bad.openLevel = 99;
  // The three texts fail at different stages: a readable record with a fault, text that does not
  // parse, and valid JSON that is not an object.
  for (const std::string& remote : {lk::KsJson::ToEngineJson(bad), std::string("{not json"), std::string("[]")}) {
    auto loaded = lk::TimeMergeSettingData::Read(bundled, remote);
    EXPECT_TRUE(loaded->usable) << remote;
    EXPECT_EQ(loaded->openLevel, 5) << remote;
    EXPECT_EQ(loaded->productItemCount, 10) << remote;
  }
  lk::TimeMergeSettingData good = *TestRecord();
  // The counterpart to the refusals: a sound remote record does replace the bundled one, so the
  // fallback above is not just the remote text being ignored.
  good.openLevel = 20;
  EXPECT_EQ(lk::TimeMergeSettingData::Read(bundled, lk::KsJson::ToEngineJson(good))->openLevel, 20);
  // Nothing bundled and nothing remote: closed, never a crash.
  EXPECT_FALSE(lk::TimeMergeSettingData::Read(std::nullopt, "")->usable);
}

}  // namespace
}  // namespace timedtest
