/*
 * Sells products through a StoreProvider and holds on to paid orders until their goods are saved.
 * BuyProduct stores a pending order and asks the store, Validate checks the receipt, and End
 * settles the outcome. A completed order is confirmed at the store and leaves the pending list
 * once the save with its goods is on the disk. At start, Recover matches the store's unconfirmed
 * receipts with the pending orders, and Update hands the completed ones out again. The order id
 * travels as the receipt's payload, which ties the store's list to the manager's.
 */
#include "services/purchase_manager.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <nlohmann/json.hpp>
#include <random>

#include "engine/clock.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/paths.h"
#include "engine/prefs.h"
#include "engine/web.h"
#include "framework/cloud_flag.h"
#include "framework/db.h"
#include "framework/json_template.h"
#include "framework/ks_json.h"
#include "services/kestrova_plugin.h"
#include "services/stored_ticks.h"

namespace lk {

namespace {

// Joins the UTC ticks, a counter and 32 random bits. The counter separates ids made within one
// tick; the random part separates processes, whose counters both start at 1. The longest result is
// 50 characters, so the buffer holds it.
std::string NewId(std::string_view prefix) {
  static std::mt19937_64 gen{std::random_device{}()};
  static uint64_t counter = 0;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%lld-%llu-%08llx", static_cast<long long>(engine::Clock::Get().UtcNow().Ticks()),
                static_cast<unsigned long long>(++counter), static_cast<unsigned long long>(gen() & 0xffffffffu));
  return std::string(prefix) + buf;
}

// Standard HMAC over MD5, returned as hex text. A key longer than the 64-byte block is replaced by
// its 16-byte digest, and a shorter one is padded with zero bytes.
std::string HmacMd5(std::string_view key, std::string_view message) {
  std::string k(key);
  if (k.size() > 64) {
    auto d = engine::Md5::Of(k);
    k.assign(reinterpret_cast<const char*>(d.data()), d.size());
  }
  k.resize(64, '\0');
  std::string ipad(64, '\0'), opad(64, '\0');
  for (size_t i = 0; i < 64; ++i) {
    ipad[i] = static_cast<char>(k[i] ^ 0x36);
    opad[i] = static_cast<char>(k[i] ^ 0x5c);
  }
  engine::Md5 inner;
  inner.Update(ipad);
  inner.Update(message);
  auto innerDigest = inner.Final();
  engine::Md5 outer;
  outer.Update(opad);
  // The outer hash takes the 16 raw digest bytes. Feeding it the hex text would give a different
  // signature.
  outer.Update(std::string_view(reinterpret_cast<const char*>(innerDigest.data()), innerDigest.size()));
  return engine::Md5::ToHex(outer.Final());
}

// Differences are collected over the whole length and not returned at the first one, so the time
// taken does not tell how much of a signature matched.
bool SameText(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  unsigned char diff = 0;
  for (size_t i = 0; i < a.size(); ++i) diff |= static_cast<unsigned char>(a[i] ^ b[i]);
  return diff == 0;
}

// The line feeds mark where one field ends: without them product "ab" with transaction "c" would
// sign like "a" with "bc". Sign and VerifyStoreData share this text, and changing its form would
// make receipts already kept on disk fail verification.
std::string SignedText(std::string_view productId, std::string_view transactionId, std::string_view payload) {
  std::string text(productId);
  text += '\n';
  text += transactionId;
  text += '\n';
  text += payload;
  return text;
}

const char* StateName(PurchaseManager::OrderState s) {
  switch (s) {
    case PurchaseManager::OrderState::None:
      return "None";
    case PurchaseManager::OrderState::Waiting:
      return "Waiting";
    case PurchaseManager::OrderState::Complete:
      return "Complete";
    case PurchaseManager::OrderState::Cancel:
      return "Cancel";
    case PurchaseManager::OrderState::Error:
      return "Error";
    case PurchaseManager::OrderState::ServerValidateFaile:
      return "ServerValidateFaile";
  }
  return "";
}

}  // namespace

// ---- Records --------------------------------------------------------------------------------------

const PurchaseSetting::Product* PurchaseSetting::Find(std::string_view productId) const {
  // With duplicate ids the first entry wins. The pointer leads into the record's own vector, so it
  // must not be kept once the record is replaced or the list changes.
  for (const auto& p : products)
    if (p.productId == productId) return &p;
  return nullptr;
}

