// Language choice at start-up, the two tables and their failures, lookups, and the components
// that follow language changes.
#include <gtest/gtest.h>
#include <algorithm>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>

#include <nlohmann/json.hpp>

#include "db_test_support.h"
#include "engine/builtin_resources.h"
#include "engine/device.h"
#include "engine/font_asset.h"
#include "engine/prefab.h"
#include "engine/text_mesh.h"
#include "framework/game_debug.h"
#include "framework/image_localization.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/run_language.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "framework/ui_localization.h"

using lk::GameLanguage;
using lk::LocalizationManager;

namespace {

// Builds a language table in the JSON shape the manager reads. Keys and values are pasted in
// without escaping, so they must not hold quotes or backslashes. An empty list gives a table with
// an empty array.
std::string Table(std::initializer_list<std::pair<const char*, const char*>> items) {
  std::string s = "{\"LocalizationItems\":[";
  bool first = true;
  for (auto& [k, v] : items) {
    if (!first) s += ",";
    first = false;
    s += std::string("{\"Key\":\"") + k + "\",\"Value\":\"" + v + "\"}";
  }
  return s + "]}";
}

// Gives each test an empty language manager, a text source backed by a map, and an English device.
// The manager, the setting record, the message center and the asset sources are process-wide, so
// they are reset before and after each test.
class LocalizationTest : public lk_test::StoreTest {
 protected:
  void SetUp() override {
    StoreTest::SetUp();
    oldContent_ = engine::Paths::ContentDir();
    // Points at the content folder of the build, so tests that write no files of their own read
    // the shipped built-in tables.
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    LocalizationManager::Reset();
    lk::LocalizationSettingData::Instance.reset();
    lk::MessageCenter::ClearMessage();
    // The source answers from assets_ and counts every request in lookups_, misses included, which
    // is how tests tell a real lookup from a remembered failure. It captures the fixture, so
    // TearDown must uninstall it.
    lk::TextAssetSource::Install([this](std::string_view name) -> std::optional<lk::TextAsset> {
      ++lookups_;
      auto it = assets_.find(std::string(name));
      if (it == assets_.end()) return std::nullopt;
      return lk::TextAsset{it->first, it->second};
    });
    engine::DeviceFacts facts;
    facts.systemLanguage = "English";
    engine::Device::SetFacts(facts);
  }
  // The sources go first, since their callbacks refer to objects of the test. The base class comes
  // last because its store was set up first.
  void TearDown() override {
    lk::TextAssetSource::Install(nullptr);
    lk::BundleAssets::SetSource({}, {}, {});
    engine::FontLibrary::Get().Clear();
    engine::Scene::Main().Clear();
    lk::MessageCenter::ClearMessage();
    LocalizationManager::Reset();
    lk::LocalizationSettingData::Instance.reset();
    engine::Device::ResetFacts();
    engine::Paths::SetContentDir(oldContent_);
    StoreTest::TearDown();
  }
  // Puts a setting record in place, so that Init chooses among these languages and not those of
  // the built-in record. It has to be called before Init or SetCurLanguage to have an effect
  // there.
  static void SetActive(std::vector<GameLanguage> langs) {
    auto s = std::make_shared<lk::LocalizationSettingData>();
    s->activeLanguages = std::move(langs);
    lk::LocalizationSettingData::Instance = s;
  }
  // Replaces all device facts: those other than the language return to their defaults.
  void SetDevice(const std::string& lang) {
    engine::DeviceFacts facts;
    facts.systemLanguage = lang;
    engine::Device::SetFacts(facts);
  }
  // A content folder of its own whose built-in folder holds only `files`.
  void UseBuiltin(std::map<std::string, std::string> files) {
    auto root = dir_ / "content";
    // Files from an earlier call in the same test stay unless they are overwritten, so a file
    // meant to be missing must not have been written before.
    for (auto& [name, text] : files) {
      auto p = root / "builtin" / name;
      // Names may contain a folder, such as "Language/Local_English.json", which has to exist
      // before the stream can create the file.
      std::filesystem::create_directories(p.parent_path());
      std::ofstream(p) << text;
    }
    engine::Paths::SetContentDir(root.string());
  }
  // The manager's tag and the message must stand in the same logged error, so an error from
  // another class with the same words does not count.
  bool HasError(std::string_view message) const {
    for (auto& e : errors_)
      if (e.find("<LocalizationManager>") != std::string::npos && e.find(message) != std::string::npos) return true;
    return false;
  }

