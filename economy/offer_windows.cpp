/*
 * Fills and runs the offer popups, all built on UIOfferWindow: a subclass names its product and
 * time text, and the base shows price, countdown and goods and sends the purchase to the shop.
 * Parts of a template are looked up by name and may be absent, so the helpers accept null
 * throughout. Repeating parts such as rewards, pass levels and ladder steps are cloned from a
 * template cell by LayCells on each redraw. Windows with changing content remember what they last
 * drew and redraw from OnUpdate when their manager's state differs. OfferWindows at the end is the
 * way the managers open, close or refresh these windows.
 */
#include "economy/offer_windows.h"

#include <algorithm>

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
#include "framework/localization_manager.h"
#include "services/kestrova_plugin.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {
// Points into the shop settings, so the list is neither copied nor owned here; an unknown product
// gives null.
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
      // The space goes in only between counts, so skipped null goods leave no double or leading
      // gap.
      if (!out.empty()) out += ' ';
      out += r->GetCountStr();
    }
  return out;
}

constexpr float kGoodSize = 110, kGoodGap = 30, kCountHeight = 44;

std::string PriceText(std::string_view productId) {
  // Empty while the purchase service is missing or the store has no price for the product. Callers
  // use the empty text to fall back to a plain caption.
  if (productId.empty() || !KestrovaPlugin::purchase) return std::string();
  auto price = KestrovaPlugin::purchase->Store().GetPrice(productId);
  return price ? price->text : std::string();
}

void SetText(engine::Text* t, const std::string& s) {
  // Unchanged text is not set again, which matters for the callers that run on every update.
  if (t && t->text() != s) t->SetText(s);
}

// The discounted item's price a discount user is charged for `productId`.
std::string DiscountPriceText(std::string_view productId) {
  // Without shop settings there is no discounted product to look up, so the normal price stands.
  return PriceText(ShopSettingData::Instance ? ShopSettingData::Instance->DiscountIdOf(productId)
                                             : std::string(productId));
}

// A caption the template's DiscountGroup at `group` shows, or its discounted form to a discount user.
void SetDiscountCaption(engine::Transform* group, const std::string& normal, const std::string& discount) {
  auto* d = group ? group->gameObject()->GetComponent<DiscountGroup>() : nullptr;
  if (!d) return;
  d->SetData(normal, discount);
  // A window shown again follows a flag set while it was away without the message.
  d->Refresh();
}

UIWindowManager* Mgr() { return UIWindowManager::Instance; }

engine::Transform* Part(engine::Transform* root, std::string_view name) {
  return root ? UIWindow::Find(name, root) : nullptr;
}
template <typename T>
T* PartOf(engine::Transform* root, std::string_view name) {
  engine::Transform* t = Part(root, name);
  return t ? t->gameObject()->GetComponent<T>() : nullptr;
}
void ShowPart(engine::Transform* t, bool on) {
  // SetActive is called only on a real change, so a redraw does not switch parts that are already
  // right.
  if (t && t->gameObject()->activeSelf() != on) t->gameObject()->SetActive(on);
}
// A text with one or two values put in for "{0}" and "{1}".
std::string Filled(std::string text, const std::string& a, const std::string& b = std::string()) {
  // Replaces the first occurrence of each mark only. "{0} of {1}" with "2" and "5" becomes "2 of
  // 5"; when `b` is left out, "{1}" simply disappears.
  if (const size_t at = text.find("{0}"); at != std::string::npos) text.replace(at, 3, a);
  if (const size_t at = text.find("{1}"); at != std::string::npos) text.replace(at, 3, b);
  return text;
}
}  // namespace