const CurrencyPriceSetting::Currency* CurrencyPriceSetting::Find(std::string_view code) const {
  for (const auto& c : currencies)
    if (c.code == code) return &c;
  return nullptr;
}

double CurrencyPriceSetting::LocalPrice(float usd, std::string_view code) const {
  const Currency* c = Find(code);
  // An unknown currency or a rate of zero or less returns the dollar amount unrounded.
  if (!c || c->perUsd <= 0) return usd;
  // Scaling moves the last kept decimal next to the point before rounding. With 2 decimals, 4.99
  // dollars at 0.9 is 4.491, scaled 449.1, rounded 449, giving 4.49. With 0 decimals, 0.99 at 150
  // is 148.5 and becomes 149.
  const double scale = std::pow(10.0, c->decimals < 0 ? 0 : c->decimals);
  return std::round(usd * c->perUsd * scale) / scale;
}

std::string CurrencyPriceSetting::FormatPrice(double localPrice, std::string_view code) const {
  const Currency* c = Find(code);
  const int decimals = c ? (c->decimals < 0 ? 0 : c->decimals) : 2;
  char buf[64];
  std::snprintf(buf, sizeof buf, "%.*f", decimals, localPrice);
  // A known currency puts its symbol directly before the number; an unknown one shows its code and
  // a space with two decimals, such as "XYZ 4.99".
  return (c ? c->symbol : std::string(code) + " ") + buf;
}

// ---- Local store ----------------------------------------------------------------------------------

LocalStore::LocalStore(std::string signingKey) : key_(std::move(signingKey)) {}

std::string LocalStore::Path() const { return engine::Paths::Join(engine::Paths::DataDir(), kUnconfirmedFile); }

void LocalStore::Initialize(const PurchaseSetting& catalogue, const CurrencyPriceSetting& currencies) {
  prices_.clear();
  for (const auto& p : catalogue.products) {
    LocalPrice price;
    price.currency = currencies.storeCurrency.empty() ? "USD" : currencies.storeCurrency;
    price.amount = currencies.LocalPrice(p.price, price.currency);
    price.text = currencies.FormatPrice(price.amount, price.currency);
    // emplace keeps the first price of a repeated product id, in step with PurchaseSetting::Find.
    prices_.emplace(p.productId, std::move(price));
  }
  unconfirmed_.clear();
  // A copy counts only when its receipts read: a damaged file must not hide the paid purchases its
  // backup still holds.
  std::vector<StoreReceipt> read;
  std::string why;
  auto text = engine::DurableFile::ReadFirstGood(Path(), [&](const std::string& t) {
    try {
      auto list = KsJson::FromEngineJson<JsonTemplate<StoreReceipt>>(t);
      if (!list) {
        why = "the file is blank";
        return false;
      }
      // Assigned only after the whole list has parsed, so a rejected copy leaves none of its
      // receipts behind.
      read = std::move(list->values);
      return true;
    } catch (const std::exception& e) {
      why = e.what();
      return false;
    }
  });
  // `why` is set only when a copy was examined and rejected. With no copy to examine, as at a
  // first start, nothing is logged.
  if (text)
    unconfirmed_ = std::move(read);
  else if (!why.empty())
    engine::Log::Error("Local store: unconfirmed purchases unreadable: " + why);
}

std::optional<StoreProvider::LocalPrice> LocalStore::GetPrice(std::string_view productId) const {
  auto it = prices_.find(productId);
  if (it == prices_.end()) return std::nullopt;
  return it->second;
}

// The signature covers product, transaction and payload, so those must be filled in before the
// call. The "Store" field is not part of the signed text.
std::string LocalStore::Sign(const StoreReceipt& r) const {
  nlohmann::ordered_json j;
  j["Store"] = "LocalStore";
  j["productId"] = r.productId;
  j["transactionId"] = r.transactionId;
  j["payload"] = r.payload;
  j["signature"] = HmacMd5(key_, SignedText(r.productId, r.transactionId, r.payload));
  return j.dump();
}

bool LocalStore::VerifyStoreData(std::string_view storeData) const {
  auto j = nlohmann::json::parse(storeData, nullptr, false);
  if (j.is_discarded() || !j.is_object()) return false;
  // The types are checked first because get<std::string> throws on a value that is not a string.
  for (const char* k : {"productId", "transactionId", "payload", "signature"})
    if (!j.contains(k) || !j[k].is_string()) return false;
  // Without a key no receipt verifies, although Sign still produces one.
  if (key_.empty()) return false;
  const std::string expected =
      HmacMd5(key_, SignedText(j["productId"].get<std::string>(), j["transactionId"].get<std::string>(),
                               j["payload"].get<std::string>()));
  return SameText(expected, j["signature"].get<std::string>());
}

