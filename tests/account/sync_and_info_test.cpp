// The field-level merge rules over a test registration table, and the server game information
// with the version record it writes into the save store.
#include <gtest/gtest.h>

#include "framework/db.h"
#include "framework/zip_helper.h"
#include "shell/local_user.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using Sync = lk::CloudSyncManager;
using M = Sync::SyncMode;

// One profile field of a test profile, reachable through a tag.
template <typename T>
Sync::SyncTag Tag(std::string key, M up, M down, T& field, int32_t order = 0) {
  // Both accessors capture the caller's variable by reference, so that variable has to outlive the
  // merges run with the tag. The tests keep it as a local next to the manager.
  Sync::SyncTag tag;
  tag.Key = std::move(key);
  tag.ToServer = up;
  tag.ToClient = down;
  tag.Order = order;
  tag.CacheField.get = [&field] { return Sync::Value(field); };
  // std::get throws when the value holds another alternative than T, so a merge must hand back the
  // type the getter gave it.
  tag.CacheField.set = [&field](const Sync::Value& v) { field = std::get<T>(v); };
  return tag;
}

class FieldSyncTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // The manager and the test share this one object. A test can therefore change cloud values
    // through `server` after binding it, and read back what an upload wrote.
    server = std::make_shared<lk::CloudUser>();
    sync.SetSyncServerObject(server);
  }
  Sync sync;
  std::shared_ptr<lk::CloudUser> server;
};

TEST_F(FieldSyncTest, TheProfileTagsNoFieldSoBothMergesOnlyFireTheirEvents) {
  int down = 0, up = 0, done = 0;
  // The events are static and the handlers point at locals of this test, so both are removed at
  // the end. A handler left behind would let a later test's merge write to counters that no longer
  // exist.
  auto h1 = Sync::OnSyncDataToClient.Add([&] { ++down; });
  auto h2 = Sync::OnSyncDataToCloud.Add([&] { ++up; });
  sync.SetSyncLocalObject(lk::LocalUser::Current);
  EXPECT_TRUE(sync.GetNeedSyncData().empty());
  EXPECT_TRUE(sync.GetSyncKeys().empty());
  sync.SyncDataToClient([&] { ++done; });
  sync.SyncDataToCloud();
  EXPECT_EQ(std::make_tuple(down, up, done), std::make_tuple(1, 1, 1));
  // The download merge sets this flag even when there was no field to merge.
  EXPECT_EQ(lk::DB::GetInt("CloudSync_FirstInstall"), 1);
  Sync::OnSyncDataToClient.Remove(h1);
  Sync::OnSyncDataToCloud.Remove(h2);
}

TEST_F(FieldSyncTest, AMixedFieldKeepsThePendingLocalChangeOnlyOnTheFirstMerge) {
  struct Case {
    const char* what;
    int first;  // "CloudSync_FirstInstall" before the merge
    // Stored as "UserCoin_Change" before the merge: the local gain the cloud has not counted yet.
    int change;
    int expected;
  };
  const std::vector<Case> cases = {
      {"first merge, local = cloud + change", 0, 20, 120},
      {"first merge, no pending change", 0, 0, 100},
      {"a later merge keeps the local value", 1, 0, 120},
  };
  // Local coins start at 120 and the cloud holds 100 in each case. A first merge rebuilds the
  // value from the cloud: 100 + 20 = 120, or 100 + 0 = 100, which drops the local 120. With the
  // flag at 1 the local 120 stays, although the change is 0 and the cloud says 100.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    Sync s;
    int32_t coins = 120;
    ASSERT_TRUE(s.SetSyncLocalObject(&coins, {Tag("UserCoin", M::UseClient, M::Mix, coins)}));
    auto user = std::make_shared<lk::CloudUser>();
    user->Set("UserCoin", 100);
    s.SetSyncServerObject(user);
    // The save store outlives one pass of the loop, so each pass writes its own flag and change.
    // "MixUserCoin" is deleted because the previous merge left it at 1, which would satisfy the
    // check below without this merge doing anything.
    lk::DB::SetInt("CloudSync_FirstInstall", c.first);
    lk::DB::SetInt("UserCoin_Change", c.change);
    lk::DB::DeleteKey("MixUserCoin");
    s.SyncDataToClient(nullptr);
    EXPECT_EQ(coins, c.expected);
    EXPECT_EQ(lk::DB::GetInt("UserCoin"), c.expected);
    // The pending change is used up whichever way the merge went, so a later merge cannot add it a
    // second time.
    EXPECT_FALSE(lk::DB::HasKey("UserCoin_Change"));
    EXPECT_EQ(lk::DB::GetInt("MixUserCoin"), 1);
    EXPECT_EQ(lk::DB::GetInt("CloudSync_FirstInstall"), 1);
  }
}

