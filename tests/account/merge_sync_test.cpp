// The whole-save backup over a scripted blob store: the restore rule, the check of a downloaded
// copy before it may replace the save, the upload cadence and its stops, the login reward, the
// sign-in invitation and the deletion of the cloud copy.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "account/merge_sync_adapter.h"
#include "account/social_login_manager.h"
#include "engine/save_file.h"
#include "framework/db.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/timer.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "hud/map_pop_manager.h"
#include "progression/chains/chain_manager.h"
#include "shell/global_vars.h"
#include "shell/level_up_seams.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::FailedResult;
using lk::MergeSyncAdapter;
using Bytes = std::vector<uint8_t>;

// A blob store whose answers the test gives.
class ScriptedStore : public lk::ICloudSyncAdapter {
 public:
  bool IsActive() override { return active; }
  // The upload stays running after this returns: both callbacks are kept until the test calls
  // uploadOk or uploadFail. A second upload overwrites them, so answer the first one before
  // starting another.
  void SyncDataToCloud(const std::string& key, const Bytes& bytes, Done onSuccess,
                       std::function<void(const std::string&)> onFailed) override {
    uploads.push_back(bytes);
    uploadKeys.push_back(key);
    uploadOk = std::move(onSuccess);
    uploadFail = std::move(onFailed);
  }
  // A download is also left open. The test ends it with downOk and some bytes, or with downFail
  // and a reason, and so decides what the adapter sees and when.
  void SyncDataToClient(const std::string& key, std::function<void(const Bytes&)> onSuccess,
                        std::function<void(FailedResult)> onFailed) override {
    ++downloads;
    downloadKeys.push_back(key);
    downOk = std::move(onSuccess);
    downFail = std::move(onFailed);
  }
  // Unlike the other two calls, a deletion is answered before it returns, with the outcome taken
  // from deleteOk. Either callback may be empty.
  void DeleteCloudData(const std::string& key, Done onSuccess, Done onFailed) override {
    deleted.push_back(key);
    if (deleteOk) {
      if (onSuccess) onSuccess();
    } else if (onFailed) {
      onFailed();
    }
  }
  void LogEvent(const std::string& name) override { events.push_back(name); }

  // Matches the whole event name. The list is not cleared during the store's life, so a hit means
  // the event came at some time since this store was made; tests that loop over cases build a new
  // store for each.
  bool Has(const std::string& event) const { return std::find(events.begin(), events.end(), event) != events.end(); }

  bool active = true;
  bool deleteOk = true;
  int downloads = 0;
  std::vector<std::string> downloadKeys, uploadKeys, deleted, events;
  std::vector<Bytes> uploads;
  std::function<void(const Bytes&)> downOk;
  std::function<void(FailedResult)> downFail;
  Done uploadOk;
  std::function<void(const std::string&)> uploadFail;
};

// Notes the count and source of each heart grant and drops the third argument. The getters give
// fixed answers: no hearts, not full, no infinite energy.
class RecordingHearts : public lk::IHudHearts {
 public:
  void AddHeart(int32_t count, std::string_view source, bool) override {
    added.emplace_back(count, std::string(source));
  }
  int32_t HeartCount() override { return 0; }
  bool IsFullHeart() override { return false; }
  std::string GetHeartTimeStr() override { return {}; }
  bool HasInfiniteEnergy() override { return false; }
  std::string GetInfiniteEnergyStr() override { return {}; }
  std::vector<std::pair<int32_t, std::string>> added;
};

// A save image with the given profile values; a key left out is absent.
Bytes Blob(std::optional<int32_t> level, int32_t exp = 0, std::optional<int32_t> appVer = std::nullopt) {
  engine::SaveFile image;
  // Level and build number are written only when given, while the experience is written even when
  // it is 0. Blob(std::nullopt, 5) is therefore a save with experience but no level key.
  if (level) image.Set<int32_t>("MergeLevel", *level);
  image.Set<int32_t>("MergeExp", exp);
  if (appVer) image.Set<int32_t>("AppVer", *appVer);
  // The bytes are the save's text one to one, without a terminator, so a test can cut a copy in
  // half or read single values back from an upload.
  const std::string text = image.RawText();
  return Bytes(text.begin(), text.end());
}

