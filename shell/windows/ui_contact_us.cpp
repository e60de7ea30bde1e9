/*
 * Takes a typed code down one of two paths: the project's developer code toggles develop mode, and
 * other codes go to the cloud login, whose callbacks check and pay the content through the rewards
 * seam. Codes are compared in upper case, so the player's casing does not matter. The account id
 * is read from the login seam whenever it is shown or copied. Messages go to the current state's
 * toast window and are dropped when it has none.
 */
#include "shell/windows/ui_contact_us.h"

#include <algorithm>

#include "engine/clipboard.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/support_setting.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_support.h"

namespace lk {

namespace {
std::string Upper(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(),
                 [](unsigned char c) { return static_cast<char>(std::toupper(c)); });
  return text;
}

// An empty string counts as blank too, because the search finds nothing in it.
bool IsBlank(const std::string& s) { return s.find_first_not_of(" \t\r\n") == std::string::npos; }

std::string AccountName() {
  ICloudLogin* cloud = Seam<ICloudLogin>::Find();
  return cloud ? cloud->Account() : std::string();
}
}  // namespace

void UIContactUs::OnCreate() {
  m_buttonClose = Find<engine::Button>("ButtonClose");
  m_buttonEmail = Find<engine::Button>("BtEmail");
  m_buttonRewardCode = Find<engine::Button>("BtRewardCode");
  m_inputCode = Find<engine::InputField>("InputCode");
  // The id label and its tap button are looked up under the same object name.
  UID = Find<engine::Text>("UserId");
  UIDBtn = Find<engine::Button>("UserId");
  if (m_buttonClose) AddClickEvent(m_buttonClose, [] { CurrentStateUI().ClosePop(); });
  if (m_buttonEmail) AddClickEvent(m_buttonEmail, [] { CurrentStateUI().PopSub<UISupport>(); });
  if (m_buttonRewardCode) AddClickEvent(m_buttonRewardCode, [this] { OnRewardCode(); });
  if (UIDBtn) AddClickEvent(UIDBtn, [this] { OnCopyId(); });
}

void UIContactUs::OnPreShow() {
  if (UID) UID->SetText("UID:" + AccountName());
}

void UIContactUs::OnCopyId() {
  Toast("Copy_Success");
  engine::Clipboard::SetText(AccountName());
}

void UIContactUs::Toast(const std::string& key) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(key, kToastSeconds);
}

void UIContactUs::TextToast(const std::string& text) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, kToastSeconds);
}

void UIContactUs::OnRewardCode() {
  const std::string code = Upper(m_inputCode ? m_inputCode->text() : std::string());
  // The length is counted in bytes and spaces are not trimmed, so eight spaces would pass the
  // length test; the blank test catches them. A code of seven characters such as "AB12CD3" is
  // refused.
  if (IsBlank(code) || code.size() < kMinCodeLength) {
    Toast(kCodeError);
    return;
  }
  const std::string developerCode = Upper(SupportSetting::Get().DeveloperCodeOf(MergeProjectSetting::CurrentCode()));
  // A project without a developer code yields "", which the length test rules out, so no input can
  // toggle the mode there.
  if (developerCode.size() >= kMinCodeLength && code == developerCode) {
    SwitchDevelopMode();
    return;
  }
  OpenRewardCode(code);
}

void UIContactUs::SwitchDevelopMode() {
  if (App::IsDevelopPackage()) {
    TextToast("Debug包无需开启");
    return;
  }
  App::SetDevelopMode(!App::DevelopMode());
  // The mode is read back after the change, so the toast and the analytics event follow the real
  // state. The event is sent for switching on, not for switching off.
  const bool on = App::DevelopMode();
  TextToast(on ? "已开启" : "已关闭");
  if (on)
    if (IEventAnalytics* analytics = Seam<IEventAnalytics>::Find()) analytics->OnOpenDev();
}

void UIContactUs::OpenRewardCode(const std::string& code) {
  ICloudLogin* cloud = Seam<ICloudLogin>::Find();
  // Without a login the code goes nowhere: the reason is logged and no toast appears.
  if (!cloud || !cloud->LoginSuccess()) {
    GameDebug::Log(kTag, "No Login!");
    return;
  }
  // The callbacks may come after the window closed: they touch no part of it.
  cloud->OpenRewardCode(
      code,
      [](const std::string& content) {
        // The seam is looked up when the answer arrives, not captured at the request, so a
        // provider that has gone by then counts as a refusal.
        IRewardCodeRewards* rewards = Seam<IRewardCodeRewards>::Find();
        return rewards && rewards->Check(content);
      },
      [](const std::string& content) {
        if (IRewardCodeRewards* rewards = Seam<IRewardCodeRewards>::Find()) rewards->Grant(content);
      },
      [](const std::string& error) {
        GameDebug::LogError(kTag, "兑换码不正确： " + error);
        Toast(kCodeError);
      });
}

}  // namespace lk
