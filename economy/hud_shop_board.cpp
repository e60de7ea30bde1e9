/*
 * Builds the shop view inside the HUD page and keeps the shop tab's red dot up to date. OnCreate
 * fills the static view and dot pointers, and the other methods do nothing with a pointer that is
 * still null, so they may run before it.
 */
#include "economy/hud_shop_board.h"

#include <string>

#include "economy/offer_managers.h"
#include "economy/shop_windows.h"
#include "engine/object.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "hud/hud_manager.h"

namespace lk {

void HudShopBoard::OnCreate(engine::Transform* hud, engine::Transform* board) {
  GameBundleManager::LoadBundleSpriteAtlas("ui/ui_shop");
  if (FlashSalesManager::IsActive()) FlashSalesManager::Init();
  // Assigning a new view destroys the one from an earlier OnCreate.
  shopView = std::make_unique<UIShopView>();
  engine::Transform* view = board ? AppExtensions::FindTransform(board, "UIShopView") : nullptr;
  if (!view) GameDebug::LogError("HUD", "the shop page has no UIShopView");
  // If the child is missing, the error is logged and the view is built on the page itself.
  shopView->Init(
      UIShopView::PopFrom::HUDShopBoard, view ? view : board,
      [](engine::Button* b, std::function<void()> action) { HudManager::AddClickEvent(b, std::move(action), true); });
  shopDot = hud ? AppExtensions::FindTransform(hud, "ShopDot") : nullptr;
  textShopDot = shopDot ? AppExtensions::FindComponent<engine::Text>(shopDot, "TextShopDot") : nullptr;
}

void HudShopBoard::Refresh() {
  if (shopView) shopView->Refresh(false);
  RefreshDot();
}

void HudShopBoard::RefreshDot() {
  if (!shopDot) return;
  const int32_t n = DailyRewardManager::GetRedDotCount();
  // Both conditions are needed: 3 waiting deals with the daily reward closed keep the dot hidden,
  // though its text still becomes "3".
  const bool shown = n >= 1 && DailyRewardManager::IsActive();
  AppExtensions::SetActive(shopDot, shown);
  if (textShopDot) textShopDot->SetText(std::to_string(n));
}

void HudShopBoard::OnUpdate() {
  if (shopView) shopView->Update();
}

void HudShopBoard::ResetForTests() {
  shopView.reset();
  shopDot = nullptr;
  textShopDot = nullptr;
}

}  // namespace lk
