// The timed notice: a text and one button that counts down five seconds before it can be pressed.
// The notice does not close itself; its action closes or replaces it.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

class UIGameNotice : public UIWindow {
 public:
  static constexpr float kWait = 5.0f;

  std::string GetUIName() override { return "UIGameNotice"; }
  void SetData(std::string_view tips, std::function<void()> onSure);

  std::function<void()> m_onSure;
  float m_duration = 0;

 protected:
  void OnCreate() override;
  void OnPreShow() override { m_duration = 0; }
  void OnUpdate() override;

 private:
  engine::Text* m_tips = nullptr;
  engine::Button* m_sure = nullptr;
  engine::Text* m_sureText = nullptr;
};

}  // namespace lk
