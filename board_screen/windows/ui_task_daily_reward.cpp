/*
 * Announces how long the reward period lasts and offers a help tip that closes itself. The collect
 * button and the back key both end in ClosePop, and the countdown starts later, from OnHideOver.
 * ShowTip and HideTip both reset the timer that OnUpdate advances, and a touch listener held from
 * OnPreShow to OnPreHide closes an open tip early.
 */
#include "board_screen/windows/ui_task_daily_reward.h"

#include "board_screen/windows/template_parts.h"
#include "engine/clock.h"
#include "engine/input.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace tp = template_parts;

std::string UITaskDailyReward::DurationText(int32_t minutes) {
  return AppExtensions::GetCountdownStr(engine::TimeSpan::FromMinutes(minutes));
}

void UITaskDailyReward::OnCreate() {
  engine::Transform* root = transform();
  m_buttonTip = tp::ChildComponent<engine::Button>(root, "m_buttonTip");
  m_textTime = tp::ChildComponent<engine::Text>(root, "m_textTime");
  m_buttonCollect = tp::ChildComponent<engine::Button>(root, "m_buttonCollect");
  engine::Transform* tip = tp::Child(root, "m_panelTip");
  m_panelTip = tip ? tip->gameObject() : nullptr;
  AddClickEvent(m_buttonTip, [this] { ShowTip(); });
  AddClickEvent(m_buttonCollect, [this] { OnBackKey(); });
}

void UITaskDailyReward::OnPreShow() {
  HideTip();
  // m_touch holds the listener's handle and 0 means none, so a repeated OnPreShow does not add a
  // second listener.
  if (!m_touch)
    m_touch = engine::Input::Get().onTouchStart.Add([this](const engine::Gesture&) {
      if (m_isShowTip) HideTip();
    });
  ITaskDailyRewardPeriod* period = Seam<ITaskDailyRewardPeriod>::Find();
  if (m_textTime) m_textTime->SetText(DurationText(period ? period->DurationMinutes() : 0));
}

void UITaskDailyReward::ShowTip() {
  m_elapsed = 0;
  m_isShowTip = true;
  if (m_panelTip) m_panelTip->SetActive(true);
}

void UITaskDailyReward::HideTip() {
  m_elapsed = 0;
  m_isShowTip = false;
  if (m_panelTip) m_panelTip->SetActive(false);
}

void UITaskDailyReward::OnUpdate() {
  if (!m_isShowTip) return;
  m_elapsed += static_cast<float>(engine::Clock::Get().DeltaTime());
  // Frame times are summed until they reach m_interval, 5 by default; a hidden tip costs nothing
  // here.
  if (m_elapsed >= m_interval) HideTip();
}

// OnDestroy runs this too; zeroing the handle makes a second call do nothing and lets the next
// OnPreShow listen again.
void UITaskDailyReward::OnPreHide() {
  if (m_touch) engine::Input::Get().onTouchStart.Remove(m_touch);
  m_touch = 0;
}

// Every closing starts the period, by the collect button or by the back key.
void UITaskDailyReward::OnHideOver() {
  if (ITaskDailyRewardPeriod* period = Seam<ITaskDailyRewardPeriod>::Find()) period->StartCountDown();
}

void UITaskDailyReward::OnBackKey() { CurrentStateUI().ClosePop(); }

}  // namespace lk
