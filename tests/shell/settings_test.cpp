// The settings loader over the shipped records, the feature switches and the project record.
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>

#include "engine/paths.h"
#include "shell/game_setting_loader.h"
#include "shell/merge_project_setting.h"
#include "shell/setting_records.h"
#include "shell_fixture.h"

namespace shelltest {
namespace {

// Feeds the shipped JSON records to the settings loader through a map in memory, so a test can
// drop or spoil one record before loading. Requests for assets and for externally registered
// records go into one list, which gives the real load order. The later groups check the switches
// against the base fixture's flag table, and the choice of the project record, where a remote text
// comes before the built-in one. Much of this state is static, so the fixtures clear it around the
// tests.
std::string ReadFile(const std::filesystem::path& p) {
  std::ifstream in(p);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

class LoaderTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    // The key is the file name without its extension, which is the name the loader asks for:
    // SubGameSettingData.json is stored as SubGameSettingData.
    for (auto& e : std::filesystem::directory_iterator(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas"))
      if (e.path().extension() == ".json") assets[e.path().stem().string()] = ReadFile(e.path());
    // The map is searched when the loader asks, so a test may still change assets after SetUp. The
    // name is noted before the search, which keeps missing records in the order list too.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      asked.emplace_back(name);
      auto it = assets.find(std::string(name));
      if (it == assets.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    // External records load nothing here; their loaders only note the name, so they take their
    // place in the same order list.
    for (auto name : lk::GameSettingLoader::kExternalRecords)
      lk::GameSettingLoader::RegisterExternal(name, [this, name] { asked.emplace_back(name); });
  }
  void TearDown() override {
    // The installed source and the external loaders capture this fixture, so both are removed
    // before it is destroyed.
    lk::TextAssetSource::Install({});
    lk::GameSettingLoader::ClearExternal();
    lk::SubGameSettingData::Instance.reset();
    lk::ChainSettingData::Instance.reset();
    ShellTest::TearDown();
  }
  std::map<std::string, std::string> assets;
  std::vector<std::string> asked;
};

TEST_F(LoaderTest, LoadsTheThirtyFiveRecordsInOrderIntoTheirInstances) {
  lk::GameSettingLoader::LoadSettingData();
  const auto& order = lk::GameSettingLoader::LoadOrder();
  ASSERT_EQ(asked, std::vector<std::string>(order.begin(), order.end()));
  // A set counts distinct names, so repeated entries couldn't make up the 35.
  EXPECT_EQ(std::set<std::string_view>(order.begin(), order.end()).size(), 35u);
  ASSERT_TRUE(lk::SubGameSettingData::Instance);
  EXPECT_EQ(lk::SubGameSettingData::Instance->DancePartyClickCount, 15);
  ASSERT_TRUE(lk::ChainSettingData::Instance);
  EXPECT_EQ(lk::ChainSettingData::Instance->chainTree.at(0).containerGroupId,
            0);  // the first generator group of the sample board data
  ASSERT_TRUE(lk::ModuleSwitch::Instance);
  EXPECT_EQ(lk::ModuleSwitch::Instance->Mail.cloudKey, "Mail");
  EXPECT_EQ(lk::ModuleSwitch::Instance->TaskDailyReward.cloudKey, "TaskDailyReward");
  EXPECT_TRUE(lk::ChainSettingData::Instance);
}

TEST_F(LoaderTest, TheSwitchAssetNamesAllThirtyTwoSwitches) {
  auto j = nlohmann::json::parse(assets.at("ModuleSwitch"));
  EXPECT_EQ(j.size(), 32u);
  for (auto& [name, item] : j.items()) {
    EXPECT_TRUE(item.contains("cloudKey")) << name;
    EXPECT_TRUE(item.contains("state")) << name;
  }
  // The asset and the field list are held to the same number, so a new switch has to be added to
  // both and to these counts.
  EXPECT_EQ(std::tuple_size_v<decltype(lk::ModuleSwitch::Fields())>, 32u);
}

TEST_F(LoaderTest, AMissingOrUnreadableRecordIsNamedAndItsDefaultsStandInWhileTheRestLoad) {
  assets.erase("HotAirBloonSettingData");
  // This is valid JSON with text where a number belongs, so the failure comes from reading the
  // field and not from parsing the file.
  assets["SubGameSettingData"] = R"({"DancePartyClickCount": "thirty"})";
  ASSERT_NO_THROW(lk::GameSettingLoader::LoadSettingData());
  EXPECT_EQ(CountErrors("The record HotAirBloonSettingData could not be read (资源HotAirBloonSettingData.json找不到！"),
            1);
  EXPECT_EQ(CountErrors("The record SubGameSettingData could not be read"), 1);
  ASSERT_TRUE(lk::HotAirBloonSettingData::Instance);
  ASSERT_TRUE(lk::SubGameSettingData::Instance);
  EXPECT_EQ(lk::SubGameSettingData::Instance->DancePartyClickCount, lk::SubGameSettingData{}.DancePartyClickCount);
  // The records after them in the load order still load.
  EXPECT_TRUE(lk::ChainSettingData::Instance);
}

TEST_F(LoaderTest, ARemoteTextReplacesTheAssetAndAnUnreadableOneFallsBack) {
  Flags().texts["SubGameSettingData"] = R"({"DancePartyClickCount": 30})";
  lk::GameSettingLoader::LoadSettingData();
  EXPECT_EQ(lk::SubGameSettingData::Instance->DancePartyClickCount, 30);
  EXPECT_EQ(lk::SubGameSettingData::Instance->JewelMinerOpenLevel, 0);  // the remote text replaces the whole record

  Flags().texts["SubGameSettingData"] = "{not json";
  lk::GameSettingLoader::LoadSettingData();
  // The second load builds the record again from the shipped asset. The result is the asset's 15,
  // not the 30 left by the earlier remote text.
  EXPECT_EQ(lk::SubGameSettingData::Instance->DancePartyClickCount, 15);
}

TEST_F(LoaderTest, AnExternalRecordWithoutALoaderIsLoggedAndSkipped) {
  lk::GameSettingLoader::ClearExternal();
  // Registration is refused for a name outside kExternalRecords; the loader fills ChainSettingData
  // itself.
  EXPECT_FALSE(lk::GameSettingLoader::RegisterExternal("ChainSettingData", [] {}));
  lk::GameSettingLoader::LoadSettingData();
  EXPECT_EQ(CountErrors("No loader is registered for MergeBaseSettingData"), 1);
  EXPECT_EQ(CountErrors("No loader is registered for NewBubbleSettingData"), 1);
  // The shorter text matches the message for any name, so this expects one error for each external
  // record.
  EXPECT_EQ(CountErrors("No loader is registered for"),
            static_cast<int>(lk::GameSettingLoader::kExternalRecords.size()));
  EXPECT_TRUE(lk::ChainSettingData::Instance);
}

// Switches.
struct SwitchCase {
  const char* key;
  bool state;
  // Empty means that the flag table has no entry, so the read returns whatever default the switch
  // passes in.
  std::optional<int32_t> remote;
  bool expected;
};

class SwitchTest : public ShellTest, public ::testing::WithParamInterface<SwitchCase> {};

// Without a remote entry the shipped state decides. With one, only 1 turns the switch on: 2 is off
// although state is true, and 1 is on although state is false. An empty key is off in both cases
// and must not ask for a flag at all.
TEST_P(SwitchTest, ReadsTheRemoteFlagOnlyOneMeansOn) {
  const auto& c = GetParam();
  if (c.remote) Flags().ints[std::string("CloudSwitch") + c.key] = *c.remote;
  lk::ModuleSwitch::SwitchItem item;
  item.cloudKey = c.key;
  item.state = c.state;
  EXPECT_EQ(item.IsActive(), c.expected);
  if (*c.key)
    EXPECT_EQ(Flags().asked, std::vector<std::string>{std::string("CloudSwitch") + c.key});
  else
    EXPECT_TRUE(Flags().asked.empty());
}

INSTANTIATE_TEST_SUITE_P(Cases, SwitchTest,
                         ::testing::Values(SwitchCase{"Mail", true, std::nullopt, true},
                                           SwitchCase{"Mail", true, 0, false}, SwitchCase{"Mail", true, 2, false},
                                           SwitchCase{"Mail", true, 1, true},
                                           SwitchCase{"Mail", false, std::nullopt, false},
                                           SwitchCase{"Mail", false, 1, true},
                                           SwitchCase{"", true, std::nullopt, false}, SwitchCase{"", true, 1, false}));

TEST_F(ShellTest, ASwitchKeepsItsFirstValueForTheRun) {
  lk::ModuleSwitch::SwitchItem item;
  item.cloudKey = "Mail";
  item.state = true;
  EXPECT_TRUE(item.IsActive());
  EXPECT_EQ(item.m_active, 1);
  // The first read left 1 in m_active, so this later 0 isn't seen and the number of flag reads
  // stays at one.
  Flags().ints["CloudSwitchMail"] = 0;
  EXPECT_TRUE(item.IsActive());
  EXPECT_EQ(Flags().asked.size(), 1u);
}

TEST_F(ShellTest, ASwitchWithoutKeyCachesNothing) {
  lk::ModuleSwitch::SwitchItem item;
  item.state = true;
  EXPECT_FALSE(item.IsActive());
  // The value -1 means not resolved yet, so the answer given without a key isn't kept as the
  // switch's value.
  EXPECT_EQ(item.m_active, -1);
  EXPECT_FALSE(lk::ModuleSwitch::IsOn(&lk::ModuleSwitch::RateUs));  // no record loaded: off
}

// Project record.
class ProjectTest : public ShellTest {
 protected:
  void SetUp() override {
    ShellTest::SetUp();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    // GetCurrent keeps its result in m_current, so a record left by another test would hide the
    // choice being tested.
    lk::MergeProjectSetting::m_current.reset();
  }
  void TearDown() override {
    lk::MergeProjectSetting::m_current.reset();
    // A fresh empty object goes back instead of null, because the first test below reads projects
    // through Instance before loading anything.
    lk::MergeProjectSetting::Instance = std::make_shared<lk::MergeProjectSetting>();
    ShellTest::TearDown();
  }
};

TEST_F(ProjectTest, TheBuiltInRecordWhenNoRemoteOne) {
  EXPECT_TRUE(lk::MergeProjectSetting::Instance->projects.empty());
  lk::MergeProjectSetting::Instance = lk::KsSetting::RuntimeLoad<lk::MergeProjectSetting>();
  auto current = lk::MergeProjectSetting::GetCurrent();
  ASSERT_TRUE(current);
  EXPECT_EQ(current->code, 319);
  EXPECT_EQ(current->name, "Larkespire");
  EXPECT_FALSE(current->logicServerGPId.empty());
  EXPECT_FALSE(current->bundleCdnServers.empty());
  EXPECT_EQ(lk::MergeProjectSetting::CurrentCode(), 319);
}

TEST_F(ProjectTest, TheRemoteRecordFirstAndABadOneIsLogged) {
  Flags().texts["CurrentProject"] = R"({"code": 305, "name": "Other"})";
  EXPECT_EQ(lk::MergeProjectSetting::CurrentCode(), 305);
  // Without this reset the kept 305 record would answer again and the broken text would never be
  // read.
  lk::MergeProjectSetting::m_current.reset();
  Flags().texts["CurrentProject"] = "{broken";
  EXPECT_EQ(lk::MergeProjectSetting::CurrentCode(), 319);
  EXPECT_EQ(CountErrors("远程CurrentProject配置错误：{broken"), 1);
}

}  // namespace
}  // namespace shelltest
