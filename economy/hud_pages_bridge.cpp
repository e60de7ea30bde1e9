/*
 * Lets the HUD manager drive its page boards and feature buttons through the IHudPages seam. One
 * stateless adapter forwards each call to the static board classes and hands them the transforms
 * that HudManager holds. HudManager must therefore have its board fields set before the matching
 * OnCreate calls arrive.
 */
#include "economy/hud_pages_bridge.h"

#include "economy/hud_shop_board.h"
#include "engine/object.h"
#include "hud/hud_feature_buttons.h"
#include "hud/hud_manager.h"
#include "hud/hud_menu_board.h"
#include "hud/hud_seams.h"
#include "hud/hud_sub_game_board.h"
#include "hud/setting_board.h"

namespace lk {

namespace {

class HudPages : public lk::IHudPages {
 public:
  void SettingBoardOnCreate() override { lk::SettingBoard::OnCreate(lk::HudManager::settingBoard); }
  void SettingBoardRefreshBtn() override { lk::SettingBoard::RefreshBtn(); }
  // The HUD root may not exist yet, so its transform is read only when m_hud is set and null is
  // passed otherwise. The shop and menu boards below do the same.
  void SubGameBoardOnCreate() override {
    lk::SubGameBoard::OnCreate(lk::HudManager::m_hud ? lk::HudManager::m_hud->transform() : nullptr,
                               lk::HudManager::subGameBoard);
  }
  void SubGameBoardRefresh() override { lk::SubGameBoard::Refresh(); }
  void SubGameBoardOnUpdate() override { lk::SubGameBoard::OnUpdate(); }
  void SubGameBoardShow() override { lk::SubGameBoard::Show(); }
  void SubGameBoardHide() override { lk::SubGameBoard::Hide(); }
  void HudShopBoardOnCreate() override {
    lk::HudShopBoard::OnCreate(lk::HudManager::m_hud ? lk::HudManager::m_hud->transform() : nullptr,
                               lk::HudManager::shopBoard);
  }
  void HudShopBoardRefresh() override { lk::HudShopBoard::Refresh(); }
  // Empty because the shop view is told that its page is shown by HudShopView in hud_bridge.cpp.
  void HudShopBoardOnShowPage() override {}
  void HudShopBoardOnUpdate() override { lk::HudShopBoard::OnUpdate(); }
  void HudMenuBoardOnCreate() override {
    lk::HudMenuBoard::OnCreate(lk::HudManager::m_hud ? lk::HudManager::m_hud->transform() : nullptr,
                               lk::HudManager::menuBoard);
  }
  void HudMenuBoardOnUpdate() override { lk::HudMenuBoard::OnUpdate(); }
  void RefreshData() override { lk::HudFeatureButtons::RefreshData(); }
  // Redraws only the shop tab's dot and the buttons' static part; the shop's content is redrawn by
  // HudShopBoardRefresh.
  void RefreshStaticData() override {
    lk::HudShopBoard::RefreshDot();
    lk::HudFeatureButtons::RefreshStaticData();
  }
  void UpdateMainPage() override { lk::HudFeatureButtons::UpdateCountdowns(); }
};

}  // namespace

void RegisterHudPages() {
  static HudPages pages;
  lk::Seam<lk::IHudPages>::Install(pages);
}

}  // namespace lk
