#include "shell/windows/ui_save_progress.h"

#include "framework/game_debug.h"
#include "shell/shell_seams.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {
void SetActive(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

// The settings page under this window shows the new sign-in state at once, so the player sees it
// without leaving the page.
void RefreshSettingBoard() {
  if (ISettingBoard* board = Seam<ISettingBoard>::Find()) board->Refresh();
}
}  // namespace

void UISaveProgress::OnCreate() {
  m_buttonClose = Find<engine::Button>("ButtonClose");
  m_panelLogin = Find<engine::GameObject>("PanelLogin");
  m_buttonApple = Find<engine::Button>("ButtonApple");
  m_buttonGoogle = Find<engine::Button>("ButtonGoogle");
  m_panelLoading = Find<engine::GameObject>("PanelLoading");
  m_panelSuccess = Find<engine::GameObject>("PanelSuccess");
  m_buttonContinue = Find<engine::Button>("ButtonContinue");
  m_panelFailed = Find<engine::GameObject>("PanelFailed");
  m_buttonRetry = Find<engine::Button>("ButtonRetry");
  if (m_buttonClose) AddClickEvent(m_buttonClose, [] { CurrentStateUI().ClosePop(); });
  if (m_buttonApple) AddClickEvent(m_buttonApple, [this] { OnClickApple(); });
  if (m_buttonGoogle) AddClickEvent(m_buttonGoogle, [this] { OnClickGoogle(); });
  if (m_buttonContinue) AddClickEvent(m_buttonContinue, [this] { OnClickContinue(); });
  if (m_buttonRetry) AddClickEvent(m_buttonRetry, [this] { OnClickRetry(); });
}

void UISaveProgress::OnPreShow() { RefreshView(); }

void UISaveProgress::OnBackKey() { CurrentStateUI().ClosePop(); }

void UISaveProgress::SetPanels(bool login, bool loading, bool success, bool failed) {
  SetActive(m_panelLogin, login);
  SetActive(m_panelLoading, loading);
  SetActive(m_panelSuccess, success);
  SetActive(m_panelFailed, failed);
}

void UISaveProgress::RefreshView() {
  SetPanels(true, false, false, false);
  if (m_buttonApple) m_buttonApple->gameObject()->SetActive(false);
  if (m_buttonGoogle) m_buttonGoogle->gameObject()->SetActive(true);
}

void UISaveProgress::OnClickGoogle() {
  SetActive(m_panelLoading, true);
  // A sign-in that ends after the window closed still switches the panels of the closed window;
  // the window object lives as long as the window manager, the token guards its end.
  auto token = AliveToken();
  auto alive = [this, token] { return StillAlive(token, this); };
  ICloudSave* save = Seam<ICloudSave>::Find();
  if (save) {
    save->SocialLogin(
        kGooglePlayGames,
        [this, alive] {
          if (alive()) OnLoginSuccess();
        },
        [this, alive] {
          if (alive()) OnLoginFail();
        });
  }
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find())
    analytics->TraceDictionary("T03", {{"I", kGooglePlayLoginType}});
  // Without the social login nothing can sign in.
  if (!save) OnLoginFail();
}

void UISaveProgress::OnLoginSuccess() {
  SetPanels(false, false, true, false);
  RefreshSettingBoard();
  if (ICloudSave* save = Seam<ICloudSave>::Find()) save->SetNeedSyncToClient(true, [](bool) {});
}

void UISaveProgress::OnLoginFail() {
  SetPanels(false, false, false, true);
  RefreshSettingBoard();
}

void UISaveProgress::OnClickContinue() { CurrentStateUI().ClosePop(); }

void UISaveProgress::OnClickRetry() {
  RefreshView();
  OnClickGoogle();
}

}  // namespace lk