  std::string oldContent_;
  std::map<std::string, std::string> assets_;
  // Requests made to the text source, whether or not it had the asset.
  int lookups_ = 0;
};

TEST_F(LocalizationTest, StartUpLanguageFromDeviceStoredChoiceAndTheRunsLanguage) {
  // One start-up: what the device reports, the choice in the save, the languages on offer, and the
  // language set for this run, with the language that must win. An empty stored or run value means
  // that none is set.
  struct Case {
    const char* device;
    std::optional<int> stored;
    std::vector<GameLanguage> active;
    GameLanguage expected;
    std::optional<GameLanguage> run = std::nullopt;
  };
  // Stored choices are enum numbers: 0 is English and 4 is French. A stored 2 is not among these
  // two, so that row falls back to English even on a French device.
  const std::vector<GameLanguage> enFr = {GameLanguage::English, GameLanguage::French};
  const Case cases[] = {
      {"Chinese",
       std::nullopt,
       {GameLanguage::English, GameLanguage::ChineseSimplified},
       GameLanguage::ChineseSimplified},
      {"Chinese", std::nullopt, {GameLanguage::English}, GameLanguage::English},
      {"Dutch", std::nullopt, {GameLanguage::English, GameLanguage::ChineseSimplified}, GameLanguage::English},
      {"Chinese",
       4,
       {GameLanguage::English, GameLanguage::ChineseSimplified, GameLanguage::French},
       GameLanguage::French},
      {"French", 2, enFr, GameLanguage::English},
      // The run's language goes over the device's and the stored choice, and only an offered one.
      {"English", 0, enFr, GameLanguage::French, GameLanguage::French},
      {"French", 4, enFr, GameLanguage::English, GameLanguage::English},
      {"French", std::nullopt, enFr, GameLanguage::English, GameLanguage::German},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.device) + " stored " + (c.stored ? std::to_string(*c.stored) : "none") + " run " +
                 (c.run ? std::to_string(static_cast<int>(*c.run)) : "none"));
    // Rows share the process, so the manager, the run's language and the stored choice are all set
    // anew. The delete matters for a row without a stored choice, which would otherwise inherit
    // the one before it.
    LocalizationManager::Reset();
    lk::SetRunLanguage(c.run);
    lk::DB::DeleteKey("UserLanguage");
    if (c.stored) lk::DB::SetInt("UserLanguage", *c.stored);
    // The preference mirror is never consulted.
    engine::Prefs::Get().SetInt("UserLanguage", 1);
    SetDevice(c.device);
    SetActive(c.active);
    // Japanese is offered in no row and expected in none, so the result cannot come from this
    // argument.
    LocalizationManager::Init(GameLanguage::Japanese);
    EXPECT_EQ(LocalizationManager::CurLanguage(), c.expected);
    // Init overwrote the 1 planted above with the language it chose, so the mirror follows the
    // choice even though it takes no part in it.
    EXPECT_EQ(engine::Prefs::Get().GetInt("UserLanguage", -1), static_cast<int>(c.expected));
    // The run's language is not the player's choice: the save keeps its own.
    EXPECT_EQ(lk::DB::HasKey("UserLanguage"), c.stored.has_value());
    if (c.stored) EXPECT_EQ(lk::DB::GetInt("UserLanguage", -1), *c.stored);
  }
  // The run's language is process-wide and would override the device in later tests.
  lk::SetRunLanguage(std::nullopt);
}

