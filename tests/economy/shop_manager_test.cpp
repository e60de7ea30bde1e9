// Paid orders through the shop against the simulated store and a local validation server:
// crediting, refused receipts, cancels, recovery after a restart and redelivered orders.
#include "economy/shop_manager.h"
#include "economy/battle_pass_manager.h"
#include "economy/offer_managers.h"
#include "economy/piggy_bank_manager.h"
#include "economy_fixture.h"
#include "engine/durable_file.h"
#include "engine/web.h"
#include "engine/web_test_server.h"
#include "ui/discount_group.h"

namespace econtest {
namespace {

using lk::HeartManager;
using lk::PurchaseManager;
using lk::ShopManager;
using State = PurchaseManager::OrderState;

const char* kD100 = "com.kestrova.larkespire.diamond1";
const char* kPass = "com.kestrova.larkespire.battlepass";

std::shared_ptr<lk::MergeReward> Reward(lk::MergeReward::RewardType t, int n) {
  auto r = std::make_shared<lk::MergeReward>();
  r->type = t;
  r->count = n;
  return r;
}

class ShopTest : public EconomyTest {
 protected:
  void SetUp() override {
    EconomyTest::SetUp();
    auto catalogue = std::make_shared<lk::PurchaseSetting>();
    catalogue->products = {{kD100, "Diamond_1", 0.99f, true},
                           {kPass, "BattlePassVIP", 9.99f, true},
                           {"com.kestrova.larkespire.orphan", "Orphan", 1.99f, true}};
    lk::PurchaseSetting::Instance = catalogue;
    auto shop = std::make_shared<lk::ShopSettingData>();
    shop->products.push_back(
        {kD100, "Diamond_1", "Diamond", {Reward(lk::MergeReward::RewardType::Diamond, 100)}, "Shop_Diamond100"});
    shop->products.push_back({kPass, "BattlePassVIP", "BattlePass", {}, "BattlePassVIP"});
    shop->battlePassId = kPass;
    lk::ShopSettingData::Instance = shop;
    auto pass = std::make_shared<lk::BattlePassSettingData>();
    for (int i = 0; i < 20; ++i) {
      lk::BattlePassSettingData::LevelRow row;
      row.exp = 10;
      row.freeRewards = {Reward(lk::MergeReward::RewardType::Coin, 5)};
      row.paidRewards = {Reward(lk::MergeReward::RewardType::Diamond, 7)};
      pass->levels.push_back(row);
    }
    lk::BattlePassSettingData::Instance = pass;
    server_.http().Post("/validate", [this](const httplib::Request&, httplib::Response& res) {
      ++validations_;
      res.set_content(reply_, "application/json");
    });
    server_.Start();
  }
  void TearDown() override {
    shop_.reset();
    lk::KestrovaPlugin::purchase.reset();
    for (int i = 0; i < 200 && engine::web::ActiveCount() > 0; ++i) engine::web::PollWait(10);
    lk::PurchaseSetting::Instance.reset();
    lk::ShopSettingData::Instance.reset();
    lk::BattlePassSettingData::Instance.reset();
    EconomyTest::TearDown();
  }
  // A process start: the purchase manager over the local store, then the shop.
  void Start(lk::LocalStore::Answer answer = lk::LocalStore::Answer::Pay) {
    shop_.reset();
    lk::KestrovaPlugin::purchase.reset();
    auto store = std::make_unique<lk::LocalStore>("test-key");
    store->nextAnswer = answer;
    store_ = store.get();
    lk::KestrovaPlugin::purchase =
        std::make_unique<PurchaseManager>(std::move(store), server_.Url("/validate"), "test-app", "", 5.0);
    shop_ = std::make_unique<ShopManager>();
    lk::KestrovaPlugin::purchase->Prepare();
  }
  template <typename Fn>
  bool Until(Fn done) {
    for (int i = 0; i < 500 && !done(); ++i) {
      engine::web::PollWait(10);
      engine::DurableFile::RunFinished();
      engine::Clock::Get().Advance(0.01);
      lk::KestrovaPlugin::purchase->Update();
    }
    return done();
  }
  State Buy(const char* product) {
    State end = State::None;
    bool ended = false;
    shop_->Buy(product, "InGame", [&](PurchaseManager::PurchaseOrder& o) {
      end = o.state;
      ended = true;
    });
    Until([&] { return ended; });
    // The store hears of a granted order once its save is on the disk, at the next frame.
    lk::DB::Flush();
    engine::DurableFile::RunFinished();
    return end;
  }
  int Diamonds(const std::string& source) {
    int n = 0;
    for (const auto& c : n_credits())
      if (c.type == lk::MergeReward::RewardType::Diamond && c.source == source) n += c.count;
    return n;
  }
  std::vector<Credit>& n_credits() { return n.credits; }

