// Server mail against the local cloud server: which mails reach the account and the build, their
// texts, the device's expiry and deletion bookkeeping, and accepting in the cloud or on the device.
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "account/mail_manager.h"
#include "board/config/reward_pipeline.h"
#include "engine/durable_file.h"
#include "engine/prefs.h"
#include "engine/save_file.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/localization_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::MailManager;
using lkcloud::Json;

// The application's queued multi-frame tasks, which the game starts once a frame.
struct AppTasks : lk::App {
  // Each task leaves the queue before it is started, so one that queues more work does not disturb
  // the entry being handled. The loop also picks up what was queued meanwhile.
  static void Start() {
    while (!m_taskWorks.empty()) {
      engine::Task task = std::move(m_taskWorks.front());
      m_taskWorks.pop_front();
      engine::TaskRunner::Main().Start(std::move(task));
    }
  }
  // The queue is static and outlives a test, so leftovers would run in the next one.
  static void Clear() { m_taskWorks.clear(); }
};

// Record ids that differ in their last digit. In the tests kAll is a mail accepted on the server,
// kOther one addressed to somebody else and kNotice one read on the device; kOld changes its part
// from test to test.
constexpr const char* kAll = "6b0000000000000000000a01";
constexpr const char* kOther = "6b0000000000000000000a02";
constexpr const char* kNotice = "6b0000000000000000000a03";
constexpr const char* kOld = "6b0000000000000000000a04";

// Account "0" addresses every account. Zero for both versions means no limit on the build. Type 1
// is accepted through the server's record, type 0 is a notice whose read mark stays on the device.
Json Mail(const char* id, const char* account, int start, int end, int type, const char* extra = "") {
  return {{"_id", id},         {"Account", account}, {"StartVersion", start},
          {"EndVersion", end}, {"MailType", type},   {"ExtraData", extra}};
}
Json Text(const char* mailId, const char* language, const char* title) {
  return {{"MailID", mailId}, {"Language", language}, {"Title", title}, {"Content", "Body"}};
}

