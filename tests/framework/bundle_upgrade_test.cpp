// Content upgrades against a loopback content server: the upgrade description, the catalogue and
// manifest of the upgrade folder, hot and forced upgrades, the version lists across runs and app
// upgrades, and the server health check.
#include <gtest/gtest.h>

#include "bundle_test_support.h"
#include "engine/bundle_cache.h"
#include "framework/bundle_check.h"
#include "tests/common/content_server.h"

using lk::BundleState;
using lk::IBundleRequestState;
using lktest::BundleTest;
using lktest::ContentServer;
using lktest::Hash;
using lktest::TextBundle;
using Result = lk::GameBundleManager::UpgradeResult;

namespace {

constexpr const char* kHot = "ui/ui_hot";
constexpr const char* kForce = "datas/force";

// Builds the manifest package of an upgrade folder, with the same asset names as the built-in one
// in WriteBuild. The bytes passed in are used for their hash only, so a test can announce a
// version that differs from the file it puts on the server.
std::string ManifestBundle(const std::vector<std::pair<std::string, std::string>>& bundles) {
  engine::BundleManifest mf;
  for (const auto& [name, bytes] : bundles) mf.Set(name, Hash(bytes), {});
  engine::BundleWriter w("Android");
  w.Add("assetbundlemanifest", "AssetBundleManifest", engine::AssetKind::Manifest, mf.ToJson());
  return w.Build();
}

// Builds an upgrade description. With structureVersion left at 0 no newer catalogue is announced,
// and the check goes on to the content.
std::string Config(int upgradeVersion, int minV, int maxV, std::vector<std::string> hot, std::vector<std::string> force,
                   int structureVersion = 0) {
  nlohmann::json j{{"upgradeVersion", upgradeVersion},
                   {"minVersion", minV},
                   {"maxVersion", maxV},
                   {"upgradeBundles", hot},
                   {"forceBundles", force},
                   {"upgradeBundleStructureVersion", structureVersion}};
  // dump() without an indent writes a single line, which the reader of the description insists on.
  return j.dump();
}

class BundleUpgradeTest : public BundleTest {
 protected:
  void SetUp() override {
    BundleTest::SetUp();
    hotOld = TextBundle(kHot, {{"HotRecord", "old"}});
    hotNew = TextBundle(kHot, {{"HotRecord", "new"}});
    forceOld = TextBundle(kForce, {{"ForceRecord", "old"}});
    forceNew = TextBundle(kForce, {{"ForceRecord", "new"}});
    // Both bundles ship with the app in their old version, so each test starts with working
    // content and can tell by the text which version was loaded.
    WriteBuild({{kHot, hotOld, true}, {kForce, forceOld, true}});
    server.Put(server.Upgrade("Android"), ManifestBundle({{kHot, hotNew}, {kForce, forceNew}}));
    server.Put(server.Upgrade(Package(kHot)), hotNew);
    server.Put(server.Upgrade(Package(kForce)), forceNew);
    // The release folder keeps the old versions, so a request sent there instead of to the upgrade
    // folder would get bytes with the wrong hash.
    server.Put(server.Release(kBuild, Package(kHot)), hotOld);
    server.Put(server.Release(kBuild, Package(kForce)), forceOld);
  }
  void Hook() {
    GBM::OnGetUpgradeResult.Add([this](Result r) { results.push_back(r); });
  }
  void Start(std::vector<std::string> backups = {}) {
    // The handler is added after Init has ended, so results holds what later checks report.
    InitWith(server.Base(), std::move(backups));
    Hook();
  }
  void Check() {
    RunTask(GBM::DetectVersion());
    // DetectVersion ends before the downloads it starts. The second wait covers those downloads
    // and the tasks that follow them, so a test can read the final state after Check.
    PumpUntil([&] { return Idle() && engine::TaskRunner::Main().Count() == 0; });
  }
  void Restart() {
    // Preferences, the download cache and the server's files stay as they were. results is not
    // cleared, so a test that restarts sees the results of both runs in one list.
    GBM::ResetState();
    Start();
  }
  std::string LoadedText(const std::string& bundle, const std::string& record) {
    bool done = false;
    GBM::LoadBundle(bundle).OnComplete([&](IBundleRequestState&) { done = true; }).Start();
    // Idle ends the wait for a load that fails, since done would then stay false.
    PumpUntil([&] { return done || Idle(); });
    // The record is looked up by its own name and not by bundle, which is why the record names in
    // this file differ between the two bundles.
    auto t = GBM::GetTextAsset(record);
    return t ? t->text : "<none>";
  }
  // A missing key and a stored 0 both read as 0. Tests that need to tell them apart ask HasKey.
  int Prefs(const char* key) { return engine::Prefs::Get().GetInt(key, 0); }

