// The out-of-energy window and the shop view, headless, from the shipped templates.
#include "economy/shop_windows.h"
#include <fstream>
#include <map>
#include <sstream>
#include "economy/offer_managers.h"
#include "economy/offer_windows.h"
#include "economy/piggy_bank_manager.h"
#include "economy/shop_manager.h"
#include "economy_fixture.h"
#include "engine/bundle.h"
#include "engine/component_registry.h"
#include "engine/input.h"
#include "engine/prefab.h"
#include "engine/ui_image.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "framework/scene_object_pool.h"
#include "framework/text_asset_source.h"
#include "framework/ui_localization.h"
#include "hud/map_pop_manager.h"
#include "ui/discount_group.h"
#include "ui/ui_window_animation.h"
#include "ui/widget_registry.h"

namespace econtest {
namespace {

using lk::HeartManager;
using lk::UIGetMoreHeart;
using lk::UIShopView;

class ShopWindowTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    engine::Scene::Main().Clear();
    lk::UIWindowAnimation::RegisterComponent();
    lk::RegisterWidgetComponents();
    // The shop windows travel with the HUD, which the map state always loads.
    for (const char* b : {"ui/ui_hud", "ui/ui_piggybank", "ui/ui_energybooster", "ui/ui_startergift"}) {
      auto bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/" + b + ".bundle");
      ASSERT_TRUE(bundle) << b;
      bundles_.push_back(bundle);
    }
    lk::BundleAssets::SetSource(
        [this](const std::string& name) -> engine::GameObject* {
          for (auto& b : bundles_)
            if (auto* t = b->LoadPrefab(name)) return t;
          return nullptr;
        },
        {}, {});
    ui_ = engine::Scene::Main().Create("UI");
    ui_->transform()->SetIsRect(true);
    for (const char* l : {"Normal", "PopUp"})
      engine::Scene::Main().Create(l, ui_->transform())->transform()->SetIsRect(true);
    mgr_ = std::make_unique<lk::UIWindowManager>();
    mgr_->InitLayer(ui_);
    HeartManager::LoadHeart();
    lk::KestrovaPlugin::purchase =
        std::make_unique<lk::PurchaseManager>(std::make_unique<lk::LocalStore>("k"), "", "a", "", 1.0);
  }
  void TearDown() override {
    lk::MapPopManager::Reset();
    engine::Input::Get().Reset();
    mgr_.reset();
    lk::KestrovaPlugin::purchase.reset();
    lk::SceneObjectPool::ResetInstance();
    lk::BundleAssets::SetSource({}, {}, {});
    bundles_.clear();
    engine::Scene::Main().Clear();
    lk::FlashSalesManager::Reset();
    lk::FlashSalesSettingData::Instance.reset();
    EconomyTest::TearDown();
  }
  void Click(lk::UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    ASSERT_NE(t, nullptr) << path;
    auto* b = t->gameObject()->GetComponent<engine::Button>();
    ASSERT_NE(b, nullptr) << path;
    engine::Clock::Get().Advance(1.0);  // past the fast-click guard
    b->onClick.Invoke();
    SettleAll();
  }
  bool Active(lk::UIWindow* w, const std::string& path) {
    engine::Transform* t = w->transform()->Find(path);
    return t && t->gameObject()->activeSelf();
  }
  // No animation database is loaded here: a show or hide under way is ended by hand.
  template <typename W>
  W* Settle(W* w) {
    using S = lk::UIWindowManager::UIWindowState;
    for (int i = 0; w && i < 2 && (w->State == S::Showing || w->State == S::Hiding); ++i) w->OnPlayOver();
    return w;
  }
  void SettleAll() {
    for (const auto& w : mgr_->GetUIWindows()) Settle(w.get());
  }
  // The ad service with the energy window's point open at `openLevel`; its simulated provider.
  lk::LocalAdsProvider* HeartWindowAds(int32_t openLevel) {
    auto setting = std::make_shared<lk::AdsPlaySetting>();
    setting->logicUnits.push_back({"GetMoreHeart", lk::AdType::Video, openLevel, 0, 0, 0});
    auto provider = std::make_unique<lk::LocalAdsProvider>(0.01, "local");
    auto* ads = provider.get();
    lk::KestrovaPlugin::Ads = std::make_unique<lk::AdsAdapter>(setting, std::move(provider));
    lk::KestrovaPlugin::Ads->Init();
    return ads;
  }
  UIGetMoreHeart* Heart() {
    auto* w = Settle(mgr_->Pop<UIGetMoreHeart>());
    EXPECT_NE(w, nullptr);
    return w;
  }

  std::vector<std::shared_ptr<engine::AssetBundle>> bundles_;
  engine::GameObject* ui_ = nullptr;
  std::unique_ptr<lk::UIWindowManager> mgr_;
};

TEST_F(ShopWindowTest, TheBoardFollowsThePurchaseTotalAndBuysWithDiamonds) {
  auto* w = Heart();
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(w->BoardName(), "FreeUserView");
  EXPECT_TRUE(Active(w, "FreeUserView"));
  EXPECT_FALSE(Active(w, "PaidUserView"));
  HeartManager::heartCount = 0;
  n.diamonds = 25;
  Click(w, "FreeUserView/BoardBuy/BuyBtn");
  EXPECT_EQ(n.diamonds, 5);
  EXPECT_EQ(HeartManager::heartCount, 30);
  EXPECT_EQ(CountSent("Heart:Get:Buy"), 1);
  EXPECT_EQ(HeartManager::totalBuyHeart, 30);

  // Short of diamonds without the HUD: the shop's best offer opens over the window.
  Click(w, "FreeUserView/BoardBuy/BuyBtn");
  EXPECT_EQ(HeartManager::heartCount, 30);
  EXPECT_EQ(n.purchaseSource, "GetMoreHeart");
  ASSERT_EQ(n.shopPops.size(), 1u);
  EXPECT_EQ(n.shopPops[0], std::make_pair(true, false));
  // With the HUD up nothing more opens.
  n.hudShown = true;
  Click(w, "FreeUserView/BoardBuy/BuyBtn");
  EXPECT_EQ(n.shopPops.size(), 1u);

  mgr_->ClosePop();
  SettleAll();
  lk::KestrovaPlugin::purchase->SetTotalPurchase(4.99f);
  w = Heart();
  EXPECT_EQ(w->BoardName(), "PaidUserView");
  EXPECT_TRUE(Active(w, "PaidUserView"));
  EXPECT_FALSE(Active(w, "FreeUserView"));
}

