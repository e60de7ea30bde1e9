/*
 * Binds three buttons of the settings page to the system windows they pop, through one template
 * that takes the window type and the button's name.
 */
#include "hud/setting_board_windows.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "hud/hud_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_change_language.h"
#include "shell/windows/ui_contact_us.h"
#include "shell/windows/ui_delete_account.h"
#include "ui/ui_window_manager.h"
#include "ui/window_parts.h"

namespace lk {

namespace {

using window_parts::Part;

template <typename T>
void BindPop(engine::Transform* board, const char* name) {
  engine::Button* button = Part<engine::Button>(board, name);
  if (!button) return;  // a page without this button offers no way to the window
  // The lambda captures nothing and asks for the current state's UI on each tap, so the binding
  // holds no UI from the time it was made.
  HudManager::AddClickEvent(
      button, [] { CurrentStateUI().Pop<T>(); }, true);
}
}  // namespace

void BindSettingBoardWindows(engine::Transform* settingBoard) {
  if (!settingBoard) return;
  BindPop<UIChangeLanguage>(settingBoard, "LanguageBtn");
  BindPop<UIContactUs>(settingBoard, "SupportBtn");
  BindPop<UIDeleteAccount>(settingBoard, "ButtonDeleteProgress");
}

}  // namespace lk
