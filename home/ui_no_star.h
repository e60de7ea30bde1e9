// The two small notices of the home: the no-star window, which sends a player short of stars to
// the merge board where stars are earned, and the all-rooms-finished window shown after the
// last room, which the first time can only be closed after a short countdown.
#pragma once
#include <string>

#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

class UINoStar : public UIWindow {
 public:
  std::string GetUIName() override { return "UINoStar"; }
  void OnPlay();

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
};

class UIFinishAllRoom : public UIWindow {
 public:
  static constexpr const char* kShownKey = "ShownUIFinishAllRoom";
  std::string GetUIName() override { return "UIFinishAllRoom"; }
  bool CanQuit() const { return canQuit; }
  engine::Text* CountDownText() const { return countDown; }

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnUpdate() override;
  void OnBackKey() override;

 private:
  void SetClosable(bool closable);

  engine::Button* btnGo = nullptr;
  engine::Transform* gray = nullptr;
  engine::Text* countDown = nullptr;
  bool canQuit = false;
  bool playCountDown = false;
  bool startCountDown = false;
  float startTime = 0;
  float duration = 6;
};

}  // namespace lk
