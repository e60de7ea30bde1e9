// Merge experience and the merge level: one grant may complete several levels; each completed
// level queues its rewards on the main board, and the queue is paid once the experience is below
// the threshold of the level reached.
#include <algorithm>
#include <cmath>
#include <limits>

#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "shell/global_vars.h"
#include "shell/level_up_seams.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

// Without a level table no grant completes a level.
int32_t LevelExpOf(int32_t level) {
  ILevelBoard* board = Seam<ILevelBoard>::Find();
  if (!board || !board->HasTable()) return std::numeric_limits<int32_t>::max();
  return board->GetLevelExp(level);
}

int32_t SaturatingAdd(int32_t a, int32_t b) {
  const int64_t sum = static_cast<int64_t>(a) + b;
  return static_cast<int32_t>(
      std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(), std::numeric_limits<int32_t>::max()));
}

}  // namespace

// Written as a loop rather than the call to itself with minus the threshold: the observable order
// (messages, rewards, analytics per level) is that of the recursion, and a threshold is always at
// least 1, so the loop ends.
void LocalUser::AddMergeExp(int32_t exp, std::string_view source, bool refresh) {
  // The first round adds the grant, each later one subtracts the threshold just passed. With 80
  // held, a grant of 150 and thresholds of 100 and 120, MergeExp goes 230, 130, 10 and two levels
  // are gained.
  int32_t add = exp;
  for (;;) {
    MergeExp = SaturatingAdd(MergeExp, add);
    DB::SetInt("MergeExp", MergeExp);
    // Later rounds carry a negative amount, so the grant is tracked once and not again per level.
    if (add >= 1 && Seam<IEventAnalytics>::Find())
      Seam<IEventAnalytics>::Find()->Track_resource_change("Exp", source, "Add", add, GetCurrentLevelTotalExp());
    // A table entry of 0 or less is raised to 1, since subtracting 0 would repeat the round
    // forever.
    const int32_t levelExp = std::max(LevelExpOf(MergeLevel), 1);
    if (MergeExp < levelExp) {
      if (Seam<ILevelBoard>::Find()) Seam<ILevelBoard>::Find()->SendLevelReward();
      TryLogLevelEvent(levelExp);
      if (refresh) MessageCenter::SendMessage(MessageName::ON_EXP_CHANGE);
      return;
    }
    ILevelUpFeatures* features = Seam<ILevelUpFeatures>::Find();
    if (features) {
      if (ChainSettingData::Instance && ChainSettingData::Instance->isNewRule)
        features->NewChainOnLevelUp(false);
      else
        features->ChainOnLevelUp();
    }
    std::any rewards;
    // Fetched before MergeLevel is raised, because the rewards belong to the level just completed;
    // they are queued only after OnLevelUp has run.
    if (Seam<ILevelBoard>::Find()) rewards = Seam<ILevelBoard>::Find()->GetLevelReward(MergeLevel);
    MergeLevel += 1;
    DB::SetInt("MergeLevel", MergeLevel);
    OnLevelUp();
    if (Seam<ILevelUpFeatures>::Find()) {
      Seam<ILevelUpFeatures>::Find()->SetUser_curr_level(MergeLevel);
      Seam<ILevelUpFeatures>::Find()->Track_LevelUp(MergeLevel);
    }
    if (Seam<IShellAnalytics>::Find())
      Seam<IShellAnalytics>::Find()->TraceDictionary(
          "T0Q", {{"U", Seam<IShellAnalytics>::Find()->TraceUID()}, {"L", std::to_string(MergeLevel)}});
    if (Seam<ILevelBoard>::Find()) Seam<ILevelBoard>::Find()->SaveLevelReward(rewards);
    // Listeners see the new level while MergeExp still includes the old threshold, which is
    // subtracted at the top of the next round.
    MessageCenter::SendMessage(MessageName::ON_LEVEL_CHANGE);
    add = -levelExp;
  }
}

