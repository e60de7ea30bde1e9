/*
 * Leads the player from the delete button through a typed code to the deletion itself. With a
 * cloud login the server is cleared first and the device is wiped once that succeeds; without one
 * the wipe starts at once. Both ways end in a delayed quit. A failed server clear wipes nothing,
 * takes down the waiting panel and lets the player try again.
 */
#include "shell/windows/ui_delete_account.h"

#include <vector>

#include "engine/launch.h"
#include "engine/prefs.h"
#include "engine/random.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/timer.h"
#include "shell/global_vars.h"
#include "shell/windows/cloud_login_seam.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"

namespace lk {

namespace {
constexpr const char* kTag = "UIDeleteAccount";

void Toast(std::string_view key) {
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>())
    tips->ShowLocalizationTips(key, UIDeleteAccount::kToastSeconds);
}

void QuitLater(float seconds) {
  // The callback captures nothing, so the quit does not depend on the window still existing.
  Timer::AddDelayFunc(seconds, [] {
    GameDebug::Log(kTag, "the game quits after the deletion");
    engine::RequestQuit();
  });
}

void SetActive(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}
}  // namespace

// ---- UIReconfirm ----------------------------------------------------------------------------

UIDeleteAccount::UIReconfirm::UIReconfirm(UIDeleteAccount& window, engine::Transform* panel)
    : m_panel(panel ? panel->gameObject() : nullptr) {
  // Without a panel the pointers stay null: IsShown then answers false, and Show just stores its
  // callbacks and draws a code.
  if (!panel) return;
  // The unnamed second argument carries the type T for deduction; its null value is not read.
  auto component = [panel]<typename T>(const char* name, T*) -> T* {
    engine::Transform* t = UIWindow::Find(name, panel);
    return t ? t->gameObject()->GetComponent<T>() : nullptr;
  };
  m_textTips = component("TextTips", static_cast<engine::Text*>(nullptr));
  m_inputCode = component("InputCode", static_cast<engine::InputField*>(nullptr));
  if (auto* sure = component("ButtonSure", static_cast<engine::Button*>(nullptr)))
    window.AddClickEvent(sure, [this] { OnSure(); });
  if (auto* cancel = component("ButtonCancel", static_cast<engine::Button*>(nullptr)))
    window.AddClickEvent(cancel, [this] { OnCancel(); });
}

std::string UIDeleteAccount::UIReconfirm::DrawCode() {
  std::vector<char> digits{'0', '1', '2', '3', '4', '5', '6', '7', '8', '9'};
  std::string code;
  for (int i = 0; i < 4; ++i) {
    // Used as an index, so the drawn value must stay below the current size.
    const int at = engine::Random::Range(0, static_cast<int>(digits.size()));
    code += digits[at];
    // Removing the drawn digit keeps the four digits different. If index 3 is drawn twice, the
    // first draw gives '3' and the second '4', which has moved into its place.
    digits.erase(digits.begin() + at);
  }
  return code;
}

void UIDeleteAccount::UIReconfirm::NewCode() {
  m_code = DrawCode();
  // The field is emptied with each new code, so digits typed for the previous one do not linger.
  if (m_inputCode) m_inputCode->SetText("");
  if (m_textTips) {
    std::string tip = LocalizationManager::GetLocalizationStr("UI_ReconfirmTip");
    const size_t at = tip.find("{0}");
    // A table without the question still shows the code: without it nobody could confirm.
    if (at != std::string::npos)
      tip.replace(at, 3, m_code);
    else
      tip += " " + m_code;
    m_textTips->SetText(tip);
  }
}

void UIDeleteAccount::UIReconfirm::Show(std::function<void()> onSure, std::function<void()> onCancel) {
  m_onSure = std::move(onSure);
  m_onCancel = std::move(onCancel);
  NewCode();
  SetActive(m_panel, true);
}

void UIDeleteAccount::UIReconfirm::Hide() { SetActive(m_panel, false); }

