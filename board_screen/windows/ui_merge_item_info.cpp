/*
 * Keeps one popup on a single shown item, held as a group and a level. Open checks that the chain
 * exists, fills the window through SetItem and then pops it; SetItem redraws cells that were bound
 * once in OnCreate and hides the spare ones. Content and source cells lead on through PopItemInfo,
 * which pushes the shown item on a history that the back button pops. When the window was opened
 * from the game, cells can also carry sale offers, whose clicks run BuyFlashSale and then redraw
 * the cell.
 */
#include "board_screen/windows/ui_merge_item_info.h"

#include <algorithm>
#include <functional>
#include <string>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/view/board_view_queries.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_translator_help.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/windows/state_ui_access.h"
#include "ui/agile_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {

namespace tp = template_parts;

// Looked up anew on each use and null while nobody provides it, so callers check before asking
// about the sale.
IChainInfoNeighbours* Neighbours() { return Seam<IChainInfoNeighbours>::Find(); }
const MergeDataManager* Data() { return MergeDataManager::Instance; }

void SetShown(engine::Component* c, bool on) {
  if (c) c->gameObject()->SetActive(on);
}
void SetShown(engine::Transform* t, bool on) {
  if (t) t->gameObject()->SetActive(on);
}
void SetShown(engine::GameObject* g, bool on) {
  if (g) g->SetActive(on);
}
bool Shown(const engine::Component* c) { return c && c->gameObject()->activeSelf(); }

// The cells read 0 as undiscovered, 1 as seen but still grey, and 2 or more as shown in full
// colour. Without the board logic everything counts as undiscovered.
int32_t DiscoveryState(int32_t groupId, int32_t level) {
  return MergeLogic::Instance ? MergeLogic::Instance->GetUserMergedInfo(groupId, level) : 0;
}
std::string Icon(int32_t groupId, int32_t level) {
  return Data() ? Data()->GetItemIcon(groupId, level) : std::string();
}
void SetIcon(engine::Image* image, const std::string& sprite, engine::Color tint) {
  if (!image) return;
  AppExtensions::SetSprite(image, sprite);
  image->SetColor(tint);
}
bool GreyBackgroundEdition() {
  const int64_t code = MergeProjectSetting::CurrentCode();
  return code == 319 || code == 351 || code == 3192;
}
// The background of a level or content cell, after the current-level case.
std::string CellBackground(bool flashSale, int32_t state) {
  // The sale colour wins over discovery. Without a sale, state matters only in the grey editions,
  // where 0 gives c_menupock and anything else c_upgrade_bg.
  if (flashSale) return MergeProjectSetting::CurrentCode() == 305 ? "grid_floor_pink" : "c_upgrade_bg_pink";
  if (GreyBackgroundEdition()) return state != 0 ? "c_upgrade_bg" : "c_menupock";
  return "c_upgrade_bg";
}
void Toast(const char* key) {
  if (auto* parts = Seam<IBoardScreenParts>::Find()) parts->ShowLocalizationTips(key, 2);
}
UIMergeTask* Strip() {
  auto* ui = UIWindowManager::Instance;
  // Asks HasLoad before Get, so the result is null unless the task strip is already loaded.
  return ui && ui->HasLoad<UIMergeTask>() ? ui->Get<UIMergeTask>() : nullptr;
}

// Shows the cell's offer when the sale sells this very item; true when it shows.
bool RefreshOffer(ChainInfoCellParts& parts, int32_t mergeId, const std::function<void()>& buy,
                  UIMergeItemInfo& window) {
  // Hidden before the checks, so a reused cell cannot keep the previous item's offer when one of
  // them fails.
  SetShown(parts.flashSaleBtn, false);
  IChainInfoNeighbours* n = Neighbours();
  if (!n || !n->FlashSaleActive() || !n->FlashSaleInited() || !n->FlashSaleHasItem(mergeId)) return false;
  if (parts.resIcon)
    AppExtensions::SetSprite(parts.resIcon, n->FlashSaleCostsDiamonds(mergeId) ? "c_diamond_1" : "c_coin_1");
  if (parts.resCount) parts.resCount->SetText(std::to_string(n->FlashSaleCost(mergeId)));
  SetShown(parts.flashSaleBtn, true);
  if (parts.flashSaleBtn) {
    // One purchase handler at a time: the cell may show another item since the last offer.
    parts.flashSaleBtn->onClick.Clear();
    window.AddClickEvent(parts.flashSaleBtn, buy);
  }
  return true;
}

}  // namespace

