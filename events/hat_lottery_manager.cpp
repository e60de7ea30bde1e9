/*
 * Runs the hat lottery as static state: the day's play count and popup flag, and one play's round,
 * retries and kept rewards. A play goes LogPlay, StartPlay, then OnLottery and OnGetReward for
 * each round, and ends in OnFinsh; giving up needs ProcessHalfRewards before that. A win moves
 * m_currentRound on before its reward is fetched, while a loss leaves the round standing until
 * OnGetRetryReward. The rules come from the record behind Setting, which can be null at any call.
 */
#include "events/hat_lottery_manager.h"

#include <algorithm>
#include <cmath>

#include "engine/log.h"
#include "engine/random.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "hud/activity_manager.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"

namespace lk {

namespace {

using CDT = CountDownManager::CountDownType;

// Whether the running play's entry price was above 0; the finish event repeats the start's flag.
bool g_isPay = false;

std::string Num(float v) {
  std::string s = std::to_string(v);
  s.erase(s.find_last_not_of('0') + 1);
  if (!s.empty() && s.back() == '.') s.pop_back();
  return s;
}

}  // namespace

// A record that failed its checks counts as missing, so callers test one pointer. Fetch it anew in
// each method, as Load replaces the instance and an old pointer may then dangle.
const HatLotterySettingData* HatLotteryManager::Setting() {
  const auto& s = HatLotterySettingData::Instance;
  return s && s->usable ? s.get() : nullptr;
}

bool HatLotteryManager::IsOpenAble() {
  if (!ActivityManager::Instance || !ActivityManager::Instance->IsActive(kActivityId)) return false;
  if (!ModuleSwitch::IsOn(&ModuleSwitch::HatLottery)) return false;
  const HatLotterySettingData* s = Setting();
  return s && LocalUser::Current->MergeLevel >= s->OpenHatLotteryLevel;
}

void HatLotteryManager::SetPopedToday(bool value) {
  popedToday = value ? 1 : 0;
  DB::SetInt(kPopedKey, popedToday);
}

int32_t HatLotteryManager::playCount() { return DB::GetInt(kPlayCountKey, 0); }
void HatLotteryManager::SetPlayCount(int32_t value) { DB::SetInt(kPlayCountKey, value); }

void HatLotteryManager::ResetDay() {
  SetPopedToday(false);
  SetPlayCount(0);
}

// A running FREE_LOTTERY countdown means that the saved count and popup flag belong to today. If
// none runs, the day is taken as new: both are cleared and a countdown to midnight starts, 10800
// seconds at 21:00.
void HatLotteryManager::Init() {
  popedToday = DB::GetInt(kPopedKey, 0);
  CountDownManager* cd = CountDownManager::Instance;
  if (!cd) return;
  if (!cd->HasCountDown(FREE_LOTTERY, CDT::Local)) {
    ResetDay();
    const engine::DateTime now = GlobalVars::TimeNow();
    const engine::DateTime midnight = now.Date().AddDays(1);
    const int32_t seconds = static_cast<int32_t>((midnight - now).TotalSeconds());
    cd->StartCountDown(FREE_LOTTERY, seconds, CDT::Local);
  }
  // Registered for a countdown just started and for one still running, so a midnight reached
  // during the game resets the day too.
  cd->OnComplete(FREE_LOTTERY, CDT::Local, [] { ResetDay(); });
}

// playCount is the number of plays already started, so the price must be read before StartPlay
// raises it.
int32_t HatLotteryManager::GetPrice() {
  const HatLotterySettingData* s = Setting();
  return s ? s->GetPlayPrice(playCount()) : 0;
}

bool HatLotteryManager::IsBUser() { return CloudFlag::GetInt(kLimitFlag, 0) == 1; }
int32_t HatLotteryManager::GetPlayLimit() { return IsBUser() ? 3 : 9999; }

std::string HatLotteryManager::GetCountDown() {
  CountDownManager* cd = CountDownManager::Instance;
  return cd ? cd->GetCountDownExtendStr(FREE_LOTTERY, CDT::Local) : std::string();
}

// Call before StartPlay, which takes the entry price from startUseDiamonds and then clears it.
void HatLotteryManager::LogPlay(int32_t cost) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent("HatLottery:Play");
  if (KestrovaPlugin::AppAnalytics) KestrovaPlugin::AppAnalytics->LogEvent("HatLottery_Play");
  startUseDiamonds = cost;
}