// Expects MergeLevel to be raised already. The window flag and the rating check run even without
// the features service.
void LocalUser::OnLevelUp() {
  LogLevelUp();
  ILevelUpFeatures* f = Seam<ILevelUpFeatures>::Find();
  if (MergeLevel > 5 && f) f->SetForceUpload();
  if (f && f->SubTaskIsActive() && !f->SubTaskExists()) f->SubTaskCreateAndStart();
  if (f && f->StartGiftIsActive()) f->StartGiftStartCountDown();
  if (f && f->FlashSalesIsActive()) f->FlashSalesInit();
  if (f && f->DancePartyIsActive()) f->DancePartyInit();
  WaittingShowLevelUp = true;
  GlobalVars::DetectPopRateUs();
  if (f) {
    f->EnergyBoosterDetectActive();
    f->TaskDailyRewardDetectActive();
    f->DancePartyCheckPopStart();
    f->MapTryLoadBundle();
    f->TAOnLevelUp(MergeLevel);
  }
}

void LocalUser::LogLevelUp() {
  IShellAnalytics* a = Seam<IShellAnalytics>::Find();
  if (a && MergeLevel == 3) {
    a->FBLogAppEvent("fb_mobile_tutorial_completion", {});
    a->AppLogEvent("Level_3", {});
    a->AppLogEvent("fb_mobile_tutorial_completion", {});
    a->AFLogEvent("fb_mobile_tutorial_completion");
  }
  if (a && MergeLevel == 6) {
    // The level reported to the social platform is seven, as the campaigns were set up.
    a->FBLogAppEvent("fb_mobile_level_achieved", {{"fb_level", int64_t{7}}});
    a->AppLogEvent("Level_6", {});
    a->AppLogEvent("fb_mobile_level_achieved", {});
    a->AFLogEvent("fb_mobile_level_achieved");
  }
  // Sits before the null check so that the step is reset on every level; left at 9, it would
  // silence TryLogLevelEvent for good.
  SetTempLastLogExpStep(0);
  if (!a) return;
  a->AppLogEvent("level_up", {{"level", int64_t{MergeLevel}}, {"LT", int64_t{a->LT()}}});
  a->AFLogEvent("level_" + std::to_string(MergeLevel));
  if (MergeLevel <= 50)
    a->GALogEvent("LevelUp:" + std::to_string(MergeLevel));
  else if (MergeLevel <= 100) {
    // From 51 to 100 only multiples of five are logged, so 55 and 60 are and 57 is not.
    if (MergeLevel % 5 == 0) a->GALogEvent("LevelUp:" + std::to_string(MergeLevel));
  } else {
    // All levels above 100 share one event name.
    a->GALogEvent("LevelUp:101");
  }
}

// Reports progress through a level in tenths, from level 8 on. With 37 of 100 the step is 3; if
// step 1 was the last one logged, this logs 3 and then 2. Step 9 is the last, so nothing more is
// logged until LogLevelUp resets it.
void LocalUser::TryLogLevelEvent(int32_t levelExp) {
  if (MergeLevel < 8 || TempLastLogExpStep() == 9 || levelExp <= 0) return;
  const float ratio = static_cast<float>(MergeExp) / static_cast<float>(levelExp) * 10.0f;
  const int32_t step = static_cast<int32_t>(std::floor(ratio));
  if (step == TempLastLogExpStep()) return;
  for (int32_t s = step; s >= TempLastLogExpStep() + 1; --s) {
    LogExpStep(s);
    GameDebug::Log("level_expStep" + std::to_string(s));
  }
  SetTempLastLogExpStep(step);
}

void LocalUser::LogExpStep(int32_t step) {
  IShellAnalytics* a = Seam<IShellAnalytics>::Find();
  if (!a) return;
  a->AppLogEvent("level_exp", {{"level", int64_t{MergeLevel}}, {"LT", int64_t{a->LT()}}, {"expStep", int64_t{step}}});
}

// Adds the thresholds of all completed levels to the current experience: at level 3 with 10 held
// and thresholds of 50 and 70, the answer is 130. Without a table it is MergeExp alone. The sum is
// 64 bits wide and capped on return.
int32_t LocalUser::GetCurrentLevelTotalExp() const {
  int64_t total = MergeExp;
  ILevelBoard* board = Seam<ILevelBoard>::Find();
  if (board && board->HasTable())
    for (int32_t level = 1; level < MergeLevel; ++level) total += board->GetLevelExp(level);
  return static_cast<int32_t>(std::min<int64_t>(total, std::numeric_limits<int32_t>::max()));
}

}  // namespace lk
