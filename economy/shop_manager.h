// The entry for every paid order. A shop button sets the purchase source and calls Buy; the
// order's goods come from the shop record; on Complete every good is credited under the product's
// source tag, the reward popup plays, the profile is saved and "ON_SHOP_REFRESH" goes out (the
// cloud save forces its upload from the purchase manager's after-buy event). Orders found paid
// after a restart arrive through OnSupplement and OnRefillOrder.
//
// Every granted transaction is kept (DB "ShopGrantedTransactions"), so an order the store
// delivers twice is granted once.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "services/purchase_manager.h"

namespace lk {

class ShopManager {
 public:
  using PurchaseOrder = PurchaseManager::PurchaseOrder;
  using OrderState = PurchaseManager::OrderState;

  // One good of an order: a reward of the game.
  class ShopGoods : public PurchaseSetting::IReward {
   public:
    explicit ShopGoods(std::shared_ptr<MergeReward> r) : reward(std::move(r)) {}
    std::shared_ptr<MergeReward> reward;
  };

  static constexpr const char* kGrantedKey = "ShopGrantedTransactions";
  static constexpr const char* kValidateFailPurchaseKey = "ServerValidateFailePurchaseId";
  static constexpr const char* kValidateFailTransactionKey = "ServerValidateFaileTransactionId";
  static constexpr size_t kGrantedKept = 256;

  static inline ShopManager* Instance = nullptr;

  // Subscribes to the purchase manager's recovery events when there is one.
  ShopManager();
  ~ShopManager();
  ShopManager(const ShopManager&) = delete;
  ShopManager& operator=(const ShopManager&) = delete;

  // Starts the order of a shop product; `source` is the purchase source of the analytics. False
  // when the order ended before the store (unknown product, no store): `onResult` has run then.
  bool Buy(std::string_view productId, std::string_view source, std::function<void(PurchaseOrder&)> onResult = {});
  void OnSupplement(PurchaseOrder& order);
  void OnRefillOrder(PurchaseOrder& order);

  // Whether a product may be ordered now. The limited offers (the starter, novice, energy and
  // weekly gifts and the battle-pass ticket) are not once sold out for good or for the day.
  static bool ForSale(std::string_view productId);
  // An offer with a limit: it sells one order at a time.
  static bool IsLimited(std::string_view productId);

  // The goods of a product as order goods; empty for an unknown product.
  static std::vector<std::shared_ptr<PurchaseSetting::IReward>> BuildGoods(std::string_view productId);
  static bool WasGranted(std::string_view transactionId);

 private:
  void OnResult(PurchaseOrder& order);
  // Credits the order unless its transaction was granted already.
  void Grant(PurchaseOrder& order);
  static void RememberGranted(const std::string& transactionId);

  // Limited offers with an order at the store: a second tap does not order them again.
  std::set<std::string, std::less<>> m_ordering;
  PurchaseManager* m_subscribed = nullptr;
  uint64_t m_supplementHandle = 0, m_refillHandle = 0;
};

}  // namespace lk