// sync_ owns the store and store_ only points into it. Resetting sync_ leaves store_ dangling, so
// a test that rebuilds the adapter must set store_ again before using it.
class MergeSyncTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    // A player signed in with Play Games on an earlier run.
    auto& prefs = engine::Prefs::Get();
    // The stored login has to be in place before Make(): the assertion after it expects the login
    // manager to report a signed-in player straight away.
    prefs.SetInt("SocialLoginType", lk::kSocialPlatformGoogle);
    prefs.SetInt("KeyGoogleAuthenticated", 1);
    prefs.SetString("KeyGoogleUserId", "g-1");
    Make();
    ASSERT_TRUE(lk::SocialLoginManager::Instance->HasLogined());
    login_->CurrLoginState = lk::CloudLoginState::LoginSuccess;
    login_->Account = "g-1";
    lk::Timer::ClearDelayTask();
    lk::MapPopManager::Reset();
    // The local side of most comparisons is level 11 with 40 experience: Blob(11, 40) is a tie,
    // and Blob(12) is ahead.
    lk::LocalUser::Current->MergeLevel = 11;
    lk::LocalUser::Current->MergeExp = 40;
    lk::LocalUser::Current->LoginReward = 0;
    auto store = std::make_unique<ScriptedStore>();
    // The pointer is taken before the move, because store is empty afterwards.
    store_ = store.get();
    sync_ = std::make_unique<MergeSyncAdapter>(std::move(store));
    // The hooks read the fixture's members when they are called, so a test can flip promptMayOpen_
    // or promptShowing_ halfway through.
    sync_->PromptMayOpen = [this] { return promptMayOpen_; };
    sync_->OpenPrompt = [this] { ++prompts_; };
    sync_->PromptShowing = [this] { return promptShowing_; };
  }
  void TearDown() override {
    // The adapter goes first, while the timer, the map pops and the fixture's objects it works
    // with are still there.
    sync_.reset();
    lk::Timer::ClearDelayTask();
    lk::MapPopManager::Reset();
    AccountFixture::TearDown();
  }
  // A successful cloud login and the download it starts.
  void CheckWith(const Bytes& blob) {
    // The login alone starts no download here; the Update() after it does. The download count must
    // be exactly 1, so this helper works once per store. A failed ASSERT leaves only the helper,
    // not the calling test.
    sync_->OnLoginStateChange(lk::CloudLoginState::LoginSuccess);
    sync_->Update();
    ASSERT_EQ(store_->downloads, 1);
    store_->downOk(blob);
  }
  void Later(float seconds) {
    // Moving the clocks is one step and running the tasks that have come due is the other, so a
    // delayed retry needs both calls.
    lk::Timer::AdvanceClocks(seconds);
    lk::Timer::Update();
  }

  ScriptedStore* store_ = nullptr;
  std::unique_ptr<MergeSyncAdapter> sync_;
  bool promptMayOpen_ = true;
  // By default an opened prompt counts as still on screen, which keeps further updates from
  // opening it again.
  bool promptShowing_ = true;
  int prompts_ = 0;
};

