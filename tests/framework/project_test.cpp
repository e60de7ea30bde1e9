/*
 * Exercises the choice of a content server by country and the choice of the current project from a
 * remote flag or a built-in resource. The flag service, the country table and the current project
 * are static and cached after first use, so the fixture empties them around each test, and loops
 * that try several inputs empty the one they vary. Input enters through Remote(), UseCountries()
 * or a content directory written on disk. Output is the returned record or server, plus the log
 * lines the fixture collects, which several tests match against the expected wording.
 */
#include "framework/ks_project.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "engine/builtin_resources.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "framework/cloud_flag.h"
#include "framework/country_setting_data.h"
#include "framework/game_debug.h"

namespace {

using lk::KsProject;
using Continent = KsProject::Continent;

struct TestProject : KsProject {};
// The current project is cached in this type's own static m_current. The class name matters too:
// the setting's remote override is looked up under the key "TestProjectSetting".
struct TestProjectSetting : lk::KsProjectSetting<TestProject> {
  DataMode GetMode() override { return DataMode::Engine; }
};

// A flag service that has already loaded and whose string flags are whatever the test puts in
// values. Integer flags only answer their default. The transparent comparator lets find() take a
// string_view without building a string.
class TextFlags : public lk::CloudFlagInterface {
 public:
  std::map<std::string, std::string, std::less<>> values;
  void LoadServerFlag(std::string_view) override {}
  void SetLoadCondition(std::function<bool()>) override {}
  int32_t GetIntFlag(std::string_view) override { return 0; }
  int32_t GetIntFlag(std::string_view, int32_t d) override { return d; }
  // An unset key answers an empty string, so a test that sets no flag behaves as if no remote
  // record was published.
  std::string GetStringFlag(std::string_view key) override {
    auto it = values.find(key);
    return it == values.end() ? std::string() : it->second;
  }
  bool IsActive() override { return true; }
  bool IsLoadComplete() override { return true; }
  void Update() override {}
  void ClearCache() override {}
  void OnComplete(std::function<void()>) override {}
};

KsProject::BundleUrl Url(Continent c, std::string url) { return {c, std::move(url)}; }

// Builds a project with an iOS entry first and the given Android entry last. The order matters:
// code that took the first entry without checking its platform would return "ios-na", and one test
// removes the Android entry with pop_back(). Code 319 appears in the expected log lines.
KsProject ProjectWith(std::vector<KsProject::BundleUrl> android) {
  KsProject p;
  p.code = 319;
  KsProject::BundleUrlOption ios;
  ios.platform = KsProject::BuildPlatform::IOS;
  ios.bundleUrls = {Url(Continent::NA, "ios-na")};
  KsProject::BundleUrlOption a;
  a.platform = KsProject::BuildPlatform::Android;
  a.bundleUrls = std::move(android);
  p.bundleCdnServers = {ios, a};
  return p;
}

class ProjectTest : public ::testing::Test {
 protected:
  void SetUp() override {
    engine::Clock::Get().Reset();
    engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
    lk::CloudFlag::m_instance.reset();
    lk::CountrySettingData::Instance.reset();
    TestProjectSetting::m_current.reset();
    engine::Log::SetSink([this](engine::LogLevel l, std::string_view t) { log.emplace_back(l, std::string(t)); });
  }
  void TearDown() override {
    // The sink captures this, so it has to be removed before the fixture is gone, or a later log
    // line would write into a dead object.
    engine::Log::SetSink({});
    lk::CloudFlag::m_instance.reset();
    lk::CountrySettingData::Instance.reset();
    TestProjectSetting::m_current.reset();
    engine::Paths::SetContentDir("content");
  }
  // Creates the fake service on first use, so tests that never call it run without one. The cast
  // holds because SetUp empties the instance and the tests put only a TextFlags there.
  TextFlags& Remote() {
    if (!lk::CloudFlag::m_instance) lk::CloudFlag::m_instance = std::make_unique<TextFlags>();
    return static_cast<TextFlags&>(*lk::CloudFlag::m_instance);
  }
  // Installs a table directly. As the table is otherwise loaded on first use, filling Instance
  // beforehand keeps the built-in resource out of the test.
  static void UseCountries(std::vector<std::pair<std::string, std::string>> rows) {
    auto table = std::make_shared<lk::CountrySettingData>();
    for (auto& [country, continent] : rows) table->countrys.push_back({country, continent});
    lk::CountrySettingData::Instance = table;
  }
  // Compares the whole line and its level, so callers build the expected text with
  // GameDebug::Format to get the same decoration. Lines collected earlier in the test match as
  // well, unless log was cleared.
  bool Logged(engine::LogLevel level, const std::string& line) const {
    for (const auto& [l, t] : log)
      if (l == level && t == line) return true;
    return false;
  }
  std::vector<std::pair<engine::LogLevel, std::string>> log;
};

// A country leads to a continent and the continent to a server. US is NA and gets "na". OC and AF
// have no server of their own and take the AS one, or EU when the project has no AS. Whatever
// cannot be resolved ends at EU as well.
TEST_F(ProjectTest, BestServerFollowsTheCountrysContinent) {
  UseCountries({{"US", "NA"}, {"AU", "OC"}, {"ZA", "AF"}, {"DE", "EU"}, {"BR", "SA"}, {"AQ", "AN"}});
  const KsProject withAs = ProjectWith({Url(Continent::EU, "eu"), Url(Continent::NA, "na"), Url(Continent::AS, "as")});
  const KsProject withoutAs = ProjectWith({Url(Continent::NA, "na"), Url(Continent::EU, "eu")});
  struct Case {
    const KsProject* project;
    const char* country;
    std::string best;
    std::vector<std::string> backups;
  };
  // Backups are the remaining servers in the order of the record, not by distance: with eu, na, as
  // listed and "na" chosen, they are "eu" then "as".
  const Case cases[] = {
      {&withAs, "US", "na", {"eu", "as"}}, {&withAs, "AU", "as", {"eu", "na"}},
      {&withAs, "ZA", "as", {"eu", "na"}}, {&withAs, "DE", "eu", {"na", "as"}},
      {&withoutAs, "AU", "eu", {"na"}},    {&withoutAs, "ZA", "eu", {"na"}},
      {&withAs, "BR", "eu", {"na", "as"}},  // no SA server
      {&withAs, "AQ", "eu", {"na", "as"}},  // a continent no server names
      {&withAs, "XX", "eu", {"na", "as"}}, {&withAs, "", "eu", {"na", "as"}},
      {&withAs, "us", "eu", {"na", "as"}},  // codes compare exactly
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.country);
    auto r = c.project->GetBestCDN(c.country);
    EXPECT_EQ(r.bestCdnUrl, c.best);
    EXPECT_EQ(r.backupCdnUrls, c.backups);
  }
}

