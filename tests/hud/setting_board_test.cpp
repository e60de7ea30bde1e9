// The HUD's setting page from its shipped template: the switches and where they keep their values,
// the cloud-save button under a social login, the version line and developer panel, the privacy
// link and the windows it leads to.
#include "hud_fixture.h"

#include <fstream>
#include <sstream>

#include <nlohmann/json.hpp>

#include "engine/behaviour.h"
#include "engine/prefs.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/url_opener.h"
#include "framework/app_extensions.h"
#include "framework/app_loader.h"
#include "framework/db.h"
#include "framework/screen_adaption.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "hud/setting_board.h"
#include "hud/setting_seams.h"
#include "shell/game_services.h"
#include "shell/larkespire_app.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_save_progress.h"
#include "ui/game_audio_manager.h"

namespace hudtest {
namespace {

using lk::SettingBoard;

// The switches as the game's audio controller keeps them: on the application's flags.
class Audio : public lk::GameAudioManager::IAudioController {
 public:
  // Playback does nothing here. Only the four open and close calls matter, because they set the
  // flags the tests read back through App.
  void PlaySound(const std::string&) override {}
  void PlayMusic(const std::string&) override {}
  void OpenMusic() override { lk::App::SetOpenMusic(true); }
  void CloseMusic() override { lk::App::SetOpenMusic(false); }
  void Pause(float) override {}
  void StopMusic(float) override {}
  void StopSound(const std::string&, float) override {}
  void UnPause(float) override {}
  void AutoPlayMusic() override {}
  void OpenSound() override { lk::App::SetOpenSFX(true); }
  void CloseSound() override { lk::App::SetOpenSFX(false); }
  void PlayMultipleSound(const std::string&, int32_t, float, float) override {}
  void Update() override {}
};

// One object answers for the login state, the privacy link and the analytics. Tests change its
// fields in the middle of a run, and the page sees the new answer the next time it asks.
class Windows : public lk::ICloudClient, public lk::ISettingLinks, public lk::IShellAnalytics {
 public:
  // A reference to the fixture's journal rather than a list of its own, so analytics events keep
  // their order among the other recorded actions.
  std::vector<std::string>& journal;
  explicit Windows(std::vector<std::string>& j) : journal(j) {}
  bool logined = false;
  std::string privacy;
  SocialLogin SocialLoginState() override { return logined ? SocialLogin::GooglePlay : SocialLogin::None; }
  std::string GetPrivacyPolicyUrl() override { return privacy; }
  // Only this overload is written down, since the switch events arrive through it; the others are
  // ignored.
  void GALogEvent(std::string_view e) override { journal.push_back("GA " + std::string(e)); }
  void GALogEvent(std::string_view, int32_t) override {}
  void GALogEvent(std::string_view, float) override {}
  void GALogSumEvent(std::string_view, float, float) override {}
  void AppLogEvent(std::string_view, const std::vector<Parameter>&) override {}
  void TraceDictionary(std::string_view, const TraceValues&) override {}
  std::string TraceUID() override { return ""; }
  int32_t LT() override { return 0; }
  double TotalPurchase() override { return 0; }
  std::string DeviceId() override { return ""; }
};

// Stands in for the developer window: opening it leaves a journal line instead of a window.
class DevelopPanel : public lk::ISettingDevelop {
 public:
  std::vector<std::string>& journal;
  explicit DevelopPanel(std::vector<std::string>& j) : journal(j) {}
  void Pop() override { journal.push_back("Pop UIDevelop"); }
};

// Builds the setting page on a real HUD with recorded surroundings. SetUp prepares the seams and
// the starting values, and each test calls Create itself, so it can still change them before the
// page is built.
class SettingBoardTest : public HudWindowTest {
 protected:
  void SetUp() override {
    HudWindowTest::SetUp();
    // The two windows the save button can lead to are not part of the HUD's own template, so their
    // shipped templates are added here.
    for (const char* name : {"UIGameTips", "UISaveProgress"}) {
      std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/ui/ui_common/" + name + ".prefab");
      std::stringstream ss;
      ss << in.rdbuf();
      // A template that could not be opened leaves an empty text, which parse rejects with an
      // exception, so the test stops here and not later on a missing window.
      nlohmann::json j = nlohmann::json::parse(ss.str());
      // The window animation is swapped for the fixture's fake, which the tests can finish by
      // hand. The layer is read from the old component before it is overwritten, with 0 when it
      // names none; its other fields are dropped.
      for (auto& c : j["components"])
        if (c["type"] == "UIWindowAnimation")
          c = {{"type", "FakeWindowAnimation"}, {"layerType", c.value("layerType", 0)}};
      AddTemplateJson(name, j);
    }
    lk::ScreenAdaption::Instance().GameWidth = 1080;
    lk::ScreenAdaption::Instance().GameHeight = 2400;
    lk::PageView::RegisterComponent();
    engine::BehaviourSystem::Reset();
    // The HUD and the setting page keep their state in statics, so they are reset before and after
    // each test. Otherwise a test would start with buttons that belong to an earlier one.
    lk::HudManager::ResetForTests();
    lk::SettingBoard::ResetForTests();
    lk::GameAudioManager::Init(std::make_unique<Audio>());
    lk::Seam<lk::ICloudClient>::Replace(&w);
    lk::Seam<lk::ISettingLinks>::Replace(&w);
    lk::Seam<lk::IShellAnalytics>::Replace(&w);
    lk::Seam<lk::ISettingDevelop>::Replace(&dev);
    // All three switches start on, because the switch test expects the first tap to close and the
    // second to open.
    lk::App::SetOpenSFX(true);
    lk::App::SetOpenMusic(true);
    lk::LarkespireApp::HapticsOn = true;
    // The version line is made of this version and the bundle number below: 1.2.3 and 45 read as
    // 1.2.3(45).
    loader.Version = "1.2.3";
    lk::App::m_loader = &loader;
    engine::Prefs::Get().SetInt("LocalBundleVersionNum", 45);
    // Requests to open an address become journal lines. The former recorder is kept so TearDown
    // can put it back.
    previousUrl = engine::Url::SetRecorder([this](const std::string& url) { n.journal.push_back("Open " + url); });
  }
  void TearDown() override {
    // The recorder holds this fixture and m_loader points at one of its members, so both are let
    // go before the fixture is destroyed.
    engine::Url::SetRecorder(previousUrl);
    lk::App::m_loader = nullptr;
    lk::App::SetDevelopMode(false);
    lk::SettingBoard::ResetForTests();
    lk::HudManager::ResetForTests();
    lk::GameAudioManager::Init(nullptr);
    engine::BehaviourSystem::Reset();
    lk::ScreenAdaption::ResetInstance();
    // The base goes last, as it came first in SetUp: the resets above still run while its world
    // exists.
    HudWindowTest::TearDown();
  }
  // The order matters. HudManager::Create provides the settingBoard transform that OnCreate then
  // binds the page to, and the HUD is marked as shown only after that.
  void Create() {
    lk::HudManager::Create();
    SettingBoard::OnCreate(lk::HudManager::settingBoard);
    lk::HudManager::hudState = lk::HudManager::HudState::Show;
  }
  static std::string Sprite(engine::Image* img) { return img && img->sprite ? img->sprite->name : "<none>"; }
  static bool On(engine::Transform* t) { return t && t->gameObject()->activeSelf(); }
  // Hides the base class's Tap, which finds a button by its path; tests that need that one write
  // HudWindowTest::Tap. The click handler is called directly, so an inactive button would answer
  // too.
  void Tap(engine::Button* b) {
    ASSERT_NE(b, nullptr);
    b->onClick.Invoke();
  }
  // The entries written since a mark, where the mark is the journal's size taken earlier in the
  // same test.
  std::vector<std::string> Since(size_t from) const {
    return std::vector<std::string>(n.journal.begin() + static_cast<long>(from), n.journal.end());
  }

