// The support mail: the player picks a topic and the device's mail application opens with a
// bracketed subject and a body of labelled diagnostic lines. Opened over the contact window.
#pragma once
#include <string>
#include <string_view>

#include "engine/ui_button.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UISupport : public UIWindow {
 public:
  static constexpr const char* kSeparator = "-------------------------------------------";

  std::string GetUIName() override { return "UISupport"; }
  void OnCreate() override;
  void OnBackKey() override;

  void SendSupport(std::string_view supportType);

  // The mail's parts from the current values.
  static std::string Subject(std::string_view supportType);
  static std::string Body(std::string_view supportType);
  // "mailto:{0}?subject={1}&body={2}" with every part escaped as a URI carries it.
  static std::string MailLink(std::string_view address, std::string_view subject, std::string_view body);
  static std::string EscapeUriPart(std::string_view text);

 private:
  engine::Button* m_buttonBack = nullptr;
  engine::Button* m_buttonClose = nullptr;
  engine::Button* m_buttonGeneral = nullptr;
  engine::Button* m_buttonRecharge = nullptr;
  engine::Button* m_buttonAccount = nullptr;
};

}  // namespace lk