TEST_F(FieldSyncTest, TheBetterOfEachElementWinsBothWays) {
  std::vector<int32_t> stages = {3, 0, 5};
  ASSERT_TRUE(sync.SetSyncLocalObject(&stages, {Tag("Stages", M::UseBetter, M::UseBetter, stages)}));
  // The cloud keeps the list as comma-separated text while the local side is a vector. Merged by
  // position: max(3,1), max(0,4), max(5,2) gives 3,4,5.
  server->Set("Stages", "1,4,2");
  sync.SyncDataToCloud();
  EXPECT_EQ(server->Get<std::string>("Stages"), "3,4,5");
  // The upload has just left 3,4,5 in the cloud. Putting the old text back makes the download do
  // its own merge instead of copying a finished one.
  server->Set("Stages", "1,4,2");
  sync.SyncDataToClient(nullptr);
  EXPECT_EQ(stages, (std::vector<int32_t>{3, 4, 5}));
  EXPECT_EQ(lk::DB::GetIntArray("Stages"), (std::vector<int32_t>{3, 4, 5}));
}

TEST_F(FieldSyncTest, EachRuleMergesScalarsAsItSays) {
  int32_t room = 7;
  // Both Big values lie beyond the 32-bit range, so a merge that narrowed them would show up in
  // the checks.
  int64_t big = 5'000'000'000;
  float speed = 1.5f;
  std::string name = "local";
  ASSERT_TRUE(sync.SetSyncLocalObject(
      &room, {Tag("Room", M::UseLower, M::UseServer, room), Tag("Big", M::UseLower, M::UseLower, big),
              Tag("Speed", M::UseClient, M::UseBetter, speed), Tag("Name", M::UseClient, M::UseServer, name)}));
  // Room is left out of the cloud on purpose. The upload compares it as 0, so UseLower sends
  // min(7, 0) = 0. Big sends min(5e9, 4e9), while Speed and Name replace the cloud's values, even
  // though 2.5 is the larger speed.
  server->Set("Big", int64_t{4'000'000'000});
  server->Set("Speed", 2.5);
  server->Set("Name", "cloud");
  sync.SyncDataToCloud();
  EXPECT_EQ(server->Get<int32_t>("Room"), 0);  // the smaller of 7 and a missing 0
  EXPECT_EQ(server->Get<int64_t>("Big"), 4'000'000'000);
  EXPECT_EQ(server->Get<float>("Speed"), 1.5f);
  EXPECT_EQ(server->Get<std::string>("Name"), "local");

  // A new cloud user, since the upload filled the old one. Room and Name stay missing here to show
  // what a download does with absent values. The tags registered above remain in use; just the
  // server object is swapped.
  auto fresh = std::make_shared<lk::CloudUser>();
  fresh->Set("Big", int64_t{4'000'000'000});
  fresh->Set("Speed", 2.5);
  sync.SetSyncServerObject(fresh);
  sync.SyncDataToClient(nullptr);
  EXPECT_EQ(room, 0);  // the cloud has none
  EXPECT_EQ(big, 4'000'000'000);
  EXPECT_EQ(lk::DB::GetLong("Big"), 4'000'000'000);
  // UseBetter takes the larger number: max(1.5, 2.5). Both are exact in binary, so comparing for
  // equality is sound.
  EXPECT_EQ(speed, 2.5f);
  // A missing string comes down as empty under UseServer and replaces "local", just as the missing
  // Room replaced 7 with 0.
  EXPECT_EQ(name, "");
}

TEST_F(FieldSyncTest, ADuplicateKeyStopsTheRegistrationThere) {
  int32_t a = 1, b = 2, c = 3;
  // The tags are taken in order. The first "A" is registered, the second makes the call return
  // false, and "C" is not reached. What was registered before the duplicate stays.
  EXPECT_FALSE(
      sync.SetSyncLocalObject(&a, {Tag("A", M::UseClient, M::UseServer, a), Tag("A", M::UseClient, M::UseServer, b),
                                   Tag("C", M::UseClient, M::UseServer, c)}));
  EXPECT_EQ(sync.GetSyncKeys(), std::vector<std::string>{"A"});
  // The value is 1, read from `a`; the refused tag would have given 2 from `b`.
  EXPECT_EQ(sync.GetNeedSyncData(), (lk::CloudJson{{"A", 1}}));
  // Custom methods treat a repeated key more strictly than tags do: an exception instead of a
  // false result.
  EXPECT_THROW(
      {
        sync.AddCustomerSyncMethod("K", nullptr, nullptr);
        sync.AddCustomerSyncMethod("K", nullptr, nullptr);
      },
      std::invalid_argument);
}

TEST_F(FieldSyncTest, AFieldThatFailsIsLoggedAndTheOthersStillMerge) {
  int32_t a = 1, b = 2;
  ASSERT_TRUE(
      sync.SetSyncLocalObject(&a, {Tag("A", M::UseClient, M::UseServer, a), Tag("B", M::UseClient, M::UseServer, b)}));
  // Without a server object neither field can be read from the cloud, so both fail during the
  // merge.
  sync.SetSyncServerObject(nullptr);
  bool done = false;
  sync.SyncDataToClient([&] { done = true; });
  // The completion callback still runs after failed fields, so a caller waiting on it is not left
  // hanging.
  EXPECT_TRUE(done);
  EXPECT_EQ(CountLogged({"配置 Aerr:"}), 1);
  // The line for B shows that the failure of A, which comes first, did not end the loop over the
  // fields.
  EXPECT_EQ(CountLogged({"配置 Berr:"}), 1);
}

// ---- Game information

lk::GameVersion Version(int low, int latest, std::optional<std::string> channel, std::string url = "http://get",
                        std::string content = "notes") {
  // The channel is optional because a record without one and a record with an empty one are told
  // apart when a version is chosen.
  lk::GameVersion v;
  v.LowVersion = low;
  v.LatestVersion = latest;
  v.VersionChannel = std::move(channel);
  v.DownLoadUrl = std::move(url);
  v.UpdateContent = std::move(content);
  v.ForceUpdate = 1;
  v.Ban = 0;
  return v;
}

TEST_F(AccountFixture, TheVersionRecordForThisBuildIsTheFirstWithTheEmptyChannel) {
  // For build 120 the first record's range 100 to 119 ends too early, the second has a named
  // channel and the third has no channel at all. The last two both fit, and the earlier one wins
  // even though 140 is newer.
  const std::vector<lk::GameVersion> versions = {Version(100, 119, ""), Version(100, 130, "beta"),
                                                 Version(100, 130, std::nullopt), Version(100, 130, ""),
                                                 Version(100, 140, "")};
  const lk::GameVersion* chosen = lk::CloudStore::ChooseVersion(versions, 120);
  // Compared by address: the result points into the caller's vector, so it is valid only as long
  // as that vector is alive and unchanged.
  ASSERT_EQ(chosen, &versions[3]);
  EXPECT_EQ(lk::CloudStore::ChooseVersion({Version(100, 130, "beta")}, 120), nullptr);
}

TEST_F(AccountFixture, TheChosenVersionIsWrittenAndNoneDeletesOnlyTheNewVersion) {
  struct Case {
    std::string url, content;
    bool urlKept;
  };
  for (const Case& c :
       std::vector<Case>{{"https://store/app", "New rooms", true}, {"market://app", "", false}, {"", "x", false}}) {
    SCOPED_TRACE(c.url);
    // The stale address shows that a URL which is not kept removes the old key, rather than
    // leaving the previous version's link in place.
    lk::DB::SetString("NewVersionUrl", "stale");
    const lk::GameVersion v = Version(100, 130, "", c.url, c.content);
    lk::CloudStore::SetGameVersion(&v);
    EXPECT_EQ(lk::DB::GetString("NewVersion"), "130");
    // Empty notes are stored as an empty string and not as the compressed form of one.
    EXPECT_EQ(lk::DB::GetString("NewVersionContents"),
              c.content.empty() ? "" : lk::ZipHelper::GZipCompressString(c.content));
    EXPECT_EQ(lk::DB::HasKey("NewVersionUrl"), c.urlKept);
    if (c.urlKept) EXPECT_EQ(lk::DB::GetString("NewVersionUrl"), c.url);
    EXPECT_EQ(lk::DB::GetInt("ForceUpdate"), 1);
    EXPECT_EQ(lk::DB::GetInt("BanClient"), 0);
  }
  // This relies on the loop above having written its values: ForceUpdate is still 1 from the last
  // pass, while "NewVersion" is gone.
  lk::CloudStore::SetGameVersion(nullptr);
  EXPECT_FALSE(lk::DB::HasKey("NewVersion"));
  EXPECT_EQ(lk::DB::GetInt("ForceUpdate"), 1);
}

TEST_F(AccountFixture, TheBodyFillsItsListsAndALackingListIsEmpty) {
  // The second reward code has no CodeType or UserIds, "UserPrices" is missing and "Other" is a
  // name no list checked here uses. None of these may make the body fail.
  const std::string body = lk::ZipHelper::GZipCompressString(
      R"({"RollBacks":[{"FromVersion":3,"IsOpen":true}],"RewardCodes":[{"RewardCode":"SPRING","CodeType":1,"UserIds":["4711"]},{"RewardCode":"ALL"}],)"
      R"("Notices":[{"Name":"Welcome","StartDate":"2026-12-01T00:00:00Z"}],"Other":1})");
  auto lists = lk::GameInfo::ReadBody(body);
  ASSERT_TRUE(lists);
  EXPECT_TRUE(lists->UserPrices.empty());
  ASSERT_EQ(lists->RollBacks.size(), 1u);
  EXPECT_TRUE(lists->RollBacks[0].IsOpen);
  ASSERT_EQ(lists->RewardCodes.size(), 2u);
  EXPECT_EQ(lists->RewardCodes[0].CodeType, lk::RewardCodeType::GetOneTime);
  EXPECT_EQ(lists->RewardCodes[0].UserIds, std::vector<std::string>{"4711"});
  EXPECT_TRUE(lists->RewardCodes[1].UserIds.empty());
  ASSERT_EQ(lists->Notices.size(), 1u);
  EXPECT_EQ(lists->Notices[0].StartDate, engine::DateTime(2026, 12, 1, 0, 0, 0, 0, engine::DateTimeKind::Utc));
  // Each text fails at a different step: nothing to read, not base64, and base64 whose bytes are
  // not gzip.
  for (const char* bad : {"", "not base64!", "aGVsbG8="})  // "hello" is no gzip stream
    EXPECT_FALSE(lk::GameInfo::ReadBody(bad)) << bad;
  // This one unpacks and parses, but its root is an array where an object with the lists is
  // needed.
  EXPECT_FALSE(lk::GameInfo::ReadBody(lk::ZipHelper::GZipCompressString("[1,2]")));
}

TEST_F(AccountFixture, ABodyThatInflatesPastTheLimitIsDamaged) {
  // A few kilobytes of spaces after the lists: within the JSON's rules, and past the limit.
  const std::string lists = R"({"RewardCodes":[{"RewardCode":"BIG1"}]})";
  // The spaces alone reach the limit, so the lists in front push the inflated size past it by
  // their own length.
  const std::string past =
      lk::ZipHelper::GZipCompressString(lists + std::string(lk::ZipHelper::kDefaultMaxInflatedBytes, ' '));
  // The packed text stays small, so its length gives no hint of the inflated size; the limit has
  // to be applied to what comes out of gzip.
  EXPECT_LT(past.size(), 64u * 1024);
  EXPECT_FALSE(lk::GameInfo::ReadBody(past));
  EXPECT_EQ(CountLogged({"the game information body is damaged", "16777216 bytes"}), 1);

  // The limit is a setting; the server's body is read with it.
  auto settings = lk::CloudInitializing::Instance().Settings();
  settings.maxInflatedBytes = 4096;
  lk::CloudInitializing::Instance().SetSettings(settings);
  const std::string body = lk::ZipHelper::GZipCompressString(lists + std::string(4096, ' '));
  EXPECT_FALSE(lk::GameInfo::ReadBody(body));
  // Padded to exactly 4096 bytes in total, which is accepted: the limit itself is still within
  // bounds.
  ASSERT_TRUE(lk::GameInfo::ReadBody(lk::ZipHelper::GZipCompressString(lists + std::string(4096 - lists.size(), ' '))));
  ASSERT_TRUE(server_.Seed(lkcloud::Json{
      {"bodies", {{std::string("GameInfoBucket/") + kInfoId, {{"contentType", "text/plain"}, {"text", body}}}}}}));
  ASSERT_TRUE(StartAndLogin());
  Settle(0.3);
  bool done = false;
  store_->GetGameInformation([&] { done = true; });
  ASSERT_TRUE(PumpUntil([&] { return done; }));
  // Unlike a failed request, a damaged body still ends in the callback. The flag is what tells the
  // caller that nothing usable arrived.
  EXPECT_FALSE(store_->GameInformation->HasGetDataFromServer);
  EXPECT_TRUE(store_->GameInformation->RewardCodes.empty());
  // One message comes from the direct ReadBody call above and one from the store's own request.
  EXPECT_GE(CountLogged({"the game information body is damaged", "4096 bytes"}), 2);
  EXPECT_EQ(lk::CloudDeploymentSetting::FromJson(R"({"maxInflatedBytes":1000})", "test")->maxInflatedBytes, 1000u);
  // A missing, zero, negative or non-numeric setting falls back to the default limit, so none of
  // these switches the limit off.
  for (const char* text :
       {R"({})", R"({"maxInflatedBytes":0})", R"({"maxInflatedBytes":-5})", R"({"maxInflatedBytes":"9"})"})
    EXPECT_EQ(lk::CloudDeploymentSetting::FromJson(text, "test")->maxInflatedBytes,
              lk::ZipHelper::kDefaultMaxInflatedBytes)
        << text;
}

TEST_F(AccountFixture, TheVersionListReadsAsAnArrayOrItsTextAndOtherwiseIsEmpty) {
  const lk::CloudJson array = lk::CloudJson::parse(R"([{"LowVersion":100,"LatestVersion":130,"VersionChannel":""}])");
  EXPECT_EQ(lk::GameInfo::ReadVersions(&array).size(), 1u);
  // The same array once more, now as a JSON string that holds the array's text, so reading it
  // takes a second parse.
  const lk::CloudJson text = array.dump();
  ASSERT_EQ(lk::GameInfo::ReadVersions(&text).size(), 1u);
  EXPECT_EQ(lk::GameInfo::ReadVersions(&text)[0].VersionChannel, "");
  // The first is a valid JSON string whose text fails the inner parse; the others are valid JSON
  // of the wrong kind.
  for (const char* bad : {R"("[{")", R"({"a":1})", "17"}) {
    const lk::CloudJson j = lk::CloudJson::parse(bad);
    EXPECT_TRUE(lk::GameInfo::ReadVersions(&j).empty()) << bad;
  }
  EXPECT_TRUE(lk::GameInfo::ReadVersions(nullptr).empty());
}

TEST_F(AccountFixture, TheServersGameInformationReachesTheStoreAndTheSaveStore) {
  // The bucket is read with the account's token.
  ASSERT_TRUE(StartAndLogin());
  Settle(0.3);
  // Cleared after the login, so the keys checked below must have been written by this request.
  lk::DB::DeleteAll();
  bool done = false;
  store_->GetGameInformation([&] { done = true; });
  ASSERT_TRUE(PumpUntil([&] { return done; }));
  EXPECT_EQ(lk::DB::GetString("NewVersion"), "130");
  EXPECT_EQ(lk::DB::GetString("NewVersionContents"), lk::ZipHelper::GZipCompressString("Rooms"));
  EXPECT_EQ(lk::DB::GetString("NewVersionUrl"), "https://get");
  EXPECT_TRUE(store_->GameInformation->HasGetDataFromServer);
  ASSERT_EQ(store_->GameInformation->RewardCodes.size(), 1u);
  EXPECT_EQ(store_->GameInformation->RewardCodes[0].RewardCode, "WELCOME1");
  // Both records stay in the list, although the save store received the values of just one.
  ASSERT_EQ(store_->GameInformation->Version.size(), 2u);
  EXPECT_EQ(store_->GameInformation->Notices.size(), 1u);
  EXPECT_TRUE(store_->GameInformation->UserPrices.empty());
}

TEST_F(AccountFixture, AFailedGameInformationRequestEndsSilently) {
  ASSERT_TRUE(StartAndLogin());
  Settle(0.3);
  // Set after the login, so the fault meets the bucket query and not the steps leading up to it.
  server_.SetFault("POST", ".*/GameInfoBucket/query", lkcloud::Fault{.status = 500});
  // A fresh object, so data from an earlier fetch cannot be mistaken for the result of this
  // request.
  store_->GameInformation = std::make_shared<lk::GameInfo>();
  lk::DB::SetString("NewVersion", "99");
  bool done = false;
  store_->GetGameInformation([&] { done = true; });
  // A fixed wait, because the callback is expected not to run and waiting for `done` could only
  // time out.
  Settle(0.4);
  EXPECT_FALSE(done);
  EXPECT_EQ(lk::DB::GetString("NewVersion"), "99");
  EXPECT_FALSE(store_->GameInformation->m_data);
}

TEST_F(AccountFixture, ASecondStoreIsRefused) {
  Make();
  EXPECT_THROW(lk::CloudStore second, std::logic_error);
}

}  // namespace
}  // namespace lk_test