// ---- cells ----

void ChainInfoCellParts::Bind(engine::Transform* cell) {
  // Runs once per cell. Later calls only change what these parts show, and they test each pointer,
  // so a cell may lack some of them.
  transform = cell;
  imageIcon = tp::ChildComponent<engine::Image>(cell, "ImageIcon");
  imageBg = tp::ChildComponent<engine::Image>(cell, "ImageBg");
  flashSaleBtn = tp::ChildComponent<engine::Button>(cell, "FlashSaleBtn");
  resIcon = tp::ChildComponent<engine::Image>(cell, "ResIcon");
  resCount = tp::ChildComponent<engine::Text>(cell, "ResCount");
}

void ChainInfoCellParts::Hide() { SetShown(transform, false); }

UIMergeItemInfo::UIMergeItem::UIMergeItem(UIMergeItemInfo* owner, engine::Transform* cell, int32_t i)
    : window(owner), index(i) {
  // The cell's index doubles as the level it shows, so the cell with index 0 stands for level 0 of
  // whichever chain is open.
  parts.Bind(cell);
  imageArrow = tp::ChildComponent<engine::Image>(cell, "ImageArrow");
  buttonHelp = tp::ChildComponent<engine::Button>(cell, "ButtonHelp");
  if (buttonHelp) window->AddClickEvent(buttonHelp, [this] { OnClickHelp(); });
}

void UIMergeItemInfo::UIMergeItem::OnClickHelp() {
  // Looked up at click time, because the same cell serves other chains after the window moves on.
  const MergeData::TranslatorItem* config = Data() ? Data()->GetTranslatorConfig(m_groupId, index) : nullptr;
  if (config) UITranslatorHelp::PopOver(m_groupId, index, *config);
}

void UIMergeItemInfo::UIMergeItem::Show(int32_t groupId, int32_t maxLevel, int32_t currentLevel, bool forceShow) {
  // Cleared here because only RefreshFlashSale sets it, and that runs just for a window opened
  // from the game.
  isFlashSaleItem = false;
  m_groupId = groupId;
  SetShown(parts.transform, true);
  const int32_t state = DiscoveryState(groupId, index);
  isCurrent = index == currentLevel;
  // Discovery decides first: a level in state 1 stays grey even when it is the current one and
  // forceShow is set. forceShow matters only for a current level in state 0, which shows its icon
  // instead of the lock.
  if (state == 1)
    SetIcon(parts.imageIcon, Icon(groupId, index), ColorGrey);
  else if (state >= 2)
    SetIcon(parts.imageIcon, Icon(groupId, index), engine::Color::white());
  else if (isCurrent)
    SetIcon(parts.imageIcon, Icon(groupId, index), forceShow ? engine::Color::white() : ColorGrey);
  else
    SetIcon(parts.imageIcon, kLockSprite, engine::Color::white());
  // Four levels to a row, an arrow leading on within the row.
  SetShown(imageArrow, index % 4 != 3 && index != maxLevel);
  if (window->popFromGame)
    RefreshFlashSale(groupId);
  else
    SetShown(parts.flashSaleBtn, false);
  // Has to follow the offer, since the background depends on isFlashSaleItem.
  RefreshBg();
  SetShown(buttonHelp, Data() && Data()->GetTranslatorConfig(groupId, index) != nullptr);
}

void UIMergeItemInfo::UIMergeItem::RefreshFlashSale(int32_t groupId) {
  // A merge id packs group and level as group * 100 + level, so group 12 at level 3 is 1203.
  // Splitting it by / 100 and % 100 works only while levels stay below 100.
  const int32_t id = groupId * 100 + index;
  engine::Image* icon = parts.imageIcon;
  UIMergeItemInfo* w = window;
  isFlashSaleItem = RefreshOffer(
      parts, id,
      [this, w, id, icon, groupId] {
        if (!w->BuyFlashSale(id, icon)) return;
        // Asks the sale again after a purchase, which hides the button if the item is no longer on
        // offer. The background follows because the flag may have changed with it.
        RefreshFlashSale(groupId);
        RefreshBg();
      },
      *window);
}