// Runs the mail manager on a logged-in client, with the conditions for mail met: the switch on and
// the player at level 4. Much of what it sets is static and shared with other tests, so TearDown
// puts back or drops what SetUp changed. The managers are not made here but by LoginAndLoad, so
// that a test can seed the server or change the level first.
class MailTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    AppTasks::Clear();
    engine::TaskRunner::Main().Clear();
    lk::ModuleSwitch::Instance = std::make_shared<lk::ModuleSwitch>();
    lk::ModuleSwitch::Instance->Mail.cloudKey = "Mail";
    lk::ModuleSwitch::Instance->Mail.state = true;
    // The local user is shared between tests, so its level is remembered here and restored in
    // TearDown.
    savedLevel_ = lk::LocalUser::Current->MergeLevel;
    lk::LocalUser::Current->MergeLevel = 4;
    SetLanguage(lk::GameLanguage::English);
    lk::App::FirstVersionNum = 0;
  }
  void TearDown() override {
    // The managers go first, in the reverse of the order LoginAndLoad makes them, while the tasks,
    // the switch and the server they worked with still exist.
    games_.reset();
    mail_.reset();
    AppTasks::Clear();
    engine::TaskRunner::Main().Clear();
    lk::ModuleSwitch::Instance.reset();
    lk::LocalUser::Current->MergeLevel = savedLevel_;
    SetLanguage(lk::GameLanguage::English);
    lk::LocalizationSettingData::Instance.reset();
    lk::App::FirstVersionNum = 0;
    AccountFixture::TearDown();
  }
  // The list of active languages is installed before the language is chosen, so that French is
  // among them when a test asks for it.
  static void SetLanguage(lk::GameLanguage language) {
    auto setting = std::make_shared<lk::LocalizationSettingData>();
    setting->activeLanguages = {lk::GameLanguage::English, lk::GameLanguage::French};
    lk::LocalizationSettingData::Instance = setting;
    lk::LocalizationManager::SetCurLanguage(language);
  }
  // The assertion returns from this helper only; after a failed seed the test itself continues.
  void SeedMails(Json mails, Json texts) {
    Json seed;
    seed["buckets"]["GameMailTable"] = std::move(mails);
    seed["buckets"]["LocalizationMailTable"] = std::move(texts);
    ASSERT_TRUE(server_.Seed(seed));
  }
  // One frame of the game: the client's requests, the application's queued tasks.
  void GameFrame() {
    // The order lets one frame do the whole chain: answers to requests arrive first, the tasks
    // they queue are started next, and the tick then advances them.
    Frame();
    AppTasks::Start();
    engine::TaskRunner::Main().Tick();
  }
  // Mail loading needs the application's tasks, so waits go through GameFrame here. The condition
  // is tested before the first frame: something already done returns at once without running one.
  bool Until(const std::function<bool()>& done, double seconds = 10) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::duration<double>(seconds);
    while (!done()) {
      if (std::chrono::steady_clock::now() > end) return false;
      GameFrame();
    }
    return true;
  }
  bool Loaded() {
    return Until([&] {
      using R = MailManager::RequestResult;
      // Both halves have to finish, the mails and the account's own record. NotLogin counts as not
      // yet started, while a failed request counts as finished; that is why LoginAndLoad also asks
      // IsLoadOK.
      const auto g = mail_->m_gameMail.m_requestResult, u = mail_->m_userMail.m_requestResult;
      return g != R::Requesting && u != R::Requesting && g != R::NotLogin && u != R::NotLogin;
    });
  }
  // Logs in (the first time as the device account) and loads the mail as the login does.
  bool LoginAndLoad() {
    // The managers survive a second call. A test that wants those of a new run resets both
    // pointers before calling, otherwise the old ones load again.
    if (!mail_) {
      mail_ = std::make_unique<MailManager>();
      games_ = std::make_unique<lk::GameMailManager>();
    }
    if (!StartAndLogin()) return false;
    mail_->Load();
    return Loaded() && mail_->IsLoadOK();
  }
  std::vector<std::string> ListedIds() {
    std::vector<std::string> out;
    for (const auto& m : mail_->GetMailList()) out.push_back(m->Id());
    return out;
  }
  // Null when the mail is not in the list. Tests that dereference the result do so for mails they
  // expect to be listed.
  lk::GameMailPtr Listed(const std::string& id) {
    for (const auto& m : mail_->GetMailList())
      if (m->Id() == id) return m;
    return nullptr;
  }
  // Waits for the manager's answer. After a timeout the result is empty and equals neither true
  // nor false, so both kinds of expectation fail.
  std::optional<bool> Accept(const lk::GameMailPtr& mail) {
    std::optional<bool> out;
    mail_->AcceptMail(mail, [&](bool ok) { out = ok; });
    Until([&] { return out.has_value(); });
    return out;
  }

  int savedLevel_ = 0;
  std::unique_ptr<MailManager> mail_;
  std::unique_ptr<lk::GameMailManager> games_;
};

TEST_F(MailTest, MailForEveryAccountArrivesWithItsTextAndTheAcceptRecordIsCreatedThenUpdated) {
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1), Mail(kOther, "someone-else", 0, 0, 1),
                         // kept as written: a lower bound on "EndVersion" never reaches a later build
                         Mail(kOld, "0", 100, 0, 1)}),
            Json::array(
                {Text(kAll, "English", "Hello"), Text(kOther, "English", "Not yours"), Text(kOld, "English", "Old")}));
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_EQ(ListedIds(), std::vector<std::string>{kAll});
  ASSERT_TRUE(mail_->GetMailLocalization(*Listed(kAll)));
  EXPECT_EQ(mail_->GetMailLocalization(*Listed(kAll))->Title(), "Hello");
  EXPECT_EQ(mail_->GetNoReadCount(), 1);

  // The load has already created the account's record. It names the account but has no accept list
  // until the first mail is accepted, which then updates this same record.
  const auto record = mail_->m_userMail.m_userMailCloudObject;
  ASSERT_TRUE(record);
  auto stored = server_.Object("UserMailTable", record->Id());
  ASSERT_TRUE(stored);
  EXPECT_EQ((*stored)["Account"], login_->Account);
  EXPECT_FALSE(stored->contains("AcceptMailList"));

  EXPECT_EQ(Accept(Listed(kAll)), true);
  stored = server_.Object("UserMailTable", record->Id());
  // The list is stored as one string holding JSON text, not as a JSON array, so the comparison is
  // with the exact text.
  EXPECT_EQ((*stored)["AcceptMailList"], std::string("{\"data\":[\"") + kAll + "\"]}");
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
  EXPECT_EQ(mail_->GetNoReadCount(), 0);

  // An id already accepted answers at once and sends nothing.
  server_.ClearRequests();
  EXPECT_EQ(Accept(Listed(kAll)), true);
  EXPECT_EQ(server_.Requests().size(), 0u);

  // After a restart the accept record is found again.
  Restart();
  // With new managers the acceptance cannot come from memory; it has to be read back from the
  // server's record.
  mail_.reset();
  games_.reset();
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
}

