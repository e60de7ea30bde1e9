// What the item bar and the side menu need of features built above the board screen: the ad
// service with its trace events, the analytics queues, the cloud account's pending download and
// the windows of later features. Each seam left empty stands for a feature this build lacks; the
// windows then take the answer written beside it.
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>

#include "framework/seams.h"

namespace lk {

// Rewarded ads of the board screen and the analytics they and the bar's actions send.
// Unprovided: no ad point is available (no offer shows), nothing is tracked or sent.
class IItemBarAds {
 public:
  virtual ~IItemBarAds() = default;
  virtual bool IsActive(std::string_view logicPoint) = 0;         // AdsAdapter.IsActive
  virtual void TrackLogicPoint(std::string_view logicPoint) = 0;  // AdsAdapter.TrackLogicPoint
  // Shows the ad of the point; `onComplete` runs only once a rewarded ad was watched to its end.
  virtual bool ShowAds(std::string_view logicPoint, std::function<void()> onComplete) = 0;
  virtual void TraceAdsShow(std::string_view logicPoint) = 0;   // trace "T0R"
  virtual void TraceAdsClick(std::string_view logicPoint) = 0;  // trace "T0O"
  virtual void GALogEvent(std::string_view name) = 0;           // game analytics, no value
  virtual void AppLogEvent(std::string_view name) = 0;          // app analytics, no parameters
};
LK_SEAM(IItemBarAds, "ad service");

// The windows the item bar opens that belong to later features. Unprovided: nothing opens.
class IItemBarWindows {
 public:
  virtual ~IItemBarWindows() = default;
  virtual void PopItemInfo(int32_t groupId, int32_t mergeLevel) = 0;      // UIMergeItemInfo
  virtual void PopMagicHatInfo() = 0;                                     // UIMagicHatInfo
  virtual void PopItemTutorial(int32_t groupId, int32_t mergeLevel) = 0;  // UITutorial
  virtual void PopEnergyBoosterTip() = 0;                                 // UIEnergyBoosterInfo.ShowTip
};
LK_SEAM(IItemBarWindows, "chain information and item help windows");

// The cloud account's pending download, applied when the player leaves the board.
// Unprovided: there is no cloud copy to apply.
class IMenuCloudSync {
 public:
  virtual ~IMenuCloudSync() = default;
  // True when a downloaded cloud copy was applied.
  virtual bool SyncDataToClient() = 0;
};
LK_SEAM(IMenuCloudSync, "cloud account");

}  // namespace lk
