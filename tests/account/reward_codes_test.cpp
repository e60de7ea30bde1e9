// Redeeming the game information's reward codes, looking up other players, removing a friend and
// forgetting the synchronised fields, against the local server.
#include <gtest/gtest.h>

#include <set>

#include "account/cloud_sync_manager.h"
#include "account/reissue_setting_data.h"
#include "framework/db.h"
#include "tests/account/account_fixture.h"

namespace lk_test {
namespace {

using lk::RewardState;

// Each test starts logged in, with the operators' codes seeded and the request log emptied, so
// that a request count covers only what the test itself caused. Redeem gives the game's side of a
// redemption and UseRecords the server's.
class RewardCodesTest : public AccountFixture {
 protected:
  void SetUp() override {
    AccountFixture::SetUp();
    ASSERT_TRUE(StartAndLogin());
    Settle(0.3);
    // The operators' codes for build 120: one for everybody, two for other builds, one for
    // another player only and one for this player.
    const std::string me = std::to_string(login_->CurrentUser->NumberId());
    // The text is split around the player's own number, which becomes the second entry of
    // FORME001's UserIds, so a match has to look past the first entry.
    const std::string codes = R"({"RewardCodes":[
        {"RewardCode":"SPRING24","RewardType":2,"Value1":"5","UseVersion":120},
        {"RewardCode":"OLDBUILD","UseVersion":110},
        {"RewardCode":"ZERO0000","UseVersion":0},
        {"RewardCode":"FORYOU01","UseVersion":120,"UserIds":["999999"]},
        {"RewardCode":"FORME001","UseVersion":120,"UserIds":["1",")" +
                              me + R"("]}]})";
    lkcloud::Json seed;
    seed["bodies"][std::string("GameInfoBucket/") + kInfoId] = {{"contentType", "text/plain"},
                                                                {"text", lk::ZipHelper::GZipCompressString(codes)}};
    ASSERT_TRUE(server_.Seed(seed));
    server_.ClearRequests();
  }

  // What one redemption reported. The state stays empty until the callback runs, so a missing
  // answer compares unequal to any RewardState.
  struct Answer {
    std::optional<RewardState> state;
    std::optional<lk::CloudReward> reward;
    int calls = 0;
  };
  // Redeems a code and returns what its callback received. The callback writes to a local by
  // reference, so the wait for it, and for a possible second answer, has to happen in here.
  Answer Redeem(const std::string& code) {
    Answer a;
    store_->OpenRewardCode(code, [&](RewardState s, std::optional<lk::CloudReward> r) {
      a.state = s;
      a.reward = std::move(r);
      ++a.calls;
    });
    // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and this
    // function has one to return. After a time-out the Answer comes back with calls at 0.
    EXPECT_TRUE(PumpUntil([&] { return a.calls > 0; }));
    Settle(0.1);  // a second answer would arrive here
    return a;
  }
  size_t UseRecords() const { return server_.ObjectCount(std::string(lk::CloudGameUser::kShareBucket)); }
};

// Runs the table against one login and carries the expected number of use records along: a success
// adds one, a refusal none, so it rises by two in all.
TEST_F(RewardCodesTest, EachRedemptionPathAnswersOnceWithItsState) {
  struct Case {
    std::string code;
    RewardState state;
    std::string reward;  // "" when none goes along
  };
  // The order matters: SPRING24X is cut to SPRING24 and redeems it, which is why the plain
  // SPRING24 after it has already been used.
  const std::vector<Case> cases = {
      {"", RewardState::CodeNotExist, ""},
      {"spring24", RewardState::CodeNotExist, ""},  // letter case matters
      {"OLDBUILD", RewardState::VersionError, "OLDBUILD"},
      {"ZERO0000", RewardState::VersionError, "ZERO0000"},
      {"FORYOU01", RewardState::CodeNotExist, ""},
      {"SPRING24X", RewardState::GetRewardSuccess, "SPRING24"},  // cut to its first eight
      {"SPRING24", RewardState::CodeHasBeenUsed, "SPRING24"},
      {"FORME001", RewardState::GetRewardSuccess, "FORME001"},
  };
  size_t records = UseRecords();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    const Answer a = Redeem(c.code);
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.state, c.state);
    // A refusal may still carry its reward: the wrong-build and already-used answers name the
    // code, while an unknown code or one meant for somebody else comes without.
    EXPECT_EQ(a.reward ? a.reward->RewardCode : "", c.reward);
    if (c.state == RewardState::GetRewardSuccess) ++records;
    EXPECT_EQ(UseRecords(), records);
  }
  ASSERT_EQ(login_->CurrentUser->UseCodes.size(), 2u);
  // The use is noted under the cut code, not under the nine characters typed.
  EXPECT_EQ(login_->CurrentUser->UseCodes[0]->RewordCode(), "SPRING24");
  // The codes were fetched afresh for every redemption that got past the first checks.
  EXPECT_EQ(CountRequests("GET", "/body"), 7);
}