  ContentServer server;
  std::string hotOld, hotNew, forceOld, forceNew;
  std::vector<Result> results;
};

TEST_F(BundleUpgradeTest, TheUpgradeDescriptionMustBeOneLine) {
  struct Case {
    std::string text;
    bool accepted;
  };
  // Line breaks around the value are allowed, but neither \n nor \r may stand inside it. Objects
  // and arrays are both accepted, while text after the closing brace or a blank input is refused.
  const std::vector<Case> cases = {
      {"{\"a\":1}", true},      {"\n {\"a\":1}\r\n\n", true}, {"[1,2]", true},
      {"{\n\"a\":1\n}", false}, {"{\"a\":1} x", false},       {"", false},
      {"  \n ", false},         {"{\"a\":\r1}", false},
  };
  for (const auto& c : cases) EXPECT_EQ(GBM::IsOneLineJson(c.text), c.accepted) << c.text;

  Start();
  // The indented form holds the same valid values as the one-line form, so its layout is the sole
  // reason for the refusal.
  const std::string pretty = nlohmann::json::parse(Config(1, 1, 9, {}, {})).dump(2);
  server.Put(server.Upgrade("upgrade_config.json"), pretty);
  Check();
  EXPECT_EQ(ErrorCount("Asset bunble server config false! config text:" + pretty), 1);
  // A refused description raises no result at all, not even NetError.
  EXPECT_TRUE(results.empty());
  // Build 7 lies below the range 8 to 9. The VersionNoMatch that follows proves that the two
  // trailing line breaks did not stop the text from being read.
  server.Put(server.Upgrade("upgrade_config.json"), Config(1, 8, 9, {}, {}) + "\n\n");
  Check();
  EXPECT_EQ(results, std::vector<Result>{Result::VersionNoMatch});  // read, then out of range
  // This text is a single line, so it passes the first test, but the version is a string and not a
  // number. The log line then says error where the earlier one says false.
  server.Put(server.Upgrade("upgrade_config.json"), "{\"upgradeVersion\":\"x\"}");
  Check();
  EXPECT_EQ(ErrorCount("Asset bunble server config error! config text:{\"upgradeVersion\":\"x\"}"), 1);
}

TEST_F(BundleUpgradeTest, TheBuildRangeIsInclusiveAndACurrentContentVersionDoesNotMatch) {
  struct Case {
    // localVersion is the content version that the preferences hold before the start. compared
    // tells whether the check should get as far as the manifest.
    int minV, maxV, upgradeVersion, localVersion;
    bool compared;
  };
  // Build 7 matches 7 to 9 and 1 to 7, so both ends count, and it fails 8 to 9 and 1 to 6. In the
  // last two cases the range fits, but content version 3 is not above the local 3 or 4.
  for (const Case& c : {Case{7, 9, 3, 0, true}, Case{1, 7, 3, 0, true}, Case{8, 9, 3, 0, false},
                        Case{1, 6, 3, 0, false}, Case{1, 9, 3, 3, false}, Case{1, 9, 3, 4, false}}) {
    GBM::ResetState();
    results.clear();
    engine::Prefs::Get().DeleteAll();
    // The number is stored after the wipe and before Start, so Init finds it like a value left by
    // an earlier run.
    engine::Prefs::Get().SetInt("LocalBundleVersionNum", c.localVersion);
    Start();
    // The server lives through the whole loop and its counts add up, so each case looks at the
    // difference.
    const int manifestFetches = server.Count(server.Upgrade("Android"));
    server.Put(server.Upgrade("upgrade_config.json"), Config(c.upgradeVersion, c.minV, c.maxV, {}, {}));
    Check();
    EXPECT_EQ(server.Count(server.Upgrade("Android")) - manifestFetches, c.compared ? 1 : 0) << c.minV << "-" << c.maxV;
    // In a compared case both upgrade lists are empty, so there is nothing to report, yet the
    // content version still moves up to 3.
    EXPECT_EQ(results, c.compared ? std::vector<Result>{} : std::vector<Result>{Result::VersionNoMatch});
    EXPECT_EQ(Prefs("LocalBundleVersionNum"), c.compared ? c.upgradeVersion : c.localVersion);
  }
}

TEST_F(BundleUpgradeTest, ANewerCatalogueIsFetchedAloneAndUsedFromTheNextLaunch) {
  Start();
  nlohmann::ordered_json cat =
      nlohmann::ordered_json::parse(lktest::ReadFile(dir_ / "content/builtin/BundleStructure.json"));
  // WriteBuild gives the built-in catalogue version 1, so a version of 2 after the restart can
  // come only from the upgraded one.
  cat["Version"] = 2;
  server.Put(server.Upgrade("BundleStructure.json"), cat.dump());
  // The trailing 4 is compared with the stored structure number, which is 0 here. It is
  // independent of the catalogue's own Version, which is 2.
  server.Put(server.Upgrade("upgrade_config.json"), Config(5, 1, 9, {kHot}, {}, 4));
  Check();
  EXPECT_EQ(server.Count(server.Upgrade("BundleStructure.json")), 1);
  // The content comparison is put off while a new catalogue is taken in. The manifest is not
  // fetched and the content version stays at 0, so version 5 still counts as new at the next
  // launch.
  EXPECT_EQ(server.Count(server.Upgrade("Android")), 0);
  EXPECT_EQ(lk::BundleStructure::UpgradedBundleStructure(), cat.dump());
  EXPECT_TRUE(lk::BundleStructure::NeedClearLocalBundleVersion());
  EXPECT_EQ(Prefs("LocalBundleStructureVersionNum"), 4);
  EXPECT_EQ(Prefs("LocalBundleVersionNum"), 0);
  EXPECT_TRUE(results.empty());

  Restart();  // the next launch rebuilds the local list from the new catalogue
  EXPECT_EQ(lk::BundleStructure::Instance().Version, 2);
  EXPECT_FALSE(lk::BundleStructure::NeedClearLocalBundleVersion());
  Check();  // the catalogue is current now: the content is compared
  // The stored structure number is now 4, the same as announced, so the second check skips the
  // catalogue and reaches the manifest.
  EXPECT_EQ(server.Count(server.Upgrade("BundleStructure.json")), 1);
  // The first check added nothing. The single entry also shows that the handler from before the
  // restart is gone, as it would have recorded the result a second time.
  EXPECT_EQ(results, std::vector<Result>{Result::HotUpgrade});
}

TEST_F(BundleUpgradeTest, AHotUpgradeFetchesAtOnceAndTheNewVersionIsUsedAtTheNextLoad) {
  Start();
  int started = 0, completed = 0;
  GBM::OnHotUpgradeStart.Add([&] { ++started; });
  GBM::OnHotUpgradeComplete.Add([&] { ++completed; });
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  EXPECT_EQ(results, std::vector<Result>{Result::HotUpgrade});
  EXPECT_EQ(started, 1);
  EXPECT_EQ(completed, 1);
  EXPECT_EQ(server.Count(server.Upgrade(Package(kHot))), 1);
  EXPECT_TRUE(GBM::m_hotUpgradeBundlesVersions.Empty());
  // The local record already names the new hash before any load is asked for, so the next load
  // picks the new version.
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew));
  EXPECT_EQ(Prefs("LocalBundleVersionNum"), 2);
  EXPECT_EQ(LoadedText(kHot, "HotRecord"), "new");
  EXPECT_EQ(server.Count(server.Upgrade(Package(kHot))), 1);  // from the cache
  Check();
  // The stored content version is 2 by now, so the same description no longer counts as newer.
  EXPECT_EQ(results.back(), Result::VersionNoMatch);  // compared once per content version
}