void LocalStore::Save() const {
  JsonTemplate<StoreReceipt> list;
  list.values = unconfirmed_;
  engine::DurableFile::Write(Path(), KsJson::ToEngineJson(list));
}

// Each outcome is queued in due_ and reported by Update, so `done` does not run before this call
// has returned. An unknown product is refused before nextAnswer is looked at.
void LocalStore::Purchase(std::string_view productId, std::string_view payload,
                          std::function<void(std::optional<StoreReceipt>, StoreFailure)> done) {
  if (!prices_.count(productId)) {
    due_.push_back([done = std::move(done)] { done(std::nullopt, StoreFailure::ProductUnavailable); });
    return;
  }
  switch (nextAnswer) {
    case Answer::Cancel:
      due_.push_back([done = std::move(done)] { done(std::nullopt, StoreFailure::UserCancelled); });
      return;
    case Answer::Fail:
      due_.push_back([done = std::move(done)] { done(std::nullopt, StoreFailure::PaymentDeclined); });
      return;
    case Answer::Pay:
      break;
  }
  StoreReceipt receipt;
  receipt.productId = std::string(productId);
  receipt.transactionId = NewId("LS");
  // The payload is the buyer's order id; it comes back in the receipt and lets Recover find the
  // order after a restart.
  receipt.payload = std::string(payload);
  receipt.storeData = Sign(receipt);
  // Paid: kept until confirmed, so a process that ends now finds it at the next start.
  unconfirmed_.push_back(receipt);
  Save();
  due_.push_back([done = std::move(done), receipt] { done(receipt, StoreFailure::None); });
}

void LocalStore::ConfirmPendingPurchase(std::string_view transactionId) {
  const size_t before = unconfirmed_.size();
  std::erase_if(unconfirmed_, [&](const StoreReceipt& r) { return r.transactionId == transactionId; });
  // Confirming an id that is not in the list costs no disk write.
  if (unconfirmed_.size() != before) Save();
}

void LocalStore::Update() {
  if (due_.empty()) return;
  // Moved out first, because an answer may start another purchase and push into due_; that one is
  // answered at the next Update.
  auto due = std::move(due_);
  due_.clear();
  for (auto& fn : due) fn();
}

// ---- Manager --------------------------------------------------------------------------------------

PurchaseManager::PurchaseManager(std::unique_ptr<StoreProvider> store, std::string validationUrl, std::string appId,
                                 std::string exchangeRateUrl, double timeoutSeconds)
    : store_(std::move(store)),
      validationUrl_(std::move(validationUrl)),
      appId_(std::move(appId)),
      exchangeRateUrl_(std::move(exchangeRateUrl)),
      timeout_(timeoutSeconds) {
  auto& prefs = engine::Prefs::Get();
  purchaseCount_ = prefs.GetInt(kPurchaseCountKey, 0);
  // The preference is the newer when the process ended before the save caught up with it; the
  // save's is the newer when it came from the cloud.
  totalPurchase_ = std::max(DB::GetFloat(kTotalPurchaseKey, 0), prefs.GetFloat(kTotalPurchaseKey, 0));
  totalPayByConfigPrice_ = prefs.GetFloat(kTotalPayByConfigPriceKey, 0);
  int64_t ticks = 0;
  // A missing or unreadable time leaves lastPurchaseTime_ at its default.
  if (ParseStoredTicks(prefs.GetString(kLastPurchaseTimeKey, ""), ticks))
    lastPurchaseTime_ = engine::DateTime(ticks, engine::DateTimeKind::Local);
}

// A product absent from the catalogue still gets an order, with no title or price set. Recover
// depends on this for receipts whose product is no longer listed.
PurchaseManager::OrderPtr PurchaseManager::MakeOrder(std::string_view productId, std::string_view source) {
  auto order = std::make_shared<PurchaseOrder>();
  order->productId = std::string(productId);
  order->source = std::string(source);
  order->orderId = NewId("O");
  const PurchaseSetting::Product* p = PurchaseSetting::Instance ? PurchaseSetting::Instance->Find(productId) : nullptr;
  if (p) {
    order->title = p->title;
    order->price = p->price;
  }
  return order;
}