  lktest::WebTestServer server_;
  std::string reply_ = R"({"code":0,"type":"ok","data":{}})";
  int validations_ = 0;
  std::unique_ptr<ShopManager> shop_;
  lk::LocalStore* store_ = nullptr;
};

TEST_F(ShopTest, ACompletedOrderCreditsItsGoodsUnderTheProductsTag) {
  Start();
  int* refresh = Listen("ON_SHOP_REFRESH");
  EXPECT_EQ(Buy(kD100), State::Complete);
  EXPECT_EQ(validations_, 1);
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
  EXPECT_EQ(n.popups, (std::vector<std::string>{"Shop_Diamond100:1"}));
  EXPECT_EQ(n.saves, 1);
  EXPECT_EQ(*refresh, 1);
  EXPECT_EQ(n.purchaseSource, "InGame");
  EXPECT_EQ(lk::KestrovaPlugin::purchase->PurchaseCount(), 1);
  EXPECT_TRUE(store_->Unconfirmed().empty());
  EXPECT_TRUE(lk::KestrovaPlugin::purchase->PendingOrders().empty());
}

TEST_F(ShopTest, OrdersThatEndUnpaidOrRefusedCreditNothing) {
  reply_ = R"({"code":1,"type":"fail","data":{}})";
  Start();
  EXPECT_EQ(Buy(kD100), State::ServerValidateFaile);
  EXPECT_EQ(lk::DB::GetString(ShopManager::kValidateFailPurchaseKey), kD100);
  EXPECT_FALSE(lk::DB::GetString(ShopManager::kValidateFailTransactionKey).empty());
  reply_ = R"({"code":0})";
  for (auto answer : {lk::LocalStore::Answer::Cancel, lk::LocalStore::Answer::Fail}) {
    store_->nextAnswer = answer;
    const State s = Buy(kD100);
    EXPECT_TRUE(s == State::Cancel || s == State::Error);
  }
  EXPECT_TRUE(n.credits.empty());
  EXPECT_TRUE(n.popups.empty());
  EXPECT_EQ(n.saves, 0);

  // A product the shop does not sell ends before the store is asked.
  bool ended = false;
  EXPECT_FALSE(shop_->Buy("com.kestrova.larkespire.orphan", "InGame", [&](PurchaseManager::PurchaseOrder& o) {
    ended = true;
    EXPECT_EQ(o.state, State::Error);
  }));
  EXPECT_TRUE(ended);
  EXPECT_TRUE(HasError("not a shop product"));
}

// Each way an order ends unpaid tells the player so in the message box, once, and a paid one does
// not. Without language tables the box shows the keys themselves.
TEST_F(ShopTest, AnOrderThatEndsUnpaidOpensTheMessageBoxWithWhatHappened) {
  const std::string kCancelled = "Purchase_TipTitle_Canceled|Purchase_Tip_Canceled";
  const std::string kFailed = "Purchase_TipTitle_Error|Purchase_Tip_Error";
  struct Case {
    const char* what;
    lk::LocalStore::Answer answer;
    std::string reply;
    State end;
    std::string box;  // empty: no box
  };
  const Case cases[] = {
      {"paid", lk::LocalStore::Answer::Pay, R"({"code":0})", State::Complete, ""},
      {"cancelled at the store", lk::LocalStore::Answer::Cancel, R"({"code":0})", State::Cancel, kCancelled},
      {"payment declined", lk::LocalStore::Answer::Fail, R"({"code":0})", State::Error, kFailed},
      {"receipt refused", lk::LocalStore::Answer::Pay, R"({"code":1})", State::ServerValidateFaile, kFailed},
      {"no answer from the check", lk::LocalStore::Answer::Pay, "not json", State::Error, kFailed},
  };
  Start();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    n.messages.clear();
    store_->nextAnswer = c.answer;
    reply_ = c.reply;
    EXPECT_EQ(Buy(kD100), c.end);
    EXPECT_EQ(n.messages, c.box.empty() ? std::vector<std::string>{} : std::vector<std::string>{c.box});
  }