TEST_F(BundleUpgradeTest, AnUpgradeRequestOnABackupFetchesFromTheBackupsUpgradeFolder) {
  ContentServer backup;
  // The backup holds the file in its upgrade folder alone. A request that fell back to the release
  // folder there would find nothing.
  backup.Put(backup.Upgrade(Package(kHot)), hotNew);
  // Four errors use up the tries on the main server, so the fifth request goes to the backup.
  server.Script(server.Upgrade(Package(kHot)), ContentServer::Status(500), 4);
  Start({backup.Base()});
  std::vector<std::string> urls;
  // The handler is added after Start because Start runs Init first, and before Check, which is
  // where the download completes.
  GBM::OnBundleComplete.Add([&](IBundleRequestState& r) { urls.push_back(r.GetUrl()); });
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  EXPECT_EQ(urls, std::vector<std::string>{backup.Base() + "/upgrade/android/" + Package(kHot)});
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew));
}

TEST_F(BundleUpgradeTest, AHotUpgradeMissingOnTheServerLoadsThePresentVersion) {
  // The manifest still announces the new hash, so the bundle counts as a hot upgrade and turns out
  // to be missing only when it is fetched.
  server.Remove(server.Upgrade(Package(kHot)));
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  EXPECT_TRUE(GBM::m_hotUpgradeBundlesVersions.Empty());
  // The emptied list is saved too, so the next start does not try to resume a bundle the server
  // does not have.
  EXPECT_EQ(engine::Prefs::Get().GetString("UpgradeBundleVersions"), R"({"values":[]})");
  // The test never asks for this load. The failed upgrade itself brings in the version at hand.
  EXPECT_TRUE(GBM::HasLoaded(kHot));
  EXPECT_EQ(GBM::GetTextAsset("HotRecord")->text, "old");
}

TEST_F(BundleUpgradeTest, AFailedManifestFetchLeavesTheContentVersionForTheNextCheck) {
  Start();
  // One scripted error is enough: the manifest fetch is not repeated within a check, so the second
  // check gets the real file.
  server.Script(server.Upgrade("Android"), ContentServer::Status(500));
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  EXPECT_EQ(results, std::vector<Result>{Result::NetError});
  // The content version may move up only after the manifest has been compared. If it were saved
  // here, the next check would answer VersionNoMatch and the upgrade would be lost.
  EXPECT_EQ(Prefs("LocalBundleVersionNum"), 0);
  Check();
  EXPECT_EQ(results, (std::vector<Result>{Result::NetError, Result::HotUpgrade}));
  EXPECT_EQ(Prefs("LocalBundleVersionNum"), 2);

  // A failed fetch of the description itself is reported with the same result as a failed
  // manifest.
  server.Script(server.Upgrade("upgrade_config.json"), ContentServer::Status(503));
  Check();
  EXPECT_EQ(results.back(), Result::NetError);
  EXPECT_EQ(LogCount("DetectVersion:"), 1);
}