TEST_F(LocalizationTest, ALanguageIsNamedByItsCodeOrItsMemberName) {
  // Codes and member names match in either case, but only as a whole: "fra" is neither the code
  // "fr" nor the name "French". "MaxCount" is refused although the enum has a member of that name,
  // as it marks the end and is no language.
  const std::pair<const char*, std::optional<GameLanguage>> cases[] = {
      {"fr", GameLanguage::French},
      {"FR", GameLanguage::French},
      {"French", GameLanguage::French},
      {"french", GameLanguage::French},
      {"en", GameLanguage::English},
      {"zh", GameLanguage::ChineseSimplified},
      {"zh_TW", GameLanguage::ChineseTraditional},
      {"ChineseTraditional", GameLanguage::ChineseTraditional},
      {"de", GameLanguage::German},
      {"th", GameLanguage::Thai},
      {"MaxCount", std::nullopt},
      {"", std::nullopt},
      {"fra", std::nullopt},
      {"Klingon", std::nullopt},
  };
  for (const auto& [name, expected] : cases) EXPECT_EQ(lk::LanguageFromName(name), expected) << name;
}

TEST_F(LocalizationTest, InitReadsTheBuiltInRecordAndLocalTable) {
  // No setting record is in place here, so Init has to read the built-in one, and the local table
  // along with it.
  LocalizationManager::Init(GameLanguage::English);
  ASSERT_TRUE(lk::LocalizationSettingData::Instance);
  const auto& active = lk::LocalizationSettingData::Instance->activeLanguages;
  ASSERT_GE(active.size(), 2u);
  EXPECT_EQ(active[0], GameLanguage::English);
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("Btn_Retry"), "Retry");
  // Every active language has its local table.
  for (GameLanguage l : active)
    EXPECT_TRUE(engine::Builtin::Exists("Language/Local_" + std::string(lk::GameLanguageName(l)))) << int(l);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LocalizationTest, DamagedBuiltInFilesAreNamedAndTheStartGoesOn) {
  // Looks for the part in every error, whichever class logged it, because these failures need not
  // come from the manager.
  auto named = [&](const std::string& part) {
    return std::any_of(errors_.begin(), errors_.end(),
                       [&](const std::string& e) { return e.find(part) != std::string::npos; });
  };
  // The language setting: its defaults (no further active language) stand in.
  for (const char* text : {"{\"activeLanguages\": [0, 4", "{\"activeLanguages\": \"x\"}", "[1]"}) {
    SCOPED_TRACE(text);
    errors_.clear();
    LocalizationManager::Reset();
    // The record must be dropped in each round, since one that is already in place would be used
    // in place of the file.
    lk::LocalizationSettingData::Instance.reset();
    UseBuiltin({{"LocalizationSettingData.json", text}, {"Language/Local_English.json", "{}"}});
    EXPECT_NO_THROW(LocalizationManager::Init(GameLanguage::English));
    ASSERT_TRUE(lk::LocalizationSettingData::Instance);
    EXPECT_TRUE(lk::LocalizationSettingData::Instance->activeLanguages.empty());
    EXPECT_TRUE(named("LocalizationSettingData"));
  }
  // The local table of each shipped language, named by its file.
  for (const char* language : {"English", "French"}) {
    SCOPED_TRACE(language);
    errors_.clear();
    LocalizationManager::Reset();
    lk::LocalizationSettingData::Instance.reset();
    SetDevice(language);
    // The setting file is sound here and offers English (0) and French (4), so the device decides
    // the language. The table is valid JSON, but its items are a number, so the failure comes from
    // the type and not from the parser.
    UseBuiltin({{"LocalizationSettingData.json", "{\"activeLanguages\": [0, 4]}"},
                {std::string("Language/Local_") + language + ".json", "{\"LocalizationItems\": 7}"}});
    EXPECT_NO_THROW(LocalizationManager::Init(GameLanguage::English));
    // A broken table does not change the choice: the language stays selected.
    EXPECT_EQ(lk::GameLanguageName(LocalizationManager::CurLanguage()), language);
    EXPECT_TRUE(named(std::string("Local_") + language));
  }
}

