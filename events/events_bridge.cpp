/*
 * Connects the event managers and their windows to the shell, HUD and popup queue, which reach
 * them through interfaces and named table entries. The adapter classes hold no data: a call goes
 * to a manager's static function or its current Instance, or opens a window through
 * CurrentStateUI(). RegisterEventsWithShell installs the adapters in their seams and registers the
 * functions that load settings, create managers, tick them and save. Managers are looked up when a
 * call arrives, so registration needs none of them to exist.
 */
#include "events/events_bridge.h"

#include <string>

#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_task_daily_reward.h"
#include "events/extra_star_manager.h"
#include "events/hat_lottery_manager.h"
#include "events/reward_calender_manager.h"
#include "events/star_exchange_manager.h"
#include "events/task_daily_reward_manager.h"
#include "events/ui_extra_star.h"
#include "events/ui_hat_lottery_entry.h"
#include "events/ui_reward_calender.h"
#include "events/ui_star_exchange.h"
#include "events/ui_week_challenge.h"
#include "events/week_challenge_manager.h"
#include "hud/hud_feature_seams.h"
#include "hud/pop_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/window_bundle.h"

namespace lk {
namespace {

void PopCalender() { CurrentStateUI().Pop<UIRewardCalender>(); }

class CalenderForHud : public IHudRewardCalender, public IPopRewardCalender {
 public:
  // Also asks for the instance, so an active event whose manager is not created yet counts as
  // inactive.
  bool IsActive() override { return RewardCalenderManager::IsActive() && RewardCalenderManager::Instance; }
  bool IsClaimToday() override { return M() && M()->IsClaimToday(); }
  bool IsNeedShow() override { return M() && M()->IsNeedShow(); }
  std::string GetCountDownStr() override { return M() ? M()->GetCountDownStr() : std::string(); }
  int32_t GetRewardCount() override { return M() ? M()->GetRewardCount() : 0; }
  bool NeedPopWindow() override { return M() && M()->NeedPopWindow(); }
  void Pop() override { PopCalender(); }
  // Hands the same opener as Pop() to OpenWithBundle along with the bundle's name, where Pop()
  // opens the window directly.
  void PopFromButton() override { OpenWithBundle("ui/ui_rewardcalender", PopCalender); }