TEST_F(ShopWindowTest, TheBackKeyAsksTheShopFirst) {
  auto* w = Heart();
  n.shopPopAnswer = true;
  w->OnBackKey();
  SettleAll();
  EXPECT_EQ(n.shopPops.back(), std::make_pair(false, true));
  EXPECT_TRUE(w->Activite());
  n.shopPopAnswer = false;
  w->OnBackKey();
  SettleAll();
  EXPECT_FALSE(w->Activite());
}

TEST_F(ShopWindowTest, TheFreeChanceGrantsTheAmountAndCloses) {
  auto* w = Heart();
  HeartManager::heartCount = 0;
  w->SetFreeChance();
  EXPECT_EQ(w->PriceText(), "0");
  EXPECT_TRUE(Active(w, "FreeUserView/BoardBuy/FreeBtn"));
  EXPECT_FALSE(Active(w, "FreeUserView/BoardBuy/BuyBtn"));
  Click(w, "FreeUserView/BoardBuy/FreeBtn");
  EXPECT_EQ(HeartManager::heartCount, 30);
  EXPECT_TRUE(n.spends.empty());
  EXPECT_FALSE(w->Activite());
  EXPECT_EQ(CountSent("Heart:Get:Buy"), 1);
}

TEST_F(ShopWindowTest, TheAdvertGrantsOnlyWhenItCompletes) {
  auto* ads = HeartWindowAds(0);
  auto* w = Heart();
  HeartManager::heartCount = 0;
  ads->mode = lk::LocalAdsProvider::Mode::Skip;
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  lk::KestrovaPlugin::Ads->Update();
  EXPECT_EQ(HeartManager::heartCount, 0);
  ads->mode = lk::LocalAdsProvider::Mode::Fill;
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  lk::KestrovaPlugin::Ads->Update();
  EXPECT_EQ(HeartManager::heartCount, 10);  // the first advert of the day
  EXPECT_EQ(HeartManager::totalAdsHeart, 10);
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  lk::KestrovaPlugin::Ads->Update();
  EXPECT_EQ(HeartManager::heartCount, 15);
  lk::KestrovaPlugin::Ads.reset();
}

// The advert button tells why no advert plays: below the point's open level, the level it opens
// at; otherwise, that no video is there now.
TEST_F(ShopWindowTest, TheAdvertButtonWithoutAnAdvertSaysWhy) {
  struct Tips : lk::IGameTips {
    std::vector<std::string> shown;
    void ShowTips(std::string_view text) override { shown.emplace_back(text); }
  } tips;
  lk::Seam<lk::IGameTips>::Replace(&tips);
  struct Player : lk::IPluginPlayer {
    Neighbours* n = nullptr;
    int32_t MergeLevel() override { return n->mergeLevel; }
  } player;
  player.n = &n;
  lk::Seam<lk::IPluginPlayer>::Replace(&player);
  auto* ads = HeartWindowAds(2);
  auto* w = Heart();
  n.mergeLevel = 1;
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  // The shipped texts: "Unlocks at level {0}" and "No video right now. Try again later."
  std::string atLevel = lk::LocalizationManager::GetLocalizationStr("UI_UnlockAtLevel");
  if (const size_t at = atLevel.find("{0}"); at != std::string::npos) atLevel.replace(at, 3, "2");
  ASSERT_EQ(tips.shown.size(), 1u);
  EXPECT_EQ(tips.shown[0], atLevel);
  n.mergeLevel = 2;
  ads->mode = lk::LocalAdsProvider::Mode::NoFill;
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  ASSERT_EQ(tips.shown.size(), 2u);
  EXPECT_EQ(tips.shown[1], lk::LocalizationManager::GetLocalizationStr("UIMergeItemBar_NoAds"));
  ads->mode = lk::LocalAdsProvider::Mode::Fill;
  Click(w, "FreeUserView/BoardAds/AdsBtn");
  EXPECT_EQ(tips.shown.size(), 2u) << "an advert that plays needs no tip";
  lk::KestrovaPlugin::Ads->Update();
  lk::Seam<lk::IGameTips>::Replace(nullptr);
  lk::Seam<lk::IPluginPlayer>::Replace(nullptr);
  lk::KestrovaPlugin::Ads.reset();
}

TEST_F(ShopWindowTest, TheShopViewBuildsItsOpenSections) {
  auto flash = std::make_shared<lk::FlashSalesSettingData>();
  flash->OpenFlashSalesLevel = 4;
  flash->coinItems = {{101, 200, 3}, {102, 400, 2}, {201, 150, 3}};
  flash->diamondItems = {{103, 20, 1}, {203, 25, 1}, {402, 15, 2}};
  lk::FlashSalesSettingData::Instance = flash;
  engine::GameObject* host = engine::Scene::Main().Create("Host");
  host->transform()->SetIsRect(true);
  struct Case {
    int level;
    bool dailySwitch;
    std::vector<std::string> sections;
  } cases[] = {
      {10, true, {"DailyDeals", "FlashSales"}},
      {10, false, {"FlashSales"}},
      {4, true, {"FlashSales"}},
      {3, true, {}},
  };
  for (const auto& c : cases) {
    n.mergeLevel = c.level;
    n.switches["DailyReward"] = c.dailySwitch;
    UIShopView view;
    int wired = 0;
    view.Init(UIShopView::PopFrom::HUDShopBoard, host->transform(), [&](engine::Button* b, std::function<void()> a) {
      ++wired;
      b->onClick.Add(std::move(a));
    });
    EXPECT_EQ(view.Sections(), c.sections) << c.level << " " << c.dailySwitch;
    EXPECT_EQ(wired > 0, !c.sections.empty());
  }

  // The shop window's view scrolls back to the top, and so does the window.
  n.mergeLevel = 10;
  auto* shop = Settle(mgr_->Pop<lk::UIShop>());
  ASSERT_NE(shop, nullptr);
  ASSERT_NE(shop->shopView.Scroll(), nullptr);
  shop->shopView.Scroll()->velocity = {0, 300};
  shop->SetTop();
  EXPECT_EQ(shop->shopView.Scroll()->velocity.y, 0);
  shop->shopView.Update();
  EXPECT_FALSE(shop->shopView.FlashTimeText().empty());
}

