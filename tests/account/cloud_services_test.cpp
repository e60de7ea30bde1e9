// The records and services of the logged-in account against the local server: the user record's
// save and server-side deletion, the share-bucket records, the reward codes, the save blob and
// the avatar cache.
#include <gtest/gtest.h>

#include <algorithm>
#include <condition_variable>
#include <filesystem>
#include <mutex>

#include "engine/durable_file.h"
#include "engine/save_file.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::CloudLoginState;

// Each test starts on a logged-in client with an empty request log. A test starts a service, pumps
// frames until a callback sets a local flag, and then compares the client's state, the server's
// stored records and the requests the server logged. Because the log was emptied after the login,
// counts and indexes into it cover what the test itself caused.
class CloudServicesTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    ASSERT_TRUE(StartAndLogin());
    Settle(0.3);  // the game information's body arrives after the login
    server_.ClearRequests();
  }
  // Runs a service and waits for its one text answer.
  template <typename F>
  std::optional<std::string> Answer(F start) {
    // The prefix tells which callback ran: a success carrying {} reads "ok:{}". Some failure texts
    // begin with a space of their own, hence expected strings such as "fail: no found code!". If
    // no answer comes in time the result is empty, which equals no expected string, so the
    // caller's comparison fails as well.
    std::optional<std::string> out;
    start([&](const std::string& s) { out = "ok:" + s; }, [&](const std::string& s) { out = "fail:" + s; });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out;
  }
};

TEST_F(CloudServicesTest, AGeneratedNameCarriesTheNumberIdAndAChosenOneIsSentAsItIs) {
  struct Case {
    std::string name;
    int64_t numberId;
    std::string sent;
  };
  // With id 4711 the generated name User001 goes out as User4711: the id replaces the digits after
  // "User". Id 0 leaves the name alone, and so does any other name, the match being case-sensitive
  // as user001 shows.
  const std::vector<Case> cases = {
      {"User001", 4711, "User4711"}, {"User001", 0, "User001"}, {"Alice", 4711, "Alice"}, {"user001", 4711, "user001"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name + " " + std::to_string(c.numberId));
    // One user record serves every case, so both fields are set anew each time; otherwise the
    // second case would still carry 4711 from the first.
    auto& user = *login_->CurrentUser;
    user.DisplayName(c.name);
    user.NumberId(c.numberId);
    // Raised by hand, so that finding it lowered afterwards shows Save did it. Left false, the
    // check below would prove nothing.
    login_->IsUploadingUserData = true;
    bool done = false;
    user.Save([&] { done = true; }, [&] { ADD_FAILURE() << "the save failed"; });
    ASSERT_TRUE(PumpUntil([&] { return done; }));
    EXPECT_FALSE(login_->IsUploadingUserData);
    // Read from the server's store, which shows what was really sent whatever name the client's
    // record holds.
    EXPECT_EQ((*server_.UserByLogin(login_->Account))["DisplayName"], c.sent);
  }
}

TEST_F(CloudServicesTest, AnUnchangedRecordAnswersAtOnceWithoutARequest) {
  auto& user = *login_->CurrentUser;
  bool first = false;
  // This first save sends whatever the login left changed in the record. Without it the second
  // save could still have something to send and would not take the path under test.
  user.Save([&] { first = true; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return first; }));
  server_.ClearRequests();
  login_->IsUploadingUserData = true;
  bool done = false;
  user.Save([&] { done = true; }, nullptr);
  // Checked without pumping a frame: the callback has to run inside Save itself, and the upload
  // flag has to be down by then.
  EXPECT_TRUE(done);
  EXPECT_FALSE(login_->IsUploadingUserData);
  EXPECT_TRUE(server_.Requests().empty());
}

