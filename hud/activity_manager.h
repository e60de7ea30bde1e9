// Which timed features are open. The calendar of a product build lists, per feature identifier,
// an opening day, a window length, a repeat period, an optional rotation group and the clock it
// follows (the device's or the server's). It is computed once at start-up; feature managers ask it
// whether their feature may open, when the current window ends and how long is left. A feature the
// calendar does not list is not gated by date.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <string>
#include <string_view>

#include "engine/datetime.h"

namespace lk {

class KsProject;

namespace GenData {
// One row of the calendar.
struct ActivityConfig {
  std::string id;          // only named in configuration errors
  std::string identifier;  // the feature; key of the calendar
  std::string name;
  std::string resBundle;
  int32_t popPriority = 0;
  std::string openDate;  // "year.month.day"; blank, "0" or anything else means always open
  int32_t duration = 0;  // days of one window
  int32_t interval = 0;  // repeat period in days; 0 = one window
  int32_t group = 0;     // rotation group; 0 = none
  int32_t group_order = 0;
  bool byServerDate = false;
  int32_t openTime = 0;  // hour a window opens
  int32_t endTime = 0;   // hour a window closes on its last day
};
}  // namespace GenData

// The identifiers the feature managers pass.
struct ActivityIdentifier {
  static constexpr const char* DayChallenge = "A002";
  static constexpr const char* ExtraStar = "A007";
  static constexpr const char* WeekChallenge = "A008";
  static constexpr const char* MergeRace_1 = "A010";
  static constexpr const char* MergeRace_2 = "A011";
  static constexpr const char* BattlePass = "B001";
  static constexpr const char* HatLottery = "D001";
  static constexpr const char* TimeMerge = "E001";
  static constexpr const char* TimeMergeChallenge = "E002";
  static constexpr const char* MasterBuilder = "E003";
  static constexpr const char* JewelMiner = "E004";
  static constexpr const char* InfiniteReward = "F002";
  static constexpr const char* PiggyBank = "F005";
  static constexpr const char* DanceParty = "F006";
  static bool IsKnown(std::string_view identifier);
};

class ActivityManager {
 public:
  static constexpr const char* kTag = "ActivityManager";

  class ConfigItem {
   public:
    explicit ConfigItem(GenData::ActivityConfig config);
    bool IsActive() const { return m_isActive; }
    engine::DateTime GetStartDate() const { return m_startDate; }
    // Re-evaluates a window whose end has passed first.
    engine::DateTime GetEndDate();
    engine::TimeSpan GetTimeSpan() const;
    std::string GetCountdownStr() const;
    engine::DayOfWeek GetOpenDayOfWeek() const { return m_startDate.GetDayOfWeek(); }
    engine::DateTime m_timeNow() const;
    // Computes the current window. Throws std::runtime_error for a row that cannot be evaluated
    // (an impossible opening date or hour, a repeating row without a period).
    void DetectActive();
    void CheckDeactive();

    GenData::ActivityConfig m_config;
    bool m_isActive = false;
    engine::DateTime m_startDate;
    engine::DateTime m_endDate;
  };

  static inline ActivityManager* Instance = nullptr;

  // Becomes the instance (a second one throws), loads the calendar of `project`, then runs
  // `initActivity`.
  ActivityManager(const KsProject* project, std::function<void()> initActivity);
  ~ActivityManager();
  ActivityManager(const ActivityManager&) = delete;
  ActivityManager& operator=(const ActivityManager&) = delete;

  // Loads again without the singleton step; the group counts are kept.
  void Init(const KsProject* project, std::function<void()> initActivity);

  bool IsActive(std::string_view identifier) const;
  ConfigItem* GetConfig(std::string_view identifier);
  engine::TimeSpan GetTimeSpan(std::string_view identifier) const;
  std::string GetCountdownStr(std::string_view identifier) const;
  engine::DayOfWeek GetOpenDayOfWeek(std::string_view identifier) const;
  int64_t GetEndTicks(std::string_view identifier);

  // Loads the calendar from a text (the asset's content); what LoadConfig does once it has it.
  void LoadText(std::string_view text);

  std::map<std::string, std::unique_ptr<ConfigItem>, std::less<>> m_configItems;
  std::map<int32_t, int32_t> m_groups;
  // The asset was there but unreadable: every known identifier counts as closed.
  bool m_closedByBadData = false;
  // Identifiers whose row could not be read: closed, not ungated.
  std::set<std::string, std::less<>> m_closedIdentifiers;
  // The asset the calendar was read from, named in its load errors.
  std::string m_assetName = "ActivityConfig";

 private:
  void LoadConfig(const KsProject* project);
  void RunInit(std::function<void()>& initActivity);
};

}  // namespace lk
