/*
 * Exercises the remote flag provider, which fetches named values, keeps them in the preference
 * store under a "FirebaseFlag" prefix and answers reads from there. The earlier tests drive a
 * provider directly over a scripted source: LoadServerFlag starts the fetch, Answer delivers its
 * result, and only the following Update applies it. The later tests install the provider behind
 * the CloudFlag facade and let it read a local file, or a web address once ServerUrl is set. The
 * installed provider, the address, the paths, the log sink and the preference file are
 * process-wide, so the fixture resets them around each test.
 */
#include "services/remote_config_flag.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/web.h"
#include "engine/web_test_server.h"
#include "framework/cloud_flag.h"
#include "framework/country_setting_data.h"
#include "framework/ks_setting.h"

namespace fs = std::filesystem;
using lk::RemoteConfigFlag;
using lk::RemoteFlagValues;

namespace {

// A remote the test answers by hand.
class ScriptedSource : public lk::RemoteFlagSource {
 public:
  bool usable = true;
  int fetches = 0;
  // Set while a fetch is outstanding; Answer empties it, so Answer needs a Fetch before it, as
  // calling an empty std::function throws.
  std::function<void(std::optional<RemoteFlagValues>)> done;
  bool IsUsable() const override { return usable; }
  void Fetch(std::function<void(std::optional<RemoteFlagValues>)> d) override {
    ++fetches;
    done = std::move(d);
  }
  void Answer(std::optional<RemoteFlagValues> v) {
    // The callback leaves the member before it runs, so a fetch started from inside it could store
    // its own callback without this one overwriting it.
    auto d = std::move(done);
    done = nullptr;
    d(std::move(v));
  }
};

class RemoteConfigFlagTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id and the test name keep parallel runs apart, and the removal clears what an
    // earlier process with the same id may have left.
    dir_ = fs::temp_directory_path() / ("lk_flags_" + std::to_string(::getpid()) + "_" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_);
    engine::Paths::SetDataDir(dir_.string());
    engine::Prefs::UseFile((dir_ / "prefs.json").string());
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    RemoteConfigFlag::ServerUrl.clear();
    // The sink captures the fixture, so TearDown has to replace it before the fixture is
    // destroyed.
    engine::Log::SetSink([this](engine::LogLevel, std::string_view t) { log_.emplace_back(t); });
  }
  void TearDown() override {
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    RemoteConfigFlag::ServerUrl.clear();
    // Requests still in flight are drained, for at most 200 polls, so that none is carried into
    // the next test.
    for (int i = 0; i < 200 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
    engine::Log::SetSink({});
    engine::Prefs::UseFile("");
    // Preference saves reach the disk on the writer thread: the folder goes once they are done.
    engine::DurableFile::FlushWrites();
    fs::remove_all(dir_);
  }
  // A provider over a scripted source, kept by the test.
  std::unique_ptr<RemoteConfigFlag> Make(ScriptedSource*& source) {
    auto s = std::make_unique<ScriptedSource>();
    // The pointer is taken before ownership moves to the provider, and is valid only as long as
    // that provider lives.
    source = s.get();
    return std::make_unique<RemoteConfigFlag>(std::move(s));
  }
  // One completed fetch of `values`.
  void Fetched(const RemoteFlagValues& values) {
    // The provider dies on return, so only what it wrote to the preferences remains. That is how
    // the tests stand in for an earlier run of the program.
    ScriptedSource* s = nullptr;
    auto flags = Make(s);
    flags->LoadServerFlag();
    s->Answer(values);
    flags->Update();
  }
  // Each call truncates the old text, and the temporary stream closes at the end of the statement,
  // so the next load sees the whole file.
  void WriteFlagsFile(const std::string& text) { std::ofstream(dir_ / "remote_flags.json", std::ios::binary) << text; }
  fs::path dir_;
  std::vector<std::string> log_;
};

