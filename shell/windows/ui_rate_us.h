// The request to rate the game: a star rating (first board), a plain request to rate in the store
// (second board) or the same request with 300 coins (third board). The answer is kept in the save
// store under "RateStar" and "RatedUser", which decide whether the game asks again.
#pragma once
#include <array>
#include <string>

#include "engine/legacy_animation.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace lk {

// What the rating needs of the adverts, the reward pipeline and the infinite-reward offer.
// Unprovided: no cooldown to restart, no coins to pay and no offer that is due.
class IRateUsNeighbours {
 public:
  virtual ~IRateUsNeighbours() = default;
  // Restarts the interstitial adverts' cooldown from now.
  virtual void ExtendInsertAdPlayTime() = 0;
  // Pays `coins` with the source "GoldRate", refreshing the currency panel when the popup closes.
  virtual void GrantGoldRate(int32_t coins) = 0;
  // The infinite-reward offer is active and has not been shown today.
  virtual bool InfiniteRewardDue() = 0;
  virtual void PopInfiniteReward() = 0;
};
LK_SEAM(IRateUsNeighbours, "energy, shop and offers");

class UIRateUs : public UIWindow {
 public:
  static constexpr const char* kAtlasBundle = "ui/ui_rateus";
  static constexpr const char* kRateStar = "RateStar";
  static constexpr const char* kRatedUser = "RatedUser";
  static constexpr double kCloseButtonWait = 3.0;
  static constexpr int32_t kGoldRateCoins = 300;

  std::string GetUIName() override { return "UIRateUs"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnShowOver() override;
  void OnUpdate() override;
  void OnBackKey() override;

  void OnClickStar(int index);
  void OnFirstClickRate();
  void OnSecondClickRate();
  void OnThirdClickRate();

  int m_currentStar = 0;
  bool m_clickedStar = false;
  double m_time = 0;
  bool m_countDown = false;

 private:
  void Leave();
  void OpenStore();

  engine::GameObject* m_firstBoard = nullptr;
  engine::GameObject* m_secondBoard = nullptr;
  engine::GameObject* m_thirdBoard = nullptr;
  engine::LegacyAnimation* m_idle = nullptr;
  engine::GameObject* m_hand = nullptr;
  engine::Button* m_closeBtn1 = nullptr;
  engine::Text* m_rateText1 = nullptr;
  std::array<engine::Button*, 5> starBtns{};
  std::array<engine::Button*, 5> starBgs{};
  std::array<engine::Image*, 5> starImgs{};
};

}  // namespace lk
