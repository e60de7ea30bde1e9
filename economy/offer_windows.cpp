#include "economy/offer_windows.h"

#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/offer_managers.h"
#include "economy/piggy_bank_manager.h"
#include "economy/shop_manager.h"
#include "economy/shop_windows.h"
#include "engine/ui_image.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "services/kestrova_plugin.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {
const MergeRewardList* GoodsOf(std::string_view productId) {
  const auto* p = ShopSettingData::Instance ? ShopSettingData::Instance->Find(productId) : nullptr;
  return p ? &p->goods : nullptr;
}

// The counts of the goods ("x300 x5"): their pictures stand beside them in the goods row.
std::string GoodsText(std::string_view productId) {
  std::string out;
  if (const auto* goods = GoodsOf(productId))
    for (const auto& r : *goods) {
      if (!r) continue;
      if (!out.empty()) out += ' ';
      out += r->GetCountStr();
    }
  return out;
}

constexpr float kGoodSize = 110, kGoodGap = 30, kCountHeight = 44;

std::string PriceText(std::string_view productId) {
  if (productId.empty() || !KestrovaPlugin::purchase) return std::string();
  auto price = KestrovaPlugin::purchase->Store().GetPrice(productId);
  return price ? price->text : std::string();
}

void SetText(engine::Text* t, const std::string& s) {
  if (t && t->text() != s) t->SetText(s);
}

UIWindowManager* Mgr() { return UIWindowManager::Instance; }
}  // namespace

void CloseShopPopup(UIWindow& window) {
  State::StateUI& ui = CurrentStateUI();
  if (ui.CurrentPop() == &window) {
    ui.ClosePop();
    return;
  }
  // Waiting under a popup stacked over it (its own reward popup): off the stack, so it does not
  // come back when that popup closes.
  if (UIWindowManager::Instance) UIWindowManager::Instance->RemoveFromPopStack(&window);
  window.Hide();
}

// ---- Base -----------------------------------------------------------------------------------------

void UIOfferWindow::OnCreate() {
  if (auto* t = transform()) {
    if (Find("BtnBuy", t)) AddClickEvent("BtnBuy", [this] { OnBuy(); });
    if (Find("BtnClose", t)) AddClickEvent("BtnClose", [this] { OnBackKey(); });
    if (Find("TxtTime", t)) m_txtTime = Find<engine::Text>("TxtTime");
    if (Find("TxtPrice", t)) m_txtPrice = Find<engine::Text>("TxtPrice");
    if (Find("TxtGoods", t)) m_txtGoods = Find<engine::Text>("TxtGoods");
  }
}

void UIOfferWindow::Fill() {
  const std::string id = ProductId();
  m_price = PriceText(id);
  m_goods = GoodsText(id);
  m_time = TimeText();
  SetText(m_txtPrice, m_price);
  SetText(m_txtTime, m_time);
  FillGoodsRow(id);
}

// One cell per good where the goods text stands: its picture and its count under it. The text
// itself stays empty: the counts are in the cells.
void UIOfferWindow::FillGoodsRow(const std::string& productId) {
  static const MergeRewardList kNone;
  const MergeRewardList* goods = GoodsOf(productId);
  FillGoodsRow(goods ? *goods : kNone);
}

void UIOfferWindow::FillGoodsRow(const MergeRewardList& goodsList) {
  SetText(m_txtGoods, std::string());
  if (m_goodsRow) {
    m_goodsRow->SetActive(false);
    engine::Scene::Main().Destroy(m_goodsRow.get());
    m_goodsRow = nullptr;
  }
  const MergeRewardList* goods = &goodsList;
  engine::Transform* at = m_txtGoods ? m_txtGoods->transform() : nullptr;
  if (goods->empty() || !at || !at->parent()) return;
  engine::GameObject* row = engine::Scene::Main().Create("GoodsRow", at->parent());
  row->transform()->SetIsRect(true);
  row->transform()->SetAnchorMin(at->rect().anchorMin);
  row->transform()->SetAnchorMax(at->rect().anchorMax);
  row->transform()->SetPivot({0.5f, 0.5f});
  row->transform()->SetAnchoredPosition(at->anchoredPosition());
  m_goodsRow = row;
  std::vector<const MergeReward*> shown;
  for (const auto& r : *goods)
    if (r) shown.push_back(r.get());
  const float width = static_cast<float>(shown.size()) * (kGoodSize + kGoodGap) - kGoodGap;
  row->transform()->SetSizeDelta({width, kGoodSize + kCountHeight});
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::GameObject* cell = engine::Scene::Main().Create("Good" + std::to_string(i), row->transform());
    engine::Transform* ct = cell->transform();
    ct->SetIsRect(true);
    ct->SetSizeDelta({kGoodSize, kGoodSize + kCountHeight});
    ct->SetAnchoredPosition({-width / 2 + kGoodSize / 2 + static_cast<float>(i) * (kGoodSize + kGoodGap), 0});
    engine::GameObject* icon = engine::Scene::Main().Create("Icon", ct);
    icon->transform()->SetIsRect(true);
    icon->transform()->SetSizeDelta({kGoodSize, kGoodSize});
    icon->transform()->SetAnchoredPosition({0, kCountHeight / 2});
    auto* image = icon->AddComponent<engine::Image>();
    image->raycastTarget = false;
    AppExtensions::SetSprite(image, shown[i]->GetRewardIcon());
    engine::GameObject* count = engine::Scene::Main().Create("Count", ct);
    count->transform()->SetIsRect(true);
    count->transform()->SetSizeDelta({kGoodSize + kGoodGap, kCountHeight});
    count->transform()->SetAnchoredPosition({0, -kGoodSize / 2});
    auto* text = count->AddComponent<engine::Text>();
    text->SetText(shown[i]->GetCountStr());
    text->alignment = engine::TextAnchor::MiddleCenter;
    text->fontSize = m_txtGoods->fontSize;
    text->color = m_txtGoods->color;
    text->raycastTarget = false;
  }
}