TEST_F(ShopWindowTest, FreeEnergyAndPageTraces) {
  n.mergeLevel = 10;
  auto shopData = std::make_shared<lk::ShopSettingData>();
  shopData->dailyFreeEnergy = 10;
  lk::ShopSettingData::Instance = shopData;
  engine::GameObject* host = engine::Scene::Main().Create("Host");
  host->transform()->SetIsRect(true);
  UIShopView view;
  std::map<std::string, std::function<void()>> buttons;
  view.Init(UIShopView::PopFrom::UIShop, host->transform(),
            [&](engine::Button* b, std::function<void()> a) { buttons[b->gameObject()->name()] = std::move(a); });
  ASSERT_TRUE(buttons.count("BtnFreeEnergy"));
  buttons["BtnFreeEnergy"]();
  EXPECT_EQ(lk::DB::GetInt("GetDailyRewardB", 0), 1);
  EXPECT_FALSE(lk::DailyRewardManager::CanGetFreeEnergy());
  EXPECT_EQ(HeartManager::heartCount, 110);
  lk::DailyRewardManager::PreDayLogic();
  EXPECT_TRUE(lk::DailyRewardManager::CanGetFreeEnergy());

  // Page traces wait in the trace queue until the service is active.
  const size_t before = lk::KestrovaPlugin::TAAnalytics->QueueCount();
  UIShopView::OnShowPage();
  Frame(12);
  UIShopView::OnClosePage();
  EXPECT_EQ(lk::KestrovaPlugin::TAAnalytics->QueueCount(), before + 2);
  lk::ShopSettingData::Instance.reset();
}

// The shop page's rows say what they sell and for how much, in the player's language: the product's
// name (with its count when it is one kind of goods) and the store's price, never the product's id.
TEST_F(ShopWindowTest, ShopRowsNameEachProductAndItsPriceInThePlayersLanguage) {
  n.mergeLevel = 10;
  const std::string kD100 = "com.kestrova.larkespire.diamond1", kRefill = "com.kestrova.larkespire.refillgift";
  auto catalogue = std::make_shared<lk::PurchaseSetting>();
  catalogue->products = {{kD100, "Diamond_1", 0.99f, true}, {kRefill, "RefillGift", 2.99f, true}};
  lk::PurchaseSetting::Instance = catalogue;
  auto reward = [](lk::MergeReward::RewardType type, int32_t count) {
    auto r = std::make_shared<lk::MergeReward>();
    r->type = type;
    r->count = count;
    return r;
  };
  auto shopRecord = std::make_shared<lk::ShopSettingData>();
  shopRecord->products = {
      {kD100, "Diamond_1", "Diamond", {reward(lk::MergeReward::RewardType::Diamond, 100)}, "Shop"},
      {kRefill,
       "RefillGift",
       "Pack",
       {reward(lk::MergeReward::RewardType::Heart, 50), reward(lk::MergeReward::RewardType::Coin, 10)},
       "Shop"}};
  shopRecord->dailyFreeEnergy = 10;
  lk::ShopSettingData::Instance = shopRecord;
  lk::KestrovaPlugin::purchase->Prepare();
  // A product the catalogue got after the store was asked for its prices: the store has no price
  // for it, so the row shows the catalogue's.
  const std::string kD500 = "com.kestrova.larkespire.diamond2";
  catalogue->products.push_back({kD500, "Diamond_2", 4.99f, true});
  shopRecord->products.push_back(
      {kD500, "Diamond_2", "Diamond", {reward(lk::MergeReward::RewardType::Diamond, 500)}, "Shop"});
  ASSERT_FALSE(lk::KestrovaPlugin::purchase->Store().GetPrice(kD500).has_value());

  struct Case {
    const char* language;
    std::string diamonds, refill, freeEnergy, free;
  } cases[] = {{"lang_en/English", "Handful of diamonds x100", "Refill pack", "Free energy x10", "Free"},
               {"lang_fr/French", "Poignée de diamants x100", "Pack de recharge", "Énergie gratuite x10", "Gratuit"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.language);
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/language/" + c.language + ".txt");
    std::stringstream table;
    table << in.rdbuf();
    lk::TextAssetSource::Install([text = table.str()](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", text};
    });
    lk::LocalizationManager::Load();
    engine::GameObject* host = engine::Scene::Main().Create("Host");
    host->transform()->SetIsRect(true);
    UIShopView view;
    view.Init(UIShopView::PopFrom::UIShop, host->transform(), {});
    auto text = [&](const std::string& row, const char* part) {
      engine::Transform* r = lk::UIWindow::Find(row, host->transform());
      engine::Transform* t = r ? r->Find(part) : nullptr;
      auto* label = t ? t->gameObject()->GetComponent<engine::Text>() : nullptr;
      return label ? label->text() : std::string("<none>");
    };
    EXPECT_EQ(text("Btn_Diamond_1", "Label"), c.diamonds);
    EXPECT_EQ(text("Btn_RefillGift", "Label"), c.refill) << "a pack of several goods reads by its name";
    EXPECT_EQ(text("BtnFreeEnergy", "Label"), c.freeEnergy);
    EXPECT_EQ(text("BtnFreeEnergy", "Price"), c.free);
    // The store's price as the store shows it in the player's currency.
    const auto price = lk::KestrovaPlugin::purchase->Store().GetPrice(kD100);
    ASSERT_TRUE(price.has_value());
    EXPECT_EQ(text("Btn_Diamond_1", "Price"), price->text);
    EXPECT_NE(price->text.find("99"), std::string::npos) << price->text;
    EXPECT_EQ(text("Btn_Diamond_2", "Price"), "$4.99");
    engine::Scene::Main().Destroy(host);
  }
  lk::PurchaseSetting::Instance.reset();
  lk::ShopSettingData::Instance.reset();
}

