// Small windows around privacy and adverts: the terms and privacy policy with the consent to
// personalised adverts, the note that tracking limits the adverts, the guide to switching
// advertising tracking on, and the stand-in for an advert during development.
#pragma once
#include <functional>
#include <string>

#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "ui/ui_window_manager.h"

namespace lk {

class UIPrivacyPolicy : public UIWindow {
 public:
  static constexpr const char* kConsentKey = "AdsGdpr";

  std::string GetUIName() override { return "UIPrivacyPolicy"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  void SetPrivacyPolicy(bool gdpr, std::string service, std::string privacy);
  void OnAccept();
  void OnClose();

  bool isGdpr = false;
  std::string urlService;
  std::string urlPrivacy;

 private:
  engine::Button* m_buttonClose = nullptr;
};

class UIIOSGoToTracking : public UIWindow {
 public:
  static constexpr const char* kTrackKey = "TrackLAT";

  std::string GetUIName() override { return "UIIOSGoToTracking"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnOK();

  bool m_isTracking = false;
};

class UIOpenIDFA : public UIWindow {
 public:
  std::string GetUIName() override { return "UIOpenIDFA"; }
  void OnCreate() override;
  void OnPreShow() override;

  void ShowTips() { Show(); }
  void HideTips() { Hide(); }

 private:
  engine::Image* m_icon = nullptr;
  engine::Text* m_tips = nullptr;
};

class UIMockADS : public UIWindow {
 public:
  std::string GetUIName() override { return "UIMockADS"; }
  void OnCreate() override;
  void OnPreHide() override;

  // Shows the stand-in for the advert placement `ads`; `callback` runs once when it goes.
  void MockADS(const std::string& ads, std::function<void()> callback);

 private:
  engine::Text* m_msg = nullptr;
  std::function<void()> m_callback;
};

}  // namespace lk
