/*
 * Adds up frame time until kWait is reached, keeping the button locked under a countdown, then
 * unlocks it with the caption "Ok".
 */
#include "shell/windows/ui_game_notice.h"

#include <cstdio>

#include "engine/clock.h"
#include "framework/game_debug.h"

namespace lk {

void UIGameNotice::OnCreate() {
  m_tips = Find<engine::Text>("TextTips");
  m_sure = Find<engine::Button>("ButtonSure");
  m_sureText = Find<engine::Text>("ButtonText");
  AddClickEvent(m_sure, [this] {
    // The button is locked in OnUpdate, so a click may arrive after a restart and before the next
    // update; this check turns it away.
    if (m_duration < kWait) return;
    SafeCall::Call(m_onSure);
  });
}

void UIGameNotice::SetData(std::string_view tips, std::function<void()> onSure) {
  if (m_tips) m_tips->SetText(tips);
  m_onSure = std::move(onSure);
  m_duration = 0;
}

void UIGameNotice::OnUpdate() {
  if (m_duration < kWait) {
    m_duration += engine::Clock::Get().DeltaTime();
    // The cast cuts off the fraction: after 0.5 seconds the caption is "4s", and the last second
    // reads "0s".
    const int left = static_cast<int>(kWait - m_duration);
    char caption[16];
    std::snprintf(caption, sizeof caption, "%ds", left);
    if (m_sureText && m_sureText->text() != caption) m_sureText->SetText(caption);
    if (m_sure) m_sure->interactable = false;
    return;
  }
  if (m_sureText && m_sureText->text() != "Ok") m_sureText->SetText("Ok");
  if (m_sure) m_sure->interactable = true;
}

}  // namespace lk
