// The star exchange's window: choose how many diamonds to buy with the add and reduce buttons
// (held, they step faster), see the stars it costs, and exchange.
#pragma once
#include <string>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class LegacyAnimation;
class Text;
}  // namespace engine

namespace lk {

class UIButtonTool;

class UIStarExchange : public UIWindow {
 public:
  static constexpr float kStepSeconds = 0.3f;

  std::string GetUIName() override { return "UIStarExchange"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnPreHide() override;
  void OnUpdate() override;
  void OnBackKey() override;

  void RefreshView(bool animate);
  void StartAddLongPress();
  void StopAddLongPress() { m_addHeld = false; }
  void StartReduceLongPress();
  void StopReduceLongPress() { m_reduceHeld = false; }
  // The step of a held button after `steps` steps: 1, then 3 from the fourth, 5 from the eighth.
  static int32_t GetCurCost(int32_t steps);
  void OnExchange();

  int32_t count = 0;
  int32_t limitPlays = 0;

 private:
  void HitLimit();
  bool Affordable(int32_t diamonds) const;

  engine::Button* exchangeBtn = nullptr;
  engine::Text* starCost = nullptr;
  engine::Text* starCount = nullptr;
  engine::Text* diamondCount = nullptr;
  engine::Text* timeText = nullptr;
  engine::GameObject* diamond = nullptr;
  engine::LegacyAnimation* limitAnim = nullptr;
  bool m_addHeld = false;
  bool m_reduceHeld = false;
  float m_lastStep = 0;
  int32_t m_steps = 0;
};

}  // namespace lk
