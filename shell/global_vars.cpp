/*
 * Supplies the game's clocks and keeps player flags and play-time counters that outlive a run in
 * the save store. Each clock reads a replaceable source first and the engine clock otherwise. Play
 * time is measured between marks: RefreshCheckPlayTime sets a mark, and RefreshPlayTime adds the
 * time since it and moves it on. The purchase check and the rate-us decision combine stored values
 * with the install state and cloud flags.
 */
#include "shell/global_vars.h"

#include "engine/clock.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {
namespace {

// Day-of-year differences wrap around at this length in PurchaseCheck.
constexpr int32_t kDaysInYear = 365;

engine::DateTime DeviceNow() { return engine::Clock::Get().Now(); }
engine::DateTime DeviceUtcNow() { return engine::Clock::Get().UtcNow(); }
double DeviceRealtime() { return engine::Clock::Get().RealtimeSinceStartup(); }

}  // namespace

// Each empty function in the source falls back to the device clock on its own, so a source may
// replace just one of the three.
void GlobalVars::SetClockSource(ClockSource source) { s_clock = std::move(source); }

// These values repeat the initialisers in the class, so a static added there needs a line here as
// well. Flags kept in the save store are not touched.
void GlobalVars::ResetState() {
  s_clock = {};
  sceneRoot = {};
  mergeRoot = {};
  cameraGame = cameraMap = cameraUI = nullptr;
  PurchaseSource.clear();
  IsClearingData = false;
  PlayTime = 0;
  m_logTime = {15, 20, 40, 60, 90};
  m_needPopRateUsFirst = m_needPopRateUsSecond = false;
  m_IDFAState = false;
  m_IDFA_ID.clear();
  WaittingPopUpgradeRewardWindow = false;
  m_unloadInterval = 600;
  m_unloadTime = 0;
  isDiscountUser = false;
  popedDiscount = true;
  ReleaseUnusedAssets = nullptr;
  s_released = false;
}

// The offset needs both developer mode and an installed IDevTimeOffset. With 90 minutes to skip,
// 10:00 becomes 11:30.
engine::DateTime GlobalVars::WithDeveloperOffset(engine::DateTime t) {
  IDevTimeOffset* offset = Seam<IDevTimeOffset>::Find();
  if (!App::DevelopMode() || !offset) return t;
  return t.AddMinutes(offset->SkipMinutes());
}

engine::DateTime GlobalVars::TimeNow() { return WithDeveloperOffset(s_clock.Now ? s_clock.Now() : DeviceNow()); }

engine::DateTime GlobalVars::TimeUtcNow() {
  return WithDeveloperOffset(s_clock.UtcNow ? s_clock.UtcNow() : DeviceUtcNow());
}

engine::TimeSpan GlobalVars::ServerTimeSpan() {
  // Without a cloud account the offset is zero, and ServerTime then equals UTC.
  return Seam<ICloudAccount>::Find() ? Seam<ICloudAccount>::Find()->ServerTimeSpan() : engine::TimeSpan(0);
}

engine::DateTime GlobalVars::ServerTime() {
  // The server's clock as the cloud user learned it: the device's local time plus the offset,
  // in UTC. The local time is read through the same source as the other clocks.
  const engine::DateTime local = s_clock.Now ? s_clock.Now() : DeviceNow();
  const engine::DateTime utc = s_clock.UtcNow ? s_clock.UtcNow() : DeviceUtcNow();
  // The local time cancels out, leaving UTC plus the server offset. With local 10:00, UTC 08:00
  // and an offset of 5 minutes, the zone is 2 hours and the result is 08:05.
  const engine::TimeSpan zone = local - utc;
  return WithDeveloperOffset(local + ServerTimeSpan() - zone);
}

// Counts whole seconds since the Unix epoch and, unlike the other clocks, leaves the developer
// offset out.
int32_t GlobalVars::TimeStamp() {
  const engine::DateTime utc = s_clock.UtcNow ? s_clock.UtcNow() : DeviceUtcNow();
  return static_cast<int32_t>((utc.Ticks() - engine::DateTime::kUnixEpochTicks) / engine::TimeSpan::kTicksPerSecond);
}

