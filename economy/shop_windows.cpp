/*
 * Runs two purchase screens: the out-of-energy window, which hands out hearts for diamonds, for an
 * advert or for free, and the shop view with its hosting window. The shop view is rebuilt whole:
 * Build reads the deal, flash-sale and offer managers and the shop settings, creates a button per
 * row under a fresh content object, and LayOut then stacks them. Taps go through one wrapper that
 * records their time, and Refresh uses that time to put off a rebuild until Update finds the tap
 * settled. Init must run first, since the other view methods do little or nothing without its
 * scroll view.
 */
#include "economy/shop_windows.h"

#include <cstdio>

#include "board/config/merge_data_manager.h"
#include "economy/economy_seams.h"
#include "economy/heart_manager.h"
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/shop_manager.h"
#include "engine/clock.h"
#include "engine/prefab.h"
#include "engine/ui_canvas.h"
#include "engine/ui_image.h"
#include "engine/ui_text.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "services/kestrova_plugin.h"
#include "services/purchase_manager.h"
#include "ui/discount_group.h"

namespace lk {

namespace {
constexpr const char* kTag = "Shop";
// Board returns a reference, so the fallback has to outlive the call; this constant serves when no
// heart settings are loaded.
const HeartConfig::HeartBoard kNoBoard{};

// A null root or a path the prefab lacks is passed over, so callers can switch optional parts
// without checking for them first.
void SetActive(engine::Transform* root, const std::string& path, bool active) {
  if (!root) return;
  if (engine::Transform* t = root->Find(path)) t->gameObject()->SetActive(active);
}

// Without a tips service the text goes to the log, so the message is not lost where no game UI is
// installed.
void ShowTipText(const std::string& text) {
  if (Seam<IGameTips>::Find())
    Seam<IGameTips>::Find()->ShowTips(text);
  else
    GameDebug::Log(kTag, text);
}

void Tip(const char* key) { ShowTipText(LocalizationManager::GetLocalizationStr(key)); }

// A text key in the player's language; a key the texts lack reads as itself, without a log line
// (a product's title from a remote record may have no text yet).
std::string L(const std::string& key) {
  // HasKey is asked first because looking up a missing key would write a log line.
  return LocalizationManager::HasKey(key) ? LocalizationManager::GetLocalizationStr(key) : key;
}

// The store's price of a product in the player's currency; while the store has none (not ready,
// or it does not know the product), the catalogue's dollar price; empty for a product neither
// knows.
std::string PriceText(const std::string& productId) {
  if (productId.empty()) return std::string();
  if (KestrovaPlugin::purchase)
    if (auto price = KestrovaPlugin::purchase->Store().GetPrice(productId)) return price->text;
  const PurchaseSetting::Product* product =
      PurchaseSetting::Instance ? PurchaseSetting::Instance->Find(productId) : nullptr;
  // An empty result matters to the caller: as a row's discount it makes AddButton draw a plain
  // price label instead of the host's price template.
  if (!product) return std::string();
  if (CurrencyPriceSetting::Instance) return CurrencyPriceSetting::Instance->FormatPrice(product->price, "USD");
  // With no currency settings the dollar price is written with two decimals, so 4.9 reads "$4.90".
  char text[32];
  std::snprintf(text, sizeof text, "$%.2f", product->price);
  return text;
}

// A null list, an empty list and a null first reward all give an empty icon name, which AddButton
// takes as a row without a picture.
std::string FirstIcon(const MergeRewardList* rewards) {
  return rewards && !rewards->empty() && rewards->front() ? rewards->front()->GetRewardIcon() : std::string();
}

// A daily energy deal: the energy picture, its name with the amount, and what it costs.
UIShopView::Row EnergyRow(const char* key, int32_t amount, const std::string& price) {
  // A temporary reward is filled in only to borrow its icon and count format, so the row matches
  // other energy rewards; nothing is granted. With an amount of 0, as when the shop settings are
  // absent, the name stands without a count.
  MergeReward energy;
  energy.type = MergeReward::RewardType::Heart;
  energy.count = amount;
  return {energy.GetRewardIcon(), L(key) + (amount > 0 ? " " + energy.GetCountStr() : std::string()), price};
}
}  // namespace

// ---- Out-of-energy window -------------------------------------------------------------------------

bool UIGetMoreHeart::IsPaidUser() const {
  // Without the purchase service the player counts as never having paid and gets the free-user
  // board.
  return KestrovaPlugin::purchase && KestrovaPlugin::purchase->TotalPurchase() > 0;
}

const HeartConfig::HeartBoard& UIGetMoreHeart::Board() const {
  if (!HeartConfig::Instance) return kNoBoard;
  return IsPaidUser() ? HeartConfig::Instance->paidUserBoard : HeartConfig::Instance->freeUserBoard;
}

// The first advert pays adsCount1 and later ones adsCount2. The choice rests on the stored watch
// counter, which OnAds raises when an advert's reward arrives, so it changes only after a reward
// and not after a mere tap.
int32_t UIGetMoreHeart::AdsAmount() const {
  return DB::GetInt(HeartManager::kWatchAdsTimeKey, 0) == 0 ? Board().adsCount1 : Board().adsCount2;
}

void UIGetMoreHeart::OnCreate() {
  // Both boards are wired once here, because FillBoard may show either one later if the player's
  // paid status changes. A board or button missing from the prefab is skipped.
  for (const char* board : {"FreeUserView", "PaidUserView"}) {
    const std::string b = board;
    engine::Transform* root = transform();
    if (!root || !root->Find(b)) continue;
    // The boards repeat their part names, so the buttons are found by path.
    auto wire = [&](const std::string& path, std::function<void()> action) {
      engine::Transform* t = root->Find(b + path);
      if (auto* bt = t ? t->gameObject()->GetComponent<engine::Button>() : nullptr)
        AddClickEvent(bt, std::move(action));
    };
    wire("/BoardBuy/BuyBtn", [this] { OnBuy(); });
    wire("/BoardBuy/FreeBtn", [this] { OnFree(); });
    wire("/BoardAds/AdsBtn", [this] { OnAds(); });
  }
  if (transform() && transform()->Find("BtnClose")) AddClickEvent("BtnClose", [this] { OnBackKey(); });
}

void UIGetMoreHeart::FillBoard() {
  // The board name and price text are set before the root check, so BoardName and PriceText answer
  // correctly even when the window has no transform.
  m_board = IsPaidUser() ? "PaidUserView" : "FreeUserView";
  engine::Transform* root = transform();
  SetActive(root, "FreeUserView", m_board == "FreeUserView");
  SetActive(root, "PaidUserView", m_board == "PaidUserView");
  const auto& b = Board();
  // The free state only changes what is shown here: price "0", the free button in place of the buy
  // button, and no price or diamond picture. The board's buyPrice itself is untouched.
  m_priceText = m_free ? "0" : std::to_string(b.buyPrice);
  SetActive(root, m_board + "/BoardBuy/BuyBtn", !m_free);
  SetActive(root, m_board + "/BoardBuy/FreeBtn", m_free);
  if (!root) return;
  auto set = [&](const std::string& path, const std::string& text) {
    if (engine::Transform* t = root->Find(m_board + path))
      if (auto* txt = t->gameObject()->GetComponent<engine::Text>()) txt->SetText(text);
  };
  // Counts read as the reward cells do ("x30" under the energy picture); the price stands beside
  // its diamond, and a free purchase shows its free button alone.
  set("/BoardBuy/TxtPrice", m_priceText);
  set("/BoardBuy/TxtCount", "x" + std::to_string(b.buyCount));
  set("/BoardAds/TxtCount1", "x" + std::to_string(b.adsCount1));
  set("/BoardAds/TxtCount2", "x" + std::to_string(b.adsCount2));
  SetActive(root, m_board + "/BoardBuy/TxtPrice", !m_free);
  SetActive(root, m_board + "/BoardBuy/ImgDiamond", !m_free);
}

void UIGetMoreHeart::OnPreShow() { FillBoard(); }

// Refills at once, so a window already on screen swaps its buy button for the free one; a later
// OnPreShow gives the same result while the flag is set.
void UIGetMoreHeart::SetFreeChance() {
  m_free = true;
  FillBoard();
}

void UIGetMoreHeart::OnBuy() {
  // A free chance also covers a call that comes in through the buy path, so no diamonds are taken
  // while it is pending.
  if (m_free) {
    OnFree();
    return;
  }
  const auto& b = Board();
  IEconomyProfile* profile = Seam<IEconomyProfile>::Find();
  // UseDiamond both checks and spends, so hearts are added only after it returns true. The
  // purchase counter is raised on this path alone; free and advert hearts leave it as it is.
  if (profile && profile->UseDiamond(b.buyPrice, "GetMoreHeart")) {
    HeartManager::AddHeart(b.buyCount, "Buy", true);
    DB::SetInt(HeartManager::kAddHeartTimeKey, DB::GetInt(HeartManager::kAddHeartTimeKey, 0) + 1);
    return;
  }
  // Short of diamonds: without the HUD the best diamond offer opens over this window.
  if (!Seam<IHudManager>::Find() || !Seam<IHudManager>::Find()->IsShow()) {
    // The source is stored before the offer opens, so it is in place by the time the player can
    // order from it.
    if (profile) profile->SetPurchaseSource(kPurchaseSource);
    if (Seam<IShopPopManager>::Find()) Seam<IShopPopManager>::Find()->PopWindow(true, false);
  }
}

void UIGetMoreHeart::OnFree() {
  if (!m_free) return;
  // The chance is used up before the hearts are given and the window closes, so a second tap
  // returns at the check above and grants nothing.
  m_free = false;
  HeartManager::AddHeart(Board().buyCount, "Buy", true);
  CloseShopPopup(*this);
}

void UIGetMoreHeart::OnAds() {
  if (!KestrovaPlugin::Ads) return;
  // The amount is fixed before the advert starts. The callback raises the watch counter first, so
  // asking AdsAmount there would give a first-time viewer adsCount2 instead of adsCount1. The
  // callback captures only this number and not the window, so it does not depend on the window
  // still being there.
  const int32_t amount = AdsAmount();
  const bool shown = KestrovaPlugin::Ads->ShowAds(kAdsPoint, [amount] {
    DB::SetInt(HeartManager::kWatchAdsTimeKey, DB::GetInt(HeartManager::kWatchAdsTimeKey, 0) + 1);
    if (amount > 0) HeartManager::AddHeart(amount, "GetMoreHeartAds", true);
  });
  if (shown) return;
  // No advert: the player is told why rather than left with a button that does nothing.
  if (KestrovaPlugin::Ads->GetResult(kAdsPoint) == AdsAdapter::LevelErr) {
    // The level goes into the text's "{0}" mark: with an openLevel of 8 the mark becomes "8". A
    // text without the mark is shown unchanged, and an unknown advert unit counts as level 0.
    const auto unit = KestrovaPlugin::Ads->Setting->GetUnit(kAdsPoint);
    std::string text = LocalizationManager::GetLocalizationStr("UI_UnlockAtLevel");
    if (const size_t at = text.find("{0}"); at != std::string::npos)
      text.replace(at, 3, std::to_string(unit ? unit->openLevel : 0));
    ShowTipText(text);
  } else {
    Tip("UIMergeItemBar_NoAds");
  }
}

void UIGetMoreHeart::OnBackKey() {
  // The pop manager is asked first; when its PopWindow returns true, this window is not closed
  // here.
  if (Seam<IShopPopManager>::Find() && Seam<IShopPopManager>::Find()->PopWindow(false, true)) return;
  CloseShopPopup(*this);
}

// ---- Shop view ------------------------------------------------------------------------------------

void UIShopView::Init(PopFrom from, engine::Transform* transform, AddClick addClick) {
  // With a null transform only the members are set: no scroll view exists, and Build, SetTop and
  // Sections return early because of that.
  m_from = from;
  m_root = transform ? transform->gameObject() : nullptr;
  m_addClick = std::move(addClick);
  if (!transform) return;
  if (engine::Transform* t = transform->Find("RowPrice")) m_priceTemplate = t->gameObject();
  engine::GameObject* scrollObj = nullptr;
  // A host may bring its own "Scroll" object; otherwise one is created, and the scroll and mask
  // components are added only where they are missing, so a prepared object keeps its own setup.
  if (engine::Transform* t = transform->Find("Scroll")) scrollObj = t->gameObject();
  if (!scrollObj) {
    scrollObj = engine::Scene::Main().Create("Scroll", transform);
    scrollObj->transform()->SetIsRect(true);
  }
  m_scroll = scrollObj->GetComponent<engine::ScrollRect>();
  if (!m_scroll) m_scroll = scrollObj->AddComponent<engine::ScrollRect>();
  m_scroll->horizontal = false;
  // Rows scrolled out of the panel are neither drawn nor tapped.
  if (!scrollObj->GetComponent<engine::RectMask2D>()) scrollObj->AddComponent<engine::RectMask2D>();
  Build();
}

// Sections become children of the current content, so Build must set m_content first. The order of
// these calls is the order on screen and in Sections.
engine::GameObject* UIShopView::Section(const char* name) {
  engine::GameObject* s = engine::Scene::Main().Create(name, m_content->transform());
  s->transform()->SetIsRect(true);
  return s;
}

engine::Button* UIShopView::AddButton(engine::GameObject* section, const std::string& name,
                                      std::function<void()> action, const Row& row) {
  engine::GameObject* o = engine::Scene::Main().Create(name, section->transform());
  o->transform()->SetIsRect(true);
  o->transform()->SetSizeDelta({m_rowWidth, kButtonHeight});
  // The shop has no row templates: each row is a button with the goods' picture, their name and
  // the price.
  auto* image = o->AddComponent<engine::Image>();
  image->sprite = engine::Prefab::LookupSprite("c_button_green");
  image->type = engine::Image::Type::Sliced;
  constexpr float kIconSize = 84, kIconLeft = 20, kPriceWidth = 230, kPad = 20;
  if (!row.icon.empty()) {
    engine::GameObject* icon = engine::Scene::Main().Create("Icon", o->transform());
    engine::Transform* t = icon->transform();
    t->SetIsRect(true);
    t->SetAnchorMin({0, 0.5f});
    t->SetAnchorMax({0, 0.5f});
    t->SetPivot({0, 0.5f});
    t->SetSizeDelta({kIconSize, kIconSize});
    t->SetAnchoredPosition({kIconLeft, 0});
    auto* picture = icon->AddComponent<engine::Image>();
    picture->sprite = engine::Prefab::LookupSprite(row.icon);
    picture->preserveAspect = true;
    // The picture and the labels ignore raycasts, so a tap on them reaches the button underneath.
    picture->raycastTarget = false;
  }
  // Each label stretches over the row and is then inset by its margins. With a picture, left is 20
  // + 84 + 20 = 124 and right is 250, so the width shrinks by 374 and the centre moves by (124 -
  // 250) / 2 = -63, which leaves exactly those two margins.
  auto text = [&](const char* part, const std::string& content, float left, float right, engine::TextAnchor align) {
    engine::GameObject* g = engine::Scene::Main().Create(part, o->transform());
    engine::Transform* t = g->transform();
    t->SetIsRect(true);
    t->SetAnchorMin({0, 0});
    t->SetAnchorMax({1, 1});
    t->SetSizeDelta({-(left + right), 0});
    t->SetAnchoredPosition({(left - right) / 2, 0});
    auto* label = g->AddComponent<engine::Text>();
    label->SetText(content);
    label->alignment = align;
    label->fontSize = 34;
    label->raycastTarget = false;
  };
  const float left = row.icon.empty() ? kPad : kIconLeft + kIconSize + kPad;
  text("Label", row.name, left, kPriceWidth + kPad, engine::TextAnchor::MiddleLeft);
  engine::GameObject* priceTemplate = m_priceTemplate.get();
  // Only rows with a discount text use the template. Prices in diamonds, coins or adverts leave it
  // empty and take the plain label below, as does every row when the host has no "RowPrice".
  if (!row.discount.empty() && priceTemplate) {
    // A store price: the host's price template shows it, or the discounted one to a discount user.
    engine::GameObject* g = engine::Scene::Main().Instantiate(priceTemplate, o->transform());
    g->SetName("Price");
    engine::Transform* t = g->transform();
    t->SetAnchorMin({1, 0});
    t->SetAnchorMax({1, 1});
    t->SetPivot({1, 0.5f});
    t->SetSizeDelta({kPriceWidth, 0});
    t->SetAnchoredPosition({-kPad, 0});
    if (auto* discount = g->GetComponent<DiscountGroup>()) discount->SetData(row.price, row.discount);
    // The template is inactive, so its copy has to be switched on; this comes after SetData, so
    // the price is already filled in when it appears.
    g->SetActive(true);
  } else {
    // The left margin leaves a 230-wide column at the right edge: in an 880-wide row it is 880 -
    // 230 - 20 = 630, with 20 free on the right.
    text("Price", row.price, m_rowWidth - kPriceWidth - kPad, kPad, engine::TextAnchor::MiddleRight);
  }
  auto* b = o->AddComponent<engine::Button>();
  auto tapped = [this, action = std::move(action)] {
    // The time is recorded before the action runs. A Refresh called inside the action then finds
    // the view settling and is put off, so the button is not destroyed while its own handler is
    // still running.
    m_lastTap = engine::Clock::Get().UnscaledTime();
    action();
  };
  // The host's hook is used when there is one; a view set up without it wires the button directly.
  if (m_addClick)
    m_addClick(b, std::move(tapped));
  else
    b->onClick.Add(std::move(tapped));
  return b;
}

engine::Text* UIShopView::AddText(engine::GameObject* section, const std::string& name, const std::string& text) {
  engine::GameObject* o = engine::Scene::Main().Create(name, section->transform());
  o->transform()->SetIsRect(true);
  o->transform()->SetSizeDelta({m_rowWidth, kTextHeight});
  auto* t = o->AddComponent<engine::Text>();
  t->SetText(text);
  t->alignment = engine::TextAnchor::MiddleCenter;
  t->color = engine::Color(0.35f, 0.22f, 0.1f, 1);
  t->raycastTarget = false;
  return t;
}

void UIShopView::LayOut() {
  // Sections stack from the top of the scroll view, their rows one under the other.
  engine::Transform* content = m_content ? m_content->transform() : nullptr;
  if (!content) return;
  const engine::Vector2 top{0.5f, 1};
  content->SetAnchorMin(top);
  content->SetAnchorMax(top);
  content->SetPivot(top);
  // For example, a section with two buttons is 2 * (110 + 18) = 256 high. Starting from y = 18,
  // the next section begins at 18 + 256 + 18 = 292, which is also the content height if none
  // follows.
  float y = kGap;
  for (engine::Transform* section : content->children()) {
    section->SetAnchorMin(top);
    section->SetAnchorMax(top);
    section->SetPivot(top);
    section->SetAnchoredPosition({0, -y});
    float row = 0;
    for (engine::Transform* item : section->children()) {
      item->SetAnchorMin(top);
      item->SetAnchorMax(top);
      item->SetPivot(top);
      item->SetAnchoredPosition({0, -row});
      // The height comes from each item's own size, so anything added to a section must have its
      // size set before LayOut runs.
      row += item->sizeDelta().y + kGap;
    }
    section->SetSizeDelta({m_rowWidth, row});
    y += row + kGap;
  }
  content->SetSizeDelta({m_rowWidth, y});
  // With the pivot at the top, position 0 is the top of the list, so each rebuild shows the shop
  // from its start.
  content->SetAnchoredPosition({0, 0});
}

UIShopView::Row UIShopView::ProductRow(const ShopSettingData::ShopProduct& product) {
  Row row;
  row.name = L(product.title);
  // A product without goods, or with a null first good, keeps its title and prices and has no
  // picture.
  const MergeReward* first = product.goods.empty() ? nullptr : product.goods.front().get();
  if (first) {
    row.icon = first->GetRewardIcon();
    // One kind of goods reads with its count ("Handful of diamonds x100"); a pack by its title.
    if (product.goods.size() == 1) row.name += " " + first->GetCountStr();
  }
  row.price = PriceText(product.id);
  // The discounted price is looked up under the product's discount store id. If neither the store
  // nor the catalogue knows that id, the text is empty and the row falls back to the plain label.
  row.discount = PriceText(product.StoreId(true));
  return row;
}

void UIShopView::Build() {
  if (!m_scroll) return;
  if (m_content) {
    // The old content is hidden before it is destroyed, so its rows are neither drawn nor tapped
    // should the removal happen later.
    m_content->SetActive(false);
    engine::Scene::Main().Destroy(m_content.get());
  }
  engine::GameObject* content = engine::Scene::Main().Create("Content", m_scroll->transform());
  content->transform()->SetIsRect(true);
  m_content = content;
  m_scroll->content = content;
  // The countdown label belonged to the old content. Clearing the cached text as well makes the
  // next Update see a difference and fill the new label, which starts empty.
  m_flashTimeText = nullptr;
  m_flashTime.clear();
  // The rows take the host's width up to their own: the shop window's panel is narrower than the
  // HUD's page.
  const float room = m_scroll->transform()->rectSize().x - 2 * kGap;
  m_rowWidth = room > 0 && room < kRowWidth ? room : kRowWidth;

  const ShopSettingData* shop = ShopSettingData::Instance.get();
  if (DailyRewardManager::IsActive()) {
    engine::GameObject* s = Section("DailyDeals");
    const std::string free = L("UI_Btn_Free"), advert = L("UIGetMoreHeart_WatchAd");
    if (DailyRewardManager::CanGetFreeEnergy())
      AddButton(
          s, "BtnFreeEnergy",
          [this] {
            if (DailyRewardManager::GetFreeEnergy()) Refresh();
          },
          EnergyRow("UIShopView_FreeEnergy", shop ? shop->dailyFreeEnergy : 0, free));
    if (DailyRewardManager::CanGetFreeReward())
      AddButton(s, "BtnFreeReward",
                [this] {
                  if (DailyRewardManager::GetFreeReward()) Refresh();
                },
                {FirstIcon(shop ? &shop->dailyFreeReward : nullptr), L("UIShopView_FreeReward"), free});
    if (DailyRewardManager::CanGetAdsEnergy())
      AddButton(
          s, "BtnAdsEnergy", [] { DailyRewardManager::WatchAdsEnergy(); },
          EnergyRow("UIShopView_AdsEnergy", shop ? shop->dailyAdsEnergy : 0, advert));
    if (DailyRewardManager::CanGetAdsPack())
      AddButton(s, "BtnAdsPack", [] { DailyRewardManager::WatchAdsPack(); },
                {FirstIcon(shop ? &shop->dailyAdsReward : nullptr), L("UIShopView_AdsPack"), advert});
  }
  if (FlashSalesManager::IsActive()) {
    // Init runs before the slots are read, so the rows are built from the sales it has prepared.
    FlashSalesManager::Init();
    engine::GameObject* s = Section("FlashSales");
    m_flashTimeText = AddText(s, "TxtTime", "");
    for (int32_t i = 0; i < FlashSalesManager::kSlots; ++i) {
      const auto* d = FlashSalesManager::currentSales.GetSaleData(i);
      // Empty slots are skipped, but the button name and the tap keep the real slot number, so
      // BuyFlashSale looks up the right sale even when an earlier slot is empty.
      if (!d || d->item == 0) continue;
      const bool diamond = FlashSalesManager::GetSaleItemCostType(d->item) == MergeReward::RewardType::Diamond;
      Row row;
      if (MergeDataManager::Instance) row.icon = MergeDataManager::Instance->GetItemIcon(d->item);
      row.name = L("UIShopView_FlashSale");
      row.price = std::to_string(d->cost) + " " + L(diamond ? "UIMergeItemBar_Diamond" : "UIMergeItemBar_Coin");
      AddButton(
          s, "BtnSale" + std::to_string(i), [this, i] { BuyFlashSale(i); }, row);
    }
  }
  if (shop) {
    engine::GameObject* packs = Section("Packs");
    for (const char* section : {"Pack", "Diamond"})
      for (const auto* p : shop->Section(section)) {
        // The id is copied into the tap handler, so the button holds no pointer into the shop
        // settings.
        const std::string id = p->id;
        AddButton(
            packs, "Btn_" + p->title,
            [id] {
              if (ShopManager::Instance) ShopManager::Instance->Buy(id, "Shop");
            },
            ProductRow(*p));
      }
    // The section is created with the first offer that qualifies, so no empty "Offers" section
    // appears when there is none.
    engine::GameObject* offers = nullptr;
    auto offer = [&](const std::string& id, const std::string& title) {
      if (id.empty()) return;
      if (!offers) offers = Section("Offers");
      const ShopSettingData::ShopProduct* product = shop->Find(id);
      // An offer the shop settings do not list is shown by its title key. Its one price is passed
      // as the discount too, because a non-empty discount is what selects the store price
      // template.
      Row row = product ? ProductRow(*product) : Row{"", L(title), PriceText(id), PriceText(id)};
      AddButton(
          offers, "Btn_" + title,
          [id] {
            if (ShopManager::Instance) ShopManager::Instance->Buy(id, "Shop");
          },
          row);
    };
    if (StartGiftManager::CanBuy() && StartGiftSettingData::Instance)
      offer(StartGiftSettingData::Instance->productId, "StarterGift");
    if (shop->IsNoviceGiftActive()) offer(shop->noviceGiftId, "NoviceGift");
    if (EnergyGiftManager::CanBuy() && EnergyGiftSettingData::Instance)
      offer(EnergyGiftSettingData::Instance->productId, "EnergyGift");
  }
  // Layout comes last because section heights and the content height depend on all the rows being
  // there.
  LayOut();
}

std::vector<std::string> UIShopView::Sections() const {
  std::vector<std::string> out;
  if (!m_content) return out;
  // The names are read from the live objects, so a section switched off after the build is left
  // out.
  for (engine::Transform* t : m_content->transform()->children())
    if (t->gameObject()->activeSelf()) out.push_back(t->gameObject()->name());
  return out;
}

// Unscaled time keeps this window at half a real second even when game time is slowed or stopped.
// The initial m_lastTap lies far in the past, so the first build never waits.
bool UIShopView::Settling() const { return engine::Clock::Get().UnscaledTime() - m_lastTap < kSettleSeconds; }

void UIShopView::Refresh(bool /*extraView*/) {
  // After a tap at 10.0 s, a refresh at 10.1 s only sets the flag, and the first Update from 10.5
  // s on rebuilds. Several requests in that time end in one rebuild.
  if (Settling()) {
    m_rebuildDue = true;
    return;
  }
  m_rebuildDue = false;
  Build();
}

void UIShopView::Update() {
  if (m_rebuildDue && !Settling()) {
    m_rebuildDue = false;
    Build();
  }
  // The label exists only if the last build had a flash-sale section, so without one there is no
  // countdown to write.
  if (!m_flashTimeText || !CountDownManager::Instance) return;
  // The countdown keeps its text cached; only a changed text is written.
  const std::string& text = CountDownManager::Instance->GetCountDownStandardStr(FlashSalesManager::kRefreshCountdown,
                                                                                CountDownManager::CountDownType::Local);
  if (text != m_flashTime) {
    m_flashTime = text;
    m_flashTimeText->SetText(m_flashTime);
  }
}

void UIShopView::SetTop() {
  if (!m_scroll) return;
  // A vertical position of 1 is the top of the content; movement is stopped around the jump so
  // that leftover scrolling does not carry the rows away from it.
  m_scroll->StopMovement();
  m_scroll->SetVerticalNormalizedPosition(1.0f);
  m_scroll->StopMovement();
}

void UIShopView::BuyFlashSale(int32_t slot) {
  const auto* d = FlashSalesManager::currentSales.GetSaleData(slot);
  // The slot is checked again at the tap, since the sale may have been replaced or sold out after
  // the row was built; in that case nothing is charged.
  if (!d || d->item == 0 || FlashSalesManager::GetCanBuyCount(slot) <= 0) return;
  IEconomyProfile* profile = Seam<IEconomyProfile>::Find();
  if (!profile) return;
  const bool diamond = FlashSalesManager::GetSaleItemCostType(d->item) == MergeReward::RewardType::Diamond;
  // The item id is copied before paying, so the reward and the OnBuyId record name the same item
  // even if one of the calls changes the slot.
  const int32_t item = d->item;
  const bool paid = diamond ? profile->UseDiamond(d->cost, "FlashSale") : profile->UseCoin(d->cost, "FlashSale");
  if (!paid) {
    Tip(diamond ? "UIShopView_NoDiamondTip" : "UIShopView_NoCoinTip");
    return;
  }
  MergeReward r;
  r.type = MergeReward::RewardType::MergeItem;
  r.mergeId = item;
  r.count = 1;
  r.Accept("FlashSale");
  FlashSalesManager::OnBuyId(item);
}

void UIShopView::OnShowPage() {
  // The start time is static, so all hosts of the shop view share one timer, and a new show
  // restarts it.
  m_openTime = engine::Clock::Get().UnscaledTime();
  economy::Trace(kOpenTrace, {});
}

void UIShopView::OnClosePage() {
  // A close without a matching show, or a second close in a row, sends no time trace; resetting to
  // -1 below is what marks the visit as reported.
  if (m_openTime < 0) return;
  const double seconds = engine::Clock::Get().UnscaledTime() - m_openTime;
  m_openTime = -1;
  // The product is formed in floating point and only then cut to whole ticks, so fractions of a
  // second are kept.
  const int32_t t = TAAnalytics::GetAnalyticsTime(static_cast<int64_t>(seconds * engine::TimeSpan::kTicksPerSecond));
  economy::Trace(kTimeTrace, {{"time", std::to_string(t)}});
}

// ---- Shop window ----------------------------------------------------------------------------------

void UIShop::OnCreate() {
  engine::Transform* root = transform();
  engine::Transform* view = root ? root->Find("UIShopView") : nullptr;
  // A prefab without a "UIShopView" child hosts the shop directly under the window's root.
  shopView.Init(UIShopView::PopFrom::UIShop, view ? view : root,
                [this](engine::Button* b, std::function<void()> action) { AddClickEvent(b, std::move(action)); });
  if (root && root->Find("BtnClose")) AddClickEvent("BtnClose", [this] { OnBackKey(); });
}

void UIShop::OnPreShow() {
  // The rows are refreshed before the jump to the top, so the scroll position is applied to the
  // new content and its height.
  shopView.Refresh();
  shopView.SetTop();
  UIShopView::OnShowPage();
}

void UIShop::OnHideOver() { UIShopView::OnClosePage(); }

void UIShop::OnBackKey() { CloseShopPopup(*this); }

}  // namespace lk
