// The level table: thresholds in and beyond the table, the A/B choice, and the level gift built
// from the chain state.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "board/merge_level_manager.h"
#include "merge_logic_fixture.h"

namespace lk::test {
namespace {

// Row i describes level i + 1, with a threshold of firstExp + i and 10 + i coins. Thirty rows from
// 10 therefore end at threshold 39 and 39 coins, and from 20 they end at threshold 49.
MergeLevel Table(int rows, int firstExp = 10) {
  MergeLevel t;
  for (int i = 0; i < rows; ++i) {
    auto row = std::make_shared<MergeLevel::LevelConfig>();
    row->exp = firstExp + i;
    auto coin = std::make_shared<MergeReward>();
    coin->type = MergeReward::RewardType::Coin;
    coin->count = 10 + i;
    auto item = std::make_shared<MergeReward>();
    item->type = MergeReward::RewardType::MergeItem;
    item->mergeId = 101;
    // The coin comes first and the item second; a test reads the item by its index 1.
    row->rewards = {coin, item};
    t.levelConfigs.push_back(row);
  }
  return t;
}

class FakeAB : public ILevelABTest {
 public:
  bool testing = false;
  int32_t group = 0;
  // Thresholds for the levels right after the table, entry 0 being the first level without a row.
  std::vector<int32_t> exps;
  bool IsABTesting() override { return testing; }
  int32_t GetABTestGroup() override { return group; }
  std::vector<int32_t> LevelExps() override { return exps; }
};

class FakeChains : public ILevelGiftChains {
 public:
  std::vector<UserChain> chains;
  bool disuse = false;
  int32_t group = 0, finish = 0;
  std::vector<UserChain> UserChains() override { return chains; }
  bool IsDisuseRunning() override { return disuse; }
  int32_t GetCurrentDisuseGroup() override { return group; }
  int32_t GetFinishLevel() override { return finish; }
};

// Sets up the level manager on tables built in memory. A test fills in the fakes and assets it
// needs before calling Levels, because the constructor already reads the A/B choice and loads a
// table.
class LevelTableTest : public EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    Seam<ILevelABTest>::Replace(&ab);
    Seam<ILevelGiftChains>::Replace(&giftChains);
  }
  void TearDown() override {
    // The level manager is a singleton, and the next test could not build its own while this one
    // lives. It also goes before the fakes it uses are taken out of their seams.
    levels.reset();
    Seam<ILevelABTest>::Replace(nullptr);
    Seam<ILevelGiftChains>::Replace(nullptr);
    EngineTest::TearDown();
  }
  void LoadTables() override {
    EngineTest::LoadTables();
    // This has to be a copy, since the manager that owns the tables is destroyed before the
    // extended ones are loaded.
    MergeData d = manager->mergeData;
    d.groupConfig.Add(23, Group(0, "levelgift_"));
    // Chain 40 has its top level at 5, so a complete item is worth 2^5 = 32 level 0 pieces. The
    // retirement tests count from that.
    d.groupConfig.Add(40, Group(5, "retire_"));
    MergeData::GiftItem gift;
    gift.type = MergeData::ProductType::ByCount;
    // These two products are part of the gift whatever the chains add, so one 2401 and one 301
    // appear in the expected contents wherever the entry is loaded.
    gift.products = {Product(2401, 1), Product(301, 1)};
    if (withGift) d.giftConfig.Add(2300, gift);
    manager.reset();
    Load(d);
  }
  MergeLevelManager& Levels(int rows = 30) {
    // Writes the first table anew on each call, so a test that needs special rows has to build its
    // manager without this helper.
    levelAssets["MergeLevel"] = KsJson::ToEngineJson(Table(rows));
    levels = std::make_unique<MergeLevelManager>([this](std::string_view name) -> std::optional<std::string> {
      // Notes each name asked for, found or not, so that tests can see which table the manager
      // wanted.
      asked.emplace_back(name);
      auto it = levelAssets.find(std::string(name));
      if (it == levelAssets.end()) return std::nullopt;
      return it->second;
    });
    return *levels;
  }
  // Adds up the pieces per item id. The contents are shuffled and an id may occur more than once,
  // so comparing the product lists directly would not be stable.
  static std::map<int32_t, int> Counts(const MergeReward& gift) {
    std::map<int32_t, int> c;
    for (const auto& p : gift.products) c[p->mergeId] += p->value;
    return c;
  }

