// The account deletion: a second confirmation in which the player types a four-digit code shown on
// screen, then (with a cloud login) the account's whole-save cloud copy, its race records and its
// data on the server are deleted, everything stored on the device is wiped and the game quits.
#pragma once
#include <functional>
#include <memory>
#include <string>

#include "engine/ui_button.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UIDeleteAccount : public UIWindow {
 public:
  static constexpr float kToastSeconds = 2.0f;
  static constexpr float kLocalQuitDelay = 1.0f;
  static constexpr float kCloudQuitDelay = 0.5f;

  // Drives the panel "PanelReconfirm": the question with the code, the input field, sure and cancel.
  class UIReconfirm {
   public:
    UIReconfirm(UIDeleteAccount& window, engine::Transform* panel);
    void Show(std::function<void()> onSure, std::function<void()> onCancel);
    void Hide();
    const std::string& Code() const { return m_code; }
    void OnSure();
    void OnCancel();
    bool IsShown() const;
    // Four different digits in the drawn order; a code may begin with 0.
    static std::string DrawCode();

   private:
    void NewCode();

    engine::GameObject* m_panel = nullptr;
    engine::Text* m_textTips = nullptr;
    engine::InputField* m_inputCode = nullptr;
    std::function<void()> m_onSure;
    std::function<void()> m_onCancel;
    std::string m_code;
  };

  std::string GetUIName() override { return "UIDeleteAccount"; }
  void OnCreate() override;
  void OnPreShow() override;
  // The back key cancels as the cancel buttons do (the second confirmation's closes the window
  // too); while the deletion runs it does nothing, so the player never leaves it half done.
  void OnBackKey() override;

  UIReconfirm* Reconfirm() { return m_reconfirm.get(); }
  void DeleteAccount();

  // Deletes every key of the save store and the preference store and clears the bundle download
  // cache.
  static void WipeLocalData();

 private:
  static void OnCloudCleared();

  engine::Button* m_buttonSureDelete = nullptr;
  engine::Button* m_buttonCancelDelete = nullptr;
  engine::GameObject* m_panelWaiting = nullptr;
  std::unique_ptr<UIReconfirm> m_reconfirm;
};

}  // namespace lk
