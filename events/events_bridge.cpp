#include "events/events_bridge.h"

#include <string>

#include "board_screen/windows/ui_level_up.h"
#include "events/hat_lottery_manager.h"
#include "events/reward_calender_manager.h"
#include "events/ui_hat_lottery_entry.h"
#include "events/ui_reward_calender.h"
#include "hud/hud_feature_seams.h"
#include "hud/pop_seams.h"
#include "shell/game_setting_loader.h"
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
}

}  // namespace lk