TEST_F(MailTest, AFailedCloudAcceptLeavesTheMailUnclaimed) {
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1)}), Json::array({Text(kAll, "English", "Hello")}));
  ASSERT_TRUE(LoginAndLoad());
  // Set after the load, so that the accept is the request that fails.
  server_.SetFault("", ".*/buckets/UserMailTable/objects/.*", lkcloud::Fault{.status = 500});
  EXPECT_EQ(Accept(Listed(kAll)), false);
  // The client must not run ahead of the server: after the refusal the mail is still unclaimed and
  // still counted as unread, and the same run may try again.
  EXPECT_FALSE(mail_->IsAccept(*Listed(kAll)));
  EXPECT_EQ(mail_->GetNoReadCount(), 1);
  server_.ClearFaults();
  EXPECT_EQ(Accept(Listed(kAll)), true);
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
}

// Takes the place of the game's reward manager and credits nothing. It notes each payment as count
// and source, so 100 from a mail reads "100 Mail", and the tests can compare the order and number
// of payments.
struct RecordingRewards : lk::IGameRewardManager {
  IGameRewardManager& Append(const lk::MergeReward& reward, std::string_view sources) override {
    paid.push_back(std::to_string(reward.count) + " " + std::string(sources));
    return *this;
  }
  IGameRewardManager& BoxId(int32_t) override { return *this; }
  std::vector<std::string> paid;
};

// Two rewards, of 100 and 5, which is why a single full payment reads as the two entries of kPaid
// in that order.
const std::string kGift =
    R"({"mailSetting":{"$type":"CloudMailSettingData_NormalReward","rewards":{"mergeRewards":[{"type":5,"count":100},{"type":1,"count":5}],"iconId":0}}})";

// Claims of mails that pay: the goods owed are on the disk before the server (or the device's
// read list) records the claim, the window's payment credits them once, and a claim accepted
// without its payment (a kill, a lost answer) is paid at the next load that finds it accepted.
class MailClaimTest : public MailTest {
 protected:
  void SetUp() override {
    MailTest::SetUp();
    // Both kinds of mail carry the same gift, so a claim through the server and one on the device
    // can be checked against the same payment.
    SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1, kGift.c_str()), Mail(kNotice, "0", 0, 0, 0, kGift.c_str())}),
              Json::array({Text(kAll, "English", "Gift"), Text(kNotice, "English", "News")}));
  }
  // The game again on the stores as they are: a new login and a new load.
  bool RestartAndLoad() {
    // Resetting the managers drops their memory, so any payment after this comes from the stored
    // claims and the server's record.
    Restart();
    mail_.reset();
    games_.reset();
    return LoginAndLoad();
  }
  int AcceptRequests() const {
    int n = 0;
    // Each comparison adds 0 or 1. The body has to name the accept list, so the creation of the
    // record during a load is not counted.
    for (const auto& r : server_.Requests())
      n += r.path.find("/buckets/UserMailTable/objects") != std::string::npos &&
           r.body.find("AcceptMailList") != std::string::npos;
    return n;
  }
  const std::vector<std::string> kPaid{"100 Mail", "5 Mail"};
  RecordingRewards rewards;
  // Declared after the recorder it points to, so it is built later and destroyed earlier; the
  // installed pointer does not outlive its target.
  lk::Seam<lk::IGameRewardManager>::Override rewardsOverride{&rewards};
};