  Windows w{n.journal};
  DevelopPanel dev{n.journal};
  lk::AppLoader loader;
  engine::Url::Recorder previousUrl;
};

TEST_F(SettingBoardTest, EachSwitchFlipsItsStoreItsEventItsIconAndItsLine) {
  Create();
  struct Case {
    // Pointers to the page's static fields, not to the widgets, so each use reads what the page
    // holds at that moment.
    engine::Button** button;
    engine::Image** icon;
    engine::Transform** line;
    const char* name;
    const char *onIcon, *offIcon;
    std::function<bool()> value;
    // The stored value falls back to -1, so a switch that never wrote its key cannot pass for a
    // stored 0.
    std::function<int()> stored;
  };
  const Case cases[] = {
      {&SettingBoard::m_soundBtn, &SettingBoard::m_soundImg, &SettingBoard::m_closeSoundLine, "Sound", "c_optionsound",
       "c_optionsound_close", [] { return lk::App::OpenSFX(); }, [] { return lk::DB::GetInt("SoundOpen", -1); }},
      {&SettingBoard::m_musicBtn, &SettingBoard::m_musicImg, &SettingBoard::m_closeMusicLine, "Music", "c_optionmusic",
       "c_optionmusic_close", [] { return lk::App::OpenMusic(); }, [] { return lk::DB::GetInt("MusicOpen", -1); }},
      {&SettingBoard::m_vibrationBtn, &SettingBoard::m_vibrationImg, &SettingBoard::m_closeVibrationLine, "Vibration",
       "c_vibration", "c_vibration_grey", [] { return lk::LarkespireApp::HapticsOn; },
       [] { return engine::Prefs::Get().GetInt("VibrationOpen", -1); }},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(Sprite(*c.icon), c.onIcon) << c.name;
    EXPECT_FALSE(On(*c.line)) << c.name;
    const size_t mark = n.journal.size();
    // From on to off: the flag, the stored 0, the grey or closed icon and the line across it must
    // all change with this one tap.
    Tap(*c.button);
    EXPECT_FALSE(c.value()) << c.name;
    EXPECT_EQ(c.stored(), 0) << c.name;
    EXPECT_EQ(Sprite(*c.icon), c.offIcon) << c.name;
    EXPECT_TRUE(On(*c.line)) << c.name;
    Tap(*c.button);
    EXPECT_TRUE(c.value()) << c.name;
    EXPECT_EQ(c.stored(), 1) << c.name;
    EXPECT_EQ(Sprite(*c.icon), c.onIcon) << c.name;
    EXPECT_FALSE(On(*c.line)) << c.name;
    // Other journal lines are left out, so the comparison is about the analytics events alone:
    // exactly one Close, then one Open.
    std::vector<std::string> events;
    for (const std::string& s : Since(mark))
      if (s.rfind("GA ", 0) == 0) events.push_back(s);
    EXPECT_EQ(events, (std::vector<std::string>{"GA " + std::string(c.name) + ":Action:Close",
                                                "GA " + std::string(c.name) + ":Action:Open"}));
  }
  // The vibration switch lives in the preference store, not the save store.
  EXPECT_EQ(lk::DB::GetInt("VibrationOpen", -1), -1);
}

TEST_F(SettingBoardTest, UnderASocialLoginTheSaveButtonIsGreyAndShowsAToastInsteadOfTheWindow) {
  Create();
  // Looks the colour up at each call, so the same lambda serves before and after a refresh.
  auto color = [] { return SettingBoard::m_buttonSaveProgress->gameObject()->GetComponent<engine::Image>()->color; };
  EXPECT_EQ(color(), (engine::Color{1, 1, 1, 1}));
  Tap(SettingBoard::m_buttonSaveProgress);
  auto* prompt = mgr->Get<lk::UISaveProgress>();
  EXPECT_EQ(mgr->CurrentPop, prompt);
  mgr->ClosePop();
  // A login in the cloud-save window: its refresh greys the button at once.
  w.logined = true;
  SettingBoard::Refresh();
  EXPECT_EQ(color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
  EXPECT_TRUE(SettingBoard::m_buttonSaveProgress->gameObject()->activeSelf());
  // Finishes the prompt's hide animation by hand, in two steps at most, so that it is no longer
  // closing when the button is tapped again.
  for (int i = 0; i < 2 && prompt->State == lk::UIWindowManager::UIWindowState::Hiding; ++i) prompt->OnPlayOver();
  Tap(SettingBoard::m_buttonSaveProgress);
  EXPECT_NE(mgr->CurrentPop, prompt) << "the prompt opened under a social login";
  auto* tips = mgr->Get<lk::UIGameTips>();
  auto* text = lk::AppExtensions::FindComponent<engine::Text>(tips->transform(), "TextTips");
  ASSERT_NE(text, nullptr);
  // No language is loaded in this test, so the toast shows its key.
  EXPECT_EQ(text->text(), "UISetting_HasLogined") << "the key stands for its text without a language";
  EXPECT_TRUE(tips->showing);
  EXPECT_FLOAT_EQ(tips->m_duration, 2.0f);
}

// The platform's sign-in as the prompt starts it: the player is signed in once it succeeds.
class SignIn : public lk::ICloudSave {
 public:
  // Holds the flag by reference, so a successful sign-in changes what SocialLoginState answers to
  // the page.
  explicit SignIn(bool& logined) : logined_(logined) {}
  bool succeed = true;
  void SocialLogin(int, std::function<void()> ok, std::function<void()> fail) override {
    // The state is set before the callback runs, because the callback leads to a refresh that
    // reads it. The callback is called on the spot, so the test needs no frames in between.
    logined_ = succeed;
    (succeed ? ok : fail)();
  }
  void SetNeedSyncToClient(bool, std::function<void(bool)>) override {}

 private:
  bool& logined_;
};

// A sign-in from the prompt the page opened shows on the page at once: its save button turns grey
// while the prompt still stands over it, and a failed one leaves it as it was.
TEST_F(SettingBoardTest, ASignInFromThePromptGreysTheSaveButtonWithoutLeavingThePage) {
  Create();
  // Registers the page for the sign-in to report to. Nothing in this test calls Refresh, so the
  // grey button can only come from that report.
  lk::Seam<lk::ISettingBoard>::Replace(&SettingBoard::SignInPage());
  SignIn signIn(w.logined);
  lk::Seam<lk::ICloudSave>::Override o(&signIn);
  auto color = [] { return SettingBoard::m_buttonSaveProgress->gameObject()->GetComponent<engine::Image>()->color; };
  Tap(SettingBoard::m_buttonSaveProgress);
  auto* prompt = mgr->Get<lk::UISaveProgress>();
  ASSERT_EQ(mgr->CurrentPop, prompt);
  // Lets the prompt finish opening before its buttons are used.
  Settle(prompt);

  // The failure comes first, so the white button is checked while the player is still signed out;
  // the retry then starts from the failed panel.
  signIn.succeed = false;
  HudWindowTest::Tap(prompt, "Board/PanelLogin/ButtonGoogle");
  EXPECT_TRUE(Shown(prompt, "Board/PanelFailed"));
  EXPECT_EQ(color(), (engine::Color{1, 1, 1, 1}));

  signIn.succeed = true;
  HudWindowTest::Tap(prompt, "Board/PanelFailed/ButtonRetry");
  EXPECT_TRUE(Shown(prompt, "Board/PanelSuccess"));
  EXPECT_EQ(mgr->CurrentPop, prompt) << "the page is not left";
  EXPECT_EQ(color(), (engine::Color{0.5f, 0.5f, 0.5f, 1}));
}

TEST_F(SettingBoardTest, TheVersionLineReadsAppAndContentAndOpensThePanelOnlyForDevelopers) {
  Create();
  EXPECT_EQ(SettingBoard::m_versionText->text(), "1.2.3(45)");
  // Moves away from page 2, so the turn to it after the developer tap can be seen.
  lk::HudManager::pageView->pageTo(4);
  const size_t mark = n.journal.size();
  Tap(SettingBoard::m_devBtn);
  // Outside develop mode a tap on the version line leaves no trace at all.
  EXPECT_EQ(Since(mark), std::vector<std::string>{});
  lk::App::SetDevelopMode(true);
  Tap(SettingBoard::m_devBtn);
  EXPECT_EQ(n.journal.back(), "Pop UIDevelop");
  EXPECT_EQ(lk::HudManager::pageView->curIndex, 2);
  // A content upgrade later in the run leaves the line as it was written.
  engine::Prefs::Get().SetInt("LocalBundleVersionNum", 46);
  // The stored number is now 46, yet a refresh must not write the line again.
  SettingBoard::RefreshBtn();
  EXPECT_EQ(SettingBoard::m_versionText->text(), "1.2.3(45)");
}

TEST_F(SettingBoardTest, APrivacyLinkOpensOnlyWhenItIsNotBlank) {
  Create();
  // A link made only of spaces counts as blank too, so testing its length alone would not be
  // enough.
  for (const char* blank : {"", "   "}) {
    w.privacy = blank;
    const size_t mark = n.journal.size();
    Tap(SettingBoard::buttonPrivacy);
    EXPECT_EQ(Since(mark), std::vector<std::string>{}) << "'" << blank << "'";
  }
  w.privacy = "https://example.org/privacy";
  Tap(SettingBoard::buttonPrivacy);
  EXPECT_EQ(n.journal.back(), "Open https://example.org/privacy");
  // A window this build lacks leaves an ordinary line, not an error.
  lk::App::SetDevelopMode(true);
  errors.clear();
  // Takes the developer window away while develop mode stays on, so the tap gets as far as looking
  // for it.
  lk::Seam<lk::ISettingDevelop>::Replace(nullptr);
  Tap(SettingBoard::m_devBtn);
  EXPECT_TRUE(HasLine(infos, "no window UIDevelop"));
  EXPECT_TRUE(errors.empty());
}

}  // namespace
}  // namespace hudtest
