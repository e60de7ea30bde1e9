// The contact window of the settings: the player's cloud account id (a tap copies it), the way to
// the support mail, and the code box that redeems the operators' reward codes or switches
// developer mode with the build's developer code.
#pragma once
#include <string>

#include "engine/ui_button.h"
#include "engine/ui_input_field.h"
#include "engine/ui_text.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

// Reads and pays the content of a reward code. Unprovided, no content is readable, so no code is
// spent and nothing is paid.
class IRewardCodeRewards {
 public:
  virtual ~IRewardCodeRewards() = default;
  // Whether the content reads as a reward code's content (an unreadable one is logged).
  virtual bool Check(const std::string& content) = 0;
  // Pays a content that Check accepted: the battle pass ticket to a player without it, then the
  // rewards with the source "Reissue_Reward", with the reward popup when they show anything.
  virtual void Grant(const std::string& content) = 0;
};
LK_SEAM(IRewardCodeRewards, "reward pipeline");

class UIContactUs : public UIWindow {
 public:
  static constexpr const char* kTag = "UIContactUs";
  static constexpr const char* kCodeError = "UIContactUs_CodeError";
  static constexpr size_t kMinCodeLength = 8;
  static constexpr float kToastSeconds = 2.0f;

  std::string GetUIName() override { return "UIContactUs"; }
  void OnCreate() override;
  void OnPreShow() override;
  // The window has no back key of its own: it stays open.
  void OnBackKey() override {}

  void OnRewardCode();
  void OpenRewardCode(const std::string& code);
  void OnCopyId();

 private:
  static void Toast(const std::string& key);
  static void TextToast(const std::string& text);
  void SwitchDevelopMode();

  engine::Button* m_buttonClose = nullptr;
  engine::Button* m_buttonEmail = nullptr;
  engine::Button* m_buttonRewardCode = nullptr;
  engine::InputField* m_inputCode = nullptr;
  engine::Text* UID = nullptr;
  engine::Button* UIDBtn = nullptr;
};

}  // namespace lk