TEST_F(MailClaimTest, TheServerHearsOfAClaimOnlyOnceItsGoodsAreOnTheDisk) {
  ASSERT_TRUE(LoginAndLoad());
  // Clears the writer of earlier saves, so that the one held below is the save of the claim.
  lk::DB::Flush();
  server_.ClearRequests();
  std::mutex m;
  std::condition_variable cv;
  bool hold = true;
  engine::DurableFile::SetCrashHook([&](const char* step) {
    if (std::string_view(step) != "temp-written") return;
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return !hold; });
  });
  std::optional<bool> out;
  mail_->AcceptMail(Listed(kAll), [&](bool ok) { out = ok; });
  // Gives an accept sent too early a full second to show itself. Running out of time is the
  // expected outcome, so the result is not checked.
  Until([&] { return AcceptRequests() > 0; }, 1.0);
  const int early = AcceptRequests();
  {
    // Released before the flush, which would otherwise wait for the held writer; the hook comes
    // off last because it uses these locals.
    std::lock_guard lock(m);
    hold = false;
  }
  cv.notify_all();
  lk::DB::Flush();
  engine::DurableFile::SetCrashHook({});
  EXPECT_EQ(early, 0) << "the accept went before the goods were on the disk";
  ASSERT_TRUE(Until([&] { return out.has_value(); }));
  EXPECT_EQ(out, true);
  // Read from the file itself and not from the store in memory, because only the file survives a
  // kill.
  const std::string onDisk = engine::DurableFile::Read(engine::SaveFile::DefaultPath()).value_or("");
  EXPECT_NE(lk::DB::ReadFromRaw<std::string>(onDisk, MailManager::kClaimsKey, "").find(kAll), std::string::npos);
  EXPECT_TRUE(rewards.paid.empty()) << "nothing is paid before the window pays";

  ASSERT_TRUE(mail_->PayClaim(kAll));
  EXPECT_EQ(rewards.paid, kPaid);
  // The first payment removes the owed claim, so the second finds nothing and says so. The restart
  // that follows sees an accepted mail without an owed claim and pays nothing either.
  EXPECT_FALSE(mail_->PayClaim(kAll)) << "paid once";
  EXPECT_FALSE(lk::DB::HasKey(MailManager::kClaimsKey));
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_EQ(rewards.paid, kPaid);
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
}

// The server takes the accept and its answer is lost: the window shows the claim failed. Claimed
// again in the same run it pays once; left so, the next load finds the mail accepted and pays it
// then, once.
TEST_F(MailClaimTest, AnAcceptWhoseAnswerIsLostPaysOnceWhenClaimedAgain) {
  ASSERT_TRUE(LoginAndLoad());
  server_.SetFault("", ".*/buckets/UserMailTable/objects/.*", lkcloud::Fault{.loseReply = true, .times = 1});
  EXPECT_EQ(Accept(Listed(kAll)), false);
  // The server has taken the accept, but the client cannot know that, so nothing may be paid on a
  // failed answer.
  EXPECT_TRUE(rewards.paid.empty());
  EXPECT_EQ(Accept(Listed(kAll)), true);
  ASSERT_TRUE(mail_->PayClaim(kAll));
  EXPECT_FALSE(mail_->PayClaim(kAll));
  // By now the claim is paid and its record gone, so finding the mail accepted at this load must
  // not add a second payment.
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_EQ(rewards.paid, kPaid);
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
}