TEST_F(ProjectTest, ADamagedCountryTableIsNamedAndEveryPlayerGetsTheFallbackServer) {
  const KsProject p = ProjectWith({Url(Continent::NA, "na"), Url(Continent::EU, "eu")});
  // The process id in the name keeps test processes that run at the same time out of each other's
  // directory.
  const std::filesystem::path root =
      std::filesystem::temp_directory_path() / ("lk_countries_" + std::to_string(::getpid()));
  // Three kinds of damage: text that breaks off, a field of the wrong kind, and a list where a
  // record is expected. None may throw out of GetBestCDN.
  for (const char* text : {"{\"countrys\": [{\"country_code\": \"US\"", "{\"countrys\": \"x\"}", "[1]"}) {
    SCOPED_TRACE(text);
    log.clear();
    // Without this the table cached by the previous round would be used and the new text never
    // read.
    lk::CountrySettingData::Instance.reset();
    std::filesystem::create_directories(root / "builtin");
    // The temporary stream closes at the end of the statement, so the text is on disk before
    // GetBestCDN opens the file.
    std::ofstream(root / "builtin" / "CountrySettingData.json", std::ios::trunc) << text;
    engine::Paths::SetContentDir(root.string());
    KsProject::CDNResult r;
    EXPECT_NO_THROW(r = p.GetBestCDN("US"));
    // US would get "na" with a readable table, so "eu" shows that the country could not be
    // resolved.
    EXPECT_EQ(r.bestCdnUrl, "eu");
    bool named = false;
    for (const auto& [level, line] : log)
      named |= level == engine::LogLevel::Error && line.find("CountrySettingData") != std::string::npos;
    EXPECT_TRUE(named);
  }
  std::filesystem::remove_all(root);
}

TEST_F(ProjectTest, ChoiceIsLoggedAndDuplicatesOfTheBestAreNoBackups) {
  UseCountries({{"US", "NA"}});
  // The SA entry repeats the URL of the NA one. Backups are filtered by URL, not by continent, so
  // choosing "na" drops both entries and leaves only "eu".
  KsProject p = ProjectWith({Url(Continent::NA, "na"), Url(Continent::EU, "eu"), Url(Continent::SA, "na")});
  auto r = p.GetBestCDN("US");
  EXPECT_EQ(r.bestCdnUrl, "na");
  EXPECT_EQ(r.backupCdnUrls, std::vector<std::string>{"eu"});
  EXPECT_TRUE(Logged(engine::LogLevel::Info, lk::GameDebug::Format("KsProject", "CountryCode:US  CDN:na")));
}

