// The invitation to sign in with Google Play Games so that the game is backed up to the cloud:
// a login, loading, success and failed panel that follow the sign-in; a success asks the cloud
// save for a check whether its copy should replace the local save.
#pragma once
#include <string>

#include "engine/ui_button.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UISaveProgress : public UIWindow {
 public:
  static constexpr int kGooglePlayGames = 2;
  // The trace service's login type of Google Play.
  static constexpr const char* kGooglePlayLoginType = "1";

  std::string GetUIName() override { return "UISaveProgress"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  void RefreshView();
  void OnClickApple() {}
  void OnClickGoogle();
  void OnClickContinue();
  void OnClickRetry();
  void OnLoginSuccess();
  void OnLoginFail();

 private:
  void SetPanels(bool login, bool loading, bool success, bool failed);

  engine::Button* m_buttonClose = nullptr;
  engine::GameObject* m_panelLogin = nullptr;
  engine::Button* m_buttonApple = nullptr;
  engine::Button* m_buttonGoogle = nullptr;
  engine::GameObject* m_panelLoading = nullptr;
  engine::GameObject* m_panelSuccess = nullptr;
  engine::Button* m_buttonContinue = nullptr;
  engine::GameObject* m_panelFailed = nullptr;
  engine::Button* m_buttonRetry = nullptr;
};

}  // namespace lk
