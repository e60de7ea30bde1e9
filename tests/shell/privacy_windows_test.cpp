// The privacy policy, the tracking note, the tracking guide and the stand-in advert over their
// shipped templates.
#include "shell/windows/ui_privacy_windows.h"
#include "tests/shell/system_windows_fixture.h"

namespace shelltest {
namespace {

class PrivacyTest : public SystemWindowTest {
 protected:
  void SetUp() override {
    SystemWindowTest::SetUp();
    for (const char* n : {"UIPrivacyPolicy", "UIIOSGoToTracking", "UIOpenIDFA", "UIMockADS"})
      AddShipped("ui_common", n);
    analytics.journal = &journal;
    lk::Seam<lk::IShellAnalytics>::Replace(&analytics);
  }
  // The region flag and the two links are set before the window is popped, and the show is
  // finished before a test presses anything.
  lk::UIPrivacyPolicy* Policy(bool gdpr) {
    auto* w = lk::CurrentStateUI().Get<lk::UIPrivacyPolicy>();
    w->SetPrivacyPolicy(gdpr, "https://example.org/terms", "https://example.org/privacy");
    lk::CurrentStateUI().Pop(w);
    FinishShow(w);
    return w;
  }
  std::vector<std::string> journal;
  Neighbours analytics;
};

// With the region flag set, a choice is required: the back key does nothing. The close button
// comes first, while AdsGdpr is still absent, because after Accept has stored 1 its absence could
// no longer be checked.
TEST_F(PrivacyTest, InAConsentRegionBothButtonsCloseAndOnlyAcceptStoresTheConsent) {
  auto* w = Policy(true);
  EXPECT_TRUE(Active(w, "ButtonClose"));
  Press(w, "ButtonService");
  Press(w, "ButtonPrivacy");
  EXPECT_EQ(opened, (std::vector<std::string>{"https://example.org/terms", "https://example.org/privacy"}));
  EXPECT_TRUE(w->Activite()) << "the links leave the window open";
  w->TriggerBackKey();
  EXPECT_TRUE(w->Activite());
  Press(w, "ButtonClose");
  EXPECT_EQ(w->State, wintest::WState::Hiding);
  EXPECT_FALSE(lk::DB::HasKey("AdsGdpr"));
  FinishHide(w);
  w = Policy(true);
  Press(w, "ButtonAccept");
  EXPECT_EQ(w->State, wintest::WState::Hiding);
  EXPECT_EQ(lk::DB::GetInt("AdsGdpr", 0), 1);
}

// Without the flag there is no close button, and the back key works like Accept. Neither may write
// AdsGdpr, since no consent was asked for.
TEST_F(PrivacyTest, OutsideAConsentRegionAcceptAndTheBackKeyCloseWithoutConsent) {
  for (bool back : {false, true}) {
    auto* w = Policy(false);
    EXPECT_FALSE(Active(w, "ButtonClose"));
    if (back)
      w->TriggerBackKey();
    else
      Press(w, "ButtonAccept");
    EXPECT_EQ(w->State, wintest::WState::Hiding) << back;
    FinishHide(w);
  }
  EXPECT_FALSE(lk::DB::HasKey("AdsGdpr"));
}

// Each open sends 0 and each OK sends 1, even a repeated one, so two opens with two presses each
// give 0, 1, 1 twice. m_isTracking starts as false again on the second open although TrackLAT is
// already stored as 1.
TEST_F(PrivacyTest, TheTrackingNoteSendsItsProgressOnEveryOpenAndEveryOK) {
  for (int open = 0; open < 2; ++open) {
    auto* w = Popped<lk::UIIOSGoToTracking>();
    EXPECT_FALSE(w->m_isTracking);
    Press(w, "ButtonOK");
    Press(w, "ButtonOK");
    EXPECT_TRUE(w->m_isTracking);
    EXPECT_TRUE(w->Activite()) << "OK leaves the note open";
    Press(w, open == 0 ? "ButtonMask" : "ButtonClose");
    FinishHide(w);
  }
  EXPECT_EQ(journal, (std::vector<std::string>{"GA LAT_Progress:0", "GA LAT_Progress:1", "GA LAT_Progress:1",
                                               "GA LAT_Progress:0", "GA LAT_Progress:1", "GA LAT_Progress:1"}));
  EXPECT_EQ(lk::DB::GetInt("TrackLAT", 0), 1);
}

TEST_F(PrivacyTest, OnThisPlatformTheTrackingGuideShowsTheOlderSystemsText) {
  auto* w = lk::CurrentStateUI().Get<lk::UIOpenIDFA>();
  w->ShowTips();
  FinishShow(w);
  EXPECT_EQ(w->Find<engine::Text>("TextTips")->text(), "UI_Tracking2");
  EXPECT_EQ(journal, (std::vector<std::string>{"GA IDFA:PopOpenGuide", "App IDFA:PopOpenGuide"}));
  Press(w, "ImageMask");
  EXPECT_EQ(w->State, wintest::WState::Hiding);
}

// Whoever waits for the advert must be called back exactly once, whether the player cancels or
// other code hides the window.
TEST_F(PrivacyTest, TheStandInAdvertRunsItsCallbackOnceHoweverItGoes) {
  auto* w = lk::CurrentStateUI().Get<lk::UIMockADS>();
  int calls = 0;
  w->MockADS("RewardedEnergy", [&] { ++calls; });
  EXPECT_EQ(w->Find<engine::Text>("MockMsg")->text(), "RewardedEnergy");
  FinishShow(w);
  Press(w, "CancelBtn");
  FinishHide(w);
  EXPECT_EQ(calls, 1);
  // Hidden by other code, the callback still runs once.
  w->MockADS("Interstitial", [&] { ++calls; });
  FinishShow(w);
  lk::CurrentStateUI().Hide<lk::UIMockADS>();
  FinishHide(w);
  // Hiding a window that is already hidden must not run the callback again: one call from each
  // round makes 2.
  w->Hide();
  EXPECT_EQ(calls, 2);
}

}  // namespace
}  // namespace shelltest
