// The two stores of the whole-save blob: the account's save record on the local server and the
// analytics family's file store (its in-memory stand-in), with their error mappings, the store a
// product build chooses, and the file store's refusal of a save it could never give back.
#include <gtest/gtest.h>

#include "account/cloud_sync_adapters.h"
#include "account/merge_sync_adapter.h"
#include "engine/file_store.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::FailedResult;
using Bytes = std::vector<uint8_t>;

// Copies the string byte for byte, so a character that UTF-8 encodes in several bytes keeps them
// all.
Bytes B(const std::string& s) { return Bytes(s.begin(), s.end()); }

// Adds an in-memory file store and an analytics object to the account fixture. Down, Up and Delete
// turn an adapter's callbacks into one string by running frames until a callback has answered;
// "none" comes back, with a failed expectation, when no callback came in time.
class BlobStoreTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // Install hands back the store that was in place. TearDown must put it back, because files_ is
    // a member and goes away with the test.
    old_ = engine::FileStore::Install(&files_);
    lk::KestrovaPlugin::AppAnalytics = std::make_unique<lk::AppAnalytics>();
  }
  void TearDown() override {
    lk::KestrovaPlugin::AppAnalytics.reset();
    engine::FileStore::Install(old_);
    AccountFixture::TearDown();
  }
  // The outcome of a download: "ok:<text>" or "fail:<result>".
  std::string Down(lk::ICloudSyncAdapter& store, const std::string& key = "acc") {
    std::optional<std::string> out;
    store.SyncDataToClient(
        key, [&](const Bytes& b) { out = "ok:" + std::string(b.begin(), b.end()); },
        [&](FailedResult r) { out = std::string("fail:") + lk::FailedResultName(r); });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or("none");
  }
  std::string Up(lk::ICloudSyncAdapter& store, const Bytes& bytes, const std::string& key = "acc") {
    std::optional<std::string> out;
    // The adapter's message is kept after "fail:", so a bare "fail:" means the upload failed with
    // an empty message.
    store.SyncDataToCloud(
        key, bytes, [&] { out = "ok"; }, [&](const std::string& m) { out = "fail:" + m; });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or("none");
  }
  std::string Delete(lk::ICloudSyncAdapter& store, const std::string& key = "acc") {
    std::optional<std::string> out;
    store.DeleteCloudData(
        key, [&] { out = "ok"; }, [&] { out = "fail"; });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or("none");
  }

  engine::MemoryFileStore files_;
  engine::FileStore* old_ = nullptr;
};

TEST_F(BlobStoreTest, TheSaveRecordMapsItsAnswersAndKeepsTheBlobAsText) {
  ASSERT_TRUE(StartAndLogin());
  lk::KsCloudSyncAdapter store;
  EXPECT_TRUE(store.IsActive());
  // An upload is refused until a download has been answered. The next one finds no record, and
  // that EmptyData answer is enough to let the upload after it through.
  EXPECT_EQ(Up(store, B("early")), "fail:Need Download First");
  EXPECT_EQ(Down(store), "fail:EmptyData");
  EXPECT_EQ(Up(store, B("{\"v\":\"blob ü\"}")), "ok");
  // The blob went up under "acc" and comes back under another key: this store finds the record by
  // the signed-in account.
  EXPECT_EQ(Down(store, "the key is not used"), "ok:{\"v\":\"blob ü\"}");
  // A server error on the query must read as Failed. EmptyData is kept for an account that has no
  // save yet.
  server_.SetFault("POST", ".*/UserBigSave/query", lkcloud::Fault{.status = 500});
  EXPECT_EQ(Down(store), "fail:Failed");
  server_.ClearFaults();
  // This adapter's LogEvent leaves the analytics queue as it was, whereas the file store's adapter
  // adds one event for the same call.
  const size_t queued = lk::KestrovaPlugin::GA->QueueCount();
  store.LogEvent("SyncToCloud:Start");
  EXPECT_EQ(lk::KestrovaPlugin::GA->QueueCount(), queued);
  login_->LogOut();
  EXPECT_FALSE(store.IsActive());
}