std::string GlobalVars::GetDeviceId() {
  return Seam<IShellAnalytics>::Find() ? Seam<IShellAnalytics>::Find()->DeviceId() : std::string();
}

// Store-backed flags.
bool GlobalVars::IsPurchaseUser() { return DB::GetInt("PurchaseUserTag", 1) == 1; }
// A stored 1 is never lowered here: false writes 0 only while the key is absent. Until something
// is stored, IsPurchaseUser reads the default 1.
void GlobalVars::SetIsPurchaseUser(bool value) {
  // The first "no" stands until a purchase proves otherwise: a payer is always written.
  if (value)
    DB::SetInt("PurchaseUserTag", 1);
  else if (!DB::HasKey("PurchaseUserTag"))
    DB::SetInt("PurchaseUserTag", 0);
}
int32_t GlobalVars::TotalGotStar() { return DB::GetInt("TotalGotStar", 0); }
void GlobalVars::SetTotalGotStar(int32_t value) { DB::SetInt("TotalGotStar", value); }
// -1 means that no start day is recorded; PurchaseCheck then skips the waiting period.
int32_t GlobalVars::StartCheckDay() { return DB::GetInt("PurchaseTag_StartCheckDay", -1); }
void GlobalVars::SetStartCheckDay(int32_t value) { DB::SetInt("PurchaseTag_StartCheckDay", value); }
bool GlobalVars::CanGetUpgrade30200Reward() {
  return MergeProjectSetting::CurrentCode() == 305 && DB::GetInt("GetUpgradeGift30200", 0) == 0;
}
// The argument is ignored: each call marks the reward as taken. The two setters for the
// lower-price and basket flags likewise only ever store 1.
void GlobalVars::SetCanGetUpgrade30200Reward(bool) { DB::SetInt("GetUpgradeGift30200", 1); }
bool GlobalVars::IsLowerPriceBagUser() { return DB::GetInt("IsLowerPriceBagUser", 0) == 1; }
void GlobalVars::SetIsLowerPriceBagUser(bool) { DB::SetInt("IsLowerPriceBagUser", 1); }
// Under the new chain rule everyone counts as a basket user, and the stored flag stays as it was.
bool GlobalVars::GotBasketUser() {
  const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
  return newRule || DB::GetInt("IsBasketUser", 0) == 1;
}
void GlobalVars::SetGotBasketUser(bool) { DB::SetInt("IsBasketUser", 1); }
bool GlobalVars::WaittingLineChangeNotice() {
  // This getter also writes: storing 0 keeps the notice off in later runs, when isVersionNewUser
  // may no longer be set. For other players an absent key reads as 1, so the notice is waiting.
  if (App::isVersionNewUser) {
    DB::SetInt("WaittingLineChangeNotice", 0);
    return false;
  }
  return DB::GetInt("WaittingLineChangeNotice", 1) == 1;
}
void GlobalVars::SetWaittingLineChangeNotice(bool value) { DB::SetInt("WaittingLineChangeNotice", value ? 1 : 0); }
bool GlobalVars::ResetContainerBagPerDay() { return DB::GetInt("ResetContainerBagPerDay", 0) == 1; }
void GlobalVars::SetResetContainerBagPerDay(bool value) { DB::SetInt("ResetContainerBagPerDay", value ? 1 : 0); }

// Play time.
void GlobalVars::RefreshCheckPlayTime() { DB::SetLong("LastCheckPlayTimeTime", TimeNow().Ticks()); }

void GlobalVars::RefreshPlayTime() {
  const engine::DateTime now = TimeNow();
  const int64_t mark = DB::GetLong("LastCheckPlayTimeTime", 0);
  // Without an earlier mark there is no span to measure, so the first call only sets one.
  if (mark != 0) {
    const auto seconds = static_cast<int32_t>((now - engine::DateTime(mark)).TotalSeconds());
    DB::SetInt("TotalPlayTime", DB::GetInt("TotalPlayTime", 0) + seconds);
    PlayTime += seconds;
  }
  // Moving the mark to now keeps the same seconds from being counted again at the next refresh.
  DB::SetLong("LastCheckPlayTimeTime", now.Ticks());
}

