// Purchases: the shop's catalogue (PurchaseSetting) with prices localised by the currency-price
// record, a store behind StoreProvider (the local one simulates the platform store and signs its
// receipts), receipt validation, totals, and recovery of paid orders after a restart.
//
// The road of one order: it is stored under kPendingKey before the store is asked; the store's
// receipt is validated (HTTP POST {"storedata", "appid"}, or the local signature check without a
// validation address); the order ends Complete, Cancel, Error or ServerValidateFaile. A paid
// order whose validation got no answer stays pending and unconfirmed at the store, and is
// validated again at the next start. A validated order is confirmed at the store and removed
// from the pending list only after its handler granted it (PurchaseOrder::granted) and the save
// holding its goods is on the disk (DB::WhenSaved); until then it is validated and handed out
// again at each start, and the totals count it once.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/datetime.h"
#include "engine/event.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class PurchaseSetting : public KsSetting {
 public:
  // The goods of an order; the game's rewards implement it.
  class IReward {
   public:
    virtual ~IReward() = default;
  };
  struct Product {
    std::string productId;
    std::string title;
    float price = 0;  // US dollars
    bool consumable = true;
    LK_JSON_FIELDS(Product, productId, title, price, consumable)
  };
  static inline std::shared_ptr<PurchaseSetting> Instance;

  std::vector<Product> products;
  LK_JSON_FIELDS(PurchaseSetting, products)

  const Product* Find(std::string_view productId) const;

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

// The currencies the store may charge in: units per US dollar and how a price is shown. The
// local store charges in `storeCurrency`.
class CurrencyPriceSetting : public KsSetting {
 public:
  struct Currency {
    std::string code;
    std::string symbol;
    double perUsd = 1;
    int32_t decimals = 2;
    LK_JSON_FIELDS(Currency, code, symbol, perUsd, decimals)
  };
  static inline std::shared_ptr<CurrencyPriceSetting> Instance;

  std::string storeCurrency = "USD";
  std::vector<Currency> currencies;
  LK_JSON_FIELDS(CurrencyPriceSetting, storeCurrency, currencies)

  const Currency* Find(std::string_view code) const;
  // The US-dollar price in `code`, rounded to its decimals; the dollar price for an unknown code.
  double LocalPrice(float usd, std::string_view code) const;
  std::string FormatPrice(double localPrice, std::string_view code) const;

  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BuiltinTextAsset(assetName); }
};

// The store's side of a paid purchase.
struct StoreReceipt {
  std::string productId;
  std::string transactionId;
  std::string payload;    // the order id given to Purchase
  std::string storeData;  // what goes to validation
  LK_JSON_FIELDS(StoreReceipt, productId, transactionId, payload, storeData)
};

enum class StoreFailure : int32_t {
  None = 0,
  UserCancelled = 1,
  PurchasingUnavailable = 2,
  ProductUnavailable = 3,
  PaymentDeclined = 4,
  Unknown = 5
};

// The platform's store. A purchase stays unconfirmed (and is reported again by Unconfirmed after
// a restart) until ConfirmPendingPurchase.
class StoreProvider {
 public:
  struct LocalPrice {
    double amount = 0;
    std::string currency;
    std::string text;
  };
  virtual ~StoreProvider() = default;
  virtual void Initialize(const PurchaseSetting& catalogue, const CurrencyPriceSetting& currencies) = 0;
  virtual std::optional<LocalPrice> GetPrice(std::string_view productId) const = 0;
  // `done` runs once, from Update: the receipt of a paid purchase, or the failure.
  virtual void Purchase(std::string_view productId, std::string_view payload,
                        std::function<void(std::optional<StoreReceipt>, StoreFailure)> done) = 0;
  virtual void ConfirmPendingPurchase(std::string_view transactionId) = 0;
  virtual std::vector<StoreReceipt> Unconfirmed() const = 0;
  // The local signature check of a receipt (used when no validation address is set).
  virtual bool VerifyStoreData(std::string_view storeData) const = 0;
  virtual void Update() = 0;
};

// The simulated store: answers in the next Update as `nextAnswer` says (the test switch), signs
// its receipts with HMAC-MD5 under the configured key and keeps unconfirmed purchases in
// <data dir>/kUnconfirmedFile.
class LocalStore : public StoreProvider {
 public:
  enum class Answer { Pay, Cancel, Fail };
  static constexpr const char* kUnconfirmedFile = "local_store_unconfirmed.json";

  explicit LocalStore(std::string signingKey);
  void Initialize(const PurchaseSetting& catalogue, const CurrencyPriceSetting& currencies) override;
  std::optional<LocalPrice> GetPrice(std::string_view productId) const override;
  void Purchase(std::string_view productId, std::string_view payload,
                std::function<void(std::optional<StoreReceipt>, StoreFailure)> done) override;
  void ConfirmPendingPurchase(std::string_view transactionId) override;
  std::vector<StoreReceipt> Unconfirmed() const override { return unconfirmed_; }
  bool VerifyStoreData(std::string_view storeData) const override;
  void Update() override;

  // What every store made from now on answers first (the developer option of scripted runs).
  static inline Answer startAnswer = Answer::Pay;
  Answer nextAnswer = startAnswer;
  // The signed store data of a purchase (tests forge and check receipts with it).
  std::string Sign(const StoreReceipt& receipt) const;
  std::string Path() const;