TEST_F(LocalizationTest, LoadReplacesTheLocalTableByTheFullOne) {
  SetActive({GameLanguage::English});
  LocalizationManager::Init(GameLanguage::English);
  // Added after Init, which has read only the local table, so the key stays unknown until Load
  // runs.
  assets_["English"] = Table({{"Only_Full", "full text"}});
  // Before Load a key only in the full table comes back as the key.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("Only_Full"), "Only_Full");
  EXPECT_TRUE(HasError("could not find key:Only_Full in English.txt"));
  LocalizationManager::Load();
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("Only_Full"), "full text");
  // The full table replaces the local one and is not merged with it: "Btn_Retry" was known before
  // Load and is now answered by its own key.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("Btn_Retry"), "Btn_Retry");
}

TEST_F(LocalizationTest, TableFailuresLogAndLeaveTheMapEmpty) {
  // One failing load: from the local or the full table, with the text it finds, and the words the
  // error must contain.
  struct Case {
    bool local;
    std::optional<std::string> text;  // none: missing
    const char* message;
  };
  // A missing table and an unreadable one have different messages, and blank text counts as
  // unreadable. The missing local table has to come before the empty one, because UseBuiltin
  // leaves that file on disk.
  const Case cases[] = {
      {false, std::nullopt, "加载多语言文件失败！English"}, {false, "  ", "转换多语言数据失败！English"},
      {false, "{not json", "转换多语言数据失败！English"},  {true, std::nullopt, "加载本地多语言文件失败！English"},
      {true, "", "转换本地多语言数据失败！English"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.message);
    errors_.clear();
    assets_.clear();
    std::map<std::string, std::string> builtin;
    if (c.local && c.text) builtin["Language/Local_English.json"] = *c.text;
    // Makes sure the folder exists even when the row writes no table. The number gives each row a
    // new file name.
    builtin["Other" + std::to_string(n++) + ".json"] = "{}";
    UseBuiltin(builtin);
    // The full table comes from the text source and the local one from the built-in folder, so
    // each row fills only the place its loader reads.
    if (!c.local && c.text) assets_["English"] = *c.text;
    if (c.local)
      LocalizationManager::LoadLocal();
    else
      LocalizationManager::Load();
    EXPECT_TRUE(HasError(c.message));
    // Nothing is kept of a failed load, so later lookups answer the key.
    EXPECT_EQ(LocalizationManager::Count(), 0u);
  }
}

TEST_F(LocalizationTest, LookupTrimsAndAnswersTheKeyWhenMissing) {
  assets_["English"] = Table({{"k", "value"}, {"spaced", "  kept as stored "}});
  LocalizationManager::Load();
  // Blanks around the key are removed before the search, while a stored value comes back with its
  // own blanks.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr(" k "), "value");
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("spaced"), "  kept as stored ");
  EXPECT_TRUE(errors_.empty());
  // The answer for a missing key is the trimmed key, not the text that was passed.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("  nope\t"), "nope");
  EXPECT_TRUE(HasError("could not find key:nope in English.txt"));
}

