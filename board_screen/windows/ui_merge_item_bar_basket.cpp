// The item bar's basket panel (the stored generators of a selected basket) and the energy
// booster's switch.
#include <cmath>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board_screen/view/board_screen_seams.h"
#include "board_screen/windows/item_bar_seams.h"
#include "board_screen/windows/template_parts.h"
#include "board_screen/windows/ui_container_bag.h"
#include "board_screen/windows/ui_merge_item_bar.h"
#include "engine/layout.h"
#include "engine/legacy_animation.h"
#include "engine/material.h"
#include "engine/object.h"
#include "engine/ui_button.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/app_extensions.h"
#include "shell/windows/state_ui_access.h"
#include "shell/windows/ui_game_tips.h"

namespace lk {

namespace {

namespace tp = template_parts;

// Fetched anew on every call; callers below check the result for null before they use it, and new
// callers must do the same.
MergeLogic* Logic() { return MergeLogic::Instance; }
const MergeDataManager* Data() { return MergeDataManager::Instance; }

// The three overloads accept null, so a part that was not found in the template is skipped and
// callers can pass their fields unchecked.
void ShowIt(engine::Transform* t, bool on) {
  if (t) AppExtensions::SetActive(t->gameObject(), on);
}
void ShowIt(engine::Button* b, bool on) {
  if (b) AppExtensions::SetActive(b->gameObject(), on);
}
void ShowIt(engine::Image* i, bool on) {
  if (i) AppExtensions::SetActive(i->gameObject(), on);
}

}  // namespace

// ---- basket entries ----

UIMergeItemBar::BasketContainerObj::BasketContainerObj(engine::Transform* entry, UIMergeItemBar* bar) : trans(entry) {
  // The entry's own object carries both the picture and the button; the other parts are looked up
  // among its children, and one that is not found must stay null because later code tests for it.
  icon = entry->gameObject()->GetComponent<engine::Image>();
  cdTrans = tp::Child(entry, "TimeBg");
  cdText = cdTrans ? AppExtensions::FindComponent<engine::Text>(cdTrans) : nullptr;
  addTrans = tp::Child(entry, "AddItemTag");
  addText = tp::ChildComponent<engine::Text>(addTrans, "AddItemCount");
  selectFrame = tp::Child(entry, "SelectFrame");
  selectBtn = entry->gameObject()->GetComponent<engine::Button>();
  cdArrow = tp::Child(entry, "CdArrow");
  cdIcon = tp::ChildComponent<engine::Image>(entry, "CdIcon");
  // The entry's index is read when pressed: entries are reused for other baskets.
  if (bar && selectBtn) bar->AddClickEvent(selectBtn, [bar, this] { bar->SelectBasketItem(index); });
}

void UIMergeItemBar::BasketContainerObj::SetActive(bool active) { ShowIt(trans, active); }
void UIMergeItemBar::BasketContainerObj::SetSelectActive(bool active) { ShowIt(selectFrame, active); }

// Called with the slot number when the basket is laid out and with -1 from Update, which keeps the
// stored index that the click handler reads.
void UIMergeItemBar::BasketContainerObj::Refresh(const UserMergeData::MergeItem& item, int32_t at) {
  if (at >= 0) index = at;
  const MergeDataManager* data = Data();
  if (!data) return;
  // The entry is refreshed every frame: the picture and the count are written only on change.
  if (item.MergeId() != shownItem) {
    shownItem = item.MergeId();
    AppExtensions::SetSprite(icon, data->GetItemIcon(item.groupId, item.mergeLevel));
  }
  // At most one of the two states holds. A generator with 3 refilled products shows the tag with
  // "3" and no cooldown even if its own products are empty; with both lists empty it is charging.
  // Otherwise neither mark shows.
  const bool generator = data->GetContainerConfig(item.groupId, item.mergeLevel) != nullptr;
  const bool refilled = generator && !item.refillProducts.empty();
  const bool charging = generator && !refilled && item.products.empty();
  ShowIt(addTrans, refilled);
  const auto count = static_cast<int64_t>(item.refillProducts.size());
  if (refilled && addText && count != shownRefill) addText->SetText(std::to_string(count));
  // -1 equals no list size, so the next refill writes its count whatever was shown before.
  shownRefill = refilled ? count : -1;
  ShowIt(cdTrans, charging);
  // Grey marks a generator that has nothing to give; clearing the material here matters because
  // the entry may have been grey for an earlier item.
  if (icon) icon->material = charging ? engine::Material::GreyImage() : nullptr;
}

// Runs Refresh first, so that the cooldown mark tested next already reflects the current product
// lists; an entry that is not charging stops there and its clock is left alone.
void UIMergeItemBar::BasketContainerObj::Update(const UserMergeData::MergeItem& item) {
  Refresh(item, -1);
  if (!trans || !trans->gameObject()->activeSelf() || !cdTrans || !cdTrans->gameObject()->activeSelf()) return;
  if (item.containerCdPart.empty()) return;
  const MergeDataManager* data = Data();
  const auto* cfg = data ? data->GetContainerConfig(item.groupId, item.mergeLevel) : nullptr;
  // Only the first cooldown part is shown. Its value is a deadline in ticks, so the remaining time
  // is recomputed from the clock on each call and nothing is counted down here; a deadline that
  // has passed gives 0 seconds.
  const engine::TimeSpan left(item.containerCdPart.front() - BoardShell::NowTicks());
  const int64_t seconds = left.ticks > 0 ? left.ticks / engine::TimeSpan::kTicksPerSecond : 0;
  if (seconds != shownSeconds) {
    shownSeconds = seconds;
    if (cdText) cdText->SetText(CountdownStr(left));
  }
  const float part = cfg ? static_cast<float>(cfg->OnePartCD()) : 0.0f;
  // The share of one cooldown part still to run: 90 seconds left of a 120-second part give 0.75,
  // so the ring is three quarters full and the arrow stands at 270 degrees. A missing config or a
  // zero length gives 0 instead of a division by zero. Unlike the text, both are set on every
  // call, since they move within a second.
  const float fraction = part > 0 ? static_cast<float>(left.TotalSeconds()) / part : 0.0f;
  if (cdIcon) cdIcon->SetFillAmount(fraction);
  if (cdArrow) cdArrow->SetLocalEulerAngles({0, 0, fraction * 360.0f});
}

// ---- basket panel ----

void UIMergeItemBar::InitBasketAndBooster() {
  basketFrontImg = Find<engine::Image>("BasketFrontImage");
  basketInfoBtn = Find<engine::Button>("BasketButtonInfo");
  organizeAllBtn = Find<engine::Button>("ButtonCollectAll");
  openBagUIBtn = Find<engine::Button>("ButtonOpenBagUI");
  buttonSubOpenUI = Find<engine::Button>("ButtonOpenBagUISub");
  buttonBasketBooster = Find<engine::Button>("ButtonBasketBooster");
  basketBoosterOn = Find<engine::Transform>("BasketBoosterImgOn");
  basketBoosterOff = Find<engine::Transform>("BasketBoosterImgOff");
  buttonBoosterInfo = Find<engine::Button>("ButtonBoosterInfo");
  boosterOn = Find<engine::Image>("BoosterOnImg");
  boosterOff = Find<engine::Image>("BoosterOffImg");
  // The booster panel and its button are not looked up in this method, so they must be set before
  // it runs; otherwise the On and Off parts and the animation stay null and are skipped later.
  if (boosterBoard) {
    boosterOnBoard = tp::Child(boosterBoard, "On");
    boosterOffBoard = tp::Child(boosterBoard, "Off");
  }
  if (buttonBooster) boosterAnim = buttonBooster->gameObject()->GetComponent<engine::LegacyAnimation>();
  AddClickEvent(organizeAllBtn, [this] { OnClickOneClickMergeAll(); });
  AddClickEvent(openBagUIBtn, [this] { OnClickOpenBasket(); });
  AddClickEvent(buttonSubOpenUI, [this] { OnClickOpenBasket(); });
  AddClickEvent(basketInfoBtn, [this] { OnClickBasketInfo(); });
  AddClickEvent(buttonBooster, [this] { OnClickBooster(); });
  AddClickEvent(buttonBasketBooster, [this] { OnClickBasketBooster(); });
  AddClickEvent(buttonBoosterInfo, [this] { OnClickBoosterInfo(); });
}

// Rebuilds the whole basket panel from the selected item. The select, gather and booster handlers
// end here or in the booster refresh, because the panel keeps no copy of the basket's contents.
void UIMergeItemBar::RefreshBasketBoard() {
  MergeLogic* logic = Logic();
  const MergeDataManager* data = Data();
  if (!m_item || !logic || !logic->userMergeData || !data) return;
  // Assigned before the check, so an item without a basket also clears the previous one, and the
  // handlers that test m_curBag then do nothing.
  m_curBag = logic->userMergeData->GetContainerBag(m_item->containerBagGroupId);
  if (!m_curBag) return;
  const auto& stored = m_curBag->mergeItemList;
  const size_t before = basketContainerObjs.size();
  // Entries are a pool that only grows. With 3 entries and 5 stored generators two copies are
  // made; a later basket with 2 reuses the first two and hides the rest. Without the template
  // entry the loop must end, as nothing can be copied.
  while (basketContainerObjs.size() < stored.size() && defaultBasketObj) {
    engine::GameObject* made =
        engine::Scene::Main().Instantiate(defaultBasketObj->gameObject(), defaultBasketObj->parent(), false);
    // Each entry is held by its own pointer because its click handler captures the entry's
    // address, which must not change when the vector grows.
    basketContainerObjs.push_back(std::make_unique<BasketContainerObj>(made->transform(), this));
  }
  for (size_t i = 0; i < basketContainerObjs.size(); ++i) {
    BasketContainerObj& entry = *basketContainerObjs[i];
    const bool used = i < stored.size() && stored[i];
    entry.SetActive(used);
    if (!used) continue;
    entry.SetSelectActive(static_cast<int32_t>(i) == m_curBag->curSelectIndex);
    entry.Refresh(*stored[i], static_cast<int32_t>(i));
  }
  // The row lays out its shown entries; a new or hidden entry moves the others.
  if (defaultBasketObj && (basketContainerObjs.size() != before || stored.size() != shownEntries)) {
    engine::LayoutRebuilder::ForceRebuildLayoutImmediate(defaultBasketObj->parent());
  }
  shownEntries = stored.size();
  const int32_t group = m_curBag->bagGroupId;
  if (basketFrontImg) {
    // The picture is the selected generator in full colour, or, when there is none, an item of the
    // basket's chain tinted grey. The colour is set in both branches because the same image serves
    // both.
    if (auto active = m_curBag->GetItem()) {
      AppExtensions::SetSprite(basketFrontImg, data->GetItemIcon(active->groupId, active->mergeLevel));
      basketFrontImg->color = {1, 1, 1, 1};
    } else {
      AppExtensions::SetSprite(basketFrontImg, data->GetItemIcon(group, logic->GetMaxInfoLevel(group)));
      basketFrontImg->color = {0.5f, 0.5f, 0.5f, 1};
    }
  }
  // The number of board cells holding this basket's chain decides whether gathering is offered.
  // With the booster available, the gather button takes the place of the large open button and the
  // smaller one opens the basket; without it, the large open button stays and gathering is added
  // beside it.
  const size_t onBoard = logic->GetItemPosByGroup(group, false).size();
  if (logic->IsBoosterAvaliable()) {
    ShowIt(buttonBasketBooster, true);
    ShowIt(openBagUIBtn, onBoard == 0);
    ShowIt(organizeAllBtn, onBoard > 0);
    ShowIt(buttonSubOpenUI, onBoard > 0);
    RefreshBasketBoosterBoard();
  } else {
    ShowIt(buttonBasketBooster, false);
    ShowIt(buttonSubOpenUI, false);
    ShowIt(openBagUIBtn, true);
    ShowIt(organizeAllBtn, onBoard > 0);
  }
}

// Needs m_curBag to be set, since it is read without a check. The entries' clocks come first, so
// they keep running during a drag; only the skip offer waits.
void UIMergeItemBar::UpdateBasket() {
  const auto& stored = m_curBag->mergeItemList;
  for (size_t i = 0; i < stored.size() && i < basketContainerObjs.size(); ++i)
    if (stored[i]) basketContainerObjs[i]->Update(*stored[i]);
  MergeLogic* logic = Logic();
  if (!logic || logic->IsDragging()) return;
  auto active = m_curBag->GetItem();
  // A skip is offered only for a selected generator that is cooling down and has neither own nor
  // refilled products left.
  if (!active || active->containerCdPart.empty() || !active->products.empty() || !active->refillProducts.empty())
    return;
  const int32_t price = logic->GetContainerTimePrice(active->containerCdPart.front());
  // The price follows the countdown, so the tip is rebuilt only when the price steps, not on each
  // call. Zero means there is nothing to pay for and hides the tip.
  if (price == m_price) return;
  m_price = price;
  if (price == 0) {
    HideBlockTipBoard();
    return;
  }
  auto* ads = Seam<IItemBarAds>::Find();
  if (ads && ads->IsActive("SkipCD")) {
    // The ad offer is reported when the bar changes to it; a mere price step while it is already
    // the current type must not count as another showing.
    if (m_curType != BtnType::SkipCdAndWatchAd) {
      ads->TrackLogicPoint("SkipCD");
      ads->TraceAdsShow("SkipCD");
    }
    ShowBlockTipBoard(BtnType::SkipCdAndWatchAd);
  } else {
    ShowBlockTipBoard(BtnType::SkipCd);
  }
}

void UIMergeItemBar::SelectBasketItem(int32_t index) {
  if (!m_curBag) return;
  // The board rules keep the selection; the refresh reads it back from the basket to move the
  // frame and the front picture.
  if (MergeLogic* logic = Logic()) logic->SelectBasketItem(m_curBag->bagGroupId, index);
  RefreshBasketBoard();
}

void UIMergeItemBar::OnClickOneClickMergeAll() {
  if (!m_selectPos.IsAvailable()) return;
  if (MergeLogic* logic = Logic()) logic->OneClickMergeAllBagItem(m_selectPos);
  // Gathering can change both the stored list and the count on the board, so entries and buttons
  // are worked out again afterwards.
  RefreshBasketBoard();
}

void UIMergeItemBar::OnClickOpenBasket() {
  if (m_curBag) UIContainerBag::PopWindow(m_curBag);
}

void UIMergeItemBar::OnClickBasketInfo() {
  if (!m_curBag) return;
  auto active = m_curBag->GetItem();
  auto* windows = Seam<IItemBarWindows>::Find();
  if (active && windows) windows->PopItemInfo(active->groupId, active->mergeLevel);
}

// ---- booster ----

void UIMergeItemBar::RefreshBoosterBoard(bool withAnim) {
  MergeLogic* logic = Logic();
  // Without the board logic the switch is drawn as off.
  const bool on = logic && logic->IsBoosterMode();
  ShowIt(boosterOffBoard, !on);
  ShowIt(boosterOnBoard, on);
  AppExtensions::SetAlpha(boosterOn, on ? 1.0f : 0.0f);
  AppExtensions::SetAlpha(boosterOff, on ? 0.0f : 1.0f);
  if (withAnim && boosterAnim)
    boosterAnim->Play(on ? "Ani_UIMergeItemBar_ButtonClickOpen" : "Ani_UIMergeItemBar_ButtonClickClose");
}

void UIMergeItemBar::RefreshBasketBoosterBoard() {
  MergeLogic* logic = Logic();
  const bool on = logic && logic->IsBoosterMode();
  ShowIt(basketBoosterOn, on);
  ShowIt(basketBoosterOff, !on);
}

void UIMergeItemBar::OnClickBooster() {
  MergeLogic* logic = Logic();
  if (!logic) return;
  // Selects the booster pseudo-cell (-10, -10 by default) before the mode is flipped. Everything
  // after the flip asks for the mode again, so the switch, the tip, the board and the bag must
  // stay behind it.
  logic->SetSelectPos(boosterUsePos, false);
  logic->SetBoosterAcitve(!logic->IsBoosterMode());
  RefreshBoosterBoard(true);
  if (auto* tips = CurrentStateUI().Get<UIGameTips>()) tips->ShowBoosterTips(logic->IsBoosterMode());
  logic->RefreshArea();
  logic->RefreshBag();
}

void UIMergeItemBar::OnClickBasketBooster() {
  OnClickBooster();
  // The shared handler redraws only the booster panel's switch; the basket panel has its own pair
  // of pictures.
  RefreshBasketBoosterBoard();
}

void UIMergeItemBar::OnClickBoosterInfo() {
  if (auto* windows = Seam<IItemBarWindows>::Find()) windows->PopEnergyBoosterTip();
}

engine::Vector3 UIMergeItemBar::GetBoosterButtonPos() const {
  return buttonBooster ? buttonBooster->transform()->position() : engine::Vector3{};
}

// Selects the pseudo-cell and plays the collect animation, but leaves the booster mode as it is;
// the switch is redrawn without its open or close animation.
void UIMergeItemBar::FTUEChangeBooster() {
  MergeLogic* logic = Logic();
  if (!logic) return;
  logic->SetSelectPos(boosterUsePos, false);
  RefreshBoosterBoard(false);
  if (boosterAnim) boosterAnim->Play("Ani_UIMergeItemBar_ButtonCollect");
}

}  // namespace lk
