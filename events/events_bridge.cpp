#include "events/events_bridge.h"

#include <string>

#include "board_screen/windows/ui_level_up.h"
#include "board_screen/windows/ui_task_daily_reward.h"
#include "events/hat_lottery_manager.h"
#include "events/reward_calender_manager.h"
#include "events/task_daily_reward_manager.h"
#include "events/ui_hat_lottery_entry.h"
#include "events/ui_reward_calender.h"
#include "hud/hud_feature_seams.h"
#include "hud/pop_seams.h"
#include "shell/game_setting_loader.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/step_table.h"
#include "shell/windows/state_ui_access.h"

namespace lk {
namespace {

void PopCalender() { CurrentStateUI().Pop<UIRewardCalender>(); }

class CalenderForHud : public IHudRewardCalender, public IPopRewardCalender {
 public:
  bool IsActive() override { return RewardCalenderManager::IsActive() && RewardCalenderManager::Instance; }
  bool IsClaimToday() override { return M() && M()->IsClaimToday(); }
  bool IsNeedShow() override { return M() && M()->IsNeedShow(); }
  std::string GetCountDownStr() override { return M() ? M()->GetCountDownStr() : std::string(); }
  int32_t GetRewardCount() override { return M() ? M()->GetRewardCount() : 0; }
  bool NeedPopWindow() override { return M() && M()->NeedPopWindow(); }
  void Pop() override { PopCalender(); }

 private:
  static RewardCalenderManager* M() { return RewardCalenderManager::Instance; }
};

// The entry window opens from the map's popup queue, the HUD's hat button and the level-up.
class HatLotteryOpeners : public IHudHatLottery, public IPopHatLottery, public ILevelUpHatLottery {
 public:
  bool IsActive() override { return HatLotteryManager::IsActive(); }
  bool PopedToday() override { return HatLotteryManager::PopedToday(); }
  void PopEntry() override { CurrentStateUI().Pop<UIHatLotteryEntry>(); }
  bool Due() override { return HatLotteryManager::IsActive() && !HatLotteryManager::PopedToday(); }
  void Pop() override { PopEntry(); }
};

// The period's popup reads the length of a period and starts one when it has closed.
class TaskDailyRewardPeriod : public ITaskDailyRewardPeriod {
 public:
  int32_t DurationMinutes() override {
    const auto& s = TaskDailyRewardSettingData::Instance;
    return s ? s->duration : 0;
  }
  void StartCountDown() override {
    if (TaskDailyRewardManager::Instance) TaskDailyRewardManager::Instance->StartCountDown();
  }
};

}  // namespace

void RegisterEventsWithShell() {
  GameSettingLoader::RegisterExternal("HatLotterySettingData", [] { HatLotterySettingData::Load(); });
  MapState::Steps().Register("HatLotteryManager.Init", [] { HatLotteryManager::Init(); });
  ShellTables::Conditions().Register("HatLotteryManager.IsOpenAble", [] { return HatLotteryManager::IsOpenAble(); });
  static HatLotteryOpeners hat;
  Seam<IHudHatLottery>::Install(hat);
  Seam<IPopHatLottery>::Install(hat);
  Seam<ILevelUpHatLottery>::Install(hat);
  GameSettingLoader::RegisterExternal<RewardCalenderSettingData>();
  ShellTables::StartManagers().Register("RewardCalenderManager", [] {
    // Lives to the end of the process, as the start state's other managers do.
    if (!RewardCalenderManager::Instance) new RewardCalenderManager();
  });
  ShellTables::Conditions().Register("RewardCalenderManager.IsActive", [] { return RewardCalenderManager::IsActive(); });
  static CalenderForHud calender;
  Seam<IHudRewardCalender>::Install(calender);
  Seam<IPopRewardCalender>::Install(calender);

  GameSettingLoader::RegisterExternal("TaskDailyRewardSettingData", [] { TaskDailyRewardSettingData::Load(); });
  ShellTables::StartManagers().Register("TaskDailyRewardManager", [] {
    if (!TaskDailyRewardManager::Instance) new TaskDailyRewardManager();
  });
  ShellTables::Conditions().Register("TaskDailyRewardManager.IsOpenAble", [] { return TaskDailyRewardManager::IsOpenAble(); });
  // The archive is written with every profile save.
  LocalUser::SetSaveParticipant(LocalUser::SaveParticipant::TaskDailyReward, [] {
    if (TaskDailyRewardManager::Instance) TaskDailyRewardManager::Instance->SaveUserData();
  });
  static TaskDailyRewardPeriod period;
  Seam<ITaskDailyRewardPeriod>::Install(period);
}

}  // namespace lk