  bool withGift = true;
  FakeAB ab;
  FakeChains giftChains;
  std::map<std::string, std::string> levelAssets;
  std::vector<std::string> asked;
  std::unique_ptr<MergeLevelManager> levels;
};

TEST_F(LevelTableTest, ThresholdsBeyondTheTableGrowByThirtyUpToLevelHundred) {
  auto& m = Levels();
  // Index 29 is the row of level 30. From there the threshold is last + 30 * (level - 30), so
  // level 100 adds 70 * 30 = 2100 and later levels stay at that value.
  const int32_t last = m.GetAllLevelConfig()[29]->exp;
  EXPECT_EQ(m.GetLevelExp(30), last);
  EXPECT_EQ(m.GetLevelExp(31), last + 30);
  EXPECT_EQ(m.GetLevelExp(100), last + 2100);
  EXPECT_EQ(m.GetLevelExp(150), m.GetLevelExp(100));
  EXPECT_EQ(m.GetLevelExp(1), 10);
}

TEST_F(LevelTableTest, SecondTableTakesTheABListThenFallsBack) {
  levelAssets["MergeLevel_1"] = KsJson::ToEngineJson(Table(30, 20));
  ab.testing = true;
  ab.group = 1;
  // With a 30-row table the five entries cover levels 31 to 35.
  ab.exps = {500, 501, 502, 503, 504};
  auto& m = Levels();
  EXPECT_EQ(m.ConfigIndex(), 1);
  EXPECT_EQ(asked.back(), "MergeLevel_1");
  const int32_t last = m.GetAllLevelConfig()[29]->exp;
  EXPECT_EQ(last, 49);
  for (int k = 0; k < 5; ++k) EXPECT_EQ(m.GetLevelExp(31 + k), 500 + k);
  // Past the list the growth counts from the end of the table, not from the last list entry: six
  // levels after 30 add 180 to 49, which gives 229 and not 504 + 30.
  EXPECT_EQ(m.GetLevelExp(36), last + 180);
}

TEST_F(LevelTableTest, GroupZeroAndNoTestLoadTheFirstTable) {
  ab.testing = true;
  // A running test alone does not change the table; group 0 keeps index 0 and the name without a
  // suffix.
  ab.group = 0;
  EXPECT_EQ(Levels().ConfigIndex(), 0);
  EXPECT_EQ(asked.back(), "MergeLevel");
}

TEST_F(LevelTableTest, MissingTableLogsAndNoGainReachesTheThreshold) {
  // A loader that finds nothing does not stop construction. The manager stays usable, with a
  // threshold out of reach and empty rewards, so callers need no check for a missing table.
  levels = std::make_unique<MergeLevelManager>([](std::string_view) { return std::optional<std::string>(); });
  EXPECT_EQ(Count(engine::LogLevel::Error, "没有找到等级配置数据，请在编辑器配置等级数据！"), 1);
  EXPECT_EQ(Count(engine::LogLevel::Error, "MergeLevelManager"), 1);
  EXPECT_EQ(levels->GetLevelExp(1), MergeLevelManager::kUnreachableExp);
  EXPECT_TRUE(levels->GetLevelReward(1, false).empty());
  EXPECT_TRUE(levels->GetAllLevelConfig().empty());
}

