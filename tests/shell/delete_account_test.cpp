// The account deletion over its shipped template: the confirmation code, wrong entries, cancel,
// the local-only wipe and the cloud deletion that waits for the account's deletion before it says
// so and quits.
#include <set>

#include "engine/launch.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/ui_delete_account.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

using lk::UIDeleteAccount;

// Plays the dialog by pressing named buttons and typing codes, then reads stored data, toast,
// window state and quit request. With no cloud login provided, the right code wipes the device
// within the press. With FakeAccount in the seam, ClearUser parks the success and failure
// callbacks, and the test calls one of them when the answer should arrive. The clearing flag, the
// delayed tasks and the quit request are global, so the fixture resets them before and after each
// test. Run moves clocks, timer and frames together so that a delayed quit can come due.
class FakeAccount : public lk::ICloudLogin {
 public:
  Done onSuccess, onFailure;
  std::string cleared;
  bool LoginSuccess() override { return true; }
  std::string Account() override { return "player@example.org"; }
  std::string NumberId() override { return "1"; }
  void OpenRewardCode(const std::string&, std::function<bool(const std::string&)>, Text, Text) override {}
  void ClearUser(const std::string& account, Done ok, Done fail) override {
    cleared = account;
    onSuccess = std::move(ok);
    onFailure = std::move(fail);
  }
};

class DeleteAccountTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_common", "UIDeleteAccount");
    engine::Random::InitState(7);
    engine::CancelQuitRequest();
    lk::Timer::ClearDelayTask();
    lk::GlobalVars::IsClearingData = false;
    // One value in the DB and one in the preferences; Wiped looks for both later.
    lk::DB::SetInt("UserCoin", 500);
    engine::Prefs::Get().SetInt("MusicOpen", 1);
  }
  void TearDown() override {
    lk::GlobalVars::IsClearingData = false;
    lk::Timer::ClearDelayTask();
    engine::CancelQuitRequest();
    SystemWindowTest::TearDown();
  }
  // Passes time in steps of 0.1 s. Adding 0.5 before the cast rounds to the nearest step, so a
  // product just below a whole number loses none: 0.9 gives 9 steps and 0.2 gives 2.
  void Run(double seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 10 + 0.5); ++i) {
      Advance(0.1);
      lk::Timer::AdvanceClocks(0.1f);
      lk::Timer::Update();
      Frame();
    }
  }
  // Leaves the window on the second question, with a code drawn and the field ready for Type. The
  // two panels must start hidden, or the later checks that they are shown would prove nothing.
  UIDeleteAccount* OpenConfirmation() {
    auto* w = Popped<UIDeleteAccount>();
    EXPECT_FALSE(Active(w, "PanelReconfirm"));
    EXPECT_FALSE(Active(w, "PanelWaiting"));
    Press(w, "ButtonSureDelete");
    EXPECT_TRUE(Active(w, "PanelReconfirm"));
    return w;
  }
  void Type(UIDeleteAccount* w, const std::string& text) {
    w->Find<engine::InputField>("InputCode")->SetText(text);
    Press(w, "ButtonSure");
  }
  // True when both seeded values are gone. The default of -1 tells a missing MusicOpen from the
  // stored 1.
  bool Wiped() const { return !lk::DB::HasKey("UserCoin") && engine::Prefs::Get().GetInt("MusicOpen", -1) == -1; }
};

TEST_F(DeleteAccountTest, TheCodeIsFourDistinctDigitsAndMayBeginWithZero) {
  bool leadingZero = false;
  // If the first digit were evenly spread, 300 draws would miss a leading zero with a chance of
  // 0.9 to the power 300, which is practically nil. The fixed seed in SetUp makes the outcome
  // repeatable.
  for (int i = 0; i < 300; ++i) {
    const std::string code = UIDeleteAccount::UIReconfirm::DrawCode();
    ASSERT_EQ(code.size(), 4u);
    // A set drops duplicates, so a code such as 0112 would leave 3 characters instead of 4.
    EXPECT_EQ(std::set<char>(code.begin(), code.end()).size(), 4u) << code;
    for (char c : code) EXPECT_TRUE(c >= '0' && c <= '9') << code;
    leadingZero = leadingZero || code[0] == '0';
  }
  EXPECT_TRUE(leadingZero);
}

TEST_F(DeleteAccountTest, AWrongEntryShowsTheErrorWithANewCodeAndAnEmptyField) {
  auto* w = OpenConfirmation();
  const std::string first = w->Reconfirm()->Code();
  EXPECT_NE(w->Find<engine::Text>("TextTips")->text().find(first), std::string::npos);
  // Each entry is made from the code on screen at that moment.
  std::vector<std::function<std::string(const std::string&)>> wrongs = {
      [](const std::string&) { return std::string(); },
      [](const std::string& code) { return " " + code; },
      [](const std::string& code) { return code + " "; },
      [](const std::string& code) { return code.substr(0, 3); },
  };
  // The entries are empty, the code after a space, the code before a space, and its first three
  // digits, so neither trimming nor a prefix match may let one through.
  for (size_t i = 0; i < wrongs.size(); ++i) {
    Type(w, wrongs[i](w->Reconfirm()->Code()));
    EXPECT_EQ(Toast(), "UI_Validate_Error") << i;
    EXPECT_EQ(w->Find<engine::InputField>("InputCode")->text(), "") << i;
    EXPECT_TRUE(Active(w, "PanelReconfirm")) << i;
    // The tip has to show the code that Code() holds now, or the player would copy one that no
    // longer counts.
    EXPECT_NE(w->Find<engine::Text>("TextTips")->text().find(w->Reconfirm()->Code()), std::string::npos) << i;
  }
  EXPECT_FALSE(lk::GlobalVars::IsClearingData);
  EXPECT_FALSE(Wiped());
}