void PurchaseManager::Prepare() {
  if (prepared_) return;
  // Guards against a second Recover, which would put the same receipts through validation again.
  prepared_ = true;
  static const PurchaseSetting kNoProducts;
  static const CurrencyPriceSetting kNoCurrencies;
  store_->Initialize(PurchaseSetting::Instance ? *PurchaseSetting::Instance : kNoProducts,
                     CurrencyPriceSetting::Instance ? *CurrencyPriceSetting::Instance : kNoCurrencies);
  FetchRates();
  // Has to follow Initialize, which is where the local store reads its unconfirmed receipts. The
  // exchange rates may still be on their way, in which case ToUsd falls back to the currency
  // record.
  Recover();
}

// The list is parsed from the preference at each call and has no copy in memory, so the methods
// that change it read, edit and write the whole text.
std::vector<PurchaseManager::PurchaseOrder> PurchaseManager::PendingOrders() const {
  const std::string text = engine::Prefs::Get().GetString(kPendingKey, "");
  if (text.empty()) return {};
  try {
    auto list = KsJson::FromEngineJson<JsonTemplate<PurchaseOrder>>(text);
    if (list) return std::move(list->values);
  } catch (const std::exception& e) {
    engine::Log::Error(std::string("Pending purchase orders unreadable: ") + e.what());
  }
  return {};
}

void PurchaseManager::StorePending(const PurchaseOrder& order) {
  SetPending(order);
  engine::Prefs::Get().Save();
}

// Replaces the entry with the same order id or adds a new one. Saving is left to the caller, so
// Complete can put the order and the totals into one write.
void PurchaseManager::SetPending(const PurchaseOrder& order) {
  JsonTemplate<PurchaseOrder> list;
  list.values = PendingOrders();
  bool replaced = false;
  for (auto& o : list.values)
    if (o.orderId == order.orderId) {
      o = order;
      replaced = true;
    }
  if (!replaced) list.values.push_back(order);
  engine::Prefs::Get().SetString(kPendingKey, KsJson::ToEngineJson(list));
}

void PurchaseManager::RemovePending(std::string_view orderId) {
  JsonTemplate<PurchaseOrder> list;
  list.values = PendingOrders();
  const size_t before = list.values.size();
  std::erase_if(list.values, [&](const PurchaseOrder& o) { return o.orderId == orderId; });
  if (list.values.size() == before) return;
  auto& prefs = engine::Prefs::Get();
  if (list.values.empty())
    prefs.DeleteKey(kPendingKey);
  else
    prefs.SetString(kPendingKey, KsJson::ToEngineJson(list));
  prefs.Save();
}

void PurchaseManager::Recover() {
  std::vector<PurchaseOrder> pending = PendingOrders();
  for (const StoreReceipt& receipt : store_->Unconfirmed()) {
    OrderPtr order;
    bool refill = true;
    for (auto it = pending.begin(); it != pending.end(); ++it) {
      // The order id in the payload or the transaction id may match. The tests for empty text
      // matter: two blank ids would otherwise tie a receipt to an unrelated order.
      if ((!receipt.payload.empty() && it->orderId == receipt.payload) ||
          (!it->transactionId.empty() && it->transactionId == receipt.transactionId)) {
        order = std::make_shared<PurchaseOrder>(std::move(*it));
        // Must be read before the state is reset to Waiting below. A stored Complete means an
        // earlier process already added this order to the totals, so End must not add it again.
        order->counted = order->state == OrderState::Complete;
        pending.erase(it);
        // A stored order was found, so Update reports it through OnSupplement; an order rebuilt
        // from the receipt alone goes to OnRefillOrder.
        refill = false;
        break;
      }
    }
    if (!order) {
      order = MakeOrder(receipt.productId);
      // Takes back the original order id, so the order is stored and removed under the id the
      // receipt carries.
      if (!receipt.payload.empty()) order->orderId = receipt.payload;
      if (order->title.empty()) order->title = receipt.productId;
    }
    order->transactionId = receipt.transactionId;
    order->state = OrderState::Waiting;
    Validate(order, receipt, {}, true, refill);
  }
  // What is left was never paid (the process ended before the store charged) or was already
  // confirmed and granted: nothing to hand out.
  for (const auto& o : pending) {
    engine::Log::Info("Pending order without a paid purchase dropped: " + o.productId);
    RemovePending(o.orderId);
  }
}