TEST_F(CloudServicesTest, AFailedSaveAnswersTheErrorAndClearsTheUploadFlag) {
  server_.SetFault("POST", ".*/users/[^/]+", lkcloud::Fault{.status = 500});
  // The change is needed to reach the fault. An unchanged record answers success without a
  // request, so the 500 would never be met.
  login_->CurrentUser->AvailabeRoom(7);
  login_->IsUploadingUserData = true;
  bool failed = false;
  login_->CurrentUser->Save(nullptr, [&] { failed = true; });
  ASSERT_TRUE(PumpUntil([&] { return failed; }));
  EXPECT_FALSE(login_->IsUploadingUserData);
}

TEST_F(CloudServicesTest, ClearingTheAccountStripsTheGameFieldsAtOnceAndSignsOutOnlyOnSuccess) {
  const std::string account = login_->Account;
  // Gives the record a game field, so that there is something for the clear to strip.
  login_->CurrentUser->AvailabeRoom(4);
  server_.SetFault("POST", ".*/server-code/versions/current/clear_user1", lkcloud::Fault{.status = 500});
  bool failed = false;
  login_->CurrentUser->Clear1(
      account, [] { ADD_FAILURE(); }, [&] { failed = true; });
  // Checked before any frame is pumped. The field goes in the call itself, although the server is
  // about to refuse, while the login state changes only after a successful answer.
  EXPECT_FALSE(login_->CurrentUser->Has("AvailabeRoom"));
  ASSERT_TRUE(PumpUntil([&] { return failed; }));
  EXPECT_EQ(login_->CurrLoginState, CloudLoginState::LoginSuccess);
  EXPECT_TRUE(Logged("Delete:" + account));
  const int call = IndexOf("POST", "clear_user1");
  ASSERT_GE(call, 0);
  // A plain text match on the body, so it depends on the serializer writing one space after the
  // colon.
  EXPECT_NE(server_.Requests()[call].body.find("\"loginName\": \"" + account + "\""), std::string::npos);

  // A clear the server answers as not done is a failure as well: the caller keeps the device's data.
  for (const char* refused : {R"({"returnedValue":false})", R"({})"}) {
    SCOPED_TRACE(refused);
    // The earlier fault goes first, so that the raw body is what answers. Both bodies come without
    // an error status: one says false, the other lacks the value altogether, and either has to
    // count as a failure.
    server_.ClearFaults();
    server_.SetFault("POST", ".*/server-code/versions/current/clear_user1", lkcloud::Fault{.raw = refused});
    bool refusedAnswer = false;
    login_->CurrentUser->Clear1(
        account, [] { ADD_FAILURE(); }, [&] { refusedAnswer = true; });
    ASSERT_TRUE(PumpUntil([&] { return refusedAnswer; }));
    EXPECT_EQ(login_->CurrLoginState, CloudLoginState::LoginSuccess);
    EXPECT_TRUE(Logged("clear_user1 answered without clearing"));
  }

  server_.ClearFaults();
  // With no fault set the server's own clear runs, and this is the one attempt in the test that
  // may end in UnLogin.
  bool cleared = false;
  login_->CurrentUser->Clear1(
      account, [&] { cleared = true; }, [] { ADD_FAILURE(); });
  ASSERT_TRUE(PumpUntil([&] { return cleared; }));
  EXPECT_EQ(login_->CurrLoginState, CloudLoginState::UnLogin);
}

TEST_F(CloudServicesTest, ShareRecordsCarryTheirDataTypeAndTheFriendsListIsNeverSent) {
  auto code = login_->CurrentUser->CreatePublicData<lk::CloudUserUseCode>();
  ASSERT_TRUE(code);
  // The record's class decides its number: 3 for a used code, 6 for the public data, 7 for
  // friends. A caller of CreatePublicData does not set it.
  EXPECT_EQ(code->Get<int32_t>("DataType"), 3);
  EXPECT_EQ(login_->CurrentUser->PublicData->Get<int32_t>("DataType"), 6);
  // A record constructed directly, not through CreatePublicData, carries no type number.
  EXPECT_FALSE(lk::CloudChampionRoom().Has("DataType"));
  auto friends = login_->CurrentUser->CreatePublicData<lk::CloudFriends>();
  friends->Friends = "a,b";
  // The whole delta is searched for the value and not for a key, so the list would be noticed
  // under any field name.
  EXPECT_EQ(friends->BuildDelta(false).dump().find("a,b"), std::string::npos);
  EXPECT_EQ(friends->Get<int32_t>("DataType"), 7);
}