TEST_F(BundleUpgradeTest, AForcedUpgradeWaitsForTheNextStartAndEndsWithItsCompletion) {
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {}, {kForce}));
  Check();
  EXPECT_EQ(results, std::vector<Result>{Result::ForceUpgrade});
  // The check just records a forced bundle. The download belongs to StartForceUpgrade after the
  // next start.
  EXPECT_EQ(server.Count(server.Upgrade(Package(kForce))), 0);

  Restart();
  // The record has to survive the restart through the preferences, as ResetState has emptied the
  // memory.
  ASSERT_TRUE(GBM::DetectForceUpgrade());
  EXPECT_TRUE(GBM::IsForceUpgradeBundle(kForce));
  std::vector<std::string> groups;
  GBM::OnBundleComplete.Add([&](IBundleRequestState& r) { groups.push_back(r.GetGroup()); });
  int eventComplete = 0, completes = 0, errors = 0;
  GBM::OnForceUpgradeComplete.Add([&] { ++eventComplete; });
  GBM::StartForceUpgrade([&] { ++completes; }, [&](const GBM::RequestList&) { ++errors; });
  PumpUntil([&] { return Idle(); });
  // Extra frames after the last request give a late or repeated callback the chance to show up in
  // the counters.
  Pump(2);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(errors, 0);
  EXPECT_EQ(eventComplete, 1);
  EXPECT_EQ(groups, std::vector<std::string>{"ForceUpgrade"});
  // Completion removes the record, otherwise each start would force the same upgrade again.
  EXPECT_FALSE(GBM::DetectForceUpgrade());
  EXPECT_EQ(LoadedText(kForce, "ForceRecord"), "new");
  EXPECT_FALSE(GBM::IsForceUpgradeBundle(kForce));
}

TEST_F(BundleUpgradeTest, EveryForcedUpgradeEndsWithExactlyOneCallback) {
  enum class Setup { AlreadyCached, Missing, AllServersFail };
  for (Setup setup : {Setup::AlreadyCached, Setup::Missing, Setup::AllServersFail}) {
    GBM::ResetState();
    engine::Prefs::Get().DeleteAll();
    // A copy of the new version left in the cache by an earlier round would turn the next one into
    // the AlreadyCached case.
    engine::BundleCache::ClearAllCache();
    results.clear();
    const std::string path = server.Upgrade(Package(kForce));
    // Put back in every round, because the Missing round takes the file away.
    server.Put(path, forceNew);
    Start();
    server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {}, {kForce}));
    Check();
    ASSERT_EQ(results, std::vector<Result>{Result::ForceUpgrade});
    // The copy is stored under the same path and hash that the upgrade will ask for, so there is
    // nothing left to download and completion has to be reported without a request finishing.
    if (setup == Setup::AlreadyCached) ASSERT_TRUE(engine::BundleCache::Store(path, Hash(forceNew), forceNew));
    if (setup == Setup::Missing) server.Remove(path);
    // Eight errors are more than the four tries a server gets in the other tests. Unused ones stay
    // scripted for this path, so this setup has to remain the last in the loop.
    if (setup == Setup::AllServersFail) server.Script(path, ContentServer::Status(500), 8);
    Restart();
    int completes = 0, errors = 0;
    // errors adds up the requests in the report, so a value of 1 stands for a single failed
    // bundle.
    GBM::StartForceUpgrade([&] { ++completes; },
                           [&](const GBM::RequestList& l) { errors += static_cast<int>(l.size()); });
    PumpUntil([&] { return Idle(); });
    Pump(3);
    const int s = static_cast<int>(setup);
    if (setup == Setup::AllServersFail) {
      EXPECT_EQ(completes, 0) << s;
      EXPECT_EQ(errors, 1) << s;
    } else {
      // A bundle missing on the server ends the upgrade with the completion callback and not the
      // error one, so the player can go on with the present version.
      EXPECT_EQ(completes, 1) << s;
      EXPECT_EQ(errors, 0) << s;
    }
    if (setup == Setup::AlreadyCached) {
      // The record is moved to the local list even though nothing was downloaded, and the load
      // below then gets the new text.
      EXPECT_EQ(GBM::m_localBundleVersions.Find(kForce)->hash128, Hash(forceNew));
      EXPECT_TRUE(GBM::m_forceUpgradeBundlesVersions.Empty());
      EXPECT_EQ(LoadedText(kForce, "ForceRecord"), "new");
    }
    // As with a missing hot upgrade, the version at hand has been loaded without the test asking
    // for it.
    if (setup == Setup::Missing) EXPECT_EQ(GBM::GetTextAsset("ForceRecord")->text, "old");
    // Both callbacks are gone: nothing runs them again.
    GBM::OnErrorHappen.Invoke({});
    GBM::OnForceUpgradeComplete.Invoke();
    EXPECT_EQ(completes + errors, 1) << s;
  }
}