void PurchaseManager::BuyProduct(OrderPtr order, std::function<void(PurchaseOrder&)> onResult) {
  if (!order) return;
  if (order->orderId.empty()) order->orderId = NewId("O");
  const PurchaseSetting::Product* product =
      PurchaseSetting::Instance ? PurchaseSetting::Instance->Find(order->productId) : nullptr;
  if (!prepared_ || !product) {
    engine::Log::Error("Purchase of " + order->productId +
                       (prepared_ ? " refused: unknown product" : " refused: store not ready"));
    End(order, nullptr, OrderState::Error, onResult, false, false);
    return;
  }
  // Title and price come from the catalogue only where the caller left them blank.
  if (order->title.empty()) order->title = product->title;
  if (order->price <= 0) order->price = product->price;
  order->state = OrderState::Waiting;
  // Stored before the store can charge. If the process ends after payment, Recover then finds the
  // order with its source and price and need not rebuild it.
  StorePending(*order);
  store_->Purchase(order->productId, order->orderId,
                   [this, alive = alive_, order, onResult = std::move(onResult)](std::optional<StoreReceipt> receipt,
                                                                                 StoreFailure failure) mutable {
                     if (!*alive) return;
                     if (!receipt) {
                       End(order, nullptr,
                           failure == StoreFailure::UserCancelled ? OrderState::Cancel : OrderState::Error, onResult,
                           false, false);
                       return;
                     }
                     // Stored again with the transaction id, which gives Recover a second way to
                     // match the receipt.
                     order->transactionId = receipt->transactionId;
                     StorePending(*order);
                     Validate(order, *receipt, std::move(onResult), false, false);
                   });
}

// Without an address the store checks the receipt itself and End runs before this returns;
// otherwise End runs when the server answers. The receipt is taken by value because the request
// may outlast the caller's copy.
void PurchaseManager::Validate(OrderPtr order, StoreReceipt receipt, std::function<void(PurchaseOrder&)> onResult,
                               bool recovered, bool refill) {
  if (validationUrl_.empty()) {
    const bool ok = store_->VerifyStoreData(receipt.storeData);
    End(order, &receipt, ok ? OrderState::Complete : OrderState::ServerValidateFaile, onResult, recovered, refill);
    return;
  }
  nlohmann::json body{{"storedata", receipt.storeData}, {"appid", appId_}};
  auto request = engine::WebRequest::Post(validationUrl_, body.dump(), "application/json");
  request->SetTimeout(timeout_);
  request->SetCompleted([this, alive = alive_, order, receipt, onResult = std::move(onResult), recovered,
                         refill](engine::WebRequest& r) mutable {
    if (!*alive) return;
    // Error is the starting state, so a missing or unreadable answer keeps the paid order pending
    // for the next start. Only a readable code is final.
    OrderState state = OrderState::Error;
    if (r.result() != engine::WebResult::Success) {
      engine::Log::Error("Receipt validation got no answer (" + r.error() + "); the paid order stays pending");
    } else {
      auto j = nlohmann::json::parse(r.text(), nullptr, false);
      if (j.is_discarded() || !j.is_object() || !j.contains("code") || !j["code"].is_number_integer()) {
        engine::Log::Error("Receipt validation answer unreadable; the paid order stays pending");
      } else {
        // Code 0 accepts the receipt and any other integer refuses it. A code sent as text, "0",
        // was already treated as unreadable above.
        state = j["code"].get<int64_t>() == 0 ? OrderState::Complete : OrderState::ServerValidateFaile;
      }
    }
    End(order, &receipt, state, onResult, recovered, refill);
  });
  request->SendWebRequest();
}

