// The window that explains the two sources of extra stars: the weekly event and the paid battle
// pass, each shown lit while it gives its star.
#pragma once
#include <array>
#include <string>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIExtraStar : public UIWindow {
 public:
  std::string GetUIName() override { return "UIExtraStar"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnBackKey() override;

  void OnPlay();

  engine::Button* btnPlay = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* underBtn = nullptr;
  engine::Button* btnBp = nullptr;
  engine::Text* addCount = nullptr;
  std::array<engine::Transform*, 2> tipTrans{};
};

}  // namespace lk