// Makes `count` copies of the child named `cell`, centred along one axis of `box`, and returns
// them in order. Earlier copies are removed first, so it can be called on every redraw, and
// pointers from a previous call must not be kept. A missing box or template gives an empty result,
// so callers loop over what comes back rather than over their own count.
std::vector<engine::Transform*> LayCells(engine::Transform* box, std::string_view cell, size_t count, bool across) {
  std::vector<engine::Transform*> out;
  if (!box) return out;
  engine::Transform* original = box->Find(cell);
  const std::string prefix = std::string(cell) + "_";
  // Goes over a copy of the child list, since destroying children may change the original during
  // the loop. Copies are known by the prefix: "Reward_0" matches "Reward_", while the template
  // "Reward" does not and survives.
  for (engine::Transform* c : std::vector<engine::Transform*>(box->children()))
    if (c->gameObject()->name().rfind(prefix, 0) == 0) {
      // Hiding first takes the old copy off the screen at whatever moment Destroy really removes
      // it.
      c->gameObject()->SetActive(false);
      engine::Scene::Main().Destroy(c->gameObject());
    }
  if (!original || count == 0) return out;
  // The template only serves as a pattern; copies made from it start hidden and are switched on
  // once placed.
  original->gameObject()->SetActive(false);
  const engine::Vector2 boxSize = box->rectSize(), cellSize = original->sizeDelta();
  // Cells share the box: a cell keeps its own size while they fit, else each takes its share.
  const float along = across ? boxSize.x : boxSize.y, own = across ? cellSize.x : cellSize.y;
  // Two cells 100 wide in a box of 300: the step is 110, the size 100, and the centres are -55 and
  // 55. Five cells in the same box: the share is 60, so step and size are both 60 and the centres
  // run from -120 to 120.
  const float step = std::min(own + 10.0f, along / static_cast<float>(count));
  const float size = std::min(own, step);
  const float start = -step * static_cast<float>(count - 1) / 2;
  for (size_t i = 0; i < count; ++i) {
    engine::GameObject* copy = engine::Scene::Main().Instantiate(original->gameObject(), box);
    copy->SetName(prefix + std::to_string(i));
    engine::Transform* t = copy->transform();
    const float at = start + step * static_cast<float>(i);
    // Only the size along the row or column shrinks; the other side keeps the template's.
    t->SetSizeDelta(across ? engine::Vector2{size, cellSize.y} : engine::Vector2{cellSize.x, size});
    // Down a column the offset is negated, because y grows upwards and the first cell belongs at
    // the top.
    t->SetAnchoredPosition(across ? engine::Vector2{at, 0} : engine::Vector2{0, -at});
    copy->SetActive(true);
    out.push_back(t);
  }
  return out;
}

void FillRewardBox(engine::Transform* box, const MergeRewardList& rewards) {
  std::vector<const MergeReward*> shown;
  // Null rewards are dropped before the cells are laid, so cell i and shown[i] belong together and
  // no blank cell appears.
  for (const auto& r : rewards)
    if (r) shown.push_back(r.get());
  const auto cells = LayCells(box, "Reward", shown.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    engine::Transform* cell = cells[i];
    if (auto* icon = PartOf<engine::Image>(cell, "Icon")) {
      // A narrower cell keeps its picture square and inside it.
      const float side = std::min(icon->transform()->sizeDelta().x, cell->sizeDelta().x - 4);
      icon->transform()->SetSizeDelta({side, side});
      AppExtensions::SetSprite(icon, shown[i]->GetRewardIcon());
    }
    if (auto* count = PartOf<engine::Text>(cell, "Count")) {
      // Counts of cells side by side stay apart: a narrow cell's count is smaller.
      const float width = cell->sizeDelta().x;
      count->transform()->SetSizeDelta({width, count->transform()->sizeDelta().y});
      // The size follows the width, between 12 and the template's own: a cell 60 wide gives at
      // most 18, one 30 wide gives 12. Cells are cloned anew on each fill, so the shrinking does
      // not add up.
      count->fontSize = std::min(count->fontSize, std::max(12, static_cast<int>(width / 3.2f)));
      count->SetText(shown[i]->GetCountStr());
    }
  }
}

