// The popup that announces the day's task reward period: how long it lasts and a help tip. The
// period starts when the player has closed it, whichever way.
#pragma once
#include <cstdint>
#include <string>

#include "framework/seams.h"
#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class GameObject;
class Text;
}  // namespace engine

namespace lk {

// The task daily reward as its popup needs it. Unprovided: a period of 0 minutes that never starts.
class ITaskDailyRewardPeriod {
 public:
  virtual ~ITaskDailyRewardPeriod() = default;
  virtual int32_t DurationMinutes() = 0;
  virtual void StartCountDown() = 0;
};
LK_SEAM(ITaskDailyRewardPeriod, "task daily reward");

class UITaskDailyReward : public UIWindow {
 public:
  std::string GetUIName() override { return "UITaskDailyReward"; }
  bool TipShown() const { return m_isShowTip; }
  // "30:00", "1h 30m", "1d 0h".
  static std::string DurationText(int32_t minutes);

 protected:
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnPreHide() override;
  void OnHideOver() override;
  void OnBackKey() override;
  void OnDestroy() override { OnPreHide(); }

 private:
  void ShowTip();
  void HideTip();

  engine::Button* m_buttonTip = nullptr;
  engine::Text* m_textTime = nullptr;
  engine::Button* m_buttonCollect = nullptr;
  engine::GameObject* m_panelTip = nullptr;
  bool m_isShowTip = false;
  float m_interval = 5.0f;
  float m_elapsed = 0;
  uint64_t m_touch = 0;
};

}  // namespace lk
