// Bundle requests against a loopback content server: retries on the main server and the backups,
// missing bundles, integrity of downloaded and cached copies, and the failure report.
#include <gtest/gtest.h>

#include <filesystem>

#include "bundle_test_support.h"
#include "engine/bundle_cache.h"
#include "tests/common/content_server.h"

using lk::BundleRequest;
using lk::BundleState;
using lk::IBundleRequestState;
using lktest::BundleTest;
using lktest::ContentServer;
using lktest::Hash;
using lktest::TextBundle;

namespace {

// The part after the slash names the cache folder in CacheFile, so a change here has to be made
// there as well.
constexpr const char* kName = "ui/ui_remote";

class BundleRequestTest : public BundleTest {
 protected:
  void SetUp() override {
    // The base goes first: WriteBuild writes below dir_, which the base SetUp creates.
    BundleTest::SetUp();
    bytes = TextBundle(kName, {{"RemoteRecord", R"({"v":2})"}});
    // The remote bundle is entered as not local, so its hash is in the manifest but no package
    // lies in the content folder. A load has to get it from the server or from the download cache.
    WriteBuild({{kName, bytes, false}, {"datas/local", TextBundle("datas/local", {{"L", "1"}}), true}});
    releasePath = server.Release(kBuild, Package(kName));
    server.Put(releasePath, bytes);
  }
  void Hook() {
    GBM::OnBundleComplete.Add([this](IBundleRequestState& r) {
      completedUrls.push_back(r.GetUrl());
      // RetryCount belongs to BundleRequest and not to the interface, so a request of another type
      // adds a URL but no count. The two vectors can therefore differ in length.
      if (auto* req = dynamic_cast<BundleRequest*>(&r)) completedCounts.push_back(req->RetryCount());
    });
    GBM::OnBundleErrorHappen.Add([this](IBundleRequestState&) { ++errorEvents; });
    GBM::OnErrorHappen.Add([this](const GBM::RequestList& list) { failedReports.push_back(list.size()); });
  }
  void LoadRemote() {
    GBM::LoadBundle(kName)
        .OnComplete([this](IBundleRequestState&) { ++completes; })
        .OnFailed([this](IBundleRequestState&) { ++failures; })
        .Start();
    // Waiting for Idle rather than for a callback lets retries and late second callbacks run out
    // before the counters are read.
    PumpUntil([&] { return Idle(); });
  }
  // A fresh run of the program: memory gone, preferences and the download cache kept.
  void Restart(const std::string& base) {
    // ResetState must come before Init, and the handlers are added again after it. completes and
    // the server's counts belong to the fixture, so they keep adding up across the restart.
    GBM::ResetState();
    InitWith(base);
    Hook();
  }
  std::filesystem::path CacheFile(const std::string& hash) const {
    // The folder is named after the last part of the bundle name plus the suffix, and the file
    // inside after the content hash: ui/ui_remote becomes ui_remote.bundle/<hash>.
    return dir_ / "data" / "bundle_cache" / "ui_remote.bundle" / hash;
  }

