/*
 * Decides whether each timed-merge mode is open and keeps its free-play window: a play count in DB
 * and a local countdown, both keyed by the mode's name. InitCountDown either hooks onto a
 * countdown that already exists or starts one, whose length WindowSeconds works out from the
 * configured interval. When the countdown completes, the play count goes back to 0 and the
 * sub-game board is told to refresh. TimeMergeEntry puts these static functions behind the HUD's
 * interface and adds the opening of a run.
 */
#include "timed_merge/time_merge_manager.h"

#include <cmath>
#include <cstdio>
#include <exception>

#include "engine/datetime.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "hud/activity_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "timed_merge/time_merge_logic.h"
#include "timed_merge/time_merge_setting_data.h"

namespace lk {

namespace {

using CDType = CountDownManager::CountDownType;

const TimeMergeSettingData* Settings() { return TimeMergeSettingData::Instance.get(); }

// Without an ActivityManager the activity counts as open, so the other conditions alone decide.
bool ActivityOpen(const char* id) { return !ActivityManager::Instance || ActivityManager::Instance->IsActive(id); }

std::string TwoDigits(int64_t v) {
  char buf[24];
  std::snprintf(buf, sizeof buf, "%02lld", static_cast<long long>(v));
  return buf;
}

}  // namespace

// These strings are the prefix of the DB keys (such as "TimeMergePlayTime") and part of the
// countdown key, so changing one cuts the link to values already stored.
std::string TimeMergeManager::Name(int32_t mode) {
  switch (mode) {
    case TimeMerge:
      return "TimeMerge";
    case TimeMergeChallenge:
      return "TimeMergeChallenge";
    case Max:
      return "Max";
    default:
      return std::to_string(mode);
  }
}

bool TimeMergeManager::IsActive(int32_t mode) {
  const TimeMergeSettingData* s = Settings();
  switch (mode) {
    case TimeMerge:
      return s && s->usable && ActivityOpen(ActivityIdentifier::TimeMerge) && LocalUser::Current &&
             LocalUser::Current->MergeLevel >= s->openLevel;
    case TimeMergeChallenge:
      // IsActive(TimeMerge) has to come first: it proves that LocalUser::Current is not null
      // before the score is read through it.
      return IsActive(TimeMerge) && ActivityOpen(ActivityIdentifier::TimeMergeChallenge) &&
             LocalUser::Current->TimeMergeScore > 0;
    default:
      return false;
  }
}

int32_t TimeMergeManager::GetPlayTime(int32_t mode) { return DB::GetInt(Name(mode) + "PlayTime", 0); }
void TimeMergeManager::SetPlayTime(int32_t mode, int32_t count) { DB::SetInt(Name(mode) + "PlayTime", count); }
bool TimeMergeManager::PopedToday(int32_t mode) { return DB::GetInt(Name(mode) + "WindowPoped", 0) == 1; }
void TimeMergeManager::SetPopedToday(int32_t mode, bool active) {
  DB::SetInt(Name(mode) + "WindowPoped", active ? 1 : 0);
}

// Clears only the window flags; the play counts follow the countdown, not the day change.
void TimeMergeManager::PreDayLogic() {
  DB::SetInt(Name(TimeMerge) + "WindowPoped", 0);
  DB::SetInt(Name(TimeMergeChallenge) + "WindowPoped", 0);
}

float TimeMergeManager::GetInterval(int32_t mode) {
  const TimeMergeSettingData* s = Settings();
  switch (mode) {
    case TimeMerge:
      // With no settings the interval is 0, which WindowSeconds takes as one window lasting until
      // midnight.
      return s ? s->freeNormalInterval : 0;
    case TimeMergeChallenge:
      return s ? s->freeChallengeInterval : 0;
    default:
      GameDebug::LogError("SubGameManager", "未配置" + Name(mode) + "的刷新间隔!");
      return 0;
  }
}

std::string TimeMergeManager::GetTimeStr(int32_t mode) {
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd || !cd->HasCountDown(CountDownKey(mode), CDType::Local)) return {};
  const double left = std::max(0.0, cd->GetCountDownTimeSpan(CountDownKey(mode), CDType::Local).TotalSeconds());
  // Fractions of a second are dropped. 3725 s gives 1 h, 2 min, 5 s and shows "01h 02m"; 125 s has
  // no hours and shows "02m 05s".
  const auto total = static_cast<int64_t>(left);
  const int64_t hours = total / 3600, minutes = total / 60 % 60, seconds = total % 60;
  if (hours == 0) return TwoDigits(minutes) + "m " + TwoDigits(seconds) + "s";
  return TwoDigits(hours) + "h " + TwoDigits(minutes) + "m";
}