void UIMergeItemInfo::UIMergeItem::RefreshBg() {
  if (!parts.imageBg) return;
  const char* current = "c_upgrade_bg_green";
  // Green for the current level wins over the sale's pink, so a current level on sale shows only
  // its button.
  AppExtensions::SetSprite(parts.imageBg, isCurrent
                                              ? std::string(current)
                                              : CellBackground(isFlashSaleItem, DiscoveryState(m_groupId, index)));
}

UIMergeItemInfo::UIContainItem::UIContainItem(UIMergeItemInfo* owner, engine::Transform* cell) : window(owner) {
  parts.Bind(cell);
  buttonInfo = tp::ChildComponent<engine::Button>(cell, "ButtonInfo");
  // Reads the two fields when clicked, so one handler bound here serves whatever item the cell
  // shows later.
  window->AddClickEvent(buttonInfo, [this] { window->PopItemInfo(groupId, mergeLevel); });
}

void UIMergeItemInfo::UIContainItem::Show(int32_t g, int32_t level) {
  isFlashSaleItem = false;
  SetShown(parts.transform, true);
  groupId = g;
  mergeLevel = level;
  const int32_t state = DiscoveryState(g, level);
  // Unlike the level cells there is no lock here: an undiscovered product shows its icon in grey,
  // just like one in state 1.
  SetIcon(parts.imageIcon, Icon(g, level), state <= 1 ? ColorGrey : engine::Color::white());
  if (window->popFromGame)
    RefreshFlashSale(g);
  else
    SetShown(parts.flashSaleBtn, false);
  RefreshBg();
}

void UIMergeItemInfo::UIContainItem::RefreshFlashSale(int32_t g) {
  const int32_t id = g * 100 + mergeLevel;
  engine::Image* icon = parts.imageIcon;
  UIMergeItemInfo* w = window;
  isFlashSaleItem = RefreshOffer(
      parts, id,
      [this, w, id, icon, g] {
        if (!w->BuyFlashSale(id, icon)) return;
        RefreshFlashSale(g);
        RefreshBg();
      },
      *window);
}

void UIMergeItemInfo::UIContainItem::RefreshBg() {
  if (parts.imageBg)
    AppExtensions::SetSprite(parts.imageBg, CellBackground(isFlashSaleItem, DiscoveryState(groupId, mergeLevel)));
}

UIMergeItemInfo::UIFromItem::UIFromItem(UIMergeItemInfo* owner, engine::Transform* cell) : window(owner) {
  parts.Bind(cell);
  buttonInfo = tp::ChildComponent<engine::Button>(cell, "ButtonInfo");
  window->AddClickEvent(buttonInfo, [this] { window->PopItemInfo(groupId, mergeLevel); });
}

void UIMergeItemInfo::UIFromItem::Show(int32_t g, int32_t level, int32_t position) {
  SetShown(parts.transform, true);
  groupId = g;
  mergeLevel = level;
  const int32_t state = DiscoveryState(g, level);
  // Position is the cell's place in the sorted source list. An undiscovered source past the first
  // gets the lock and loses its info button, so its chain cannot be opened from here.
  if (state != 0) {
    SetShown(buttonInfo, true);
    SetIcon(parts.imageIcon, Icon(g, level), engine::Color::white());
  } else if (position > 0) {
    SetShown(buttonInfo, false);
    // The lock keeps whatever tint the cell had.
    if (parts.imageIcon) AppExtensions::SetSprite(parts.imageIcon, kLockSprite);
  } else {
    // The first source in merge-id order is always revealed.
    SetShown(buttonInfo, true);
    SetIcon(parts.imageIcon, Icon(g, level), ColorGrey);
  }
  if (window->popFromGame)
    RefreshFlashSale(g);
  else
    SetShown(parts.flashSaleBtn, false);
  // Only the grey editions repaint this background, and by discovery alone; an offer does not
  // change its colour.
  if (GreyBackgroundEdition() && parts.imageBg)
    AppExtensions::SetSprite(parts.imageBg, state != 0 ? "c_upgrade_bg" : "c_menupock");
}

void UIMergeItemInfo::UIFromItem::RefreshFlashSale(int32_t g) {
  const int32_t id = g * 100 + mergeLevel;
  engine::Image* icon = parts.imageIcon;
  UIMergeItemInfo* w = window;
  // The result is dropped because nothing else in a source cell depends on the offer.
  RefreshOffer(
      parts, id,
      [this, w, id, icon, g] {
        if (w->BuyFlashSale(id, icon)) RefreshFlashSale(g);
      },
      *window);
}

