// The twelve records of the energy, shop and offers, each read from the text asset named after
// its class in "datas/gamedatas" (a remote flag of the same name may replace it).
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

template <typename T>
class EconomySetting : public KsSetting {
 public:
  static inline std::shared_ptr<T> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }
};

// The energy: its maximum, the seconds per regenerated heart, the two boards of the
// out-of-energy window and the extra maximum the paid battle pass gives.
class HeartConfig : public EconomySetting<HeartConfig> {
 public:
  struct HeartBoard {
    int32_t buyPrice = 0;   // diamonds
    int32_t buyCount = 0;   // hearts bought
    int32_t adsCount1 = 0;  // hearts for the first advert of the day
    int32_t adsCount2 = 0;  // hearts for every later advert
    LK_JSON_FIELDS(HeartBoard, buyPrice, buyCount, adsCount1, adsCount2)
  };
  int32_t maxHeart = 100;
  int32_t recoverSeconds = 120;
  HeartBoard freeUserBoard;
  HeartBoard paidUserBoard;
  int32_t bpExtraMax = 0;
  LK_JSON_FIELDS(HeartConfig, maxHeart, recoverSeconds, freeUserBoard, paidUserBoard, bpExtraMax)
};

// The shop's paid products: the store product, its section, its goods and the source tag the
// goods are credited under.
class ShopSettingData : public EconomySetting<ShopSettingData> {
 public:
  struct ShopProduct {
    std::string id;       // the store's product id
    std::string title;    // localisation key
    std::string section;  // "Pack", "Diamond", "Offer", "BattlePass"
    MergeRewardList goods;
    std::string source;  // source tag of the goods
    // The store product sold instead while the player has the discount prices: the same goods at
    // a lower price. Empty: a discount user pays the normal price.
    std::string discountId;
    LK_JSON_FIELDS(ShopProduct, id, title, section, goods, source, discountId)

    // The store product an order is made for.
    const std::string& StoreId(bool discount) const { return discount && !discountId.empty() ? discountId : id; }
  };
  // DB: how many novice gifts the player bought.
  static constexpr const char* kNoviceBuyCountKey = "NoviceGiftBuyCount";

  std::vector<ShopProduct> products;
  std::string noviceGiftId;
  int32_t noviceGiftLimit = 1;
  std::string battlePassId;
  // The daily deals: free energy and a free pack once a day, and the same again for an advert.
  int32_t dailyFreeEnergy = 0;
  MergeRewardList dailyFreeReward;
  int32_t dailyAdsEnergy = 0;
  MergeRewardList dailyAdsReward;
  LK_JSON_FIELDS(ShopSettingData, products, noviceGiftId, noviceGiftLimit, battlePassId, dailyFreeEnergy,
                 dailyFreeReward, dailyAdsEnergy, dailyAdsReward)

  // The popup of the novice gift has been shown this run.
  static inline bool m_noviceGiftPoped = false;

  // The product sold under a store id, its normal or its discounted one.
  const ShopProduct* Find(std::string_view productId) const;
  // The store product a discount user is sold for `productId`: its discounted one, else itself.
  std::string DiscountIdOf(std::string_view productId) const;
  std::vector<const ShopProduct*> Section(std::string_view section) const;
  bool IsNoviceGiftActive() const;
};

class BattlePassSettingData : public EconomySetting<BattlePassSettingData> {
 public:
  struct LevelRow {
    int32_t exp = 0;  // experience the level needs
    MergeRewardList freeRewards;
    MergeRewardList paidRewards;
    LK_JSON_FIELDS(LevelRow, exp, freeRewards, paidRewards)
  };
  int32_t OpenLevel = 0;
  int32_t basePercent = 0;
  int32_t highLevelPercent = 0;
  std::vector<LevelRow> levels;  // 20 rows
  LK_JSON_FIELDS(BattlePassSettingData, OpenLevel, basePercent, highLevelPercent, levels)
};