  // Refused before the store: a product the shop does not sell fails; a second tap while an order
  // of a limited offer runs is no failure of that order, which goes on.
  n.messages.clear();
  shop_->Buy("com.kestrova.larkespire.orphan", "InGame", nullptr);
  EXPECT_EQ(n.messages, std::vector<std::string>{kFailed});
  n.messages.clear();
  store_->nextAnswer = lk::LocalStore::Answer::Cancel;
  bool ended = false;
  EXPECT_TRUE(shop_->Buy(kPass, "InGame", [&](PurchaseManager::PurchaseOrder&) { ended = true; }));
  EXPECT_FALSE(shop_->Buy(kPass, "InGame", nullptr));
  EXPECT_TRUE(n.messages.empty());
  Until([&] { return ended; });
  EXPECT_EQ(n.messages, std::vector<std::string>{kCancelled}) << "the first order's own end";
}

TEST_F(ShopTest, APaidOrderFoundAtTheNextStartIsGrantedOnce) {
  // Paid, but the validation got no answer: the order stays pending at the store.
  reply_ = "not json";
  Start();
  EXPECT_EQ(Buy(kD100), State::Error);
  EXPECT_TRUE(n.credits.empty());
  ASSERT_EQ(store_->Unconfirmed().size(), 1u);
  const lk::StoreReceipt receipt = store_->Unconfirmed()[0];

  reply_ = R"({"code":0})";
  Start();  // recovery validates it again and hands it to OnSupplement
  Until([&] { return !n.credits.empty(); });
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
  EXPECT_TRUE(ShopManager::WasGranted(receipt.transactionId));

  // The same transaction delivered again (a second device, a replayed receipt): ignored.
  PurchaseManager::PurchaseOrder again;
  again.productId = kD100;
  again.transactionId = receipt.transactionId;
  again.state = State::Complete;
  shop_->OnSupplement(again);
  shop_->OnRefillOrder(again);
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
}

// A discount user is charged the discounted item of what they buy and gets the product's own goods
// under its tag; an offer bought at its discounted price counts as that offer sold. Without the
// flag, or for a product without a discounted item, the normal item is charged. A discounted order
// paid but unchecked when the run ended is granted at the next start.
TEST_F(ShopTest, ADiscountUserIsChargedTheDiscountedItemAndGetsTheProductsGoods) {
  const std::string kD100Sale = std::string(kD100) + ".discount", kD500 = "com.kestrova.larkespire.diamond2",
                    kNovice = "com.kestrova.larkespire.novicegift", kNoviceSale = kNovice + ".discount";
  auto& catalogue = lk::PurchaseSetting::Instance->products;
  catalogue.push_back({kD100Sale, "Diamond_1", 0.49f, true});
  catalogue.push_back({kD500, "Diamond_2", 4.99f, true});
  catalogue.push_back({kNovice, "NoviceGift", 2.99f, true});
  catalogue.push_back({kNoviceSale, "NoviceGift", 1.49f, true});
  auto& shop = *lk::ShopSettingData::Instance;
  shop.products[0].discountId = kD100Sale;
  shop.products.push_back(
      {kD500, "Diamond_2", "Diamond", {Reward(lk::MergeReward::RewardType::Diamond, 500)}, "Shop_Diamond500"});
  shop.products.push_back(
      {kNovice, "NoviceGift", "Offer", {Reward(lk::MergeReward::RewardType::Diamond, 30)}, "NoviceGift", kNoviceSale});
  shop.noviceGiftId = kNovice;
  n.newestRoomOrder = 2;  // the novice gift is on sale
  struct User : lk::IDiscountUser {
    bool on = false;
    bool IsDiscountUser() override { return on; }
  } user;
  lk::Seam<lk::IDiscountUser>::Override discountUser(&user);
  Start();

  struct Case {
    bool discountUser;
    std::string product, charged;
  };
  const Case cases[] = {
      {false, kD100, kD100},
      {true, kD100, kD100Sale},
      {true, kD500, kD500},  // no discounted item
      {true, kNovice, kNoviceSale},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.product + (c.discountUser ? " for a discount user" : ""));
    user.on = c.discountUser;
    std::string charged;
    State end = State::None;
    shop_->Buy(c.product, "InGame", [&](PurchaseManager::PurchaseOrder& o) {
      charged = o.productId;
      end = o.state;
    });
    Until([&] { return end != State::None; });
    lk::DB::Flush();
    engine::DurableFile::RunFinished();
    EXPECT_EQ(end, State::Complete);
    EXPECT_EQ(charged, c.charged);
  }
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 200);
  EXPECT_EQ(Diamonds("Shop_Diamond500"), 500);
  EXPECT_EQ(Diamonds("NoviceGift"), 30);
  EXPECT_EQ(lk::DB::GetInt(lk::ShopSettingData::kNoviceBuyCountKey, 0), 1) << "the novice gift is sold out";
  EXPECT_NEAR(lk::KestrovaPlugin::purchase->TotalPayByConfigPrice(), 0.99 + 0.49 + 4.99 + 1.49, 1e-3);

  reply_ = "not json";
  EXPECT_EQ(Buy(kD100), State::Error);
  ASSERT_EQ(store_->Unconfirmed().size(), 1u);
  EXPECT_EQ(store_->Unconfirmed()[0].productId, kD100Sale);
  reply_ = R"({"code":0})";
  Start();
  Until([&] { return Diamonds("Shop_Diamond100") > 200; });
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 300);
}