 private:
  void Save() const;
  std::string key_;
  std::map<std::string, LocalPrice, std::less<>> prices_;
  std::vector<StoreReceipt> unconfirmed_;
  std::vector<std::function<void()>> due_;
  int64_t counter_ = 0;
};

class PurchaseManager {
 public:
  enum class OrderState : int32_t {
    None = 0,
    Waiting = 1,
    Complete = 2,
    Cancel = 3,
    Error = 4,
    ServerValidateFaile = 5
  };

  struct PurchaseOrder {
    std::string title;
    float price = 0;  // US dollars, as configured
    OrderState state = OrderState::None;
    std::vector<std::shared_ptr<PurchaseSetting::IReward>> goods;  // not stored
    std::string source;
    std::string productId;
    std::string transactionId;
    std::string orderId;  // given to the store as the payload; matches a receipt to its order
    // Not stored. Set by the handler of a completed order once its goods are credited and the save
    // holding them is handed over: the order is confirmed at the store and forgotten once that
    // save is on the disk.
    bool granted = false;
    // Not stored: the totals already count this order (it was validated before a restart).
    bool counted = false;
    LK_JSON_FIELDS(PurchaseOrder, title, price, state, source, productId, transactionId, orderId)
  };
  using OrderPtr = std::shared_ptr<PurchaseOrder>;

  // Preference keys.
  static constexpr const char* kPendingKey = "PurchasePendingOrders";
  static constexpr const char* kLastPurchaseTimeKey = "LastPurchaseTime";
  static constexpr const char* kFirstPurchaseTimeKey = "FirstPurchaseTime";
  static constexpr const char* kPurchaseCountKey = "PurchaseCount";
  static constexpr const char* kTotalPayByConfigPriceKey = "TotalPayByConfigPrice";
  // DB key, and a preference beside the count: the count, the total and the order's counted mark
  // reach the disk in one write of the preference store, so a kill never counts an order twice.
  static constexpr const char* kTotalPurchaseKey = "TotalPurchase";

  // `validationUrl` empty: the store's signature is checked locally.
  PurchaseManager(std::unique_ptr<StoreProvider> store, std::string validationUrl, std::string appId,
                  std::string exchangeRateUrl, double timeoutSeconds);

  // Initialises the store, fetches exchange rates, and validates what the store still reports
  // unconfirmed (recovery).
  void Prepare();
  // Starts one purchase; `onResult` runs once when the order ends.
  void BuyProduct(OrderPtr order, std::function<void(PurchaseOrder&)> onResult = {});
  // A fresh order for a catalogue product (title and price from the catalogue).
  static OrderPtr MakeOrder(std::string_view productId, std::string_view source = {});
  void Update();

  int32_t PurchaseCount() const { return purchaseCount_; }
  void SetPurchaseCount(int32_t count);
  float TotalPurchase() const { return totalPurchase_; }
  void SetTotalPurchase(float total);
  float TotalPayByConfigPrice() const { return totalPayByConfigPrice_; }
  engine::DateTime LastPurchaseTime() const { return lastPurchaseTime_; }
  bool IsEarlyPurchaseUser() const;
  // US dollars of a local amount: fetched rates first, else the currency-price record.
  double ToUsd(double amount, std::string_view currency) const;
  const std::map<std::string, double, std::less<>>& Rates() const { return rates_; }
  std::vector<PurchaseOrder> PendingOrders() const;
  StoreProvider& Store() { return *store_; }

  // Asked before recovered orders are handed out; empty: always.
  std::function<bool()> m_supplementCondition;

  engine::Event<void(PurchaseOrder&)> OnSupplement;
  engine::Event<void(PurchaseOrder&)> OnRefillOrder;
  engine::Event<void(PurchaseOrder&)> OnAfterBuySuccess;
  // Every outcome, with the store data (empty when there was no receipt); silent in developer mode.
  engine::Event<void(PurchaseOrder&, const std::string&)> OnBuyAnalytics;

 private:
  struct Recovered {
    OrderPtr order;
    bool refill = false;
  };
  void StorePending(const PurchaseOrder& order);
  // Puts the order into the pending list in memory; the caller saves the preference store.
  void SetPending(const PurchaseOrder& order);
  void RemovePending(std::string_view orderId);
  void Validate(OrderPtr order, StoreReceipt receipt, std::function<void(PurchaseOrder&)> onResult, bool recovered,
                bool refill);
  void End(OrderPtr order, const StoreReceipt* receipt, OrderState state, std::function<void(PurchaseOrder&)>& onResult,
           bool recovered, bool refill);
  void Complete(PurchaseOrder& order, const StoreReceipt& receipt);
  void ConfirmIfGranted(PurchaseOrder& order);
  void FetchRates();
  void Recover();

  std::unique_ptr<StoreProvider> store_;
  std::string validationUrl_, appId_, exchangeRateUrl_;
  double timeout_;
  bool prepared_ = false;
  int32_t purchaseCount_ = 0;
  float totalPurchase_ = 0;
  float totalPayByConfigPrice_ = 0;
  engine::DateTime lastPurchaseTime_;
  std::map<std::string, double, std::less<>> rates_;
  std::vector<Recovered> recovered_;
  std::shared_ptr<bool> alive_ = std::make_shared<bool>(true);

 public:
  ~PurchaseManager() { *alive_ = false; }
};

}  // namespace lk