void UIOfferWindow::OnPreShow() { Fill(); }

void UIOfferWindow::OnUpdate() {
  std::string t = TimeText();
  if (t != m_time) {
    m_time = std::move(t);
    SetText(m_txtTime, m_time);
  }
}

void UIOfferWindow::OnBuy() {
  const std::string id = ProductId();
  if (id.empty() || !ShopManager::Instance) return;
  // The shop refuses an offer that is sold out or has an order under way.
  ShopManager::Instance->Buy(id, PurchaseSource(), [this](ShopManager::PurchaseOrder& o) {
    // Whatever stands over it by now (the order's reward popup): the window leaves with the sale.
    if (o.state == ShopManager::OrderState::Complete) CloseShopPopup(*this);
  });
}

void UIOfferWindow::OnBackKey() { CloseShopPopup(*this); }

// ---- Offers ---------------------------------------------------------------------------------------

std::string UIStarterGift::ProductId() {
  return StartGiftSettingData::Instance ? StartGiftSettingData::Instance->productId : std::string();
}
std::string UIStarterGift::TimeText() { return StartGiftManager::GetTimeStr(); }
// Shown once, the map's queue leaves the offer alone until the next day's reset.
void UIStarterGift::OnPreShow() {
  UIOfferWindow::OnPreShow();
  StartGiftManager::SetPopedToday();
}

std::string UINoviceGift::ProductId() {
  return ShopSettingData::Instance ? ShopSettingData::Instance->noviceGiftId : std::string();
}

std::string UIEnergyGift::ProductId() {
  return EnergyGiftSettingData::Instance ? EnergyGiftSettingData::Instance->productId : std::string();
}
std::string UIEnergyGift::TimeText() { return EnergyGiftManager::GetTimeStr(); }

// The discount tip offers the first diamond pack.
std::string UIDiscountTip::ProductId() {
  if (!ShopSettingData::Instance) return std::string();
  auto packs = ShopSettingData::Instance->Section("Diamond");
  return packs.empty() ? std::string() : packs.front()->id;
}

std::string UIWeeklyGift::ProductId() {
  const auto* g = WeeklyGiftManager::Instance ? WeeklyGiftManager::Instance->TodayGift() : nullptr;
  return g ? g->productId : std::string();
}
std::string UIWeeklyGift::TimeText() { return WeeklyGiftManager::GetTimeStr(); }

std::string UIBattlePass::TimeText() {
  return BattlePassManager::Instance ? BattlePassManager::Instance->GetDeltaTime(true) : std::string();
}
void UIBattlePass::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (BattlePassManager::Instance && BattlePassManager::Instance->CurrentData) {
    BattlePassManager::Instance->CurrentData->levelUpEffect = false;
    BattlePassManager::Instance->Save();
  }
  DB::SetInt(BattlePassManager::kPopTipKey, 1);
}

std::string UIBattlePassTicket::ProductId() {
  return ShopSettingData::Instance ? ShopSettingData::Instance->battlePassId : std::string();
}
std::string UIBattlePassTicket::TimeText() {
  return BattlePassManager::Instance ? BattlePassManager::Instance->GetDeltaTime(true) : std::string();
}

std::string UIPiggyBank::ProductId() {
  const auto& s = PiggyBankSettingData::Instance;
  if (!s || s->levels.empty()) return std::string();
  const int32_t lv = PiggyBankManager::Instance ? PiggyBankManager::Instance->CurrentLevel() : 0;
  return s->levels[std::min<size_t>(lv, s->levels.size() - 1)].productId;
}
std::string UIPiggyBank::TimeText() {
  return PiggyBankManager::Instance ? PiggyBankManager::Instance->GetTimeString() : std::string();
}
void UIPiggyBank::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (PiggyBankManager::Instance) {
    // The bank's goods are the diamonds saved in it: one diamond cell with their count.
    const int32_t saved =
        PiggyBankManager::Instance->CurrentData ? PiggyBankManager::Instance->CurrentData->diamonds : 0;
    m_goods = std::to_string(saved);
    auto diamonds = std::make_shared<MergeReward>();
    diamonds->type = MergeReward::RewardType::Diamond;
    diamonds->count = saved;
    FillGoodsRow(MergeRewardList{diamonds});
  }
  DB::SetInt(PiggyBankManager::kPopTipKey, 1);
}