// The way out for every offer window, whether or not it is the top popup. Only the top one goes
// through ClosePop; calling that for a covered window would close the one above it instead.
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
  // Every part is optional: what the template lacks gets no handler and leaves its pointer null,
  // which SetText and SetDiscountCaption accept.
  if (auto* t = transform()) {
    if (Find("BtnBuy", t)) AddClickEvent("BtnBuy", [this] { OnBuy(); });
    // The close button goes through OnBackKey, so a window overriding that, like UIPiggyBankFull,
    // changes the button and the back key together.
    if (Find("BtnClose", t)) AddClickEvent("BtnClose", [this] { OnBackKey(); });
    if (Find("TxtTime", t)) m_txtTime = Find<engine::Text>("TxtTime");
    if (Find("TxtPrice", t)) m_txtPrice = Find<engine::Text>("TxtPrice");
    if (Find("TxtGoods", t)) m_txtGoods = Find<engine::Text>("TxtGoods");
    // The discount group is expected on the price text's parent, so a template without a price
    // text has no discounted form either.
    if (engine::Transform* group = m_txtPrice ? m_txtPrice->transform()->parent() : nullptr)
      m_discount = group->gameObject()->GetComponent<DiscountGroup>();
  }
}

// Reads everything again from the product, so the window is right each time it is shown. An empty
// product id leaves the price blank and the goods row absent.
void UIOfferWindow::Fill() {
  const std::string id = ProductId();
  m_price = PriceText(id);
  m_goods = GoodsText(id);
  m_time = TimeText();
  SetText(m_txtPrice, m_price);
  // A discount user sees the discounted product's price, which is what the shop charges them.
  SetDiscountCaption(m_discount ? m_discount->transform() : nullptr, m_price, DiscountPriceText(id));
  SetText(m_txtTime, m_time);
  FillGoodsRow(id);
}

// One cell per good where the goods text stands: its picture and its count under it. The text
// itself stays empty: the counts are in the cells.
void UIOfferWindow::FillGoodsRow(const std::string& productId) {
  // A static empty list lets an unknown product take the same path, which still removes the row of
  // the product shown before.
  static const MergeRewardList kNone;
  const MergeRewardList* goods = GoodsOf(productId);
  FillGoodsRow(goods ? *goods : kNone);
}