TEST_F(MailClaimTest, AnAcceptWhoseAnswerIsLostIsPaidOnceAtTheNextLoad) {
  ASSERT_TRUE(LoginAndLoad());
  server_.SetFault("", ".*/buckets/UserMailTable/objects/.*", lkcloud::Fault{.loseReply = true, .times = 1});
  EXPECT_EQ(Accept(Listed(kAll)), false);
  ASSERT_TRUE(RestartAndLoad());
  // No PayClaim was called: the load itself matched the owed goods with the accepted mail and paid
  // them. The second restart shows that this happens once.
  EXPECT_EQ(rewards.paid, kPaid);
  EXPECT_TRUE(mail_->IsAccept(*Listed(kAll)));
  EXPECT_FALSE(lk::DB::HasKey(MailManager::kClaimsKey));
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_EQ(rewards.paid, kPaid);
}

// A claim the server never took (it refused the accept) is forgotten at the next load: nothing
// is paid and the mail can be claimed again. A damaged record of owed claims is set aside.
TEST_F(MailClaimTest, AClaimTheServerRefusedIsForgottenAndADamagedRecordSetAside) {
  ASSERT_TRUE(LoginAndLoad());
  // Unlike a lost reply, the 500 leaves the server's record untouched, so the next load finds the
  // mail not accepted and drops the owed claim.
  server_.SetFault("", ".*/buckets/UserMailTable/objects/.*", lkcloud::Fault{.status = 500});
  EXPECT_EQ(Accept(Listed(kAll)), false);
  server_.ClearFaults();
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_TRUE(rewards.paid.empty());
  EXPECT_FALSE(mail_->IsAccept(*Listed(kAll)));
  EXPECT_FALSE(lk::DB::HasKey(MailManager::kClaimsKey));

  // JSON text cut off in the middle, as the stored claims.
  lk::DB::SetString(MailManager::kClaimsKey, "{\"data\":[{\"id\":");
  ASSERT_TRUE(RestartAndLoad());
  // The damaged text is kept unchanged under a second key, and the mail can still be claimed and
  // paid afterwards.
  EXPECT_EQ(lk::DB::GetString(std::string(MailManager::kClaimsKey) + "_Corrupt"), "{\"data\":[{\"id\":");
  EXPECT_EQ(CountLogged({"MailManager", "owed mail claims do not read"}), 1);
  EXPECT_EQ(Accept(Listed(kAll)), true);
  ASSERT_TRUE(mail_->PayClaim(kAll));
  EXPECT_EQ(rewards.paid, kPaid);
}

// A notice's read mark and its goods reach the disk in one save; a run that ends before the
// window pays finds the notice read and pays it at the next load, once.
TEST_F(MailClaimTest, ANoticeReadButNotPaidIsPaidOnceAtTheNextLoad) {
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_EQ(Accept(Listed(kNotice)), true);
  lk::DB::Flush();
  // A new process on the same folder.
  engine::Prefs::UseFile(dir_.PrefsPath());
  // Preferences and store are opened again from their files, so what follows sees only what
  // reached the disk.
  lk::DB::Init();
  EXPECT_NE(engine::Prefs::Get().GetString("LocalMailList").find(kNotice), std::string::npos);
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_EQ(rewards.paid, kPaid);
  EXPECT_TRUE(mail_->IsAccept(*Listed(kNotice)));
  // The load has already paid the notice, so a window that asks again gets nothing.
  EXPECT_FALSE(mail_->PayClaim(kNotice));
  ASSERT_TRUE(RestartAndLoad());
  EXPECT_EQ(rewards.paid, kPaid);
}

