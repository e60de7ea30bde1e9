/*
 * Runs the bundle cache against a temp data folder, first through direct stores and look-ups, then
 * through downloads from a local HTTP server. A cached copy is found by two things together: the
 * last segment of the name or address, and the MD5 of the file's bytes in hex. The tests therefore
 * take the expected hash from the same bytes they store or serve, and get a mismatch by changing
 * one side only. Downloads have to be polled to completion before their result, bundle or error is
 * checked, and the server's request count tells a network fetch from a cache hit.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>

#include "engine/bundle_cache.h"
#include "engine/md5.h"
#include "tests/engine/bundle_test_util.h"
#include "tests/engine/web_test_server.h"

namespace BundleCache = engine::BundleCache;
using engine::WebResult;

namespace {

std::string Hex(const std::string& bytes) { return engine::Md5::ToHex(engine::Md5::Of(bytes)); }

class BundleCacheTest : public lktest::BundleFixture {};

TEST_F(BundleCacheTest, CacheNameIsTheLastSegmentOfAnAddressOrName) {
  struct Case {
    const char* in;
    const char* name;
  };
  // An empty result means the input has no usable name. The query and fragment are cut first, so
  // "ui_hud.bundle?v=3#top" gives "ui_hud.bundle". A last segment of "..", or one holding a space
  // or a backslash, is refused whole rather than repaired, because the name becomes a folder under
  // the cache.
  const Case cases[] = {
      {"ui/ui_hud.bundle", "ui_hud.bundle"},
      {"https://cdn.example/release/android/7/ui/ui_hud.bundle", "ui_hud.bundle"},
      {"https://cdn.example/x/ui_hud.bundle?v=3#top", "ui_hud.bundle"},
      {"gamedatas", "gamedatas"},
      {"ui/..", ""},
      {"ui/", ""},
      {"a/b c", ""},
      {"a/b\\..\\c", ""},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(BundleCache::CacheName(c.in), c.name) << c.in;
  EXPECT_EQ(BundleCache::NormalizeHash("0123456789ABCDEF0123456789abcdef"), "0123456789abcdef0123456789abcdef");
  EXPECT_EQ(BundleCache::NormalizeHash("0123"), "");
  // This text is exactly 32 characters long, so a length check alone would let it through; it
  // fails because its characters are not hex digits.
  EXPECT_EQ(BundleCache::NormalizeHash("../../../../../../../../etc/pass"), "");
}

TEST_F(BundleCacheTest, VersionsAreKeptByHashAndClearedByName) {
  // The bundle name is part of the bytes, so two names give two files with different hashes.
  const std::string v1 = SampleBundle("ui/ui_hud"), v2 = SampleBundle("ui/ui_hud2");
  const std::string h1 = Hex(v1), h2 = Hex(v2);
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_hud", h1));
  ASSERT_TRUE(BundleCache::Store("ui/ui_hud", h1, v1));
  ASSERT_TRUE(BundleCache::Store("https://cdn/android/1/ui/ui_hud", h2, v2));
  EXPECT_TRUE(BundleCache::IsCached("https://other/ui/ui_hud", h1)) << "keyed by name and hash, not address";
  EXPECT_TRUE(BundleCache::IsCached("ui/ui_hud", h2));
  // The versions are expected in sorted order, and which of the two hashes is smaller is not known
  // here, hence min and max. The bare "ui_hud" reaches the same entry as "ui/ui_hud" and the full
  // address.
  EXPECT_EQ(BundleCache::CachedVersions("ui_hud"), (std::vector<std::string>{std::min(h1, h2), std::max(h1, h2)}));
  auto b = BundleCache::Load("ui/ui_hud", h2);
  ASSERT_TRUE(b);
  // The name comes from the loaded bytes, not from the cache key, so it proves that the second
  // version was returned and not the first.
  EXPECT_EQ(b->name(), "ui/ui_hud2");

  // The same bytes and hash are stored under a second name, so a clear that went by hash alone
  // would wrongly remove this copy too.
  ASSERT_TRUE(BundleCache::Store("ui/ui_other", h1, v1));
  EXPECT_TRUE(BundleCache::ClearOtherVersions("ui/ui_hud", h2));
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_hud", h1));
  EXPECT_TRUE(BundleCache::IsCached("ui/ui_hud", h2));
  EXPECT_TRUE(BundleCache::IsCached("ui/ui_other", h1)) << "other names untouched";
  EXPECT_TRUE(BundleCache::ClearAll("ui/ui_hud"));
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_hud", h2));
  EXPECT_TRUE(BundleCache::IsCached("ui/ui_other", h1));
  EXPECT_TRUE(BundleCache::ClearAllCache());
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_other", h1));
}

TEST_F(BundleCacheTest, StoreRefusesBytesThatDoNotMatchTheHash) {
  const std::string v1 = SampleBundle();
  // Thirty-two times 'a' is a well-formed hash, so the refusal comes from comparing it with the
  // MD5 of the bytes.
  EXPECT_FALSE(BundleCache::Store("ui/ui_hud", std::string(32, 'a'), v1));
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_hud", std::string(32, 'a')));
  EXPECT_TRUE(BundleCache::CachedVersions("ui/ui_hud").empty());
  // Here the hash is right and only the name is unusable; in the next call it is the other way
  // round.
  EXPECT_FALSE(BundleCache::Store("ui/..", Hex(v1), v1));
  EXPECT_FALSE(BundleCache::Store("ui/ui_hud", "not-a-hash", v1));
  EXPECT_FALSE(std::filesystem::exists(dir_ / "data" / "bundle_cache" / ".." / "not-a-hash"));
}

TEST_F(BundleCacheTest, DamagedCachedCopyIsDroppedOnLoad) {
  const std::string v1 = SampleBundle();
  const std::string h1 = Hex(v1);
  ASSERT_TRUE(BundleCache::Store("ui/ui_hud", h1, v1));
  // Overwrites the stored copy in place, which ties the test to the layout bundle_cache/name/hash.
  // Half the bytes no longer match the hash in the file name, so Load returns nothing and also
  // removes the entry.
  WriteFile(dir_ / "data" / "bundle_cache" / "ui_hud" / h1, v1.substr(0, v1.size() / 2));
  EXPECT_FALSE(BundleCache::Load("ui/ui_hud", h1));
  EXPECT_FALSE(BundleCache::IsCached("ui/ui_hud", h1));
  EXPECT_NE(log_.find("damaged"), std::string::npos);
}

class BundleDownloadTest : public lktest::BundleFixture {
 protected:
  // The base SetUp runs first because it creates the data folder. The handlers read file_ when a
  // request arrives, so the file and its hash are set before the server starts.
  void SetUp() override {
    BundleFixture::SetUp();
    file_ = SampleBundle("ui/ui_hud");
    hash_ = Hex(file_);
    server_.http().Get("/release/android/1/ui/ui_hud.bundle", [this](const httplib::Request&, httplib::Response& res) {
      res.set_content(file_, "application/octet-stream");
    });
    server_.http().Get("/release/android/1/ui/tampered.bundle",
                       [this](const httplib::Request&, httplib::Response& res) {
                         std::string t = file_;
                         // Flipping one bit keeps the length the same, so only the hash can reveal
                         // the change.
                         t.back() ^= 1;
                         res.set_content(t, "application/octet-stream");
                       });
    server_.Start();
  }
  // Polls the download to its end before handing it back. A timeout is recorded as a failure
  // without stopping the test, so the caller's own checks still run.
  std::shared_ptr<engine::BundleOperation> Fetch(const std::string& path, const std::string& hash) {
    auto op = BundleCache::Download(server_.Url(path), hash, 5);
    EXPECT_TRUE(lktest::PollUntilDone(*op));
    return op;
  }
  std::string file_, hash_;
  // Declared after file_ so that it is destroyed before it; the handlers read that string.
  lktest::WebTestServer server_;
};

TEST_F(BundleDownloadTest, FirstFetchDownloadsAndStoresSecondIsServedFromCache) {
  // Calls Download directly instead of Fetch, because the handler has to be set before polling
  // starts.
  auto op = BundleCache::Download(server_.Url("/release/android/1/ui/ui_hud.bundle"), hash_);
  EXPECT_TRUE(op->isDownloading());
  int runs = 0;
  op->SetCompleted([&](engine::BundleOperation&) { ++runs; });
  ASSERT_TRUE(lktest::PollUntilDone(*op));
  EXPECT_EQ(op->result(), WebResult::Success) << op->error();
  EXPECT_EQ(op->responseCode(), 200);
  ASSERT_TRUE(op->bundle());
  EXPECT_EQ(op->bundle()->name(), "ui/ui_hud");
  EXPECT_EQ(op->downloadedBytes(), file_.size());
  EXPECT_FLOAT_EQ(op->progress(), 1.0f);
  EXPECT_EQ(runs, 1);
  EXPECT_TRUE(BundleCache::IsCached("ui/ui_hud.bundle", hash_));
  EXPECT_EQ(server_.RequestCount(), 1);

  auto again = BundleCache::Download(server_.Url("/release/android/1/ui/ui_hud.bundle"), hash_);
  // Known before any polling: the cached version is found when the download is asked for, so no
  // request is made.
  EXPECT_FALSE(again->isDownloading());
  ASSERT_TRUE(lktest::PollUntilDone(*again));
  ASSERT_TRUE(again->bundle());
  EXPECT_EQ(again->bundle()->hash(), hash_);
  EXPECT_EQ(server_.RequestCount(), 1) << "no network for a cached version";
}

TEST_F(BundleDownloadTest, HashMismatchIsAnErrorAndCacheStaysClean) {
  auto op = Fetch("/release/android/1/ui/tampered.bundle", hash_);
  EXPECT_EQ(op->result(), WebResult::DataProcessingError);
  EXPECT_NE(op->error().find("Content hash mismatch"), std::string::npos);
  EXPECT_FALSE(op->bundle());
  EXPECT_TRUE(BundleCache::CachedVersions("tampered.bundle").empty());
}

TEST_F(BundleDownloadTest, MissingFileReports404AndCachesNothing) {
  auto op = Fetch("/release/android/1/ui/none.bundle", hash_);
  EXPECT_EQ(op->result(), WebResult::ProtocolError);
  EXPECT_EQ(op->responseCode(), 404);
  EXPECT_FALSE(op->bundle());
  EXPECT_FALSE(BundleCache::IsCached("none.bundle", hash_));
}

TEST_F(BundleDownloadTest, DamagedCachedCopyIsFetchedAgain) {
  ASSERT_TRUE(BundleCache::Store("ui_hud.bundle", hash_, file_));
  // The file keeps its place and its hash name, so only reading it shows the damage. The download
  // then falls back to the network and replaces it with the served bytes.
  WriteFile(dir_ / "data" / "bundle_cache" / "ui_hud.bundle" / hash_, "garbage");
  auto op = Fetch("/release/android/1/ui/ui_hud.bundle", hash_);
  EXPECT_EQ(op->result(), WebResult::Success) << op->error();
  // Still true after completion: it tells where the bundle came from, not whether work is pending.
  EXPECT_TRUE(op->isDownloading());
  ASSERT_TRUE(op->bundle());
  EXPECT_EQ(ReadFile(dir_ / "data" / "bundle_cache" / "ui_hud.bundle" / hash_), file_);
}

TEST_F(BundleDownloadTest, DownloadWithoutValidHashIsRefusedWithoutNetwork) {
  for (const char* hash : {"", "xyz"}) {
    // The server would answer this address, so only the hash can cause the refusal.
    auto op = Fetch("/release/android/1/ui/ui_hud.bundle", hash);
    EXPECT_EQ(op->result(), WebResult::DataProcessingError) << hash;
    EXPECT_FALSE(op->bundle());
  }
  EXPECT_EQ(server_.RequestCount(), 0);
}

TEST_F(BundleCacheTest, RefusedConnectionIsAConnectionError) {
  // The hash is well formed, so the request gets as far as the network; with no answer at all, the
  // response code stays 0.
  auto op = BundleCache::Download("http://127.0.0.1:" + std::to_string(lktest::UnusedPort()) + "/a/b.bundle",
                                  std::string(32, 'a'));
  ASSERT_TRUE(lktest::PollUntilDone(*op));
  EXPECT_EQ(op->result(), WebResult::ConnectionError);
  EXPECT_EQ(op->responseCode(), 0);
}

}  // namespace