void UIOfferWindow::FillGoodsRow(const MergeRewardList& goodsList) {
  SetText(m_txtGoods, std::string());
  // The previous row goes first, because a window may be filled several times, even twice in one
  // OnPreShow.
  if (m_goodsRow) {
    m_goodsRow->SetActive(false);
    engine::Scene::Main().Destroy(m_goodsRow.get());
    m_goodsRow = nullptr;
  }
  const MergeRewardList* goods = &goodsList;
  engine::Transform* at = m_txtGoods ? m_txtGoods->transform() : nullptr;
  // The row takes its place from the goods text, so without that text or its parent there is
  // nowhere to put it.
  if (goods->empty() || !at || !at->parent()) return;
  engine::GameObject* row = engine::Scene::Main().Create("GoodsRow", at->parent());
  row->transform()->SetIsRect(true);
  // Sharing the text's anchors keeps the row on the same spot when the parent changes size. The
  // pivot is centred because the cells below are placed outwards from the middle.
  row->transform()->SetAnchorMin(at->rect().anchorMin);
  row->transform()->SetAnchorMax(at->rect().anchorMax);
  row->transform()->SetPivot({0.5f, 0.5f});
  row->transform()->SetAnchoredPosition(at->anchoredPosition());
  m_goodsRow = row;
  std::vector<const MergeReward*> shown;
  for (const auto& r : *goods)
    if (r) shown.push_back(r.get());
  // One gap fewer than goods: three goods give 3 * 140 - 30 = 390.
  const float width = static_cast<float>(shown.size()) * (kGoodSize + kGoodGap) - kGoodGap;
  row->transform()->SetSizeDelta({width, kGoodSize + kCountHeight});
  for (size_t i = 0; i < shown.size(); ++i) {
    engine::GameObject* cell = engine::Scene::Main().Create("Good" + std::to_string(i), row->transform());
    engine::Transform* ct = cell->transform();
    ct->SetIsRect(true);
    ct->SetSizeDelta({kGoodSize, kGoodSize + kCountHeight});
    // Counts from the row's left edge: at width 390 the three centres are -140, 0 and 140.
    ct->SetAnchoredPosition({-width / 2 + kGoodSize / 2 + static_cast<float>(i) * (kGoodSize + kGoodGap), 0});
    engine::GameObject* icon = engine::Scene::Main().Create("Icon", ct);
    icon->transform()->SetIsRect(true);
    icon->transform()->SetSizeDelta({kGoodSize, kGoodSize});
    // The cell is 154 high. The picture, raised by 22, covers -33 to 77, and the count, centred at
    // -55, covers -77 to -33, so the two meet without overlapping.
    icon->transform()->SetAnchoredPosition({0, kCountHeight / 2});
    auto* image = icon->AddComponent<engine::Image>();
    // Neither picture nor count takes touches, so the row does not block what lies behind it.
    image->raycastTarget = false;
    AppExtensions::SetSprite(image, shown[i]->GetRewardIcon());
    engine::GameObject* count = engine::Scene::Main().Create("Count", ct);
    count->transform()->SetIsRect(true);
    // Wider than the picture by one gap, which equals the distance between cells, so long counts
    // get room and neighbours still do not overlap.
    count->transform()->SetSizeDelta({kGoodSize + kGoodGap, kCountHeight});
    count->transform()->SetAnchoredPosition({0, -kGoodSize / 2});
    auto* text = count->AddComponent<engine::Text>();
    text->SetText(shown[i]->GetCountStr());
    text->alignment = engine::TextAnchor::MiddleCenter;
    // Size and colour come from the template's goods text, so the counts keep the window's own
    // style.
    text->fontSize = m_txtGoods->fontSize;
    text->color = m_txtGoods->color;
    text->raycastTarget = false;
  }
}

void UIOfferWindow::OnPreShow() { Fill(); }

void UIOfferWindow::OnUpdate() {
  std::string t = TimeText();
  // The time text is asked for on every update but written only when it changes.
  if (t != m_time) {
    m_time = std::move(t);
    SetText(m_txtTime, m_time);
  }
}

