/*
 * Drives the HUD's setting page through static state, so there is one board at a time. OnCreate
 * looks the controls up, wires the taps and draws the first state; after that each switch handler
 * changes the application's value and calls RefreshBtn, which reads the values again and redraws.
 * No switch value is kept here. A control the page lacks stays null and is skipped, so OnCreate
 * has to run before a refresh can show anything.
 */
#include "hud/setting_board.h"

#include <string>

#include "engine/object.h"
#include "engine/prefs.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "engine/url_opener.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "hud/hud_manager.h"
#include "hud/page_view.h"
#include "hud/setting_seams.h"
#include "shell/game_services.h"
#include "shell/larkespire_app.h"
#include "shell/shell_seams.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_save_progress.h"
#include "ui/game_audio_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::ChildComponent;

using AE = AppExtensions;
using S = SettingBoard;
constexpr const char* kTag = "SettingBoard";

// Events are dropped silently while no analytics is installed, so the handlers work the same
// without it.
void GA(const char* event) {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) a->GALogEvent(event);
}

// Every state other than None counts as logged in.
bool HasLogined() { return GameServices::Get<ICloudClient>().SocialLoginState() != ICloudClient::SocialLogin::None; }

// A window of a feature this build may not have: its tap is logged when nobody opens it.
template <typename I>
void PopOrLog(const char* window) {
  if (I* w = Seam<I>::Find())
    w->Pop();
  else
    GameDebug::Log(kTag, std::string("no window ") + window + " in this build");
}

// A missing button is skipped here, so OnCreate can wire all its lookups without checking each.
void Wire(engine::Button* b, void (*action)()) {
  if (b) HudManager::AddClickEvent(b, action, true);
}

// The line is the mark for off, so its visibility is the reverse of the switch: with sound on, the
// sound button takes onIcon and its line is hidden.
void ShowSwitch(engine::Image* img, engine::Transform* line, bool on, const char* onIcon, const char* offIcon) {
  if (img) AE::SetSprite(img, on ? onIcon : offIcon);
  if (line) AE::SetActive(line, !on);
}

}  // namespace

void SettingBoard::OnCreate(engine::Transform* board) {
  // Stored before the null check: a missing board leaves trans null, and RefreshBtn then returns
  // at once.
  trans = board;
  if (!board) {
    GameDebug::LogError(kTag, "the HUD has no SettingBoard");
    return;
  }
  m_soundBtn = ChildComponent<engine::Button>(board, "SoundBtn");
  m_musicBtn = ChildComponent<engine::Button>(board, "MusicBtn");
  m_supportBtn = ChildComponent<engine::Button>(board, "SupportBtn");
  m_languageBtn = ChildComponent<engine::Button>(board, "LanguageBtn");
  // The version line is looked up under one name twice, here for its taps and below for its text.
  m_devBtn = ChildComponent<engine::Button>(board, "VersionText");
  m_vibrationBtn = ChildComponent<engine::Button>(board, "VibrationBtn");
  m_versionText = ChildComponent<engine::Text>(board, "VersionText");
  // Lines and images hang off the buttons found above, so these lookups must follow them; a
  // missing button gives a null line and image.
  auto line = [](engine::Button* b) { return b ? AE::FindTransform(b->transform(), "Line") : nullptr; };
  m_closeSoundLine = line(m_soundBtn);
  m_closeMusicLine = line(m_musicBtn);
  m_closeVibrationLine = line(m_vibrationBtn);
  auto own = [](engine::Button* b) { return b ? b->gameObject()->GetComponent<engine::Image>() : nullptr; };
  m_musicImg = own(m_musicBtn);
  m_soundImg = own(m_soundBtn);
  m_vibrationImg = own(m_vibrationBtn);
  m_buttonSaveProgress = ChildComponent<engine::Button>(board, "ButtonSaveProgress");
  buttonPrivacy = ChildComponent<engine::Button>(board, "ButtonPrivacy");
  m_butonDeleteProcess = ChildComponent<engine::Button>(board, "ButtonDeleteProgress");

  Wire(m_soundBtn, OnSoundClick);
  Wire(m_musicBtn, OnMusicClick);
  Wire(m_vibrationBtn, OnVibrationClick);
  // Support, language and account deletion open their windows through the HUD's own binding.
  Wire(m_buttonSaveProgress, OnSaveProgressClick);
  Wire(buttonPrivacy, OnPrivacyClick);
  Wire(m_devBtn, OnVersionClick);

  // Written once: a content upgrade during the run does not change the line.
  if (m_versionText)
    m_versionText->SetText(App::Version() + "(" + std::to_string(GameBundleManager::LocalBundleVersionNum()) + ")");
  RefreshBtn();
}