// The level decides first and experience only breaks a tie: 12/0 beats 11/40, while 10/90 loses to
// it. A missing level counts as 1, so 5 experience without a level beats 1/0 but loses to 2/0. The
// build number has no say in the prompt; 121 against this build's 120 only raises the app update
// flag.
TEST_F(MergeSyncTest, TheCloudCopyWinsOnlyWhenItIsFurtherAhead) {
  struct Case {
    const char* what;
    std::optional<int32_t> level;
    int32_t exp;
    std::optional<int32_t> appVer;
    int32_t localLevel, localExp;
    bool prompt;
    bool newerBuild;
  };
  const std::vector<Case> cases = {
      {"a higher level", 12, 0, std::nullopt, 11, 40, true, false},
      {"the same level and experience", 11, 40, std::nullopt, 11, 40, false, false},
      {"the same level, more experience", 11, 41, std::nullopt, 11, 40, true, false},
      {"a lower level with more experience", 10, 90, std::nullopt, 11, 40, false, false},
      {"no level counts as level 1", std::nullopt, 5, std::nullopt, 1, 0, true, false},
      {"no level against level 2", std::nullopt, 5, std::nullopt, 2, 0, false, false},
      {"a newer build behind the local save", 10, 0, 121, 11, 40, false, true},
      {"a newer build ahead of the local save", 12, 0, 121, 11, 40, true, true},
      {"this build", 12, 0, 120, 11, 40, true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    sync_.reset();
    auto store = std::make_unique<ScriptedStore>();
    store_ = store.get();
    sync_ = std::make_unique<MergeSyncAdapter>(std::move(store));
    // Keeps a winning copy in the waiting state through the updates below. OpenPrompt is not set
    // on this adapter, so the prompt must not come up.
    sync_->PromptMayOpen = [] { return false; };
    lk::LocalUser::Current->MergeLevel = c.localLevel;
    lk::LocalUser::Current->MergeExp = c.localExp;
    // An optional tells a callback that never ran from one that reported false, since an empty
    // value equals neither true nor false.
    std::optional<bool> told;
    sync_->SetNeedSyncToClient(true, [&](bool willPrompt) { told = willPrompt; });
    sync_->Update();
    ASSERT_EQ(store_->downloads, 1);
    EXPECT_EQ(store_->downloadKeys[0], "g-1");
    store_->downOk(Blob(c.level, c.exp, c.appVer));
    EXPECT_EQ(told, c.prompt);
    EXPECT_EQ(sync_->IsWaitingSync(), c.prompt);
    EXPECT_EQ(store_->Has("SyncToClient:WaitChose"), c.prompt);
    EXPECT_EQ(store_->Has("SyncToClient:DontNeed"), !c.prompt);
    EXPECT_EQ(sync_->NeedUpdateApp(), c.newerBuild);
    // Nothing is uploaded while the reload waits, nor ever over a newer build's copy.
    sync_->ForceUploadToCloud();
    sync_->Update();
    // A copy from build 121 behind the local save brings no prompt and still blocks the upload.
    // Only the cases with neither flag, such as the tie at 11/40, send one.
    EXPECT_EQ(store_->uploads.size(), (c.prompt || c.newerBuild) ? 0u : 1u);
  }
}

TEST_F(MergeSyncTest, ACopyThatIsNoCompleteSaveIsACheckFailureAndRetriedOnce) {
  // The text is copied from the first temporary, which lives until the end of this declaration;
  // the second is built from the same values and only gives the length.
  const std::string good(reinterpret_cast<const char*>(Blob(12).data()), Blob(12).size());
  // Each text fails in its own way: the half save starts like a real one, and the array is valid
  // JSON but not an object with values.
  const std::vector<std::pair<const char*, std::string>> cases = {{"empty", ""},
                                                                  {"not a save", "hello"},
                                                                  {"cut short", good.substr(0, good.size() / 2)},
                                                                  {"a JSON array", "[1,2]"}};
  for (const auto& [what, text] : cases) {
    SCOPED_TRACE(what);
    sync_.reset();
    // Drops the retry that the previous round may have left in the shared timer, so the second
    // download counted below belongs to this adapter.
    lk::Timer::ClearDelayTask();
    auto store = std::make_unique<ScriptedStore>();
    store_ = store.get();
    sync_ = std::make_unique<MergeSyncAdapter>(std::move(store));
    // The prompt would be allowed to open here, so the count of 0 at the end shows that a bad copy
    // never asks for it.
    sync_->PromptMayOpen = [] { return true; };
    sync_->OpenPrompt = [this] { ++prompts_; };
    const std::string before = lk::DB::LoadStringData();
    CheckWith(Bytes(text.begin(), text.end()));
    EXPECT_TRUE(store_->Has("SyncToClient:CheckFailed"));
    EXPECT_FALSE(sync_->IsWaitingSync());
    EXPECT_FALSE(sync_->IsCheckSyncSuccess());
    EXPECT_EQ(sync_->CheckFailures(), 1);
    sync_->ForceUploadToCloud();
    sync_->Update();
    // A failed check leaves open what the cloud holds, so even a forced upload must not overwrite
    // it.
    EXPECT_TRUE(store_->uploads.empty());
    EXPECT_EQ(lk::DB::LoadStringData(), before);
    // The one retry after 60 s; its failure waits for the next login.
    Later(60.1f);
    sync_->Update();
    ASSERT_EQ(store_->downloads, 2);
    store_->downFail(FailedResult::Failed);
    // Twice the retry delay passes without a third download, so the failed retry has not scheduled
    // another one.
    Later(120.0f);
    sync_->Update();
    EXPECT_EQ(store_->downloads, 2);
  }
  EXPECT_EQ(prompts_, 0);
}

TEST_F(MergeSyncTest, NothingIsCheckedOrUploadedWithoutASocialLoginOrAnActiveStore) {
  // First half: the player is signed in but the store is inactive, so the login must not lead to a
  // download.
  store_->active = false;
  sync_->OnLoginStateChange(lk::CloudLoginState::LoginSuccess);
  sync_->Update();
  EXPECT_EQ(store_->downloads, 0);
  store_->active = true;
  lk::SocialLoginManager::Instance->LogOut();
  engine::Prefs::Get().SetInt("KeyGoogleAuthenticated", 0);
  Restart();
  // The cloud login is set to success again after Restart(), which leaves the missing social login
  // as the reason nothing runs.
  login_->CurrLoginState = lk::CloudLoginState::LoginSuccess;
  ASSERT_FALSE(lk::SocialLoginManager::Instance->HasLogined());
  sync_->SyncDataToCloud();
  sync_->Update();
  EXPECT_EQ(store_->downloads, 0);
  EXPECT_TRUE(store_->uploads.empty());
}

TEST_F(MergeSyncTest, UploadsRunEveryThreeHundredSecondsAndAtOnceWhenForced) {
  // A tie with the local save settles the check without a prompt, and that opens the way for
  // uploads.
  CheckWith(Blob(11, 40));
  ASSERT_TRUE(sync_->IsCheckSyncSuccess());
  // Time is counted from the deltas passed in; no clock is moved. 299 calls of one second stay
  // below the limit and the next call reaches 300.
  for (int i = 0; i < 299; ++i) sync_->CheckUploadToCloud(1.0f);
  EXPECT_TRUE(store_->uploads.empty());
  sync_->CheckUploadToCloud(1.0f);
  ASSERT_EQ(store_->uploads.size(), 1u);
  EXPECT_EQ(store_->uploadKeys[0], "g-1");
  const std::string sent(store_->uploads[0].begin(), store_->uploads[0].end());
  // Both reads fall back to 0, so a value missing from the upload fails the check instead of
  // passing unnoticed.
  EXPECT_EQ(lk::DB::ReadFromRaw<int32_t>(sent, "AppVer", 0), 120);
  EXPECT_GT(lk::DB::ReadFromRaw<int64_t>(sent, "SyncDate", 0), 0);
  EXPECT_TRUE(store_->Has("SyncToCloud:Start"));

  // A purchase during the running upload forces the next one right after it.
  sync_->OnAfterBuySuccess();
  sync_->CheckUploadToCloud(0.016f);
  // Only one upload runs at a time. The force is kept meanwhile and takes effect on the first
  // frame after uploadOk, 16 ms later instead of 300 s.
  EXPECT_EQ(store_->uploads.size(), 1u);
  store_->uploadOk();
  EXPECT_TRUE(store_->Has("SyncToCloud:Success"));
  sync_->CheckUploadToCloud(0.016f);
  EXPECT_EQ(store_->uploads.size(), 2u);
  store_->uploadOk();
  EXPECT_FALSE(sync_->ForceUpload());
}

// The game's level-up features hand the forced upload to the backup.
struct ForwardUpload : lk::ILevelUpFeatures {
  // Goes through the static instance, so the fixture's adapter must be the current one when the
  // level-up fires.
  void SetForceUpload() override { MergeSyncAdapter::Instance->ForceUploadToCloud(); }
};

TEST_F(MergeSyncTest, ALevelUpAboveFiveForcesAnUpload) {
  ForwardUpload features;
  // features is declared before the override that holds its address; locals are destroyed in
  // reverse order, so it outlives the override.
  lk::Seam<lk::ILevelUpFeatures>::Override o(&features);
  CheckWith(Blob(11, 40));
  store_->uploads.clear();
  // The two levels sit on either side of the limit. The expected numbers are totals over the loop,
  // not uploads per step.
  for (const auto& [level, uploads] : std::vector<std::pair<int, size_t>>{{5, 0}, {6, 1}}) {
    SCOPED_TRACE(level);
    lk::LocalUser::Current->MergeLevel = level;
    lk::LocalUser::Current->OnLevelUp();
    sync_->CheckUploadToCloud(0.016f);
    EXPECT_EQ(store_->uploads.size(), uploads);
    // At level 5 no upload has started and the callback is still empty; calling an empty
    // std::function would throw.
    if (store_->uploadOk) store_->uploadOk();
  }
}

TEST_F(MergeSyncTest, ThreeFailedUploadsEndUploadsForTheRun) {
  CheckWith(Blob(11, 40));
  for (int i = 0; i < 3; ++i) {
    sync_->ForceUploadToCloud();
    sync_->CheckUploadToCloud(0.016f);
    ASSERT_EQ(store_->uploads.size(), static_cast<size_t>(i + 1));
    // Each failure is answered before the next force, so the three uploads run one after another
    // and each counts once.
    store_->uploadFail("net");
  }
  EXPECT_EQ(sync_->UploadFailures(), 3);
  sync_->ForceUploadToCloud();
  // 400 seconds is more than a full upload interval, so neither the force nor the normal rhythm
  // starts a fourth upload.
  for (int i = 0; i < 400; ++i) sync_->CheckUploadToCloud(1.0f);
  EXPECT_EQ(store_->uploads.size(), 3u);
}

TEST_F(MergeSyncTest, ANewCheckStopsUploadsUntilItSettles) {
  CheckWith(Blob(11, 40));
  // Opens a new check after the first one has settled. Update() is not called, so the check stays
  // pending and holds back the forced upload.
  sync_->SetNeedSyncToClient(true, nullptr);
  sync_->ForceUploadToCloud();
  sync_->CheckUploadToCloud(0.016f);
  EXPECT_TRUE(store_->uploads.empty());
  sync_->OnLoginStateChange(lk::CloudLoginState::LoginSuccess);
  sync_->CheckUploadToCloud(0.016f);
  EXPECT_TRUE(store_->uploads.empty());
}

TEST_F(MergeSyncTest, WithoutACloudCopyTheLoginRewardIsPaidOnceAndTheFirstUploadRunsAtOnce) {
  RecordingHearts hearts;
  lk::Seam<lk::IHudHearts>::Override o(&hearts);
  lk::GameRewardManager rewards;
  sync_->OnLoginStateChange(lk::CloudLoginState::LoginSuccess);
  sync_->Update();
  // Unlike Failed, EmptyData settles the check: there is no copy to lose, so the reward is paid
  // and uploading may begin.
  store_->downFail(FailedResult::EmptyData);
  ASSERT_EQ(hearts.added.size(), 1u);
  EXPECT_EQ(hearts.added[0], std::make_pair(100, std::string("LoginReward")));
  EXPECT_EQ(lk::DB::GetInt("LoginReward"), 1);
  ASSERT_TRUE(lk::MapPopManager::IsRegistered("SendLoginReward"));
  bool pending = false;
  // Being registered does not show how the pop is queued, so its priority and order are read from
  // the pending list.
  for (auto* item : lk::MapPopManager::Pending())
    if (item->GetName() == "SendLoginReward") {
      pending = true;
      EXPECT_EQ(item->GetPriority(), lk::MapPopManager::PopPriority::High);
      EXPECT_EQ(item->GetOrder(), 1000);
    }
  EXPECT_TRUE(pending);
  EXPECT_TRUE(store_->Has("SyncToClient:NotFound"));
  // This upload comes without a force from the test and without 300 seconds passing.
  sync_->Update();
  EXPECT_EQ(store_->uploads.size(), 1u);
  store_->uploadOk();

  // A later check without a copy on the same store pays nothing again.
  sync_->OnLoginStateChange(lk::CloudLoginState::LoginSuccess);
  sync_->Update();
  store_->downFail(FailedResult::EmptyData);
  EXPECT_EQ(hearts.added.size(), 1u);
}

TEST_F(MergeSyncTest, ThePromptWaitsForAnIdleMapAndItsButtonRestoresTheCopy) {
  lk::LocalUser::Current->MergeLevel = 11;
  // While the map is busy the restore is only held back: IsWaitingSync() stays true, and the first
  // update after the hook allows it opens the prompt.
  promptMayOpen_ = false;
  CheckWith(Blob(12, 3));
  sync_->Update();
  EXPECT_EQ(prompts_, 0);
  EXPECT_TRUE(sync_->IsWaitingSync());
  promptMayOpen_ = true;
  sync_->Update();
  sync_->Update();
  EXPECT_EQ(prompts_, 1);
  EXPECT_TRUE(sync_->IsWaitingSync());
  // Hidden by the back key without the reload, it comes again.
  promptShowing_ = false;
  sync_->Update();
  EXPECT_EQ(prompts_, 2);
  EXPECT_TRUE(sync_->IsWaitingSync());
}

TEST_F(MergeSyncTest, TheSignInInvitationComesAtLevelsEndingInFiveOrAfterAnUpgrade) {
  lk::SocialLoginManager::Instance->LogOut();
  engine::Prefs::Get().SetInt("KeyGoogleAuthenticated", 0);
  sync_.reset();
  Restart();
  // store_ is not set for this store, so this test must not use it.
  sync_ = std::make_unique<MergeSyncAdapter>(std::make_unique<ScriptedStore>());
  struct Case {
    const char* what;
    int level;
    lk::App::InstallState install;
    bool invited;
  };
  // Level 15 qualifies by its last digit and 7 only through the upgrade. Level 4 stays uninvited
  // even after an upgrade, so an upgrade alone is not enough.
  for (const Case& c : {Case{"level 15", 15, lk::App::InstallState::Normal, true},
                        Case{"level 7", 7, lk::App::InstallState::Normal, false},
                        Case{"level 7 after an upgrade", 7, lk::App::InstallState::Upgrade, true},
                        Case{"level 4 after an upgrade", 4, lk::App::InstallState::Upgrade, false}}) {
    SCOPED_TRACE(c.what);
    lk::MapPopManager::Reset();
    lk::App::installState = c.install;
    lk::LocalUser::Current->MergeLevel = c.level;
    // The adapter acts on the message, not on the changed field, so the level has to be set before
    // sending.
    lk::MessageCenter::SendMessage(lk::MessageName::ON_LEVEL_CHANGE);
    EXPECT_EQ(lk::MapPopManager::IsRegistered("UISaveProgress"), c.invited);
    const size_t registered = lk::MapPopManager::RegisteredCount();
    sync_->TryAddLoginPop();
    // A second attempt at the same level must not register the invitation twice, nor add one where
    // none was due.
    EXPECT_EQ(lk::MapPopManager::RegisteredCount(), registered);
  }
  // The install state is static and would otherwise carry over into later tests.
  lk::App::installState = lk::App::InstallState::Normal;
}

TEST_F(MergeSyncTest, TheDeletionOfTheCloudCopyReportsItsOutcome) {
  for (bool ok : {true, false}) {
    store_->deleteOk = ok;
    std::optional<bool> told;
    sync_->DeleteCloudData("g-1", [&](bool done) { told = done; });
    // A failed deletion must report false; a callback that never ran would leave told empty and
    // fail here.
    EXPECT_EQ(told, ok);
  }
  EXPECT_EQ(store_->deleted, (std::vector<std::string>{"g-1", "g-1"}));
}

}  // namespace
}  // namespace lk_test