TEST_F(CloudServicesTest, RedeemedCodesComeBackWithTheNextLogin) {
  auto code = login_->CurrentUser->CreatePublicData<lk::CloudUserUseCode>();
  code->RewordCode("SPRING");
  code->UseDate(engine::DateTime(2026, 12, 1, 8, 0, 0, 0, engine::DateTimeKind::Utc));
  bool saved = false;
  // A null object in the callback means the save failed, so the wait below ends only on a stored
  // record.
  code->Save([&](lk::CloudObject* o, lk::CloudRequestState&) { saved = o != nullptr; });
  ASSERT_TRUE(PumpUntil([&] { return saved; }));
  // Saved without a callback, so there is no answer to wait for and a short settle gives the
  // request its time.
  login_->CurrentUser->CreatePublicData<lk::CloudUserPublicData>()->Save();
  Settle(0.3);

  Restart();
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  // The list is filled by the new login from the server. It holds the code alone, although a
  // second record was saved beside it.
  ASSERT_EQ(login_->CurrentUser->UseCodes.size(), 1u);
  EXPECT_EQ(login_->CurrentUser->UseCodes[0]->RewordCode(), "SPRING");
  EXPECT_EQ(login_->CurrentUser->UseCodes[0]->UseDate(),
            engine::DateTime(2026, 12, 1, 8, 0, 0, 0, engine::DateTimeKind::Utc));
}

TEST_F(CloudServicesTest, ARewardCodeIsGoodForOneRedemptionInEitherLetterCase) {
  auto added = Answer([&](auto ok, auto fail) { login_->AddRewardCode("abc12", R"({"rewards":[]})", ok, fail); });
  EXPECT_EQ(added, "ok:abc12");
  auto again = Answer([&](auto ok, auto fail) { login_->AddRewardCode("ABC12", "other", ok, fail); });
  // The refusal quotes the content stored first. "other" is dropped, and ABC12 counts as the same
  // code as abc12, so the bucket still holds one record.
  EXPECT_EQ(again, std::string("fail:Code has add!Content: ") + R"({"rewards":[]})");
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 1u);

  auto opened = Answer([&](auto ok, auto fail) { login_->OpenRewardCode("ABC12", ok, fail); });
  EXPECT_EQ(opened, std::string("ok:") + R"({"rewards":[]})");
  // Opening a code deletes its record, which is what makes the second attempt below fail whichever
  // letter case it uses.
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  auto second = Answer([&](auto ok, auto fail) { login_->OpenRewardCode("abc12", ok, fail); });
  EXPECT_EQ(second, "fail: no found code!");
}

