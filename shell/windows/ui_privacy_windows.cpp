/*
 * Runs four small windows about consent, tracking and test adverts. Each finds its buttons in
 * OnCreate and skips those its template lacks. The policy window depends on values that
 * SetPrivacyPolicy must supply before it is shown, since they decide which ways out it offers.
 * Choices are kept as integers in DB, and events go to the analytics service when one is
 * registered.
 */
#include "shell/windows/ui_privacy_windows.h"

#include "engine/url_opener.h"
#include "framework/db.h"
#include "framework/device_info.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/game_services.h"
#include "shell/shell_seams.h"
#include "shell/windows/state_ui_access.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
void ClosePop() { CurrentStateUI().ClosePop(); }

void DesignEvent(const std::string& name) {
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) analytics->GALogEvent(name);
}

void OpenLink(const std::string& url) {
  if (!url.empty()) engine::Url::Open(url);
}
}  // namespace

// ---- UIPrivacyPolicy ------------------------------------------------------------------------

void UIPrivacyPolicy::OnCreate() {
  if (auto* accept = Find<engine::Button>("ButtonAccept")) AddClickEvent(accept, [this] { OnAccept(); });
  // The lambda reads urlService when the button is pressed, so links set after OnCreate still take
  // effect. The privacy button works the same way.
  if (auto* service = Find<engine::Button>("ButtonService")) AddClickEvent(service, [this] { OpenLink(urlService); });
  if (auto* privacy = Find<engine::Button>("ButtonPrivacy")) AddClickEvent(privacy, [this] { OpenLink(urlPrivacy); });
  engine::Transform* close = transform() ? Find("ButtonClose", transform()) : nullptr;
  m_buttonClose = close ? close->gameObject()->GetComponent<engine::Button>() : nullptr;
  if (m_buttonClose) AddClickEvent(m_buttonClose, [this] { OnClose(); });
}

void UIPrivacyPolicy::SetPrivacyPolicy(bool gdpr, std::string service, std::string privacy) {
  isGdpr = gdpr;
  urlService = std::move(service);
  urlPrivacy = std::move(privacy);
}

void UIPrivacyPolicy::OnPreShow() {
  // The close button appears only where consent is asked for; there it is the way to leave without
  // giving it.
  if (m_buttonClose) m_buttonClose->gameObject()->SetActive(isGdpr);
}

// Outside a consent region there is nothing to consent to: accepting or going back only closes,
// so the window never traps the player.
void UIPrivacyPolicy::OnAccept() {
  // Consent is stored and passed to the plugins only when it was really asked for. Elsewhere the
  // key stays untouched, so it never claims a consent nobody gave.
  if (isGdpr) {
    DB::SetInt(kConsentKey, 1);
    GameServices::Get<IPluginHub>().SendAcceptGdpr();
  }
  ClosePop();
}

void UIPrivacyPolicy::OnClose() {
  if (isGdpr) ClosePop();
}

// The mirror image of OnClose: where consent is asked for, the back key does nothing and the
// player has to use accept or close.
void UIPrivacyPolicy::OnBackKey() {
  if (!isGdpr) ClosePop();
}

// ---- UIIOSGoToTracking ----------------------------------------------------------------------

void UIIOSGoToTracking::OnCreate() {
  if (auto* ok = Find<engine::Button>("ButtonOK")) AddClickEvent(ok, [this] { OnOK(); });
  if (auto* close = Find<engine::Button>("ButtonClose")) AddClickEvent(close, [] { ClosePop(); });
  if (auto* mask = Find<engine::Button>("ButtonMask")) AddClickEvent(mask, [] { ClosePop(); });
}

void UIIOSGoToTracking::OnPreShow() {
  // The window object can be shown again, so the answer from an earlier showing is reset. The
  // event ends in 0 for shown and in 1 for OK pressed.
  m_isTracking = false;
  DesignEvent("LAT_Progress:0");
}

void UIIOSGoToTracking::OnOK() {
  m_isTracking = true;
  DesignEvent("LAT_Progress:1");
  // Only OK writes this key; the close button, the mask and the back key leave it as it was.
  DB::SetInt(kTrackKey, 1);
}

void UIIOSGoToTracking::OnBackKey() { ClosePop(); }

// ---- UIOpenIDFA -----------------------------------------------------------------------------

void UIOpenIDFA::OnCreate() {
  m_icon = Find<engine::Image>("ImageIcon");
  m_tips = Find<engine::Text>("TextTips");
  if (auto* mask = Find<engine::Button>("ImageMask")) AddClickEvent(mask, [this] { HideTips(); });
}

void UIOpenIDFA::OnPreShow() {
  // The picture and the text are chosen together: a version ID of 13 gives "c_idfa_13" with
  // "UI_Tracking2", and 14 gives "c_idfa_14" with "UI_Tracking". If the sprite cannot be found,
  // the icon keeps the one it has.
  const bool old = DeviceInfo::GetIOSVersionID() < 14;
  if (m_icon)
    if (engine::SpritePtr sprite = GameBundleManager::GetSprite(old ? "c_idfa_13" : "c_idfa_14"))
      m_icon->SetSprite(sprite);
  if (m_tips) m_tips->SetText(LocalizationManager::GetLocalizationStr(old ? "UI_Tracking2" : "UI_Tracking"));
  const std::string event = "IDFA:PopOpenGuide";
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) {
    analytics->GALogEvent(event);
    analytics->AppLogEvent(event, {});
  }
  GameDebug::Log("UIOpenIDFA", event);
}

// ---- UIMockADS ------------------------------------------------------------------------------

void UIMockADS::OnCreate() {
  m_msg = Find<engine::Text>("MockMsg");
  if (auto* cancel = Find<engine::Button>("CancelBtn")) AddClickEvent(cancel, [this] { Hide(); });
}

void UIMockADS::MockADS(const std::string& ads, std::function<void()> callback) {
  // Stored before Show, so it is in place however soon the window hides. One callback is held at a
  // time, and a new call replaces it.
  m_callback = std::move(callback);
  if (m_msg) m_msg->SetText(ads);
  Show();
}

void UIMockADS::OnPreHide() {
  // The sound is resumed before the callback, so whatever the callback starts finds it running
  // again.
  GameAudioManager::UnPause(0);
  SafeCall::Call(m_callback);
  // Cleared so that hiding the window again does not run the same callback a second time.
  m_callback = nullptr;
}

}  // namespace lk
