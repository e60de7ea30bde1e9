// The item tables: every group (merge chain) of every board and the tables that give generators,
// gift boxes, resource items, special items, factories, translators and growing items their
// behaviour. Authored outside the game and read from the text asset "MergeData". An item is named
// by its merge id, group * 100 + level.
#pragma once
#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_dictionary.h"
#include "engine/json_record.h"

namespace lk {

class MergeData {
 public:
  // A merge id with a value: a weight in weighted lists, a count in fixed lists. Lists hold shared
  // entries: a copied reward or task points at the same entries as its source.
  struct ProductItem {
    int32_t mergeId = 0;
    int32_t value = 0;
    LK_JSON_FIELDS(ProductItem, mergeId, value)
  };
  using ProductList = std::vector<std::shared_ptr<ProductItem>>;

  enum class ProductType : uint8_t { ByWeight = 0, ByCount = 1 };

  struct MergeGroup {
    int32_t maxLevel = 0;
    std::string name;
    std::string resName;  // sprite of one item: resName followed by its level
    float time = 1.0f;
    float add = 0.0f;
    LK_JSON_FIELDS(MergeGroup, maxLevel, name, resName, time, add)
  };

  // A generator.
  struct ContainerItem {
    enum class OverType : int32_t { CD = 0, BecomeNew = 1, Destory = 2, Explode = 3 };

    int32_t energy = 0;
    int32_t times = 0;
    int32_t cd = 0;
    ProductList products;
    bool isAuto = false;
    int32_t autoTimes = 0;
    int32_t autoCd = 0;
    int32_t autoCdPrice = 0;
    ProductList autoProducts;
    OverType overType = OverType::CD;
    std::shared_ptr<ProductItem> overItem;
    bool emptyInit = false;
    int32_t cdPart = 1;

    // Seconds per charge part and items per part, both rounded up. A cdPart below 1 counts as 1
    // (the table load also corrects and reports it), so neither ever divides by zero.
    int32_t OnePartCD() const { return static_cast<int32_t>(std::ceil(static_cast<float>(cd) / Parts())); }
    int32_t OnePartCount() const { return static_cast<int32_t>(std::ceil(static_cast<float>(times) / Parts())); }

    LK_JSON_FIELDS(ContainerItem, energy, times, cd, products, isAuto, autoTimes, autoCd, autoCdPrice, autoProducts,
                   overType, overItem, emptyInit, cdPart)

   private:
    float Parts() const { return static_cast<float>(cdPart < 1 ? 1 : cdPart); }
  };

  enum class CollectType : int32_t { Coin = 0, Diamond = 1, Exp = 2, Energy = 3, BP = 4, Star = 5 };

  // A resource item: pays a currency when used.
  struct CollectItem {
    CollectType type = CollectType::Coin;
    int32_t count = 0;
    LK_JSON_FIELDS(CollectItem, type, count)
  };

  struct GiftItem {
    ProductType type = ProductType::ByWeight;
    int32_t times = 0;
    int32_t lockTime = 0;
    int32_t unlockPrice = 0;
    ProductList products;
    bool noPoke = false;
    bool noComeFrom = false;
    LK_JSON_FIELDS(GiftItem, type, times, lockTime, unlockPrice, products, noPoke, noComeFrom)
  };

  enum class SpecialGameItem : int32_t { Refill = 0, Scissor = 1, CopyCam = 2, InfiniteHeart = 3, MagicHat = 4 };
  // The kind's name as the analytics events spell it.
  static const char* SpecialGameItemName(SpecialGameItem item) {
    switch (item) {
      case SpecialGameItem::Refill:
        return "Refill";
      case SpecialGameItem::Scissor:
        return "Scissor";
      case SpecialGameItem::CopyCam:
        return "CopyCam";
      case SpecialGameItem::InfiniteHeart:
        return "InfiniteHeart";
      case SpecialGameItem::MagicHat:
        return "MagicHat";
    }
    return "Refill";
  }

  struct SpecialItem {
    SpecialGameItem item = SpecialGameItem::Refill;
    int32_t unlockLevel = 0;
    LK_JSON_FIELDS(SpecialItem, item, unlockLevel)
  };

  struct FactoryItem {
    int32_t delay = 0;
    int32_t count = 0;
    ProductList products;
    std::shared_ptr<ProductItem> becomeItem;
    LK_JSON_FIELDS(FactoryItem, delay, count, products, becomeItem)
  };

  struct TranslatorItem {
    int32_t times = 0;
    std::shared_ptr<ProductItem> material;
    int32_t count = 0;
    ProductList products;
    std::shared_ptr<ProductItem> becomeItem;
    LK_JSON_FIELDS(TranslatorItem, times, material, count, products, becomeItem)
  };

  struct GrowItem {
    int32_t energy = 0;
    LK_JSON_FIELDS(GrowItem, energy)
  };

  struct DictGroup : MergeDictionary<MergeGroup> {};
  struct DictContainer : MergeDictionary<ContainerItem> {};
  struct DictCollect : MergeDictionary<CollectItem> {};
  struct DictGift : MergeDictionary<GiftItem> {};
  struct DictSpecial : MergeDictionary<SpecialItem> {};
  struct DictItemValue : MergeDictionary<int32_t> {};
  struct DictFactory : MergeDictionary<FactoryItem> {};
  struct DictTranslator : MergeDictionary<TranslatorItem> {};
  struct DictGrow : MergeDictionary<GrowItem> {};

  DictGroup groupConfig;
  DictContainer containerConfig;
  DictCollect collectConfig;
  DictGift giftConfig;
  DictSpecial specialConfig;
  DictItemValue valueConfig;
  DictFactory factoryConfig;
  DictTranslator translatorConfig;
  DictGrow growConfig;

  LK_JSON_FIELDS(MergeData, groupConfig, containerConfig, collectConfig, giftConfig, specialConfig, valueConfig,
                 factoryConfig, translatorConfig, growConfig)
};

}  // namespace lk