// ---- window ----

UIMergeItemInfo::UIMergeItemInfo() = default;
// Defined here because the cell classes are only forward declared inside the window class, and
// unique_ptr needs their full definitions to delete them.
UIMergeItemInfo::~UIMergeItemInfo() = default;

void UIMergeItemInfo::Open(int32_t groupId, int32_t mergeLevel, bool forceShow, bool fromGame) {
  // An unknown chain is logged and leaves the current popup alone.
  if (!Data() || !Data()->GetMergeGroup(groupId)) {
    GameDebug::LogError(kTag, "no chain " + std::to_string(groupId) + " to explain");
    return;
  }
  State::StateUI& ui = CurrentStateUI();
  UIMergeItemInfo* w = ui.Get<UIMergeItemInfo>();
  if (!w) return;
  // Filled before it is popped, so the content is in place when the window appears. The history is
  // not cleared here, and any left over brings up the back button.
  w->SetItem(groupId, mergeLevel, forceShow, fromGame);
  ui.Pop(w);
}

void UIMergeItemInfo::OnCreate() {
  buttonClose = Find<engine::Button>("ButtonClose");
  buttonBack = Find<engine::Button>("ButtonBack");
  engine::Transform* root = transform();
  if (engine::Transform* t = tp::Child(root, "ImageEmpty")) imageEmpty = t->gameObject();
  itemListView = tp::Child(root, "ItemListView");
  imageFrame = tp::ChildComponent<engine::Image>(root, "ImageFrame");
  containsListView = tp::Child(root, "ContainsListView");
  fromListView = tp::Child(root, "FromListView");
  title = tp::ChildComponent<engine::Text>(root, "Title");
  if (engine::Transform* t = tp::Child(root, "BtnView")) btnView = t->gameObject();
  btnFlashSale = tp::ChildComponent<engine::Button>(root, "BtnFlashSale");
  btnTips = tp::ChildComponent<engine::Button>(root, "BtnTips");
  AddClickEvent(buttonClose, [this] { OnClickClose(); });
  AddClickEvent(buttonBack, [this] { OnClickBack(); });
  AddClickEvent(btnFlashSale, [this] { OnClickFlashSale(); });
  AddClickEvent(btnTips, [this] { OnClickTips(); });

  // A missing level cell is logged and skipped, while missing content or source cells below are
  // passed over silently.
  for (int32_t i = 0; i < kLevelCells; ++i) {
    engine::Transform* cell = tp::Child(itemListView, "Item" + std::to_string(i + 1));
    if (!cell) {
      GameDebug::LogError(kTag, "the level list has no cell Item" + std::to_string(i + 1));
      continue;
    }
    mergeItems.push_back(std::make_unique<UIMergeItem>(this, cell, i));
  }
  for (int32_t i = 0; i < kListCells; ++i) {
    if (engine::Transform* cell = tp::Child(containsListView, "Contain" + std::to_string(i + 1)))
      containItems.push_back(std::make_unique<UIContainItem>(this, cell));
    if (engine::Transform* cell = tp::Child(fromListView, "From" + std::to_string(i + 1)))
      fromItems.push_back(std::make_unique<UIFromItem>(this, cell));
  }
}