TEST_F(LevelTableTest, SecondManagerThrows) {
  Levels();
  try {
    MergeLevelManager second([](std::string_view) { return std::optional<std::string>(); });
    FAIL();
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：MergeLevelManager");
  }
  // The failed constructor must leave the instance pointer alone, or the first manager would be
  // lost to its users.
  EXPECT_EQ(MergeLevelManager::Instance(), levels.get());
}

TEST_F(LevelTableTest, ThresholdsBelowOneTakeThePreviousLevels) {
  // The rows hold 10, 11, 12 and 13 before two are spoiled. Level 1 has no level before it and
  // becomes 1; level 3 takes the 11 of level 2. Each repair logs once.
  MergeLevel t = Table(4);
  t.levelConfigs[0]->exp = 0;
  t.levelConfigs[2]->exp = -5;
  levelAssets["MergeLevel"] = KsJson::ToEngineJson(t);
  levels = std::make_unique<MergeLevelManager>(
      [this](std::string_view n) -> std::optional<std::string> { return levelAssets[std::string(n)]; });
  EXPECT_EQ(levels->GetLevelExp(1), 1);
  EXPECT_EQ(levels->GetLevelExp(2), 11);
  EXPECT_EQ(levels->GetLevelExp(3), 11);
  EXPECT_EQ(Count(engine::LogLevel::Error, "below 1"), 2);
  // The table has four rows, so entry 0 belongs to level 5 and entry 1 to level 6. An unusable
  // entry gives the last row's 13 without the usual 30 on top.
  ab.exps = {0, 7};
  levels->SetConfigIndex(1);
  EXPECT_EQ(levels->GetLevelExp(5), 13);  // list entry 0 is 0: the table's last row
  EXPECT_EQ(levels->GetLevelExp(6), 7);
}

TEST_F(LevelTableTest, RewardsBeforeTheLastRowAreTheTablesOwn) {
  auto& m = Levels();
  MakePlaying();
  EXPECT_EQ(m.GetLevelReward(29, false), m.GetAllLevelConfig()[28]->rewards);
  // With true as the second argument the answer is the table's own: level 30 keeps its plain item,
  // and level 31, which has no row, gives nothing.
  EXPECT_TRUE(m.GetLevelReward(31, true).empty());
  EXPECT_EQ(m.GetLevelReward(30, true), m.GetAllLevelConfig()[29]->rewards);
  // The integer second argument picks another overload, which returns a single reward. Here both
  // numbers are indexes from 0, so this is the item of level 1.
  EXPECT_EQ(m.GetLevelReward(0, 1), m.GetAllLevelConfig()[0]->rewards[1]);
}

TEST_F(LevelTableTest, LastRowGivesItsCurrenciesAndTheLevelGift) {
  auto& m = Levels();
  MakePlaying();
  // Each current chain adds levelRewardCount pieces of its level 0 item: two of 100 and two of 400
  // on top of the entry's own products.
  currentChains = {1, 4};
  ChainSettingData::Instance->levelRewardCount = 2;
  const MergeRewardList r = m.GetLevelReward(30, false);
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(r[0]->type, MergeReward::RewardType::Coin);
  // The last row has 10 + 29 = 39 coins. Its currency stays, while its merge item 101 gives way to
  // the gift box 2300.
  EXPECT_EQ(r[0]->count, 39);
  EXPECT_EQ(r[0]->mergeId, 0);
  EXPECT_EQ(r[1]->type, MergeReward::RewardType::MergeItem);
  EXPECT_EQ(r[1]->mergeId, 2300);
  EXPECT_EQ(r[1]->count, 1);
  const std::map<int32_t, int> expected{{2401, 1}, {301, 1}, {100, 2}, {400, 2}};
  EXPECT_EQ(Counts(*r[1]), expected);
  // The gift entry itself is untouched.
  EXPECT_EQ(manager->GetGiftConfig(23, 0)->products.size(), 2u);
}