TEST_F(LocalizationTest, EmptyKeyGivesEmptyTextWithoutLoadingOrLogging) {
  EXPECT_EQ(LocalizationManager::Count(), 0u);
  // Nothing is loaded at this point, and a lookup would normally fetch the table first. An empty
  // key returns before that, which the lookup count of 0 confirms. A default string_view, which
  // has no data pointer, behaves the same.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr(""), "");
  EXPECT_EQ(LocalizationManager::GetLocalizationStr(std::string_view()), "");
  EXPECT_EQ(lookups_, 0);
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LocalizationTest, MissingFullTableIsLookedUpAgainOnlyAfterAssetsChange) {
  // The first lookup loads the table on demand and finds none. The second remembers that and does
  // not ask the source again, so the count stays at 1.
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("k"), "k");
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("k"), "k");
  EXPECT_EQ(lookups_, 1);
  // Each retry still reports the missing table and the key.
  int missing = 0;
  for (auto& e : errors_) missing += e.find("加载多语言文件失败！English") != std::string::npos;
  EXPECT_EQ(missing, 2);
  assets_["English"] = Table({{"k", "found"}});
  // Adding the asset is not enough: this call tells the manager that a new attempt can succeed,
  // and the next lookup makes the second request.
  lk::TextAssetSource::MarkChanged();
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("k"), "found");
  EXPECT_EQ(lookups_, 2);
}

TEST_F(LocalizationTest, ExplicitLoadAlwaysLooksTheTableUp) {
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("k"), "k");
  assets_["English"] = Table({{"k", "found"}});
  // No MarkChanged here: an explicit Load ignores the remembered failure and asks the source
  // again.
  LocalizationManager::Load();
  EXPECT_EQ(LocalizationManager::GetLocalizationStr("k"), "found");
}

TEST_F(LocalizationTest, SettingAnInactiveLanguageKeepsTheCurrentOne) {
  SetActive({GameLanguage::English, GameLanguage::French});
  LocalizationManager::SetCurLanguage(GameLanguage::French);
  EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::French);
  // Thai is not on offer, so the call leaves the current language, the last one and the mirror as
  // they were.
  LocalizationManager::SetCurLanguage(GameLanguage::Thai);
  EXPECT_EQ(LocalizationManager::CurLanguage(), GameLanguage::French);
  EXPECT_EQ(LocalizationManager::LastLanguage, GameLanguage::French);
  EXPECT_EQ(engine::Prefs::Get().GetInt("UserLanguage", -1), static_cast<int>(GameLanguage::French));
  LocalizationManager::SetCurLanguage(GameLanguage::English);
  // After a real change this is the language that was just left.
  EXPECT_EQ(LocalizationManager::LastLanguage, GameLanguage::French);
  EXPECT_EQ(engine::Prefs::Get().GetInt("UserLanguage", -1), 0);
  // A change through SetCurLanguage reaches the preference mirror but not the save.
  EXPECT_FALSE(lk::DB::HasKey("UserLanguage"));
}

TEST_F(LocalizationTest, BundleAndFontNames) {
  EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::MaxCount), "language/lang_en");
  // Values on either side of the valid range fall back to the English bundle, so a bad number
  // cannot index outside the names.
  EXPECT_EQ(LocalizationManager::GetLanguageBundle(static_cast<GameLanguage>(-3)), "language/lang_en");
  EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::ChineseSimplified), "language/lang_zh_cn");
  EXPECT_EQ(LocalizationManager::GetLanguageBundle(GameLanguage::Thai), "language/lang_thai");
  EXPECT_EQ(LocalizationManager::GetLanguageFont(), "Font_Normal");
  EXPECT_EQ(LocalizationManager::GetLanguageFont(GameLanguage::Spanish), "Font_SPN");
  EXPECT_EQ(LocalizationManager::GetLanguageFont(GameLanguage::MaxCount), "Font_Normal");
}

TEST_F(LocalizationTest, RankLanguageKeepsKnownDeviceLanguages) {
  SetDevice("German");
  EXPECT_EQ(LocalizationManager::GetRankLanguage(), "German");
  SetDevice("English");
  EXPECT_EQ(LocalizationManager::GetRankLanguage(), "English");
  // Dutch is answered with "Unknown". German keeps its name although this test sets no list of
  // active languages.
  SetDevice("Dutch");
  EXPECT_EQ(LocalizationManager::GetRankLanguage(), "Unknown");
}

