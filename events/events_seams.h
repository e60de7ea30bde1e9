// What the seasonal events ask of the analytics above them.
#pragma once
#include <cstdint>

#include "framework/seams.h"

namespace lk {

// The sign-in calendar's events: "sign_day" with the day, "sign_week" with the milestone from 1.
class ICalenderAnalytics {
 public:
  virtual ~ICalenderAnalytics() = default;
  virtual void Track_SignDay(int32_t day) = 0;
  virtual void Track_SignWeek(int32_t week) = 0;
};
LK_SEAM(ICalenderAnalytics, "event analytics");

// The task daily reward's payment, with the pool the reward came from.
class ITaskDailyRewardAnalytics {
 public:
  virtual ~ITaskDailyRewardAnalytics() = default;
  virtual void Track_TaskDailyReward(int32_t pool) = 0;
};
LK_SEAM(ITaskDailyRewardAnalytics, "event analytics");

}  // namespace lk