void UIPiggyBankFull::OnCreate() {
  UIOfferWindow::OnCreate();
  if (auto* t = transform(); t && Find("Mask", t)) AddClickEvent("Mask", [this] { CloseToNext(); });
}
void UIPiggyBankFull::OnPreShow() {
  UIOfferWindow::OnPreShow();
  DB::SetInt(PiggyBankManager::kPopFullKey, 1);
}
void UIPiggyBankFull::OnBackKey() { CloseToNext(); }

void UIPiggyBankFull::CloseToNext() {
  Hide();
  UIWindowManager* m = Mgr();
  if (!m) return;
  const bool last = PiggyBankManager::Instance && PiggyBankManager::Instance->IsMaxLevel();
  UIWindow* next =
      last ? static_cast<UIWindow*>(m->Pop<UIPiggyBank>()) : static_cast<UIWindow*>(m->Pop<UIPiggyBankBuy>());
  if (next && nextWindowHideOver) {
    next->SetOnHideOver(nextWindowHideOver);
    nextWindowHideOver = nullptr;
  }
}

std::string UIInfiniteReward::TimeText() {
  return InfiniteRewardManager::Instance ? InfiniteRewardManager::Instance->GetCountDown() : std::string();
}
void UIInfiniteReward::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (InfiniteRewardManager::Instance) InfiniteRewardManager::Instance->SetPoped();
}
void UIInfiniteReward::OnBuy() {
  if (InfiniteRewardManager::Instance) InfiniteRewardManager::Instance->TakeStep();
}

void UIEnergyBooster::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (EnergyBoosterManager::Instance) EnergyBoosterManager::Instance->SetPoped();
}
// The buy button switches the booster on or off.
void UIEnergyBooster::OnBuy() {
  if (EnergyBoosterManager::Instance)
    EnergyBoosterManager::Instance->SetBoosterOpen(!EnergyBoosterManager::Instance->IsBoosterOpen());
}
void UIEnergyBooster::OnBackKey() {
  CloseShopPopup(*this);
  if (Seam<IUIMergeTask>::Find()) Seam<IUIMergeTask>::Find()->RefreshEnergyBooster();
}

UIEnergyBoosterInfo* UIEnergyBoosterInfo::ShowTip() {
  UIWindowManager* m = Mgr();
  if (!m) return nullptr;
  auto* w = m->Get<UIEnergyBoosterInfo>();
  if (!w) return nullptr;
  w->ftueMode = false;
  return m->Pop(w);
}

UIEnergyBoosterInfo* UIEnergyBoosterInfo::ShowFTUEMode() {
  UIWindowManager* m = Mgr();
  if (!m) return nullptr;
  auto* w = m->Get<UIEnergyBoosterInfo>();
  if (!w) return nullptr;
  w->ftueMode = true;
  return m->Pop(w);
}

void UIEnergyBoosterInfo::OnHideOver() {
  if (!ftueMode) return;
  ftueMode = false;
  if (Seam<IUIMergeTask>::Find()) {
    flewTo = Seam<IUIMergeTask>::Find()->GetBoosterButtonPos();
    flew = true;
  }
}

// ---- What the managers ask ------------------------------------------------------------------------

void OfferWindows::RefreshShopIfVisible() {
  UIWindowManager* m = Mgr();
  if (!m || !m->HasLoad<UIShop>() || !m->IsActive<UIShop>()) return;
  m->Get<UIShop>()->Refresh();
}

void OfferWindows::OpenWeeklyGift(std::string_view /*type*/, bool popSub) {
  UIWindowManager* m = Mgr();
  if (!m) return;
  if (popSub)
    m->PopSub<UIWeeklyGift>();
  else
    m->Pop<UIWeeklyGift>();
}

void OfferWindows::CloseWeeklyGift() {
  UIWindowManager* m = Mgr();
  if (m && m->HasLoad<UIWeeklyGift>() && m->IsActive<UIWeeklyGift>()) CloseShopPopup(*m->Get<UIWeeklyGift>());
}

void OfferWindows::OpenBattlePass() {
  if (UIWindowManager* m = Mgr()) m->Pop<UIBattlePass>();
}

void OfferWindows::OpenPiggyBank() {
  UIWindowManager* m = Mgr();
  if (!m) return;
  if (PiggyBankManager::Instance && PiggyBankManager::Instance->IsMaxLevel())
    m->Pop<UIPiggyBank>();
  else
    m->Pop<UIPiggyBankBuy>();
}

}  // namespace lk
