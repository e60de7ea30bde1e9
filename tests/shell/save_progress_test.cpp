// The cloud-save prompt over its shipped template: its panels follow the sign-in.
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/ui_save_progress.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

// Drives the sign-in prompt with a social login that doesn't answer by itself: it keeps both
// callbacks, and the test fires one when the sign-in should end. This makes the loading state
// between press and answer visible. Local Override objects put the fakes behind their seams, and
// the tests then compare the shown panels, the analytics journal and the settings page's refresh
// count step by step.
class FakeSocial : public lk::ICloudSave {
 public:
  std::vector<int> logins;
  std::function<void()> onSuccess, onFail;
  std::vector<bool> syncAsked;
  // A new login replaces both callbacks, so onSuccess and onFail belong to the latest one.
  void SocialLogin(int platform, std::function<void()> ok, std::function<void()> fail) override {
    logins.push_back(platform);
    onSuccess = std::move(ok);
    onFail = std::move(fail);
  }
  // The completion callback is dropped, so nothing that waits for the sync result runs in these
  // tests.
  void SetNeedSyncToClient(bool value, std::function<void(bool)>) override { syncAsked.push_back(value); }
};

class CountingPage : public lk::ISettingBoard {
 public:
  int refreshes = 0;
  void Refresh() override { ++refreshes; }
};

class SaveProgressTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    AddShipped("ui_common", "UISaveProgress");
    // Neighbours writes through this pointer unchecked, so it is set before the double goes behind
    // the seam.
    analytics.journal = &journal;
    lk::Seam<lk::IShellAnalytics>::Replace(&analytics);
  }
  // Which of login, loading, success and failed are shown.
  std::vector<bool> Panels(lk::UISaveProgress* w) {
    return {Active(w, "PanelLogin"), Active(w, "PanelLoading"), Active(w, "PanelSuccess"), Active(w, "PanelFailed")};
  }
  std::vector<std::string> journal;
  Neighbours analytics;
  FakeSocial social;
  CountingPage page;
};

using P = std::vector<bool>;

TEST_F(SaveProgressTest, EveryOpeningShowsTheLoginPanelWithoutTheAppleButton) {
  lk::Seam<lk::ICloudSave>::Override o(&social);
  auto* w = Popped<lk::UISaveProgress>();
  EXPECT_EQ(Panels(w), (P{true, false, false, false}));
  EXPECT_FALSE(Active(w, "ButtonApple"));
  EXPECT_TRUE(Active(w, "ButtonGoogle"));
  Press(w, "ButtonGoogle");
  social.onFail();
  EXPECT_EQ(Panels(w), (P{false, false, false, true}));
  Press(w, "ButtonClose");
  FinishHide(w);
  // The first window ended on the failed panel; opening it again has to start over from login.
  w = Popped<lk::UISaveProgress>();
  EXPECT_EQ(Panels(w), (P{true, false, false, false}));
  EXPECT_FALSE(Active(w, "ButtonApple"));
}

TEST_F(SaveProgressTest, GoogleSignsInOnPlayGamesAndASuccessAsksForTheCloudCheck) {
  lk::Seam<lk::ICloudSave>::Override o(&social);
  auto* w = Popped<lk::UISaveProgress>();
  Press(w, "ButtonGoogle");
  EXPECT_EQ(social.logins, std::vector<int>{2});
  // Loading is shown together with the login panel and doesn't replace it, hence two true values.
  EXPECT_EQ(Panels(w), (P{true, true, false, false}));
  EXPECT_EQ(journal, std::vector<std::string>{"Trace T03 I=1"});
  social.onSuccess();
  EXPECT_EQ(Panels(w), (P{false, false, true, false}));
  EXPECT_EQ(social.syncAsked, std::vector<bool>{true});
  Press(w, "ButtonContinue");
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

TEST_F(SaveProgressTest, RetryStartsANewSignInFromTheLoginPanel) {
  lk::Seam<lk::ICloudSave>::Override o(&social);
  auto* w = Popped<lk::UISaveProgress>();
  Press(w, "ButtonGoogle");
  social.onFail();
  Press(w, "ButtonRetry");
  EXPECT_EQ(Panels(w), (P{true, true, false, false}));
  EXPECT_EQ(social.logins.size(), 2u);
  // A sign-in that ends after the window closed still switches its panels.
  Press(w, "ButtonClose");
  FinishHide(w);
  // Both the kept callback and w are used after the hide has finished, so the window object has to
  // outlive its closing.
  social.onSuccess();
  EXPECT_EQ(Panels(w), (P{false, false, true, false}));
}

// The settings page under the prompt follows each end of a sign-in at once, and nothing before.
TEST_F(SaveProgressTest, EachEndOfASignInRefreshesTheSettingsPage) {
  lk::Seam<lk::ICloudSave>::Override o(&social);
  lk::Seam<lk::ISettingBoard>::Override p(&page);
  auto* w = Popped<lk::UISaveProgress>();
  Press(w, "ButtonGoogle");
  EXPECT_EQ(page.refreshes, 0) << "nothing has ended yet";
  social.onFail();
  EXPECT_EQ(page.refreshes, 1) << "a failed sign-in";
  Press(w, "ButtonRetry");
  social.onSuccess();
  // The count runs through the whole test. Pressing retry adds nothing, so 2 means one refresh for
  // each ended sign-in.
  EXPECT_EQ(page.refreshes, 2) << "a successful one";
}

TEST_F(SaveProgressTest, WithoutASocialLoginTheSignInFails) {
  // No fake login is installed here, so there is no callback to fire and the failed panel shows
  // right after the press.
  auto* w = Popped<lk::UISaveProgress>();
  Press(w, "ButtonGoogle");
  EXPECT_EQ(Panels(w), (P{false, false, false, true}));
}

}  // namespace
}  // namespace shelltest