void UIOfferWindow::OnBuy() {
  const std::string id = ProductId();
  // An empty id means there is nothing to sell, as with a pass already bought, and the tap is
  // ignored.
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
  // With no diamond pack the id is empty, so the tip shows no price and its button does nothing.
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
// The buy button sells the ticket until it is bought.
std::string UIBattlePass::ProductId() {
  // For a paid user the id is empty, which both blanks the price and makes a tap on the buy button
  // do nothing.
  if (BattlePassManager::IsPaidUser() || !ShopSettingData::Instance) return std::string();
  return ShopSettingData::Instance->battlePassId;
}
void UIBattlePass::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (BattlePassManager::Instance && BattlePassManager::Instance->CurrentData) {
    // Opening the window counts as having seen the level-up, so the effect flag is cleared and
    // saved at once; otherwise it would still be set after a restart.
    BattlePassManager::Instance->CurrentData->levelUpEffect = false;
    BattlePassManager::Instance->Save();
  }
  DB::SetInt(BattlePassManager::kPopTipKey, 1);
  Refresh();
}
void UIBattlePass::OnUpdate() {
  UIOfferWindow::OnUpdate();
  const auto* d = BattlePassManager::Instance ? BattlePassManager::Instance->CurrentData.get() : nullptr;
  // Redrawn only when level, experience or paid state differ from those last drawn, because
  // Refresh destroys and clones all the rows. This also catches a ticket bought while the window
  // is open.
  if (d && (d->level != m_shownLevel || d->exp != m_shownExp || d->paid != m_shownPaid)) Refresh();
}
// One level done before the first row shown, so the player sees where the pass stands and the
// next two levels; the last three at the end.
int32_t UIBattlePass::FirstRowShown(int32_t levelsDone) {
  // If there were 30 levels and 3 rows, 0 or 1 levels done would start at row 0, 5 at row 4, and
  // 30 at row 27 instead of 29, so the list stays full.
  return std::clamp(levelsDone - 1, 0, BattlePassData::kLevels - kRowsShown);
}
// Draws the whole pass from the current data. The shown values are noted first, since OnUpdate
// compares against them to decide on the next redraw.
void UIBattlePass::Refresh() {
  engine::Transform* root = transform();
  const auto* d = BattlePassManager::Instance ? BattlePassManager::Instance->CurrentData.get() : nullptr;
  const auto& settings = BattlePassSettingData::Instance;
  const int32_t done = d ? d->level : 0;
  m_shownLevel = done;
  m_shownExp = d ? d->exp : 0;
  m_shownPaid = d && d->paid;
  // The level climbed now (the last one once the pass is done) and its experience.
  const int32_t climbing = std::min(done, BattlePassData::kLevels - 1);
  SetText(PartOf<engine::Text>(root, "TxtLevel"),
          Filled(LocalizationManager::GetLocalizationStr("UIMergeItemBar_Level"), std::to_string(climbing + 1)) +
              " / " + std::to_string(BattlePassData::kLevels));
  const int32_t need = BattlePassData::GetNextLevelExp(done);
  const bool finished = done >= BattlePassData::kLevels;
  if (auto* fill = PartOf<engine::Image>(root, "Fill"))
    fill->SetFillAmount(BattlePassManager::Instance ? BattlePassManager::Instance->GetLevelProgress() : 0);
  // A finished pass shows its need on both sides, so the text reads as full whatever experience is
  // left over.
  SetText(PartOf<engine::Text>(root, "TxtExp"), finished ? std::to_string(need) + "/" + std::to_string(need)
                                                         : std::to_string(m_shownExp) + "/" + std::to_string(need));
  const int32_t first = FirstRowShown(done);
  // Limited by the settings as well: with 10 levels configured and a first row of 8, two rows are
  // laid. Without settings it is 0, so the loop below never touches the null settings.
  const int32_t rows = settings ? std::clamp(static_cast<int32_t>(settings->levels.size()) - first, 0, kRowsShown) : 0;
  const auto cells = LayCells(Part(root, "Rows"), "LevelRow", static_cast<size_t>(rows), false);
  for (size_t i = 0; i < cells.size(); ++i) {
    const int32_t row = first + static_cast<int32_t>(i);
    const auto& level = settings->levels[row];
    engine::Transform* cell = cells[i];
    SetText(PartOf<engine::Text>(cell, "TxtLv"), std::to_string(row + 1));
    if (auto* bg = cell->gameObject()->GetComponent<engine::Image>())
      AppExtensions::SetSprite(bg, row == climbing && !finished ? "bg_youjian01" : "c_board_inside");
    FillRewardBox(Part(cell, "Free"), level.freeRewards);
    FillRewardBox(Part(cell, "Paid"), level.paidRewards);
    const auto taken = [&](const std::vector<bool>& list) {
      // A list shorter than the row number counts as not collected, so data with fewer entries
      // than the settings is read within its bounds.
      return d && row < static_cast<int32_t>(list.size()) && list[row];
    };
    // The lock lies on the paid side of every row until the ticket is bought.
    ShowPart(Part(cell, "Lock"), !m_shownPaid);
    ShowPart(Part(cell, "TickFree"), taken(d ? d->freeCollected : std::vector<bool>()));
    ShowPart(Part(cell, "TickPaid"), taken(d ? d->paidCollected : std::vector<bool>()));
  }
  // The ticket's price on the button, which goes once the ticket is bought.
  const std::string price = PriceText(ProductId());
  engine::Transform* buy = Part(root, "BtnBuy");
  ShowPart(buy, !m_shownPaid);
  // Until the store supplies a price the button says Buy, and the discounted caption falls back to
  // the same word.
  const std::string caption = price.empty() ? LocalizationManager::GetLocalizationStr("UI_Btn_Buy") : price;
  if (auto* text = PartOf<engine::Text>(buy, "TxtBuy")) SetText(text, caption);
  SetDiscountCaption(Part(buy, "Price"), caption, price.empty() ? caption : DiscountPriceText(ProductId()));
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
  // A bank level beyond the list uses the last entry: level 4 of 3 configured gives index 2. The
  // list is known not to be empty here, so size minus one cannot wrap.
  return s->levels[std::min<size_t>(lv, s->levels.size() - 1)].productId;
}
std::string UIPiggyBank::TimeText() {
  return PiggyBankManager::Instance ? PiggyBankManager::Instance->GetTimeString() : std::string();
}
void UIPiggyBank::OnPreShow() {
  // The base call fills the row with the product's listed goods first; the row built below then
  // replaces it, so the order matters.
  UIOfferWindow::OnPreShow();
  if (PiggyBankManager::Instance) {
    // The bank's goods are the diamonds saved in it: one diamond cell with their count.
    const int32_t saved =
        PiggyBankManager::Instance->CurrentData ? PiggyBankManager::Instance->CurrentData->diamonds : 0;
    m_goods = std::to_string(saved);
    auto diamonds = std::make_shared<MergeReward>();
    diamonds->type = MergeReward::RewardType::Diamond;
    diamonds->count = saved;
    // The reward made here is only for display: it is never accepted, so showing the window
    // credits nothing.
    FillGoodsRow(MergeRewardList{diamonds});
  }
  DB::SetInt(PiggyBankManager::kPopTipKey, 1);
}

