#include "economy/shop_manager.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "economy/battle_pass_manager.h"
#include "economy/economy_seams.h"
#include "economy/economy_settings.h"
#include "economy/offer_managers.h"
#include "economy/piggy_bank_manager.h"
#include "engine/log.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/localization_manager.h"
#include "framework/message_center.h"
#include "framework/message_name.h"
#include "services/kestrova_plugin.h"
#include "ui/discount_group.h"

namespace lk {

namespace {
constexpr const char* kTag = "ShopManager";

const ShopSettingData::ShopProduct* FindProduct(std::string_view productId) {
  return ShopSettingData::Instance ? ShopSettingData::Instance->Find(productId) : nullptr;
}

// An order that ends before it reaches the store: the caller hears of it as of any other end.
bool EndBeforeTheStore(std::string_view productId, std::string_view source, PurchaseManager::OrderState state,
                       const std::function<void(PurchaseManager::PurchaseOrder&)>& onResult) {
  PurchaseManager::PurchaseOrder ended;
  ended.productId = std::string(productId);
  ended.source = std::string(source);
  ended.state = state;
  if (onResult) onResult(ended);
  return false;
}

// The tip's text key when the player's diamonds or coins cannot take the whole of what the product
// credits of them; nullptr when they can.
const char* BalanceFull(const ShopSettingData::ShopProduct& product) {
  const IEconomyProfile* profile = Seam<IEconomyProfile>::Find();
  if (!profile) return nullptr;
  int64_t diamonds = 0, coins = 0;
  for (const auto& r : product.goods) {
    if (!r || r->count <= 0) continue;
    if (r->type == MergeReward::RewardType::Diamond) diamonds += r->count;
    if (r->type == MergeReward::RewardType::Coin) coins += r->count;
  }
  // The piggy bank pays what it holds.
  if (product.section == "PiggyBank" && PiggyBankManager::Instance && PiggyBankManager::Instance->CurrentData)
    diamonds += std::max(PiggyBankManager::Instance->CurrentData->diamonds, 0);
  constexpr int64_t kMost = std::numeric_limits<int32_t>::max();
  if (diamonds > 0 && profile->Diamond() + diamonds > kMost) return "UIShopView_FullDiamondTip";
  if (coins > 0 && profile->Coin() + coins > kMost) return "UIShopView_FullCoinTip";
  return nullptr;
}

// The player hears that an order ended unpaid: cancelled at the store, or failed there, at the
// receipt check or before the store was reached. Nothing was credited, so the box only informs.
void TellUnpaid(PurchaseManager::OrderState state) {
  using L = LocalizationManager;
  const bool cancelled = state == PurchaseManager::OrderState::Cancel;
  IMessageBox* box = Seam<IMessageBox>::Find();
  if (!box) return;
  if (cancelled)
    box->ShowMessage(L::GetLocalizationStr("Purchase_TipTitle_Canceled"),
                     L::GetLocalizationStr("Purchase_Tip_Canceled"));
  else
    box->ShowMessage(L::GetLocalizationStr("Purchase_TipTitle_Error"), L::GetLocalizationStr("Purchase_Tip_Error"));
}
}  // namespace

ShopManager::ShopManager() {
  if (Instance) throw std::runtime_error("重复的单例：ShopManager");
  Instance = this;
  if (PurchaseManager* pm = KestrovaPlugin::purchase.get()) {
    m_subscribed = pm;
    m_supplementHandle = pm->OnSupplement.Add([this](PurchaseOrder& o) { OnSupplement(o); });
    m_refillHandle = pm->OnRefillOrder.Add([this](PurchaseOrder& o) { OnRefillOrder(o); });
  }
}

ShopManager::~ShopManager() {
  if (m_subscribed && KestrovaPlugin::purchase.get() == m_subscribed) {
    m_subscribed->OnSupplement.Remove(m_supplementHandle);
    m_subscribed->OnRefillOrder.Remove(m_refillHandle);
  }
  if (Instance == this) Instance = nullptr;
}

std::vector<std::shared_ptr<PurchaseSetting::IReward>> ShopManager::BuildGoods(std::string_view productId) {
  std::vector<std::shared_ptr<PurchaseSetting::IReward>> goods;
  if (const auto* p = FindProduct(productId))
    for (const auto& r : p->goods)
      if (r) goods.push_back(std::make_shared<ShopGoods>(r->Copy()));
  return goods;
}

bool ShopManager::IsLimited(std::string_view productId) {
  if (productId.empty()) return false;
  if (StartGiftSettingData::Instance && productId == StartGiftSettingData::Instance->productId) return true;
  if (EnergyGiftSettingData::Instance && productId == EnergyGiftSettingData::Instance->productId) return true;
  if (ShopSettingData::Instance &&
      (productId == ShopSettingData::Instance->noviceGiftId || productId == ShopSettingData::Instance->battlePassId))
    return true;
  if (WeeklyGiftSettingData::Instance)
    for (const auto& g : WeeklyGiftSettingData::Instance->gifts)
      if (g.productId == productId) return true;
  return false;
}

bool ShopManager::ForSale(std::string_view productId) {
  if (!IsLimited(productId)) return true;
  if (StartGiftSettingData::Instance && productId == StartGiftSettingData::Instance->productId &&
      !StartGiftManager::CanBuy())
    return false;
  if (EnergyGiftSettingData::Instance && productId == EnergyGiftSettingData::Instance->productId &&
      !EnergyGiftManager::CanBuy())
    return false;
  if (ShopSettingData::Instance) {
    if (productId == ShopSettingData::Instance->noviceGiftId && !ShopSettingData::Instance->IsNoviceGiftActive())
      return false;
    if (productId == ShopSettingData::Instance->battlePassId && BattlePassManager::IsPaidUser()) return false;
  }
  if (WeeklyGiftSettingData::Instance)
    for (const auto& g : WeeklyGiftSettingData::Instance->gifts) {
      if (g.productId != productId) continue;
      // Only today's gift, once a day.
      const auto* today = WeeklyGiftManager::Instance ? WeeklyGiftManager::Instance->TodayGift() : nullptr;
      return WeeklyGiftManager::IsActive() && today && today->productId == productId &&
             !WeeklyGiftManager::Instance->BoughtToday();
    }
  return true;
}

bool ShopManager::Buy(std::string_view productId, std::string_view source,
                      std::function<void(PurchaseOrder&)> onResult) {
  const bool limited = IsLimited(productId);
  if (limited && (m_ordering.count(productId) || !ForSale(productId))) {
    // A second tap while the order runs, or an offer window still on screen after its sale.
    GameDebug::Log(kTag, std::string("order of ") + std::string(productId) +
                             (m_ordering.count(productId) ? " refused: an order of it is under way"
                                                          : " refused: the offer is no longer for sale"));
    return EndBeforeTheStore(productId, source, OrderState::Cancel, onResult);
  }
  const auto* product = FindProduct(productId);
  PurchaseManager* pm = KestrovaPlugin::purchase.get();
  if (!product || !pm) {
    GameDebug::LogError(kTag, std::string("order of ") + std::string(productId) +
                                  (product ? " refused: no purchase service" : " refused: not a shop product"));
    TellUnpaid(OrderState::Error);
    return EndBeforeTheStore(productId, source, OrderState::Error, onResult);
  }
  if (const char* full = BalanceFull(*product)) {
    // The balance stops at its largest value: the store would charge for goods nothing credits.
    engine::Log::Warning(GameDebug::Format(kTag, std::string("order of ") + std::string(productId) +
                                                     " refused before the store: the balance cannot hold its goods"));
    if (IGameTips* tips = Seam<IGameTips>::Find()) tips->ShowTips(LocalizationManager::GetLocalizationStr(full));
    return EndBeforeTheStore(productId, source, OrderState::Cancel, onResult);
  }
  if (Seam<IEconomyProfile>::Find()) Seam<IEconomyProfile>::Find()->SetPurchaseSource(source);
  // A discount user is charged the discounted price the windows show.
  const std::string& storeId = product->StoreId(DiscountUserQuery::Get());
  auto order = PurchaseManager::MakeOrder(storeId, source);
  order->goods = BuildGoods(storeId);
  if (limited) m_ordering.insert(std::string(productId));
  pm->BuyProduct(order, [this, limited, id = std::string(productId), onResult = std::move(onResult)](PurchaseOrder& o) {
    if (limited) m_ordering.erase(id);
    OnResult(o);
    if (onResult) onResult(o);
  });
  return true;
}

void ShopManager::OnResult(PurchaseOrder& order) {
  switch (order.state) {
    case OrderState::Complete:
      Grant(order);
      break;
    case OrderState::ServerValidateFaile:
      DB::SetString(kValidateFailPurchaseKey, order.productId);
      DB::SetString(kValidateFailTransactionKey, order.transactionId);
      GameDebug::LogError(kTag, "receipt of " + order.productId + " refused by validation; nothing granted");
      TellUnpaid(order.state);
      break;
    case OrderState::Cancel:
    case OrderState::Error:
      GameDebug::Log(kTag, "order of " + order.productId + " ended without payment");
      TellUnpaid(order.state);
      break;
    default:
      GameDebug::Log(kTag, "order of " + order.productId + " ended without payment");
      break;
  }
}

void ShopManager::OnSupplement(PurchaseOrder& order) {
  if (order.goods.empty()) order.goods = BuildGoods(order.productId);
  Grant(order);
}

void ShopManager::OnRefillOrder(PurchaseOrder& order) {
  order.goods = BuildGoods(order.productId);
  Grant(order);
}

bool ShopManager::WasGranted(std::string_view transactionId) {
  if (transactionId.empty()) return false;
  for (const auto& t : DB::GetStringArray(kGrantedKey))
    if (t == transactionId) return true;
  return false;
}

void ShopManager::RememberGranted(const std::string& transactionId) {
  if (transactionId.empty()) return;
  auto list = DB::GetStringArray(kGrantedKey);
  list.push_back(transactionId);
  if (list.size() > kGrantedKept) list.erase(list.begin(), list.end() - kGrantedKept);
  DB::SetStringArray(kGrantedKey, list);
}

void ShopManager::Grant(PurchaseOrder& order) {
  if (WasGranted(order.transactionId)) {
    // Granted and saved before the store was told (the process ended in between): confirm now.
    GameDebug::Log(kTag, "transaction " + order.transactionId + " of " + order.productId + " was granted already");
    order.granted = true;
    return;
  }
  const auto* product = FindProduct(order.productId);
  if (!product) {
    // Paid but not in this build's shop: kept for support rather than silently dropped.
    GameDebug::LogError(kTag, "paid order of unknown product " + order.productId + " (transaction " +
                                  order.transactionId + ") could not be granted");
    return;
  }
  RememberGranted(order.transactionId);
  const std::string& source = product->source;
  MergeRewardList credited;
  for (const auto& g : order.goods)
    if (auto* goods = dynamic_cast<ShopGoods*>(g.get()); goods && goods->reward) {
      goods->reward->Accept(source);
      credited.push_back(goods->reward);
    }
  // Offers whose purchase does more than credit goods.
  if (product->section == "BattlePass") {
    if (BattlePassManager::Instance)
      BattlePassManager::Instance->Supplement();
    else
      GameDebug::LogError(kTag, "battle-pass ticket paid with no pass manager");
  } else if (product->section == "PiggyBank") {
    if (PiggyBankManager::Instance)
      PiggyBankManager::Instance->OnBought();
    else
      GameDebug::LogError(kTag, "piggy bank paid with no piggy-bank manager");
  }
  // The offers know their products by the normal store id, whichever price was paid.
  OfferManagers::OnProductBought(product->id);
  if (!credited.empty() && Seam<IRewardPopup>::Find()) Seam<IRewardPopup>::Find()->ShowRewardPopup(credited, source);
  // The order is confirmed at the store only once the save holding its goods is on the disk (the
  // purchase service waits for it); a refused save leaves it pending, and its transaction id keeps
  // the next start from granting twice.
  bool saved = true;
  if (IEconomyProfile* profile = Seam<IEconomyProfile>::Find())
    saved = profile->SaveUserData();
  else
    DB::Save();
  if (saved)
    order.granted = true;
  else
    GameDebug::LogError(kTag, "the save holding " + order.productId + " was not written; the order stays pending");
  MessageCenter::SendMessage(MessageName::ON_SHOP_REFRESH);
}

}  // namespace lk
