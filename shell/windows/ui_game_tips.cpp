/*
 * Shows a text board or a booster board and hides it when its time runs out. The show methods pick
 * the board, set the time and raise `showing`; OnUpdate counts down from there. A text can also be
 * stored and popped later.
 */
#include "shell/windows/ui_game_tips.h"

#include "engine/clock.h"
#include "engine/layout.h"
#include "framework/app_extensions.h"
#include "framework/localization_manager.h"

namespace lk {

void UIGameTips::OnCreate() {
  m_imageBg = Find<engine::GameObject>("ImageBG");
  m_textTips = Find<engine::Text>("TextTips");
  m_boosterBg = Find<engine::GameObject>("BoosterBG");
  m_onBg = Find<engine::GameObject>("OnBg");
  m_offBg = Find<engine::GameObject>("OffBg");
  m_boosterTips = Find<engine::Text>("BoosterTips");
}

void UIGameTips::ShowNormal(std::string_view text, float duration) {
  AppExtensions::SetActive(m_imageBg, true);
  AppExtensions::SetActive(m_boosterBg, false);
  m_duration = duration;
  if (m_textTips) m_textTips->SetText(text);
  // The board grows or shrinks with its text.
  if (m_imageBg) engine::LayoutRebuilder::ForceRebuildLayoutImmediate(m_imageBg->transform());
  showing = true;
  Show();
}

void UIGameTips::ShowLocalizationTips(std::string_view localizationKey, float duration) {
  ShowNormal(LocalizationManager::GetLocalizationStr(localizationKey), duration);
}

void UIGameTips::ShowTextTips(std::string_view content, float duration) { ShowNormal(content, duration); }

void UIGameTips::ShowBoosterTips(bool on) {
  AppExtensions::SetActive(m_imageBg, false);
  AppExtensions::SetActive(m_boosterBg, true);
  AppExtensions::SetActive(m_onBg, on);
  AppExtensions::SetActive(m_offBg, !on);
  if (m_boosterTips)
    m_boosterTips->SetText(LocalizationManager::GetLocalizationStr(on ? "EnergyBoostOn" : "EnergyBoostOff"));
  m_duration = 1;
  showing = true;
  Show();
}

void UIGameTips::SetMapPopTips(std::string_view content, float duration) {
  // One text is kept: a later call replaces it, and an empty one cancels it.
  m_content = std::string(content);
  m_contentDuration = duration;
}

void UIGameTips::PopOnMap() {
  if (m_content.empty()) return;
  std::string content = std::move(m_content);
  // A moved-from string has no guaranteed content, so it is cleared explicitly; otherwise the same
  // text could pop again.
  m_content.clear();
  ShowTextTips(content, m_contentDuration);
}

void UIGameTips::OnUpdate() {
  if (!showing) return;
  // The hide comes one update after the time runs out: 0.01 seconds left minus a 0.02 second frame
  // gives -0.01, and the next update hides the toast.
  if (m_duration > 0) {
    m_duration -= engine::Clock::Get().DeltaTime();
    return;
  }
  showing = false;
  Hide();
}

}  // namespace lk