// The login after the restart has to bring the used code back, so the second redemption waits for
// LoginSuccess and a short settling.
TEST_F(RewardCodesTest, AUsedCodeStaysUsedAfterARestartEvenWhereItWouldBeRefusedOtherwise) {
  ASSERT_EQ(Redeem("FORME001").state, RewardState::GetRewardSuccess);
  Restart();
  login_->AutoLogin("");
  ASSERT_TRUE(WaitState(lk::CloudLoginState::LoginSuccess));
  Settle(0.3);
  EXPECT_EQ(Redeem("FORME001").state, RewardState::CodeHasBeenUsed);
}

// Breaks one step of a redemption at a time, first the fetch of the codes, then the saving of the
// use record. Neither the player's list nor the server keeps a record, so the code stays
// redeemable, as the last line shows once the faults are gone.
TEST_F(RewardCodesTest, FailuresAnswerWithoutARecord) {
  struct Case {
    const char* what;
    std::string method, path;
    RewardState state;
  };
  const std::vector<Case> cases = {
      {"the codes cannot be fetched", "GET", ".*/buckets/GameInfoBucket/objects/.*/body", RewardState::SeverError},
      {"the use record is not saved", "POST", ".*/buckets/GameUserShareData/objects", RewardState::SeverError},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Without this the failing fetch of the first case would still be in place, and the second
    // would not get as far as its POST.
    server_.ClearFaults();
    server_.SetFault(c.method, c.path, lkcloud::Fault{.status = 500});
    const Answer a = Redeem("SPRING24");
    EXPECT_EQ(a.calls, 1);
    EXPECT_EQ(a.state, c.state);
    EXPECT_EQ(UseRecords(), 0u);
    EXPECT_TRUE(login_->CurrentUser->UseCodes.empty());
  }
  server_.ClearFaults();
  EXPECT_EQ(Redeem("SPRING24").state, RewardState::GetRewardSuccess);
}

TEST_F(RewardCodesTest, WithoutALoginOrAGameInformationTheAnswerComesAtOnce) {
  // The login still holds here, so the empty information alone causes SeverError. It stays empty
  // after the logout, where the answer turns to UnLogin: the login is checked first.
  store_->GameInformation = std::make_shared<lk::GameInfo>();  // none fetched
  EXPECT_EQ(Redeem("SPRING24").state, RewardState::SeverError);
  login_->LogOut();
  EXPECT_EQ(Redeem("SPRING24").state, RewardState::UnLogin);
  EXPECT_EQ(CountRequests("GET", "/body"), 0);
}

TEST_F(RewardCodesTest, AnotherPlayerIsFetchedOnceAndThenAnsweredFromTheRun) {
  ASSERT_TRUE(
      server_.Seed(lkcloud::Json::parse(R"({"users":[{"loginName":"bob","password":"x","DisplayName":"Bob"}]})")));
  const int64_t bob = (*server_.UserByLogin("bob"))["numid"].get<int64_t>();
  std::vector<std::shared_ptr<lk::CloudGameUser>> got;
  for (int i = 0; i < 2; ++i) {
    store_->GetOtherUserInfo(
        bob, [&](std::shared_ptr<lk::CloudGameUser> u) { got.push_back(u); },
        [] { ADD_FAILURE() << "the look-up failed"; });
    ASSERT_TRUE(PumpUntil([&] { return got.size() == static_cast<size_t>(i + 1); }));
  }
  // Both answers are the same object, not two equal copies.
  EXPECT_EQ(got[0], got[1]);
  EXPECT_EQ(got[0]->DisplayName(), "Bob");
  EXPECT_EQ(CountRequests("GET", "/users/"), 1);

  bool failed = false;
  store_->GetOtherUserInfo(
      424242, [](auto) { ADD_FAILURE() << "nobody has that number"; }, [&] { failed = true; });
  EXPECT_TRUE(PumpUntil([&] { return failed; }));
}