TEST_F(DeleteAccountTest, CancelClosesTheWholeWindow) {
  auto* w = OpenConfirmation();
  Press(w, "ButtonCancel");
  EXPECT_FALSE(Active(w, "PanelReconfirm"));
  // The window has begun to hide but its animation has not ended, so the state is Hiding.
  EXPECT_EQ(w->State, wintest::WState::Hiding);
  EXPECT_FALSE(Wiped());
}

// The back key as the cancel buttons: from the first question and from the second confirmation
// the window closes; while the deletion runs it stays.
TEST_F(DeleteAccountTest, TheBackKeyClosesLikeCancelExceptWhileTheDeletionRuns) {
  for (bool second : {false, true}) {
    SCOPED_TRACE(second);
    auto* w = second ? OpenConfirmation() : Popped<UIDeleteAccount>();
    w->TriggerBackKey();
    EXPECT_FALSE(Active(w, "PanelReconfirm"));
    EXPECT_EQ(w->State, wintest::WState::Hiding);
    // Ends the hide so that the next pass can pop the same window from a settled state.
    FinishHide(w);
    Frame();
  }
  FakeAccount account;
  // Declared after the account, so it is destroyed before the fake it points to.
  lk::Seam<lk::ICloudLogin>::Override a(&account);
  auto* w = OpenConfirmation();
  Type(w, w->Reconfirm()->Code());
  ASSERT_TRUE(Active(w, "PanelWaiting"));
  w->TriggerBackKey();
  EXPECT_TRUE(w->Activite());
  EXPECT_NE(w->State, wintest::WState::Hiding);
  // Answers the pending deletion with a failure, so the test does not end with the window still
  // waiting.
  account.onFailure();
  EXPECT_FALSE(Wiped());
}

TEST_F(DeleteAccountTest, WithoutACloudLoginTheDeviceIsWipedAndTheGameQuitsASecondLater) {
  auto* w = OpenConfirmation();
  Type(w, w->Reconfirm()->Code());
  EXPECT_TRUE(Active(w, "PanelWaiting"));
  EXPECT_TRUE(lk::GlobalVars::IsClearingData);
  // The wipe is complete when the press returns; the quit is the part that is delayed.
  EXPECT_TRUE(Wiped());
  // The checks at 0.9 s and 1.1 s enclose the one-second delay without depending on the exact step
  // at which it falls due.
  Run(0.9);
  EXPECT_FALSE(engine::QuitRequested());
  Run(0.2);
  EXPECT_TRUE(engine::QuitRequested());
}

// The account's cloud records and its server data go in the account's own deletion (tested
// against a server where it is made); the window waits for its one answer.
TEST_F(DeleteAccountTest, ACloudDeletionSaysSoOnlyAfterTheAccountWentThenQuitsHalfASecondLater) {
  FakeAccount account;
  lk::Seam<lk::ICloudLogin>::Override a(&account);
  auto* w = OpenConfirmation();
  Type(w, w->Reconfirm()->Code());
  EXPECT_EQ(account.cleared, "player@example.org");
  // Longer than the half second before the quit, so a wipe or toast started by a timer instead of
  // the answer would show up here.
  Run(1.0);
  EXPECT_FALSE(Wiped()) << "nothing goes before the account's deletion has answered";
  EXPECT_EQ(Toast(), "");
  account.onSuccess();
  EXPECT_TRUE(Wiped());
  EXPECT_EQ(Toast(), "Delete Data Success!");
  // Checked at 0.4 s and 0.6 s after the answer, on either side of the half second.
  Run(0.4);
  EXPECT_FALSE(engine::QuitRequested());
  Run(0.2);
  EXPECT_TRUE(engine::QuitRequested());
}

TEST_F(DeleteAccountTest, AFailedServerDeletionKeepsEveryDataAndSavingGoesOn) {
  FakeAccount account;
  lk::Seam<lk::ICloudLogin>::Override a(&account);
  auto* w = OpenConfirmation();
  Type(w, w->Reconfirm()->Code());
  // The flag goes up as soon as the deletion is asked for, before the answer, and the failure has
  // to take it down again.
  EXPECT_TRUE(lk::GlobalVars::IsClearingData);
  account.onFailure();
  EXPECT_FALSE(Active(w, "PanelWaiting"));
  EXPECT_EQ(Toast(), "UI_DeleteAccountFailed");
  EXPECT_FALSE(Wiped());
  EXPECT_FALSE(lk::GlobalVars::IsClearingData) << "the profile saves again";
  // Two seconds outlast both quit delays, the one second of the local wipe and the half second of
  // the cloud deletion.
  Run(2.0);
  EXPECT_FALSE(engine::QuitRequested());
}

}  // namespace
}  // namespace shelltest
