// Purchases against a local validation server: the road of an order, its failures, recovery
// after a restart, exchange rates and the early-purchase rule.
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/durable_file.h"
#include "engine/web_test_server.h"
#include "services_fixture.h"

namespace {

using lk::KestrovaPlugin;
using lk::PurchaseManager;
using State = lk::PurchaseManager::OrderState;

// The local store, noting what the pending record held when it was asked.
class ProbeStore : public lk::LocalStore {
 public:
  using LocalStore::LocalStore;
  void Purchase(std::string_view productId, std::string_view payload,
                std::function<void(std::optional<lk::StoreReceipt>, lk::StoreFailure)> done) override {
    ++asked;
    pendingAtAsk =
        engine::Prefs::Get().GetString(PurchaseManager::kPendingKey).find(std::string(payload)) != std::string::npos;
    LocalStore::Purchase(productId, payload, std::move(done));
  }
  static inline int asked = 0;
  static inline bool pendingAtAsk = false;
  static inline Answer answer = Answer::Pay;
};

class PurchaseTest : public lk_test::ServicesTest {
 public:
  void SetUp() override {
    ServicesTest::SetUp();
    ProbeStore::asked = 0;
    ProbeStore::pendingAtAsk = false;
    ProbeStore::answer = lk::LocalStore::Answer::Pay;
    server_.http().Post("/validate", [this](const httplib::Request& req, httplib::Response& res) {
      bodies_.push_back(req.body);
      if (reply_ == "500") {
        res.status = 500;
        return;
      }
      res.set_content(reply_, "application/json");
    });
    server_.Start();
  }
  // A (re)start of the process: a fresh hub validating at `url`.
  void Start(const std::string& url, nlohmann::json extra = nlohmann::json::object()) {
    KestrovaPlugin::Reset();
    KestrovaPlugin::SetTaskHost(&runner_);
    lk::CloudFlag::m_instance.reset();
    lk::CloudFlag::m_updateSource = 0;
    extra["validationUrl"] = url;
    extra["appId"] = "test-app";
    lk_test::OverridePluginRecord("KestrovaPluginSetting", extra);
    KestrovaPlugin::MakeStoreProvider = [] {
      auto store = std::make_unique<ProbeStore>("test-signing-key");
      store->nextAnswer = ProbeStore::answer;
      return store;
    };
    Prepare();
  }
  std::string Url() { return server_.Url("/validate"); }
  const lk::PurchaseSetting::Product& Product() { return lk::PurchaseSetting::Instance->products[1]; }
  // Buys and runs frames until the order ended.
  PurchaseManager::OrderPtr Buy(const std::string& productId, std::vector<std::string>* trail = nullptr) {
    auto order = PurchaseManager::MakeOrder(productId, "Shop_Test");
    KestrovaPlugin::purchase->BuyProduct(order, [trail](PurchaseManager::PurchaseOrder& o) {
      if (trail) trail->push_back("result");
      o.granted = true;  // the shop credited and saved it
    });
    FramesUntil([&] { return order->state != State::Waiting; });
    Settle();
    return order;
  }
  // The store hears of a granted order once its save is on the disk: the writer finishes, and the
  // next frame hears of it.
  void Settle() {
    lk::DB::Flush();
    Frame();
  }
  lktest::WebTestServer server_;
  std::string reply_ = R"({"code":0,"type":"ok","data":{}})";
  std::vector<std::string> bodies_;
};

TEST_F(PurchaseTest, ValidatedOrderCompletesAndUpdatesTheTotals) {
  Start(Url());
  auto& pm = *KestrovaPlugin::purchase;
  std::vector<std::string> trail;
  int64_t doneTicks = 0;
  pm.OnAfterBuySuccess.Add([&](PurchaseManager::PurchaseOrder&) {
    trail.push_back("after");
    doneTicks = engine::Clock::Get().Now().Ticks();
    EXPECT_EQ(KestrovaPlugin::purchase->PurchaseCount(), 1);  // totals stored first
    EXPECT_TRUE(engine::Prefs::Get().HasKey("LastPurchaseTime"));
  });
  std::string analyticsReceipt;
  pm.OnBuyAnalytics.Add([&](PurchaseManager::PurchaseOrder&, const std::string& receipt) {
    trail.push_back("analytics");
    analyticsReceipt = receipt;
  });
  auto order = Buy(Product().productId, &trail);
  EXPECT_TRUE(ProbeStore::pendingAtAsk);
  ASSERT_EQ(order->state, State::Complete);
  EXPECT_EQ(static_cast<int>(order->state), 2);
  EXPECT_EQ(trail, (std::vector<std::string>{"result", "after", "analytics"}));

  ASSERT_EQ(bodies_.size(), 1u);
  auto body = nlohmann::json::parse(bodies_[0]);
  EXPECT_EQ(body["appid"], "test-app");
  EXPECT_EQ(body["storedata"], analyticsReceipt);
  EXPECT_TRUE(pm.Store().VerifyStoreData(body["storedata"].get<std::string>()));

  EXPECT_EQ(pm.PurchaseCount(), 1);
  EXPECT_FLOAT_EQ(pm.TotalPurchase(), Product().price);
  EXPECT_FLOAT_EQ(pm.TotalPayByConfigPrice(), Product().price);
  EXPECT_FLOAT_EQ(lk::DB::GetFloat("TotalPurchase"), Product().price);
  EXPECT_EQ(engine::Prefs::Get().GetString("LastPurchaseTime"), std::to_string(doneTicks));
  EXPECT_EQ(pm.LastPurchaseTime().Ticks(), doneTicks);
  EXPECT_TRUE(pm.PendingOrders().empty());
  EXPECT_TRUE(pm.Store().Unconfirmed().empty());
  EXPECT_EQ(order->title, Product().title);
  EXPECT_EQ(order->source, "Shop_Test");
}

TEST_F(PurchaseTest, DeveloperModeKeepsPurchaseAnalyticsSilent) {
  Start(Url());
  KestrovaPlugin::DevelopMode = true;
  int analytics = 0, success = 0;
  KestrovaPlugin::purchase->OnBuyAnalytics.Add(
      [&](PurchaseManager::PurchaseOrder&, const std::string&) { ++analytics; });
  KestrovaPlugin::purchase->OnAfterBuySuccess.Add([&](PurchaseManager::PurchaseOrder&) { ++success; });
  EXPECT_EQ(Buy(Product().productId)->state, State::Complete);
  EXPECT_EQ(success, 1);
  EXPECT_EQ(analytics, 0);
}

TEST_F(PurchaseTest, FailedOrdersEndInTheirState) {
  struct Case {
    const char* name;
    lk::LocalStore::Answer store;
    std::string reply;
    bool unknownProduct;
    bool refusedConnection;
    State state;
    bool staysPending;
  } cases[] = {
      {"cancel", lk::LocalStore::Answer::Cancel, "", false, false, State::Cancel, false},
      {"store failure", lk::LocalStore::Answer::Fail, "", false, false, State::Error, false},
      {"code not 0", lk::LocalStore::Answer::Pay, R"({"code":1})", false, false, State::ServerValidateFaile, false},
      {"unknown product", lk::LocalStore::Answer::Pay, "", true, false, State::Error, false},
      {"not JSON", lk::LocalStore::Answer::Pay, "<html>", false, false, State::Error, true},
      {"HTTP 500", lk::LocalStore::Answer::Pay, "500", false, false, State::Error, true},
      {"refused connection", lk::LocalStore::Answer::Pay, "", false, true, State::Error, true},
  };
  for (const auto& c : cases) {
    engine::Prefs::Get().DeleteAll();
    engine::DurableFile::Remove((dir_ / lk::LocalStore::kUnconfirmedFile).string());
    ProbeStore::asked = 0;
    ProbeStore::answer = c.store;
    reply_ = c.reply;
    Start(c.refusedConnection ? "http://127.0.0.1:" + std::to_string(lktest::UnusedPort()) + "/validate" : Url());
    int analytics = 0;
    KestrovaPlugin::purchase->OnBuyAnalytics.Add(
        [&](PurchaseManager::PurchaseOrder&, const std::string&) { ++analytics; });
    auto order = Buy(c.unknownProduct ? "no.such.product" : Product().productId);
    EXPECT_EQ(order->state, c.state) << c.name;
    EXPECT_EQ(ProbeStore::asked, c.unknownProduct ? 0 : 1) << c.name;
    EXPECT_EQ(KestrovaPlugin::purchase->PendingOrders().size(), c.staysPending ? 1u : 0u) << c.name;
    EXPECT_EQ(KestrovaPlugin::purchase->Store().Unconfirmed().size(), c.staysPending ? 1u : 0u) << c.name;
    EXPECT_EQ(KestrovaPlugin::purchase->PurchaseCount(), 0) << c.name;
    EXPECT_EQ(analytics, 1) << c.name;
  }
}

TEST_F(PurchaseTest, OrderPaidBeforeTheProcessEndedIsSupplementedOnceAtTheNextStart) {
  Start(Url());
  auto order = PurchaseManager::MakeOrder(Product().productId, "Shop_Gift");
  KestrovaPlugin::purchase->BuyProduct(order);  // the store has charged; the process ends now
  Start(Url());
  bool allowed = false;
  int supplements = 0;
  std::string source;
  auto& pm = *KestrovaPlugin::purchase;
  pm.m_supplementCondition = [&] { return allowed; };
  pm.OnSupplement.Add([&](PurchaseManager::PurchaseOrder& o) {
    ++supplements;
    source = o.source;
    EXPECT_EQ(o.state, State::Complete);
    o.granted = true;
  });
  FramesUntil([&] { return pm.PurchaseCount() == 1; });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(supplements, 0);
  allowed = true;
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(supplements, 1);
  EXPECT_EQ(source, "Shop_Gift");
  Settle();
  EXPECT_TRUE(pm.PendingOrders().empty());

  // Granted once: a further start finds nothing.
  Start(Url());
  int again = 0;
  KestrovaPlugin::purchase->OnSupplement.Add([&](PurchaseManager::PurchaseOrder&) { ++again; });
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(again, 0);
}

TEST_F(PurchaseTest, AnOrderValidatedButNotGrantedBeforeARestartIsGrantedOnceAndCountedOnce) {
  Start(Url());
  KestrovaPlugin::purchase->BuyProduct(PurchaseManager::MakeOrder(Product().productId, "Shop_Gift"));
  // Next start: validated at the login window, but the process ends before the map could grant it.
  Start(Url());
  auto* pm = KestrovaPlugin::purchase.get();
  pm->m_supplementCondition = [] { return false; };
  FramesUntil([&] { return pm->PurchaseCount() == 1; });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(pm->PendingOrders().size(), 1u);
  EXPECT_EQ(pm->Store().Unconfirmed().size(), 1u);

  // A handler that could not grant (no board, a refused save) leaves it for the next start too.
  Start(Url());
  pm = KestrovaPlugin::purchase.get();
  int tries = 0;
  uint64_t failing = pm->OnSupplement.Add([&](PurchaseManager::PurchaseOrder&) { ++tries; });
  FramesUntil([&] { return tries > 0; });
  EXPECT_EQ(pm->PendingOrders().size(), 1u);
  EXPECT_EQ(pm->Store().Unconfirmed().size(), 1u);
  pm->OnSupplement.Remove(failing);

  Start(Url());
  pm = KestrovaPlugin::purchase.get();
  int grants = 0;
  pm->OnSupplement.Add([&](PurchaseManager::PurchaseOrder& o) {
    ++grants;
    EXPECT_EQ(o.source, "Shop_Gift");
    o.granted = true;
  });
  FramesUntil([&] { return grants > 0; });
  for (int i = 0; i < 5; ++i) Frame();
  EXPECT_EQ(grants, 1);
  Settle();
  EXPECT_TRUE(pm->PendingOrders().empty());
  EXPECT_TRUE(pm->Store().Unconfirmed().empty());
  EXPECT_EQ(engine::Prefs::Get().GetInt(PurchaseManager::kPurchaseCountKey, 0), 1);  // counted once

  Start(Url());
  int again = 0;
  KestrovaPlugin::purchase->OnSupplement.Add([&](PurchaseManager::PurchaseOrder&) { ++again; });
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(again, 0);
}

// The writer is held just before it writes the save file, as a slow disk holds it: the order's
// goods are only handed over, so the store is not told yet and a kill now would find the order
// again at the next start.
TEST_F(PurchaseTest, TheStoreHearsOfAGrantedOrderOnlyOnceItsSaveIsOnTheDisk) {
  Start("");
  auto& pm = *KestrovaPlugin::purchase;
  lk::DB::Flush();
  std::mutex m;
  std::condition_variable cv;
  bool held = false, release = false;
  engine::SaveFile::SetBeforeWriteHook([&] {
    std::unique_lock lock(m);
    held = true;
    cv.notify_all();
    cv.wait_for(lock, std::chrono::seconds(10), [&] { return release; });
  });
  auto order = PurchaseManager::MakeOrder(Product().productId, "Shop_Test");
  pm.BuyProduct(order, [](PurchaseManager::PurchaseOrder& o) { o.granted = true; });
  FramesUntil([&] { return order->state != State::Waiting; });
  ASSERT_EQ(order->state, State::Complete);
  {
    std::unique_lock lock(m);
    ASSERT_TRUE(cv.wait_for(lock, std::chrono::seconds(10), [&] { return held; }));
  }
  for (int i = 0; i < 10; ++i) Frame();
  EXPECT_EQ(pm.Store().Unconfirmed().size(), 1u);
  EXPECT_EQ(pm.PendingOrders().size(), 1u);

  {
    std::lock_guard lock(m);
    release = true;
  }
  cv.notify_all();
  Settle();
  EXPECT_TRUE(pm.Store().Unconfirmed().empty());
  EXPECT_TRUE(pm.PendingOrders().empty());
  engine::SaveFile::SetBeforeWriteHook({});
}

// The disk refuses the save that holds the goods: the order stays paid and pending at the store,
// for the next start.
TEST_F(PurchaseTest, AnOrderWhoseSaveTheDiskRefusedStaysPending) {
  Start("");
  auto& pm = *KestrovaPlugin::purchase;
  lk::DB::Save();
  lk::DB::Flush();
  // The file's place is taken by a folder, as on a device whose storage went bad.
  const std::string save = engine::SaveFile::DefaultPath();
  std::filesystem::remove(save);
  std::filesystem::create_directories(save + "/x");
  auto order = Buy(Product().productId);
  ASSERT_EQ(order->state, State::Complete);
  EXPECT_EQ(pm.Store().Unconfirmed().size(), 1u);
  EXPECT_EQ(pm.PendingOrders().size(), 1u);
  EXPECT_TRUE(HasError("did not reach the disk; it stays pending"));
  std::filesystem::remove_all(save);
}

// The process killed at each write of a purchase in turn (on the frame or by the writer), then
// started again on what the disk holds: the order is counted once, with its price once.
TEST_F(PurchaseTest, AKillAtAnyWriteOfAPurchaseCountsItOnce) {
  for (int killAt = 1; killAt <= 12; ++killAt) {
    SCOPED_TRACE(killAt);
    engine::Prefs::Get().DeleteAll();
    engine::Prefs::Get().Save();
    lk::DB::File().Clear();
    lk::DB::Save();
    lk::DB::Flush();
    engine::DurableFile::Remove((dir_ / lk::LocalStore::kUnconfirmedFile).string());
    Start("");
    lk::DB::Flush();  // only the purchase's own writes are counted below
    std::atomic<int> renamed{0};
    std::atomic<bool> killed{false};
    engine::DurableFile::SetCrashHook([&](const char* step) {
      if (killed) throw std::runtime_error("killed");
      if (std::string_view(step) == "renamed" && ++renamed == killAt) {
        killed = true;
        throw std::runtime_error("killed");
      }
    });
    try {
      Buy(Product().productId);
    } catch (const std::runtime_error&) {
    }
    lk::DB::Flush();
    engine::DurableFile::SetCrashHook({});
    // The store charged once its record of the order is on the disk (confirmed orders leave it,
    // the file stays). Saves are written by the writer thread while the frame goes on to the
    // store, so which of the two writes comes first is not fixed.
    const auto stored = engine::DurableFile::Read((dir_ / lk::LocalStore::kUnconfirmedFile).string());
    const bool charged = stored.has_value();
    // A new process on the same folder; what the kill left is recovered and granted.
    engine::Prefs::UseFile(data_.PrefsPath());
    lk::DB::Init();
    Start("");
    // An order whose pending record had not reached the disk comes back as a refill.
    KestrovaPlugin::purchase->OnSupplement.Add([](PurchaseManager::PurchaseOrder& o) { o.granted = true; });
    KestrovaPlugin::purchase->OnRefillOrder.Add([](PurchaseManager::PurchaseOrder& o) { o.granted = true; });
    FramesUntil([&] { return KestrovaPlugin::purchase->PurchaseCount() > 0; }, 0.01);
    for (int i = 0; i < 5; ++i) Frame();
    Settle();
    EXPECT_TRUE(KestrovaPlugin::purchase->Store().Unconfirmed().empty());
    const int count = KestrovaPlugin::purchase->PurchaseCount();
    // Killed before the store charged, nothing is counted; after, the next start counts it.
    EXPECT_EQ(count, charged ? 1 : 0);
    EXPECT_FLOAT_EQ(KestrovaPlugin::purchase->TotalPurchase(), count * Product().price);
    // And a further start counts nothing new.
    engine::Prefs::UseFile(data_.PrefsPath());
    lk::DB::Init();
    Start("");
    for (int i = 0; i < 5; ++i) Frame();
    EXPECT_EQ(KestrovaPlugin::purchase->PurchaseCount(), count);
    EXPECT_FLOAT_EQ(KestrovaPlugin::purchase->TotalPurchase(), count * Product().price);
  }
}

// An order counted by a process whose save never reached the disk (the preference store holds the
// count, the total and the order marked counted; the save holds no total): the next start grants
// it without counting it again, and writes the total into the save too, which goes to the cloud.
TEST_F(PurchaseTest, ARecoveredCountedOrderWritesTheTotalIntoTheSave) {
  Start("");
  auto order = PurchaseManager::MakeOrder(Product().productId, "Shop_Test");
  KestrovaPlugin::purchase->BuyProduct(order, [](PurchaseManager::PurchaseOrder&) {});  // not granted
  FramesUntil([&] { return order->state != State::Waiting; });
  ASSERT_EQ(order->state, State::Complete);
  lk::DB::DeleteKey(PurchaseManager::kTotalPurchaseKey);
  lk::DB::Save();
  lk::DB::Flush();
  ASSERT_FLOAT_EQ(engine::Prefs::Get().GetFloat(PurchaseManager::kTotalPurchaseKey, 0), Product().price);

  engine::Prefs::UseFile(data_.PrefsPath());
  lk::DB::Init();
  ASSERT_FALSE(lk::DB::HasKey(PurchaseManager::kTotalPurchaseKey));
  Start("");
  int grants = 0;
  KestrovaPlugin::purchase->OnSupplement.Add([&](PurchaseManager::PurchaseOrder& o) {
    ++grants;
    o.granted = true;
  });
  FramesUntil([&] { return grants > 0; });
  Settle();
  EXPECT_EQ(grants, 1);
  EXPECT_EQ(KestrovaPlugin::purchase->PurchaseCount(), 1) << "counted once";
  EXPECT_FLOAT_EQ(lk::DB::GetFloat(PurchaseManager::kTotalPurchaseKey, 0), Product().price);
}

TEST_F(PurchaseTest, PaidOrderWhoseValidationGotNoAnswerIsRetriedAtTheNextStart) {
  reply_ = "500";
  Start(Url());
  EXPECT_EQ(Buy(Product().productId)->state, State::Error);
  reply_ = R"({"code":0})";
  Start(Url());
  int supplements = 0;
  KestrovaPlugin::purchase->OnSupplement.Add([&](PurchaseManager::PurchaseOrder&) { ++supplements; });
  FramesUntil([&] { return supplements > 0; });
  EXPECT_EQ(supplements, 1);
  EXPECT_EQ(KestrovaPlugin::purchase->PurchaseCount(), 1);
}

TEST_F(PurchaseTest, PaidPurchaseWithoutAPendingRecordIsRefilledFromItsProduct) {
  Start(Url());
  KestrovaPlugin::purchase->BuyProduct(PurchaseManager::MakeOrder(Product().productId));
  engine::Prefs::Get().DeleteKey(PurchaseManager::kPendingKey);
  Start(Url());
  int refills = 0, supplements = 0;
  std::string title;
  KestrovaPlugin::purchase->OnRefillOrder.Add([&](PurchaseManager::PurchaseOrder& o) {
    ++refills;
    title = o.title;
  });
  KestrovaPlugin::purchase->OnSupplement.Add([&](PurchaseManager::PurchaseOrder&) { ++supplements; });
  FramesUntil([&] { return refills > 0; });
  EXPECT_EQ(refills, 1);
  EXPECT_EQ(supplements, 0);
  EXPECT_EQ(title, Product().title);
}

TEST_F(PurchaseTest, LocalSignatureCheckWithoutAValidationAddress) {
  Start("");
  EXPECT_EQ(Buy(Product().productId)->state, State::Complete);
  EXPECT_TRUE(bodies_.empty());
  auto& store = KestrovaPlugin::purchase->Store();
  lk::StoreReceipt r{Product().productId, "T1", "O1", ""};
  std::string signedData = static_cast<lk::LocalStore&>(store).Sign(r);
  EXPECT_TRUE(store.VerifyStoreData(signedData));
  auto forged = nlohmann::json::parse(signedData);
  forged["productId"] = "com.kestrova.larkespire.diamond6";
  EXPECT_FALSE(store.VerifyStoreData(forged.dump()));
  EXPECT_FALSE(store.VerifyStoreData("not json"));
  // Signed under another key: refused.
  EXPECT_FALSE(lk::LocalStore("other").VerifyStoreData(signedData));
}

TEST_F(PurchaseTest, ExchangeRatesTurnLocalPricesIntoDollars) {
  lktest::WebTestServer rates;
  rates.http().Get("/rates", [](const httplib::Request&, httplib::Response& res) {
    res.set_content(R"({"rates":{"EUR":0.5}})", "application/json");
  });
  rates.Start();
  engine::Prefs::Get().SetString(
      std::string(lk::RemoteConfigFlag::kPrefix) + "CurrencyPriceSetting",
      R"({"storeCurrency":"EUR","currencies":[{"code":"EUR","symbol":"E","perUsd":2,"decimals":2}]})");
  Start("", {{"exchangeRateUrl", rates.Url("/rates")}});
  auto& pm = *KestrovaPlugin::purchase;
  auto price = pm.Store().GetPrice(Product().productId);
  ASSERT_TRUE(price);
  EXPECT_EQ(price->currency, "EUR");
  EXPECT_NEAR(price->amount, Product().price * 2, 0.01);
  EXPECT_NEAR(pm.ToUsd(10, "EUR"), 5, 1e-9);  // the record's rate until the fetch arrives
  FramesUntil([&] { return !pm.Rates().empty(); });
  EXPECT_NEAR(pm.ToUsd(10, "EUR"), 20, 1e-9);
  EXPECT_EQ(Buy(Product().productId)->state, State::Complete);
  EXPECT_NEAR(pm.TotalPurchase(), price->amount / 0.5, 0.01);
  EXPECT_FLOAT_EQ(pm.TotalPayByConfigPrice(), Product().price);
}

TEST_F(PurchaseTest, EarlyPurchaseUser) {
  struct Case {
    int day;  // of the first purchase after registration; -1: none
    bool early;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {15, true}, {20, false}};
  const engine::DateTime reg = engine::Clock::Get().UtcNow();
  for (const auto& c : cases) {
    engine::Prefs::Get().DeleteAll();
    engine::Clock::Get().SetUtcNow(reg);
    lk::App::RegisterTime = engine::Clock::Get().Now();
    engine::Prefs::Get().SetInt("FirebaseFlagPurchaseLimitDay", 15);
    Start("");
    if (c.day >= 0) {
      engine::Clock::Get().SetUtcNow(reg.AddDays(c.day));
      ASSERT_EQ(Buy(Product().productId)->state, State::Complete) << c.day;
    }
    EXPECT_EQ(KestrovaPlugin::purchase->IsEarlyPurchaseUser(), c.early) << c.day;
  }
}

}  // namespace
