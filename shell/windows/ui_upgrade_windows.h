// The notices of an app upgrade: the one that tells about the reward the map granted after the
// upgrade, and the one-time notice for players who had the game before this version, with its gift
// of 20 diamonds.
#pragma once
#include <string>

#include "ui/ui_window_manager.h"

namespace lk {

class UIUpgradeGift : public UIWindow {
 public:
  std::string GetUIName() override { return "UIUpgradeGift"; }
  void OnCreate() override;
  void OnBackKey() override;
};

class UILineChangeNotice : public UIWindow {
 public:
  static constexpr int32_t kDiamonds = 20;

  std::string GetUIName() override { return "UILineChangeNotice"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;
  void OnGet();

 private:
  // The button and the back key may both come before the popup replaces the notice: one pays.
  bool m_granted = false;
};

}  // namespace lk