TEST_F(MailTest, NoticesAreReadOnTheDeviceForEveryAccountAndUnreadMailsSortFirst) {
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1), Mail(kNotice, "0", 0, 0, 0)}),
            Json::array({Text(kAll, "English", "Hello"), Text(kNotice, "English", "News")}));
  ASSERT_TRUE(LoginAndLoad());
  server_.ClearRequests();
  EXPECT_EQ(Accept(Listed(kNotice)), true);
  EXPECT_EQ(server_.Requests().size(), 0u);
  EXPECT_NE(engine::Prefs::Get().GetString("LocalMailList").find(kNotice), std::string::npos);
  ASSERT_EQ(Accept(Listed(kAll)), true);
  // Puts the list in the wrong order on purpose. With the local read marks emptied the notice is
  // unread and the cloud mail accepted, so sorting has to swap them.
  mail_->GetMailList() = {Listed(kAll), Listed(kNotice)};
  // Cleared in memory only. The stored text checked above stays, and the next load finds the
  // notice read again.
  mail_->m_userMail.m_localReadList = {};  // the cloud mail alone stays accepted
  mail_->SortGameMailList();
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{kNotice, kAll}));

  // Another account on the same device: the notice still counts as read, the cloud mail does not.
  for (const char* key : {"CloudAccount", "kiitoken", "AutoGenDevicesId"}) engine::Prefs::Get().DeleteKey(key);
  // With the stored account, token and generated id deleted, the login has to use the device's
  // identifier, and a different one leads to another account.
  engine::DeviceFacts facts = engine::Device::Facts();
  facts.deviceUniqueIdentifier = "second-device-account";
  engine::Device::SetFacts(facts);
  Restart();
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_TRUE(mail_->IsAccept(*Listed(kNotice)));
  EXPECT_FALSE(mail_->IsAccept(*Listed(kAll)));
}

TEST_F(MailTest, ExpiredAndDeletedMailsNeverShowAgainOnTheDevice) {
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1), Mail(kNotice, "0", 0, 0, 0)}),
            Json::array({Text(kAll, "English", "Hello"), Text(kNotice, "English", "News")}));
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_LT(mail_->GetPassTimeTicks(*Listed(kAll)), engine::TimeSpan::kTicksPerSecond);  // just received
  const int64_t* expiry = mail_->CurrentData()->ExpireOf(kAll);
  ASSERT_TRUE(expiry);
  // Expiry is the time of arrival plus a mail's life, with ten seconds allowed for the run. The
  // subtraction is done on integers before the conversion, since full tick values are too large
  // for a double to hold exactly.
  EXPECT_NEAR(static_cast<double>(*expiry - lk::GlobalVars::TimeUtcNow().Ticks()),
              static_cast<double>(MailManager::kMailLifeTicks), 10.0 * engine::TimeSpan::kTicksPerSecond);
  // A mail with no stored expiry is treated as if its whole life had passed.
  EXPECT_EQ(MailManager::MailUserData{}.GetPassTimeTicks("never-seen"), MailManager::kMailLifeTicks);

  // The player deletes the notice; the other mail's first arrival was seven days ago.
  mail_->DeleteMail(Listed(kNotice));
  // A copy is edited and saved, and the next load reads it. Keys and values are parallel arrays,
  // so the index of the id finds its time; one tick in the past is enough to expire it.
  auto data = *mail_->CurrentData();
  for (size_t i = 0; i < data.mailExpireTime.keys.size(); ++i)
    if (data.mailExpireTime.keys[i] == kAll) data.mailExpireTime.values[i] = lk::GlobalVars::TimeUtcNow().Ticks() - 1;
  data.Save();

  Restart();
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_TRUE(ListedIds().empty());
  const auto& stored = *mail_->CurrentData();
  // The order shows who deleted what: the player's deletion came first, the load added the expired
  // mail after it. Both have also left the received list.
  EXPECT_EQ(stored.deleteMailList, (std::vector<std::string>{kNotice, kAll}));
  EXPECT_TRUE(stored.gotMailList.empty());
  EXPECT_TRUE(stored.ExpireOf(kAll));  // never pruned
}

TEST_F(MailTest, TextsFallBackToEnglishAndAMailWithoutTitleIsRemovedAndLogged) {
  // Read with French chosen: the first mail has a French title; the second has BsonNull there,
  // which counts as no title, so English is used; the third has a blank French title and no
  // English text, so it is removed.
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1), Mail(kNotice, "0", 0, 0, 0), Mail(kOld, "0", 0, 0, 0)}),
            Json::array({Text(kAll, "French", "Bonjour"), Text(kNotice, "English", "News"),
                         Text(kNotice, "French", "BsonNull"), Text(kOld, "French", "")}));
  SetLanguage(lk::GameLanguage::French);
  ASSERT_TRUE(LoginAndLoad());
  EXPECT_EQ(ListedIds(), (std::vector<std::string>{kAll, kNotice}));
  EXPECT_EQ(mail_->GetMailLocalization(*Listed(kAll))->Title(), "Bonjour");
  EXPECT_EQ(mail_->GetMailLocalization(*Listed(kNotice))->Title(), "News");
  EXPECT_TRUE(Logged(std::string("多语言配置错误：") + kOld));
}

