#include "board_screen/windows/board_full_tip.h"

#include "engine/object.h"
#include "engine/scene_renderers.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "ui/effect_manager.h"

namespace lk {

void ShowBoardFullTip(engine::Transform* target) {
  if (!EffectManager::Instance || !target) return;
  auto fx = EffectManager::Instance->CreateEffect<AnimationEffect>("Effect_BlockText");
  if (engine::GameObject* obj = fx->EffectObj()) {
    // The tip's icon is a sprite in the board's template and an image where a window made it.
    engine::Transform* icon = AppExtensions::FindTransform(obj->transform(), "Icon");
    if (auto* sr = icon ? icon->gameObject()->GetComponent<engine::SpriteRenderer>() : nullptr)
      AppExtensions::SetSprite(sr, "tip_boardisfull");
    else if (auto* img = icon ? icon->gameObject()->GetComponent<engine::Image>() : nullptr)
      AppExtensions::SetSprite(img, "tip_boardisfull");
  }
  fx->SetTarget(target->gameObject(), true, false);
  fx->SetScale({100, 100, 1}).SetLocalPosition({0, 0, 0});
  fx->Play();
}

}  // namespace lk