TEST_F(RewardCodesTest, RemovingAFriendPostsItsIdAndAnswersOnlyOnSuccess) {
  int done = 0;
  store_->DeleteFriend("friend-7", [&] { ++done; });
  ASSERT_TRUE(PumpUntil([&] { return done == 1; }));
  const int at = IndexOf("POST", "/server-code/versions/current/del_friend");
  ASSERT_GE(at, 0);
  EXPECT_EQ(lkcloud::Json::parse(server_.Requests()[at].body), (lkcloud::Json{{"id", "friend-7"}}));

  // Two ways to fail: an HTTP error and a reply whose returnedValue is false. Neither calls back,
  // so there is nothing to wait for; the test settles a while and finds done still at 1 from the
  // first removal.
  for (const lkcloud::Fault& fault :
       {lkcloud::Fault{.status = 500}, lkcloud::Fault{.raw = R"({"returnedValue":false})"}}) {
    server_.ClearFaults();
    server_.SetFault("POST", ".*/del_friend", fault);
    store_->DeleteFriend("friend-7", [&] { ++done; });
    Settle(0.3);
    EXPECT_EQ(done, 1) << fault.status;
  }
}

TEST_F(RewardCodesTest, ClearingLocalProgressForgetsOnlyTheSynchronisedKeys) {
  ASSERT_NE(lk::CloudSyncManager::Instance, nullptr);
  // Static because the handles below hold references to these, and the manager may keep the
  // handles after the test body has ended.
  static int a = 0, b = 0;
  auto field = [](int& v) {
    return lk::CloudSyncManager::FieldHandle{[&v] { return lk::CloudSyncManager::Value(v); },
                                             [&v](const lk::CloudSyncManager::Value& x) { v = std::get<int32_t>(x); }};
  };
  ASSERT_TRUE(lk::CloudSyncManager::Instance->SetSyncLocalObject(
      &a, {{.Key = "SyncedA", .CacheField = field(a)}, {.Key = "SyncedB", .CacheField = field(b)}}));
  for (const char* key : {"SyncedA", "SyncedB", "NotSynced"}) lk::DB::SetInt(key, 3);
  store_->ClearLocalProgress();
  // The default of -1 tells a removed key from one that still holds 3 or was set to 0.
  EXPECT_EQ(lk::DB::GetInt("SyncedA", -1), -1);
  EXPECT_EQ(lk::DB::GetInt("SyncedB", -1), -1);
  EXPECT_EQ(lk::DB::GetInt("NotSynced"), 3);
}

TEST(ReissueSettingData, RandomCodesUseTheAlphabetAndDiffer) {
  EXPECT_EQ(lk::ReissueSettingData::GenerateRandomString(0), "");
  EXPECT_EQ(lk::ReissueSettingData::GenerateRandomString(-3), "");
  const std::string alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::set<std::string> made;
  // Twenty codes of twelve characters out of 62 practically cannot repeat by chance, so a set
  // smaller than 20 means that the generator repeats itself, as one seeded from the clock on each
  // call would.
  for (int i = 0; i < 20; ++i) {
    const std::string code = lk::ReissueSettingData::GenerateRandomString(12);
    ASSERT_EQ(code.size(), 12u);
    EXPECT_EQ(code.find_first_not_of(alphabet), std::string::npos) << code;
    made.insert(code);
  }
  // Made in the same moment, yet all different.
  EXPECT_EQ(made.size(), 20u);
}

TEST(ReissueSettingData, AReissueItemReadsItsCodeAndContents) {
  lk::ReissueSettingData::ReissueItem item;
  engine::FromJsonText(
      R"({"code":"Ab3","contents":{"bp":true,"rewards":{"mergeRewards":[{"type":0,"count":50}],"iconId":2}}})", item);
  EXPECT_EQ(item.code, "Ab3");
  EXPECT_TRUE(item.contents.bp);
  ASSERT_EQ(item.contents.rewards.mergeRewards.size(), 1u);
  EXPECT_EQ(item.contents.rewards.mergeRewards[0]->count, 50);
  const lk::ReissueSettingData::RewardContent empty;
  EXPECT_FALSE(empty.bp);
  EXPECT_TRUE(empty.rewards.mergeRewards.empty());
}

}  // namespace
}  // namespace lk_test
