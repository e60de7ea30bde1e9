/*
 * Turns play events into finished and paid goals. The diamond, star, task and merge handlers add
 * to a counter in dayData and call CheckTask, which passes goals that reached their target to
 * FinishTask. That records and pays the goal, adds to the week score, pays the thresholds now
 * reached and has the goals checked again. Both ladders share finishIndex, and isFirstLadder says
 * which one its entries refer to. Init has to load the stored records before CheckEnd, which
 * replaces missing or expired ones; Tick repeats that check while the activity is open.
 */
#include "events/week_challenge_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "board/board_seams.h"
#include "board_screen/windows/ui_item_bar_flows.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/datetime.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/string_helper.h"
#include "framework/timer.h"
#include "hud/activity_manager.h"
#include "hud/game_reward_manager.h"
#include "hud/hud_seams.h"
#include "hud/ui_res_panel.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/chains/star_tax_manager.h"
#include "services/analytics.h"
#include "services/kestrova_plugin.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "ui/ui_window_manager.h"

namespace lk {

namespace {

using Type = WeekChallengeSettingData::ChallengeType;
using Day = WeekChallengeSettingData::DayChallenge;

const WeekChallengeSettingData* Setting() { return WeekChallengeSettingData::Instance.get(); }

// Falls back to a static empty day, so the returned reference stays valid and callers can loop
// over the ladders without a null check.
const Day& Today() {
  static const Day kEmpty;
  return Setting() ? Setting()->GetTodayConfig() : kEmpty;
}

bool Has(const std::vector<int32_t>& list, int32_t v) { return std::find(list.begin(), list.end(), v) != list.end(); }

// The main board on screen and playable (MergeLogic, through the HUD's board seam).
bool BoardPlaying() { return Seam<IHudBoard>::Find() && Seam<IHudBoard>::Find()->IsPlaying(); }

void LogDesign(const std::string& name) {
  if (KestrovaPlugin::GA) KestrovaPlugin::GA->LogEvent(name);
}

// The source depends on the chain rule in force. When that source is absent the result is 1, which
// leaves star and task targets equal to their needCount.
float MeanChainDifficulty() {
  const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
  if (newRule) return NewChainManager::Instance ? NewChainManager::Instance->GetAverangeDifficult() : 1.0f;
  return StarTaxManager::OldRuleAverangeDifficult ? StarTaxManager::OldRuleAverangeDifficult() : 1.0f;
}

// A stored record's text, or none when blank; a text that does not read is logged and kept
// aside under "<key>_Corrupt", and the end check makes a new record.
template <typename T>
std::unique_ptr<T> ReadRecord(const char* key) {
  const std::string text = DB::GetString(key, "");
  if (KsJson::IsBlank(text)) return nullptr;
  try {
    // A parse that yields null without throwing also ends in nullptr, but with no log and no copy
    // set aside.
    std::shared_ptr<T> read = KsJson::FromEngineJson<T>(text);
    if (read) return std::make_unique<T>(*read);
  } catch (const std::exception& e) {
    GameDebug::LogError(WeekChallengeManager::kTag, std::string(key) + " does not read (" + e.what() + "); kept as " +
                                                        key + "_Corrupt and started anew");
    DB::SetString(std::string(key) + "_Corrupt", text);
  }
  return nullptr;
}

}  // namespace

WeekChallengeManager& WeekChallengeManager::Create() {
  Instance = std::make_unique<WeekChallengeManager>();
  Instance->Init();
  return *Instance;
}

// The setting is tested before its OpenLevel is read, so a missing setting means closed. A player
// exactly at OpenLevel is let in.
bool WeekChallengeManager::IsOpenAble() {
  if (!ActivityManager::Instance || !ActivityManager::Instance->IsActive(kActivityId)) return false;
  if (!ModuleSwitch::IsOn(&ModuleSwitch::WeekChallenge)) return false;
  return Setting() && LocalUser::Current->MergeLevel >= Setting()->OpenLevel;
}

void WeekChallengeManager::Init() {
  LoadData();
  CheckEnd();
}

void WeekChallengeManager::LoadData() {
  weekData = ReadRecord<WeekData>(kWeekKey);
  dayData = ReadRecord<DayData>(kDayKey);
  if (!dayData) return;
  // One-time conversion, marked by kUpgradeKey: stars already counted today become finished tasks
  // at five stars a task, rounded up, so 7 stars give (7 + 4) / 5 = 2. The key is written only
  // once a day record exists, and it must be written, or the tasks would be added again at the
  // next load.
  if (!DB::HasKey(kUpgradeKey)) {
    DB::SetInt(kUpgradeKey, 1);
    if (dayData->starCount > 0) {
      dayData->taskCount += (dayData->starCount + 4) / 5;
      SaveData();
    }
  }
}

void WeekChallengeManager::SaveData() {
  if (weekData) DB::SetString(kWeekKey, KsJson::ToEngineJson(*weekData));
  if (dayData) DB::SetString(kDayKey, KsJson::ToEngineJson(*dayData));
}

int64_t WeekChallengeManager::WeekEndTick(int64_t madeTicks) {
  const engine::DateTime day = engine::DateTime(madeTicks).Date();
  const int weekday = static_cast<int>(day.GetDayOfWeek());
  // Days to the next Monday: 7 from a Monday, 1 from a Sunday.
  const int days = weekday == 1 ? 7 : (8 - weekday) % 7;
  // The time of day was dropped above, so the result falls on a midnight. A record made on
  // Wednesday (3) at any hour gets (8 - 3) % 7 = 5 days, which is the next Monday.
  return day.Ticks() + days * engine::TimeSpan::kTicksPerDay;
}

void WeekChallengeManager::ResetDayData() {
  auto d = std::make_unique<DayData>();
  d->startTick = GlobalVars::TimeNow().Date().Ticks();
  d->endTick = d->startTick + engine::TimeSpan::kTicksPerDay;
  // The divisor is fixed when the record is made and stored with it, so star and task targets do
  // not shift during the day as the chains change.
  d->difficultyTime = MeanChainDifficulty();
  dayData = std::move(d);
}

void WeekChallengeManager::ResetWeekData() {
  auto w = std::make_unique<WeekData>();
  w->endTick = WeekEndTick(GlobalVars::TimeNow().Ticks());
  weekData = std::move(w);
}

void WeekChallengeManager::CheckEnd() {
  const int64_t now = GlobalVars::TimeNow().Ticks();
  bool made = false;
  if (!dayData) {
    ResetDayData();
    // A first record leaves the analytics key alone; only an expired day deletes it.
    made = true;
  } else if (dayData->endTick < now) {
    ResetDayData();
    // The key has to go before TryAnalyticsStart, which returns at once while it exists, so the
    // new day can report its own start.
    DB::DeleteKey(DB_HasAnalyticsOpen_DayChallenge);
    made = true;
    TryAnalyticsStart();
  }
  // The comparison is strict: a record still holds at the very tick it ends and is replaced from
  // the next one on.
  if (!weekData || weekData->endTick < now) {
    ResetWeekData();
    made = true;
  }
  if (made) SaveData();
}

void WeekChallengeManager::TryAnalyticsStart() {
  if (DB::HasKey(DB_HasAnalyticsOpen_DayChallenge) || !IsOpenAble()) return;
  // Set before the plugin is looked at, so the day counts as reported even when there is no
  // analytics plugin.
  DB::SetInt(DB_HasAnalyticsOpen_DayChallenge, 1);
  if (KestrovaPlugin::TAAnalytics)
    KestrovaPlugin::TAAnalytics->TrackActicityStart("DayChallenge", 0, static_cast<int32_t>(Today().ladder1.size()), 0,
                                                    0, 0, 0, false);
}

void WeekChallengeManager::Tick() {
  if (!IsOpenAble()) return;
  const float now = Timer::GetGameTimeSinceStartUp();
  if (m_nextTick > now) return;
  // Counted from the current time rather than from the last deadline, so a long pause is followed
  // by one check and not a burst of them.
  m_nextTick = now + 1.0f;
  CheckEnd();
  TryAnalyticsStart();
}

void WeekChallengeManager::OnUseDiamond(int32_t count) {
  if (!IsOpenAble() || !dayData) return;
  dayData->diamondCount += count;
  CheckTask(Type::UseDiamond);
}

void WeekChallengeManager::OnGetStar(int32_t count) {
  if (!IsOpenAble() || !dayData) return;
  dayData->starCount += count;
  CheckTask(Type::GetStar);
}

void WeekChallengeManager::OnFinishTask() {
  if (!IsOpenAble() || !dayData) return;
  dayData->taskCount += 1;
  CheckTask(Type::FinishTask);
}

void WeekChallengeManager::OnMergeItem() {
  if (!IsOpenAble() || !dayData) return;
  dayData->mergeCount += 1;
  CheckTask(Type::DoMerge);
}

int32_t WeekChallengeManager::TargetOf(const ChallengeItem& item) const {
  if (item.type != Type::GetStar && item.type != Type::FinishTask) return item.needCount;
  // A divisor of 0 or less would make the target unreachable or meaningless; it counts as 1.
  float divisor = dayData ? dayData->difficultyTime : 1.0f;
  // Written as a negated test so that NaN is caught too. With needCount 10, a divisor of 1.5 gives
  // 6.67 and a target of 7, while a divisor of 0.5 gives 20.
  if (!(divisor > 0)) divisor = 1.0f;
  return static_cast<int32_t>(std::ceil(static_cast<float>(item.needCount) / divisor));
}

bool WeekChallengeManager::IsFinish(const ChallengeItem& item) const {
  if (!dayData) return false;
  switch (item.type) {
    case Type::UseDiamond:
      return dayData->diamondCount >= item.needCount;
    case Type::GetStar:
      return dayData->starCount >= TargetOf(item);
    case Type::DoMerge:
      return dayData->mergeCount >= item.needCount;
    case Type::FinishTask:
      return dayData->taskCount >= TargetOf(item);
  }
  return false;
}

// Goals are compared by type and needCount because callers hold copies without an index. Two goals
// of one ladder that agree in both count as the same here.
bool WeekChallengeManager::InPlay(const ChallengeItem& item) const {
  for (const ChallengeItem& p : GetPlayingTask())
    if (p.type == item.type && p.needCount == item.needCount) return true;
  return false;
}

void WeekChallengeManager::CheckTask(ChallengeType type) {
  if (!dayData) return;
  // A copy is needed: FinishTask changes finishIndex and can come back into CheckTask, so the list
  // in play may differ after every pass. InPlay asks for the present list again before a goal is
  // paid.
  const std::vector<ChallengeItem> playing = GetPlayingTask();
  bool finished = false;
  for (const ChallengeItem& item : playing) {
    if (item.type != type) continue;
    // A nested check may already have finished it.
    if (!InPlay(item) || !IsFinish(item)) continue;
    FinishTask(item);
    finished = true;
  }
  if (finished) SaveData();
}

void WeekChallengeManager::CheckAllTask() {
  CheckTask(Type::UseDiamond);
  CheckTask(Type::GetStar);
  CheckTask(Type::DoMerge);
}

// Calls itself indirectly through CheckAllTask and CheckTask. The chain ends because every
// finished goal adds to finishIndex or moves on to the second ladder, until no goal in play has
// reached its target. The caller must have checked that the goal is in play and finished, since
// neither is tested here.
void WeekChallengeManager::FinishTask(const ChallengeItem& item) {
  if (!dayData) return;
  const Day& today = Today();
  DayData& d = *dayData;
  if (d.isFirstLadder) {
    for (size_t i = 0; i < today.ladder1.size(); ++i) {
      const ChallengeItem& g = today.ladder1[i];
      const int32_t index = static_cast<int32_t>(i);
      // Skipping indices already recorded lets twin goals with equal type and needCount be ticked
      // off one after the other.
      if (g.type != item.type || g.needCount != item.needCount || Has(d.finishIndex, index)) continue;
      LogDesign("WeekChallenge:DayFirstFinish:" + std::to_string(index));
      d.finishIndex.push_back(index);
      if (KestrovaPlugin::TAAnalytics) {
        // startTick is midnight, so this is the time since the day began, not since the player
        // started. The clamp keeps it between zero and one day if the clock was moved.
        const int64_t spent =
            std::clamp<int64_t>(GlobalVars::TimeNow().Ticks() - d.startTick, 0, engine::TimeSpan::kTicksPerDay);
        KestrovaPlugin::TAAnalytics->TrackActicityFinish("DayChallenge", 0, static_cast<int32_t>(today.ladder1.size()),
                                                         static_cast<int32_t>(GetFinishedTask().size()), 0, 0, 0, 0, 1,
                                                         TAAnalytics::GetAnalyticsTime(spent), false);
      }
      break;
    }
    // The indices must be cleared on the switch, as they would otherwise mark goals of the second
    // ladder as done. The counters are kept: with 25 diamonds spent today, a second-ladder goal of
    // 20 is already met when it comes into play.
    if (d.finishIndex.size() >= today.ladder1.size()) {
      d.collecedReward = false;
      d.isFirstLadder = false;
      d.finishIndex.clear();
    }
  } else {
    // The second ladder is played strictly in order, so the number of goals done is also the index
    // of this one.
    const int32_t index = static_cast<int32_t>(d.finishIndex.size());
    LogDesign("WeekChallenge:DaySecondFinish:" + std::to_string(index));
    d.finishIndex.push_back(index);
  }
  item.rewards.Accept("ChallengeDayTask");
  // CollectedAllWeekGift is true when weekData is null, which guards the access below. Once every
  // threshold is paid the score stops growing.
  if (!CollectedAllWeekGift() && Setting()) {
    weekData->weekCoin += item.weekCoinCount;
    const auto& thresholds = Setting()->weekConfig.weekRewards;
    for (size_t i = 0; i < thresholds.size(); ++i) {
      const WeekItem& w = thresholds[i];
      // Several thresholds can pay in one pass: a score going from 30 to 50 pays both 40 and 50.
      // Ids are stored rather than positions, so a threshold already paid is skipped.
      if (w.needCount > weekData->weekCoin || Has(weekData->collectedReward, w.id)) continue;
      weekData->collectedReward.push_back(w.id);
      LogDesign("WeekChallenge:WeekFinish:" + std::to_string(i));
      w.rewards.Accept("ChallengeWeekTask");
      if (BoardPlaying()) {
        waittingPlayWeekGiftEffect = true;
      } else if (UIWindowManager* ui = UIWindowManager::Instance; ui && ui->HasLoad<UIResPanel>()) {
        ui->Get<UIResPanel>()->RefreshAll();
      }
    }
  }
  if (GameRewardManager::Instance) GameRewardManager::Instance->Finished();
  if (BoardPlaying()) {
    // The bar plays the finished goal; the next goals are looked at when its animation has ended
    // (at once when no bar is there to play it).
    if (IBoardScreens* s = Seam<IBoardScreens>::Find()) s->RefreshGiftBtn(false);
    UIWindowManager* ui = UIWindowManager::Instance;
    UIMergeItemBar* bar = ui && ui->HasLoad<UIMergeItemBar>() ? ui->Get<UIMergeItemBar>() : nullptr;
    if (bar && bar->events) {
      ItemBarChallenge goal;
      // The cast carries the number over unchanged, so both enums must give the goal types the
      // same values.
      goal.type = static_cast<ItemBarChallenge::Type>(item.type);
      goal.needCount = item.needCount;
      goal.rewards = item.rewards;
      goal.weekCoinCount = item.weekCoinCount;
      // The callback may run later, so it captures nothing and looks the manager up again; Create
      // may have replaced the instance by then.
      bar->events->OnFinishDayChallenge(goal, [] {
        if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->CheckAllTask();
      });
      return;
    }
  }
  CheckAllTask();
}

// The first ladder offers all its unfinished goals at once, the second only its first unfinished
// one. The list is empty when the second ladder is done.
std::vector<WeekChallengeManager::ChallengeItem> WeekChallengeManager::GetPlayingTask() const {
  std::vector<ChallengeItem> out;
  if (!dayData) return out;
  const Day& today = Today();
  if (dayData->isFirstLadder) {
    for (size_t i = 0; i < today.ladder1.size(); ++i)
      if (!Has(dayData->finishIndex, static_cast<int32_t>(i))) out.push_back(today.ladder1[i]);
    return out;
  }
  for (size_t i = 0; i < today.ladder2.size(); ++i)
    if (!Has(dayData->finishIndex, static_cast<int32_t>(i))) {
      out.push_back(today.ladder2[i]);
      break;
    }
  return out;
}

std::vector<WeekChallengeManager::ChallengeItem> WeekChallengeManager::GetFinishedTask() const {
  std::vector<ChallengeItem> out;
  if (!dayData) return out;
  const Day& today = Today();
  if (dayData->isFirstLadder) {
    for (int32_t i : dayData->finishIndex)
      if (i >= 0 && static_cast<size_t>(i) < today.ladder1.size()) out.push_back(today.ladder1[static_cast<size_t>(i)]);
    return out;
  }
  // Reaching the second ladder means the first was completed, so all of its goals count although
  // their indices were cleared.
  out = today.ladder1;
  for (int32_t i : dayData->finishIndex)
    if (i >= 0 && static_cast<size_t>(i) < today.ladder2.size()) out.push_back(today.ladder2[static_cast<size_t>(i)]);
  return out;
}

int32_t WeekChallengeManager::GetTodayTypeProgress(ChallengeType type) const {
  if (!dayData) return 0;
  switch (type) {
    case Type::UseDiamond:
      return dayData->diamondCount;
    case Type::GetStar:
      return dayData->starCount;
    case Type::DoMerge:
      return dayData->mergeCount;
    case Type::FinishTask:
      return dayData->taskCount;
  }
  return 0;
}

bool WeekChallengeManager::CollectedAllWeekGift() const {
  if (!weekData) return true;
  const size_t configured = Setting() ? Setting()->weekConfig.weekRewards.size() : 0;
  // With no thresholds configured, 0 equals 0 and the week counts as fully collected.
  return weekData->collectedReward.size() == configured;
}

// Takes the first unpaid threshold in configured order. The pointer leads into the setting's own
// list, so it must not outlive the setting or be freed.
const WeekChallengeManager::WeekItem* WeekChallengeManager::GetNextWeekChallenge() const {
  if (!Setting()) return nullptr;
  for (const WeekItem& w : Setting()->weekConfig.weekRewards)
    if (!weekData || !Has(weekData->collectedReward, w.id)) return &w;
  return nullptr;
}

const WeekChallengeManager::WeekItem* WeekChallengeManager::GetLastWeekChallenge(int32_t last) const {
  const WeekItem* next = GetNextWeekChallenge();
  if (!next) return nullptr;
  const auto& list = Setting()->weekConfig.weekRewards;
  // The pointer difference gives the position in the list. If the next threshold is at 2, last = 1
  // returns the one at 1, and last = 3 returns null because it would fall before the start.
  const int32_t k = static_cast<int32_t>(next - list.data());
  if (k < last) return nullptr;
  return &list[static_cast<size_t>(k - last)];
}

void WeekChallengeManager::GetDailyChallengeRewrad() {
  if (!dayData) return;
  dayData->collecedReward = true;
  Today().dailyReward.Accept("ChallengeDayGift");
  if (GameRewardManager::Instance)
    GameRewardManager::Instance->BoxId(4).BoxType(0).Show(UIWindowManager::WindowMode::Pop);
  // Saved after the flag is set, so the stored record shows the box as taken.
  SaveData();
}

std::string WeekChallengeManager::GetDayTimeStr() const {
  if (!dayData) return StringHelper::GetTimeCountDownHideSescondString(engine::TimeSpan(0));
  return StringHelper::GetTimeCountDownHideSescondString(engine::DateTime(dayData->endTick) - GlobalVars::TimeNow());
}

std::string WeekChallengeManager::GetWeekTimeStr() const {
  if (!weekData) return StringHelper::GetTimeCountDownHideSescondString(engine::TimeSpan(0));
  return StringHelper::GetTimeCountDownHideSescondString(engine::DateTime(weekData->endTick) - GlobalVars::TimeNow());
}

bool WeekChallengeManager::PopedTipWindow() const { return DB::GetInt(kPopTipKey, 0) == 1; }
void WeekChallengeManager::SetPopedTipWindow(bool value) { DB::SetInt(kPopTipKey, value ? 1 : 0); }
void WeekChallengeManager::OnPopTipWindow() {
  if (!PopedTipWindow()) SetPopedTipWindow(true);
}
bool WeekChallengeManager::NeedPopWindow() const { return IsOpenAble() && !PopedTipWindow(); }

// Puts the counters one short of the first goal in play of each type, so that one more matching
// event finishes it. Nothing is finished or saved here.
void WeekChallengeManager::OnDev() {
  if (!dayData) return;
  for (Type type : {Type::UseDiamond, Type::GetStar, Type::DoMerge, Type::FinishTask}) {
    for (const ChallengeItem& item : GetPlayingTask()) {
      if (item.type != type) continue;
      switch (type) {
        case Type::UseDiamond:
          dayData->diamondCount = item.needCount - 1;
          break;
        case Type::GetStar:
          dayData->starCount = TargetOf(item) - 1;
          break;
        case Type::DoMerge:
          dayData->mergeCount = item.needCount - 1;
          break;
        case Type::FinishTask:
          dayData->taskCount = TargetOf(item) - 1;
          break;
      }
      // Leaves the goal loop, as the break inside the switch only ends the switch; a later goal of
      // the same type would otherwise overwrite the counter.
      break;
    }
  }
}

// Renews both records whether or not they have expired. The analytics, upgrade and tip keys stay
// as they are.
void WeekChallengeManager::DevReset() {
  ResetDayData();
  ResetWeekData();
  SaveData();
}

}  // namespace lk