bool UIDeleteAccount::UIReconfirm::IsShown() const { return m_panel && m_panel->activeSelf(); }

void UIDeleteAccount::UIReconfirm::OnSure() {
  const std::string typed = m_inputCode ? m_inputCode->text() : std::string();
  // Before the first Show the code is empty and would equal an empty input, so an empty code is
  // refused outright.
  if (!m_code.empty() && typed == m_code) {
    // The action runs before the panel hides, so the waiting panel raised by DeleteAccount is
    // already up when this one goes.
    if (m_onSure) m_onSure();
    Hide();
    return;
  }
  // A wrong entry costs the code: a fresh one is drawn, so each code gets a single try.
  NewCode();
  Toast("UI_Validate_Error");
}

void UIDeleteAccount::UIReconfirm::OnCancel() {
  if (m_onCancel) m_onCancel();
  Hide();
}

// ---- UIDeleteAccount ------------------------------------------------------------------------

void UIDeleteAccount::OnCreate() {
  m_buttonSureDelete = Find<engine::Button>("ButtonSureDelete");
  m_buttonCancelDelete = Find<engine::Button>("ButtonCancelDelete");
  m_panelWaiting = Find<engine::GameObject>("PanelWaiting");
  // Created even when the panel is not found, because the click handler below uses m_reconfirm
  // without a null check.
  m_reconfirm = std::make_unique<UIReconfirm>(*this, Find<engine::Transform>("PanelReconfirm"));
  if (m_buttonSureDelete)
    AddClickEvent(m_buttonSureDelete,
                  [this] { m_reconfirm->Show([this] { DeleteAccount(); }, [] { CurrentStateUI().ClosePop(); }); });
  if (m_buttonCancelDelete) AddClickEvent(m_buttonCancelDelete, [] { CurrentStateUI().ClosePop(); });
}

void UIDeleteAccount::OnBackKey() {
  if (m_panelWaiting && m_panelWaiting->activeSelf()) return;
  if (m_reconfirm && m_reconfirm->IsShown())
    m_reconfirm->OnCancel();
  else
    CurrentStateUI().ClosePop();
}

void UIDeleteAccount::OnPreShow() {
  // Clears what an earlier visit may have left up, so the window opens on its first question.
  if (m_reconfirm) m_reconfirm->Hide();
  SetActive(m_panelWaiting, false);
}

void UIDeleteAccount::WipeLocalData() {
  DB::DeleteAll();
  engine::Prefs::Get().DeleteAll();
  // Saved explicitly, so that the emptied preferences are written out before the quit that
  // follows.
  engine::Prefs::Get().Save();
  GameBundleManager::ClearCache();
  GameDebug::Log("GameEditorSetting", "Clear Cache!");
}

void UIDeleteAccount::DeleteAccount() {
  SetActive(m_panelWaiting, true);
  // Raised before any data is touched. On success this class leaves it set until the game quits;
  // the failure callback lowers it.
  GlobalVars::IsClearingData = true;
  ICloudLogin* cloud = Seam<ICloudLogin>::Find();
  if (!cloud || !cloud->LoginSuccess()) {
    WipeLocalData();
    QuitLater(kLocalQuitDelay);
    return;
  }
  const std::string account = cloud->Account();
  auto token = AliveToken();
  cloud->ClearUser(
      account, [] { OnCloudCleared(); },
      [this, token] {
        // The flag is global and has to be lowered even if the window has gone; the panel belongs
        // to the window, so it is touched after the alive check.
        GlobalVars::IsClearingData = false;
        if (StillAlive(token, this)) SetActive(m_panelWaiting, false);
        Toast("UI_DeleteAccountFailed");
      });
}

// Static, and passed on without `this`, so the wipe and the quit go ahead even if the window was
// closed while the server worked.
void UIDeleteAccount::OnCloudCleared() {
  // The cloud copy and the race records went before the server clear; the device follows.
  WipeLocalData();
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips("Delete Data Success!", kToastSeconds);
  QuitLater(kCloudQuitDelay);
}

}  // namespace lk