TEST_F(ShopTest, AnOrderIsConfirmedOnlyOnceTheSaveHoldingItsGoodsIsWritten) {
  Start();
  n.saveRefused = true;  // e.g. the tutorial holds saves back
  EXPECT_EQ(Buy(kD100), State::Complete);
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
  EXPECT_EQ(store_->Unconfirmed().size(), 1u);
  EXPECT_EQ(lk::KestrovaPlugin::purchase->PendingOrders().size(), 1u);
  EXPECT_TRUE(HasError("was not written; the order stays pending"));

  // A later save wrote the goods and the granted transaction; the next start confirms the order
  // without granting it again.
  n.saveRefused = false;
  Start();
  Until([&] { return store_->Unconfirmed().empty(); });
  EXPECT_TRUE(store_->Unconfirmed().empty());
  EXPECT_TRUE(lk::KestrovaPlugin::purchase->PendingOrders().empty());
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
  EXPECT_EQ(lk::KestrovaPlugin::purchase->PurchaseCount(), 1);
}

TEST_F(ShopTest, ARefilledOrderRebuildsItsGoodsFromTheProduct) {
  Start();
  PurchaseManager::PurchaseOrder order;
  order.productId = kD100;
  order.transactionId = "T-refill";
  order.state = State::Complete;
  shop_->OnRefillOrder(order);
  EXPECT_EQ(order.goods.size(), 1u);
  EXPECT_EQ(Diamonds("Shop_Diamond100"), 100);
  // A paid product this build does not know is logged, not granted, and not marked granted.
  PurchaseManager::PurchaseOrder unknown;
  unknown.productId = "com.kestrova.larkespire.gone";
  unknown.transactionId = "T-gone";
  shop_->OnSupplement(unknown);
  EXPECT_TRUE(HasError("unknown product"));
  EXPECT_FALSE(ShopManager::WasGranted("T-gone"));
}

TEST_F(ShopTest, ABattlePassTicketOrderRunsTheSupplement) {
  Start();
  n.activities["B001"] = true;
  lk::BattlePassManager pass;
  pass.OnUpdate();
  ASSERT_TRUE(pass.CurrentData);
  pass.OnGetExp(25);  // two levels done
  HeartManager::LoadHeart();
  HeartManager::heartCount = 10;
  PurchaseManager::PurchaseOrder order;
  order.productId = kPass;
  order.transactionId = "T-pass";
  shop_->OnSupplement(order);
  EXPECT_TRUE(pass.CurrentData->paid);
  EXPECT_TRUE(lk::BattlePassManager::IsPaidUser());
  EXPECT_NE(lk::DB::GetString(lk::BattlePassManager::kDataKey).find("\"paid\":true"), std::string::npos);
  EXPECT_EQ(HeartManager::heartCount, 60);
  EXPECT_EQ(HeartManager::MaxCount, 120);
  EXPECT_EQ(CountSent("Heart:Get:BuyBattlePass"), 1);
  EXPECT_EQ(CountSent("BattlePassBuy:0"), 1);
  EXPECT_EQ(CountSent("BattlePassBuy_0"), 1);
  // The first level's paid reward was due and is collected.
  EXPECT_EQ(Diamonds("BattlePassVIP"), 7);
  EXPECT_TRUE(pass.CurrentData->paidCollected[0]);
  EXPECT_EQ(n.bpProgress.back(), "Buy:2");
}

}  // namespace
}  // namespace econtest