TEST_F(RemoteConfigFlagTest, FetchTakesEffectInTheTickAfterItAndReplacesEveryHeldValue) {
  Fetched({{"Old", "1"}, {"Gone", "x"}, {"Kept", "same"}});
  auto& prefs = engine::Prefs::Get();
  EXPECT_EQ(prefs.GetInt("FirebaseFlagOld"), 1);
  EXPECT_EQ(prefs.GetString("FirebaseFlagGone"), "x");

  // A later run: reads answer the values held from the earlier one until the new fetch applies.
  ScriptedSource* source = nullptr;
  auto flags = Make(source);
  EXPECT_FALSE(flags->IsLoadComplete());
  EXPECT_EQ(flags->GetIntFlag("Old"), 1);
  EXPECT_EQ(flags->GetStringFlag("Gone"), "x");
  int completions = 0;
  flags->OnComplete([&] { ++completions; });
  flags->OnComplete([&] { ++completions; });
  flags->LoadServerFlag();
  ASSERT_EQ(source->fetches, 1);
  flags->Update();  // still fetching
  // One answer covers each kind of change: Old gets a new value, Kept turns blank, New appears,
  // and Gone is simply not there.
  source->Answer(RemoteFlagValues{{"Old", "2"}, {"Kept", "  "}, {"New", "text"}});
  EXPECT_EQ(flags->GetIntFlag("Old"), 1);
  EXPECT_EQ(completions, 0);

  flags->Update();
  EXPECT_TRUE(flags->IsLoadComplete());
  EXPECT_EQ(completions, 2);
  EXPECT_EQ(flags->GetIntFlag("Old"), 2);
  EXPECT_EQ(flags->GetStringFlag("Gone"), "");  // vanished remotely
  EXPECT_EQ(flags->GetStringFlag("Kept"), "");  // blank now
  EXPECT_EQ(flags->GetStringFlag("New"), "text");
  EXPECT_FALSE(prefs.HasKey("FirebaseFlagGone"));
  EXPECT_FALSE(prefs.HasKey("FirebaseFlagKept"));
  EXPECT_EQ(flags->HeldKeys(), (std::vector<std::string>{"Old", "New"}));
  // Callbacks fire once: another Update with no new fetch leaves the count at 2.
  flags->Update();
  EXPECT_EQ(completions, 2);

  // Held values reached the disk: a fresh store reads them back.
  engine::Prefs::UseFile((dir_ / "prefs.json").string());
  EXPECT_EQ(flags->GetStringFlag("New"), "text");
}

TEST_F(RemoteConfigFlagTest, IntegerTextsAreHeldAsIntegers) {
  // Only plain integer text that fits 32 bits reads back as a number. "007" and "+5" look numeric
  // but stay text with their exact spelling, and 99999999999 is above 2147483647.
  Fetched({{"Int", "12"},
           {"Neg", "-5"},
           {"Zeros", "007"},
           {"Plus", "+5"},
           {"Real", "1.5"},
           {"Huge", "99999999999"},
           {"Word", "abc"}});
  ScriptedSource* s = nullptr;
  auto flags = Make(s);
  struct Case {
    const char* key;
    int32_t asInt;  // with the default 77
    std::string asText;
  };
  // A default of 77 separates a value that is not held as an integer from one that was turned into
  // 0.
  const Case cases[] = {{"Int", 12, "12"},   {"Neg", -5, "-5"},           {"Zeros", 77, "007"}, {"Plus", 77, "+5"},
                        {"Real", 77, "1.5"}, {"Huge", 77, "99999999999"}, {"Word", 77, "abc"},  {"Absent", 77, ""}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(flags->GetIntFlag(c.key, 77), c.asInt);
    EXPECT_EQ(flags->GetStringFlag(c.key), c.asText);
  }
  EXPECT_EQ(flags->GetIntFlag("Word"), 0);
  EXPECT_EQ(flags->GetIntFlag("Int"), 12);
}