TEST_F(ProjectTest, RecordWithoutAUsableServer) {
  UseCountries({{"US", "NA"}});
  // No EU fallback: the first Android server is used, with an error line.
  KsProject noEu = ProjectWith({Url(Continent::SA, "sa"), Url(Continent::AS, "as")});
  auto r = noEu.GetBestCDN("US");
  EXPECT_EQ(r.bestCdnUrl, "sa");
  EXPECT_EQ(r.backupCdnUrls, std::vector<std::string>{"as"});
  EXPECT_TRUE(
      Logged(engine::LogLevel::Error, lk::GameDebug::Format("KsProject",
                                                            "No EU content server in project 319; using the first "
                                                            "Android server sa")));
  // No Android entry (only iOS): no server, an error line, and the log of the empty choice.
  log.clear();
  KsProject iosOnly = ProjectWith({});
  // Takes off the Android entry, which ProjectWith puts last. An Android entry with an empty list
  // would be a different case.
  iosOnly.bundleCdnServers.pop_back();
  r = iosOnly.GetBestCDN("US");
  EXPECT_EQ(r.bestCdnUrl, "");
  EXPECT_TRUE(r.backupCdnUrls.empty());
  EXPECT_TRUE(
      Logged(engine::LogLevel::Error, lk::GameDebug::Format("KsProject", "No Android content server in project 319")));
  EXPECT_TRUE(Logged(engine::LogLevel::Info, lk::GameDebug::Format("KsProject", "CountryCode:US  CDN:")));
}

TEST_F(ProjectTest, BuiltInRecordsServeTheDefaultBuild) {
  // No remote service is set here, so the record comes from the content directory that SetUp
  // points at.
  auto project = TestProjectSetting::GetCurrent();
  ASSERT_TRUE(project);
  EXPECT_NE(project->Code(), 0);
  EXPECT_FALSE(project->GetName().empty());
  EXPECT_FALSE(project->GetServerAppId().empty());
  for (const std::string* text :
       {&project->resDir, &project->bundleDir, &project->excelDataDir, &project->excelToCodeDir,
        &project->excelToJsonDir, &project->logicServerUrl, &project->logicServerIOSAppId,
        &project->logicServerWebGLAppId, &project->rateUs_Url, &project->rateUsIOS_Url})
    EXPECT_FALSE(text->empty());
  EXPECT_FALSE(project->bundleServers.empty());
  // The country table loads from its built-in resource on first use.
  ASSERT_FALSE(lk::CountrySettingData::Instance);
  auto us = project->GetBestCDN("US");
  ASSERT_TRUE(lk::CountrySettingData::Instance);
  EXPECT_NE(us.bestCdnUrl.find("127.0.0.1"), std::string::npos);
  auto eu = project->GetBestCDN("DE");
  EXPECT_NE(eu.bestCdnUrl, us.bestCdnUrl);
  // Compared with JP's answer instead of a literal URL, so the built-in addresses can change as
  // long as these three countries share a server.
  for (const char* country : {"AU", "ZA"})
    EXPECT_EQ(project->GetBestCDN(country).bestCdnUrl, project->GetBestCDN("JP").bestCdnUrl);
  // An unknown code gets the same server as DE, the EU fallback.
  EXPECT_EQ(project->GetBestCDN("??").bestCdnUrl, eu.bestCdnUrl);
}

TEST_F(ProjectTest, CurrentProjectPrefersTheRemoteRecordAndIsChosenOnce) {
  Remote().values["CurrentProject"] = R"({"code":77,"name":"Remote"})";
  auto first = TestProjectSetting::GetCurrent();
  ASSERT_TRUE(first);
  EXPECT_EQ(first->code, 77);
  Remote().values["CurrentProject"] = R"({"code":78})";
  // Compares pointers, not codes: the second call must hand back the same cached object even
  // though the flag now holds code 78.
  EXPECT_EQ(TestProjectSetting::GetCurrent(), first);
}

TEST_F(ProjectTest, BadRemoteRecordIsLoggedAndTheBuiltInOneUsed) {
  // Broken JSON, null, a list, and a record nested a hundred lists deep. The last one carries a
  // readable code 351, so a reader that kept the part before the nesting would be caught by the
  // expected 319.
  for (const std::string bad : {std::string(R"({"code":"x")"), std::string("null"), std::string("[319]"),
                                R"({"code":351,"x":)" + std::string(100, '[') + std::string(100, ']') + "}"}) {
    SCOPED_TRACE(bad);
    TestProjectSetting::m_current.reset();
    Remote().values["CurrentProject"] = bad;
    auto current = TestProjectSetting::GetCurrent();
    ASSERT_TRUE(current);
    EXPECT_EQ(current->code, 319);
    // The log is not cleared between rounds. The line ends with the rejected text, so a match
    // cannot come from an earlier round.
    EXPECT_TRUE(Logged(engine::LogLevel::Error,
                       lk::GameDebug::Format("KsProjectSetting", "远程CurrentProject配置错误：" + bad)));
  }
}