void UIMergeItemInfo::SetItem(int32_t groupId, int32_t mergeLevel, bool forceShow, bool fromGame) {
  // The new content changes the layout, and OnUpdate rebuilds it once at its next run.
  m_nextFrameRebuild = true;
  popFromGame = fromGame;
  const MergeDataManager* data = Data();
  const MergeData::MergeGroup* group = data ? data->GetMergeGroup(groupId) : nullptr;
  if (title) title->SetText(group ? LocalizationManager::GetLocalizationStr(group->name) : std::string());
  currentGroup = groupId;
  currentLevel = mergeLevel;
  // The back button and the empty image swap places by history. PopItemInfo and OnClickBack
  // therefore change the stack before they call SetItem.
  SetShown(buttonBack, !stackItems.empty());
  SetShown(imageEmpty, stackItems.empty());

  // The highest level, not a count: with 5, cells 0 to 5 show and the rest hide. Without data it
  // is -1, which hides them all.
  const int32_t maxLevel = data ? data->GetGroupMaxLevel(groupId) : -1;
  for (auto& cell : mergeItems) {
    if (cell->index > maxLevel)
      cell->Hide();
    else
      cell->Show(groupId, maxLevel, mergeLevel, forceShow);
  }
  PlaceFrame();

  // Contents: a gift's, a generator's (automatic or manual) or a translator's products.
  const MergeData::ProductList* products = nullptr;
  // The first match wins: gift, then container, then translator. The pointer refers to the list
  // inside the config, so nothing is copied.
  const MergeData::GiftItem* gift = data ? data->GetGiftConfig(groupId, mergeLevel) : nullptr;
  if (gift) {
    products = &gift->products;
  } else if (const auto* container = data ? data->GetContainerConfig(groupId, mergeLevel) : nullptr) {
    products = container->isAuto ? &container->autoProducts : &container->products;
  } else if (const auto* translator = data ? data->GetTranslatorConfig(groupId, mergeLevel) : nullptr) {
    if (!translator->products.empty()) products = &translator->products;
  }
  SetShown(containsListView, products != nullptr);
  // Goes over the cells rather than the products, so products beyond the last cell are not shown
  // and unused cells are cleared of the previous item.
  for (size_t k = 0; k < containItems.size(); ++k) {
    const auto* p = products && k < products->size() ? (*products)[k].get() : nullptr;
    if (p)
      containItems[k]->Show(p->mergeId / 100, p->mergeId % 100);
    else
      containItems[k]->Hide();
  }

  // Sources: every generator and gift the item comes from, lowest merge id first; a gift has none.
  if (gift) {
    SetShown(fromListView, false);
  } else {
    std::vector<int32_t> from = data ? data->GetFromList(groupId, mergeLevel, false) : std::vector<int32_t>{};
    // The order matters beyond looks, since the source at position 0 is the one revealed even when
    // undiscovered.
    std::sort(from.begin(), from.end());
    SetShown(fromListView, !from.empty());
    for (size_t k = 0; k < fromItems.size(); ++k) {
      if (k < from.size())
        fromItems[k]->Show(from[k] / 100, from[k] % 100, static_cast<int32_t>(k));
      else
        fromItems[k]->Hide();
    }
  }

  if (!popFromGame) {
    // The two buttons inside keep their last state.
    SetShown(btnView, false);
    return;
  }
  const int32_t id = groupId * 100 + mergeLevel;
  IChainInfoNeighbours* n = Neighbours();
  // Sub-items count here too, so the shop button can show for an item whose own cell carries no
  // offer.
  SetShown(btnFlashSale, n && n->FlashSaleActive() && (n->FlashSaleHasItem(id) || n->FlashSaleHasSubItem(id)));
  MergeLogic* logic = MergeLogic::Instance;
  if (logic && logic->IsBagOpen())
    SetShown(btnTips, false);
  else
    SetShown(btnTips, logic && !logic->GetTipPosition(id).empty());
  // Reads the state the two buttons were just given, so it has to come after both. The row hides
  // when neither shows.
  SetShown(btnView, Shown(btnFlashSale) || Shown(btnTips));
}

void UIMergeItemInfo::PlaceFrame() {
  if (!imageFrame) return;
  // A level outside the cells leaves the frame where it was.
  if (currentLevel < 0 || currentLevel >= kLevelCells || currentLevel >= static_cast<int32_t>(mergeItems.size()))
    return;
  engine::Transform* cell = mergeItems[static_cast<size_t>(currentLevel)]->parts.transform;
  if (cell) imageFrame->transform()->SetLocalPosition(cell->localPosition());
}

void UIMergeItemInfo::PopItemInfo(int32_t groupId, int32_t mergeLevel) {
  // Pushed before SetItem overwrites the current pair. Going from 1203 to 1501 leaves 1203 on the
  // stack, and the back button splits it into group 12, level 3. An item that is not available is
  // not remembered.
  if (Data() && Data()->IsAvailableItem(currentGroup, currentLevel))
    stackItems.push_back(currentGroup * 100 + currentLevel);
  SetItem(groupId, mergeLevel, false, popFromGame);
}

void UIMergeItemInfo::OnClickBack() {
  if (stackItems.empty()) return;
  const int32_t id = stackItems.back();
  stackItems.pop_back();
  // Reopened without forceShow, so an undiscovered level that was first shown in colour comes back
  // grey.
  SetItem(id / 100, id % 100, false, popFromGame);
}

void UIMergeItemInfo::OnClickClose() {
  // Forgets the history, so the next opening starts without a back button.
  stackItems.clear();
  CurrentStateUI().ClosePop();
}