TEST_F(LevelTableTest, LevelGiftIsShuffled) {
  auto& m = Levels();
  MakePlaying();
  currentChains = {1, 4, 7, 10};
  ChainSettingData::Instance->levelRewardCount = 3;
  std::set<std::vector<int32_t>> orders;
  for (int i = 0; i < 20; ++i) {
    std::vector<int32_t> ids;
    // The list needs a name of its own: a loop directly over the returned temporary's products
    // could read them after they were freed.
    const MergeRewardList rewards = m.GetLevelReward(40, false);
    for (const auto& p : rewards.back()->products) ids.push_back(p->mergeId);
    orders.insert(ids);
  }
  // The gift holds at least six different ids, so twenty equal orders in a row are practically
  // impossible when it is shuffled.
  EXPECT_GT(orders.size(), 1u);
}

TEST_F(LevelTableTest, OldRuleRetirementGivesWhatIsMissingSpreadOverTheLevelsLeft) {
  auto& m = Levels();
  MakePlaying();
  giftChains.disuse = true;
  giftChains.group = 40;  // top level 5: need 32
  // The retiring chain is a current chain too, but it gets no ordinary level 0 pieces; otherwise
  // 4000 would appear among the counts.
  currentChains = {40};
  // Held 12: a level-3 item on the board (8), a level-1 in the bag (2), a reward of level 1 (2).
  Put(0, 0, Item(4003));
  Put(1, 1, Item(4001), true);
  auto reward = std::make_shared<UserMergeData::RewardItem>();
  reward->mergeId = 4001;
  logic->userMergeData->rewardItems.push_back(reward);
  struct Case {
    int32_t finish;
    std::map<int32_t, int> gift;
  };
  LocalUser::Current->MergeLevel = 5;
  // Missing are 32 - 12 = 20. Two levels are left until 7, and this gift counts as one more share,
  // so 20 / 3 = 6 pieces are due. They are given as the largest items that fit: 4 is one 4002 and
  // 2 is one 4001.
  for (const Case& c : {Case{7, {{4002, 1}, {4001, 1}}}}) {  // left 2: 20 div 3 = 6
    giftChains.finish = c.finish;
    auto gift = m.GetLevelReward(30, false).back();
    auto counts = Counts(*gift);
    // Takes out the entry's fixed products, leaving just what the retirement rule added.
    counts.erase(2401);
    counts.erase(301);
    EXPECT_EQ(counts, c.gift);
  }
}

TEST_F(LevelTableTest, OldRuleWithNoLevelsLeftGivesAllThatIsMissing) {
  auto& m = Levels();
  MakePlaying();
  giftChains.disuse = true;
  giftChains.group = 40;
  // With no level left there is one share, so the whole rest of 32 - 27 = 5 is due at once: 4 as a
  // 4002 and 1 as a 4000.
  giftChains.finish = LocalUser::Current->MergeLevel;  // left 0
  Put(0, 0, Item(4004));                               // 16
  Put(0, 1, Item(4003));                               // 8
  Put(0, 2, Item(4001));                               // 2
  Put(0, 3, Item(4000));                               // 1: held 27, need 5
  // The other chain still gets its ordinary piece, one 100, next to what the retiring chain is
  // owed.
  currentChains = {40, 1};
  ChainSettingData::Instance->levelRewardCount = 1;
  auto counts = Counts(*m.GetLevelReward(30, false).back());
  const std::map<int32_t, int> expected{{2401, 1}, {301, 1}, {4002, 1}, {4000, 1}, {100, 1}};
  EXPECT_EQ(counts, expected);
}

TEST_F(LevelTableTest, NewRuleWithoutMarkedChainsAddsTheExtraRewards) {
  auto& m = Levels();
  MakePlaying();
  ChainSettingData::Instance->isNewRule = true;
  // The second number is the count and the third the item id, so this gives two 702 and one 1003.
  ChainSettingData::Instance->extraRewards = {{4, 2, 702}, {4, 1, 1003}};
  giftChains.chains = {{3, 1, ILevelGiftChains::ChainState::None}};
  const std::map<int32_t, int> expected{{2401, 1}, {301, 1}, {702, 2}, {1003, 1}};
  EXPECT_EQ(Counts(*m.GetLevelReward(30, false).back()), expected);
}