// The shop window's panel is narrower than the HUD's page: its rows take the panel's width, so
// the prices at their right ends are not cut off, and on the page they keep their own width.
TEST_F(ShopWindowTest, ShopRowsFitTheirHost) {
  auto shopRecord = std::make_shared<lk::ShopSettingData>();
  shopRecord->products = {{"com.kestrova.larkespire.diamond1", "Diamond_1", "Diamond", {}, "Shop"}};
  lk::ShopSettingData::Instance = shopRecord;
  for (const float width : {720.0f, 1080.0f}) {
    SCOPED_TRACE(width);
    engine::GameObject* host = engine::Scene::Main().Create("Host");
    host->transform()->SetIsRect(true);
    host->transform()->SetSizeDelta({width, 1600});
    engine::Transform* scroll = engine::Scene::Main().Create("Scroll", host->transform())->transform();
    scroll->SetIsRect(true);
    scroll->SetAnchorMin({0, 0});
    scroll->SetAnchorMax({1, 1});
    scroll->SetSizeDelta({0, 0});
    UIShopView view;
    view.Init(UIShopView::PopFrom::UIShop, host->transform(), {});
    engine::Transform* row = lk::UIWindow::Find("Btn_Diamond_1", host->transform());
    ASSERT_NE(row, nullptr);
    EXPECT_LE(row->sizeDelta().x, width - 30);
    EXPECT_GE(row->sizeDelta().x, std::min(width - 40, 880.0f));
    engine::Scene::Main().Destroy(host);
  }
  lk::ShopSettingData::Instance.reset();
}

TEST_F(ShopWindowTest, OfferWindowsAndTheirNextWindows) {
  // The energy booster's back key refreshes the item bar's booster.
  auto* booster = Settle(mgr_->Pop<lk::UIEnergyBooster>());
  ASSERT_NE(booster, nullptr);
  booster->OnBackKey();
  SettleAll();
  EXPECT_EQ(n.boosterRefreshes, 1);
  // The tutorial mode flies to the booster button when the window closes.
  auto* info = Settle(lk::UIEnergyBoosterInfo::ShowFTUEMode());
  ASSERT_NE(info, nullptr);
  EXPECT_TRUE(info->ftueMode);
  info->Hide();
  SettleAll();
  EXPECT_TRUE(info->flew);
  EXPECT_EQ(info->flewTo.x, 1);
  // Closing the full piggy bank opens the purchase window below the last level.
  auto piggy = std::make_shared<lk::PiggyBankSettingData>();
  piggy->levels = {{1.5f, 100, "p", 3600}, {2.0f, 200, "p", 3600}};
  lk::PiggyBankSettingData::Instance = piggy;
  lk::PiggyBankManager bank;
  bank.ResetData();
  auto* full = Settle(mgr_->Pop<lk::UIPiggyBankFull>());
  ASSERT_NE(full, nullptr);
  bool hidden = false;
  full->nextWindowHideOver = [&] { hidden = true; };
  full->OnBackKey();
  SettleAll();
  EXPECT_TRUE(mgr_->IsActive<lk::UIPiggyBankBuy>());
  mgr_->Get<lk::UIPiggyBankBuy>()->Hide();
  SettleAll();
  EXPECT_TRUE(hidden);
  lk::PiggyBankSettingData::Instance.reset();
}

// The map's popup queue opens its next entry only once the screen has no popup: closing a shop
// or offer window, by the back key or by its close button, has to end its popup.
TEST_F(ShopWindowTest, AClosedShopOrOfferWindowLetsThePopupQueueOpenItsNextEntry) {
  struct Case {
    const char* name;
    std::function<lk::UIWindow*()> pop;
    bool byBackKey;
  };
  const Case cases[] = {
      {"starter gift, back key", [this] { return mgr_->Pop<lk::UIStarterGift>(); }, true},
      {"starter gift, close button", [this] { return mgr_->Pop<lk::UIStarterGift>(); }, false},
      {"energy booster, back key", [this] { return mgr_->Pop<lk::UIEnergyBooster>(); }, true},
      {"out of energy, back key", [this] { return mgr_->Pop<UIGetMoreHeart>(); }, true},
      {"out of energy, close button", [this] { return mgr_->Pop<UIGetMoreHeart>(); }, false},
      {"shop, back key", [this] { return mgr_->Pop<lk::UIShop>(); }, true},
      {"shop, close button", [this] { return mgr_->Pop<lk::UIShop>(); }, false},
  };
  mgr_->OnValidateWindowBackKey.Add([](lk::UIWindow*) { return true; });
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    lk::MapPopManager::Reset();
    lk::UIWindow* first = nullptr;
    bool secondOpened = false;
    using Place = lk::MapPopManager::PopPlace;
    lk::MapPopManager::Add("First").SetOrder(1).SetPlace(Place::AnyWhere).SetCondition([] { return true; }).SetPop([&] {
      first = c.pop();
    });
    lk::MapPopManager::Add("Second").SetPlace(Place::AnyWhere).SetCondition([] { return true; }).SetPop([&] {
      secondOpened = true;
    });
    lk::MapPopManager::CheckPopWindow();
    // Frames of a tenth of a second: input, windows, the queue's chance.
    auto frames = [&](int count) {
      for (int i = 0; i < count; ++i) {
        engine::Clock::Get().Advance(0.1);
        engine::Input::Get().Update(engine::Clock::Get().Time());
        mgr_->Update();
        SettleAll();
        lk::MapPopManager::NeedPopWindow();
      }
    };
    frames(15);
    ASSERT_NE(first, nullptr);
    ASSERT_TRUE(first->Activite());
    EXPECT_FALSE(secondOpened) << "the queue waits while the window is up";
    if (c.byBackKey)
      engine::Input::Get().QueueBackKey();
    else
      Click(first, "BtnClose");
    frames(15);
    EXPECT_FALSE(first->Activite());
    EXPECT_EQ(mgr_->CurrentPop, nullptr);
    EXPECT_TRUE(secondOpened);
  }
}

