/*
 * Fills one reusable confirmation window and runs the caller's action when it is accepted.
 * PopConfirm stores the action, sets the picture and shows the window, either in place of the
 * current popup or above it. The action then waits in m_action for the sell button; the other
 * three buttons and the back key go straight to Close.
 */
#include "shell/windows/ui_second_confirmation.h"

#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

void UISecondConfirmation::OnCreate() {
  m_itemImg = Find<engine::Image>("ItemImg");
  m_textFront = Find<engine::Text>("TextFront");
  m_sellText = Find<engine::Text>("SellText");
  for (const char* name : {"ButtonClose", "CancelBtn", "UnderBtn"}) AddClickEvent(name, [this] { Close(); });
  AddClickEvent("SellBtn", [this] {
    SafeCall::Call(m_action);
    Close();
  });
}

void UISecondConfirmation::Close() { CurrentStateUI().ClosePop(); }

void UISecondConfirmation::OnBackKey() { Close(); }

void UISecondConfirmation::PopConfirm(std::string_view imgName, std::function<void()> action) {
  PopConfirm(imgName, "UISecondConfirmation_Contains", "UI_Btn_Sell", std::move(action), false);
}

void UISecondConfirmation::PopConfirm(std::string_view imgName, std::string_view tipLocalizationKey,
                                      std::string_view btnTextLocalizationKey, std::function<void()> action,
                                      bool popSub) {
  // Replaces the action of the previous request, so one window object can serve many callers and a
  // press runs the latest action.
  m_action = std::move(action);
  AppExtensions::SetSprite(m_itemImg, imgName);
  if (popSub)
    CurrentStateUI().PopSub(this);
  else
    CurrentStateUI().Pop(this);
  if (m_textFront) m_textFront->SetText(LocalizationManager::GetLocalizationStr(tipLocalizationKey));
  if (m_sellText) m_sellText->SetText(LocalizationManager::GetLocalizationStr(btnTextLocalizationKey));
}

}  // namespace lk
