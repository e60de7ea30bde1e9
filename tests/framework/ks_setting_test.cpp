/*
 * Checks how KsSetting::RuntimeLoad finds and reads a configuration record. The class name selects
 * a built-in asset, and a remote flag of the same name may replace its text; a remote text that
 * cannot be read falls back to the asset. The fixture swaps in an asset lookup, a flag provider
 * and a log sink, so a test sets texts in maps, loads, and then inspects the record, the names
 * asked for and the error lines. Those hooks are process-wide and are undone in TearDown.
 */
#include "framework/ks_setting.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <initializer_list>
#include <map>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/log.h"
#include "engine/paths.h"
#include "framework/cloud_flag.h"
#include "framework/country_setting_data.h"
#include "framework/text_asset_source.h"

namespace {

// Remote flags held in a map; stands in for the plugin layer's provider.
class MapFlags : public lk::CloudFlagInterface {
 public:
  // The transparent comparator lets find take a string_view without building a string first.
  std::map<std::string, std::string, std::less<>> values;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t d) override {
    auto it = values.find(key);
    return it == values.end() ? d : std::stoi(it->second);
  }
  std::string GetStringFlag(std::string_view key) override {
    auto it = values.find(key);
    // An absent flag gives an empty text, which the loader treats as no remote record and passes
    // over without an error line.
    return it == values.end() ? std::string() : it->second;
  }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override { values.clear(); }
  void OnComplete(std::function<void()>) override {}
};

// RuntimeLoad creates the record itself, so the mode is a static that a test can set beforehand.
// Like hookRuns, it is left out of the field list and cannot be set from JSON.
struct DemoSettingData : lk::KsSetting {
  static inline int modeOverride = 0;
  int count = 7;
  std::string title = "default";
  std::vector<int> list;
  int hookRuns = 0;
  LK_JSON_FIELDS(DemoSettingData, count, title, list)
  DataMode GetMode() override { return static_cast<DataMode>(modeOverride); }
  // Goes to the lookup installed through TextAssetSource, which is how the fixture sees each name
  // that is asked for.
  std::optional<lk::TextAsset> GetTextAsset(std::string_view name) override { return BundleTextAsset(name); }
  void OnRuntimeLoadComplete() override { ++hookRuns; }
};

// Reads maps, which only the object model can.
struct ObjectModelConfig : lk::KsSetting {
  static constexpr bool ObjectModelOnly = true;
  std::map<std::string, int> prices;
  std::string note = "none";
  LK_JSON_FIELDS(ObjectModelConfig, prices, note)
  DataMode GetMode() override { return DataMode::ObjectModel; }
  std::optional<lk::TextAsset> GetTextAsset(std::string_view name) override { return BundleTextAsset(name); }
};

// Nested and derived on purpose: the asset name must be "InnerConfig", without the outer class and
// not the name of the base.
struct Outer {
  struct InnerConfig : DemoSettingData {};
};

class KsSettingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DemoSettingData::modeOverride = 0;
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      // Recorded before the search, so names without an asset are listed as well.
      asked.emplace_back(name);
      auto it = assets.find(std::string(name));
      if (it == assets.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    // Keeps the sink that was there before so that TearDown can put it back. Only error lines are
    // collected; other levels are dropped.
    previousSink = engine::Log::SetSink([this](engine::LogLevel level, std::string_view text) {
      if (level == engine::LogLevel::Error) errors.emplace_back(text);
    });
  }
  void TearDown() override {
    engine::Log::SetSink(previousSink);
    lk::TextAssetSource::Install({});
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    lk::CountrySettingData::Instance.reset();
    engine::Paths::SetContentDir("content");
  }
  // Creates the provider on first use, so a test that does not call this runs with none. The cast
  // is valid only while nothing but this method fills m_instance.
  MapFlags& Remote() {
    if (!lk::CloudFlag::m_instance) lk::CloudFlag::m_instance = std::make_unique<MapFlags>();
    return static_cast<MapFlags&>(*lk::CloudFlag::m_instance);
  }
  // Error lines that hold every one of `parts`.
  int Errors(std::initializer_list<std::string_view> parts) const {
    // Counts lines, not matches: a line adds one when it holds all the parts, in whatever order.
    int n = 0;
    for (const std::string& e : errors)
      n += std::all_of(parts.begin(), parts.end(), [&](std::string_view p) { return e.find(p) != std::string::npos; });
    return n;
  }
  std::map<std::string, std::string> assets;
  std::vector<std::string> asked;
  std::vector<std::string> errors;
  engine::Log::Sink previousSink;
};

TEST_F(KsSettingTest, NamesTheAssetAfterTheClassAlone) {
  EXPECT_EQ(lk::KsSetting::ClassName<DemoSettingData>(), "DemoSettingData");
  EXPECT_EQ(lk::KsSetting::ClassName<Outer::InnerConfig>(), "InnerConfig");
  EXPECT_EQ(lk::KsSetting::ClassName<lk::CountrySettingData>(), "CountrySettingData");
  assets["InnerConfig"] = R"({"count":1})";
  auto r = lk::KsSetting::RuntimeLoad<Outer::InnerConfig>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 1);
  EXPECT_EQ(asked, std::vector<std::string>{"InnerConfig"});
}

