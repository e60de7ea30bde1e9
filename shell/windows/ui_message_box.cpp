#include "shell/windows/ui_message_box.h"

#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"

namespace lk {
namespace {
bool IsBlank(std::string_view s) {
  for (char c : s)
    if (c != ' ' && c != '\t' && c != '\n' && c != '\r' && c != '\f' && c != '\v') return false;
  return true;
}
}  // namespace

std::string DialogCaption(std::string_view text, std::string_view defaultKey, bool blankIsEmpty) {
  if (text.empty() || (blankIsEmpty && IsBlank(text))) return LocalizationManager::GetLocalizationStr(defaultKey);
  return std::string(text);
}

void SetTextIfChanged(engine::Text* target, std::string_view text) {
  if (target && target->text() != text) target->SetText(text);
}

void UIMessageBox::OnCreate() {
  m_title = Find<engine::Text>("TextTitle");
  m_tips = Find<engine::Text>("TextTips");
  m_left = Find<engine::Button>("ButtonLeft");
  m_right = Find<engine::Button>("ButtonRight");
  m_center = Find<engine::Button>("ButtonCenter");
  m_leftText = m_left ? GetChildComponent<engine::Text>("Text", m_left->transform()) : nullptr;
  m_rightText = m_right ? GetChildComponent<engine::Text>("Text", m_right->transform()) : nullptr;
  m_centerText = m_center ? GetChildComponent<engine::Text>("Text", m_center->transform()) : nullptr;
  AddClickEvent(m_left, [this] { Press(&onLeftClick, false); });
  AddClickEvent(m_right, [this] { Press(&onRightClick, false); });
  AddClickEvent(m_center, [this] { Press(&onCenterClick, true); });
}

void UIMessageBox::Press(std::function<void()>* action, bool runCallbacks) {
  SetOnHideOver([this, action, runCallbacks] {
    SafeCall::Call(*action);
    if (!runCallbacks) return;
    auto callbacks = std::move(callbackMap);
    callbackMap.clear();
    for (auto& [key, cb] : callbacks) SafeCall::Call(cb);
  });
  Hide();
}

void UIMessageBox::OnBackKey() { Hide(); }

UIMessageBox* UIMessageBox::SetTitle(std::string_view title) {
  SetTextIfChanged(m_title, DialogCaption(title, "UI_Message"));
  return this;
}

UIMessageBox* UIMessageBox::SetTips(std::string_view tips) {
  SetTextIfChanged(m_tips, tips);
  return this;
}

UIMessageBox* UIMessageBox::SetLeftButton(std::function<void()> action, std::string_view text) {
  onLeftClick = std::move(action);
  SetTextIfChanged(m_leftText, DialogCaption(text, "UI_Btn_Cancel"));
  AppExtensions::SetActive(m_left, true);
  AppExtensions::SetActive(m_center, false);
  return this;
}

UIMessageBox* UIMessageBox::SetRightButton(std::function<void()> action, std::string_view text) {
  onRightClick = std::move(action);
  SetTextIfChanged(m_rightText, DialogCaption(text, "UI_Btn_OK"));
  AppExtensions::SetActive(m_right, true);
  AppExtensions::SetActive(m_center, false);
  return this;
}

UIMessageBox* UIMessageBox::SetCenterButton(std::function<void()> action, std::string_view text) {
  onCenterClick = std::move(action);
  SetTextIfChanged(m_centerText, DialogCaption(text, "UI_Btn_OK"));
  AppExtensions::SetActive(m_center, true);
  AppExtensions::SetActive(m_left, false);
  AppExtensions::SetActive(m_right, false);
  return this;
}

UIMessageBox* UIMessageBox::SetNoButton() {
  AppExtensions::SetActive(m_left, false);
  AppExtensions::SetActive(m_right, false);
  AppExtensions::SetActive(m_center, false);
  return this;
}

UIMessageBox* UIMessageBox::AddCallback(std::string_view key, std::function<void()> callback) {
  for (auto& [k, cb] : callbackMap)
    if (k == key) return this;
  callbackMap.emplace_back(std::string(key), std::move(callback));
  return this;
}

void UIMessageBox::ShowMessage() { Show(); }

}  // namespace lk