TEST_F(CloudServicesTest, ACodeIsGrantedOnlyWhenItsDeleteWentThrough) {
  struct Case {
    const char* what;
    int deleteStatus;  // 0: the delete succeeds
    // What the caller's check says about the code's content. With false the delete would have
    // succeeded, so the record still being there shows that the check comes before the delete.
    bool readable;
    std::string answer;
    // Records expected in the bucket afterwards. The first case grants the code and yet leaves 1,
    // because the injected 404 answers without the server deleting anything.
    size_t left;
  };
  const std::vector<Case> cases = {
      // The record the lookup found is gone when this device's delete comes: the delete is its own
      // (its first answer lost and the request sent again below the game).
      {"the delete answers that the found record is gone", 404, true, "ok:{}", 1},
      {"the delete failed otherwise", 500, true, "fail:net error!ProtocolError", 1},
      {"a content this build cannot grant keeps the code", 0, false, "fail: unreadable code content!", 1},
      {"the delete went through", 0, true, "ok:{}", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.ClearFaults();
    server_.Seed(lkcloud::Json{{"buckets", {{"RewardCode", {{{"code", "once1"}, {"content", "{}"}}}}}}});
    if (c.deleteStatus)
      server_.SetFault("DELETE", ".*/buckets/RewardCode/objects/.*", lkcloud::Fault{.status = c.deleteStatus});
    auto got = Answer([&](auto ok, auto fail) {
      login_->OpenRewardCode(
          "ONCE1", [&](const std::string&) { return c.readable; }, ok, fail);
    });
    EXPECT_EQ(got, c.answer);
    EXPECT_EQ(server_.ObjectCount("RewardCode"), c.left);
    // Leave no record for the next case.
    server_.ClearFaults();
    // With the faults off this opens the code for real and so removes its record. The answer does
    // not matter; a leftover record would upset the next case's count.
    if (c.left) Answer([&](auto ok, auto fail) { login_->OpenRewardCode("once1", ok, fail); });
  }
}

// The delete of a found code goes through and its answer is lost: the device asks again, and the
// record being gone then means its own delete took it. Granted once, also when the repeat's
// answer is lost too and the player tries again after a restart, and when two attempts overlap.
TEST_F(CloudServicesTest, ACodeWhoseDeleteAnswerIsLostIsGrantedOnce) {
  const std::string route = ".*/buckets/RewardCode/objects/.*";
  auto seed = [&] {
    // Each part starts without faults from the one before. The assertion below returns from this
    // lambda alone, so a failed seed is reported but the test runs on.
    server_.ClearFaults();
    ASSERT_TRUE(server_.Seed(lkcloud::Json{{"buckets", {{"RewardCode", {{{"code", "lost1"}, {"content", "{}"}}}}}}}));
  };
  auto open = [&] { return Answer([&](auto ok, auto fail) { login_->OpenRewardCode("LOST1", ok, fail); }); };

  // The first answer lost: the repeat answers 404 and the code is granted.
  seed();
  // With loseReply the server carries out the delete and only the answer is lost; times limits
  // that to the first request. The repeat finds no record, gets a 404, and the code is granted
  // after two requests.
  server_.SetFault("DELETE", route, lkcloud::Fault{.loseReply = true, .times = 1});
  EXPECT_EQ(open(), "ok:{}");
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  EXPECT_EQ(CountRequests("DELETE", "/buckets/RewardCode/objects/"), 2);
  EXPECT_EQ(open(), "fail: no found code!");
  // The device's note of a redemption under way must be gone once the redemption is settled, or a
  // later start would take it for an unfinished one.
  EXPECT_FALSE(lk::DB::HasKey("RewardCodeRedeeming"));

  // Both answers lost: nothing is granted yet, and the next attempt, in a new run, grants it.
  seed();
  // One attempt sends the delete at most twice here, so losing two answers ends it with an error
  // although the record is already gone from the server.
  server_.SetFault("DELETE", route, lkcloud::Fault{.loseReply = true, .times = 2});
  EXPECT_EQ(open(), "fail:net error!ConnectionError");
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  Restart();
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(CloudLoginState::LoginSuccess));
  // The server no longer has the code, so this grant can rest only on what the device kept of the
  // attempt before the restart. The next open finds that used up.
  EXPECT_EQ(open(), "ok:{}");
  EXPECT_EQ(open(), "fail: no found code!");

  // A second tap while the first attempt runs is refused; the first grants.
  seed();
  server_.SetFault("DELETE", route, lkcloud::Fault{.loseReply = true, .times = 1});
  std::vector<std::string> answers;
  auto ok = [&](const std::string& s) { answers.push_back("ok:" + s); };
  auto fail = [&](const std::string& s) { answers.push_back("fail:" + s); };
  login_->OpenRewardCode("LOST1", ok, fail);
  // Started before any frame is pumped, so the first attempt is still running. The other spelling
  // shows that both count as one code.
  login_->OpenRewardCode("lost1", ok, fail);
  ASSERT_TRUE(PumpUntil([&] { return answers.size() == 2; }));
  // Leaves time for a wrong third answer. The order compared below matters too: the refusal comes
  // first, the grant after the server's reply.
  Settle(0.3);
  EXPECT_EQ(answers, (std::vector<std::string>{"fail: the code is being redeemed!", "ok:{}"}));
  EXPECT_EQ(open(), "fail: no found code!");
}