TEST_F(KsSettingTest, RemoteTextReplacesTheWholeRecordOrFallsBackToTheAsset) {
  assets["DemoSettingData"] = R"({"count":3,"title":"asset","list":[1,2]})";
  // Valid JSON with 100 nested lists, past the limit of 64 levels. It also carries count 4, so a
  // partly read record would show up as 4 instead of the asset's 3.
  std::string deep = R"({"count":4,"x":)";
  for (int i = 0; i < 100; ++i) deep += "[";
  for (int i = 0; i < 100; ++i) deep += "]";
  deep += "}";
  struct Case {
    const char* label;
    std::optional<std::string> remote;  // nullopt: no provider at all
    int count;
    std::string title;
    size_t listSize;
    // The part of the error line that says why the remote text was not taken; none when it was.
    const char* why;
  };
  // Only the partial and full remote rows take the remote text; the others end with the asset's
  // count 3 and two list entries. A row with a reason expects one error line holding it, while an
  // absent or blank text falls back silently.
  const Case cases[] = {
      {"no provider", std::nullopt, 3, "asset", 2, nullptr},
      {"flag absent", std::string(), 3, "asset", 2, nullptr},
      // Absent fields take the declared defaults, not the asset's values.
      {"partial remote", std::string(R"({"count":9})"), 9, "default", 0, nullptr},
      {"full remote", std::string(R"({"count":4,"title":"remote","list":[5]})"), 4, "remote", 1, nullptr},
      {"invalid JSON", std::string("{nope"), 3, "asset", 2, "not JSON"},
      {"spaces only", std::string("   \n"), 3, "asset", 2, nullptr},
      {"wrong field type", std::string(R"({"count":"many"})"), 3, "asset", 2, "count"},
      {"not an object", std::string("[1,2]"), 3, "asset", 2, "a list, not a record"},
      {"a text", std::string(R"("count")"), 3, "asset", 2, "a string, not a record"},
      {"a number", std::string("5"), 3, "asset", 2, "a single value, not a record"},
      {"null", std::string("null"), 3, "asset", 2, "null"},
      {"nested past the limit", deep, 3, "asset", 2, "nests deeper than 64 levels"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.label);
    errors.clear();
    // Drops the provider of the previous row, so its flag cannot leak into this one.
    lk::CloudFlag::m_instance.reset();
    if (c.remote) Remote().values["DemoSettingData"] = *c.remote;
    // Removes the entry but keeps the provider, which separates "flag absent" from "no provider".
    if (c.remote && c.remote->empty()) Remote().values.erase("DemoSettingData");
    auto r = lk::KsSetting::RuntimeLoad<DemoSettingData>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, c.count);
    EXPECT_EQ(r->title, c.title);
    EXPECT_EQ(r->list.size(), c.listSize);
    // The hook runs once on the returned record, also when a failed remote attempt came first.
    EXPECT_EQ(r->hookRuns, 1);
    if (c.why)
      EXPECT_EQ(Errors({"The remote record DemoSettingData could not be read", c.why, "the built-in one is used"}), 1)
          << (errors.empty() ? "no error line" : errors.front());
    else
      EXPECT_TRUE(errors.empty()) << errors.front();
  }
}

TEST_F(KsSettingTest, MissingAssetFailsEvenWithARemoteText) {
  // A readable remote text is not enough: the built-in asset must exist, or the load fails before
  // the remote record counts.
  Remote().values["DemoSettingData"] = R"({"count":9})";
  const std::string expected = "资源DemoSettingData.json找不到！请检查路径是否正确！ ";
  try {
    lk::KsSetting::RuntimeLoad<DemoSettingData>();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), expected);
  }
  // With no bundle lookup installed (no bundle manager yet) the asset is missing the same way.
  lk::TextAssetSource::Install({});
  // The asset is in the map, but the lookup that reads the map has just been removed, so it still
  // counts as missing.
  assets["DemoSettingData"] = "{}";
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<DemoSettingData>(), std::runtime_error);
}

TEST_F(KsSettingTest, BlankAssetTextFailsUnlessTheRemoteTextHoldsTheRecord) {
  // Present but blank is a different failure from missing and has its own message.
  assets["DemoSettingData"] = "  ";
  try {
    lk::KsSetting::RuntimeLoad<DemoSettingData>();
    FAIL() << "no error";
  } catch (const std::runtime_error& e) {
    EXPECT_EQ(std::string(e.what()), "资源DemoSettingData.json内容为空！");
  }
  // The unreadable remote text falls back to the asset, which is blank, so the load still fails.
  Remote().values["DemoSettingData"] = "{nope";
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<DemoSettingData>(), std::runtime_error);
  // A readable remote text stands in for the blank asset, so here the blank text does no harm.
  Remote().values["DemoSettingData"] = R"({"title":"remote"})";
  auto r = lk::KsSetting::RuntimeLoad<DemoSettingData>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->title, "remote");
  EXPECT_EQ(r->hookRuns, 1);
}