void UIPiggyBankFull::OnCreate() {
  UIOfferWindow::OnCreate();
  // A tap on the mask behind the window does the same as going back: on to the next bank window,
  // not just out.
  if (auto* t = transform(); t && Find("Mask", t)) AddClickEvent("Mask", [this] { CloseToNext(); });
}
void UIPiggyBankFull::OnPreShow() {
  UIOfferWindow::OnPreShow();
  DB::SetInt(PiggyBankManager::kPopFullKey, 1);
}
void UIPiggyBankFull::OnBackKey() { CloseToNext(); }

void UIPiggyBankFull::CloseToNext() {
  // This window is hidden before the next is popped, so the two do not stack.
  Hide();
  UIWindowManager* m = Mgr();
  if (!m) return;
  // A bank at its top level leads to the plain bank window, any other to the buying one, the same
  // choice as in OpenPiggyBank.
  const bool last = PiggyBankManager::Instance && PiggyBankManager::Instance->IsMaxLevel();
  UIWindow* next =
      last ? static_cast<UIWindow*>(m->Pop<UIPiggyBank>()) : static_cast<UIWindow*>(m->Pop<UIPiggyBankBuy>());
  if (next && nextWindowHideOver) {
    // Whoever waits for the bank windows to be gone is handed on to the next window and forgotten
    // here, so the callback is not attached a second time on a later showing. With no next window
    // it stays for later.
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
  Refresh();
}
void UIInfiniteReward::OnUpdate() {
  UIOfferWindow::OnUpdate();
  const int32_t step = InfiniteRewardManager::Instance ? InfiniteRewardManager::Instance->CurrentStep() : -1;
  // Advert and paid steps finish some time after the tap, and the daily reset moves the ladder
  // too. Watching the step number catches all of these without a callback.
  if (step != m_shownStep) Refresh();
}
// Replaces the base purchase, so the window stays open after a step and the player can go on to
// the next.
void UIInfiniteReward::OnBuy() {
  if (InfiniteRewardManager::Instance) InfiniteRewardManager::Instance->TakeStep();
}
void UIInfiniteReward::Refresh() {
  using Kind = InfiniteRewardSettingData::StepKind;
  // Stands for the steps when there is no manager, so the rest runs with zero cells and no current
  // step.
  static const std::vector<InfiniteRewardSettingData::Step> kNone;
  const auto* m = InfiniteRewardManager::Instance;
  const auto& steps = m ? m->rewardList : kNone;
  const int32_t current = m ? m->CurrentStep() : -1;
  m_shownStep = current;
  engine::Transform* root = transform();
  static const MergeRewardList kNoGoods;
  const bool any = current >= 0 && current < static_cast<int32_t>(steps.size());
  FillGoodsRow(any ? steps[current].rewards : kNoGoods);
  // All steps go in one row, and LayCells narrows the cells when the ladder is longer than the
  // box.
  const auto cells = LayCells(Part(root, "Steps"), "StepCell", steps.size());
  for (size_t i = 0; i < cells.size(); ++i) {
    const auto& step = steps[i];
    engine::Transform* cell = cells[i];
    const bool here = static_cast<int32_t>(i) == current;
    if (auto* bg = cell->gameObject()->GetComponent<engine::Image>())
      AppExtensions::SetSprite(bg, here ? "bg_youjian01" : "c_board_inside");
    // What the step asks: nothing, an advert (its mark) or its price.
    std::string mark, discountMark;
    // An advert step leaves both marks empty, and the AdMark picture speaks for it.
    if (step.kind == Kind::Free) mark = discountMark = LocalizationManager::GetLocalizationStr("UIHud_Free");
    if (step.kind == Kind::Paid) {
      mark = PriceText(step.productId);
      discountMark = DiscountPriceText(step.productId);
    }
    SetText(PartOf<engine::Text>(cell, "Mark"), mark);
    SetDiscountCaption(Part(cell, "MarkPrice"), mark, discountMark);
    ShowPart(Part(cell, "AdMark"), step.kind == Kind::Ads);
    FillRewardBox(Part(cell, "Rewards"), step.rewards);
    // Steps before the current one are ticked. Once the ladder wraps round to step 0 all ticks
    // disappear.
    ShowPart(Part(cell, "Tick"), static_cast<int32_t>(i) < current);
  }
  // The price text serves as the progress line here: the second of five steps fills in "2" and
  // "5".
  SetText(m_txtPrice, any ? Filled(LocalizationManager::GetLocalizationStr("UIInfiniteReward_Step"),
                                   std::to_string(current + 1), std::to_string(steps.size()))
                          : std::string());
  engine::Transform* buy = Part(root, "BtnBuy");
  // With no current step the button falls back to the free kind and its Collect caption.
  const Kind kind = any ? steps[current].kind : Kind::Free;
  std::string caption = LocalizationManager::GetLocalizationStr("UI_Btn_Collect");
  if (kind == Kind::Ads) caption = LocalizationManager::GetLocalizationStr("UI_Btn_Free");
  std::string discountCaption = caption;
  // A paid step whose price is not known yet keeps the Collect caption rather than showing an
  // empty button.
  if (kind == Kind::Paid && !PriceText(steps[current].productId).empty()) {
    caption = PriceText(steps[current].productId);
    discountCaption = DiscountPriceText(steps[current].productId);
  }
  SetText(PartOf<engine::Text>(buy, "TxtBuy"), caption);
  SetDiscountCaption(Part(buy, "Price"), caption, discountCaption);
  ShowPart(Part(buy, "AdIcon"), kind == Kind::Ads);
}

void UIEnergyBooster::OnPreShow() {
  UIOfferWindow::OnPreShow();
  if (EnergyBoosterManager::Instance) EnergyBoosterManager::Instance->SetPoped();
  Refresh();
}
// The buy button switches the booster on or off.
void UIEnergyBooster::OnBuy() {
  if (EnergyBoosterManager::Instance)
    EnergyBoosterManager::Instance->SetBoosterOpen(!EnergyBoosterManager::Instance->IsBoosterOpen());
  Refresh();
}
void UIEnergyBooster::Refresh() {
  engine::Transform* root = transform();
  const auto* m = EnergyBoosterManager::Instance;
  const bool on = m && m->IsBoosterOpen();
  SetText(PartOf<engine::Text>(root, "TxtState"),
          LocalizationManager::GetLocalizationStr(on ? "UIEnergyBooster_On" : "UIEnergyBooster_Off"));
  if (auto* picture = PartOf<engine::Image>(root, "Picture"))
    AppExtensions::SetSprite(picture, on ? "booster_state_on" : "booster_state_off");
  const auto& s = EnergyBoosterSettingData::Instance;
  // The defaults of 1 energy and 0 levels match what the manager itself uses without settings, so
  // the text and the effect agree.
  SetText(PartOf<engine::Text>(root, "TxtDesc"),
          Filled(LocalizationManager::GetLocalizationStr("UIEnergyBooster_Desc"), std::to_string(s ? s->energy : 1),
                 std::to_string(s ? s->level : 0)));
  SetText(PartOf<engine::Text>(Part(root, "BtnBuy"), "TxtBuy"),
          LocalizationManager::GetLocalizationStr(on ? "UIEnergyBooster_TurnOff" : "UIEnergyBooster_TurnOn"));
}
void UIEnergyBooster::OnBackKey() {
  CloseShopPopup(*this);
  // The switch may have changed while the window was open, so the board's booster button is
  // brought up to date on the way out.
  if (Seam<IUIMergeTask>::Find()) Seam<IUIMergeTask>::Find()->RefreshEnergyBooster();
}

UIEnergyBoosterInfo* UIEnergyBoosterInfo::ShowTip() {
  UIWindowManager* m = Mgr();
  if (!m) return nullptr;
  auto* w = m->Get<UIEnergyBoosterInfo>();
  if (!w) return nullptr;
  // The window object is reused between showings, so the mode is set each time before Pop; a value
  // left from an earlier showing would otherwise decide what happens on hiding.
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
  // Only the guided showing hands over a target; the plain tip ends here.
  if (!ftueMode) return;
  // Cleared at once, so hiding the window again does not repeat the flight.
  ftueMode = false;
  if (Seam<IUIMergeTask>::Find()) {
    // The position is read at hiding time, so it is where the booster button stands now, not where
    // it stood when the tip opened.
    flewTo = Seam<IUIMergeTask>::Find()->GetBoosterButtonPos();
    flew = true;
  }
}

// ---- What the managers ask ------------------------------------------------------------------------

void OfferWindows::RefreshShopIfVisible() {
  UIWindowManager* m = Mgr();
  // HasLoad is asked first, so a shop window that was never loaded is not fetched just to be
  // refreshed.
  if (!m || !m->HasLoad<UIShop>() || !m->IsActive<UIShop>()) return;
  m->Get<UIShop>()->Refresh();
}

void OfferWindows::OpenWeeklyGift(std::string_view /*type*/, bool popSub) {
  UIWindowManager* m = Mgr();
  if (!m) return;
  // A sub popup or an ordinary one, as the caller asks; the gift's type makes no difference to the
  // window.
  if (popSub)
    m->PopSub<UIWeeklyGift>();
  else
    m->Pop<UIWeeklyGift>();
}

void OfferWindows::CloseWeeklyGift() {
  UIWindowManager* m = Mgr();
  // Closed through CloseShopPopup, because at midnight the window may lie under another popup,
  // which has to stay open.
  if (m && m->HasLoad<UIWeeklyGift>() && m->IsActive<UIWeeklyGift>()) CloseShopPopup(*m->Get<UIWeeklyGift>());
}

void OfferWindows::OpenBattlePass() {
  if (UIWindowManager* m = Mgr()) m->Pop<UIBattlePass>();
}

void OfferWindows::OpenPiggyBank() {
  UIWindowManager* m = Mgr();
  if (!m) return;
  // Without a manager the bank counts as not full, and the buying window opens.
  if (PiggyBankManager::Instance && PiggyBankManager::Instance->IsMaxLevel())
    m->Pop<UIPiggyBank>();
  else
    m->Pop<UIPiggyBankBuy>();
}

}  // namespace lk
