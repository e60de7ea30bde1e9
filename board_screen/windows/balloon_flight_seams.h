// The hot-air balloon on the side menu's path. The menu drives the flight (position over time)
// and answers the balloon's feature, built above the board screen, at each step. Unprovided: no
// balloon exists, so nothing is placed and a flight that ends opens nothing.
#pragma once
#include "engine/math.h"
#include "framework/seams.h"

namespace lk {

class IMenuBalloon {
 public:
  virtual ~IMenuBalloon() = default;
  virtual void SetBalloonPos(engine::Vector3 world) = 0;  // HotAirBalloonManager.SetBalloonPos
  virtual engine::Vector3 GetBalloonPos() = 0;            // zero while there is no balloon
  virtual void BalloonVanish() = 0;
  // The basket's action: the offer window.
  virtual void OnClickBalloon() = 0;
};
LK_SEAM(IMenuBalloon, "hot-air balloon");

}  // namespace lk