TEST_F(KsSettingTest, BrokenAssetTextEndsTheLoadWithTheSerialiserError) {
  assets["DemoSettingData"] = R"({"count":)";
  // The type matters: the serialiser's own RecordError must reach the caller, instead of the
  // loader swallowing it and returning defaults.
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<DemoSettingData>(), engine::RecordError);
  // A broken remote text falls back to the broken asset, whose error reaches the caller.
  Remote().values["DemoSettingData"] = "{nope";
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<DemoSettingData>(), engine::RecordError);
}

// A record whose text is null reads as its declared defaults, with a line naming it, and its hook
// runs; in either serialiser, and also when a worker parsed the text ahead.
TEST_F(KsSettingTest, ANullRecordReadsAsItsDefaultsWithANamedLine) {
  // Both modes must give the same result, and clearing the errors in each round keeps the count at
  // one line per load.
  for (int mode : {0, 1}) {
    SCOPED_TRACE(mode);
    DemoSettingData::modeOverride = mode;
    errors.clear();
    assets["DemoSettingData"] = " null\n";
    auto r = lk::KsSetting::RuntimeLoad<DemoSettingData>();
    ASSERT_TRUE(r);
    EXPECT_EQ(r->count, 7);
    EXPECT_EQ(r->title, "default");
    EXPECT_EQ(r->hookRuns, 1);
    EXPECT_EQ(Errors({"The record DemoSettingData reads as its defaults", "null"}), 1);
  }
  errors.clear();
  lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
    // The third member is the value parsed ahead, here a JSON null. The pointer itself is not
    // null, so the loader has to look at the value it holds.
    return lk::TextAsset{std::string(name), "null", std::make_shared<const nlohmann::json>(nullptr)};
  });
  // The loop above left the mode at 1.
  DemoSettingData::modeOverride = 0;
  auto r = lk::KsSetting::RuntimeLoad<DemoSettingData>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 7);
  EXPECT_EQ(Errors({"The record DemoSettingData reads as its defaults"}), 1);
}

// A record nested past the readers' limit does not read: the error names it.
TEST_F(KsSettingTest, ARecordNestedPastTheLimitDoesNotRead) {
  std::string deep = R"({"count":4,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
  assets["DemoSettingData"] = deep;
  try {
    lk::KsSetting::RuntimeLoad<DemoSettingData>();
    FAIL() << "the record loaded";
  } catch (const std::runtime_error& e) {
    EXPECT_NE(std::string(e.what()).find("DemoSettingData nests deeper than 64 levels"), std::string::npos) << e.what();
  }
  // The same text through the forgiving variant: no exception, one error line and the declared
  // defaults. Count is 7, not the 4 in the text, so nothing of the broken record is kept.
  auto r = lk::KsSetting::RuntimeLoadOrDefaults<DemoSettingData>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->count, 7);
  EXPECT_EQ(Errors({"The record DemoSettingData could not be read", "nests deeper"}), 1);
}

TEST_F(KsSettingTest, ObjectModelModeReadsMapsAndAnUnknownModeGivesNoRecord) {
  assets["ObjectModelConfig"] = R"({"prices":{"coin":5,"gem":9}})";
  auto r = lk::KsSetting::RuntimeLoad<ObjectModelConfig>();
  ASSERT_TRUE(r);
  EXPECT_EQ(r->prices.at("gem"), 9);
  EXPECT_EQ(r->note, "none");

  assets["DemoSettingData"] = R"({"count":3})";
  // No reader handles this mode. The asset is found and valid, yet the result is a null pointer
  // and not an exception, so callers have to check for it.
  DemoSettingData::modeOverride = 7;
  EXPECT_EQ(lk::KsSetting::RuntimeLoad<DemoSettingData>(), nullptr);
}

TEST_F(KsSettingTest, BuiltInRecordsReadTheEngineResourceOfTheirName) {
  // This type reads from the content directory, not through the installed lookup, which is why
  // asked must stay empty.
  auto table = lk::KsSetting::RuntimeLoad<lk::CountrySettingData>();
  ASSERT_TRUE(table);
  EXPECT_TRUE(asked.empty()) << "a built-in record must not ask the bundles";
  ASSERT_FALSE(table->countrys.empty());
  EXPECT_EQ(table->countrys[0].country_code, "US");
  EXPECT_EQ(table->countrys[0].continent_code, "NA");

  Remote().values["CountrySettingData"] = R"({"countrys":[{"country_code":"FR","continent_code":"EU"}]})";
  table = lk::KsSetting::RuntimeLoad<lk::CountrySettingData>();
  // One entry means the remote list replaced the built-in one and was not appended to it.
  ASSERT_EQ(table->countrys.size(), 1u);
  EXPECT_EQ(table->countrys[0].country_code, "FR");

  // The remote flag is still set, so this also shows that a built-in record needs its resource
  // even when a remote text exists.
  engine::Paths::SetContentDir(std::string(LK_TEST_DATA) + "/no_such_content");
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<lk::CountrySettingData>(), std::runtime_error);
}

}  // namespace
