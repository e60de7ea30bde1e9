/*
 * Decides how many extra stars a finished task earns and formats the time left in the event day.
 * AddCount sums two independent gates, the timed activity and the paid battle pass; the module
 * switch and the level apply to the first alone. Only endTick is kept between calls.
 */
#include "events/extra_star_manager.h"

#include "economy/battle_pass_manager.h"
#include "engine/datetime.h"
#include "framework/cloud_flag.h"
#include "framework/string_helper.h"
#include "hud/activity_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"

namespace lk {

bool ExtraStarManager::IsActive() {
  return ModuleSwitch::IsOn(&ModuleSwitch::ExtraStar) &&
         LocalUser::Current->MergeLevel >= CloudFlag::GetInt(kLevelFlag, kDefaultLevel);
}

bool ExtraStarManager::IsTimeActive() {
  return IsActive() && ActivityManager::Instance && ActivityManager::Instance->IsActive(kActivityId);
}

bool ExtraStarManager::IsBpActive() {
  BattlePassManager* bp = BattlePassManager::Instance;
  return bp && BattlePassManager::IsOpenAble() && bp->CurrentData && bp->CurrentData->paid;
}

int32_t ExtraStarManager::AddCount() { return (IsTimeActive() ? 1 : 0) + (IsBpActive() ? 1 : 0); }

std::string ExtraStarManager::GetTimeStr() {
  const engine::DateTime now = GlobalVars::TimeNow();
  // An end already passed is recomputed on a Wednesday, giving each event day its own midnight; on
  // other days it reads 00:00:00.
  if (endTick == 0 || endTick < now.Ticks()) {
    if (now.GetDayOfWeek() != engine::DayOfWeek::Wednesday) return "00:00:00";
    endTick = now.Date().Ticks() + engine::TimeSpan::kTicksPerDay;
  }
  return StringHelper::GetTimeCountDownString(engine::DateTime(endTick) - now);
}

}  // namespace lk