// The delete's answer is lost and the request reaches the server again from below the game: the
// game hears only the second answer, a 404 for the record its lookup found. Granted once.
TEST_F(CloudServicesTest, ADeleteSentAgainBelowTheGameGrantsTheCodeOnce) {
  ASSERT_TRUE(server_.Seed(lkcloud::Json{{"buckets", {{"RewardCode", {{{"code", "twice1"}, {"content", "{}"}}}}}}}));
  // Here the device sends one delete and hears one answer, while the server logs two. In the
  // lost-answer test the game itself repeats the request.
  server_.SetFault("DELETE", ".*/buckets/RewardCode/objects/.*", lkcloud::Fault{.times = 1, .resend = true});
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->OpenRewardCode("TWICE1", ok, fail); }), "ok:{}");
  EXPECT_EQ(CountRequests("DELETE", "/buckets/RewardCode/objects/"), 2);
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->OpenRewardCode("twice1", ok, fail); }), "fail: no found code!");
  EXPECT_FALSE(lk::DB::HasKey("RewardCodeRedeeming"));
}

// The delete is sent only once the device's record of the redemption is on the disk: while the
// writer is held before that save replaces the old one, nothing is deleted; a disk that refuses
// the record leaves the code on the server and answers so.
TEST_F(CloudServicesTest, TheDeleteWaitsForTheRedemptionOnTheDisk) {
  ASSERT_TRUE(server_.Seed(lkcloud::Json{{"buckets", {{"RewardCode", {{{"code", "disk1"}, {"content", "{}"}}}}}}}));
  // Earlier saves are written out first, so that the write stopped below is the one that records
  // the redemption.
  lk::DB::Flush();
  std::mutex m;
  std::condition_variable cv;
  bool hold = true;
  // The hook runs inside the file writer and blocks at the step where the new file is written but
  // has not yet replaced the old one. The test's own thread goes on pumping frames meanwhile, so
  // an early delete would have every chance to be sent.
  engine::DurableFile::SetCrashHook([&](const char* step) {
    if (std::string_view(step) != "temp-written") return;
    std::unique_lock lock(m);
    cv.wait(lock, [&] { return !hold; });
  });
  std::optional<std::string> out;
  login_->OpenRewardCode(
      "DISK1", [&](const std::string& s) { out = "ok:" + s; }, [&](const std::string& s) { out = "fail:" + s; });
  Settle(0.5);
  // Taken while the writer is still held; after the release a delete is expected and the count
  // would say nothing.
  const int early = CountRequests("DELETE", "/buckets/RewardCode/objects/");
  {
    // The release must come before the flush, which would otherwise wait for a writer that cannot
    // move. The hook is taken off only after the flush, because it refers to this test's local
    // variables.
    std::lock_guard lock(m);
    hold = false;
  }
  cv.notify_all();
  lk::DB::Flush();
  engine::DurableFile::SetCrashHook({});
  EXPECT_EQ(early, 0) << "the delete went before the redemption was on the disk";
  ASSERT_TRUE(PumpUntil([&] { return out.has_value(); }));
  EXPECT_EQ(*out, "ok:{}");
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 0u);

  ASSERT_TRUE(server_.Seed(lkcloud::Json{{"buckets", {{"RewardCode", {{{"code", "disk2"}, {"content", "{}"}}}}}}}));
  // The file's place is taken by a folder, as on a device whose storage went bad.
  const std::string save = engine::SaveFile::DefaultPath();
  std::filesystem::remove(save);
  // A folder with something in it stands at the save path, so the new save file cannot replace it
  // and the write fails.
  std::filesystem::create_directories(save + "/x");
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->OpenRewardCode("DISK2", ok, fail); }),
            "fail: the redemption could not be saved!");
  EXPECT_EQ(server_.ObjectCount("RewardCode"), 1u);
  EXPECT_FALSE(lk::DB::HasKey("RewardCodeRedeeming"));
  std::filesystem::remove_all(save);
  // The same code opens once the path is free again, so the refused attempt cost the player
  // nothing.
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->OpenRewardCode("DISK2", ok, fail); }), "ok:{}");
}