namespace lk_test {
namespace {

// The save file on disk, as text.
std::string OnDisk() {
  std::ifstream in(lk::DB::File().Path());
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

TEST_F(MergeSyncTest, TheReloadKeepsThePreviousFileUntilTheReloadedMapLetsWritesThrough) {
  // Puts level 11 on disk first, so that the old file can be told from the restored level 12.
  lk::DB::SetInt("MergeLevel", 11);
  ASSERT_TRUE(lk::DB::Save());
  ASSERT_TRUE(lk::DB::Flush());
  CheckWith(Blob(12, 3));
  sync_->Update();
  ASSERT_EQ(prompts_, 1);
  sync_->SyncDataToClient();
  EXPECT_FALSE(sync_->IsWaitingSync());
  EXPECT_TRUE(sync_->IsCheckSyncSuccess());
  // From here memory holds 12 and the file still 11. The lock keeps the previous save on disk
  // until the reloaded map is ready.
  EXPECT_TRUE(lk::DB::GetLockState());
  EXPECT_EQ(lk::DB::GetInt("MergeLevel"), 12);
  EXPECT_EQ(lk::LocalUser::Current->MergeLevel, 12) << "the profile reloaded from the copy";
  sync_->Update();
  lk::DB::Flush();
  EXPECT_EQ(lk::DB::ReadFromRaw<int32_t>(OnDisk(), "MergeLevel", 0), 11) << "still locked: the old file stays";
  // Takes the part of the reloaded map. After this the update and the flush bring the restored
  // save to disk.
  lk::DB::UnlockWrite();
  sync_->Update();
  ASSERT_TRUE(lk::DB::Flush());
  EXPECT_EQ(lk::DB::ReadFromRaw<int32_t>(OnDisk(), "MergeLevel", 0), 12);
  // Uploads go on at the normal rhythm, not at once.
  sync_->CheckUploadToCloud(1.0f);
  EXPECT_TRUE(store_->uploads.empty());
}

}  // namespace
}  // namespace lk_test

namespace lk_test {
namespace {

// Under the old chain rule the restored chain record is the one the chain manager holds after
// the reload; the record it held before is not written back.
TEST_F(MergeSyncTest, TheReloadUnderTheOldChainRuleTakesTheRestoredChainRecord) {
  auto chains = std::make_shared<lk::ChainSettingData>();
  chains->isNewRule = false;
  lk::ChainSettingData::Instance = chains;
  lk::ChainManager manager;
  // The reload has to reach this very manager, or the checks at the end would look at an object it
  // never touched.
  ASSERT_EQ(lk::ChainManager::Instance, &manager);
  manager.userData.curTaskIndex = 2;
  manager.SaveData();
  lk::DB::SetString(lk::ChainManager::DATA_STRING, R"({"chains":[0,3],"curTaskIndex":2})");
  // Built by hand because Blob() has no chain record. Task index 7 against the local 2 shows which
  // record survived.
  engine::SaveFile image;
  image.Set<int32_t>("MergeLevel", 12);
  image.Set<std::string>(lk::ChainManager::DATA_STRING, R"({"chains":[0,3,6,9],"curTaskIndex":7})");
  const std::string text = image.RawText();
  CheckWith(Bytes(text.begin(), text.end()));
  sync_->Update();
  ASSERT_EQ(prompts_, 1);
  sync_->SyncDataToClient();
  EXPECT_EQ(manager.userData.curTaskIndex, 7);
  EXPECT_EQ(manager.userData.chains, (std::vector<int32_t>{0, 3, 6, 9}));
  // The chain settings are a shared static, so they are cleared for the tests that follow.
  lk::ChainSettingData::Instance.reset();
}

TEST_F(MergeSyncTest, AnUploadWaitsWhileTheSaveIsRefusedAndAForcedOneComesOnTheNextAllowedFrame) {
  CheckWith(Blob(11, 40));
  sync_->ForceUploadToCloud();
  lk::GlobalVars::IsClearingData = true;
  sync_->CheckUploadToCloud(0.016f);
  EXPECT_TRUE(store_->uploads.empty());
  // The refused frame does not use up the force, so the upload goes out once the flag is down,
  // without waiting for the interval.
  EXPECT_TRUE(sync_->ForceUpload());
  lk::GlobalVars::IsClearingData = false;
  sync_->CheckUploadToCloud(0.016f);
  EXPECT_EQ(store_->uploads.size(), 1u);
}

TEST_F(MergeSyncTest, TheDeveloperDownloadLeavesTheSaveAloneWhenTheCopyDoesNotRead) {
  lk::DB::SetInt("MergeLevel", 11);
  const std::string before = lk::DB::LoadStringData();
  // This overload takes the key to download, here not the signed-in g-1, and asks the store at
  // once, without an Update().
  sync_->SyncDataToClient(std::string("another-player"));
  ASSERT_EQ(store_->downloadKeys, std::vector<std::string>{"another-player"});
  const std::string cut = "{\"values\":";
  store_->downOk(Bytes(cut.begin(), cut.end()));
  EXPECT_EQ(lk::DB::LoadStringData(), before);
  // A write lock left behind by the failed read would keep later saves from reaching the disk.
  EXPECT_FALSE(lk::DB::GetLockState());
}

}  // namespace
}  // namespace lk_test
