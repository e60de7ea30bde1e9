// What the tutorial's steps and triggers ask of the economy above it: the daily deals' free
// energy, the shop window's scroll, the energy-booster explanation and the energy window's free
// chance. Unprovided (a build without the economy): no free energy is offered and those steps
// end at once without acting.
#pragma once
#include "framework/seams.h"

namespace lk {

class ITutorialEconomy {
 public:
  virtual ~ITutorialEconomy() = default;
  // The daily deals are open and today's free energy has not been taken.
  virtual bool DailyFreeEnergyOffered() = 0;
  // Scrolls the shop window's view to its top.
  virtual void ShopViewToTop() = 0;
  // Opens the energy-booster explanation window in its tutorial mode.
  virtual void ShowBoosterInfoTutorial() = 0;
  // The energy window's next show offers its energy for free.
  virtual void GiveFreeHeartChance() = 0;
};
LK_SEAM(ITutorialEconomy, "energy and shop");

}  // namespace lk
