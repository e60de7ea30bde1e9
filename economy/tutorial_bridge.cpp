/*
 * Gives the tutorial a narrow way into the economy: each call is passed on to the daily deals or
 * to a shop, booster or energy window, and does nothing when the window manager or window is
 * missing.
 */
#include "economy/tutorial_bridge.h"

#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/shop_windows.h"
#include "shell/windows/state_ui_access.h"
#include "tutorial/tutorial_seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

class TutorialEconomy : public ITutorialEconomy {
 public:
  bool DailyFreeEnergyOffered() override {
    return DailyRewardManager::IsActive() && DailyRewardManager::CanGetFreeEnergy();
  }
  void ShopViewToTop() override {
    if (UIShop* shop = Window<UIShop>()) shop->SetTop();
  }
  void ShowBoosterInfoTutorial() override {
    if (UIWindowManager::Instance) UIEnergyBoosterInfo::ShowFTUEMode();
  }
  void GiveFreeHeartChance() override {
    if (UIGetMoreHeart* window = Window<UIGetMoreHeart>()) window->SetFreeChance();
  }

 private:
  template <typename W>
  static W* Window() {
    return UIWindowManager::Instance ? CurrentStateUI().Get<W>() : nullptr;
  }
};

}  // namespace

void RegisterEconomyWithTutorial() {
  // The seam is given a reference, so the object is static and stays alive after this function
  // returns.
  static TutorialEconomy economy;
  Seam<ITutorialEconomy>::Install(economy);
}

}  // namespace lk