TEST_F(LevelTableTest, NewRuleOverflowAndUpgradeAddContainerPieces) {
  auto& m = Levels();
  MakePlaying();
  auto& s = *ChainSettingData::Instance;
  s.isNewRule = true;
  s.extraRewards = {{4, 5, 702}};
  auto& tree = s.chainTree[0];  // generator group 3
  tree.startDisuseLevel = 4;
  // Each pair is a level of the generator chain and a count: entry 0 gives one 300, entry 1 two
  // 301, entry 2 one 302 and one 300.
  tree.levelRewards = {{{{0, 1}}}, {{{1, 2}}}, {{{2, 1}, {0, 1}}}};
  LocalUser::Current->MergeLevel = 5;
  // Overflow: o = 5 + 1 - 4 = 2, entries 0 to 2.
  giftChains.chains = {{3, 5, ILevelGiftChains::ChainState::None}};
  // The overflow adds up entries 0 to 2: 300 comes from two of them, and 301 is the entry's two
  // plus the one of the gift. The extra reward 702 is left out once a chain gives pieces of its
  // own.
  const std::map<int32_t, int> overflow{{2401, 1}, {300, 2}, {301, 3}, {302, 1}};
  EXPECT_EQ(Counts(*m.GetLevelReward(30, false).back()), overflow);
  // Upgrade: delta = 5 - 4 + 1 = 2.
  giftChains.chains = {{3, 1, ILevelGiftChains::ChainState::Upgrade}};
  const std::map<int32_t, int> upgrade{{2401, 1}, {301, 1}, {302, 1}, {300, 1}};
  EXPECT_EQ(Counts(*m.GetLevelReward(30, false).back()), upgrade);
}

TEST_F(LevelTableTest, UpgradingChainBeforeTheFirstEntryAddsNothing) {
  auto& m = Levels();
  MakePlaying();
  auto& s = *ChainSettingData::Instance;
  s.isNewRule = true;
  s.extraRewards = {{4, 5, 702}};
  s.chainTree[0].startDisuseLevel = 9;
  s.chainTree[0].levelRewards = {{{{0, 1}}}};
  // 5 - 9 + 1 = -3 lies before the first entry, so no entry is read and the value is logged. The
  // extra reward stays out as well: a chain marked for upgrade rules it out even when it adds
  // nothing.
  LocalUser::Current->MergeLevel = 5;  // delta -3
  giftChains.chains = {{3, 1, ILevelGiftChains::ChainState::Upgrade}};
  const std::map<int32_t, int> expected{{2401, 1}, {301, 1}};
  EXPECT_EQ(Counts(*m.GetLevelReward(30, false).back()), expected);
  EXPECT_EQ(Count(engine::LogLevel::Error, "delta:-3"), 1);
}

class LevelGiftMissingTest : public LevelTableTest {
 protected:
  void SetUp() override {
    // The tables are loaded while the base SetUp runs, so the flag has to be cleared before that
    // call.
    withGift = false;
    LevelTableTest::SetUp();
  }
};

TEST_F(LevelGiftMissingTest, GiftCarriesOnlyTheChainContents) {
  auto& m = Levels();
  MakePlaying();
  currentChains = {1};
  ChainSettingData::Instance->levelRewardCount = 2;
  const auto r = m.GetLevelReward(30, false);
  // Without the entry the gift is still made, but 2401 and 301 are absent, and the error names the
  // id that was not found.
  const std::map<int32_t, int> expected{{100, 2}};
  EXPECT_EQ(Counts(*r.back()), expected);
  EXPECT_EQ(Count(engine::LogLevel::Error, "2300"), 1);
}

}  // namespace
}  // namespace lk::test