TEST_F(CloudServicesTest, RewardCodesWithoutALoginLogAndAnswerNothing) {
  login_->LogOut();
  server_.ClearRequests();
  int calls = 0;
  // Passed for success and failure alike, so zero calls means that neither callback ran.
  auto count = [&](const std::string&) { ++calls; };
  login_->AddRewardCode("abc12", "x", count, count);
  login_->OpenRewardCode("abc12", count, count);
  Settle(0.3);
  EXPECT_EQ(calls, 0);
  EXPECT_TRUE(server_.Requests().empty());
  EXPECT_TRUE(Logged("账号未登录成功！"));
  EXPECT_TRUE(Logged("No Login!"));
}

TEST_F(CloudServicesTest, TheSaveRecordIsReadBeforeItIsWritten) {
  auto upload = [&](const std::string& text) {
    std::optional<std::string> out;
    login_->UploadSave(
        text, [&] { out = "ok"; }, [&](const std::string& e) { out = "fail:" + e; });
    EXPECT_TRUE(PumpUntil([&] { return out.has_value(); }));
    return out.value_or("");
  };
  // An upload is refused until this client has looked at the server's record, even when there is
  // none to overwrite.
  EXPECT_EQ(upload("first"), "fail:Need Download First");
  auto down = [&] { return Answer([&](auto ok, auto fail) { login_->DownLoadSave(ok, fail); }); };
  EXPECT_EQ(down(), "fail:NoData");
  // A download that finds nothing still counts as the look the upload needs, and it creates no
  // record of its own.
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 0u);
  EXPECT_EQ(upload("blob-1"), "ok");
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 1u);
  EXPECT_EQ(down(), "ok:blob-1");
  EXPECT_EQ(upload("blob-2"), "ok");
  // The second upload updates the existing record; a count of 2 would mean that each upload adds
  // one.
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 1u);
  EXPECT_EQ(down(), "ok:blob-2");
}

TEST_F(CloudServicesTest, ASaveRecordWithoutDataAnswersNoDataAndIsUpdatedByTheNextUpload) {
  lk::CloudObject::Callback none;
  auto bucket = lk::CloudBucket::Make("UserBigSave", lk::BucketScope::Application);
  auto record = bucket->CreateNewObj();
  // The record exists but has no SavedData field, which is a different case from having no record
  // at all.
  record->Set("note", "no blob yet");
  bool saved = false;
  record->Save([&](lk::CloudObject* o, lk::CloudRequestState&) { saved = o != nullptr; });
  ASSERT_TRUE(PumpUntil([&] { return saved; }));
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->DownLoadSave(ok, fail); }), "fail:NoData");
  // The answer is NoData, yet the found record is kept. The next upload relies on that to write
  // into the same id and not create a second record.
  ASSERT_TRUE(login_->UserSaved());
  EXPECT_EQ(login_->UserSaved()->Id(), record->Id());
  bool up = false;
  login_->UploadSave(
      "blob", [&] { up = true; }, nullptr);
  ASSERT_TRUE(PumpUntil([&] { return up; }));
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 1u);
  EXPECT_EQ((*server_.Object("UserBigSave", record->Id()))["SavedData"], "blob");
}

TEST_F(CloudServicesTest, TheSaveServicesAnswerWithoutALoginOrARecord) {
  // Asked while still logged in, so the missing record is the reason for the refusal and not the
  // login.
  EXPECT_EQ(Answer([&](auto, auto fail) { login_->DeleteSave(nullptr, fail); }), "fail:Not Has Save Data");
  login_->LogOut();
  EXPECT_EQ(Answer([&](auto ok, auto fail) { login_->DownLoadSave(ok, fail); }), "fail:Not Login!");
  EXPECT_EQ(Answer([&](auto, auto fail) { login_->UploadSave("x", nullptr, fail); }), "fail:Not Login!");
}