  ContentServer server;
  std::string bytes, releasePath;
  std::vector<std::string> completedUrls;
  std::vector<int> completedCounts;
  std::vector<size_t> failedReports;
  int errorEvents = 0, completes = 0, failures = 0;
};

TEST_F(BundleRequestTest, FourServerErrorsThenTheFirstBackupServesTheFile) {
  ContentServer backup;
  backup.Put(releasePath, bytes);
  // Four errors use up the tries on the main server. With three, the fourth request would get the
  // real file and the backup would never be asked.
  server.Script(releasePath, ContentServer::Status(500), 4);
  InitWith(server.Base(), {backup.Base(), ContentServer::RefusedBase()});
  Hook();
  LoadRemote();
  EXPECT_EQ(server.Count(releasePath), 4);
  EXPECT_EQ(backup.Count(releasePath), 1);
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(failures, 0);
  ASSERT_EQ(completedUrls.size(), 1u);
  EXPECT_EQ(completedUrls[0], backup.Base() + "/release/android/7/" + Package(kName));
  // The count starts over when the server changes. After four failed tries it reads 1 for the
  // first try on the backup, while a third try on the main server reads 2 in the damaged download
  // test.
  EXPECT_EQ(completedCounts[0], 1);
  EXPECT_EQ(LogCount("bundle ui/ui_remote change cdn to:" + backup.Base()), 1);
  EXPECT_TRUE(GBM::HasLoaded(kName));
  EXPECT_EQ(GBM::GetTextAsset("RemoteRecord")->text, R"({"v":2})");
  // Failed tries that a later one makes good raise neither the error event nor the final report.
  EXPECT_EQ(errorEvents, 0);
  EXPECT_TRUE(failedReports.empty());
}

TEST_F(BundleRequestTest, WhenEveryServerFailsTheCallerAndTheReportLearnOfItOnce) {
  // Twenty scripted errors are far more than will be used, so the count of four below comes from
  // the request giving up on this server and not from the script running out.
  server.Script(releasePath, ContentServer::Status(500), 20);
  InitWith(server.Base(), {ContentServer::RefusedBase()});
  Hook();
  LoadRemote();
  EXPECT_EQ(server.Count(releasePath), 4);
  EXPECT_EQ(ErrorCount("auto retry faile!ui/ui_remote state:RemoteLoad"), 1) << Logs();
  EXPECT_EQ(errorEvents, 1);
  EXPECT_EQ(failedReports, std::vector<size_t>{1});
  EXPECT_EQ(failures, 1);
  EXPECT_EQ(completes, 0);
  EXPECT_FALSE(GBM::HasLoaded(kName));
  // Every failed attempt left its line for the dump.
  EXPECT_EQ(GBM::m_errorStr.size(), 7u);
}

TEST_F(BundleRequestTest, ADownloadOfAMissingBundleFailsOnceWithoutRetry) {
  // A missing file is a final answer: one request and one failure, where a status of 500 is tried
  // four times.
  server.Remove(releasePath);
  InitWith(server.Base());
  Hook();
  int failed = 0;
  GBM::DownloadBundle(kName).OnFailed([&](IBundleRequestState&) { ++failed; }).Start();
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(server.Count(releasePath), 1);
  EXPECT_EQ(ErrorCount("Download error! Server not found bundle:ui/ui_remote"), 1);
  EXPECT_EQ(errorEvents, 1);
  EXPECT_EQ(failed, 1);
  EXPECT_EQ(failedReports, std::vector<size_t>{1});
}

TEST_F(BundleRequestTest, DamagedDownloadsAreNeitherRegisteredNorCachedAndCountAsFailedAttempts) {
  // The scripted answers are used in order: the first try gets a shortened file, the second a
  // changed one, and the third the real bytes put up in SetUp.
  server.Script(releasePath, ContentServer::Truncated());
  server.Script(releasePath, ContentServer::Altered());
  InitWith(server.Base());
  Hook();
  LoadRemote();
  EXPECT_EQ(server.Count(releasePath), 3);
  EXPECT_EQ(completes, 1);
  ASSERT_EQ(completedCounts.size(), 1u);
  EXPECT_EQ(completedCounts[0], 2);  // the third attempt on the main server
  EXPECT_EQ(GBM::m_loadedBundles.at(kName)->GetHash128(), Hash(bytes));
  // The single entry shows that neither damaged body was stored, not even under another hash.
  EXPECT_EQ(engine::BundleCache::CachedVersions(Package(kName)), std::vector<std::string>{Hash(bytes)});

  // The next run loads the good copy from the cache, without the network.
  Restart(server.Base());
  // The URL still names the server although the load below is served from the cache. The unchanged
  // request count and the log line prove where the bytes came from.
  EXPECT_EQ(GBM::GetBundleUrl(kName), server.Base() + releasePath);
  LoadRemote();
  EXPECT_EQ(server.Count(releasePath), 3);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(LogCount("cache asset:<color=orange>ui/ui_remote</color> loaded!"), 1);
}

TEST_F(BundleRequestTest, ACachedCopyFailingItsCheckIsDroppedAndFetchedAgainFromTheRelease) {
  InitWith(server.Base());
  LoadRemote();
  ASSERT_EQ(completes, 1);
  ASSERT_TRUE(std::filesystem::exists(CacheFile(Hash(bytes))));
  std::string damaged = bytes;
  // Flipping bits in one byte keeps the file's length and name, so a check of the size alone would
  // not notice the damage.
  damaged[damaged.size() - 3] ^= 0x21;
  WriteFile(CacheFile(Hash(bytes)), damaged);

  Restart(server.Base());
  int beforeDownload = 0;
  // The handler is handed a continuation and runs it at once, so the download can go on.
  GBM::OnBeforeDownload.Add([&](IBundleRequestState& r, std::function<void()> go) {
    ++beforeDownload;
    EXPECT_EQ(r.GetState(), BundleState::RemoteLoad);
    if (go) go();
  });
  LoadRemote();
  EXPECT_EQ(LogCount("Load from server：<color=green>" + server.Base() + releasePath + "</color>"), 1) << Logs();
  EXPECT_EQ(beforeDownload, 1);
  // One request belongs to the first run and one to the fetch that replaces the damaged copy.
  EXPECT_EQ(server.Count(releasePath), 2);
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(GBM::m_loadedBundles.at(kName)->GetHash128(), Hash(bytes));
  EXPECT_EQ(engine::BundleCache::CachedVersions(Package(kName)), std::vector<std::string>{Hash(bytes)});
}

TEST_F(BundleRequestTest, AnEvictedCachedVersionIsFetchedAgainFromItsRecordedAddress) {
  InitWith(server.Base());
  LoadRemote();
  // The cached files go but the preferences stay, so the next run still has a record of a version
  // whose file is gone.
  std::filesystem::remove_all(dir_ / "data" / "bundle_cache");
  Restart(server.Base());
  GBM::LoadBundle(kName).OnComplete([&](IBundleRequestState&) { ++completes; }).Start();
  // A bare Update is used instead of Frame: without polling the web or ticking tasks, the request
  // can be looked at while it is still downloading.
  GBM::Update();
  ASSERT_FALSE(GBM::m_loadingRequests.empty());
  EXPECT_TRUE(GBM::m_loadingRequests[0]->IsDownloading());
  EXPECT_EQ(GBM::m_loadingRequests[0]->GetState(), BundleState::RemoteLoad);
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(completes, 2);
  EXPECT_EQ(server.Count(releasePath), 2);
}

TEST_F(BundleRequestTest, ASlowAnswerShowsAsRemoteLoadingWithProgressInRange) {
  server.Script(releasePath, ContentServer::SlowBy(200));
  InitWith(server.Base());
  std::vector<float> progress;
  GBM::OnBundleProgressChange.Add([&](IBundleRequestState&, float p) { progress.push_back(p); });
  GBM::LoadBundle(kName).OnComplete([&](IBundleRequestState&) { ++completes; }).Start();
  Frame();
  EXPECT_TRUE(GBM::IsRemoteLoading());
  EXPECT_NE(GBM::DumpInfo("").find("Loading ui/ui_remote\n"), std::string::npos);
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(completes, 1);
  // back() on an empty vector is undefined, so the test has to stop here if no progress was
  // reported.
  ASSERT_FALSE(progress.empty());
  for (float p : progress) {
    EXPECT_GE(p, 0.0f);
    EXPECT_LE(p, 1.0f);
  }
  EXPECT_FLOAT_EQ(progress.back(), 1.0f);
}

TEST_F(BundleRequestTest, ABundleKnownOnlyFromTheCacheListIsFetchedAgainUnderItsOwnHash) {
  const std::string name = "ui/ui_cacheonly";
  const std::string good = TextBundle(name, {{"CacheOnly", "c"}});
  server.Put(server.Release(kBuild, Package(name)), good);
  InitWith(server.Base());
  // This name is in neither the catalogue nor the manifest, so the hash can come from this record
  // alone. The recorded host cannot resolve, as .invalid is a reserved domain, so a successful
  // fetch must have used the release folder.
  GBM::m_cacheBundleVersions.values.push_back({name, Hash(good), "http://elsewhere.invalid/" + Package(name), {}});
  // The file carries the good hash as its name but other content, so the cached copy is found,
  // fails its check and has to be fetched.
  WriteFile(dir_ / "data" / "bundle_cache" / "ui_cacheonly.bundle" / Hash(good), "not a bundle");
  GBM::LoadBundle(name).OnComplete([&](IBundleRequestState&) { ++completes; }).Start();
  PumpUntil([&] { return Idle(); });
  EXPECT_EQ(completes, 1);
  EXPECT_EQ(server.Count(server.Release(kBuild, Package(name))), 1);
  EXPECT_EQ(GBM::m_loadedBundles.at(name)->GetHash128(), Hash(good));
}

}  // namespace