TEST_F(RemoteConfigFlagTest, LoadStartsOnlyWhenUsableIdleAndAllowed) {
  ScriptedSource* source = nullptr;
  auto flags = Make(source);
  source->usable = false;
  EXPECT_FALSE(flags->IsActive());
  flags->LoadServerFlag();
  flags->Update();
  EXPECT_EQ(source->fetches, 0);

  source->usable = true;
  bool allowed = false;
  flags->SetLoadCondition([&] { return allowed; });
  flags->LoadServerFlag();
  flags->Update();
  EXPECT_EQ(source->fetches, 0);
  allowed = true;
  // The refused request was not lost: once the condition holds, Update starts the fetch without
  // another LoadServerFlag.
  flags->Update();
  EXPECT_EQ(source->fetches, 1);
  flags->LoadServerFlag();  // one fetch at a time
  EXPECT_EQ(source->fetches, 1);
  source->Answer(RemoteFlagValues{{"A", "1"}});
  flags->Update();
  EXPECT_EQ(flags->GetIntFlag("A"), 1);
  // The first answer has been applied, so the provider is idle again and a new load may fetch.
  flags->LoadServerFlag();
  EXPECT_EQ(source->fetches, 2);
}

TEST_F(RemoteConfigFlagTest, FailedFetchKeepsValuesAndCallbacksForALaterLoad) {
  Fetched({{"A", "1"}});
  ScriptedSource* source = nullptr;
  auto flags = Make(source);
  int completions = 0;
  flags->OnComplete([&] { ++completions; });
  flags->LoadServerFlag();
  source->Answer(std::nullopt);
  flags->Update();
  EXPECT_FALSE(flags->IsLoadComplete());
  EXPECT_EQ(completions, 0);
  EXPECT_EQ(flags->GetIntFlag("A"), 1);
  // The callback is not registered again; the one kept through the failure is what brings the
  // count to 1.
  flags->LoadServerFlag();
  source->Answer(RemoteFlagValues{{"A", "3"}});
  flags->Update();
  EXPECT_EQ(completions, 1);
  EXPECT_EQ(flags->GetIntFlag("A"), 3);
}

TEST_F(RemoteConfigFlagTest, ClearCacheForgetsEveryHeldValue) {
  Fetched({{"A", "1"}, {"B", "b"}});
  ScriptedSource* s = nullptr;
  auto flags = Make(s);
  // This provider has fetched nothing itself, so the names to forget can only come from the list
  // stored in the preferences.
  flags->ClearCache();
  EXPECT_EQ(flags->GetIntFlag("A", 9), 9);
  EXPECT_EQ(flags->GetStringFlag("B"), "");
  EXPECT_TRUE(flags->HeldKeys().empty());
  EXPECT_FALSE(engine::Prefs::Get().HasKey(RemoteConfigFlag::kHeldKeysKey));
}

TEST_F(RemoteConfigFlagTest, ProductSourceReadsTheLocalFileThroughTheFacade) {
  WriteFlagsFile(R"({"Count": 4, "Name": "blue", "DemoConfig": {"level": 3}, "Off": null, "On": true})");
  lk::CloudFlag::Load<RemoteConfigFlag>();
  EXPECT_EQ(lk::CloudFlag::GetInt("Count", 1), 1);
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::Update(1);
  EXPECT_EQ(lk::CloudFlag::GetInt("Count", 1), 4);
  EXPECT_EQ(lk::CloudFlag::GetString("Name"), "blue");
  // A nested object arrives as compact JSON text, null reads as an empty string and true as the
  // word "true".
  EXPECT_EQ(lk::CloudFlag::GetString("DemoConfig"), R"({"level":3})");
  EXPECT_EQ(lk::CloudFlag::GetString("Off"), "");
  EXPECT_EQ(lk::CloudFlag::GetString("On"), "true");

  // A broken file keeps what is held; a removed file means no flags.
  WriteFlagsFile("{broken");
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::Update(1);
  EXPECT_EQ(lk::CloudFlag::GetInt("Count"), 4);
  ASSERT_FALSE(log_.empty());
  EXPECT_NE(log_.back().find("not a JSON object"), std::string::npos);
  fs::remove(dir_ / "remote_flags.json");
  // A missing file counts as a successful fetch of nothing, so it replaces the held values and
  // Count drops from 4 to 0, whereas the broken file was a failed fetch.
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::Update(1);
  EXPECT_EQ(lk::CloudFlag::GetInt("Count"), 0);
  EXPECT_EQ(lk::CloudFlag::GetString("Name"), "");
}