// A hot download that did not finish (the game was killed, or every server failed) leaves its
// record in the hot list while the content version has moved on. The next start's check fetches
// it again, once: as a resumed record when it finds no newer set, as part of the newer set's own
// hot list when it finds one (never both).
TEST_F(BundleUpgradeTest, HotRecordsLeftByAnEarlierRunAreFetchedByTheNextStartsCheck) {
  const std::string path = server.Upgrade(Package(kHot));
  for (bool newerSet : {false, true}) {
    GBM::ResetState();
    engine::Prefs::Get().DeleteAll();
    engine::BundleCache::ClearAllCache();
    results.clear();
    const int before = server.Count(path);
    // There is no backup here, so four errors end the download for good while its record stays in
    // the hot list.
    server.Script(path, ContentServer::Status(500), 4);
    Start();
    // The second round finds version 3 on the server from the first one, so the description is set
    // back to 2. The wiped preferences make 2 count as new again.
    server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
    Check();
    ASSERT_EQ(server.Count(path) - before, 4);
    ASSERT_EQ(Prefs("LocalBundleVersionNum"), 2);
    // The saved list still names the new hash. This record is what the next start works from,
    // since the content version alone would say that nothing is left to do.
    ASSERT_NE(engine::Prefs::Get().GetString("UpgradeBundleVersions").find(Hash(hotNew)), std::string::npos);

    Restart();
    // Cleared so that the search for the resume line covers the coming check and nothing before
    // it.
    lines_.clear();
    // Version 3 is above the stored 2 and lists the same bundle again, so the leftover record and
    // the new list both ask for one file.
    if (newerSet) server.Put(server.Upgrade("upgrade_config.json"), Config(3, 1, 9, {kHot}, {}));
    Check();
    EXPECT_EQ(results.back(), newerSet ? Result::HotUpgrade : Result::VersionNoMatch) << newerSet;
    // Four failed tries plus one good fetch make five. A sixth request would mean that the bundle
    // was both resumed and fetched for the newer set.
    EXPECT_EQ(server.Count(path) - before, 5) << newerSet;
    EXPECT_EQ(LogCount("Resume Hot Upgrade: 1 bundles left by an earlier run"), newerSet ? 0 : 1) << newerSet;
    EXPECT_TRUE(GBM::m_hotUpgradeBundlesVersions.Empty()) << newerSet;
    EXPECT_EQ(engine::Prefs::Get().GetString("UpgradeBundleVersions"), R"({"values":[]})") << newerSet;
    EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew)) << newerSet;
    EXPECT_EQ(LoadedText(kHot, "HotRecord"), "new") << newerSet;
    Check();
    EXPECT_EQ(server.Count(path) - before, 5) << "nothing is left to resume";
  }
}

// The start-up asks for a recorded forced upgrade before any ping can have answered: the wait
// ends at once without recorded bundles, when the network check answers, or when every ping of
// it has ended without an answer, and at the latest after its limit.
TEST_F(BundleUpgradeTest, TheForcedUpgradeWaitsForTheStartsNetworkCheck) {
  Start();
  enum class End { NothingRecorded, Answered, AllPingsFailed, Limit };
  for (End end : {End::NothingRecorded, End::Answered, End::AllPingsFailed, End::Limit}) {
    // The record is pushed by hand in each round, so a leftover from the round before has to go
    // first.
    GBM::m_forceUpgradeBundlesVersions.values.clear();
    if (end != End::NothingRecorded)
      GBM::m_forceUpgradeBundlesVersions.values.push_back({kForce, Hash(forceNew), "u", {}});
    lk::App::m_netState = lk::App::NetState::None;
    // This is the state during the start's network check: nothing known yet, a check under way and
    // two pings still out.
    lk::App::m_pingState = lk::App::NetState::Dectect;
    lk::App::m_pingsRunning = 2;
    auto wait = engine::TaskRunner::Main().Start(GBM::WaitForForceUpgradeNetState());
    const int e = static_cast<int>(end);
    if (end == End::NothingRecorded) {
      // No frame has run since the task was started, so without a record the wait may not cost the
      // start even one frame.
      EXPECT_TRUE(wait.IsDone()) << e;
      continue;
    }
    // Thirty frames are half a virtual second, well before any of the ends set up below.
    Pump(30);
    EXPECT_FALSE(wait.IsDone()) << e;
    EXPECT_FALSE(GBM::DetectForceUpgrade()) << e;
    // Both states are set, as after a ping that was answered. The ping count stays at 2, so the
    // answer alone has to end the wait.
    if (end == End::Answered) lk::App::m_netState = lk::App::m_pingState = lk::App::NetState::Wifi;
    // No ping is left and none has answered, so waiting longer could not change the outcome.
    if (end == End::AllPingsFailed) lk::App::m_pingsRunning = 0;
    // Thirty frames have already passed, so this brings the total to the limit times sixty. The
    // two frames below carry the clock past the limit despite rounding in steps of 1/60.
    if (end == End::Limit) Pump(static_cast<int>(GBM::kNetStateWaitSeconds * 60) - 30);
    Pump(2);
    EXPECT_TRUE(wait.IsDone()) << e;
    // The other ends leave the network state at None, so the wait is over but no forced upgrade is
    // started.
    EXPECT_EQ(GBM::DetectForceUpgrade(), end == End::Answered) << e;
  }
  // TearDown does not reset the ping state or the ping count, so both are put back here for the
  // tests that follow.
  lk::App::m_pingState = lk::App::NetState::None;
  lk::App::m_pingsRunning = 0;
  lk::App::m_netState = lk::App::NetState::Wifi;
}