void TimeMergeManager::InitCountDown(int32_t mode) {
  CountDownManager* cd = CountDownManager::Instance;
  // An existing countdown keeps its play count and only gets the completion callback; starting a
  // new one sets the count to 0.
  if (cd && cd->HasCountDown(CountDownKey(mode), CDType::Local))
    AddCountDownEvent(mode);
  else
    StartCountDown(mode);
}

double TimeMergeManager::WindowSeconds(double intervalMinutes, int64_t nowTicks) {
  const engine::DateTime now(nowTicks);
  const engine::DateTime midnight = now.Date();
  const engine::DateTime tomorrow = midnight.AddDays(1);
  // Not above 0 (NaN included): no boundary is walked and the window runs to midnight, without
  // ever forming 1440 / I.
  if (!(intervalMinutes > 0)) return (tomorrow - now).TotalSeconds();
  // The boundaries tested are midnight + k * I for k below floor(1440 / I); the first one later
  // than now ends the window. Found directly rather than walked, so a tiny interval costs nothing.
  const double quotient = 1440.0 / intervalMinutes;
  // With I = 500 the quotient is 2.88 and n is 2, so 08:20 is the only boundary inside the day and
  // the second window lasts from there to midnight.
  const double n = std::floor(quotient);
  const double sinceMidnight = (now - midnight).TotalMinutes();
  // With I = 240 at 10:30, 630 / 240 = 2.625 gives k = 3, so the window ends at 12:00, 5400 s
  // away. At 23:00 k is 6, not below n = 6, and the window ends at midnight.
  double k = std::floor(sinceMidnight / intervalMinutes) + 1;
  // Rounding can leave the computed boundary on or just before now; the next one then ends the
  // window. A few steps settle it (k + 1 may equal k for a huge k, so the steps are counted).
  for (int step = 0; step < 3 && k < n; ++step, k += 1) {
    const engine::DateTime b = midnight.AddMinutes(k * intervalMinutes);
    if (b > now) return (b - now).TotalSeconds();
  }
  return (tomorrow - now).TotalSeconds();
}

void TimeMergeManager::StartCountDown(int32_t mode) {
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return;
  const std::string key = CountDownKey(mode);
  // Leaving here protects the play count of the running window from the reset below.
  if (cd->HasCountDown(key, CDType::Local)) return;
  const double seconds = WindowSeconds(GetInterval(mode), GlobalVars::TimeNow().Ticks());
  SetPlayTime(mode, 0);
  cd->StartCountDown(key, seconds, CDType::Local);
  AddCountDownEvent(mode);
}

void TimeMergeManager::AddCountDownEvent(int32_t mode) {
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return;
  // Captures the mode by value and calls only static functions, so the callback depends on no
  // object's lifetime. It starts no new countdown itself.
  cd->OnComplete(CountDownKey(mode), CDType::Local, [mode] {
    SetPlayTime(mode, 0);
    MessageCenter::SendMessage(MessageName::ON_SUBGAMEBOARD_REFRESH);
  });
}

void TimeMergeEntry::LoadSubMergeGame(bool challenge, int32_t diamonds) {
  if (TimeMergeLogic::Instance) {
    GameDebug::LogError(TimeMergeManager::kTag, "a timed run is already open; the entry opens no other");
    return;
  }
  // A failed load is logged and ends here, so the exception does not reach the HUD and no board is
  // shown.
  try {
    TimeMergeLogic::LoadSubMergeGame(challenge, diamonds);
  } catch (const std::exception& e) {
    GameDebug::LogError(TimeMergeManager::kTag, e.what());
    return;
  }
  if (TimeMergeLogic::Instance) TimeMergeLogic::Instance->ShowMergeArea();
}

bool TimeMergeEntry::RunOpen() { return TimeMergeLogic::Instance != nullptr; }
int32_t TimeMergeEntry::OpenLevel() { return Settings() ? Settings()->openLevel : 0; }
int32_t TimeMergeEntry::GetChallengePlayCost(int32_t play) {
  return Settings() ? Settings()->GetChallengePlayCost(play) : 0;
}
bool TimeMergeEntry::IsMoneyRound(int32_t play) { return Settings() && Settings()->IsMoneyRound(play); }

}  // namespace lk