// A limited offer bought from its window over the shop: the reward popup stacks over the window
// as in the game; the window leaves with the sale all the same, the shop comes back under the
// reward popup instead of the offer, a second tap during the order orders nothing, the HUD hears
// of the sale at once, and the window opened again sells nothing. The weekly gift sells once a day.
TEST_F(ShopWindowTest, ALimitedOfferSellsOnceAndItsWindowLeavesUnderItsRewardPopup) {
  const std::string kStarter = "com.kestrova.larkespire.startergift", kWeekly = "com.kestrova.larkespire.weekly";
  auto catalogue = std::make_shared<lk::PurchaseSetting>();
  catalogue->products = {{kStarter, "StarterGift", 4.99f, true}, {kWeekly, "RefillGift", 1.99f, true}};
  lk::PurchaseSetting::Instance = catalogue;
  auto diamonds = std::make_shared<lk::MergeReward>();
  diamonds->type = lk::MergeReward::RewardType::Diamond;
  diamonds->count = 50;
  auto shopRecord = std::make_shared<lk::ShopSettingData>();
  shopRecord->products = {{kStarter, "StarterGift", "Offer", {diamonds}, "StarterGift"},
                          {kWeekly, "RefillGift", "Offer", {diamonds}, "RefillGift"}};
  lk::ShopSettingData::Instance = shopRecord;
  auto starter = std::make_shared<lk::StartGiftSettingData>();
  starter->productId = kStarter;
  starter->durationSeconds = 3600;
  lk::StartGiftSettingData::Instance = starter;
  auto weekly = std::make_shared<lk::WeeklyGiftSettingData>();
  for (int d = 0; d < 7; ++d) weekly->gifts.push_back({"Refill", kWeekly});
  lk::WeeklyGiftSettingData::Instance = weekly;
  lk::StartGiftManager::Reset();
  lk::StartGiftManager::StartCountDown();
  lk::KestrovaPlugin::purchase->Prepare();
  lk::ShopManager shop;

  struct StackingPopup : lk::IRewardPopup {
    lk::UIWindowManager* mgr = nullptr;
    void ShowRewardPopup(const lk::MergeRewardList&, std::string_view) override {
      mgr->PopSub<lk::UIEnergyBooster>();  // stands in for the reward popup
    }
  } rewardPopup;
  rewardPopup.mgr = mgr_.get();
  lk::Seam<lk::IRewardPopup>::Replace(&rewardPopup);
  auto pump = [&] {
    for (int i = 0; i < 20; ++i) {
      engine::Clock::Get().Advance(0.05);
      lk::KestrovaPlugin::purchase->Update();
      SettleAll();
    }
  };
  auto paid = [&] {
    int sum = 0;
    for (const auto& c : n.credits) sum += c.count;
    return sum;
  };

  auto* shopWindow = Settle(mgr_->Pop<lk::UIShop>());
  auto* gift = Settle(mgr_->PopSub<lk::UIStarterGift>());
  ASSERT_NE(gift, nullptr);
  ASSERT_TRUE(lk::StartGiftManager::CanBuy());
  Click(gift, "BtnBuy");
  Click(gift, "BtnBuy");  // the second tap of a double tap, while the store answers
  pump();
  EXPECT_EQ(paid(), 50);
  EXPECT_EQ(lk::KestrovaPlugin::purchase->PurchaseCount(), 1);
  EXPECT_FALSE(lk::StartGiftManager::CanBuy());
  EXPECT_GE(n.hudRefreshes, 1) << "the HUD's starter button hides at once";
  EXPECT_FALSE(gift->Activite());
  ASSERT_TRUE(mgr_->IsActive<lk::UIEnergyBooster>());
  mgr_->Get<lk::UIEnergyBooster>()->OnBackKey();  // the reward popup closes
  SettleAll();
  EXPECT_EQ(mgr_->CurrentPop, shopWindow) << "the window below the offer comes back, not the offer";
  EXPECT_FALSE(gift->Activite());

  gift = Settle(mgr_->PopSub<lk::UIStarterGift>());
  Click(gift, "BtnBuy");
  pump();
  EXPECT_EQ(paid(), 50) << "a sold-out offer sells nothing";
  EXPECT_EQ(lk::KestrovaPlugin::purchase->PurchaseCount(), 1);
  gift->OnBackKey();
  SettleAll();

  // Once the starter gift is closed for good the weekly gift opens: one a day.
  lk::WeeklyGiftManager weeklyGifts;
  ASSERT_TRUE(lk::WeeklyGiftManager::IsActive());
  auto buy = [&] {
    shop.Buy(kWeekly, "UIWeeklyGift");
    pump();
    while (mgr_->IsActive<lk::UIEnergyBooster>()) {
      mgr_->Get<lk::UIEnergyBooster>()->OnBackKey();
      SettleAll();
    }
  };
  buy();
  buy();
  EXPECT_EQ(paid(), 100);
  ASSERT_TRUE(lk::App::StartPerDayLogic("Probe")) << "the daily resets run today";
  weeklyGifts.PerDayLogic();  // the next day's reset
  buy();
  EXPECT_EQ(paid(), 150);

  lk::Seam<lk::IRewardPopup>::Replace(&n);
  lk::PurchaseSetting::Instance.reset();
  lk::ShopSettingData::Instance.reset();
  lk::StartGiftSettingData::Instance.reset();
  lk::WeeklyGiftSettingData::Instance.reset();
  lk::StartGiftManager::Reset();
}

