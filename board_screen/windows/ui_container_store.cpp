/*
 * Fills a recycling list with one row per group id and turns clicks on a row into calls on the
 * store seam. Showing the window takes the list of ids once; each cell the list then fills is
 * bound to a kept row object and refreshed with the id at its index. A row remembers only its
 * group id and reads the store's entry anew on every refresh, so a click handler changes the store
 * first and refreshes the row afterwards.
 */
#include "board_screen/windows/ui_container_store.h"

#include <string>

#include "board/config/merge_data_manager.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/board_full_tip.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_menu.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/recycling_scroll_rect.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "shell/setting_records.h"
#include "shell/windows/state_ui_access.h"
#include "ui/effect_manager.h"
#include "ui/scroll_cell_pool.h"

namespace lk {

namespace {

using ItemSt = IContainerStoreWindow::ItemState;
using Reward = IContainerStoreWindow::RewardState;
namespace tp = template_parts;

// Looked up again at each use and may be null, so every caller checks the result.
IContainerStoreWindow* Store() { return Seam<IContainerStoreWindow>::Find(); }

void SetActive(engine::Component* c, bool active) {
  if (c) c->gameObject()->SetActive(active);
}
void SetActive(engine::GameObject* g, bool active) {
  if (g) g->SetActive(active);
}

// Level 0 stands in while the merge configuration is not loaded.
int32_t TopLevel(int32_t groupId) {
  return MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(groupId) : 0;
}

void Toast(const char* key) {
  if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ShowLocalizationTips(key, 2);
}

// HasLoad is asked first, so a menu that is not loaded is left alone.
void RefreshMenuStoreButton() {
  auto* ui = UIWindowManager::Instance;
  if (ui && ui->HasLoad<UIMergeMenu>()) ui->Get<UIMergeMenu>()->RefreshContainerStore();
}

}  // namespace

UIContainerStore::UIItemCell::UIItemCell(engine::Transform* cell) {
  m_imageIcon = tp::ChildComponent<engine::Image>(cell, "ImageIcon");
  if (engine::Transform* t = tp::Child(cell, "ImageUnknow")) m_imageUnknow = t->gameObject();
  m_buttonTip = tp::ChildComponent<engine::Button>(cell, "ButtonTip");
  if (engine::Transform* t = tp::Child(cell, "ImageNew")) m_imageNew = t->gameObject();
  m_buttonIn = tp::ChildComponent<engine::Button>(cell, "ButtonIn");
  m_buttonOut = tp::ChildComponent<engine::Button>(cell, "ImageBg");
  m_buttonReward = tp::ChildComponent<engine::Button>(cell, "ButtonReward");
  m_imageReward = tp::ChildComponent<engine::Image>(cell, "ImageReward");
}

// Redraws the whole row from the store's entry. Without a store, or for a group it does not know,
// the row is drawn from a default entry, so nothing remains of the group a recycled cell showed
// before.
void UIContainerStore::UIItemCell::Refresh(int32_t groupId) {
  m_groupId = groupId;
  IContainerStoreWindow::Entry entry;
  if (IContainerStoreWindow* store = Store(); !store || !store->GetEntry(groupId, entry)) entry = {};
  const ItemSt s = entry.itemState;
  // These three states show the icon and the tip button; in any other state the row shows the
  // unknown picture instead.
  const bool known = s == ItemSt::NewGrid || s == ItemSt::OutStore || s == ItemSt::InStore;
  if (m_imageIcon) {
    SetActive(m_imageIcon, known);
    if (known) {
      if (MergeDataManager::Instance)
        AppExtensions::SetSprite(m_imageIcon, MergeDataManager::Instance->GetItemIcon(groupId, TopLevel(groupId)));
      // Only a stored generator is drawn opaque; in the NewGrid and OutStore states it is half
      // transparent.
      m_imageIcon->SetAlpha(s == ItemSt::InStore ? 1.0f : 0.5f);
    }
  }
  SetActive(m_imageUnknow, !known);
  SetActive(m_buttonTip, known);
  SetActive(m_imageNew, s == ItemSt::NewGrid);
  SetActive(m_buttonIn, s == ItemSt::NewGrid || s == ItemSt::OutStore);
  const Reward r = entry.rewardState;
  const bool reward = r == Reward::Unlock || r == Reward::WaitClaim;
  SetActive(m_buttonReward, reward);
  // With the button hidden, tint and clip can stay as they are, because the next refresh that
  // shows the button sets both.
  if (!reward) return;
  if (m_imageReward) m_imageReward->SetColor({1, 1, 1, r == Reward::WaitClaim ? 1.0f : 0.5f});
  auto* anim = m_buttonReward ? m_buttonReward->gameObject()->GetComponent<engine::LegacyAnimation>() : nullptr;
  if (!anim) return;
  // A recycled cell may still be playing the clip for its previous group, so the Unlock state has
  // to stop it explicitly.
  if (r == Reward::WaitClaim)
    anim->Play(kRewardClip);
  else
    anim->Stop();
}

void UIContainerStore::UIItemCell::OnClickTip() {
  // The chain information window, when this build has one.
  if (auto* windows = Seam<IItemBarWindows>::Find()) windows->PopItemInfo(m_groupId, TopLevel(m_groupId));
}

// A refused move shows a toast and leaves the row as it was. After a successful one the merge
// menu's store button is refreshed too, since the store's content has changed.
void UIContainerStore::UIItemCell::OnClickIn() {
  IContainerStoreWindow* store = Store();
  if (!store || !store->MoveToStore(m_groupId)) {
    Toast("UI_NotFindContainer");
    return;
  }
  Refresh(m_groupId);
  RefreshMenuStoreButton();
}

// The click area is the row's background, so clicks also arrive for groups that are not stored;
// those end without any message.
void UIContainerStore::UIItemCell::OnClickOut() {
  IContainerStoreWindow* store = Store();
  if (!store) return;
  if (store->MoveToArea(m_groupId)) {
    Refresh(m_groupId);
    return;
  }
  // A failed move gives no reason, so the entry is read again to tell a full board from a group
  // that was not in the store.
  IContainerStoreWindow::Entry entry;
  if (!store->GetEntry(m_groupId, entry) || entry.itemState != ItemSt::InStore) return;
  // Still stored: the board has no empty cell, which the row says over its background.
  if (m_buttonOut) ShowBoardFullTip(m_buttonOut->transform());
}

// The store decides on the claim before the collect effect starts, so a refused claim shows only
// the toast.
void UIContainerStore::UIItemCell::OnClickReward() {
  IContainerStoreWindow* store = Store();
  if (!store || !store->ClaimReward(m_groupId)) {
    Toast("UIContainerStoreTip_RewardCantClaim");
    return;
  }
  if (auto* parts = Seam<IBoardScreenParts>::Find()) {
    const int32_t diamonds = ChainSettingData::Instance ? ChainSettingData::Instance->inStoreReward : 0;
    parts->ResPanelPlayCollectEffect(m_imageReward ? m_imageReward->transform() : nullptr,
                                     MergeReward::RewardType::Diamond, diamonds, nullptr, false, -1, false);
  }
  // Refreshed after the effect was started from the reward image, as this may hide the button.
  Refresh(m_groupId);
}

UIContainerStore::UIContainerStore() = default;

UIContainerStore::~UIContainerStore() = default;

void UIContainerStore::OnCreate() {
  m_buttonClose = Find<engine::Button>("ButtonClose");
  // Wired before the early returns below, so the window can be closed even without a list or a
  // cell template.
  AddClickEvent(m_buttonClose, [this] { OnBackKey(); });
  m_itemListView = Find<engine::RecyclingScrollRect>("ItemListView");
  if (!m_itemListView) return;
  engine::Transform* cell = Find("ItemCell", m_itemListView->transform());
  if (!cell) {
    GameDebug::LogError(kTag, "the store list has no cell template ItemCell");
    return;
  }
  m_pool = std::make_unique<ScrollCellPool>();
  m_pool->Serve(*m_itemListView, cell->gameObject(), 6);
  // The template lies inside the list and is hidden so that it does not appear as a row itself.
  cell->gameObject()->SetActive(false);
  m_itemListView->fillCell = [this](engine::GameObject* c, int i) { OnScrollItemCell(c, i); };
}

void UIContainerStore::OnPreShow() {
  IContainerStoreWindow* store = Store();
  // The ids must be set before the refill, because the fill callback indexes m_items.
  m_items = store ? store->GetAllStoreGroups() : std::vector<int32_t>{};
  if (m_itemListView) m_itemListView->RefillCells(static_cast<int>(m_items.size()));
}

void UIContainerStore::OnBackKey() { CurrentStateUI().ClosePop(); }

void UIContainerStore::OnScrollItemCell(engine::GameObject* cell, int index) {
  if (!cell || index < 0 || index >= static_cast<int>(m_items.size())) return;
  auto& row = m_itemCells[cell->transform()];
  // Clicks are wired only when the row object is made; doing it on each refill would add the
  // handlers again. They capture the raw row pointer, which stays valid when the map grows because
  // the map holds the rows by unique_ptr.
  if (!row) {
    row = std::make_unique<UIItemCell>(cell->transform());
    UIItemCell* r = row.get();
    AddClickEvent(r->m_buttonTip, [r] { r->OnClickTip(); });
    AddClickEvent(r->m_buttonIn, [r] { r->OnClickIn(); });
    AddClickEvent(r->m_buttonOut, [r] { r->OnClickOut(); });
    AddClickEvent(r->m_buttonReward, [r] { r->OnClickReward(); });
  }
  row->Refresh(m_items[static_cast<size_t>(index)]);
}

UIContainerStore::UIItemCell* UIContainerStore::RowOf(int32_t groupId) {
  if (!m_itemListView) return nullptr;
  for (size_t i = 0; i < m_items.size(); ++i) {
    if (m_items[i] != groupId) continue;
    engine::GameObject* cell = m_itemListView->CellAt(static_cast<int>(i));
    auto it = cell ? m_itemCells.find(cell->transform()) : m_itemCells.end();
    return it == m_itemCells.end() ? nullptr : it->second.get();
  }
  return nullptr;
}

}  // namespace lk
