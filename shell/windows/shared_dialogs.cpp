/*
 * Lets callers show a toast or a two-button message box without handling the windows themselves.
 * Both functions fetch their window from the current state's UI and log an error instead of
 * showing anything when there is none.
 */
#include "shell/windows/shared_dialogs.h"

#include <string>
#include <utility>

#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {
// Before the application has made its window manager there is no window to show.
template <typename W>
W* Window() {
  // The manager is tested first, so CurrentStateUI is not called before it exists.
  return UIWindowManager::Instance ? CurrentStateUI().Get<W>() : nullptr;
}
}  // namespace

void ShowLocalizationTips(std::string_view key, float seconds) {
  if (auto* tips = Window<UIGameTips>())
    tips->ShowLocalizationTips(key, seconds);
  else
    GameDebug::LogError("SharedDialogs", "no toast window for " + std::string(key));
}

void ShowMessageBox(std::string_view title, std::string_view text, std::string_view left, std::string_view right,
                    std::function<void()> onRight) {
  auto* box = Window<UIMessageBox>();
  if (!box) {
    GameDebug::LogError("SharedDialogs", "no message box window for " + std::string(title));
    return;
  }
  using L = LocalizationManager;
  // Title, text and both labels are localization keys, translated here. Only the right button gets
  // a callback; the left one is given none.
  box->SetTitle(L::GetLocalizationStr(title))
      ->SetTips(L::GetLocalizationStr(text))
      ->SetLeftButton(nullptr, L::GetLocalizationStr(left))
      ->SetRightButton(std::move(onRight), L::GetLocalizationStr(right));
  box->ShowMessage();
}

}  // namespace lk
