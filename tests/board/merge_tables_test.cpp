/*
 * Checks the board's configuration tables as they are read from and written to JSON. Dictionaries
 * arrive as parallel key and value arrays and grids as a flat list with its dimensions, so the
 * tests pin down how pairs and cells are matched up. Others fix the defaults of settings and
 * generators, the rounding of charge parts, and key order in the written text. The last test loads
 * settings through an installed text source, which it takes out again before checking the results.
 */
#include <gtest/gtest.h>

#include <string>

#include "board/config/merge_level.h"
#include "board_test_util.h"

namespace lk {
namespace {

using test::Product;

class MergeTablesTest : public test::BoardTest {};

// Three keys and two values give two pairs, 101 to 7 and 102 to 9. Key 103 has no value and is
// dropped, not stored with a default.
TEST_F(MergeTablesTest, ADictionaryPairsUpToTheShorterArray) {
  auto data = KsJson::FromEngineJson<MergeData>(R"({"valueConfig":{"keys":[101,102,103],"values":[7,9]}})");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->valueConfig.Count(), 2u);
  auto it = data->valueConfig.begin();
  EXPECT_EQ(it->first, 101);
  EXPECT_EQ(it->second, 7);
  ++it;
  EXPECT_EQ(it->first, 102);
  EXPECT_EQ(it->second, 9);
  EXPECT_FALSE(data->valueConfig.ContainsKey(103));
}

// The third pair (1, maxLevel 9) meets a key that is already there. It is skipped with one
// warning, so group 1 keeps maxLevel 3 and the count is 2.
TEST_F(MergeTablesTest, ARepeatedKeyKeepsTheFirstPairAndIsLogged) {
  auto data = KsJson::FromEngineJson<MergeData>(
      R"({"groupConfig":{"keys":[1,4,1],"values":[{"maxLevel":3},{"maxLevel":5},{"maxLevel":9}]}})");
  ASSERT_TRUE(data);
  ASSERT_EQ(data->groupConfig.Count(), 2u);
  EXPECT_EQ(data->groupConfig.Get(1)->maxLevel, 3);
  EXPECT_EQ(data->groupConfig.Get(4)->maxLevel, 5);
  EXPECT_EQ(Count(engine::LogLevel::Warning, "repeats the key 1"), 1);
}

// Both parts round up: 3600 / 4 is 900 exactly, 10 / 4 becomes 3, 100 / 3 becomes 34 and 10 / 3
// becomes 4. A cdPart of 0 or below counts as one part, which also avoids dividing by zero.
TEST_F(MergeTablesTest, GeneratorChargeParts) {
  struct Case {
    int cd, times, cdPart, partCd, partCount;
  } cases[] = {
      {3600, 10, 4, 900, 3}, {100, 10, 3, 34, 4}, {600, 6, 1, 600, 6}, {600, 6, 0, 600, 6}, {600, 6, -2, 600, 6}};
  for (const auto& c : cases) {
    MergeData::ContainerItem g;
    g.cd = c.cd;
    g.times = c.times;
    g.cdPart = c.cdPart;
    EXPECT_EQ(g.OnePartCD(), c.partCd) << c.cd << "/" << c.cdPart;
    EXPECT_EQ(g.OnePartCount(), c.partCount) << c.times << "/" << c.cdPart;
  }
}

// The written text fixes the key order and how empty values look: a missing overItem is written as
// null, and the float fields keep their decimal point as 1.0 and 0.0.
TEST_F(MergeTablesTest, ANewGeneratorHasTheDefaultsAndKeepsItsFieldOrder) {
  MergeData::ContainerItem g;
  EXPECT_EQ(g.overType, MergeData::ContainerItem::OverType::CD);
  EXPECT_EQ(g.cdPart, 1);
  EXPECT_EQ(g.overItem, nullptr);
  EXPECT_EQ(KsJson::ToEngineJson(g),
            R"({"energy":0,"times":0,"cd":0,"products":[],"isAuto":false,"autoTimes":0,"autoCd":0,)"
            R"("autoCdPrice":0,"autoProducts":[],"overType":0,"overItem":null,"emptyInit":false,"cdPart":1})");
  MergeData::MergeGroup group;
  EXPECT_EQ(KsJson::ToEngineJson(group), R"({"maxLevel":0,"name":"","resName":"","time":1.0,"add":0.0})");
}

// Fills one entry in each of several tables, then writes, reads and writes again. Comparing the
// two texts covers every written field at once; the single checks afterwards show that the values
// also landed in the right members.
TEST_F(MergeTablesTest, TheItemTablesSurviveAWriteAndARead) {
  MergeData data;
  data.groupConfig.Add(12, test::Group(6, "c_wood_", 1.5f, 2.0f));
  auto gen = test::Generator({Product(101, 3), Product(102, 1)});
  gen.overType = MergeData::ContainerItem::OverType::BecomeNew;
  gen.overItem = Product(1300, 1);
  data.containerConfig.Add(1201, gen);
  data.collectConfig.Add(1100, {MergeData::CollectType::Exp, 5});
  MergeData::GiftItem gift;
  gift.type = MergeData::ProductType::ByCount;
  gift.products = {Product(101, 2)};
  gift.noPoke = true;
  data.giftConfig.Add(2300, gift);
  data.specialConfig.Add(3202, {MergeData::SpecialGameItem::Refill, 2});
  data.valueConfig.Add(101, 4);
  MergeData::FactoryItem factory;
  factory.delay = 30;
  factory.becomeItem = Product(0, 0);
  data.factoryConfig.Add(3001, factory);
  MergeData::TranslatorItem translator;
  translator.material = Product(103, 1);
  data.translatorConfig.Add(2701, translator);
  data.growConfig.Add(2501, {3});

  const std::string text = KsJson::ToEngineJson(data);
  // rfind with start position 0 can match only at the very beginning, so this is a starts-with
  // test: groupConfig has to be the first table written.
  EXPECT_EQ(text.rfind(R"({"groupConfig":{"keys":[12],"values":[{"maxLevel":6,)", 0), 0u) << text;
  auto back = KsJson::FromEngineJson<MergeData>(text);
  ASSERT_TRUE(back);
  EXPECT_EQ(KsJson::ToEngineJson(*back), text);
  EXPECT_EQ(back->containerConfig.Get(1201)->overItem->mergeId, 1300);
  EXPECT_EQ(back->collectConfig.Get(1100)->type, MergeData::CollectType::Exp);
  EXPECT_TRUE(back->giftConfig.Get(2300)->noPoke);
  EXPECT_EQ(back->translatorConfig.Get(2701)->material->mergeId, 103);
}

TEST_F(MergeTablesTest, TheBagLockGridIsSevenByNineIndexedByColumnThenRow) {
  MergeBagConfig config;
  EXPECT_EQ(config.lockItems.row, 7);
  EXPECT_EQ(config.lockItems.col, 9);
  nlohmann::json values = nlohmann::json::array();
  // Each cell carries its own flat index as lockLevel and ten times that as price, so a value read
  // back tells which list entry it came from.
  for (int i = 0; i < 63; ++i)
    values.push_back({{"lockLevel", i}, {"unlockType", 2}, {"mergeId", 0}, {"price", i * 10}});
  const nlohmann::json j = {{"lockItems", {{"row", 7}, {"col", 9}, {"values", values}}}};
  auto read = KsJson::FromEngineJson<MergeBagConfig>(j.dump());
  ASSERT_TRUE(read);
  // The flat index is x * 9 + y: (6, 8) is 6 * 9 + 8 = 62, the last of 63 entries, (1, 0) is 9,
  // and (0, 1) is entry 1 with price 10. Swapping the two indexes would give other numbers.
  EXPECT_EQ(read->lockItems(6, 8).lockLevel, 62);
  EXPECT_EQ(read->lockItems(1, 0).lockLevel, 9);
  EXPECT_EQ(read->lockItems(0, 1).price, 10);
  EXPECT_EQ(read->lockItems(6, 8).unlockType, MergeBagConfig::UnlockType::ByMoney);
}

// The list counts from 0 while levels count from 1, so level n is read from entry n - 1.
TEST_F(MergeTablesTest, LevelEntryZeroIsLevelOne) {
  auto level = KsJson::FromEngineJson<MergeLevel>(
      R"({"levelConfigs":[{"exp":10,"rewards":[{"type":1,"count":5}]},{"exp":25,"rewards":[]}]})");
  ASSERT_TRUE(level);
  ASSERT_EQ(level->levelConfigs.size(), 2u);
  EXPECT_EQ(level->levelConfigs[0]->exp, 10);  // level 1
  EXPECT_EQ(level->levelConfigs[0]->rewards[0]->type, MergeReward::RewardType::Diamond);
  EXPECT_EQ(level->levelConfigs[0]->rewards[0]->mergeId, 0);  // absent keys keep their defaults
  EXPECT_EQ(level->levelConfigs[1]->exp, 25);
}

TEST_F(MergeTablesTest, SettingsDefaults) {
  MergeBaseSettingData s;
  EXPECT_EQ(s.DefaultMoney, 1000);
  EXPECT_EQ(s.DefaultCoin, 1000);
  EXPECT_EQ(s.DefaultStar, 1);
  EXPECT_EQ(s.StarToExp, 5);
  EXPECT_EQ(s.SkipConfig, 50);
  EXPECT_EQ(s.maxRoomCount, 0);
  EXPECT_EQ(s.AdsReduceCD, 20);
  EXPECT_FLOAT_EQ(s.bubbleTime, 1.0f);
  EXPECT_FLOAT_EQ(s.bubbleTimeSubGame, 0.25f);
  EXPECT_FLOAT_EQ(s.canWatchBubbleCostSubGame, 128.0f);
  EXPECT_EQ(s.FreeCdChance, 3);
  EXPECT_EQ(s.secondConfirmValue, 100);
  EXPECT_EQ(s.GetMode(), KsSetting::DataMode::Engine);
  const std::string text = KsJson::ToEngineJson(s);
  EXPECT_EQ(text.rfind(R"({"DefaultMoney":1000,"DefaultCoin":1000,"DefaultStar":1,"StarToExp":5,"SkipConfig":50,)", 0),
            0u);
  // The closing brace in the searched text makes these two the last keys, so a field added after
  // secondConfirmValue fails here.
  EXPECT_NE(text.find(R"("FreeCdChance":3,"secondConfirmValue":100})"), std::string::npos);
  EXPECT_EQ(KsJson::ToEngineJson(MergeItemSortSettingData()), R"({"container":[],"item":[],"gift":[],"booster":[]})");
}

TEST_F(MergeTablesTest, SettingsLoadByClassNameFromTheBundles) {
  // Stands in for the bundles: the loader is asked by class name and answers nullopt for a name it
  // does not know. Both answers are partial, so fields they leave out, such as DefaultCoin, must
  // keep their defaults.
  TextAssetSource::Install([](std::string_view name) -> std::optional<TextAsset> {
    if (name == "MergeBaseSettingData")
      return TextAsset{"MergeBaseSettingData", R"({"maxRoomCount":4,"bubbleTime":2})"};
    if (name == "MergeItemSortSettingData") return TextAsset{"MergeItemSortSettingData", R"({"gift":[23]})"};
    return std::nullopt;
  });
  auto base = KsSetting::RuntimeLoad<MergeBaseSettingData>();
  auto sort = KsSetting::RuntimeLoad<MergeItemSortSettingData>();
  // Takes the source out before the first ASSERT, because a failed ASSERT leaves the test at once
  // and would leave the lambda installed for later tests.
  TextAssetSource::Install({});
  ASSERT_TRUE(base && sort);
  EXPECT_EQ(base->maxRoomCount, 4);
  EXPECT_FLOAT_EQ(base->bubbleTime, 2.0f);
  EXPECT_EQ(base->DefaultCoin, 1000);
  EXPECT_EQ(sort->gift, std::vector<int32_t>{23});
}

}  // namespace
}  // namespace lk