void UIMergeItemInfo::OnClickFlashSale() {
  if (IChainInfoNeighbours* n = Neighbours()) n->PopShopOnTop();
}

void UIMergeItemInfo::OnClickTips() {
  // The history stays: the next opening leads back to the chains seen before.
  CurrentStateUI().ClosePop();
  MergeLogic* logic = MergeLogic::Instance;
  if (!logic || logic->IsBagOpen()) return;
  bool hinted = false;
  // Uses the item last shown, which closing the popup leaves in place, and plays the hint and its
  // sound once for each board cell found.
  for (const Position& cell : logic->GetTipPosition(currentGroup * 100 + currentLevel)) {
    logic->PlayContainerHelp(cell, false);
    GameAudioManager::PlaySound(kTipSound);
    hinted = true;
  }
  // The day flag is not even asked when no cell was hinted, so a click without effect does not
  // count as a tip.
  if (!hinted || !App::StartPerDayLogic(kTipDayFlag)) return;
  if (auto* analytics = Seam<IItemBarAds>::Find()) {
    analytics->GALogEvent("ClickTip");
    analytics->AppLogEvent("ClickTip");
  }
}

bool UIMergeItemInfo::BuyFlashSale(int32_t mergeId, engine::Image* icon) {
  IChainInfoNeighbours* n = Neighbours();
  LocalUser* user = LocalUser::Current;
  // Checked before any payment, since the item could not be handed out without the reward side.
  if (!n || !user) return false;
  const int32_t price = n->FlashSaleCost(mergeId);
  if (n->FlashSaleCostsDiamonds(mergeId)) {
    // Payment comes first, and a refusal returns before anything is given. The false result also
    // keeps the cell from refreshing its offer.
    if (!user->UseDiamond(price, "FlashSale")) {
      Toast("UIShopView_NoDiamondTip");
      return false;
    }
  } else if (!user->UseCoin(price, "FlashSale")) {
    Toast("UIShopView_NoCoinTip");
    return false;
  }
  MergeReward reward;
  reward.type = MergeReward::RewardType::MergeItem;
  reward.mergeId = mergeId;
  reward.count = 1;
  // Accept takes in the single item, and FinishRewards then passes it on to the board.
  reward.Accept("FlashSale");
  n->FinishRewards();

  // The claim plays on a copy of the icon, which goes once it has played.
  auto refreshGift = [] {
    if (UIMergeTask* strip = Strip()) strip->RefreshGiftBtn(false);
  };
  engine::GameObject* copy = nullptr;
  if (icon) {
    engine::Transform* parent = icon->transform()->parent();
    // The copy gets the same parent and local position, so it starts exactly over the icon while
    // the cell itself can be redrawn.
    copy = engine::Scene::Main().Instantiate(icon->gameObject(), parent);
    copy->transform()->SetLocalPosition(icon->transform()->localPosition());
  }
  if (copy && BoardViewQueries::HasAgile(kBuyAnim)) {
    engine::Ref<engine::GameObject> held(copy);
    AgileManager::Mode2(kBuyAnim, copy)
        .OnAllComplete([held, refreshGift] {
          refreshGift();
          // Tested because the copy may already be gone when the animation ends.
          if (engine::GameObject* g = held.get()) engine::Scene::Main().Destroy(g);
        })
        .Play();
  } else {
    // Without the animation the gift button refreshes at once and the unused copy is removed
    // straight away.
    refreshGift();
    if (copy) engine::Scene::Main().Destroy(copy);
  }
  // Reported before returning, because the cell asks the sale again right afterwards and should
  // see the purchase counted.
  n->FlashSaleBought(mergeId);
  if (MergeLogic::Instance && MergeLogic::Instance->IsPlaying())
    if (UIMergeTask* strip = Strip()) strip->RefreshAllUsingTaskItem();
  return true;
}

void UIMergeItemInfo::OnShowOver() {
  UIWindow::OnShowOver();
  // The layout may have moved while the window animated in.
  PlaceFrame();
}

void UIMergeItemInfo::OnUpdate() {
  if (!m_nextFrameRebuild) return;
  // Cleared before the rebuild, so several SetItem calls between two updates cost one rebuild.
  m_nextFrameRebuild = false;
  AppExtensions::ForceRebuildLayout(transform());
}

}  // namespace lk