TEST_F(BundleUpgradeTest, TheFirstLaunchAfterAnAppUpgradeResetsTheUpgradeRecords) {
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  ASSERT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew));
  GBM::SetAgreeUpgrade(true);
  engine::Prefs::Get().SetInt("LocalBundleStructureVersionNum", 3);
  // Written by hand because this run had no forced bundle; the check after the restart then has a
  // key to find removed.
  engine::Prefs::Get().SetString("ForceBundleVersions", R"({"values":[]})");

  // Set before the restart, because the records are reset while Init runs.
  lk::App::installState = lk::App::InstallState::Upgrade;
  Restart();
  for (const char* key :
       {"LocalBundleVersionNum", "UpgradeBundleVersions", "ForceBundleVersions", "UpgradedBundleStructure"})
    EXPECT_FALSE(engine::Prefs::Get().HasKey(key)) << key;
  EXPECT_FALSE(GBM::AgreeUpgrade());
  EXPECT_FALSE(GBM::agreeUpgrade);
  // This number is kept although the upgraded catalogue itself is dropped, unlike the content
  // version, which goes with the upgrade lists.
  EXPECT_EQ(Prefs("LocalBundleStructureVersionNum"), 3);
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotOld));  // the new build's manifest
  EXPECT_FALSE(GBM::m_cacheBundleVersions.Has(kHot));
  // The downloaded file goes as well as its record, so the old text below comes from the new app's
  // own package.
  EXPECT_TRUE(engine::BundleCache::CachedVersions(Package(kHot)).empty());
  EXPECT_EQ(LoadedText(kHot, "HotRecord"), "old");
}

// The app's files replaced under the same build number (a developer rebuild): records naming a
// version nobody holds any more follow the app, while a completed upgrade held by the cache stays.
TEST_F(BundleUpgradeTest, ContentReplacedUnderTheSameBuildIsLoadedAndCompletedUpgradesStay) {
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  ASSERT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew));
  const std::string forceRebuilt = TextBundle(kForce, {{"ForceRecord", "rebuilt"}});
  // The build number stays 7 and installState stays Normal, so nothing but the changed manifest
  // shows that the app's files are different.
  WriteBuild({{kHot, hotOld, true}, {kForce, forceRebuilt, true}});

  Restart();
  // The saved hash of the old version is held by neither the app nor the cache, so the record
  // takes the app's new hash.
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kForce)->hash128, Hash(forceRebuilt));
  EXPECT_EQ(LoadedText(kForce, "ForceRecord"), "rebuilt");
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotNew)) << "the upgrade is in the cache";
  EXPECT_EQ(LoadedText(kHot, "HotRecord"), "new");
  Restart();
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kForce)->hash128, Hash(forceRebuilt)) << "the repair was saved";
}

// A new version that matches its hash but does not read (a record cut in half by a broken
// pipeline): fetched once, dropped from the cache, never put in use; the version in use stays,
// the start goes on with exactly one failure callback, and the next start fetches it again.
TEST_F(BundleUpgradeTest, AnUpgradeThatDoesNotReadIsDroppedAndFetchedAgainByTheNextStart) {
  // The text breaks off in the middle of a record, but the package around it is well formed.
  const std::string forceCut = TextBundle(kForce, {{"ForceRecord", R"({"rooms":[{"id":1},{"id")"}});
  const std::string hotCut = TextBundle(kHot, {{"HotRecord", R"([{"a":1},)"}});
  const std::string forcePath = server.Upgrade(Package(kForce)), hotPath = server.Upgrade(Package(kHot));
  // The hashes are taken from the cut packages, so the downloads pass the integrity check and fail
  // only when their records are read.
  server.Put(server.Upgrade("Android"), ManifestBundle({{kHot, hotCut}, {kForce, forceCut}}));
  server.Put(forcePath, forceCut);
  server.Put(hotPath, hotCut);
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {kForce}));
  Check();
  ASSERT_EQ(results, std::vector<Result>{Result::ForceAndHotUpgrade});
  // The hot version is fetched at once and refused.
  EXPECT_EQ(server.Count(hotPath), 1) << "refused without a retry";
  EXPECT_EQ(ErrorCount("the downloaded version " + Hash(hotCut) + " of " + kHot + " does not read"), 1) << Logs();
  // It has to leave the cache, because its hash is right and a later load would otherwise take it
  // as good.
  EXPECT_FALSE(engine::BundleCache::IsCached(hotPath, Hash(hotCut)));
  EXPECT_EQ(GBM::m_localBundleVersions.Find(kHot)->hash128, Hash(hotOld));
  EXPECT_EQ(LoadedText(kHot, "HotRecord"), "old");

  // The loop number doubles as the expected total of requests: one after the first start, two
  // after the second.
  for (int start = 1; start <= 2; ++start) {
    SCOPED_TRACE(start);
    Restart();
    // The failed upgrade keeps its record, which is what lets the second pass try again.
    ASSERT_TRUE(GBM::DetectForceUpgrade());
    int completes = 0, errors = 0;
    GBM::StartForceUpgrade([&] { ++completes; },
                           [&](const GBM::RequestList& l) { errors += static_cast<int>(l.size()); });
    PumpUntil([&] { return Idle(); });
    Pump(3);
    EXPECT_EQ(completes + errors, 1);
    EXPECT_EQ(errors, 1);
    EXPECT_EQ(server.Count(forcePath), start) << "once a start, and again by the next";
    EXPECT_FALSE(engine::BundleCache::IsCached(forcePath, Hash(forceCut)));
    EXPECT_EQ(GBM::m_localBundleVersions.Find(kForce)->hash128, Hash(forceOld));
    // The saved list is checked as well as the one in memory, since the next start reads the saved
    // one.
    EXPECT_NE(engine::Prefs::Get().GetString("LocalBundleVersions").find(Hash(forceOld)), std::string::npos);
    EXPECT_EQ(engine::Prefs::Get().GetString("LocalBundleVersions").find(Hash(forceCut)), std::string::npos);
    EXPECT_EQ(LoadedText(kForce, "ForceRecord"), "old");
  }

  // A good version put up later is taken as usual.
  server.Put(server.Upgrade("Android"), ManifestBundle({{kHot, hotNew}, {kForce, forceNew}}));
  server.Put(forcePath, forceNew);
  // Version 3 is needed because 2 was stored by the first check, and a description with 2 would no
  // longer be compared.
  server.Put(server.Upgrade("upgrade_config.json"), Config(3, 1, 9, {}, {kForce}));
  Check();
  Restart();
  int completes = 0;
  // A null error callback is accepted when the caller only wants to know about completion.
  GBM::StartForceUpgrade([&] { ++completes; }, nullptr);
  PumpUntil([&] { return Idle(); });
  Pump(3);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(LoadedText(kForce, "ForceRecord"), "new");
}

