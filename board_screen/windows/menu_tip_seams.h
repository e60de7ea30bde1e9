// What the side menu's advert tips and its back dot read of features built above the board
// screen: the daily deals, the flash sales, the infinite reward, the hearts, the side games and
// the collection book.
#pragma once
#include <cstdint>
#include <functional>
#include <string>

#include "framework/seams.h"

namespace lk {

// Unprovided: no deal, sale or side game asks for a tip, the infinite reward's first step is not
// free and its ad was watched, the player has hearts, and the book has nothing to claim.
class IMenuTips {
 public:
  virtual ~IMenuTips() = default;
  virtual bool DailyDealsActive() = 0;      // DailyRewardManager.IsActive
  virtual bool DailyEnergyClaimable() = 0;  // the free or ad energy can be taken
  virtual bool DailyPackClaimable() = 0;    // the free or ad pack can be taken
  virtual bool FlashSalesActive() = 0;      // FlashSalesManager.IsActive
  // The merge id of a sale slot (0 to 5) and how often it can still be bought.
  virtual int32_t FlashSaleItem(int32_t slot) = 0;
  virtual int32_t FlashSaleCanBuyCount(int32_t slot) = 0;
  virtual bool InfiniteFirstStepFree() = 0;
  virtual std::string InfiniteFirstStepIcon() = 0;  // the first reward of the free step
  virtual bool InfiniteAdWatchedToday() = 0;
  virtual int32_t Hearts() = 0;
  virtual bool JewelMinerNeedsTip() = 0;  // SubGameManager.NeedPopTips
  virtual bool MasterBuilderNeedsTip() = 0;
  virtual bool TimeMergeNeverPlayed() = 0;  // TimeMergeManager.GetPlayTime is 0
  // The collection book's entries waiting for their reward, and its change event. A listener
  // stays until it is removed by the id it was added under.
  virtual int32_t ManualTotalCount() = 0;
  virtual int32_t AddManualListener(std::function<void()> listener) = 0;
  virtual void RemoveManualListener(int32_t id) = 0;
};
LK_SEAM(IMenuTips, "daily deals, flash sales, infinite reward, side games and collection book");

}  // namespace lk