// Every order finishes here. `receipt` is null when nothing was paid, and must be present for
// Complete and ServerValidateFaile, which read it. The stored state is settled before callbacks
// run, so a process that ends inside one leaves a record Recover can use.
void PurchaseManager::End(OrderPtr order, const StoreReceipt* receipt, OrderState state,
                          std::function<void(PurchaseOrder&)>& onResult, bool recovered, bool refill) {
  order->state = state;
  switch (state) {
    case OrderState::Complete:
      order->transactionId = receipt->transactionId;
      // A recovered order may have been counted by an earlier process; only an uncounted one goes
      // into the totals.
      if (!order->counted)
        Complete(*order, *receipt);
      else if (DB::GetFloat(kTotalPurchaseKey, 0) < totalPurchase_)
        // Counted by an earlier process whose save did not follow its preference store: the save
        // gets the total too, written with the order's goods.
        DB::SetFloat(kTotalPurchaseKey, totalPurchase_);
      order->counted = true;
      // Kept, as validated, until its goods are granted and saved (a restart hands it out again).
      StorePending(*order);
      break;
    case OrderState::ServerValidateFaile:
      // A refused receipt would be refused again at every start: it is closed at the store.
      store_->ConfirmPendingPurchase(receipt->transactionId);
      RemovePending(order->orderId);
      break;
    case OrderState::Error:
      // A paid order whose validation got no answer stays pending and unconfirmed.
      if (!receipt) RemovePending(order->orderId);
      break;
    // Reached by a cancelled purchase, which has nothing to recover.
    default:
      RemovePending(order->orderId);
      break;
  }
  engine::Log::Info(std::string("Purchase ") + order->productId + " ended " + StateName(state));
  if (recovered) {
    // Held for Update, since recovery runs inside Prepare, when the game may not yet be ready to
    // hand out goods. Other recovered outcomes reach only the log and the analytics event.
    if (state == OrderState::Complete) recovered_.push_back({order, refill});
  } else {
    // Called for failures too. On success it has to set `granted` before it returns, because
    // ConfirmIfGranted tests that flag right after; OnAfterBuySuccess comes too late for it.
    if (onResult) onResult(*order);
    if (state == OrderState::Complete) {
      ConfirmIfGranted(*order);
      OnAfterBuySuccess.Invoke(*order);
    }
  }
  if (!KestrovaPlugin::DevelopMode) OnBuyAnalytics.Invoke(*order, receipt ? receipt->storeData : std::string());
}

void PurchaseManager::Complete(PurchaseOrder& order, const StoreReceipt& receipt) {
  const PurchaseSetting::Product* product =
      PurchaseSetting::Instance ? PurchaseSetting::Instance->Find(order.productId) : nullptr;
  const float configured = product ? product->price : order.price;
  double usd = configured;
  // Two totals are kept: this one follows the store's local price, the other the configured price.
  // A 4.99 product sold at 4.49 with a rate of 0.9 adds about 4.989 here and 4.99 there.
  if (auto price = store_->GetPrice(order.productId)) usd = ToUsd(price->amount, price->currency);
  ++purchaseCount_;
  totalPurchase_ += static_cast<float>(usd);
  totalPayByConfigPrice_ += configured;
  lastPurchaseTime_ = engine::Clock::Get().Now();
  auto& prefs = engine::Prefs::Get();
  // Written once and then left alone, because IsEarlyPurchaseUser measures from the first
  // purchase.
  if (!prefs.HasKey(kFirstPurchaseTimeKey))
    prefs.SetString(kFirstPurchaseTimeKey, std::to_string(lastPurchaseTime_.Ticks()));
  prefs.SetString(kLastPurchaseTimeKey, std::to_string(lastPurchaseTime_.Ticks()));
  prefs.SetInt(kPurchaseCountKey, purchaseCount_);
  prefs.SetFloat(kTotalPayByConfigPriceKey, totalPayByConfigPrice_);
  prefs.SetFloat(kTotalPurchaseKey, totalPurchase_);
  // The order, now Complete, is its counted mark at the next start: one write with the totals.
  SetPending(order);
  prefs.Save();
  // The preferences are already saved. If the process ends before the game save follows, the
  // constructor takes the larger total and End copies it over when the order is recovered.
  DB::SetFloat(kTotalPurchaseKey, totalPurchase_);
  DB::Save();
}

void PurchaseManager::SetPurchaseCount(int32_t count) {
  purchaseCount_ = count;
  // Sets the preference without saving it; a later Save writes it out.
  engine::Prefs::Get().SetInt(kPurchaseCountKey, count);
}

// Both stores must change together. The constructor takes the larger of the two, so lowering only
// one would bring the old total back at the next start.
void PurchaseManager::SetTotalPurchase(float total) {
  totalPurchase_ = total;
  engine::Prefs::Get().SetFloat(kTotalPurchaseKey, total);
  DB::SetFloat(kTotalPurchaseKey, total);
}

