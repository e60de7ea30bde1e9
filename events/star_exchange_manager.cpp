/*
 * Lets a player who has finished all rooms trade stars for diamonds within a two-hour window.
 * EndTick opens the window on first use and keeps its end in memory and in the database; IsActive
 * and GetTimeString measure against it.
 */
#include "events/star_exchange_manager.h"

#include "engine/datetime.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/string_helper.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"

namespace lk {

int64_t StarExchangeManager::EndTick() {
  if (s_endTick != 0) return s_endTick;
  if (DB::HasKey(kEndKey)) {
    s_endTick = DB::GetLong(kEndKey, 0);
  } else {
    s_endTick = GlobalVars::TimeNow().Ticks() + 2 * engine::TimeSpan::kTicksPerHour;
    DB::SetLong(kEndKey, s_endTick);
  }
  return s_endTick;
}

bool StarExchangeManager::IsActive() {
  // The rooms are tested first, so calling IsActive before they are finished does not start the
  // two hours.
  return LocalUser::Current->FinishAllRoom() && GlobalVars::TimeNow().Ticks() < EndTick();
}

std::string StarExchangeManager::GetTimeString() {
  return StringHelper::GetTimeCountDownString(engine::DateTime(EndTick()) - GlobalVars::TimeNow());
}

bool StarExchangeManager::PopedToday() {
  if (s_popedToday < 0) s_popedToday = DB::GetInt(kPopedKey, 0);
  return s_popedToday == 1;
}

void StarExchangeManager::OnPopWindow() {
  DB::SetInt(kPopedKey, 1);
  s_popedToday = 1;
}

int32_t StarExchangeManager::StarToDiamond() {
  const int32_t rate = CloudFlag::GetInt(kRateFlag, kDefaultRate);
  // A rate below 1 would make diamonds free or their price negative.
  if (rate >= 1) return rate;
  GameDebug::LogError(kTag, "The flag " + std::string(kRateFlag) + " is " + std::to_string(rate) +
                                "; the exchange uses " + std::to_string(kDefaultRate) + " stars a diamond");
  return kDefaultRate;
}

bool StarExchangeManager::Exchange(int32_t count) {
  if (count < 1) return false;
  // `count` is in diamonds: 3 at a rate of 10 cost 30 stars. When the stars cannot be spent, no
  // diamonds are added.
  if (!LocalUser::Current->UseStar(count * StarToDiamond(), kSource)) return false;
  LocalUser::Current->AddMoney(count, kSource);
  const int32_t left = LocalUser::Current->Star;
  // Only the first threshold, in list order, that the remaining stars reach is logged.
  for (int32_t t : kEventThresholds)
    if (t <= left) {
      if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent("AfterStarExchange:" + std::to_string(t));
      break;
    }
  return true;
}

void StarExchangeManager::PerDayLogic() {
  DB::DeleteKey(kEndKey);
  DB::DeleteKey(kPopedKey);
}

}  // namespace lk