class PiggyBankSettingData : public EconomySetting<PiggyBankSettingData> {
 public:
  struct PiggyLevel {
    float starToDiamondTime = 1;
    int32_t capacity = 0;
    std::string productId;
    int32_t durationSeconds = 0;
    LK_JSON_FIELDS(PiggyLevel, starToDiamondTime, capacity, productId, durationSeconds)
  };
  int32_t OpenLevel = 0;
  std::vector<PiggyLevel> levels;
  LK_JSON_FIELDS(PiggyBankSettingData, OpenLevel, levels)
};

class FlashSalesSettingData : public EconomySetting<FlashSalesSettingData> {
 public:
  struct SaleItem {
    int32_t item = 0;  // merge id
    int32_t cost = 0;
    int32_t count = 1;  // purchases per sale
    LK_JSON_FIELDS(SaleItem, item, cost, count)
  };
  int32_t OpenFlashSalesLevel = 0;
  int32_t refreshSeconds = 28800;
  std::vector<SaleItem> coinItems;     // slots 0 to 2 are drawn from here
  std::vector<SaleItem> diamondItems;  // slots 3 to 5
  LK_JSON_FIELDS(FlashSalesSettingData, OpenFlashSalesLevel, refreshSeconds, coinItems, diamondItems)
};

class InfiniteRewardSettingData : public EconomySetting<InfiniteRewardSettingData> {
 public:
  enum class StepKind : int32_t { Free = 0, Ads = 1, Paid = 2 };
  struct Step {
    StepKind kind = StepKind::Free;
    std::string productId;  // paid steps
    MergeRewardList rewards;
    LK_JSON_FIELDS(Step, kind, productId, rewards)
  };
  int32_t openLevel = 0;
  std::vector<Step> steps;
  LK_JSON_FIELDS(InfiniteRewardSettingData, openLevel, steps)
};

class DiscountSettingData : public EconomySetting<DiscountSettingData> {
 public:
  int32_t noPurchaseDay = 0;
  int32_t purchaseCountLimit = 0;
  int32_t unpaidUserDay = 0;
  LK_JSON_FIELDS(DiscountSettingData, noPurchaseDay, purchaseCountLimit, unpaidUserDay)
};

class EnergyBoosterSettingData : public EconomySetting<EnergyBoosterSettingData> {
 public:
  int32_t openLevel = 0;
  int32_t energy = 2;  // cost factor of a generator tap while the booster is on
  int32_t level = 1;   // levels added to what the tap makes
  LK_JSON_FIELDS(EnergyBoosterSettingData, openLevel, energy, level)
};

class EnergyGiftSettingData : public EconomySetting<EnergyGiftSettingData> {
 public:
  int32_t openLevel = 0;
  int32_t dayLimit = 1;
  std::string productId;
  LK_JSON_FIELDS(EnergyGiftSettingData, openLevel, dayLimit, productId)
};

class StartGiftSettingData : public EconomySetting<StartGiftSettingData> {
 public:
  int32_t openLevel = 0;
  int32_t durationSeconds = 172800;
  std::string productId;
  LK_JSON_FIELDS(StartGiftSettingData, openLevel, durationSeconds, productId)
};

class WeeklyGiftSettingData : public EconomySetting<WeeklyGiftSettingData> {
 public:
  struct Gift {
    std::string type;  // the window: "Refill", "Scissor", "Mix"
    std::string productId;
    LK_JSON_FIELDS(Gift, type, productId)
  };
  std::vector<Gift> gifts;  // one per day of the week, Sunday first
  LK_JSON_FIELDS(WeeklyGiftSettingData, gifts)
};

// Loaded with the others; nothing reads it in this build.
class SubscriptionConfig : public EconomySetting<SubscriptionConfig> {
 public:
  std::string productId;
  int32_t durationDays = 7;
  LK_JSON_FIELDS(SubscriptionConfig, productId, durationDays)
};

}  // namespace lk