// ---- Components ----------------------------------------------------------------------------

class LocalizationComponentTest : public LocalizationTest {
 protected:
  void SetUp() override {
    LocalizationTest::SetUp();
    // The prefab texts name the components by type, so those types must be known before Make runs.
    LocalizationManager::RegisterComponents();
    SetActive({GameLanguage::English, GameLanguage::ChineseSimplified, GameLanguage::French});
    engine::FontLibrary::Get().Clear(false);
    engine::FontLibrary::Get().Register("Font_Normal", "");
    engine::FontLibrary::Get().Register("Font_CH", "");
    // A material is named after its font plus a suffix. UILocalization holds just the suffix
    // "_Outline", so both fonts need a material ending in it.
    engine::FontLibrary::Get().RegisterMaterial("Font_Normal_Outline", "Font_Normal");
    engine::FontLibrary::Get().RegisterMaterial("Font_CH_Outline", "Font_CH");
    assets_["English"] = Table({{"Hello", "Hello"}});
    assets_["ChineseSimplified"] = Table({{"Hello", "你好"}});
    // The components look their text up as soon as they are instantiated, so the table has to be
    // loaded before that.
    LocalizationManager::Load();
  }
  // Make records every template it loads, and they are released here. The copies in the scene go
  // when the base class clears it.
  void TearDown() override {
    for (auto* t : templates_) engine::Prefab::Unload(t);
    LocalizationTest::TearDown();
  }
  // Loads a template from JSON and returns a live copy of it in the main scene, not the template.
  // A failed load is recorded as a test failure and gives null, so callers check the pointer
  // before they use it.
  engine::GameObject* Make(const std::string& components) {
    std::string json = R"({"name":"T","rect":{"size":[400,80]},"components":)" + components + "}";
    std::string error;
    engine::GameObject* t = engine::Prefab::Load("T", json, &error);
    EXPECT_TRUE(t) << error;
    if (!t) return nullptr;
    templates_.push_back(t);
    return engine::Scene::Main().Instantiate(t);
  }
  // The order matters: the listeners read the manager while the message is being sent, so language
  // and table must already be the new ones. Sent earlier, the message would bring back the old
  // text.
  static void SwitchTo(GameLanguage l) {
    LocalizationManager::SetCurLanguage(l);
    LocalizationManager::Load();
    lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  }
  // Templates in the order they were made, so templates_[0] is the one behind the first copy.
  std::vector<engine::GameObject*> templates_;
};

TEST_F(LocalizationComponentTest, TextFollowsLanguageChangesUntilDestroyed) {
  engine::GameObject* g = Make(R"([{"type":"Text","text":"template"},{"type":"UILocalization","key":"Hello"}])");
  ASSERT_TRUE(g);
  auto* text = g->GetComponent<engine::Text>();
  // The template's own text was replaced on instantiation, before any message was sent.
  EXPECT_EQ(text->text(), "Hello");
  SwitchTo(GameLanguage::ChineseSimplified);
  EXPECT_EQ(text->text(), "你好");
  // A plain text keeps its font.
  EXPECT_EQ(text->font, "");
  EXPECT_EQ(lk::MessageCenter::ListenerCount(lk::MessageName::ON_LANGUAGE_CHANGE), 1u);
  // The component must leave the listener list when it is destroyed. The last switch below sends
  // the message once more, which would reach a dead object if it had stayed.
  engine::Scene::Main().DestroyImmediate(g);
  EXPECT_EQ(lk::MessageCenter::ListenerCount(lk::MessageName::ON_LANGUAGE_CHANGE), 0u);
  SwitchTo(GameLanguage::English);
}