// An offer window shows each good as its picture with its count under it, never as the picture's
// name run into the count ("s_showdiamondx300").
TEST_F(ShopWindowTest, OfferWindowsShowGoodsAsPicturesAndCounts) {
  auto shopRecord = std::make_shared<lk::ShopSettingData>();
  lk::MergeRewardList goods;
  for (auto [type, count] :
       {std::pair{lk::MergeReward::RewardType::Diamond, 300}, {lk::MergeReward::RewardType::Heart, 100}}) {
    auto r = std::make_shared<lk::MergeReward>();
    r->type = type;
    r->count = count;
    goods.push_back(r);
  }
  shopRecord->products = {{"starter", "StarterGift", "Offer", goods, "StarterGift"}};
  lk::ShopSettingData::Instance = shopRecord;
  auto starter = std::make_shared<lk::StartGiftSettingData>();
  starter->productId = "starter";
  lk::StartGiftSettingData::Instance = starter;
  auto* gift = Settle(mgr_->Pop<lk::UIStarterGift>());
  ASSERT_NE(gift, nullptr);
  EXPECT_EQ(gift->ShownGoods(), "x300 x100");
  EXPECT_EQ(gift->transform()->Find("TxtGoods")->gameObject()->GetComponent<engine::Text>()->text(), "");
  engine::GameObject* row = gift->GoodsRow();
  ASSERT_NE(row, nullptr);
  ASSERT_EQ(row->transform()->childCount(), 2);
  for (int i = 0; i < 2; ++i) {
    engine::Transform* cell = row->transform()->GetChild(i);
    ASSERT_NE(cell->Find("Icon"), nullptr);
    EXPECT_NE(cell->Find("Icon")->gameObject()->GetComponent<engine::Image>(), nullptr);
    EXPECT_EQ(cell->Find("Count")->gameObject()->GetComponent<engine::Text>()->text(), i == 0 ? "x300" : "x100");
  }
  EXPECT_LT(row->transform()->GetChild(0)->anchoredPosition().x, row->transform()->GetChild(1)->anchoredPosition().x);
  // Shown again, the row is rebuilt rather than doubled.
  gift->OnBackKey();
  SettleAll();
  gift = Settle(mgr_->Pop<lk::UIStarterGift>());
  EXPECT_EQ(gift->GoodsRow()->transform()->childCount(), 2);
  int rows = 0;
  for (engine::Transform* t : gift->GoodsRow()->transform()->parent()->children())
    if (t->gameObject()->name() == "GoodsRow" && t->gameObject()->activeSelf()) ++rows;
  EXPECT_EQ(rows, 1);
  lk::ShopSettingData::Instance.reset();
  lk::StartGiftSettingData::Instance.reset();
}

