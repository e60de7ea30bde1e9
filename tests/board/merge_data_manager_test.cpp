/*
 * Checks the item-table manager on small hand-made tables: loading, sorting groups into kinds,
 * packing ids, drawing products, values and prices, item sources and lock icons. A test fills a
 * MergeData or puts raw text into assets, passes it through Load and questions the manager that
 * comes back. Ids are group * 100 + level throughout, so 1203 is group 12, level 3. Random draws
 * are checked by guaranteed counts, by frequency over many runs, or by repeating a seed. Only one
 * manager may exist at a time, so a test that loads repeatedly resets it in between.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <map>
#include <string>
#include <vector>

#include "board_test_util.h"
#include "framework/game_bundle_manager.h"

namespace lk {
namespace {

using test::Generator;
using test::Group;
using test::Product;

class MergeDataManagerTest : public test::BoardTest {
 protected:
  static int CountOf(const std::vector<int32_t>& ids, int32_t id) {
    return static_cast<int>(std::count(ids.begin(), ids.end(), id));
  }
};

// Item values from a double of the value tables.
class FixedValues : public IItemValueManager {
 public:
  // Read on each call, so a test can switch between the value tables and the old rules without
  // loading again.
  bool on = true;
  bool UseNewConfig() const override { return on; }
  // The three methods add 1, 2 and 3, so a result shows which of them answered: for 402 they give
  // 403, 404 and 405.
  int32_t GetBaseDifficultyValue(int32_t mergeId) const override { return mergeId + 1; }
  int32_t GetDifficultyValue(int32_t mergeId) const override { return mergeId + 2; }
  int32_t GetTransactionValue(int32_t mergeId) const override { return mergeId + 3; }
};

// Answers for a side board only while icon is set. With no icon it returns nothing, and the
// manager uses its own lock name.
class PlayingSideBoard : public ISideBoardQuery {
 public:
  std::optional<std::string> icon;
  std::optional<std::string> PlayingSubGameLockIcon(int32_t lockLevel) const override {
    if (!icon) return std::nullopt;
    return *icon + std::to_string(lockLevel);
  }
};

TEST_F(MergeDataManagerTest, ASecondManagerIsRefusedAndTheFirstStays) {
  Load(MergeData());
  MergeDataManager* first = MergeDataManager::Instance;
  // Written as try and catch because the exact message is checked as well as the type.
  try {
    MergeDataManager second([](std::string_view) { return std::optional<std::string>(); });
    FAIL() << "a second manager was made";
  } catch (const std::runtime_error& e) {
    EXPECT_STREQ(e.what(), "重复的单例：MergeDataManager");
  }
  // The refused constructor must leave the static pointer alone, or the first manager would become
  // unreachable.
  EXPECT_EQ(MergeDataManager::Instance, first);
  // Destroying the manager clears the pointer, which is what allows the next one to be made.
  manager.reset();
  EXPECT_EQ(MergeDataManager::Instance, nullptr);
}

// Four ways for both tables to be unusable: absent, blank, broken JSON, and valid JSON of the
// wrong shape. Each must give one tagged error per table and a manager that still answers queries.
TEST_F(MergeDataManagerTest, MissingBlankOrMalformedTablesAreLoggedAndLeaveEmptyTables) {
  const std::string tagged = "<MergeDataManager>";
  struct Case {
    const char* name;
    std::optional<std::string> data, bag;
  } cases[] = {
      {"missing", std::nullopt, std::nullopt},
      {"blank", std::string(" \n\t"), std::string("")},
      {"not json", std::string("{groupConfig:"), std::string("[1,2")},
      {"wrong types", std::string(R"({"groupConfig":{"keys":["a"],"values":[]}})"),
       std::string(R"({"lockItems":{"row":7,"col":9,"values":[]}})")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Cleared for each case, so the count below covers one load only.
    logs.clear();
    assets.clear();
    // The key is added only when there is text, which keeps an absent asset distinct from a blank
    // one.
    if (c.data) assets["MergeData"] = *c.data;
    if (c.bag) assets["MergeBagConfig"] = *c.bag;
    auto& m = Load();
    int errors = 0;
    for (const auto& l : logs)
      if (l.level == engine::LogLevel::Error && l.text.find(tagged) != std::string::npos &&
          l.text.find(MergeDataManager::kMissingData) != std::string::npos)
        ++errors;
    EXPECT_EQ(errors, 2);  // one per asset
    EXPECT_EQ(m.GetMergeGroupCount(), 0);
    EXPECT_TRUE(m.GetNormalGroups().empty());
    // The last slot of the 7 by 9 bag. Even with an unusable bag table it has an entry, of type
    // None, so callers get no null for a slot in range.
    ASSERT_NE(m.GetBagLockItem(6, 8), nullptr);
    EXPECT_EQ(m.GetBagLockItem(6, 8)->unlockType, MergeBagConfig::UnlockType::None);
    // Must happen before the next round, because Load cannot make a second manager while this one
    // exists.
    manager.reset();
  }
}

TEST_F(MergeDataManagerTest, TheGameReadsItsTablesFromTheLoadedBundles) {
  // With the bundle state reset neither table can be found, so the default constructor reports two
  // errors.
  GameBundleManager::ResetState();
  MergeDataManager fromBundles;
  EXPECT_EQ(Count(engine::LogLevel::Error, MergeDataManager::kMissingData), 2);
}

TEST_F(MergeDataManagerTest, ClassifyRunsEvenWithoutTheTable) {
  auto& m = Load();
  // Added straight to the public tables after loading, so only the explicit ClassifyGroups call
  // can bring the group into a list.
  m.mergeData.groupConfig.Add(7, Group(3, "x"));
  m.ClassifyGroups();
  EXPECT_EQ(m.GetNormalGroups(), std::vector<int32_t>{7});
}

TEST_F(MergeDataManagerTest, GroupsAreSortedIntoKindsInTableOrder) {
  MergeData data;
  // Deliberately unsorted, so the expected lists tell table order from numeric order.
  for (int g : {15, 12, 23, 30, 11, 32}) data.groupConfig.Add(g, Group(5, "g" + std::to_string(g)));
  data.containerConfig.Add(1201, Generator({Product(101, 1)}));
  data.containerConfig.Add(1202, Generator({Product(101, 1)}));
  data.containerConfig.Add(1501, Generator({Product(101, 1)}));
  data.giftConfig.Add(2300, MergeData::GiftItem());
  data.collectConfig.Add(1100, {MergeData::CollectType::Exp, 1});
  data.specialConfig.Add(3202, {MergeData::SpecialGameItem::Refill, 0});
  data.factoryConfig.Add(3000, MergeData::FactoryItem());
  data.factoryConfig.Add(3001, MergeData::FactoryItem());
  data.translatorConfig.Add(1502, MergeData::TranslatorItem());
  auto& m = Load(data);
  // Follows the order of the container table, where 12 comes before 15, and not that of the group
  // table. Group 12 has two generator entries but is listed once.
  EXPECT_EQ(m.GetContainerGroups(), (std::vector<int32_t>{12, 15}));
  EXPECT_EQ(m.GetGiftGroups(true), std::vector<int32_t>{23});
  EXPECT_EQ(m.GetCollectGroups(), std::vector<int32_t>{11});
  EXPECT_EQ(m.GetSpecialGroups(), std::vector<int32_t>{32});
  EXPECT_EQ(m.GetFactoryGroups(), std::vector<int32_t>{30});
  // Kinds can overlap: 15 is listed as a translator and as a container.
  EXPECT_EQ(m.GetTranslatorGroups(), std::vector<int32_t>{15});
  EXPECT_EQ(m.GetNormalGroups(), std::vector<int32_t>{30});  // factories stay normal
  EXPECT_TRUE(m.IsContainerItem(12));
  EXPECT_FALSE(m.IsContainerItem(30));
  EXPECT_EQ(m.GetMergeGroupList(), (std::vector<int32_t>{15, 12, 23, 30, 11, 32}));
}

TEST_F(MergeDataManagerTest, MergeIdsAndAvailability) {
  EXPECT_EQ(MergeDataManager::GetMergeId(23, 5), 2305);
  int32_t group = 0, level = 0;
  MergeDataManager::ParseMergeId(2305, group, level);
  EXPECT_EQ(group, 23);
  EXPECT_EQ(level, 5);
  EXPECT_EQ(MergeDataManager::GetMergeGroupId(2399), 23);

  MergeData data;
  data.groupConfig.Add(23, Group(5, "gift_"));
  data.groupConfig.Add(0, Group(4, "gen_"));
  data.groupConfig.Add(2, Group(4, "x_"));
  auto& m = Load(data);
  struct Case {
    int group, level;
    bool ok;
  } cases[] = {{23, 0, true}, {23, 5, true}, {23, 6, false}, {23, -1, false}, {0, -1, false}, {24, 0, false}};
  // The level is checked by itself and not only through the packed id: group 23 with level -1
  // would pack to 2299, which reads as group 22.
  for (const auto& c : cases) EXPECT_EQ(m.IsAvailableItem(c.group, c.level), c.ok) << c.group << "/" << c.level;
  EXPECT_TRUE(m.IsAvailableItem(2300));
  EXPECT_EQ(m.GetGroupMaxLevel(23), 5);
  // An unknown group gives 0, the same as a group with a single level, so this cannot be used to
  // test whether a group exists.
  EXPECT_EQ(m.GetGroupMaxLevel(99), 0);
  // Groups 0, 2 and 23 are taken, so the lowest free id is 1.
  EXPECT_EQ(m.GetCreateGroupId(), 1);
  EXPECT_EQ(m.GetItemIcon(2303), "gift_3");
  // The name key puts "name" between the group's prefix and the level; the nickname is the same
  // key without the level.
  EXPECT_EQ(m.GetItemName(23, 2), "gift_name2");
  EXPECT_EQ(m.GetItemNickName(23), "gift_name");
  EXPECT_EQ(m.GetItemIcon(9901), "");
  EXPECT_EQ(m.GetItemName(99, 1), "");
  EXPECT_EQ(m.GetMergeGroup(99), nullptr);
  EXPECT_EQ(m.GetContainerConfig(0, 1), nullptr);
}

TEST_F(MergeDataManagerTest, WeightedProductsFillTheirQuotasFirst) {
  MergeData data;
  data.containerConfig.Add(1201, Generator({Product(101, 3), Product(401, 1)}));
  auto& m = Load(data);
  const auto* gen = m.GetContainerConfig(12, 1);
  ASSERT_NE(gen, nullptr);
  // Repeated because the order is random; the counts must hold on every run. The weights add up to
  // 4 and 4 items are asked for, so the quotas are exactly 3 and 1.
  for (int run = 0; run < 20; ++run) {
    auto ids = m.GetContainerProducts(gen, 4);
    ASSERT_EQ(ids.size(), 4u);
    EXPECT_EQ(CountOf(ids, 101), 3);
    EXPECT_EQ(CountOf(ids, 401), 1);
  }
  // Asked for 2: one A from the quotas, and the remainder drawn by position, ignoring weights.
  int extraA = 0;
  const int runs = 4000;
  for (int run = 0; run < runs; ++run) {
    auto ids = m.GetContainerProducts(gen, 2);
    ASSERT_EQ(ids.size(), 2u);
    ASSERT_GE(CountOf(ids, 101), 1);
    // Counts copies of 101 beyond its quota. For 2 items its share is 2 * 3 / 4 = 1.5, cut to 1,
    // and the share of 401 is 0.5, cut to 0, so one item is left to draw.
    extraA += CountOf(ids, 101) - 1;
  }
  // The spread of this average over 4000 even draws is about 0.008, so a margin of 0.05
  // practically never fails by chance. Drawing by weight would give about 0.75.
  EXPECT_NEAR(extraA / double(runs), 0.5, 0.05);
  EXPECT_TRUE(m.GetContainerProducts(gen, 0).empty());
}

TEST_F(MergeDataManagerTest, ProductOrderIsShuffled) {
  auto& m = Load(MergeData());
  MergeData::ProductList list = {Product(101, 1), Product(102, 1), Product(103, 1), Product(104, 1)};
  std::map<std::vector<int32_t>, int> orders;
  // Four items of equal weight for four places give each a quota of 1, so only the order varies.
  // There are 24 orders, and 200 runs should show far more than 5.
  for (int run = 0; run < 200; ++run) ++orders[m.GetProducts(list, 4)];
  EXPECT_GT(orders.size(), 5u);
  for (const auto& [ids, n] : orders) EXPECT_EQ(std::vector<int32_t>(ids.begin(), ids.end()).size(), 4u);
}

TEST_F(MergeDataManagerTest, SeededDrawsRepeat) {
  auto& m = Load(MergeData());
  MergeData::ProductList list = {Product(101, 5), Product(102, 2), Product(103, 1)};
  engine::Random::InitState(99);
  // Of 7 items the quotas give 4, 1 and 0, so two are drawn at random before the shuffle. Both
  // uses of randomness have to follow the seed.
  auto first = m.GetProducts(list, 7);
  // The first draw moved the generator on, so the seed has to be set again.
  engine::Random::InitState(99);
  EXPECT_EQ(m.GetProducts(list, 7), first);
}

TEST_F(MergeDataManagerTest, EmptyOrZeroWeightListsGiveNoDrawFromNothing) {
  auto& m = Load(MergeData());
  // Drops whatever loading logged, so the three warnings counted below belong to the three calls.
  logs.clear();
  EXPECT_TRUE(m.GetProducts({}, 3).empty());
  EXPECT_TRUE(m.GetProducts({nullptr}, 3).empty());
  EXPECT_TRUE(m.GetContainerProducts(nullptr, 3).empty());
  EXPECT_EQ(Count(engine::LogLevel::Warning, "<MergeDataManager>"), 3);
  // A zero total gives every entry a quota of 0: all ids come from the uniform draw.
  auto ids = m.GetProducts({Product(101, 0), Product(102, 0)}, 5);
  EXPECT_EQ(ids.size(), 5u);
  for (int id : ids) EXPECT_TRUE(id == 101 || id == 102);
}

TEST_F(MergeDataManagerTest, FixedContents) {
  auto& m = Load(MergeData());
  MergeData::ProductList list = {Product(101, 2), Product(402, 1), Product(703, 3)};
  // Here the value is a number of copies, not a weight, and true keeps the table order.
  EXPECT_EQ(m.GetMergeRewardProducts(list, true), (std::vector<int32_t>{101, 101, 402, 703, 703, 703}));
  auto shuffled = m.GetMergeRewardProducts(list, false);
  // Sorted because false shuffles the result; only the contents can be compared.
  std::sort(shuffled.begin(), shuffled.end());
  EXPECT_EQ(shuffled, (std::vector<int32_t>{101, 101, 402, 703, 703, 703}));
  EXPECT_TRUE(m.GetMergeRewardProducts({}, false).empty());
}

TEST_F(MergeDataManagerTest, OldTaskValuesAndTheNearestItem) {
  MergeData data;
  data.groupConfig.Add(4, Group(5, "m_"));
  data.groupConfig.Add(7, Group(3, "n_", 1.5f, 0.2f));
  data.valueConfig.Add(702, 40);
  data.valueConfig.Add(703, 0);
  auto& m = Load(data);
  // Without factors of its own a group doubles with each level, starting from 1.
  EXPECT_EQ((std::vector<int32_t>{m.GetItemTaskValue(400), m.GetItemTaskValue(401), m.GetItemTaskValue(402),
                                  m.GetItemTaskValue(403)}),
            (std::vector<int32_t>{1, 2, 4, 8}));
  EXPECT_EQ(m.GetItemTaskValue(701), 4);   // ceil(0.2 + 2 * 1.5)
  EXPECT_EQ(m.GetItemTaskValue(9903), 8);  // unknown group: 2^level
  EXPECT_EQ(m.GetItemDifficultyValue(702), 40);
  EXPECT_EQ(m.GetItemSellValue(702), 40);
  // The entry for 703 is 0, so the task value is used: 0.2 + 8 * 1.5 = 12.2, rounded up to 13.
  EXPECT_EQ(m.GetItemSellValue(703), 13);  // a value below 1 falls back to the task value
  EXPECT_EQ(m.GetItemNewValue(702), 40);
  // An id without an entry gives -1, which keeps it apart from an entry of 0. HasItemNewValue
  // likewise looks at presence, not at the value.
  EXPECT_EQ(m.GetItemNewValue(701), -1);
  EXPECT_TRUE(m.HasItemNewValue(703));
  EXPECT_FALSE(m.HasItemNewValue(701));

  // Levels 0 to 5 of group 4 are worth 1, 2, 4, 8, 16 and 32. For a target of 5, false picks the
  // highest value not above it, 4 at level 2, and true the next one up, 8 at level 3. Below the
  // lowest value false finds nothing and gives -1; above the highest, true stays at the top level.
  struct Case {
    int target;
    bool beyond;
    int expected;
  } cases[] = {{5, false, 402},  {5, true, 403},    {0, false, -1}, {0, true, 400},
               {32, false, 405}, {1000, true, 405}, {8, false, 403}};
  for (const auto& c : cases)
    EXPECT_EQ(m.GetNearTaskValueItem(4, c.target, c.beyond), c.expected) << c.target << " " << c.beyond;
}

TEST_F(MergeDataManagerTest, NewValuesComeFromTheValueTables) {
  MergeData data;
  data.groupConfig.Add(4, Group(5, "m_"));
  data.valueConfig.Add(402, 40);
  auto& m = Load(data);
  FixedValues values;
  Seam<IItemValueManager>::Replace(&values);
  EXPECT_EQ(m.GetItemTaskValue(402), 403);
  EXPECT_EQ(m.GetItemDifficultyValue(402), 404);
  EXPECT_EQ(m.GetItemSellValue(402), 405);
  // With the value tables off, the task value is 2 to the power of 2 again, and the sell value is
  // the 40 from the table.
  values.on = false;
  EXPECT_EQ(m.GetItemTaskValue(402), 4);
  EXPECT_EQ(m.GetItemSellValue(402), 40);
}

TEST_F(MergeDataManagerTest, BubblePricesScaleTheSellValue) {
  MergeData data;
  data.groupConfig.Add(4, Group(5, "m_"));
  data.valueConfig.Add(402, 7);
  auto& m = Load(data);
  EXPECT_EQ(m.GetSellPrice(4, 2), 7);
  EXPECT_EQ(m.GetBuyBubblePrice(4, 2), 7);
  EXPECT_EQ(m.GetBuyBubblePriceSubGame(4, 2), 2);
  // The price so far equalled the sell value; settings installed now take effect without loading
  // again.
  MergeBaseSettingData::Instance = std::make_shared<MergeBaseSettingData>();
  MergeBaseSettingData::Instance->bubbleTime = 1.5f;
  // 7 * 1.5 is 10.5, which becomes the whole price 11.
  EXPECT_EQ(m.GetBuyBubblePrice(4, 2), 11);
}

TEST_F(MergeDataManagerTest, SourcesOfAnItem) {
  MergeData data;
  data.containerConfig.Add(301, Generator({Product(1201, 5), Product(1202, 1)}));
  data.containerConfig.Add(302, Generator({Product(1204, 1)}));
  data.containerConfig.Add(601, Generator({Product(1203, 1)}, {Product(1201, 1)}));
  data.containerConfig.Add(901, Generator({Product(401, 1)}, {Product(1202, 1)}));
  MergeData::GiftItem gift, hidden, unpoked;
  gift.products = {Product(1202, 1)};
  hidden.products = {Product(1201, 1)};
  hidden.noComeFrom = true;
  unpoked.products = {Product(401, 1)};
  unpoked.noPoke = true;
  data.giftConfig.Add(2100, gift);
  data.giftConfig.Add(3300, hidden);
  data.giftConfig.Add(3400, unpoked);
  auto& m = Load(data);
  // An item counts as a source if it yields group 12 at level 3 or lower, so 302, which gives only
  // 1204, is left out. 301 appears once despite two matching products, while 601 appears twice,
  // once for each of its two product lists. The gift marked noComeFrom is skipped.
  EXPECT_EQ(m.GetFromList(12, 3, false), (std::vector<int32_t>{301, 601, 601, 901, 2100}));
  EXPECT_EQ(m.GetFromList(12, 3, true), (std::vector<int32_t>{301, 601, 601, 901}));
  // The lowest product of group 12 is level 1, so nothing leads to level 0.
  EXPECT_EQ(m.GetFromList(12, 0, false), std::vector<int32_t>{});
  // One entry per generator group, however many of its levels match, and no gifts.
  EXPECT_EQ(m.GetFromGroupList(12), (std::vector<int32_t>{3, 6, 9}));
  EXPECT_EQ(m.GetGiftGroups(true), (std::vector<int32_t>{21, 33, 34}));
  // False leaves out gifts marked noPoke. The noComeFrom mark has no effect here, so 33 stays.
  EXPECT_EQ(m.GetGiftGroups(false), (std::vector<int32_t>{21, 33}));
}

TEST_F(MergeDataManagerTest, LockIcons) {
  MergeData data;
  data.groupConfig.Add(12, Group(5, "c_wood_"));
  auto& m = Load(data);
  EXPECT_EQ(m.GetLockIcon(1), "grid_lock_1");
  PlayingSideBoard side;
  Seam<ISideBoardQuery>::Replace(&side);
  // A side board is installed but has no icon yet, so the usual name is still used.
  EXPECT_EQ(m.GetLockIcon(2), "grid_lock_2");
  side.icon = "sub_lock_";
  EXPECT_EQ(m.GetLockIcon(2), "sub_lock_2");

  using UT = MergeBagConfig::UnlockType;
  // Only ByItem looks at mergeId: 1203 gives the prefix of group 12 and level 3, and 4401 belongs
  // to no group, so its icon is empty. For None a set id is ignored.
  struct Case {
    UT type;
    int mergeId;
    const char* icon;
  } cases[] = {{UT::ByMoney, 0, "c_diamond_1"}, {UT::ByCoin, 0, "c_coin_1"}, {UT::ByAds, 0, "c_ads"},
               {UT::ByItem, 1203, "c_wood_3"},  {UT::ByItem, 4401, ""},      {UT::None, 1203, ""}};
  for (const auto& c : cases) {
    MergeBagConfig::LockItem lock;
    lock.unlockType = c.type;
    lock.mergeId = c.mergeId;
    EXPECT_EQ(m.GetBagLockIcon(lock), c.icon);
  }
  // Columns run from 0 to 6; a slot outside the bag gives null, unlike a slot inside it.
  EXPECT_EQ(m.GetBagLockItem(7, 0), nullptr);
  EXPECT_EQ(m.GetBagLockItem(-1, 0), nullptr);
}

TEST_F(MergeDataManagerTest, AGeneratorWithoutChargePartsLoadsWithOne) {
  assets["MergeData"] =
      R"({"containerConfig":{"keys":[301,302],"values":[{"cd":3600,"times":10,"cdPart":0},{"cd":100,"cdPart":3}]}})";
  auto& m = Load();
  // A part count of 0 is raised to 1 at load, so the single part lasts the full 3600.
  EXPECT_EQ(m.GetContainerConfig(3, 1)->cdPart, 1);
  EXPECT_EQ(m.GetContainerConfig(3, 1)->OnePartCD(), 3600);
  EXPECT_EQ(m.GetContainerConfig(3, 2)->cdPart, 3);
  // The warning names the generator that was changed; 302, with 3 parts, is kept as it is.
  EXPECT_EQ(Count(engine::LogLevel::Warning, "Generator 301 has cdPart 0"), 1);
}

}  // namespace
}  // namespace lk
