// What the generator baskets need of the board's windows, and the player of the icons that fly
// into a basket while it gathers its generators.
#pragma once
#include <functional>
#include <string>
#include "framework/seams.h"

#include "engine/math.h"

namespace lk {

// The menu's bag button and the item bar's basket panel. Unregistered: the bag button sits at
// the origin and no panel is redrawn.
class IBasketWindows {
 public:
  virtual ~IBasketWindows() = default;
  virtual engine::Vector3 GetBagBtnPos() = 0;  // UIMergeMenu
  virtual void RefreshBasketBoard() = 0;       // UIMergeItemBar
};
LK_SEAM(IBasketWindows, "item bar and side menu");

// One icon flying from a cell or the bag button to the basket; `onComplete` runs once it lands.
struct BasketFlight {
  std::string icon;
  engine::Vector3 from;
  engine::Vector3 to;
  std::function<void()> onComplete;
};

// Plays the gathering flights. Unregistered: the board's own player, a pooled "Effect_CollectFly"
// carried by the agile "CollectElement"; a flight that cannot be shown lands at once.
class IBasketFlightPlayer {
 public:
  virtual ~IBasketFlightPlayer() = default;
  virtual void Play(BasketFlight flight) = 0;
};
LK_SEAM(IBasketFlightPlayer, "board view");

}  // namespace lk