// A fetched catalogue that cannot be used is not kept, and the next check fetches it again; one
// an earlier build kept is dropped at the start that reads it, which goes on with the built-in one.
TEST_F(BundleUpgradeTest, ACatalogueThatCannotBeUsedIsNeitherKeptNorRead) {
  const nlohmann::ordered_json good =
      nlohmann::ordered_json::parse(lktest::ReadFile(dir_ / "content/builtin/BundleStructure.json"));
  auto without = good;
  // Leaves out a bundle that the present catalogue lists, so taking this one over would lose that
  // bundle.
  without["Bunldes"].erase(without["Bunldes"].begin());
  auto twice = good;
  twice["Bunldes"].push_back(good["Bunldes"][0]);
  auto empty = good;
  empty["Bunldes"] = nlohmann::ordered_json::array();
  struct Case {
    std::string text, problem;
  };
  // Each text is paired with a piece of the reason expected for it. The last one is valid JSON but
  // an array, so it fails as a catalogue and not as JSON.
  const std::vector<Case> cases = {{empty.dump(), "it lists no bundles"},
                                   {without.dump(), "it leaves out " + good["Bunldes"][0]["name"].get<std::string>()},
                                   {twice.dump(), "twice"},
                                   {"[1]", "does not read"}};
  Start();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_NE(lk::CatalogueUpgradeProblem(c.text).find(c.problem), std::string::npos)
        << lk::CatalogueUpgradeProblem(c.text);
    results.clear();
    const int before = server.Count(server.Upgrade("BundleStructure.json"));
    server.Put(server.Upgrade("BundleStructure.json"), c.text);
    server.Put(server.Upgrade("upgrade_config.json"), Config(5, 1, 9, {}, {}, 4));
    Check();
    Check();
    // Two checks make two fetches: the structure number stays at 0 after a refusal, so the
    // announced 4 still counts as newer.
    EXPECT_EQ(server.Count(server.Upgrade("BundleStructure.json")) - before, 2) << "fetched again by the next check";
    EXPECT_EQ(results, (std::vector<Result>{Result::NetError, Result::NetError}));
    EXPECT_EQ(lk::BundleStructure::UpgradedBundleStructure(), "");
    EXPECT_EQ(Prefs("LocalBundleStructureVersionNum"), 0);
    EXPECT_FALSE(lk::BundleStructure::NeedClearLocalBundleVersion());
  }
  // An empty reason means that the catalogue can be used.
  EXPECT_EQ(lk::CatalogueUpgradeProblem(good.dump()), "");

  // Kept by an earlier build: dropped when read, the built-in catalogue serves, and the next
  // check asks for a catalogue again.
  engine::Prefs::Get().SetString("UpgradedBundleStructure", empty.dump());
  engine::Prefs::Get().SetInt("LocalBundleStructureVersionNum", 4);
  // Drops the catalogue in memory, so the restart has to read the text just put into the
  // preferences.
  lk::BundleStructure::Reset();
  Restart();
  EXPECT_EQ(lk::BundleStructure::Instance().Bunldes.size(), good["Bunldes"].size());
  EXPECT_EQ(ErrorCount("the upgraded catalogue cannot be used (it lists no bundles)"), 1);
  EXPECT_FALSE(engine::Prefs::Get().HasKey("UpgradedBundleStructure"));
  // The number goes back to 0 together with the dropped text. If it stayed at 4, the next check
  // would take the catalogue as current and never ask for it.
  EXPECT_EQ(Prefs("LocalBundleStructureVersionNum"), 0);
  EXPECT_EQ(LoadedText(kHot, "HotRecord"), "old");
}

