/*
 * Keeps the player's energy in static state: the count, its maximum, the lifetime totals and two
 * local countdowns, one to the next heart and one to a full store. LoadHeart must run first; it
 * credits the hearts regained while the game was away and then opens the gate that Save, Update
 * and the countdown callback check. Changes restart the full countdown, from which the next
 * heart's countdown is derived, and mark the state dirty. Update starts missing countdowns and
 * saves once the changes have settled. Infinite energy is a third countdown, with its end and a
 * bound kept in DB.
 */
#include "economy/heart_manager.h"

#include <algorithm>
#include <cmath>

#include "board/config/merge_settings.h"
#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "engine/clock.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/stored_value.h"
#include "ui/notification_tool.h"

namespace lk {

namespace {

constexpr const char* kTag = "HeartManager";
constexpr auto kLocal = CountDownManager::CountDownType::Local;

CountDownManager* Cd() { return CountDownManager::Instance; }

// Matches "Buy" exactly or the prefix "Shop_". Together with the test below, a source such as
// "Shop_Ads" counts towards both the bought and the advert total.
bool IsBought(std::string_view source) { return source == "Buy" || source.starts_with("Shop_"); }
bool IsFromAds(std::string_view source) { return source.find("Ads") != std::string_view::npos; }

// Seconds left, or -1 without a manager or without that countdown. Callers test for more than 0,
// which treats an absent countdown and an ended one alike.
double Remaining(const char* key) {
  CountDownManager* cd = Cd();
  if (!cd || !cd->HasCountDown(key, kLocal)) return -1;
  return cd->GetCountDownTimeSpan(key, kLocal).TotalSeconds();
}

}  // namespace

int32_t HeartManager::RecoverSeconds() {
  const int32_t s = HeartConfig::Instance ? HeartConfig::Instance->recoverSeconds : 0;
  // At least 1, because LoadHeart divides by this value and the countdowns need a positive
  // interval.
  return s > 0 ? s : 1;
}

// With a maxHeart of 100 and a bpExtraMax of 20 a paid pass gives 120. The heart count isn't
// trimmed here, so it can stand above a maximum that went down.
void HeartManager::RefreshMaxCount() {
  int32_t max = HeartConfig::Instance ? HeartConfig::Instance->maxHeart : 100;
  if (HeartConfig::Instance && BattlePassManager::IsPaidUser()) max += HeartConfig::Instance->bpExtraMax;
  MaxCount = max;
}

// Each change restarts the wait, so a burst of taps ends in one save, kSaveDelay after the last of
// them.
void HeartManager::MarkChanged() {
  m_dirty = true;
  m_changeTime = engine::Clock::Get().UnscaledTime();
}

void HeartManager::ArmNotification() {
  const double full = Remaining(kHeartFullCountdown);
  // A full store, or no full countdown running, asks for 60 minutes. Otherwise the time is rounded
  // up, so 601 s become 11 minutes and the reminder doesn't come before the store is full.
  const int32_t minutes = heartCount >= MaxCount || full <= 0 ? 60 : static_cast<int32_t>(std::ceil(full / 60.0));
  // The reminder tool itself unless another receiver was registered.
  if (Seam<IHeartNotification>::Find())
    Seam<IHeartNotification>::Find()->SetHeartMaxMinutes(minutes);
  else
    NotificationTool::SetHeartMaxMinutes(minutes);
}

void HeartManager::RestartFullCountdown() {
  CountDownManager* cd = Cd();
  if (!cd) return;
  const int32_t missing = MaxCount - heartCount;
  // Also true above the maximum, which AddHeart allows: nothing regenerates until the count falls
  // below it again.
  if (missing <= 0) {
    cd->RemoveCountDown(kHeartCountdown, kLocal);
    cd->RemoveCountDown(kHeartFullCountdown, kLocal);
    return;
  }
  const int32_t r = RecoverSeconds();
  // The heart under way keeps its progress: only the hearts after it take a whole interval.
  const double current = Remaining(kHeartCountdown);
  // With 3 hearts missing, 120 s each and 30 s left on the current one this gives 30 + 2 * 120 =
  // 270 s. With no heart under way it is 3 * 120 = 360 s.
  const double seconds =
      current > 0 ? current + static_cast<double>(missing - 1) * r : static_cast<double>(missing) * r;
  cd->StartCountDown(kHeartFullCountdown, seconds, kLocal);
}

// Derives the next heart's time from the full countdown, so that the two stay in step; the full
// countdown therefore has to be set first.
void HeartManager::StartNextHeartCountdown() {
  CountDownManager* cd = Cd();
  if (!cd) return;
  const int32_t missing = MaxCount - heartCount;
  if (missing <= 0) return;
  const int32_t r = RecoverSeconds();
  double next = r;
  const double full = Remaining(kHeartFullCountdown);
  // The reverse of the sum above: 270 s to full with 3 missing leaves 270 - 2 * 120 = 30 s for the
  // next heart. The clamp holds the result within one interval if the two countdowns disagree.
  if (full > 0) next = std::clamp(full - static_cast<double>(missing - 1) * r, 0.0, static_cast<double>(r));
  // A remainder of exactly 0 would end at once, so a whole interval is used.
  if (next <= 0) next = r;
  cd->StartCountDown(kHeartCountdown, next, kLocal);
}

// Credits one regenerated heart. It doesn't start the next countdown; Update does that when it
// finds none.
void HeartManager::OnHeartCountdownEnd() {
  if (!LoadedHeart || heartCount >= MaxCount) return;
  ++heartCount;
  ++totalGetHeart;
  if (heartCount >= MaxCount && Cd()) Cd()->RemoveCountDown(kHeartFullCountdown, kLocal);
  economy::ResourceChange("Add", 1, "Auto", heartCount);
  MarkChanged();
  RefreshHeart();
}

// Adds the hearts without capping them at MaxCount, so a grant to a full store isn't lost.
void HeartManager::AddHeart(int32_t count, std::string_view source, bool refresh) {
  if (count < 1) {
    GameDebug::LogError(kTag, kAddHeartError);
    return;
  }
  heartCount += count;
  totalGetHeart += count;
  if (IsBought(source)) totalBuyHeart += count;
  if (IsFromAds(source)) totalAdsHeart += count;
  // Has to follow the change of heartCount, from which the missing hearts are worked out.
  RestartFullCountdown();
  economy::Design("Heart:Get:" + std::string(source), count);
  economy::ResourceChange("Add", count, source, heartCount);
  MarkChanged();
  if (refresh) RefreshHeart();
}

void HeartManager::UseHeart(std::string_view resource, int32_t count, bool refresh) {
  if (count < 1) {
    GameDebug::LogError(
        kTag, "UseHeart needs a positive count, got " + std::to_string(count) + " for " + std::string(resource));
    return;
  }
  // Under infinite energy the count, the totals and the countdowns stay as they are, and the use
  // is reported under its own event name.
  if (HasInfiniteEnergy()) {
    economy::Design("Heart:Cost:Infinite" + std::string(resource));
    return;
  }
  // Never below zero: what is there is spent and the shortfall logged.
  const int32_t spent = std::min(count, std::max(heartCount, 0));
  if (spent < count)
    GameDebug::LogError(kTag, "UseHeart " + std::string(resource) + " asked " + std::to_string(count) + " with " +
                                  std::to_string(heartCount) + " hearts; spending " + std::to_string(spent));
  if (spent <= 0) return;
  heartCount -= spent;
  RestartFullCountdown();
  // Reads the full countdown, so it must come after the restart above.
  ArmNotification();
  if (refresh) RefreshHeart();
  totalUseHeart += spent;
  // Written to DB at once, while the count and the totals wait for Save.
  SetPerDayUseHeart(m_perDayUseHeart + spent);
  economy::Design("Heart:Cost:" + std::string(resource), spent);
  economy::ResourceChange("Use", spent, resource, heartCount);
  MarkChanged();
}

bool HeartManager::CanUseHeart(int32_t count) { return HasInfiniteEnergy() || heartCount >= count; }

void HeartManager::LoadHeart() {
  // Comes before the count is read, because the maximum is a new player's starting energy.
  RefreshMaxCount();
  const bool fresh = !DB::HasKey(kHeartCountKey);
  heartCount = StoredValue::Get<int32_t>(kHeartCountKey, MaxCount);
  if (heartCount < 0) {
    GameDebug::LogError(kTag, "stored heart count " + std::to_string(heartCount) + " read as 0");
    heartCount = 0;
  }
  m_perDayUseHeart = DB::GetInt(kPerDayUseHeartKey, 0);
  totalGetHeart = DB::GetInt(kTotalGetKey, 0);
  totalUseHeart = DB::GetInt(kTotalUseKey, 0);
  totalBuyHeart = DB::GetInt(kTotalBuyKey, 0);
  totalAdsHeart = DB::GetInt(kTotalAdsKey, 0);
  CountDownManager* cd = Cd();
  RestoreInfiniteEnergy();
  if (fresh) {
    economy::ResourceChange("Add", heartCount, "Default", heartCount);
  } else if (heartCount < MaxCount) {
    // An ended full countdown is dropped by the countdown tick before this runs; one still
    // present but ended means the same: the store filled while the game was away.
    const double full = Remaining(kHeartFullCountdown);
    int32_t regenerated = heartCount;
    if (full <= 0) {
      regenerated = MaxCount;
    } else {
      // With a maximum of 100, 90 hearts stored, 500 s to full and 120 s each, ceil(4.17) = 5 are
      // still missing, so the count becomes 95.
      const int32_t stillMissing = static_cast<int32_t>(std::ceil(full / RecoverSeconds()));
      // The stored count is the floor: catching up can't take hearts away.
      regenerated = std::max(heartCount, MaxCount - stillMissing);
    }
    if (regenerated > heartCount) {
      const int32_t gained = regenerated - heartCount;
      heartCount = regenerated;
      totalGetHeart += gained;
      economy::ResourceChange("Add", gained, "Auto", heartCount);
      MarkChanged();
    }
  }
  if (cd) {
    cd->OnComplete(kHeartCountdown, kLocal, [] { OnHeartCountdownEnd(); });
    if (heartCount >= MaxCount) {
      cd->RemoveCountDown(kHeartCountdown, kLocal);
      cd->RemoveCountDown(kHeartFullCountdown, kLocal);
    } else {
      // A missing full countdown is rebuilt first, since the next heart's time is taken from it.
      if (Remaining(kHeartFullCountdown) <= 0) RestartFullCountdown();
      StartNextHeartCountdown();
    }
  }
  if (App::StartPerDayLogic(kPerDayFlag)) {
    // Tens of hearts, with one bucket for everything from 100 up: 37 gives 3 and 250 gives 10.
    const int32_t bucket = std::min(heartCount / 10, 10);
    economy::Design("PerDayRemainHeart:" + std::to_string(bucket));
    economy::App("PerDayRemainHeart_" + std::to_string(bucket));
  }
  // Set last, so that Save can't write a count that is only partly restored.
  LoadedHeart = true;
}

// Puts the values into DB and clears the dirty mark; Update follows it with the profile's save or
// DB::Save.
void HeartManager::Save() {
  if (!LoadedHeart) return;
  DB::SetInt(kHeartCountKey, heartCount);
  DB::SetInt(kPerDayUseHeartKey, m_perDayUseHeart);
  DB::SetInt(kTotalGetKey, totalGetHeart);
  DB::SetInt(kTotalUseKey, totalUseHeart);
  DB::SetInt(kTotalBuyKey, totalBuyHeart);
  DB::SetInt(kTotalAdsKey, totalAdsHeart);
  m_dirty = false;
}

void HeartManager::Update() {
  if (!LoadedHeart) return;
  if (heartCount < MaxCount) {
    CountDownManager* cd = Cd();
    // No heart countdown below the maximum means that one has just ended or that the store was
    // full until now.
    if (cd && !cd->HasCountDown(kHeartCountdown, kLocal)) {
      if (!cd->HasCountDown(kHeartFullCountdown, kLocal)) RestartFullCountdown();
      StartNextHeartCountdown();
    }
  }
  BoundInfiniteEnergy();
  if (m_dirty && engine::Clock::Get().UnscaledTime() - m_changeTime >= kSaveDelay) {
    Save();
    // The profile's save writes the board with the energy: the items made with it are never
    // missing from a save that holds the energy spent.
    if (IEconomyProfile* profile = Seam<IEconomyProfile>::Find())
      profile->SaveUserData();
    else
      DB::Save();
  }
}

void HeartManager::PerDayLogic() {
  DB::SetInt(kWatchAdsTimeKey, 0);
  DB::SetInt(kAddHeartTimeKey, 0);
}

void HeartManager::SetPerDayUseHeart(int32_t value) {
  m_perDayUseHeart = value;
  DB::SetInt(kPerDayUseHeartKey, value);
}

void HeartManager::StartInfiniteEnergy() {
  CountDownManager* cd = Cd();
  const int32_t duration = MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->infiniteEnergyDuration : 0;
  if (cd && duration > 0) {
    // Applied before adding, so that time gained by setting the clock back isn't carried into the
    // new total.
    BoundInfiniteEnergy();
    const double left = Remaining(kInfiniteEnergy);
    // A second item extends the first: 300 s left plus a duration of 600 s gives 900 s.
    const double total = (left > 0 ? left : 0.0) + duration;
    cd->StartCountDown(kInfiniteEnergy, total, kLocal);
    DB::SetLong(kInfiniteEnergyEndKey, engine::Clock::Get().Now().AddSeconds(total).Ticks());
    DB::SetInt(kInfiniteEnergyLeftKey, static_cast<int32_t>(std::min(std::ceil(total), 2147483647.0)));
  } else {
    GameDebug::LogError(kTag, "infinite energy not started: no countdowns or no duration");
  }
  IEconomyProfile* profile = Seam<IEconomyProfile>::Find();
  if (profile) profile->SetUsedInfiniteHeart(true);
  RefreshHeart();
  // The item that started it has left the board: the board and the effect's end are saved in this
  // step, before the countdown store writes its own copy. A kill in between would otherwise leave
  // the item on the board with its energy running, to be used a second time.
  if (profile)
    profile->SaveUserData();
  else
    DB::Save();
}

void HeartManager::RestoreInfiniteEnergy() {
  CountDownManager* cd = Cd();
  if (!cd || !DB::HasKey(kInfiniteEnergyEndKey)) return;
  const int64_t end = DB::GetLong(kInfiniteEnergyEndKey, 0);
  const double left = engine::TimeSpan(end - engine::Clock::Get().Now().Ticks()).TotalSeconds();
  // Ended while the game was away: both keys go, so a later load doesn't look at them again.
  if (left <= 0) {
    DB::DeleteKey(kInfiniteEnergyEndKey);
    DB::DeleteKey(kInfiniteEnergyLeftKey);
    return;
  }
  // The countdown store holds an older state than the save (its write was cut short).
  if (Remaining(kInfiniteEnergy) < left - 1) cd->StartCountDown(kInfiniteEnergy, left, kLocal);
  BoundInfiniteEnergy();
}

// Limits the time left to what was granted, as recorded under kInfiniteEnergyLeftKey. It runs on
// load, in Update and before an extension.
void HeartManager::BoundInfiniteEnergy() {
  CountDownManager* cd = Cd();
  if (!cd) return;
  const double left = Remaining(kInfiniteEnergy);
  if (left <= 0) return;
  // A save from before the bound was kept: one item's worth.
  const int32_t duration = MergeBaseSettingData::Instance ? MergeBaseSettingData::Instance->infiniteEnergyDuration : 0;
  const int32_t stored = DB::GetInt(kInfiniteEnergyLeftKey, 0);
  const double bound = stored > 0 ? stored : duration;
  if (bound <= 0) return;
  // The extra second tolerates rounding. With 600 s recorded and 4200 s left, the countdown is cut
  // to 600 s.
  if (left > bound + 1) {
    // Both end times are on the device's clock, which was set back since the energy started.
    GameDebug::Log(kTag, "infinite energy had " + std::to_string(static_cast<int64_t>(left)) + " s left, more than " +
                             std::to_string(static_cast<int64_t>(bound)) + " s granted: the clock was set back");
    cd->StartCountDown(kInfiniteEnergy, bound, kLocal);
    // The stored end moves too; otherwise RestoreInfiniteEnergy would stretch the countdown back
    // to the old end.
    DB::SetLong(kInfiniteEnergyEndKey, engine::Clock::Get().Now().AddSeconds(bound).Ticks());
    if (stored <= 0) DB::SetInt(kInfiniteEnergyLeftKey, static_cast<int32_t>(bound));
    return;
  }
  // The bound follows the time left down a minute at a time: a clock set back later gives back at
  // most that minute.
  if (stored <= 0 || left < stored - 60) DB::SetInt(kInfiniteEnergyLeftKey, static_cast<int32_t>(std::ceil(left)));
}

// A positive flag forces the new rule and 0, also the default, forces the old one. A negative flag
// leaves it to the player's stored value, which counts as new when absent.
bool HeartManager::IsNewHeartRuleUser() {
  const int32_t force = CloudFlag::GetInt(kForceNewHeartRuleFlag, 0);
  if (force > 0) return true;
  if (force == 0) return false;
  return DB::GetInt(kNewHeartRuleKey, 1) == 1;
}

void HeartManager::SetIsNewHeartRuleUser(bool value) { DB::SetInt(kNewHeartRuleKey, value ? 1 : 0); }

void HeartManager::RefreshHeart() { MessageCenter::SendMessage(MessageName::ON_HEART_CHANGE); }

std::string HeartManager::GetHeartTimeStr() {
  CountDownManager* cd = Cd();
  return cd ? cd->GetCountDownStandardStr(kHeartCountdown, kLocal) : std::string();
}

// An absent countdown reads as -1 and so counts as no infinite energy.
bool HeartManager::HasInfiniteEnergy() { return Remaining(kInfiniteEnergy) > 0; }

std::string HeartManager::GetInfiniteEnergyStr() {
  CountDownManager* cd = Cd();
  return cd ? cd->GetCountDownStandardStr(kInfiniteEnergy, kLocal) : std::string();
}

// Clears the state in memory alone; DB and the countdowns keep theirs. With LoadedHeart false,
// Save can't overwrite the stored hearts with these zeros before the next LoadHeart.
void HeartManager::Reset() {
  heartCount = 0;
  MaxCount = 100;
  totalGetHeart = totalUseHeart = totalBuyHeart = totalAdsHeart = 0;
  LoadedHeart = false;
  m_perDayUseHeart = 0;
  m_dirty = false;
  m_changeTime = 0;
}

}  // namespace lk
