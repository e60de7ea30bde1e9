// The account's deletion over the local server whose clear call strips the user record and leaves
// the account's objects where they are: the client deletes the whole-save copy and the race
// records itself while still logged in, and asks for the clear only once they went.
#include <gtest/gtest.h>

#include "account/cloud_sync_adapters.h"
#include "tests/competition/race_fixture.h"

namespace lk_test {
namespace {

using Records = std::vector<lk::CloudLoginManager::AccountRecords>;

class AccountDeletionTest : public RaceFixture {
 protected:
  void SetUp() override {
    RaceFixture::SetUp();
    StartClient();
    Join();
    SeedSave();
    server_.SetFault("POST", ".*/server-code/versions/current/clear_user1",
                     lkcloud::Fault{.raw = R"({"returnedValue":true})"});
    server_.ClearRequests();
  }
  void SeedSave() {
    ASSERT_TRUE(server_.Seed(lkcloud::Json{
        {"buckets", {{"UserBigSave", {{{"_owner", *login_->CurrentUser->UserId()}, {"SavedData", "blob"}}}}}}}));
  }
  // The parts as the game hands them over.
  Records Parts() {
    return {{"the whole-save cloud copy",
             [this](std::function<void(bool)> done) {
               store_.DeleteCloudData(
                   login_->Account, [done] { done(true); }, [done] { done(false); });
             }},
            {"the merge race records", [this](std::function<void(bool)> done) { race->ClearData(std::move(done)); }}};
  }
  std::string Delete(Records records) {
    std::optional<std::string> out;
    int answers = 0;
    login_->DeleteAccount(
        login_->Account, std::move(records), [&] { out = "ok", ++answers; }, [&] { out = "fail", ++answers; });
    EXPECT_TRUE(StepUntil([&] { return out.has_value(); }, 30));
    for (int i = 0; i < 30; ++i) Step();
    EXPECT_EQ(answers, 1);
    return out.value_or("none");
  }
  size_t OwnRaceRecords() const {
    return server_.ObjectCount("RacePlayerTable") + server_.ObjectCount("RaceUserTable");
  }

  lk::KsCloudSyncAdapter store_;
};

TEST_F(AccountDeletionTest, TheRecordsGoWhileLoggedInThenTheClearLogsOut) {
  const std::string roomId = race->Room()->Id();
  EXPECT_EQ(Delete(Parts()), "ok");
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 0u);
  EXPECT_EQ(OwnRaceRecords(), 0u);
  EXPECT_EQ((*ServerRecord("RaceRoomTable", roomId))["count"], 0);
  const int clear = IndexOf("POST", "clear_user1");
  ASSERT_GE(clear, 0);
  EXPECT_LT(IndexOf("DELETE", "UserBigSave/objects"), clear);
  EXPECT_LT(IndexOf("DELETE", "RacePlayerTable/objects"), clear);
  EXPECT_NE(login_->CurrLoginState, lk::CloudLoginState::LoginSuccess);
  EXPECT_FALSE(Logged("Not Login!"));
}

// A step that fails stops the deletion there: no clear is asked for, the login stays, and the
// failure is the answer. A deletion tried again after a partial one finds the gone records gone.
TEST_F(AccountDeletionTest, AFailedStepIsAFailureAndAnotherTryGoesOnFromIt) {
  struct Case {
    const char* what;
    const char* method;
    const char* route;
    size_t saves;  // whole-save copies left
    size_t race;   // own race records left
    lkcloud::Fault fault = {.status = 500};
  };
  const Case cases[] = {
      {"the cloud copy's delete fails", "DELETE", ".*/UserBigSave/objects/.*", 1, 2},
      {"the race player's delete fails", "DELETE", ".*/RacePlayerTable/objects/.*", 0, 1},
      {"the server's clear fails", "POST", ".*/clear_user1", 0, 0},
      // What the server answers when it cannot clear the user record.
      {"the server answers it did not clear", "POST", ".*/clear_user1", 0, 0, {.raw = R"({"returnedValue":false})"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    server_.ClearFaults();
    server_.SetFault(c.method, c.route, c.fault);
    server_.SetFault("POST", ".*/server-code/versions/current/clear_user1",
                     lkcloud::Fault{.raw = R"({"returnedValue":true})"});
    server_.ClearRequests();
    EXPECT_EQ(Delete(Parts()), "fail");
    EXPECT_EQ(server_.ObjectCount("UserBigSave"), c.saves);
    EXPECT_EQ(OwnRaceRecords(), c.race);
    EXPECT_EQ(CountRequests("POST", "clear_user1"), std::string(c.method) == "POST" ? 1 : 0);
    EXPECT_EQ(login_->CurrLoginState, lk::CloudLoginState::LoginSuccess);
    EXPECT_EQ(CountLogged({"the account is not deleted"}), 1);
    log_.clear();
  }
  server_.ClearFaults();
  server_.SetFault("POST", ".*/server-code/versions/current/clear_user1",
                   lkcloud::Fault{.raw = R"({"returnedValue":true})"});
  EXPECT_EQ(Delete(Parts()), "ok");
  EXPECT_NE(login_->CurrLoginState, lk::CloudLoginState::LoginSuccess);
  EXPECT_EQ((*ServerRecord("RaceRoomTable", race->Room()->Id()))["count"], 0) << "the place is given back once";
}

TEST_F(AccountDeletionTest, APartThatNeverAnswersFailsAfterItsTimeAndALateAnswerChangesNothing) {
  std::function<void(bool)> late;
  Records records = {{"a silent part", [&](std::function<void(bool)> done) { late = std::move(done); }}};
  EXPECT_EQ(Delete(std::move(records)), "fail");
  EXPECT_EQ(CountLogged({"the account is not deleted", "a silent part did not answer in time"}), 1);
  ASSERT_TRUE(late);
  late(true);
  for (int i = 0; i < 10; ++i) Step();
  EXPECT_EQ(CountRequests("POST", "clear_user1"), 0);
  EXPECT_EQ(login_->CurrLoginState, lk::CloudLoginState::LoginSuccess);

  // Without a login nothing is deleted.
  login_->LogOut();
  EXPECT_EQ(Delete(Parts()), "fail");
  EXPECT_EQ(server_.ObjectCount("UserBigSave"), 1u);
}

}  // namespace
}  // namespace lk_test