void HatLotteryManager::StartPlay() {
  m_currentRound = 1;
  m_costCount = 0;
  m_adsCount = 0;
  // Raised before the start is tracked, so the day's first play is reported as number 1.
  SetPlayCount(playCount() + 1);
  // The mark is saved at the start, so a first play cut short does not come again.
  if (DB::GetInt(kFirstTimeKey, 0) == 0) {
    FirstTimePlay = true;
    DB::SetInt(kFirstTimeKey, 1);
  }
  DB::SetLong(DB_StartTicks_HatLottery, GlobalVars::TimeNow().Ticks());
  // The diamond total is per play: the old one is dropped, the entry price goes in below, and
  // OnCostDiamond adds each retry.
  DB::DeleteKey(DB_UseDiamonds_HatLottery);
  g_isPay = startUseDiamonds > 0;
  const HatLotterySettingData* s = Setting();
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityStart("HatLottery", playCount(), s ? s->MaxRound : 0, 0, 0, 0, 0,
                                                    g_isPay);
  DB::SetInt(DB_UseDiamonds_HatLottery, DB::GetInt(DB_UseDiamonds_HatLottery, 0) + startUseDiamonds);
  startUseDiamonds = 0;
}

// Without a record the play counts as finished.
bool HatLotteryManager::IsFinish() {
  const HatLotterySettingData* s = Setting();
  return !s || s->IsFinish(m_currentRound);
}
bool HatLotteryManager::IsLuckyRound() {
  const HatLotterySettingData* s = Setting();
  return s && s->IsLuckyRound(m_currentRound);
}
bool HatLotteryManager::IsRookieRound() {
  const HatLotterySettingData* s = Setting();
  return s && s->IsRookieRound(m_currentRound);
}

float HatLotteryManager::WinChance() {
  const HatLotterySettingData* s = Setting();
  if (!s) return 0;
  const float base = s->GetWinPercent(m_currentRound);
  // From the tenth ad of a play on, the winning streak no longer lowers the chance.
  if (m_adsCount >= kAdsWithoutReduction) {
    GameDebug::Log(kTag, "失败超过10次,不再减少步长");
    return base;
  }
  // With a base of 80, a ReducePercent of 5 and three drawn wins in a row, the chance is 80 - 15 =
  // 65.
  return base - s->ReducePercent * static_cast<float>(continuousTime);
}

bool HatLotteryManager::Decide(float r) {
  const HatLotterySettingData* s = Setting();
  const float base = s ? s->GetWinPercent(m_currentRound) : 0;
  const float reduce = s ? s->ReducePercent * static_cast<float>(continuousTime) : 0;
  // An r equal to the chance wins. The result must be taken before continuousTime changes below.
  const bool won = r <= WinChance();
  GameDebug::Log(kTag, "本次中奖率" + Num(base - reduce) + ",基础中奖率" + Num(base) + ",递减中奖率" + Num(reduce) +
                           ",随机数结果" + Num(r) + "中奖结果" + (won ? "win" : "lose"));
  // Only drawn rounds touch the streak; lucky, rookie and first-play rounds leave it alone.
  // StartPlay does not clear it, so it carries over between plays.
  continuousTime = won ? continuousTime + 1 : 0;
  return won;
}

bool HatLotteryManager::OnLottery() {
  const HatLotterySettingData* s = Setting();
  if (!s) return false;
  bool won;
  // Sure wins are tested first, so they also override the first play's fixed losses in rounds 14,
  // 21 and 24.
  if (s->IsLuckyRound(m_currentRound) || s->IsRookieRound(m_currentRound))
    won = true;
  else if (FirstTimePlay)
    won = m_currentRound != 14 && m_currentRound != 21 && m_currentRound != 24;
  else
    won = Decide(static_cast<float>(engine::Random::Range(0, 100)));
  // A lost round keeps its number, so the retry price and the ad limit still refer to it.
  if (won) ++m_currentRound;
  return won;
}

// OnLottery has already moved on after a win, so a win in round 7 is read back as 8 - 1. Ordinary
// rounds are drawn afresh and a win is kept at each call, so call it once per result; index fits
// only the list returned with it.
MergeRewardList HatLotteryManager::OnGetReward(bool success, int32_t& index) {
  const HatLotterySettingData* s = Setting();
  index = -1;
  if (!s) return {};
  MergeRewardList rewards = s->GetRewards(success ? m_currentRound - 1 : m_currentRound);
  if (success && !rewards.empty()) {
    index = engine::Random::Range(0, static_cast<int>(rewards.size()));
    AddReward(*rewards[static_cast<size_t>(index)]);
  }
  return rewards;
}

// lastReward holds this win alone, while keepRewards merges equal rewards into one count, which
// ProcessHalfRewards can then split.
void HatLotteryManager::AddReward(const MergeReward& reward) {
  lastReward = reward.Copy();
  for (auto& kept : keepRewards)
    if (kept && kept->IsSame(&reward)) {
      kept->count += reward.count;
      return;
    }
  keepRewards.push_back(reward.Copy());
}

// A retry's reward counts as the round won, so the round that OnLottery left standing is passed
// here.
void HatLotteryManager::OnGetRetryReward(const MergeReward& reward) {
  ++m_currentRound;
  AddReward(reward);
}