// Can be called at any time, also through SignInPage before the board exists, since a null trans
// ends it early.
void SettingBoard::RefreshBtn() {
  if (!trans) return;
  ShowSwitch(m_musicImg, m_closeMusicLine, App::OpenMusic(), "c_optionmusic", "c_optionmusic_close");
  ShowSwitch(m_soundImg, m_closeSoundLine, App::OpenSFX(), "c_optionsound", "c_optionsound_close");
  ShowSwitch(m_vibrationImg, m_closeVibrationLine, LarkespireApp::HapticsOn, "c_vibration", "c_vibration_grey");
  if (m_buttonSaveProgress) {
    AE::SetActive(m_buttonSaveProgress, true);
    // Grey is only a tint. The button stays active after a login, and its tap then shows a tip
    // instead of the save window.
    if (auto* img = m_buttonSaveProgress->gameObject()->GetComponent<engine::Image>())
      img->color = HasLogined() ? engine::Color{0.5f, 0.5f, 0.5f, 1} : engine::Color{1, 1, 1, 1};
  }
}

void SettingBoard::OnSoundClick() {
  // The state before the tap picks the action, so a tap while sound is on closes it and logs
  // Close. The refresh comes last because it reads the switch again.
  if (App::OpenSFX()) {
    GameAudioManager::CloseSound();
    GA("Sound:Action:Close");
  } else {
    GameAudioManager::OpenSound();
    GA("Sound:Action:Open");
  }
  RefreshBtn();
}

void SettingBoard::OnMusicClick() {
  if (App::OpenMusic()) {
    GameAudioManager::CloseMusic();
    GA("Music:Action:Close");
  } else {
    GameAudioManager::OpenMusic();
    GA("Music:Action:Open");
  }
  RefreshBtn();
}

void SettingBoard::OnVibrationClick() {
  // Flipped first, so the stored value, the event and the refresh below all see the new state:
  // from on to off stores 0 and logs Close.
  LarkespireApp::HapticsOn = !LarkespireApp::HapticsOn;
  engine::Prefs::Get().SetInt(kVibrationKey, LarkespireApp::HapticsOn ? 1 : 0);
  engine::Prefs::Get().SaveLater();
  GA(LarkespireApp::HapticsOn ? "Vibration:Action:Open" : "Vibration:Action:Close");
  RefreshBtn();
}

void SettingBoard::OnSaveProgressClick() {
  if (HasLogined()) {
    if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips("UISetting_HasLogined", 2);
    return;
  }
  CurrentStateUI().Pop<UISaveProgress>();
}

void SettingBoard::OnPrivacyClick() {
  // The address is asked for on each tap and not kept, so links installed after OnCreate still
  // count.
  ISettingLinks* links = Seam<ISettingLinks>::Find();
  const std::string url = links ? links->GetPrivacyPolicyUrl() : std::string();
  if (KsJson::IsBlank(url)) return;
  engine::Url::Open(url);
}

void SettingBoard::OnVersionClick() {
  // The tap is wired in every mode and the mode is checked here, so outside develop mode it does
  // nothing.
  if (!App::DevelopMode()) return;
  // The page turns before the panel is asked for, so it turns even when no panel opens.
  if (HudManager::pageView) HudManager::pageView->pageTo(2);
  PopOrLog<ISettingDevelop>("UIDevelop");
}

// The page object holds no state and lives to the end of the process, so the seam it is installed
// in may keep the reference.
ISettingBoard& SettingBoard::SignInPage() {
  struct Page : ISettingBoard {
    void Refresh() override { SettingBoard::Refresh(); }
  };
  static Page page;
  return page;
}

// Clears the pointers only. Click events already added, the haptics switch and the stored
// preference stay as they are.
void SettingBoard::ResetForTests() {
  trans = nullptr;
  m_soundBtn = m_musicBtn = m_supportBtn = m_languageBtn = m_devBtn = m_vibrationBtn = nullptr;
  m_versionText = nullptr;
  m_closeSoundLine = m_closeMusicLine = m_closeVibrationLine = nullptr;
  m_musicImg = m_soundImg = m_vibrationImg = nullptr;
  m_buttonSaveProgress = buttonPrivacy = m_butonDeleteProcess = nullptr;
}

}  // namespace lk