TEST_F(LocalizationComponentTest, TemplatesNeverApplyOnlyTheirCopies) {
  engine::GameObject* g = Make(R"([{"type":"Text","text":"template"},{"type":"UILocalization","key":"Hello"}])");
  ASSERT_TRUE(g);
  // Both the template and its copy carry the component, but only the copy takes the translation
  // and listens, hence a single listener.
  EXPECT_EQ(templates_[0]->GetComponent<engine::Text>()->text(), "template");
  EXPECT_EQ(lk::MessageCenter::ListenerCount(lk::MessageName::ON_LANGUAGE_CHANGE), 1u);
}

TEST_F(LocalizationComponentTest, BlankKeyKeepsTheTemplateText) {
  // A key of blanks counts as no key. The text stays, and no error about a missing key is logged.
  engine::GameObject* g = Make(R"([{"type":"Text","text":"template"},{"type":"UILocalization","key":"  "}])");
  ASSERT_TRUE(g);
  EXPECT_EQ(g->GetComponent<engine::Text>()->text(), "template");
  EXPECT_TRUE(errors_.empty());
}

TEST_F(LocalizationComponentTest, MissingTextComponentIsLogged) {
  engine::GameObject* g = Make(R"([{"type":"UILocalization","key":"Hello"}])");
  ASSERT_TRUE(g);
  bool logged = false;
  // Only the component's tag is checked, not the wording of the message.
  for (auto& e : errors_) logged |= e.find("<UILocalization>") != std::string::npos;
  EXPECT_TRUE(logged);
}

TEST_F(LocalizationComponentTest, FontChangeSetsFontMaterialAndSize) {
  // One text component with its localization, and whether its size is fixed or fitted
  // automatically.
  struct Case {
    const char* comps;
    bool autoSize;
  };
  // The same size of 44 goes to different fields: a fixed text takes it as its font size, an
  // auto-sized one as its upper limit, replacing the 30 of the template.
  const Case cases[] = {
      {R"([{"type":"TextMeshUI","fontSize":20},{"type":"UILocalization","key":"Hello","fontMaterial":"_Outline","fontSize":44}])",
       false},
      {R"([{"type":"TextMeshWorld","autoSize":true,"fontSizeMax":30},{"type":"UILocalization","key":"Hello","fontMaterial":"_Outline","fontSize":44}])",
       true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.comps);
    // The round before ended in Chinese, so English has to be restored before the next object is
    // made.
    LocalizationManager::SetCurLanguage(GameLanguage::English);
    LocalizationManager::Load();
    engine::GameObject* g = Make(c.comps);
    ASSERT_TRUE(g);
    auto* mesh = g->GetComponent<engine::TextMeshBase>();
    ASSERT_TRUE(mesh);
    ASSERT_TRUE(mesh->fontAsset());
    EXPECT_EQ(mesh->fontAsset()->name, "Font_Normal");
    EXPECT_EQ(mesh->font, "Font_Normal");
    ASSERT_TRUE(mesh->fontSharedMaterial);
    // The font's name plus the suffix given in the prefab: "Font_Normal" + "_Outline".
    EXPECT_EQ(mesh->fontSharedMaterial->name, "Font_Normal_Outline");
    if (c.autoSize)
      EXPECT_EQ(mesh->fontSizeMax, 44);
    else
      EXPECT_EQ(mesh->fontSize, 44);
    EXPECT_EQ(mesh->text(), "Hello");
    // A text already in the right font keeps its size.
    if (c.autoSize)
      mesh->fontSizeMax = 12;
    else
      mesh->fontSize = 12;
    // The font is already right here, so the size of 12 set by hand must survive the refresh.
    // Applying 44 each time would undo it.
    g->GetComponent<lk::UILocalization>()->RefreshText();
    EXPECT_EQ(c.autoSize ? int(mesh->fontSizeMax) : mesh->fontSize, 12);
    SwitchTo(GameLanguage::ChineseSimplified);
    EXPECT_EQ(mesh->fontAsset()->name, "Font_CH");
    // With the new font comes its own material, under the same suffix.
    EXPECT_EQ(mesh->fontSharedMaterial->name, "Font_CH_Outline");
    EXPECT_EQ(mesh->text(), "你好");
    engine::Scene::Main().DestroyImmediate(g);
  }
}

