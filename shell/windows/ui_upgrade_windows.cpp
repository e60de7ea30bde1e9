#include "shell/windows/ui_upgrade_windows.h"

#include "shell/game_services.h"
#include "shell/global_vars.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

void UIUpgradeGift::OnCreate() {
  if (auto* get = Find<engine::Button>("GetBtn")) AddClickEvent(get, [] { CurrentStateUI().ClosePop(); });
}

void UIUpgradeGift::OnBackKey() { CurrentStateUI().ClosePop(); }

void UILineChangeNotice::OnCreate() {
  if (auto* get = Find<engine::Button>("GetBtn")) AddClickEvent(get, [this] { OnGet(); });
}

// Stored at once, so the notice shows once even when the player quits before pressing the button.
void UILineChangeNotice::OnPreShow() {
  m_granted = false;
  GlobalVars::SetWaittingLineChangeNotice(false);
}

void UILineChangeNotice::OnBackKey() { OnGet(); }

void UILineChangeNotice::OnGet() {
  if (m_granted) return;
  m_granted = true;
  GameServices::Get<IGameRewards>().AcceptDiamondsWithPopup(kDiamonds, "UpgradeReward");
}

}  // namespace lk
