// What the profile, the currencies and the global values need of subsystems that lie above the
// shell (mobile services, energy, tutorial, cloud account, seasonal events, rooms, analytics, the
// developer switches and the board's tunable numbers). Each of those registers its side here when
// it starts; a seam left empty stands for a neighbour that does not exist (yet), and the shell then
// skips what it would have asked of it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

#include "engine/datetime.h"
#include "framework/seams.h"

namespace lk {

// The mobile-services hub's analytics facades and purchase totals.
class IShellAnalytics {
 public:
  // One app-analytics event parameter: a text or a 64-bit integer value.
  struct Parameter {
    std::string name;
    std::variant<std::string, int64_t> value;
  };
  using TraceValues = std::vector<std::pair<std::string, std::string>>;

  virtual ~IShellAnalytics() = default;
  // The game-analytics design events.
  virtual void GALogEvent(std::string_view name) = 0;
  virtual void GALogEvent(std::string_view name, int32_t value) = 0;
  virtual void GALogEvent(std::string_view name, float value) = 0;
  virtual void GALogSumEvent(std::string_view name, float value, float submitValue) = 0;
  // The app-analytics event (the wrapper turns ':' into '_').
  virtual void AppLogEvent(std::string_view name, const std::vector<Parameter>& parameters) = 0;
  // A trace of the trace-analytics service, values in the order given.
  virtual void TraceDictionary(std::string_view key, const TraceValues& values) = 0;
  virtual std::string TraceUID() = 0;
  // The player's lifetime-day bucket kept by the hub.
  virtual int32_t LT() = 0;
  // The purchase layer's lifetime purchase total.
  virtual double TotalPurchase() = 0;
  // The platform's unique device identifier.
  virtual std::string DeviceId() = 0;
  // The social platform's app event, with integer parameters; and the attribution event.
  virtual void FBLogAppEvent(std::string_view /*name*/, const std::vector<Parameter>& /*parameters*/) {}
  virtual void AFLogEvent(std::string_view /*name*/) {}
};

// The game's own event analytics.
class IEventAnalytics {
 public:
  virtual ~IEventAnalytics() = default;
  virtual void Track_resource_change(std::string_view resourceType, std::string_view reason,
                                     std::string_view changeType, int32_t count, int32_t after) = 0;
  virtual void SetUser_player_name(std::string_view name) = 0;
  // Marks this device as a developer's once and stops sending its events.
  virtual void OnOpenDev() {}
};

// The energy economy.
class IHeartStore {
 public:
  virtual ~IHeartStore() = default;
  virtual void Save() = 0;
  virtual void SetIsNewHeartRuleUser(bool value) = 0;
};

// The cloud account.
class ICloudAccount {
 public:
  virtual ~ICloudAccount() = default;
  // Asks for an upload of the user record; the account decides whether one runs.
  virtual void UploadUserData() = 0;
  // The offset between server and local time learned at the last login (zero before one).
  virtual engine::TimeSpan ServerTimeSpan() = 0;
};

// The weekly challenge; registered while its manager exists.
class IWeekChallenge {
 public:
  virtual ~IWeekChallenge() = default;
  virtual void OnGetStar(int32_t count) = 0;
  virtual void OnUseDiamond(int32_t count) = 0;
};

// What the star ladder reads of the rooms' prices.
class IRoomCosts {
 public:
  virtual ~IRoomCosts() = default;
  virtual int32_t GetRoomLevel(int32_t roomIndex) = 0;
  virtual int32_t GetRoomLevelTotalStarCount(int32_t roomLevel) = 0;
  virtual float GetRoomTime(int32_t roomIndex) = 0;
};

// The board's tunable numbers the profile reads.
struct BaseSettingValues {
  int32_t DefaultCoin = 0;
  int32_t DefaultMoney = 0;
  int32_t DefaultStar = 0;
  int32_t maxRoomCount = 1;
  int32_t FreeCdChance = 0;
};

// The tutorial engine's current sequence: whether it exists and is marked started.
class ITutorialSequence {
 public:
  virtual ~ITutorialSequence() = default;
  virtual bool SequenceStarted() = 0;
};

// The developer panel's time offset, in minutes (applied only in developer mode).
class IDevTimeOffset {
 public:
  virtual ~IDevTimeOffset() = default;
  virtual int32_t SkipMinutes() = 0;
};

// Where the board's tunable numbers come from.
class IBaseSettings {
 public:
  virtual ~IBaseSettings() = default;
  virtual BaseSettingValues Values() = 0;
};

// Unprovided, each of these is skipped: no analytics is sent, no energy store is saved, no cloud
// upload is asked (and the server offset is zero), the weekly challenge counts nothing, rooms cost
// nothing, no tutorial sequence runs, no developer offset applies, and the base numbers are the
// defaults of BaseSettingValues.
LK_SEAM(IShellAnalytics, "mobile services hub");
LK_SEAM(IEventAnalytics, "event analytics");
LK_SEAM(IHeartStore, "energy");
LK_SEAM(ICloudAccount, "cloud account");
LK_SEAM(IWeekChallenge, "weekly challenge");
LK_SEAM(IRoomCosts, "home rooms");
LK_SEAM(ITutorialSequence, "tutorial engine");
LK_SEAM(IDevTimeOffset, "developer panel");
LK_SEAM(IBaseSettings, "board settings");

inline BaseSettingValues ShellBaseSettings() {
  IBaseSettings* settings = Seam<IBaseSettings>::Find();
  return settings ? settings->Values() : BaseSettingValues{};
}

}  // namespace lk