TEST_F(CloudServicesTest, AnAvatarIsDownloadedOncePerAddressAndAFailedOneMayBeFetchedAgain) {
  const std::string url = server_.BaseUrl() + "/avatars/a1.png";
  int first = 0, second = 0;
  std::shared_ptr<engine::TextureData> got;
  login_->DownLoadHead(url, [&](std::shared_ptr<engine::TextureData> t) {
    ++first;
    got = t;
  });
  // Asked while the first download is running: the call is dropped, and its callback is not run
  // even when the picture arrives.
  login_->DownLoadHead(url, [&](std::shared_ptr<engine::TextureData>) { ++second; });
  ASSERT_TRUE(PumpUntil([&] { return first == 1; }));
  Settle(0.2);
  EXPECT_TRUE(got);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(CountRequests("GET", "/avatars/a1.png"), 1);
  std::shared_ptr<engine::TextureData> third;
  login_->DownLoadHead(url, [&](std::shared_ptr<engine::TextureData> t) { third = t; });
  // No frame is pumped between the call and this check. A finished picture is handed over within
  // the call, as the same object and without a request.
  EXPECT_EQ(third, got);
  EXPECT_EQ(CountRequests("GET", "/avatars/a1.png"), 1);

  server_.SetFault("GET", "/avatars/broken\\.png", lkcloud::Fault{.status = 500});
  const std::string bad = server_.BaseUrl() + "/avatars/broken.png";
  int answers = 0;
  // Starts out as the good picture, so that finding it empty later proves the callback delivered
  // null.
  std::shared_ptr<engine::TextureData> none = got;
  login_->DownLoadHead(bad, [&](std::shared_ptr<engine::TextureData> t) {
    ++answers;
    none = t;
  });
  ASSERT_TRUE(PumpUntil([&] { return answers == 1; }));
  EXPECT_FALSE(none);
  // A failure is not remembered: the same address causes a second request.
  login_->DownLoadHead(bad, [&](std::shared_ptr<engine::TextureData>) { ++answers; });
  ASSERT_TRUE(PumpUntil([&] { return answers == 2; }));
  EXPECT_EQ(CountRequests("GET", "/avatars/broken.png"), 2);
}

TEST_F(CloudServicesTest, APublishedAvatarAddressIsKeptAsPublished) {
  // An older address is planted to show that publishing a picture removes it.
  engine::Prefs::Get().SetString("SocialHeadUrl", "old");
  bool done = false;
  login_->UploadHeadImage("\x89PNG fake bytes", [&] { done = true; });
  ASSERT_TRUE(PumpUntil([&] { return done; }));
  const std::string head = engine::Prefs::Get().GetString("HeadUrl");
  ASSERT_FALSE(head.empty());
  // Searching backwards from position 0 can match only at the start, so this asks whether the
  // address begins with the server's base.
  EXPECT_EQ(head.rfind(server_.BaseUrl(), 0), 0u);
  EXPECT_EQ(login_->CurrentUser->HeadUrl(), head);
  EXPECT_FALSE(engine::Prefs::Get().HasKey("SocialHeadUrl"));
}

TEST_F(CloudServicesTest, APurchaseRecordCarriesTheReceiptAndTheNumberId) {
  login_->SavePurchased(1, "receipt-1");
  // The call takes no callback, so the server's store is watched for the record.
  ASSERT_TRUE(PumpUntil([&] { return server_.ObjectCount("Payments") == 1; }));
  const int at = IndexOf("POST", "receipt-1");
  ASSERT_GE(at, 0);
  EXPECT_NE(server_.Requests()[at].body.find("\"numid\": " + std::to_string(login_->CurrentUser->NumberId())),
            std::string::npos);
  login_->LogOut();
  login_->SavePurchased(1, "receipt-2");
  Settle(0.3);
  // Without a login the second receipt is not stored, so the count stays at 1.
  EXPECT_EQ(server_.ObjectCount("Payments"), 1u);
}

}  // namespace
}  // namespace lk_test
