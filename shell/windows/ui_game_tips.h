// The toast: a short text on a board that fits it, or the energy-booster board, shown for a few
// seconds and then hidden. A new toast while one shows replaces its text and time at once.
#pragma once
#include <string>
#include <string_view>

#include "engine/object.h"
#include "engine/ui_text.h"
#include "ui/ui_window.h"

namespace lk {

class UIGameTips : public UIWindow {
 public:
  std::string GetUIName() override { return "UIGameTips"; }

  void ShowLocalizationTips(std::string_view localizationKey, float duration);
  void ShowTextTips(std::string_view content, float duration);
  void ShowBoosterTips(bool on);
  // Keeps a text for a later PopOnMap; shows nothing.
  void SetMapPopTips(std::string_view content, float duration);
  void PopOnMap();

  bool showing = false;
  float m_duration = 0;
  std::string m_content;

 protected:
  void OnCreate() override;
  void OnUpdate() override;

 private:
  void ShowNormal(std::string_view text, float duration);

  engine::GameObject* m_imageBg = nullptr;
  engine::Text* m_textTips = nullptr;
  engine::GameObject* m_boosterBg = nullptr;
  engine::GameObject* m_onBg = nullptr;
  engine::GameObject* m_offBg = nullptr;
  engine::Text* m_boosterTips = nullptr;
  float m_contentDuration = 0;
};

}  // namespace lk