TEST_F(MailTest, ALoadIsOnlyForAPlayerAtLevelFourWithTheSwitchOn) {
  SeedMails(Json::array({Mail(kAll, "0", 0, 0, 1)}), Json::array({Text(kAll, "English", "Hello")}));
  lk::LocalUser::Current->MergeLevel = 3;
  // Made by hand because LoginAndLoad waits for a load to finish, and none should start at level
  // 3.
  mail_ = std::make_unique<MailManager>();
  ASSERT_TRUE(StartAndLogin());
  mail_->Load();
  Settle(0.3);
  // No data for the account and no query for mails: the load stopped before doing anything.
  EXPECT_FALSE(mail_->CurrentData());
  EXPECT_EQ(CountRequests("POST", "GameMailTable"), 0);
  // The level is put right first, so that the switch alone decides the answer below, although its
  // state field is still true.
  lk::LocalUser::Current->MergeLevel = 4;
  lk::ModuleSwitch::Instance->Mail.m_active = 0;
  EXPECT_FALSE(MailManager::IsOpenAble());
}

TEST(MailClause, ReceivedMailsKeepArrivingButOnlyTheFirstTen) {
  std::vector<std::string> got;
  for (int i = 0; i < 11; ++i) got.push_back("id" + std::to_string(i));
  // For received mails the clause is an "or" whose second branch lists their ids. Of the eleven
  // given, id0 to id9 are kept and id10 is left out.
  const auto clause = MailManager::GameMail::MailClause("acct", 120, got)->ToJson();
  ASSERT_EQ(clause["type"], "or");
  const auto& ids = clause["clauses"][1]["clauses"];
  ASSERT_EQ(ids.size(), 10u);
  EXPECT_EQ(ids[0]["value"], "id0");
  EXPECT_EQ(ids[9]["value"], "id9");
  // Without received mails there is no second branch, and the clause is the plain "and".
  EXPECT_EQ(MailManager::GameMail::MailClause("acct", 120, {})->ToJson()["type"], "and");
}

TEST(MailUserDataText, StoredFormAndDamagedText) {
  MailManager::MailUserData data;
  data.gotMailList = {"a"};
  data.deleteMailList = {"b"};
  data.mailExpireTime.keys = {"a"};
  data.mailExpireTime.values = {638000000000000000};
  const std::string text = engine::ToJsonText<engine::JsonMode::Engine>(data);
  // Compared as a whole, so field names, their order and the absence of spaces all belong to the
  // stored form.
  EXPECT_EQ(
      text,
      R"({"gotMailList":["a"],"deleteMailList":["b"],"mailExpireTime":{"keys":["a"],"values":[638000000000000000]}})");
  // Four kinds of damage: an object cut off, an array instead of an object, one key without its
  // value, and a number where a list belongs. Each must be refused as a whole and not read in
  // part.
  for (const char* bad : {"{", "[1]", R"({"mailExpireTime":{"keys":["a"],"values":[]}})", R"({"gotMailList":3})"})
    EXPECT_FALSE(MailManager::MailUserData::Read(bad)) << bad;
}

// The extra data decides availability and rewards.
struct ExtraCase {
  const char* name;
  std::string extra;
  // The mail's version range and the build first installed on the device. The test runs as build
  // 120, so 119 is another build and 110 an earlier install.
  int start, end, firstInstalled;
  bool available;
  int rewards;  // -1: none
};

// Needs no server or login: it works on a mail object built in memory and sets the application's
// static values itself.
class MailExtraTest : public ::testing::TestWithParam<ExtraCase> {};

