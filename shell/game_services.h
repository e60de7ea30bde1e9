// What the application class, the two states and the system screens ask of the features above the
// shell, one interface per owner: the mobile-services hub, the cloud client, the energy and shop,
// the rooms with their story dialogs, the board with its rewards and the map HUD, the game's event
// analytics and the features' open levels. Each owner provides its interface from the lowest
// folder that sees everything it forwards to (see docs/engine.md); every operation of a base
// answers neutrally, which is what a build without that owner gets: ask through
// `GameServices::Get<I>()`. Design and app-analytics events and traces go through
// Seam<IShellAnalytics>::Find().
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/seams.h"

namespace lk {

// The mobile-services hub: adverts, purchases, traces and attribution, the IP lookup, the
// platform's links.
class IPluginHub {
 public:
  virtual ~IPluginHub() = default;
  virtual void PreparePlugin(bool withAds) {}
  virtual void InitTraceAnalytics() {}
  virtual void SetPluginDevelopMode(bool developMode) {}
  // The hub starts its multi-frame tasks on the main task runner from here on.
  virtual void SetPluginTaskHost() {}
  virtual void StartIpLookup() {}
  virtual std::string CountryCode() { return ""; }
  virtual std::string PackageName() { return ""; }
  virtual std::string UserServiceUrl() { return ""; }
  virtual std::string PrivacyPolicyUrl() { return ""; }
  virtual void TraceKey(std::string_view key) {}
  virtual void AttributionEvent(std::string_view name) {}
  virtual void SetAppUserProperty(std::string_view name, std::string_view value) {}
  virtual void ReportException(std::string_view text) {}
  virtual void NotifyAppPause(bool pause) {}
  // The trace service's login type as its decimal value.
  virtual std::string LoginType() { return "0"; }
  virtual void GuestLogin(std::string_view deviceAccountId) {}
  virtual void GooglePlayLogin(std::string_view accountId, std::string_view token) {}
  virtual int32_t PurchaseCount() { return 0; }
  // The last purchase instant in ticks; none before a first purchase.
  virtual std::optional<int64_t> LastPurchaseTicks() { return std::nullopt; }
  // Runs `hook` after every successful purchase, once its totals are stored.
  virtual void SubscribeAfterBuySuccess(std::function<void()> hook) {}
  virtual void TagPurchaseForAds() {}
  virtual void PluginUpdate() {}
  // The platform's link opener.
  virtual void OpenURL(std::string_view url) {}
  // Passes the player's consent to personalised adverts to the advert service.
  virtual void SendAcceptGdpr() {}
};
LK_SEAM(IPluginHub, "the mobile-services hub");

// The cloud client and its account login.
class ICloudClient {
 public:
  virtual ~ICloudClient() = default;
  virtual void InitCloudClient(std::string_view appId, std::string_view site, bool isDebug) {}
  virtual void AutoLogin() {}
  virtual bool CloudLoginSuccess() { return false; }
  enum class SocialLogin { None, GooglePlay, Other };
  // The social login state after the cloud login has been told; None when it is not Success.
  virtual SocialLogin SocialLoginState() { return SocialLogin::None; }
  virtual std::string PlayGamesToken() { return ""; }
  virtual std::string CloudAccountId() { return ""; }
  // True when a field-level download from the cloud started.
  virtual bool SyncDataToClient() { return false; }
};
LK_SEAM(ICloudClient, "the cloud account");

// The energy store, the offers' rules and the shop's purchase recovery.
class IShellEconomy {
 public:
  virtual ~IShellEconomy() = default;
  // Purchase recovery: grants of paid but never granted orders and rebuilt pending orders go to
  // the shop; `supplementCondition` says when a grant may run.
  virtual void SetupPurchaseRecovery(std::function<bool()> supplementCondition) {}
  virtual int32_t CurrentHearts() { return 0; }
  struct DiscountRule {
    int32_t purchaseCountLimit = 0;
    int32_t unpaidUserDay = 0;
    int32_t noPurchaseDay = 0;
  };
  // The discount-user rules; none when the record is not loaded.
  virtual std::optional<DiscountRule> Discount() { return std::nullopt; }
  virtual int32_t PerDayUseHeart() { return 0; }
  virtual void SetPerDayUseHeart(int32_t value) {}
  virtual std::optional<int32_t> BattlePassLogIndex() { return std::nullopt; }
};
LK_SEAM(IShellEconomy, "energy and shop");

// The rooms' bundles, atlases and order, and the story dialogs that come with a room.
class IRoomLoading {
 public:
  virtual ~IRoomLoading() = default;
  virtual void LoadRoomAtlas(int32_t roomIndex) {}
  // Starts decoding the atlases LoadRoomAtlas loads; true once that load would not wait.
  virtual bool PrepareRoomAtlas(int32_t roomIndex) { return true; }
  virtual void PrepareLoadRoom(int32_t roomIndex) {}
  virtual void PrepareUnLoadRoom(int32_t roomIndex) {}
  virtual void EnterAvaliableRoom(int32_t roomIndex) {}
  virtual void TriggerOnEnterRoom(int32_t roomIndex) {}
  // The room id at a room order index; -1 when there is none.
  virtual int32_t GetRoomId(int32_t orderIndex) { return -1; }
  virtual bool IsInPackageRoom(int32_t roomId) { return false; }
  virtual std::string DialogAudiosBundle() { return ""; }
};
LK_SEAM(IRoomLoading, "the home and its story dialogs");

// The main board, the reward pipeline and the map HUD.
class IGameRewards {
 public:
  virtual ~IGameRewards() = default;
  virtual int32_t CurrentChapterId() { return 0; }
  virtual void SendContainerBasket() {}
  // One merge-item reward: the gift box `mergeId` holding `products` (merge id, value), accepted
  // with `source`.
  virtual void AcceptMergeItemReward(int32_t mergeId, const std::vector<std::pair<int32_t, int32_t>>& products,
                                     std::string_view source) {}
  virtual void RewardsFinished() {}
  // Credits `count` diamonds with `source` and shows them in the reward popup, which replaces the
  // current popup.
  virtual void AcceptDiamondsWithPopup(int32_t count, std::string_view source) {}
  virtual int32_t EmptyAreaCount() { return 0; }
  virtual int32_t BagUnlockCount() { return 0; }
  // The board's remote pre-download list.
  virtual std::vector<std::string> RemoteBundles() { return {}; }
  virtual int32_t MaxRoomCount() { return 1; }
  // The start-up loading screen has gone: the HUD takes taps again.
  virtual void HudUnLockEvent() {}
};
LK_SEAM(IGameRewards, "the board and the reward pipeline");

// The game's own event analytics.
class IGameEventAnalytics {
 public:
  virtual ~IGameEventAnalytics() = default;
  virtual void TrackFirstClickEnter() {}
  virtual void TrackLogout(int32_t playTime) {}
  virtual int32_t UnlockChainCount() { return 0; }
  // What the analytics holds reaches the disk and the collector before the game may be stopped
  // in the background.
  virtual void FlushForPause() {}
};
LK_SEAM(IGameEventAnalytics, "event analytics");

// Feature open levels for the level-gated bundle fetch; none when the feature is absent.
class IFeatureOpenLevels {
 public:
  virtual ~IFeatureOpenLevels() = default;
  virtual std::optional<int32_t> OpenLevel(std::string_view feature) { return std::nullopt; }
};
LK_SEAM(IFeatureOpenLevels, "the seasonal features");

class GameServices {
 public:
  // The provided implementation of `I`, else its neutral base.
  template <class I>
  static I& Get() {
    static I neutral;
    I* provided = Seam<I>::Find();
    return provided ? *provided : neutral;
  }
};

}  // namespace lk
