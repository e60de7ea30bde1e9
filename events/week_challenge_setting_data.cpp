/*
 * Picks the first configured day whose number matches today's weekday, and reads the week's top
 * score from the last threshold, so thresholds must be listed in ascending order.
 */
#include "events/week_challenge_setting_data.h"

#include "shell/global_vars.h"

namespace lk {

const WeekChallengeSettingData::DayChallenge& WeekChallengeSettingData::GetTodayConfig() const {
  static const DayChallenge kEmpty;
  const int32_t weekday = static_cast<int32_t>(GlobalVars::TimeNow().GetDayOfWeek());
  for (const DayChallenge& d : dayConfig)
    if (d.dayOfWeek == weekday) return d;
  return kEmpty;
}

int32_t WeekChallengeSettingData::WeekTop() const {
  return weekConfig.weekRewards.empty() ? 0 : weekConfig.weekRewards.back().needCount;
}

}  // namespace lk