// A built-in project record that names no build or does not read is said once in a line naming
// CurrentProject; one that does not read answers no project, so the callers take their defaults.
TEST_F(ProjectTest, ADamagedBuiltInProjectIsNamedOnce) {
  const std::filesystem::path content =
      std::filesystem::temp_directory_path() / ("lk_project_" + std::to_string(::getpid()));
  std::filesystem::create_directories(content / "builtin");
  engine::Paths::SetContentDir(content.string());
  // A hundred nested lists, well past the 64 levels named in the expected message.
  const std::string deep = R"({"code":319,"x":)" + std::string(100, '[') + std::string(100, ']') + "}";
  struct Case {
    const char* what;
    std::string text;
    bool project;  // a record is kept
    const char* why;
  } cases[] = {
      {"{}", "{}", true, "names no project code"},
      {"truncated", R"({"code": 319, "name": "Lark)", false, "could not be read"},
      {"a list", "[319]", false, "a list, not a record"},
      {"a number", "319", false, "a single value, not a record"},
      {"null", "null", false, "the text is null"},
      {"a field of the wrong kind", R"({"code": "319"})", false, "could not be read"},
      {"nested past the limit", deep, false, "nests deeper than 64 levels"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::ofstream(content / "builtin" / "CurrentProject.json", std::ios::trunc) << c.text;
    // Both the cached project and the collected lines must go, or a round would answer with the
    // previous record or count its lines.
    TestProjectSetting::m_current.reset();
    log.clear();
    auto project = TestProjectSetting::GetCurrent();
    EXPECT_EQ(project != nullptr, c.project);
    // The second call is there for the line count below. When the first call kept no project there
    // is nothing cached to return, so the failure itself has to be remembered or the line would
    // appear twice.
    TestProjectSetting::GetCurrent();
    int lines = 0;
    // Each matching line adds one. A line counts only when it is an error, names the record and
    // gives the reason expected for this case.
    for (const auto& [level, text] : log)
      lines += level == engine::LogLevel::Error && text.find("The record CurrentProject") != std::string::npos &&
               text.find(c.why) != std::string::npos;
    EXPECT_EQ(lines, 1);
  }
  std::filesystem::remove_all(content);
}

TEST_F(ProjectTest, LoadingTheSettingChoosesTheCurrentProject) {
  // The setting's own remote override goes by its class name; the project by "CurrentProject".
  Remote().values["TestProjectSetting"] = R"({"projects":[{"code":5}]})";
  // The override supplies the project list, with code 5, but the current project is still found
  // under its own key and comes from the built-in record, code 319.
  auto setting = lk::KsSetting::RuntimeLoad<TestProjectSetting>();
  ASSERT_TRUE(setting);
  ASSERT_EQ(setting->projects.size(), 1u);
  ASSERT_TRUE(TestProjectSetting::m_current);
  EXPECT_EQ(TestProjectSetting::m_current->code, 319);

  // Without the built-in resource and a remote record there is no project.
  TestProjectSetting::m_current.reset();
  engine::Paths::SetContentDir(std::string(LK_TEST_DATA) + "/no_such_content");
  EXPECT_EQ(TestProjectSetting::GetCurrent(), nullptr);
  // The remote override of the setting is still in place, and loading throws all the same because
  // no current project can be found.
  EXPECT_THROW(lk::KsSetting::RuntimeLoad<TestProjectSetting>(), std::runtime_error);
}

// Names differ for a and b, so only the code can make them equal. The pointer form also takes
// null: two nulls are equal, null and a project are not, on either side.
TEST_F(ProjectTest, ProjectsAreEqualByCode) {
  KsProject a, b, c;
  a.code = b.code = 305;
  a.name = "one";
  b.name = "two";
  c.code = 318;
  EXPECT_TRUE(a == b);
  EXPECT_TRUE(a != c);
  EXPECT_TRUE(KsProject::Equals(&a, &b));
  EXPECT_TRUE(KsProject::Equals(nullptr, nullptr));
  EXPECT_FALSE(KsProject::Equals(&a, nullptr));
  EXPECT_FALSE(KsProject::Equals(nullptr, &a));
  EXPECT_FALSE(KsProject::Equals(&a, &c));
}

}  // namespace