int32_t HatLotteryManager::GetCost() {
  // These are the rounds OnLottery makes the first play lose; change both lists together.
  if (FirstTimePlay) {
    if (m_currentRound == 14) return 10;
    if (m_currentRound == 21) return 20;
    if (m_currentRound == 24) return 40;
  }
  const HatLotterySettingData* s = Setting();
  // Read the price before OnCostDiamond raises m_costCount. With DefaultCost 20 and CostTime 2 the
  // retries cost 10, 20, 40, 80 and 160, then stay at the cap.
  return s ? std::min(s->GetCost(m_costCount), kRetryCostCap) : kRetryCostCap;
}

bool HatLotteryManager::CanWatchAds() {
  const HatLotterySettingData* s = Setting();
  return s && m_currentRound <= s->CanAdsRound && KestrovaPlugin::Ads && KestrovaPlugin::Ads->IsActive(kAdPoint);
}

void HatLotteryManager::OnCostDiamond(int32_t cost) {
  ++m_costCount;
  DB::SetInt(DB_UseDiamonds_HatLottery, DB::GetInt(DB_UseDiamonds_HatLottery, 0) + cost);
}

void HatLotteryManager::OnWatchedAds() { ++m_adsCount; }

// Splits copies of the kept rewards into a lost and a paid list and leaves keepRewards unchanged.
// The paid half is rounded down: a count of 5 pays 2 and loses 3.
void HatLotteryManager::ProcessHalfRewards() {
  halfRewards.clear();
  halfGetRewards.clear();
  MergeRewardList singles;
  for (const auto& r : keepRewards) {
    if (!r) continue;
    if (r->count >= 2) {
      const int32_t g = static_cast<int32_t>(std::floor(r->count * 0.5));
      auto lost = r->Copy();
      lost->count = r->count - g;
      auto kept = r->Copy();
      kept->count = g;
      halfRewards.push_back(std::move(lost));
      halfGetRewards.push_back(std::move(kept));
    } else {
      singles.push_back(r->Copy());
    }
  }
  // Rewards of count 1 are halved by number, the earliest kept being paid: of three, one is paid
  // and two are lost; a lone one is lost.
  const size_t paid = singles.size() / 2;
  for (size_t i = 0; i < singles.size(); ++i) (i < paid ? halfGetRewards : halfRewards).push_back(singles[i]);
}

// Success pays everything kept. Otherwise only halfGetRewards is paid, which is empty if
// ProcessHalfRewards did not run.
void HatLotteryManager::OnFinsh(bool success) {
  const HatLotterySettingData* s = Setting();
  int32_t quitState = 0;
  auto text = [](const MergeReward& r) {
    return std::to_string(static_cast<int>(r.type)) + ":" + std::to_string(r.mergeId) + "x" + std::to_string(r.count);
  };
  auto pay = [&text](const MergeReward& r) {
    // Always written: what a play paid is what a player's complaint is checked against.
    engine::Log::Info(std::string(kTag) + " paid " + text(r));
    r.Accept(kTag);
  };
  std::string won;
  for (const auto& r : keepRewards)
    if (r) won += " " + text(*r);
  engine::Log::Info(std::string(kTag) + (success ? " claimed" : " given up") + " in round " +
                    std::to_string(m_currentRound) + ", won:" + won);
  if (success) {
    for (const auto& r : keepRewards)
      if (r) pay(*r);
    // 1 for a play taken past its last round, -1 for an earlier claim or a missing record; giving
    // up leaves 0.
    quitState = s && m_currentRound > s->MaxRound ? 1 : -1;
  } else {
    for (const auto& r : halfGetRewards)
      if (r) pay(*r);
  }
  const int64_t start = DB::GetLong(DB_StartTicks_HatLottery, 0);
  // Without a saved start the duration is 0 and not the clock's whole tick count.
  const int32_t seconds = start != 0 ? TAAnalytics::GetAnalyticsTime(GlobalVars::TimeNow().Ticks() - start) : 0;
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityFinish("HatLottery", playCount(), s ? s->MaxRound : 0, 0,
                                                     m_currentRound - 1, 0, 0, DB::GetInt(DB_UseDiamonds_HatLottery, 0),
                                                     quitState, seconds, g_isPay);
  // Cleared only after paying, which also leaves a second call nothing to pay.
  halfRewards.clear();
  halfGetRewards.clear();
  keepRewards.clear();
  FirstTimePlay = false;
}

// Rounds are grouped by fives: round 12 is logged as 2.
void HatLotteryManager::LogQuitWin() {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent("HatLottery:QuitSelf:" + std::to_string(m_currentRound / 5));
}

void HatLotteryManager::LogQuitFail() {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent("HatLottery:Fail:" + std::to_string(m_currentRound / 5));
}

// Resets memory only; the saved play count, popup flag and first-play mark stay in DB.
void HatLotteryManager::ResetForTests() {
  m_currentRound = m_costCount = m_adsCount = continuousTime = popedToday = startUseDiamonds = 0;
  keepRewards.clear();
  halfRewards.clear();
  halfGetRewards.clear();
  lastReward.reset();
  FirstTimePlay = false;
  g_isPay = false;
}

}  // namespace lk