TEST_F(BundleUpgradeTest, PingReportsEveryServerInTurn) {
  ContentServer backup;
  Start({backup.Base(), ContentServer::RefusedBase()});
  std::vector<std::pair<int, engine::WebResult>> seen;
  // The index follows the order given to Init: 0 is the main server, 1 and 2 are the backups.
  GBM::Ping([&](int index, engine::WebResult result, float seconds) {
    EXPECT_GE(seconds, 0.0f);
    seen.emplace_back(index, result);
  });
  PumpUntil([&] { return seen.size() == 3; });
  // The entries are read by index below, so the test must stop if the wait ran out with fewer.
  ASSERT_EQ(seen.size(), 3u);
  EXPECT_EQ(seen[0], std::make_pair(0, engine::WebResult::Success));
  EXPECT_EQ(seen[1], std::make_pair(1, engine::WebResult::Success));
  // A server that refuses the connection still gets its callback, so a caller can count the
  // answers to know when the round is over.
  EXPECT_EQ(seen[2], std::make_pair(2, engine::WebResult::ConnectionError));
  EXPECT_EQ(server.Count("/ping"), 1);
  EXPECT_EQ(backup.Count("/ping"), 1);
}

TEST_F(BundleUpgradeTest, WithoutNetworkNothingIsForcedOrChecked) {
  Start();
  // The address is never requested in this test, so its text does not matter.
  GBM::m_forceUpgradeBundlesVersions.values.push_back({kForce, Hash(forceNew), "u", {}});
  EXPECT_TRUE(GBM::IsForceUpgradeBundle(kForce));
  // The record stays in place. The network state alone turns both answers to false.
  lk::App::m_netState = lk::App::NetState::None;
  EXPECT_FALSE(GBM::IsForceUpgradeBundle(kForce));
  EXPECT_FALSE(GBM::DetectForceUpgrade());
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  // Not even the description is requested, so the check gives up before its first fetch.
  EXPECT_EQ(server.Count(server.Upgrade("upgrade_config.json")), 0);
}

TEST_F(BundleUpgradeTest, ClearCacheForgetsTheRecordsAndTheDownloads) {
  Start();
  server.Put(server.Upgrade("upgrade_config.json"), Config(2, 1, 9, {kHot}, {}));
  Check();
  // Set to true first, so that the 0 expected below is a change made by ClearCache and not just
  // the default.
  GBM::SetAgreeUpgrade(true);
  GBM::ClearCache();
  for (const char* key : {"LocalBundleVersions", "LocalBundleVersionNum", "UpgradeBundleVersions",
                          "ForceBundleVersions", "UpgradedBundleStructure", "ServerBundleVersions"})
    EXPECT_FALSE(engine::Prefs::Get().HasKey(key)) << key;
  EXPECT_EQ(Prefs("Bundle_AgreeUpgrade"), 0);
  EXPECT_TRUE(engine::BundleCache::CachedVersions(Package(kHot)).empty());
}

TEST_F(BundleUpgradeTest, PackageNamesFollowThePrefixAndSuffix) {
  struct Case {
    std::string prefix, suffix, bundle, package;
    bool error;
  };
  // The prefix goes before the last part of the name and is joined with an underscore: ui/ui_hud
  // with pk and .ab becomes ui/pk_ui_hud.ab. With a prefix set, a name with no slash or with two
  // comes back unchanged, without the suffix, and logs an error.
  for (const Case& c :
       {Case{"", "", "ui/ui_hud", "ui/ui_hud", false}, Case{"", ".bundle", "ui/ui_hud", "ui/ui_hud.bundle", false},
        Case{"pk", ".ab", "ui/ui_hud", "ui/pk_ui_hud.ab", false}, Case{"pk", ".ab", "ui_hud", "ui_hud", true},
        Case{"pk", ".ab", "a/b/c", "a/b/c", true}}) {
    lk::BundleStructure cat;
    cat.packagePrefix = c.prefix;
    cat.packageSuffix = c.suffix;
    // Replaces the shared catalogue for the whole process. It stays in place after the loop until
    // WriteBuild in the next SetUp resets it.
    lk::BundleStructure::SetInstance(cat);
    // Two cases expect an error and the others none, so each one has to start with an empty list.
    errors_.clear();
    EXPECT_EQ(lk::BundleStructure::GetBundlePackageName(c.bundle), c.package);
    EXPECT_EQ(ErrorCount("Bundle名称设置错误，Bundle名称必须包含\\，切只能有一个\\，当前名称为：" + c.bundle),
              c.error ? 1 : 0);
  }
}

}  // namespace
