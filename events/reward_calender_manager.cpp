/*
 * Keeps the sign-in calendar on one stored record, CurrentData, which the constructor loads and
 * CheckData brings up to the current day. CheckData must run after the date changes and before
 * TodaySign, since it breaks a missed streak and restarts full cycles, while TodaySign only adds
 * one. Paying is separate from counting: GetSignRewards and GetMonthRewards accept a configured
 * bundle and let GameRewardManager show it.
 */
#include "events/reward_calender_manager.h"

#include <stdexcept>

#include "engine/log.h"
#include "engine/object.h"
#include "engine/ui_image.h"
#include "events/events_seams.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "hud/game_reward_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "ui/agile_manager.h"

namespace lk {

namespace {

constexpr const char* kTag = "RewardCalenderManager";

// An incomplete configuration counts as none, so a caller that gets a pointer has seven daily and
// four milestone entries.
const RewardCalenderSettingData* Setting() {
  const auto& s = RewardCalenderSettingData::Instance;
  return s && s->IsComplete() ? s.get() : nullptr;
}

// Whole days from the day of `from` to the day of `to`.
int64_t DaysBetween(engine::DateTime from, engine::DateTime to) {
  // Both times are cut to midnight first, so 23:50 to 00:10 the next day gives 1, not 0; the
  // result is negative when `to` lies on an earlier day.
  return (to.Date().Ticks() - from.Date().Ticks()) / engine::TimeSpan::kTicksPerDay;
}

}  // namespace

bool RewardCalenderSettingData::IsComplete() const {
  return sevenSignRewards.size() == kDays && monthSignRewards.size() == kMilestones &&
         monthSignTargetDays.size() == kMilestones;
}

void RewardCalenderManager::SignInData::Init() {
  m_totalSignDays = 0;
  m_sustainSignDays = 0;
  m_getRewardReocrd.assign(4, false);
  m_signDate = 0;
  claimAdsReward = false;
}

std::shared_ptr<RewardCalenderManager::SignInData> RewardCalenderManager::SignInData::Load() {
  const std::string text = DB::GetString(kSignInKey, "");
  if (KsJson::IsBlank(text)) return nullptr;
  std::shared_ptr<SignInData> data;
  try {
    data = KsJson::FromObjectJson<SignInData>(text);
  } catch (const std::exception& e) {
    // The player's sign-ins are kept aside, and a new record starts.
    GameDebug::LogError("SignInData", e.what());
    DB::SetString(std::string(kSignInKey) + "_Corrupt", text);
    return nullptr;
  }
  // A stored list of another length is brought to four, because GetMonthRewards writes to it by
  // milestone index.
  if (data) data->m_getRewardReocrd.resize(4, false);
  return data;
}

void RewardCalenderManager::SignInData::Save() const {
  SignInData copy = *this;
  copy.SignDate_ = SignDate().ToString("yyyy-MM-ddTHH:mm:ss");
  DB::SetString(kSignInKey, KsJson::ToObjectJson(copy));
}

RewardCalenderManager::RewardCalenderManager() {
  if (Instance) throw std::runtime_error("重复初始化RewardCalenderManager！");
  Instance = this;
  InitData();
}

RewardCalenderManager::~RewardCalenderManager() {
  if (Instance == this) Instance = nullptr;
}

void RewardCalenderManager::InitData() {
  CurrentData = SignInData::Load();
  CheckData();
}

void RewardCalenderManager::UnLoad() {
  if (Instance == this) Instance = nullptr;
}

engine::DateTime RewardCalenderManager::Today() { return engine::DateTime::Today(); }

void RewardCalenderManager::CheckData() {
  if (!CurrentData) {
    CurrentData = std::make_shared<SignInData>();
    CurrentData->Init();
  }
  SignInData& d = *CurrentData;
  const engine::DateTime today = Today();
  if (d.SignDate().Date() < today) d.claimAdsReward = false;
  const int64_t days = DaysBetween(d.SignDate(), today);
  // Zero days means signed in today, a negative count that the device date went back; both leave
  // the counters alone, so a finished cycle still reads 7 or 30 that day.
  if (days <= 0) {
    d.Save();
    return;
  }
  // A sign-in on the 5th gives days = 1 on the 6th and keeps the streak; on the 7th it gives 2, so
  // a day was missed.
  if (days >= 2) d.m_sustainSignDays = 0;
  // The milestone marks must be cleared together with the total, or the next thirty days would
  // find them already taken.
  if (d.m_totalSignDays == kMonthDays) {
    d.m_totalSignDays = 0;
    d.m_getRewardReocrd.assign(4, false);
  }
  if (d.m_sustainSignDays == kCycleDays) d.m_sustainSignDays = 0;
  d.Save();
}

bool RewardCalenderManager::IsActive() {
  return ModuleSwitch::IsOn(&ModuleSwitch::RewardCalender) && Setting() &&
         LocalUser::Current->MergeLevel >= Setting()->openLevel;
}

// With the device date set back, the last sign-in lies ahead of today and still counts as claimed,
// in step with CheckData.
bool RewardCalenderManager::IsClaimToday() const { return CurrentData && CurrentData->SignDate().Date() >= Today(); }

bool RewardCalenderManager::IsNeedShow() const {
  return IsActive() && KestrovaPlugin::Ads && KestrovaPlugin::Ads->GetResult(kAdPoint) == 0;
}

bool RewardCalenderManager::NeedPopWindow() const { return !IsClaimToday() && IsNeedShow(); }

int32_t RewardCalenderManager::GetRewardCount() const {
  const int32_t sign = IsClaimToday() ? 0 : (IsNeedShow() ? 1 : 0);
  const int32_t ads = CurrentData && !CurrentData->claimAdsReward ? 1 : 0;
  return sign + ads;
}

std::string RewardCalenderManager::GetCountDownStr() const {
  const engine::DateTime now = GlobalVars::TimeNow();
  return AppExtensions::GetCountdownStr(now.Date().AddDays(1) - now);
}

// The caller checks IsClaimToday first: a second call on one day would count again. After a full
// cycle the streak becomes 1 only if CheckData has set it to 0.
void RewardCalenderManager::TodaySign() {
  if (!CurrentData) CheckData();
  SignInData& d = *CurrentData;
  d.SetSignDate(Today());
  d.m_sustainSignDays += 1;
  d.m_totalSignDays += 1;
  d.Save();
}

void RewardCalenderManager::GetSignRewards(int32_t day, bool isDouble, std::function<void()> call) {
  const RewardCalenderSettingData* s = Setting();
  if (!s || day < 1 || static_cast<size_t>(day - 1) >= s->sevenSignRewards.size()) return;
  MergeRewards bundle = s->sevenSignRewards[static_cast<size_t>(day - 1)];
  if (isDouble) {
    // The copied bundle still shares its reward objects with the configuration, so doubling them
    // in place would raise the configured counts; new objects take the doubled ones.
    MergeRewards doubled;
    for (const auto& r : bundle.mergeRewards) {
      if (!r) continue;
      auto copy = std::make_shared<MergeReward>();
      copy->type = r->type;
      copy->mergeId = r->mergeId;
      copy->count = r->count * 2;
      doubled.mergeRewards.push_back(std::move(copy));
    }
    bundle = std::move(doubled);
  }
  bundle.Accept("RewardCalender_SevenSign_" + std::to_string(day));
  GameRewardManager* pipeline = GameRewardManager::Instance;
  if (pipeline && pipeline->HasReward()) {
    // Registered before Show, so the callback is in place when the popup ends. `call` is moved
    // from here, hence the return before the direct call below.
    pipeline->OnAllComplete(std::move(call));
    pipeline->Show(UIWindowManager::WindowMode::Normal);
    if (ICalenderAnalytics* a = Seam<ICalenderAnalytics>::Find()) a->Track_SignDay(day);
    return;
  }
  // Stars alone leave the popup nothing to show: the claim still goes on.
  if (pipeline) pipeline->Finished();
  if (ICalenderAnalytics* a = Seam<ICalenderAnalytics>::Find()) a->Track_SignDay(day);
  SafeCall::Call(call);
}

void RewardCalenderManager::GetMonthRewards(int32_t index, engine::Image* m_Reward, std::function<void()> onComplete) {
  const RewardCalenderSettingData* s = Setting();
  if (!s || index < 0 || static_cast<size_t>(index) >= s->monthSignRewards.size() || !CurrentData) return;
  MergeRewards bundle = s->monthSignRewards[static_cast<size_t>(index)];
  bundle.iconId = index < 3 ? 1 : 2;
  bundle.Accept("RewardCalender_MonthReward_" + std::to_string(index));
  // Marked and saved before the icon flies, so closing the game midway does not leave the
  // milestone open. The caller decides whether it is due and not yet taken.
  CurrentData->m_getRewardReocrd[static_cast<size_t>(index)] = true;
  CurrentData->Save();
  if (ICalenderAnalytics* a = Seam<ICalenderAnalytics>::Find()) a->Track_SignWeek(index + 1);

  // Shared ending of the paths below: unlike in GetSignRewards, the callback runs before the popup
  // is shown, not after it ends.
  auto show = [done = std::move(onComplete)]() mutable {
    GameRewardManager* pipeline = GameRewardManager::Instance;
    SafeCall::Call(done);
    if (pipeline && pipeline->HasReward())
      pipeline->Show(UIWindowManager::WindowMode::Pop);
    else if (pipeline)
      pipeline->Finished();
  };
  engine::GameObject* icon = m_Reward ? m_Reward->gameObject() : nullptr;
  UINewItem* popup = GameRewardManager::Instance ? GameRewardManager::Instance->GetRewardWindow() : nullptr;
  if (!icon || !popup) return show();
  // A copy of the milestone's icon flies to where the popup's box stands.
  engine::GameObject* copy = engine::Scene::Main().Instantiate(icon, icon->transform()->parent());
  copy->transform()->SetLocalPosition(icon->transform()->localPosition());
  copy->transform()->SetLocalScale(icon->transform()->localScale());
  copy->transform()->SetLocalEulerAngles(icon->transform()->localEulerAngles());
  const engine::Vector2 to = popup->GetRewardBoxPos();
  try {
    // The completion lambda holds its own copy of `show`, so the catch can still use this one to
    // go on without the flight.
    AgileManager::Mode2("TargetGoTo1", copy)
        .MoveFromTo(copy->transform()->position(), {to.x, to.y, 0})
        .OnAllComplete([copy, show]() mutable {
          engine::Scene::Main().Destroy(copy);
          show();
        })
        .Play();
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
    engine::Scene::Main().Destroy(copy);
    show();
  }
}

void RewardCalenderManager::DevAddSign(int32_t sustainDays, int32_t totalDays) {
  if (sustainDays < 0 || totalDays < 0) {
    engine::Log::Error("不能设置负数！！！");
    return;
  }
  if (!CurrentData) return;
  SignInData& d = *CurrentData;
  d.claimAdsReward = false;
  // Yesterday as the last sign-in leaves today open and the streak unbroken.
  d.SetSignDate(GlobalVars::TimeNow().Date().AddDays(-1));
  // Full cycles fold to 0: a streak of 7 gives 0, and 45 days in total give 15.
  d.m_sustainSignDays = sustainDays % kCycleDays;
  d.m_totalSignDays = totalDays % kMonthDays;
  // Milestones whose target the new total already reaches are marked as taken, the others
  // reopened.
  if (const RewardCalenderSettingData* s = Setting())
    for (size_t k = 0; k < s->monthSignTargetDays.size() && k < d.m_getRewardReocrd.size(); ++k)
      d.m_getRewardReocrd[k] = d.m_totalSignDays >= s->monthSignTargetDays[k];
  d.Save();
}

}  // namespace lk
