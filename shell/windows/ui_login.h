// The login window: its one button enters the map. Shown once per start, when the start state has
// created the player's data and every manager.
#pragma once
#include <string>

#include "engine/ui_button.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UILogin : public UIWindow {
 public:
  static constexpr const char* kLoginTimes = "LoginTimes";
  static constexpr const char* kTraceLogined = "Trace_Logined";

  std::string GetUIName() override { return "UILogin"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnWindowShowOver() override;

  static int32_t LoginTimes();
  engine::Button* LoginButton() const { return m_loginBtn; }
  void OnLogin();

 private:
  engine::Button* m_loginBtn = nullptr;
  engine::GameObject* m_logo = nullptr;
  engine::Button* buttonService = nullptr;
  engine::Button* buttonPrivacy = nullptr;
};

}  // namespace lk
