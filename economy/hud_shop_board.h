// The HUD's shop page (page 0): the shop's content view, the same one the shop window shows, and
// the shop tab's red dot, which counts the daily deals waiting while the daily reward is open.
#pragma once
#include <memory>

#include "economy/shop_windows.h"

namespace engine {
class Text;
class Transform;
}  // namespace engine

namespace lk {

class HudShopBoard {
 public:
  // Makes the view under the page's child "UIShopView" and finds the dot under `hud`.
  static void OnCreate(engine::Transform* hud, engine::Transform* board);
  static void Refresh();
  static void RefreshDot();
  static void OnUpdate();
  static void ResetForTests();

  static inline std::unique_ptr<UIShopView> shopView;
  static inline engine::Transform* shopDot = nullptr;
  static inline engine::Text* textShopDot = nullptr;
};

}  // namespace lk
