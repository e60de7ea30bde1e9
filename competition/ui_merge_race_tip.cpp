/*
 * Invites the player to a race and follows the join until the board can open. The play button only
 * asks the manager to join; the result comes back through OnRaceStateChange, which redraws the
 * texts, reports a failed join or opens the board. The window listens from its creation to its
 * destruction, also while hidden.
 */
#include "competition/ui_merge_race_tip.h"

#include "competition/merge_race_manager.h"
#include "competition/ui_merge_race.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/localization_manager.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"

namespace lk {

namespace {
MergeRaceManager* Race() { return MergeRaceManager::Instance; }
void Toast(std::string_view key) {
  if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowLocalizationTips(key, 2);
}
}  // namespace

// The board shows the same text. Only the first "{0}" is replaced, by the total score or by 0
// without a manager; a text without the mark is returned unchanged.
std::string RaceTipText() {
  std::string s = LocalizationManager::GetLocalizationStr("UI_MergeRace_Tip");
  const size_t at = s.find("{0}");
  if (at != std::string::npos) s.replace(at, 3, std::to_string(Race() ? Race()->TotalScore() : 0));
  return s;
}

void LocalizeRaceLabels(engine::GameObject* root);

void UIMergeRaceTip::OnCreate() {
  LocalizeRaceLabels(gameObject());
  m_textTime = Find<engine::Text>("TimeText");
  m_textTip = Find<engine::Text>("TextTip");
  if (auto* t = transform() ? Find("DoubleFlag", transform()) : nullptr) m_doubleFlag = t->gameObject();
  m_buttonPlay = Find<engine::Button>("ButtonPlay");
  m_textPlay = Find<engine::Text>("TextPlay");
  m_buttonClose = Find<engine::Button>("ButtonClose");
  if (m_buttonPlay) AddClickEvent(m_buttonPlay, [this] { OnClickPlay(); });
  if (m_buttonClose) AddClickEvent(m_buttonClose, [] { CurrentStateUI().ClosePop(); });
  // Without a manager at this moment there is no subscription, and the handle stays 0.
  if (Race())
    m_stateHandle = Race()->OnRaceStateChange.Add(
        [this](MergeRaceManager::RaceState s) { OnRaceStateChange(static_cast<int32_t>(s)); });
}

void UIMergeRaceTip::OnDestroy() {
  // The handler captures this window, so it must be removed before the window goes.
  if (Race() && m_stateHandle) Race()->OnRaceStateChange.Remove(m_stateHandle);
  m_stateHandle = 0;
}

void UIMergeRaceTip::RefreshView() {
  using S = MergeRaceManager::RaceState;
  if (m_doubleFlag) m_doubleFlag->SetActive(Race() && Race()->IsShowDoubleFlag());
  if (m_textTip) m_textTip->SetText(RaceTipText());
  const S state = Race() ? Race()->GetState() : S::WaitingInit;
  // States other than Joining and JoinFailed, and a missing manager, give the play label.
  const char* key = state == S::Joining ? "UI_Waiting" : state == S::JoinFailed ? "UI_Retry" : "UI_Btn_Play";
  if (m_textPlay) m_textPlay->SetText(LocalizationManager::GetLocalizationStr(key));
}

void UIMergeRaceTip::OnUpdate() {
  if (m_textTime && Race()) m_textTime->SetText(Race()->GetCountdownStr());
}

void UIMergeRaceTip::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIMergeRaceTip::OnClickPlay() {
  using S = MergeRaceManager::RaceState;
  if (!Race()) return;
  // A join starts only from WaitingJoin or after a failed one, so repeated clicks during a join
  // just show the toast.
  if (Race()->GetState() != S::WaitingJoin && Race()->GetState() != S::JoinFailed) {
    Toast("UI_RaceJoining_Tip");
    return;
  }
  Race()->JoinToRace();
  RefreshItemBarRaceTab();
}

void UIMergeRaceTip::OnRaceStateChange(int32_t state) {
  // Changes that arrive while the window is hidden are skipped; OnPreShow reads the state afresh.
  if (!Activite()) return;
  RefreshView();
  const auto s = static_cast<MergeRaceManager::RaceState>(state);
  if (s == MergeRaceManager::RaceState::JoinFailed) Toast("UI_RaceJoiningFailed_Tip");
  if (s == MergeRaceManager::RaceState::Racing) CurrentStateUI().Pop<UIMergeRace>();
}

}  // namespace lk