// Five rewards, the last given by mergeId and without a count. The iconId of 2 is what gives the
// icon name c_gift_2 in the test.
const std::string kFive =
    R"({"mergeRewards":[{"type":1,"count":5},{"type":5,"count":100},{"type":0,"count":3},{"type":2,"count":10},{"mergeId":101}],"iconId":2})";

// Blank or BsonNull extra data leaves a mail available, whereas an empty object does not, since it
// lacks a setting. An upgrade mail needs a range that fits build 120 and a first install before
// it: 110 passes, 120 does not. An assembly name after a known class is accepted, an unknown class
// is not, and rewards that cannot be read make the whole mail unavailable.
INSTANTIATE_TEST_SUITE_P(
    Cases, MailExtraTest,
    ::testing::Values(
        ExtraCase{"Empty", "", 0, 0, 0, true, -1}, ExtraCase{"Blank", "  \t", 0, 0, 0, true, -1},
        ExtraCase{"BsonNull", "BsonNull", 0, 0, 0, true, -1},
        ExtraCase{"NormalReward",
                  R"({"mailSetting":{"$type":"CloudMailSettingData_NormalReward","rewards":)" + kFive + "}}", 0, 0, 0,
                  true, 5},
        ExtraCase{"WithAssembly", R"({"mailSetting":{"$type":"CloudMailSettingData_NormalReward, Assembly-CSharp"}})",
                  0, 0, 0, true, -1},
        ExtraCase{"UpgradeFromEarlierBuild",
                  R"({"mailSetting":{"$type":"CloudMailSettingData_Upgrade","rewards":)" + kFive + "}}", 120, 120, 110,
                  true, 5},
        ExtraCase{"UpgradeFirstInstalledOnIt", R"({"mailSetting":{"$type":"CloudMailSettingData_Upgrade"}})", 120, 120,
                  120, false, -1},
        ExtraCase{"UpgradeOtherBuild", R"({"mailSetting":{"$type":"CloudMailSettingData_Upgrade"}})", 119, 119, 110,
                  false, -1},
        ExtraCase{"NoSetting", R"({})", 0, 0, 0, false, -1},
        ExtraCase{"UnknownClass", R"({"mailSetting":{"$type":"System.IO.FileInfo, mscorlib"}})", 0, 0, 0, false, -1},
        ExtraCase{"NotJson", R"({"mailSetting":)", 0, 0, 0, false, -1},
        ExtraCase{"BadRewards",
                  R"({"mailSetting":{"$type":"CloudMailSettingData_NormalReward","rewards":{"mergeRewards":7}}})", 0, 0,
                  0, false, -1}),
    [](const auto& info) { return info.param.name; });

TEST_P(MailExtraTest, AvailabilityAndRewards) {
  const ExtraCase& c = GetParam();
  lk::AppLoader loader;
  loader.BuildVersionNum = 120;
  // Points at a local object, so it has to be set back to null before the test ends.
  lk::App::m_loader = &loader;
  lk::App::FirstVersionNum = c.firstInstalled;
  MailManager manager;
  lk::GameMailManager games;
  lk::MailCloudData::GameMailCloudObject mail;
  mail.Set("_id", lk::CloudJson("m1"));
  mail.Set("StartVersion", c.start);
  mail.Set("EndVersion", c.end);
  mail.Set("ExtraData", lk::CloudJson(c.extra));
  // The order matters: extra data that counts as null makes the mail available without being
  // parsed for a setting.
  const bool available = MailManager::IsNull(mail.ExtraData()) || lk::GameMailManager::IsAvailableMailForExtra(mail);
  EXPECT_EQ(available, c.available);
  const auto rewards = lk::GameMailManager::GetRewards(mail);
  // No rewards object gives -1, which keeps it apart from an object with an empty list, which
  // would give 0.
  EXPECT_EQ(rewards ? static_cast<int>(rewards->mergeRewards.size()) : -1, c.rewards);
  if (c.rewards == 5) EXPECT_EQ(rewards->GetIconStr(), "c_gift_2");
  lk::App::m_loader = nullptr;
  lk::App::FirstVersionNum = 0;
}

}  // namespace
}  // namespace lk_test