TEST_F(RemoteConfigFlagTest, ARemoteRecordReachesTheSettingsLoader) {
  engine::Paths::SetContentDir(std::string(LK_BUILD_DIR) + "/content");
  // The flag carries the name of the settings type, and its JSON stands in for the whole table:
  // one country remains, whatever the asset lists.
  WriteFlagsFile(R"({"CountrySettingData": {"countrys": [{"country_code": "NZ"}]}})");
  lk::CloudFlag::Load<RemoteConfigFlag>();
  lk::CloudFlag::LoadServerData();
  lk::CloudFlag::Update(1);
  auto table = lk::KsSetting::RuntimeLoad<lk::CountrySettingData>();
  // Restored before the assertions, because a failing ASSERT leaves the test at once and TearDown
  // does not reset the content folder.
  engine::Paths::SetContentDir("content");
  ASSERT_EQ(table->countrys.size(), 1u);
  EXPECT_EQ(table->countrys[0].country_code, "NZ");
  EXPECT_EQ(table->countrys[0].continent_code, "");  // declared default, not the asset's
}

TEST_F(RemoteConfigFlagTest, WebSourceFetchesTheConfiguredAddress) {
  lktest::WebTestServer server;
  int calls = 0;
  server.http().Get("/flags", [&](const httplib::Request&, httplib::Response& res) {
    ++calls;
    if (calls == 1)
      res.status = 500;
    else
      res.set_content(R"({"Speed":"3"})", "application/json");
  });
  server.Start();
  RemoteConfigFlag::ServerUrl = server.Url("/flags");
  lk::CloudFlag::Load<RemoteConfigFlag>();
  // Each turn polls the web first and updates second, so an answer delivered by the poll is
  // applied before the loop can end. The cast holds because Load installed this very type, and the
  // limit of 500 turns keeps a lost answer from hanging the test.
  auto run = [] {
    lk::CloudFlag::LoadServerData();
    auto* flags = static_cast<RemoteConfigFlag*>(lk::CloudFlag::m_instance.get());
    for (int i = 0; i < 500 && flags->IsFetching(); ++i) {
      engine::web::PollWait(10);
      lk::CloudFlag::Update(1);
    }
  };
  run();
  EXPECT_EQ(lk::CloudFlag::GetInt("Speed", -1), -1);  // the 500 changed nothing
  run();
  EXPECT_EQ(lk::CloudFlag::GetInt("Speed", -1), 3);
  EXPECT_EQ(calls, 2);
}

TEST_F(RemoteConfigFlagTest, ProviderReplacedDuringAFetchIsNotTouchedByIt) {
  lktest::WebTestServer server;
  server.http().Get("/flags", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"A":"1"})", "application/json");
  });
  server.Start();
  RemoteConfigFlag::ServerUrl = server.Url("/flags");
  lk::CloudFlag::Load<RemoteConfigFlag>();
  lk::CloudFlag::LoadServerData();
  // The provider goes while its request is still active. The polling below then lets the answer
  // arrive, without which the missing key would prove nothing.
  lk::CloudFlag::m_instance.reset();
  for (int i = 0; i < 200 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
  EXPECT_FALSE(engine::Prefs::Get().HasKey("FirebaseFlagA"));
}

}  // namespace