TEST_F(LocalizationComponentTest, ImageUsesKeyAndLowerCaseLanguage) {
  std::vector<std::string> asked;
  lk::BundleAssets::SetSource({},
                              [&](const std::string& name) {
                                // Answers every name with a new sprite of that name, so the name
                                // on the image shows exactly what was asked for.
                                asked.push_back(name);
                                auto s = std::make_shared<engine::Sprite>();
                                s->name = name;
                                s->texture = std::make_shared<engine::TextureData>();
                                return engine::SpritePtr(s);
                              },
                              {});
  engine::GameObject* g = Make(R"([{"type":"Image"},{"type":"ImageLocalization","key":"title"}])");
  ASSERT_TRUE(g);
  auto* img = g->GetComponent<engine::Image>();
  ASSERT_TRUE(img->sprite);
  // The key, an underscore and the language's member name in lower case.
  EXPECT_EQ(img->sprite->name, "title_english");
  SwitchTo(GameLanguage::ChineseSimplified);
  EXPECT_EQ(img->sprite->name, "title_chinesesimplified");
  // Already showing the right sprite: no new lookup.
  lk::MessageCenter::SendMessage(lk::MessageName::ON_LANGUAGE_CHANGE);
  // One request for each language. The third refresh found the right sprite in place and made
  // none.
  EXPECT_EQ(asked.size(), 2u);
}

TEST(TextMeshFit, AutoSizeShrinksLongTextsBetweenTheLimits) {
  // Two letters fit the 400 by 80 box at the upper limit of 40. 200 letters need something
  // smaller, and 5000 do not fit even at 10, where the lower limit holds.
  EXPECT_EQ(engine::FitFontSize("Hi", 400, 80, 10, 40, 1, true), 40);
  const float longText = engine::FitFontSize(std::string(200, 'x'), 400, 80, 10, 40, 1, true);
  EXPECT_LT(longText, 40);
  EXPECT_GE(longText, 10);
  EXPECT_EQ(engine::FitFontSize(std::string(5000, 'x'), 400, 80, 10, 40, 1, true), 10);
}

}  // namespace

namespace {

// The shipped tables: every language answers every key the English tables have, so no player
// meets a raw key (the built-in start-up tables and the full ones alike).
TEST(ShippedLanguages, EveryTableHasTheEnglishKeys) {
  const std::string root = std::string(LK_SOURCE_DIR) + "/content/";
  // Collects the keys of one table. A file that is missing or is no valid JSON gives an empty set
  // instead of an exception, because the parser is told not to throw and returns a discarded
  // value.
  auto keys = [](const std::string& path) {
    std::ifstream in(path);
    const auto table = nlohmann::json::parse(in, nullptr, false);
    std::set<std::string> out;
    if (table.is_discarded()) return out;
    for (const auto& item : table.value("LocalizationItems", nlohmann::json::array()))
      out.insert(item.value("Key", ""));
    return out;
  };
  const std::pair<const char*, const char*> pairs[] = {
      {"language/lang_en/English.txt", "language/lang_fr/French.txt"},
      {"builtin/Language/Local_English.json", "builtin/Language/Local_French.json"}};
  for (const auto& [english, other] : pairs) {
    // The comparison goes one way: keys that only the other language has are not reported.
    const auto want = keys(root + english), have = keys(root + other);
    // An empty English set would let the loop below pass without checking anything, so it fails
    // here.
    ASSERT_FALSE(want.empty()) << english;
    for (const auto& k : want) EXPECT_TRUE(have.count(k)) << other << " lacks " << k;
  }
}

}  // namespace
