// The board's reads of the shell: the game clock, the wipe flag, feature switches and the profile;
// and the shared dialogs, opened on the current state's windows unless a dialog seam is set.
#include "board/board_seams.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"
#include "shell/windows/ui_message_box.h"

namespace lk {

engine::DateTime BoardShell::TimeUtcNow() { return GlobalVars::TimeUtcNow(); }
bool BoardShell::IsClearingData() { return GlobalVars::IsClearingData; }
void BoardShell::SetIsClearingData(bool value) { GlobalVars::IsClearingData = value; }
bool BoardShell::IsEnergyBoostOn() { return ModuleSwitch::IsOn(&ModuleSwitch::EnergyBoost); }
bool BoardShell::IsManualRewardOn() { return ModuleSwitch::IsOn(&ModuleSwitch::ManualReward); }
// Needs a current user: LocalUser::Current must be set before this or MergeLevel is called.
bool BoardShell::FinishedMainChapter() { return LocalUser::Current->FinishMainChapter(); }
int32_t BoardShell::MergeLevel() { return LocalUser::Current->MergeLevel; }

// While no chain settings exist the answer is false, so the old rule applies.
bool BoardShell::IsNewChainRule() { return ChainSettingData::Instance && ChainSettingData::Instance->isNewRule; }
// With no chain progress registered the list is empty, which callers can't tell from a progress
// that has no active chains.
std::vector<int32_t> BoardShell::GetCurrentChains() {
  IChainProgress* progress = Seam<IChainProgress>::Find();
  return progress ? progress->CurrentChains() : std::vector<int32_t>{};
}
// Compares only the container group of each tree, and answers false while the settings are not
// loaded.
bool BoardShell::IsChainTreeContainerGroup(int32_t groupId) {
  if (!ChainSettingData::Instance) return false;
  for (const auto& tree : ChainSettingData::Instance->chainTree)
    if (tree.containerGroupId == groupId) return true;
  return false;
}
bool BoardShell::IsBaseContainer(int32_t groupId) {
  return ChainSettingData::Instance && ChainSettingData::Instance->IsBaseContainer(groupId);
}

// A registered dialog seam takes the whole request. The return after it is needed because both
// callbacks have been moved away by then.
void BoardShell::ShowMessageBox(const std::string& title, const std::string& content, std::function<void()> onLeft,
                                std::function<void()> onRight) {
  if (Seam<IBoardDialogs>::Find()) {
    Seam<IBoardDialogs>::Find()->ShowMessageBox(title, content, std::move(onLeft), std::move(onRight));
    return;
  }
  UIMessageBox* box = CurrentStateUI().Get<UIMessageBox>();
  // Without a box neither callback runs, so a caller waiting for an answer gets only the log
  // entry.
  if (!box) {
    GameDebug::LogError("GameUtils", "no message box window");
    return;
  }
  // Title, text and both buttons are set before the box is shown, since the window is shared and
  // may carry the settings of an earlier message.
  box->SetTitle(title)->SetTips(content)->SetLeftButton(std::move(onLeft))->SetRightButton(std::move(onRight));
  box->ShowMessage();
}

void BoardShell::ShowTextTips(const std::string& text, float seconds) {
  if (Seam<IBoardDialogs>::Find()) {
    Seam<IBoardDialogs>::Find()->ShowTextTips(text, seconds);
    return;
  }
  // A state without a tips window drops the text silently, unlike the message box, which logs an
  // error.
  if (UIGameTips* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowTextTips(text, seconds);
}

void BoardShell::QuitApplication() {
  if (Seam<IBoardDialogs>::Find()) {
    Seam<IBoardDialogs>::Find()->QuitApplication();
    return;
  }
  // Does nothing when neither a dialog seam nor an application exists.
  if (App::Instance) App::Instance->Quit();
}

}  // namespace lk
