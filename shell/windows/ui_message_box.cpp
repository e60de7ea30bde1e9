/*
 * Implements a message box that is set up through chained calls and then shown, together with the
 * caption and button helpers it is built on. The setters store the actions and switch the matching
 * buttons on. A tap goes through Press, which hides the window first and runs the stored action
 * once the hide is over. The keyed callbacks run only after the center button.
 */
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

// An empty text takes the localized default. A text of spaces does so only with blankIsEmpty;
// otherwise it is kept as it is.
std::string DialogCaption(std::string_view text, std::string_view defaultKey, bool blankIsEmpty) {
  if (text.empty() || (blankIsEmpty && IsBlank(text))) return LocalizationManager::GetLocalizationStr(defaultKey);
  return std::string(text);
}

// Accepts a null target, so a template may leave a label out. Equal text is not set again.
void SetTextIfChanged(engine::Text* target, std::string_view text) {
  if (target && target->text() != text) target->SetText(text);
}

// Leaves the right button alone, so ShowLeft and ShowRight in either order give a two-button box.
// The center button excludes both.
void DialogButtons::ShowLeft(std::string_view caption) {
  SetTextIfChanged(leftText, caption);
  AppExtensions::SetActive(left, true);
  AppExtensions::SetActive(center, false);
}

void DialogButtons::ShowRight(std::string_view caption) {
  SetTextIfChanged(rightText, caption);
  AppExtensions::SetActive(right, true);
  AppExtensions::SetActive(center, false);
}

void DialogButtons::ShowCenter(std::string_view caption) {
  SetTextIfChanged(centerText, caption);
  AppExtensions::SetActive(center, true);
  AppExtensions::SetActive(left, false);
  AppExtensions::SetActive(right, false);
}

void DialogButtons::ShowNone() {
  AppExtensions::SetActive(left, false);
  AppExtensions::SetActive(right, false);
  AppExtensions::SetActive(center, false);
}

// The first callback for a key wins and a later one is dropped. The vector keeps them in the order
// they were added, which is the order they run in.
void AddDialogCallback(std::vector<std::pair<std::string, std::function<void()>>>& callbackMap, std::string_view key,
                       std::function<void()> callback) {
  for (auto& [k, cb] : callbackMap)
    if (k == key) return;
  callbackMap.emplace_back(std::string(key), std::move(callback));
}

void UIMessageBox::OnCreate() {
  m_title = Find<engine::Text>("TextTitle");
  m_tips = Find<engine::Text>("TextTips");
  DialogButtons& b = m_buttons;
  b.left = Find<engine::Button>("ButtonLeft");
  b.right = Find<engine::Button>("ButtonRight");
  b.center = Find<engine::Button>("ButtonCenter");
  // The lookup starts at each button because all three captions share the child name "Text".
  b.leftText = b.left ? GetChildComponent<engine::Text>("Text", b.left->transform()) : nullptr;
  b.rightText = b.right ? GetChildComponent<engine::Text>("Text", b.right->transform()) : nullptr;
  b.centerText = b.center ? GetChildComponent<engine::Text>("Text", b.center->transform()) : nullptr;
  AddClickEvent(b.left, [this] { Press(&onLeftClick, false); });
  AddClickEvent(b.right, [this] { Press(&onRightClick, false); });
  AddClickEvent(b.center, [this] { Press(&onCenterClick, true); });
}

// Takes a pointer to the member, so the action is read when the hide ends, not at the tap. The
// hook is set before Hide so that it is in place when the hide finishes.
void UIMessageBox::Press(std::function<void()>* action, bool runCallbacks) {
  SetOnHideOver([this, action, runCallbacks] {
    SafeCall::Call(*action);
    if (!runCallbacks) return;
    // Moves the list out before running it, so a callback that adds another does not change the
    // vector being walked. Each callback runs once.
    auto callbacks = std::move(callbackMap);
    callbackMap.clear();
    for (auto& [key, cb] : callbacks) SafeCall::Call(cb);
  });
  Hide();
}

// Closes the box without going through Press, so this path sets up no button action or callbacks.
void UIMessageBox::OnBackKey() { Hide(); }

UIMessageBox* UIMessageBox::SetTitle(std::string_view title) {
  SetTextIfChanged(m_title, DialogCaption(title, "UI_Message"));
  return this;
}

// Has no default, unlike the title: an empty string clears the label.
UIMessageBox* UIMessageBox::SetTips(std::string_view tips) {
  SetTextIfChanged(m_tips, tips);
  return this;
}

UIMessageBox* UIMessageBox::SetLeftButton(std::function<void()> action, std::string_view text) {
  onLeftClick = std::move(action);
  m_buttons.ShowLeft(DialogCaption(text, "UI_Btn_Cancel"));
  return this;
}

UIMessageBox* UIMessageBox::SetRightButton(std::function<void()> action, std::string_view text) {
  onRightClick = std::move(action);
  m_buttons.ShowRight(DialogCaption(text, "UI_Btn_OK"));
  return this;
}

// Replaces a left and right pair on screen, though their stored actions remain.
UIMessageBox* UIMessageBox::SetCenterButton(std::function<void()> action, std::string_view text) {
  onCenterClick = std::move(action);
  m_buttons.ShowCenter(DialogCaption(text, "UI_Btn_OK"));
  return this;
}

// Hides the buttons only; the back key still closes the box.
UIMessageBox* UIMessageBox::SetNoButton() {
  m_buttons.ShowNone();
  return this;
}

UIMessageBox* UIMessageBox::AddCallback(std::string_view key, std::function<void()> callback) {
  AddDialogCallback(callbackMap, key, std::move(callback));
  return this;
}

void UIMessageBox::ShowMessage() { Show(); }

}  // namespace lk