 private:
  // Read anew on each call: a pointer kept from installation could be null or outdated. Callers
  // test it for null and answer false, 0 or an empty string.
  static RewardCalenderManager* M() { return RewardCalenderManager::Instance; }
};

// The entry window opens from the map's popup queue, the HUD's hat button and the level-up.
class HatLotteryOpeners : public IHudHatLottery, public IPopHatLottery, public ILevelUpHatLottery {
 public:
  bool IsActive() override { return HatLotteryManager::IsActive(); }
  bool PopedToday() override { return HatLotteryManager::PopedToday(); }
  void PopEntry() override { CurrentStateUI().Pop<UIHatLotteryEntry>(); }
  // An active event that has already popped today is not due, though PopEntry() itself checks
  // neither condition and still opens the window.
  bool Due() override { return HatLotteryManager::IsActive() && !HatLotteryManager::PopedToday(); }
  void Pop() override { PopEntry(); }
};

// The period's popup reads the length of a period and starts one when it has closed.
class TaskDailyRewardPeriod : public ITaskDailyRewardPeriod {
 public:
  int32_t DurationMinutes() override {
    const auto& s = TaskDailyRewardSettingData::Instance;
    // Gives 0 minutes while the settings are not loaded.
    return s ? s->duration : 0;
  }
  void StartCountDown() override {
    // Without a manager the request is dropped, not kept for later.
    if (TaskDailyRewardManager::Instance) TaskDailyRewardManager::Instance->StartCountDown();
  }
};

// The profile's currency hooks and the map's one-time popup reach the manager of the current map
// load; before the first one (and between loads) they do nothing.
class WeekChallengeHooks : public IWeekChallenge, public IPopWeekChallenge {
 public:
  void OnGetStar(int32_t count) override {
    if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->OnGetStar(count);
  }
  void OnUseDiamond(int32_t count) override {
    if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->OnUseDiamond(count);
  }
  bool NeedPopWindow() override {
    return WeekChallengeManager::Instance && WeekChallengeManager::Instance->NeedPopWindow();
  }
  void Pop() override { CurrentStateUI().Pop<UIWeekChallenge>(); }
};

// The HUD's extra-star button and the currency panel's star button follow the event alone.
class ExtraStarForHud : public IHudExtraStar {
 public:
  // Goes through static functions alone, so no null test is needed here.
  bool IsActive() override { return ExtraStarManager::IsActive(); }
  bool IsTimeActive() override { return ExtraStarManager::IsTimeActive(); }
  std::string GetTimeStr() override { return ExtraStarManager::GetTimeStr(); }
  void Pop() override { CurrentStateUI().Pop<UIExtraStar>(); }
};

// The exchange opens from the HUD's exchange button and once a day from the map's popup queue.
class StarExchangeOpeners : public IHudStarExchange, public IPopStarExchange {
 public:
  bool IsActive() override { return StarExchangeManager::IsActive(); }
  std::string GetTimeString() override { return StarExchangeManager::GetTimeString(); }
  // Only reports the day's state; Pop() does not consult it, so the HUD button can open the window
  // again after the daily popup.
  bool PopedToday() override { return StarExchangeManager::PopedToday(); }
  void Pop() override { CurrentStateUI().Pop<UIStarExchange>(); }
};

}  // namespace

// The quoted names are the keys of the entries, so change one only together with whatever looks it
// up.
void RegisterEventsWithShell() {
  // Passes a name and its own Load() call, where the templated form used for other settings needs
  // only the type.
  GameSettingLoader::RegisterExternal("HatLotterySettingData", [] { HatLotterySettingData::Load(); });
  MapState::Steps().Register("HatLotteryManager.Init", [] { HatLotteryManager::Init(); });
  ShellTables::Conditions().Register("HatLotteryManager.IsOpenAble", [] { return HatLotteryManager::IsOpenAble(); });
  // Static, so the adapter outlives this call and a seam can go on using it. One object serves all
  // three interfaces.
  static HatLotteryOpeners hat;
  Seam<IHudHatLottery>::Install(hat);
  Seam<IPopHatLottery>::Install(hat);
  Seam<ILevelUpHatLottery>::Install(hat);
  GameSettingLoader::RegisterExternal<RewardCalenderSettingData>();
  ShellTables::StartManagers().Register("RewardCalenderManager", [] {
    // Lives to the end of the process, as the start state's other managers do.
    if (!RewardCalenderManager::Instance) new RewardCalenderManager();
  });
  ShellTables::Conditions().Register("RewardCalenderManager.IsActive",
                                     [] { return RewardCalenderManager::IsActive(); });
  GameSettingLoader::RegisterExternal<WeekChallengeSettingData>();
  // Calls Create() without testing for an existing Instance, unlike the start managers, because
  // this manager belongs to a map load, not to the whole process.
  MapState::Steps().Register("WeekChallengeManager", [] { WeekChallengeManager::Create(); });
  ShellTables::MapFeatureTicks().Register("WeekChallengeManager.Check", [] {
    // The tick can come when no map load has made the manager, hence the test.
    if (WeekChallengeManager::Instance) WeekChallengeManager::Instance->Tick();
  });
  static WeekChallengeHooks week;
  Seam<IWeekChallenge>::Install(week);
  Seam<IPopWeekChallenge>::Install(week);
  static ExtraStarForHud extraStar;
  Seam<IHudExtraStar>::Install(extraStar);
  ShellTables::DailyResets().Register("StarExchangeManager.PerDayLogic", [] { StarExchangeManager::PerDayLogic(); });
  static StarExchangeOpeners exchange;
  Seam<IHudStarExchange>::Install(exchange);
  Seam<IPopStarExchange>::Install(exchange);
  static CalenderForHud calender;
  Seam<IHudRewardCalender>::Install(calender);
  Seam<IPopRewardCalender>::Install(calender);

  GameSettingLoader::RegisterExternal("TaskDailyRewardSettingData", [] { TaskDailyRewardSettingData::Load(); });
  ShellTables::StartManagers().Register("TaskDailyRewardManager", [] {
    // The pointer from new is not kept here, so the constructor has to set Instance itself. The
    // test keeps a repeated run from making a second manager.
    if (!TaskDailyRewardManager::Instance) new TaskDailyRewardManager();
  });
  ShellTables::Conditions().Register("TaskDailyRewardManager.IsOpenAble",
                                     [] { return TaskDailyRewardManager::IsOpenAble(); });
  // The archive is written with every profile save.
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::TaskDailyReward, [] {
    // A profile save that comes before the manager exists skips this archive.
    if (TaskDailyRewardManager::Instance) TaskDailyRewardManager::Instance->SaveUserData();
  });
  static TaskDailyRewardPeriod period;
  Seam<ITaskDailyRewardPeriod>::Install(period);
}

}  // namespace lk