bool PurchaseManager::IsEarlyPurchaseUser() const {
  if (purchaseCount_ < 1) return false;
  int64_t ticks = 0;
  if (!ParseStoredTicks(engine::Prefs::Get().GetString(kFirstPurchaseTimeKey, ""), ticks)) return false;
  const engine::DateTime first(ticks, engine::DateTimeKind::Local);
  const int days = (first.Date() - KestrovaPlugin::RegisterTime.Date()).Days();
  // Counts calendar days after registration, leaving out the registration day. With a limit of 15
  // and registration on the 1st, a first purchase on the 1st gives 0 and fails, the 2nd to the
  // 16th pass, and the 17th gives 16 and fails.
  return days > 0 && days <= CloudFlag::GetInt("PurchaseLimitDay", 15);
}

// Rates are units per dollar, so the amount is divided: 4.50 at 0.9 is 5 dollars. A fetched rate
// goes before the currency record, and without either the amount is returned as it is.
double PurchaseManager::ToUsd(double amount, std::string_view currency) const {
  if (currency.empty() || currency == "USD") return amount;
  auto it = rates_.find(currency);
  if (it != rates_.end() && it->second > 0) return amount / it->second;
  if (CurrencyPriceSetting::Instance)
    if (const auto* c = CurrencyPriceSetting::Instance->Find(currency); c && c->perUsd > 0) return amount / c->perUsd;
  engine::Log::Error("No exchange rate for " + std::string(currency) + "; the amount is counted as dollars");
  return amount;
}

void PurchaseManager::FetchRates() {
  if (exchangeRateUrl_.empty()) return;
  auto request = engine::WebRequest::Get(exchangeRateUrl_);
  request->SetTimeout(timeout_);
  request->SetCompleted([this, alive = alive_](engine::WebRequest& r) {
    // The answer may arrive after the manager is gone; the captured flag is a shared copy and can
    // still be read then.
    if (!*alive) return;
    if (r.result() != engine::WebResult::Success) {
      engine::Log::Error("Exchange rates unavailable (" + r.error() + "); the currency-price record is used");
      return;
    }
    auto j = nlohmann::json::parse(r.text(), nullptr, false);
    if (j.is_discarded() || !j.is_object() || !j.contains("rates") || !j["rates"].is_object()) {
      engine::Log::Error("Exchange rates unreadable; the currency-price record is used");
      return;
    }
    // Entries that are not positive numbers are skipped, which leaves their currencies to the
    // record and keeps zero out of ToUsd's division.
    for (const auto& [code, rate] : j["rates"].items())
      if (rate.is_number() && rate.get<double>() > 0) rates_[code] = rate.get<double>();
  });
  request->SendWebRequest();
}

void PurchaseManager::Update() {
  // The store goes first and in each frame, so new purchases are answered even while recovered
  // orders wait for their condition.
  store_->Update();
  if (recovered_.empty()) return;
  // With no condition set, recovered orders go out at the first Update. While it is false they
  // stay in recovered_.
  if (m_supplementCondition && !m_supplementCondition()) return;
  auto recovered = std::move(recovered_);
  recovered_.clear();
  for (auto& r : recovered) {
    if (r.refill)
      OnRefillOrder.Invoke(*r.order);
    else
      OnSupplement.Invoke(*r.order);
    // The handler above must have set `granted` by now; otherwise the order stays unconfirmed and
    // comes back at the next start.
    ConfirmIfGranted(*r.order);
  }
}

void PurchaseManager::ConfirmIfGranted(PurchaseOrder& order) {
  if (!order.granted) {
    engine::Log::Error("Purchase " + order.productId + " (transaction " + order.transactionId +
                       ") is paid but not granted yet; it stays pending for the next start");
    return;
  }
  // The save holding the goods was only handed to the writer: the store hears of the order once it
  // is on the disk, so a process killed before that finds the order again at the next start.
  DB::WhenSaved([this, alive = alive_, productId = order.productId, transactionId = order.transactionId,
                 orderId = order.orderId](bool saved) {
    if (!*alive) return;
    if (!saved) {
      engine::Log::Error("The save holding purchase " + productId + " (transaction " + transactionId +
                         ") did not reach the disk; it stays pending for the next start");
      return;
    }
    // The store is told first. If the process ends between the two steps, the leftover order has
    // no receipt and Recover drops it. The other way round, a receipt without an order would be
    // handed out again as a refill.
    store_->ConfirmPendingPurchase(transactionId);
    RemovePending(orderId);
  });
}

}  // namespace lk
