// What the map popup queue, the shortfall chain and the ad counter need of features above this
// layer: the offers (energy, shop and offers), the seasonal events that open on the map, the
// cloud-save login prompt and the ad service. Unprovided, each answers "nothing to open" (every
// condition false, no window) and the ad service counts as never ready.
#pragma once
#include <functional>
#include <string_view>

#include "framework/seams.h"

namespace lk {

// The offers: their open and once-a-day rules, and their windows.
class IPopOffers {
 public:
  virtual ~IPopOffers() = default;
  virtual bool StarterGiftCanBuy() = 0;
  virtual bool StarterGiftPopedToday() = 0;
  virtual bool NoviceGiftActive() = 0;
  virtual bool NoviceGiftPoped() = 0;
  virtual bool EnergyGiftCanBuy() = 0;
  virtual bool BattlePassActive() = 0;
  virtual bool BattlePassPaid() = 0;
  virtual bool WeeklyGiftActive() = 0;
  virtual bool WeeklyGiftBoughtToday() = 0;
  virtual bool WeeklyGiftNeedPop() = 0;
  // Today's weekly gift window, stacked over the current popup or replacing it.
  virtual void WeeklyGiftPop(bool popSub) = 0;
  virtual bool PiggyBankActive() = 0;
  virtual float PiggyBankProgress() = 0;
  virtual bool PiggyBankMaxLevel() = 0;
  virtual bool PiggyBankNeedPopTip() = 0;
  virtual bool EnergyBoosterNeedPop() = 0;
  // Opens an offer window by its name ("UIStarterGift", "UIShop", ...): stacked over the current
  // popup (`popSub`) or replacing it.
  virtual void PopOffer(std::string_view window, bool popSub) = 0;
};
LK_SEAM(IPopOffers, "shop and offers");

// The hat lottery's entry popup.
class IPopHatLottery {
 public:
  virtual ~IPopHatLottery() = default;
  virtual bool IsActive() = 0;
  virtual bool PopedToday() = 0;
  virtual void PopEntry() = 0;  // UIHatLotteryEntry
};
LK_SEAM(IPopHatLottery, "hat lottery");

// The star exchange's popup.
class IPopStarExchange {
 public:
  virtual ~IPopStarExchange() = default;
  virtual bool IsActive() = 0;
  virtual bool PopedToday() = 0;
  virtual void Pop() = 0;  // UIStarExchange
};
LK_SEAM(IPopStarExchange, "star exchange");

// The weekly challenge's window, popped once on the map after the challenge opens.
class IPopWeekChallenge {
 public:
  virtual ~IPopWeekChallenge() = default;
  virtual bool NeedPopWindow() = 0;
  virtual void Pop() = 0;  // UIWeekChallenge
};
LK_SEAM(IPopWeekChallenge, "weekly challenge");

// The sign-in calendar's popup.
class IPopRewardCalender {
 public:
  virtual ~IPopRewardCalender() = default;
  virtual bool NeedPopWindow() = 0;
  virtual void Pop() = 0;  // UIRewardCalender
};
LK_SEAM(IPopRewardCalender, "sign-in calendar");

// The cloud save's login prompt: registers its own queue entry when its rule asks for it.
class IPopLoginPrompt {
 public:
  virtual ~IPopLoginPrompt() = default;
  virtual void TryAddLoginPop() = 0;
};
LK_SEAM(IPopLoginPrompt, "cloud save");

// The ad service: whether a placement's ad may show now, and every completed show of any type.
class IPopAds {
 public:
  virtual ~IPopAds() = default;
  virtual bool IsActive(std::string_view point) = 0;
  virtual void SubscribeCompletedShows(std::function<void()> onShow) = 0;
};
LK_SEAM(IPopAds, "ad service");

}  // namespace lk
