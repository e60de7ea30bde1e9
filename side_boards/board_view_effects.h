// Effects both side-board views play on their cells and item views: a particle effect parented to
// a cell's floor, and an item view's own effect drawn above or below its neighbours until it ends.
#pragma once
#include <string>

#include "board_screen/view/block_view.h"
#include "board_screen/view/grid_view.h"
#include "engine/math.h"
#include "ui/effect_manager.h"

namespace lk::sideboards {

inline void PlayGridEffect(GridView* grid, const std::string& name, engine::Vector3 scale, float delay) {
  if (!EffectManager::Instance || !grid || !grid->GetTrans()) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(name);
  if (!effect->EffectObj()) return;
  effect->SetTarget(grid->GetTrans()->gameObject(), true, false);
  effect->SetLocalPosition({0, 0, 0});
  effect->SetScale(scale);
  effect->SetDelay(delay);
  effect->Play();
}

inline void PlayBlockViewEffect(BlockView* view, const std::string& name, bool uperBlock, bool animationEffect) {
  if (!view) return;
  view->SetSortingOrder(uperBlock ? BlockView::BlockOrder::Low : BlockView::BlockOrder::High, false);
  view->PlayEffect(name, !animationEffect, [view] { view->SetSortingOrder(BlockView::BlockOrder::Normal, false); });
}

}  // namespace lk::sideboards