TEST_F(BlobStoreTest, TheDeletionFindsTheRecordByItsOwnerAndAnAccountWithoutOneCountsAsDone) {
  ASSERT_TRUE(StartAndLogin());
  lk::KsCloudSyncAdapter store;
  EXPECT_EQ(Delete(store), "ok") << "nothing to delete";
  // The download comes first because an upload without one is refused, even for an account with no
  // record.
  EXPECT_EQ(Down(store), "fail:EmptyData");
  ASSERT_EQ(Up(store, B("blob")), "ok");
  ASSERT_EQ(server_.ObjectCount("UserBigSave"), 1u);
  // A new run knows no record until it downloads: the deletion looks it up.
  Restart();
  ASSERT_TRUE(StartAndLogin());
  EXPECT_EQ(Delete(store), "ok");
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 0u);
  login_->LogOut();
  // Signed out, the deletion reports failure, unlike the signed-in account without a record above.
  EXPECT_EQ(Delete(store), "fail");
}

TEST_F(BlobStoreTest, TheFileStoreKeepsRawBytesUnderTheKeyAndMapsItsErrors) {
  ASSERT_TRUE(StartAndLogin());
  lk::FileStoreSyncAdapter store;
  EXPECT_FALSE(store.IsActive()) << "the analytics family is not ready";
  lk::KestrovaPlugin::AppAnalytics->SetActive(true);
  EXPECT_TRUE(store.IsActive());
  EXPECT_EQ(Down(store), "fail:EmptyData");
  // A zero byte and 0xff would not survive a detour through C strings or UTF-8 text, so equality
  // shows that the bytes are stored raw.
  const Bytes raw = {0x00, 0xff, 0x10, 'x'};
  EXPECT_EQ(Up(store, raw), "ok");
  EXPECT_EQ(files_.files.at("acc"), raw);
  // Put straight into the store, since Up refuses a blob one byte over the limit. The download
  // must then answer Failed, not EmptyData.
  files_.files["big"] = Bytes(lk::FileStoreSyncManager::maxAllowedSize + 1, 'a');
  EXPECT_EQ(Down(store, "big"), "fail:Failed");
  // From here until the reset each operation fails. The upload's answer is a bare "fail:", so the
  // store's "offline" text is not passed on.
  files_.failWith = engine::FileStore::Error{engine::FileStore::kUnknown, "offline"};
  EXPECT_EQ(Up(store, raw), "fail:");
  EXPECT_EQ(Down(store), "fail:Failed");
  EXPECT_EQ(Delete(store), "fail");
  files_.failWith.reset();
  EXPECT_EQ(Delete(store), "ok");
  EXPECT_FALSE(files_.files.count("acc"));
  const size_t queued = lk::KestrovaPlugin::GA->QueueCount();
  store.LogEvent("SyncToCloud:Start");
  EXPECT_EQ(lk::KestrovaPlugin::GA->QueueCount(), queued + 1);
}

TEST_F(BlobStoreTest, TheFileStoreRefusesASaveLargerThanADownloadMayBe) {
  ASSERT_TRUE(StartAndLogin());
  lk::FileStoreSyncAdapter store;
  lk::KestrovaPlugin::AppAnalytics->SetActive(true);
  // The limit is inclusive: exactly maxAllowedSize bytes go up, one byte more is refused. The fill
  // letters differ so that the last check can tell which upload the store holds.
  EXPECT_EQ(Up(store, Bytes(lk::FileStoreSyncManager::maxAllowedSize, 'a')), "ok");
  EXPECT_EQ(Up(store, Bytes(lk::FileStoreSyncManager::maxAllowedSize + 1, 'b')), "fail:");
  EXPECT_EQ(files_.files.at("acc").size(), static_cast<size_t>(lk::FileStoreSyncManager::maxAllowedSize));
  EXPECT_EQ(files_.files.at("acc")[0], 'a') << "the copy that can be restored stays";
}

TEST_F(BlobStoreTest, TheProjectCodeChoosesTheStore) {
  // 306 lies between the two file-store codes and still gets the save record, so the choice goes
  // by single codes and not by a range.
  for (const auto& [code, file] :
       std::vector<std::pair<int64_t, bool>>{{305, true}, {318, true}, {0, false}, {306, false}}) {
    SCOPED_TRACE(code);
    auto store = lk::MergeSyncAdapter::StoreFor(code);
    EXPECT_EQ(dynamic_cast<lk::FileStoreSyncAdapter*>(store.get()) != nullptr, file);
    EXPECT_EQ(dynamic_cast<lk::KsCloudSyncAdapter*>(store.get()) != nullptr, !file);
  }
}

}  // namespace
}  // namespace lk_test
