#include "hud/setting_board_windows.h"

#include "engine/object.h"
#include "engine/ui_button.h"
#include "hud/hud_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_change_language.h"
#include "shell/windows/ui_contact_us.h"
#include "shell/windows/ui_delete_account.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {
engine::Button* ButtonUnder(engine::Transform* board, const char* name) {
  engine::Transform* t = board ? UIWindowManager::UIWindow::Find(name, board) : nullptr;
  return t ? t->gameObject()->GetComponent<engine::Button>() : nullptr;
}

template <typename T>
void BindPop(engine::Transform* board, const char* name) {
  engine::Button* button = ButtonUnder(board, name);
  if (!button) return;  // a page without this button offers no way to the window
  HudManager::AddClickEvent(button, [] { CurrentStateUI().Pop<T>(); }, true);
}
}  // namespace

void BindSettingBoardWindows(engine::Transform* settingBoard) {
  if (!settingBoard) return;
  BindPop<UIChangeLanguage>(settingBoard, "LanguageBtn");
  BindPop<UIContactUs>(settingBoard, "SupportBtn");
  BindPop<UIDeleteAccount>(settingBoard, "ButtonDeleteProgress");
}

}  // namespace lk