// The energy window and every offer window say what they are and what their buttons do, in the
// player's language: a title, labelled buy (or free) and advert buttons, and a close button. The
// energy window shows its counts under the energy picture and its price beside the diamond.
TEST_F(ShopWindowTest, EnergyAndOfferWindowsShowATitleAndLabelledButtonsInEnglishAndFrench) {
  for (const char* b :
       {"ui/ui_energygift", "ui/ui_discount", "ui/ui_weeklygift", "ui/ui_battlepass", "ui/ui_infinitereward"}) {
    auto bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/" + b + ".bundle");
    ASSERT_TRUE(bundle) << b;
    bundles_.push_back(bundle);
  }
  struct Window {
    const char* name;
    std::function<lk::UIWindow*()> pop;
    std::vector<std::string> labels;  // paths of the texts that must read as localised words
  };
  const std::vector<Window> windows = {
      {"UIGetMoreHeart",
       [this] { return mgr_->Pop<UIGetMoreHeart>(); },
       {"TxtTitle", "FreeUserView/BoardBuy/BuyBtn/TxtBuy", "FreeUserView/BoardBuy/FreeBtn/TxtFree",
        "FreeUserView/BoardAds/AdsBtn/TxtAds", "PaidUserView/BoardBuy/BuyBtn/TxtBuy",
        "PaidUserView/BoardAds/AdsBtn/TxtAds"}},
      {"UIStarterGift", [this] { return mgr_->Pop<lk::UIStarterGift>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UINoviceGift", [this] { return mgr_->Pop<lk::UINoviceGift>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIEnergyGift", [this] { return mgr_->Pop<lk::UIEnergyGift>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIDiscountTip", [this] { return mgr_->Pop<lk::UIDiscountTip>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIWeeklyGift", [this] { return mgr_->Pop<lk::UIWeeklyGift>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIBattlePass", [this] { return mgr_->Pop<lk::UIBattlePass>(); }, {"TxtTitle", "BtnBuy/Price/TxtBuy"}},
      {"UIBattlePassTicket", [this] { return mgr_->Pop<lk::UIBattlePassTicket>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIPiggyBank", [this] { return mgr_->Pop<lk::UIPiggyBank>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIPiggyBankBuy", [this] { return mgr_->Pop<lk::UIPiggyBankBuy>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIPiggyBankFull", [this] { return mgr_->Pop<lk::UIPiggyBankFull>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIInfiniteReward", [this] { return mgr_->Pop<lk::UIInfiniteReward>(); }, {"TxtTitle", "BtnBuy/Price/TxtBuy"}},
      {"UIEnergyBooster", [this] { return mgr_->Pop<lk::UIEnergyBooster>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
      {"UIEnergyBoosterInfo", [this] { return mgr_->Pop<lk::UIEnergyBoosterInfo>(); }, {"TxtTitle", "BtnBuy/TxtBuy"}},
  };
  for (const char* language : {"lang_en/English", "lang_fr/French"}) {
    SCOPED_TRACE(language);
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/language/" + language + ".txt");
    std::stringstream table;
    table << in.rdbuf();
    std::map<std::string, std::string> words;
    const nlohmann::json parsed = nlohmann::json::parse(table.str());
    for (const auto& item : parsed["LocalizationItems"])
      words[item["Key"].get<std::string>()] = item["Value"].get<std::string>();
    // The table is the one the game reads: every window made from here on is made in it.
    lk::TextAssetSource::Install([text = table.str()](std::string_view name) -> std::optional<lk::TextAsset> {
      if (name != "English") return std::nullopt;
      return lk::TextAsset{"English", text};
    });
    lk::LocalizationManager::Load();
    mgr_.reset();
    mgr_ = std::make_unique<lk::UIWindowManager>();
    mgr_->InitLayer(ui_);
    for (const auto& w : windows) {
      SCOPED_TRACE(w.name);
      lk::UIWindow* window = Settle(w.pop());
      ASSERT_NE(window, nullptr);
      for (const std::string& path : w.labels) {
        engine::Transform* t = window->transform()->Find(path);
        ASSERT_NE(t, nullptr) << path;
        auto* key = t->gameObject()->GetComponent<lk::TemplateText>();
        ASSERT_NE(key, nullptr) << path << " is a text key of the template";
        ASSERT_TRUE(words.count(key->key)) << key->key;
        EXPECT_EQ(t->gameObject()->GetComponent<engine::Text>()->text(), words[key->key]) << path;
      }
      engine::Transform* close = window->transform()->Find("BtnClose");
      ASSERT_NE(close, nullptr);
      EXPECT_NE(close->gameObject()->GetComponent<engine::Button>(), nullptr);
      EXPECT_TRUE(close->gameObject()->activeSelf());
      mgr_->ClosePop();
      SettleAll();
    }
  }
  // The energy window's goods and price: pictures beside the counts (the content check sees that
  // their sprites resolve).
  auto* heart = Heart();
  auto text = [&](const std::string& path) {
    return heart->transform()->Find(path)->gameObject()->GetComponent<engine::Text>()->text();
  };
  EXPECT_EQ(text("FreeUserView/BoardBuy/TxtCount"), "x30");
  EXPECT_EQ(text("FreeUserView/BoardBuy/TxtPrice"), "20");
  EXPECT_EQ(text("FreeUserView/BoardAds/TxtCount1"), "x10");
  EXPECT_EQ(text("FreeUserView/BoardAds/TxtCount2"), "x5");
  for (const char* picture :
       {"FreeUserView/BoardBuy/ImgEnergy", "FreeUserView/BoardBuy/ImgDiamond", "FreeUserView/BoardAds/ImgEnergy1"}) {
    auto* image = heart->transform()->Find(picture)->gameObject()->GetComponent<engine::Image>();
    EXPECT_NE(image, nullptr) << picture;
    EXPECT_TRUE(Active(heart, picture)) << picture;
  }
  // A free refill shows its free button without a diamond price.
  heart->SetFreeChance();
  EXPECT_FALSE(Active(heart, "FreeUserView/BoardBuy/ImgDiamond"));
  EXPECT_TRUE(Active(heart, "FreeUserView/BoardBuy/FreeBtn"));
  lk::TextAssetSource::Install(nullptr);
  lk::LocalizationManager::Reset();
}

// A discount user sees the discounted prices: the shop's rows and every offer window with a store
// price show the discounted item's price in place of the normal one as they open, and the normal
// price again once the discount ends ("ON_DISCOUNT_CHANGE"); a row bought charges what it shows.
TEST_F(ShopWindowTest, DiscountUsersSeeTheDiscountedPriceOfTheShopsRowsAndEveryOffer) {
  for (const char* b :
       {"ui/ui_energygift", "ui/ui_discount", "ui/ui_weeklygift", "ui/ui_battlepass", "ui/ui_infinitereward"}) {
    auto bundle = engine::AssetBundle::LoadFromFile(std::string(LK_BUILD_DIR) + "/content/" + b + ".bundle");
    ASSERT_TRUE(bundle) << b;
    bundles_.push_back(bundle);
  }
  struct User : lk::IDiscountUser {
    bool on = false;
    bool IsDiscountUser() override { return on; }
  } user;
  lk::Seam<lk::IDiscountUser>::Override discountUser(&user);
  // Each offer its own prices, so a price shown in the wrong window shows.
  const char* kOffers[] = {"diamond1",   "startergift", "novicegift", "energygift",
                           "weeklygift", "battlepass",  "piggybank",  "infinitereward"};
  auto catalogue = std::make_shared<lk::PurchaseSetting>();
  auto shopRecord = std::make_shared<lk::ShopSettingData>();
  auto diamonds = std::make_shared<lk::MergeReward>();
  diamonds->type = lk::MergeReward::RewardType::Diamond;
  diamonds->count = 100;
  float dollars = 1.99f;
  for (const char* offer : kOffers) {
    const std::string id = std::string("com.kestrova.larkespire.") + offer, sale = id + ".discount";
    catalogue->products.push_back({id, "Diamond_1", dollars, true});
    catalogue->products.push_back({sale, "Diamond_1", dollars - 1, true});
    dollars += 1;
    const std::string section = offer == std::string("diamond1")         ? "Diamond"
                                : offer == std::string("battlepass")     ? "BattlePass"
                                : offer == std::string("piggybank")      ? "PiggyBank"
                                : offer == std::string("infinitereward") ? "InfiniteReward"
                                                                         : "Offer";
    shopRecord->products.push_back({id, "Diamond_1", section, {diamonds}, "Shop", sale});
  }
  lk::PurchaseSetting::Instance = catalogue;
  shopRecord->noviceGiftId = "com.kestrova.larkespire.novicegift";
  shopRecord->battlePassId = "com.kestrova.larkespire.battlepass";
  lk::ShopSettingData::Instance = shopRecord;
  auto starter = std::make_shared<lk::StartGiftSettingData>();
  starter->productId = "com.kestrova.larkespire.startergift";
  lk::StartGiftSettingData::Instance = starter;
  auto energy = std::make_shared<lk::EnergyGiftSettingData>();
  energy->productId = "com.kestrova.larkespire.energygift";
  lk::EnergyGiftSettingData::Instance = energy;
  auto weekly = std::make_shared<lk::WeeklyGiftSettingData>();
  for (int d = 0; d < 7; ++d) weekly->gifts.push_back({"Refill", "com.kestrova.larkespire.weeklygift"});
  lk::WeeklyGiftSettingData::Instance = weekly;
  lk::WeeklyGiftManager weeklyGifts;
  auto piggy = std::make_shared<lk::PiggyBankSettingData>();
  piggy->levels = {{1.5f, 100, "com.kestrova.larkespire.piggybank", 3600}};
  lk::PiggyBankSettingData::Instance = piggy;
  lk::PiggyBankManager bank;
  bank.ResetData();
  lk::InfiniteRewardManager infinite;
  infinite.rewardList = {
      {lk::InfiniteRewardSettingData::StepKind::Paid, "com.kestrova.larkespire.infinitereward", {diamonds}}};
  lk::KestrovaPlugin::purchase->Prepare();
  auto price = [](const std::string& id) { return lk::KestrovaPlugin::purchase->Store().GetPrice(id)->text; };
  auto shown = [](engine::Transform* at, const char* normalText = "TxtPrice") -> std::string {
    engine::Transform* normal = at ? at->Find(normalText) : nullptr;
    engine::Transform* discount = at ? at->Find("Discount") : nullptr;
    if (!normal || !discount) return "<no price group>";
    const bool sale = discount->gameObject()->activeSelf();
    if (sale == normal->gameObject()->activeSelf()) return "<both or neither>";
    engine::Transform* t = sale ? discount->Find("TxtDiscount") : normal;
    return (sale ? "sale " : "") + t->gameObject()->GetComponent<engine::Text>()->text();
  };
  auto endDiscount = [&] {
    user.on = false;
    lk::MessageCenter::SendMessage(lk::MessageName::ON_DISCOUNT_CHANGE);
  };

  struct Window {
    const char* name;
    std::function<lk::UIWindow*()> pop;
    std::string product;
    // Where the price stands: the DiscountGroup's object (under a list cell when given) and its
    // normal text.
    std::string cell = "", group = "Price", normal = "TxtPrice";
  };
  const std::vector<Window> windows = {
      {"UIStarterGift", [this] { return mgr_->Pop<lk::UIStarterGift>(); }, "startergift"},
      {"UINoviceGift", [this] { return mgr_->Pop<lk::UINoviceGift>(); }, "novicegift"},
      {"UIEnergyGift", [this] { return mgr_->Pop<lk::UIEnergyGift>(); }, "energygift"},
      {"UIDiscountTip", [this] { return mgr_->Pop<lk::UIDiscountTip>(); }, "diamond1"},
      {"UIWeeklyGift", [this] { return mgr_->Pop<lk::UIWeeklyGift>(); }, "weeklygift"},
      {"UIBattlePassTicket", [this] { return mgr_->Pop<lk::UIBattlePassTicket>(); }, "battlepass"},
      {"UIPiggyBank", [this] { return mgr_->Pop<lk::UIPiggyBank>(); }, "piggybank"},
      {"UIPiggyBankBuy", [this] { return mgr_->Pop<lk::UIPiggyBankBuy>(); }, "piggybank"},
      // The ticket's and the paid step's prices stand on the buy buttons, the step's also in its cell.
      {"UIBattlePass", [this] { return mgr_->Pop<lk::UIBattlePass>(); }, "battlepass", "", "Price", "TxtBuy"},
      // (The cell first: a window shown again leaves its earlier cells to the end of the frame.)
      {"UIInfiniteReward", [this] { return mgr_->Pop<lk::UIInfiniteReward>(); }, "infinitereward", "StepCell_0",
       "MarkPrice", "Mark"},
      {"UIInfiniteReward", [this] { return mgr_->Pop<lk::UIInfiniteReward>(); }, "infinitereward", "", "Price",
       "TxtBuy"},
  };
  for (const auto& w : windows) {
    SCOPED_TRACE(std::string(w.name) + " " + w.cell);
    const std::string id = "com.kestrova.larkespire." + w.product;
    user.on = true;
    lk::UIWindow* window = Settle(w.pop());
    ASSERT_NE(window, nullptr);
    engine::Transform* at = w.cell.empty() ? window->transform() : lk::UIWindow::Find(w.cell, window->transform());
    engine::Transform* group = at ? lk::UIWindow::Find(w.group, at) : nullptr;
    EXPECT_EQ(shown(group, w.normal.c_str()), "sale " + price(id + ".discount"));
    endDiscount();
    EXPECT_EQ(shown(group, w.normal.c_str()), price(id));
    mgr_->ClosePop();
    SettleAll();
  }

  // The shop's rows, on its window and on the HUD's page alike.
  lk::ShopManager shop;
  user.on = true;
  auto* shopWindow = Settle(mgr_->Pop<lk::UIShop>());
  ASSERT_NE(shopWindow, nullptr);
  // The rows the view shows now (a rebuilt list leaves the old one to the end of the frame).
  auto pageRow = [&] {
    return lk::UIWindow::Find("Btn_Diamond_1", shopWindow->shopView.Scroll()->content->transform());
  };
  engine::Transform* row = pageRow();
  ASSERT_NE(row, nullptr);
  const std::string d100 = "com.kestrova.larkespire.diamond1";
  EXPECT_EQ(shown(row->Find("Price")), "sale " + price(d100 + ".discount"));
  engine::Clock::Get().Advance(1.0);  // past the fast-click guard
  row->gameObject()->GetComponent<engine::Button>()->onClick.Invoke();
  for (int i = 0; i < 20; ++i) {
    engine::Clock::Get().Advance(0.05);
    lk::KestrovaPlugin::purchase->Update();
  }
  EXPECT_FLOAT_EQ(lk::KestrovaPlugin::purchase->TotalPayByConfigPrice(), 0.99f) << "the discounted item";
  endDiscount();
  row = pageRow();
  EXPECT_EQ(shown(row->Find("Price")), price(d100));

  lk::PurchaseSetting::Instance.reset();
  lk::ShopSettingData::Instance.reset();
  lk::StartGiftSettingData::Instance.reset();
  lk::EnergyGiftSettingData::Instance.reset();
  lk::WeeklyGiftSettingData::Instance.reset();
  lk::PiggyBankSettingData::Instance.reset();
}

// The map's queue opens the starter offer once a day: the window's showing marks the day, and the
// daily reset clears the mark (it opened on every start of the game).
TEST_F(ShopWindowTest, TheStarterOfferMarksItsDayWhenShown) {
  lk::StartGiftManager::PredayLogic();
  EXPECT_FALSE(lk::StartGiftManager::PopedToday());
  auto* gift = Settle(mgr_->Pop<lk::UIStarterGift>());
  ASSERT_NE(gift, nullptr);
  EXPECT_TRUE(lk::StartGiftManager::PopedToday());
  gift->OnBackKey();
  SettleAll();
  EXPECT_TRUE(lk::StartGiftManager::PopedToday()) << "closing keeps the mark";
  lk::StartGiftManager::PredayLogic();
  EXPECT_FALSE(lk::StartGiftManager::PopedToday());
}

// A shop opened over another window gives it back when it closes.
TEST_F(ShopWindowTest, ClosingTheShopBringsBackTheWindowItWasOpenedOver) {
  auto* heart = Heart();
  auto* shop = Settle(mgr_->PopSub<lk::UIShop>());
  ASSERT_NE(shop, nullptr);
  EXPECT_FALSE(heart->Activite());
  Click(shop, "BtnClose");
  EXPECT_FALSE(shop->Activite());
  EXPECT_TRUE(heart->Activite());
  EXPECT_EQ(mgr_->CurrentPop, heart);
}

}  // namespace
}  // namespace econtest