void GlobalVars::TryLogPlayTimeEvent() {
  RefreshPlayTime();
  GameDebug::Log("KestrovaPlayTime", "Set play time success! MapState");
  const int32_t minutes = DB::GetInt("TotalPlayTime", 0) / 60;
  GameDebug::Log("KestrovaPlayTime", "当前游戏时长(分钟):" + std::to_string(minutes));
  for (size_t i = 0; i < m_logTime.size(); ++i) {
    // LogPlayTimeTag holds the highest milestone logged so far. At 45 minutes with tag 0 the loop
    // logs 15, 20 and 40 and ends with tag 40; a later call at 50 minutes logs nothing. This
    // relies on m_logTime rising.
    if (minutes < m_logTime[i] || DB::GetInt("LogPlayTimeTag", 0) >= m_logTime[i]) continue;
    const std::string event = "playgame_time:" + std::to_string(i);
    if (Seam<IShellAnalytics>::Find()) Seam<IShellAnalytics>::Find()->AppLogEvent(event, {});
    DB::SetInt("LogPlayTimeTag", m_logTime[i]);
    GameDebug::Log("KestrovaPlayTime", event + " (" + std::to_string(m_logTime[i]) + " minutes)");
  }
}

void GlobalVars::DetectPopRateUs() {
  m_needPopRateUsFirst = false;
  m_needPopRateUsSecond = false;
  if (CloudFlag::GetInt("ForceCloseRateUs", 0) == 1 || DB::GetInt("RatedUser", 0) == 1) return;
  // An upgraded player is stored as having rated, so later runs return at the check above.
  if (App::installState == App::InstallState::Upgrade) {
    DB::SetInt("RatedUser", 1);
    return;
  }
  if (ModuleSwitch::IsOn(&ModuleSwitch::RateUs)) {
    const int32_t rateStar = DB::GetInt("RateStar", -1);
    const int32_t level = LocalUser::Current->MergeLevel;
    // An absent RateStar reads as -1 and lands in the first branch. A rating below 5 needs merge
    // level 6, a rating of exactly 5 needs level 7.
    if (rateStar < 5) {
      if (level >= 6) m_needPopRateUsFirst = true;
    } else if (rateStar == 5) {
      if (level >= 7) m_needPopRateUsSecond = true;
    }
    return;
  }
  // With the RateUs switch off, the second prompt is wanted whatever the level or earlier rating.
  m_needPopRateUsSecond = true;
}

void GlobalVars::PurchaseCheck() {
  const double total = Seam<IShellAnalytics>::Find() ? Seam<IShellAnalytics>::Find()->TotalPurchase() : 0.0;
  if (total > 0) {
    SetIsPurchaseUser(true);
    return;
  }
  const int32_t today = TimeNow().DayOfYear();
  // In an install run the start day becomes today, so the elapsed count is 0.
  if (App::installState == App::InstallState::Install) SetStartCheckDay(today);
  const int32_t start = StartCheckDay();
  if (start >= 0) {
    // Days since the start counted around the year end, as the login-day gap counts them.
    const int32_t elapsed = ((today - start) % kDaysInYear + kDaysInYear) % kDaysInYear;
    // With start day 364 and today 2, the difference -362 wraps to 3. The default length of 3 is
    // then reached, and the player is marked as not paying unless a value is already stored.
    if (elapsed < CloudFlag::GetInt("PurchaseCheckDayLength", 3)) return;
  }
  SetIsPurchaseUser(false);
}

void GlobalVars::UnloadUnUseAssets() {
  const double now = s_clock.RealtimeSinceStartup ? s_clock.RealtimeSinceStartup() : DeviceRealtime();
  // s_released lets the first call through, when m_unloadTime is still 0 and the process may be
  // younger than the interval. After that a release needs more than m_unloadInterval seconds, 600
  // by default, since the last one.
  if (s_released && now - m_unloadTime <= m_unloadInterval) return;
  s_released = true;
  m_unloadTime = static_cast<float>(now);
  if (ReleaseUnusedAssets)
    ReleaseUnusedAssets();
  else
    engine::Scene::Main().FlushDestroyed();
  GameDebug::Log("GlobalVars", "UnloadUnUseAssets");
}

}  // namespace lk
