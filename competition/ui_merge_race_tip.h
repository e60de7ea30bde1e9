// The invitation to a race: the time left in the race activity, the goal score and a play button
// that joins a room (it reads "waiting" while joining and "retry" after a failed join). Once the
// race starts the race board opens.
#pragma once
#include <cstdint>
#include <string>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Text;
}  // namespace engine

namespace lk {

class UIMergeRaceTip : public UIWindow {
 public:
  std::string GetUIName() override { return "UIMergeRaceTip"; }
  void OnCreate() override;
  void OnPreShow() override { RefreshView(); }
  void OnUpdate() override;
  void OnBackKey() override;
  void OnDestroy() override;
  void RefreshView();
  void OnClickPlay();

  engine::Text* m_textTime = nullptr;
  engine::Text* m_textTip = nullptr;
  engine::GameObject* m_doubleFlag = nullptr;
  engine::Button* m_buttonPlay = nullptr;
  engine::Text* m_textPlay = nullptr;
  engine::Button* m_buttonClose = nullptr;

 private:
  void OnRaceStateChange(int32_t state);
  uint64_t m_stateHandle = 0;
};

}  // namespace lk
