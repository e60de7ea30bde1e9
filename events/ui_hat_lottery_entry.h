// The small window that sells the entry to a play of the hat lottery: a free button or a diamond
// price, a limited player's plays today against the day's limit, and the time to the daily reset.
// Showing it marks the day's popup as done.
#pragma once
#include <string>

#include "ui/ui_window_manager.h"

namespace engine {
class Button;
class Text;
class Transform;
}  // namespace engine

namespace lk {

class UIHatLotteryEntry : public UIWindow {
 public:
  std::string GetUIName() override { return "UIHatLotteryEntry"; }
  void OnCreate() override;
  void OnPreShow() override;
  void OnUpdate() override;
  void OnBackKey() override;

  void OnClickFree();
  void OnClickPay();

  engine::Button* btnPlay = nullptr;
  engine::Button* btnFree = nullptr;
  engine::Button* btnClose = nullptr;
  engine::Button* underBtn = nullptr;
  engine::Button* btnBUser = nullptr;
  engine::Button* btnLimited = nullptr;
  engine::Text* costText = nullptr;
  engine::Text* costTextBUser = nullptr;
  engine::Text* limitText = nullptr;
  engine::Text* limitText2 = nullptr;
  engine::Transform* timeBg = nullptr;
  engine::Text* time = nullptr;
};

}  // namespace lk
