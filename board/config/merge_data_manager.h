// The one object through which every board, window and task source reads the item tables: loads
// them once, sorts the groups into kinds and answers lookups by group, level or merge id. It never
// writes the save.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

#include "board/config/merge_bag_config.h"
#include "board/config/merge_data.h"

namespace lk {

class MergeDataManager {
 public:
  static constexpr const char* TAG = "MergeDataManager";
  static constexpr const char* kMissingData = "没有找到Merge配置数据，请在编辑器配置Merge数据！";
  static inline MergeDataManager* Instance = nullptr;

  // Reads one text asset by its short name; none when no loaded bundle holds it.
  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;
  // The text assets of the loaded bundles (the product path).
  static std::optional<std::string> BundleText(std::string_view assetName);

  MergeDataManager();
  explicit MergeDataManager(TextLoader loader);
  ~MergeDataManager();
  MergeDataManager(const MergeDataManager&) = delete;
  MergeDataManager& operator=(const MergeDataManager&) = delete;

  MergeData mergeData;
  MergeBagConfig bagConfig;
  std::vector<int32_t> normalGroups;
  std::vector<int32_t> containerGroups;
  std::vector<int32_t> collectGroups;
  std::vector<int32_t> giftGroups;
  std::vector<int32_t> specialGroups;
  std::vector<int32_t> factoryGroups;
  std::vector<int32_t> translatorGroups;

  void LoadData();
  void LoadBagConfig();
  // False when the item table could not be used: every item would look retired, so nothing may
  // judge, repair or save the board by it.
  bool TablesLoaded() const { return tablesLoaded_; }
  void ClassifyGroups();

  // Merge ids and groups.
  static constexpr int32_t GetMergeId(int32_t groupId, int32_t mergeLevel) { return groupId * 100 + mergeLevel; }
  static void ParseMergeId(int32_t id, int32_t& groupId, int32_t& mergeLevel) {
    groupId = id / 100;
    mergeLevel = id % 100;
  }
  static constexpr int32_t GetMergeGroupId(int32_t itemId) { return itemId / 100; }
  int32_t GetMergeGroupCount() const { return static_cast<int32_t>(mergeData.groupConfig.Count()); }
  int32_t GetCreateGroupId() const;
  const MergeData::MergeGroup* GetMergeGroup(int32_t groupId) const { return mergeData.groupConfig.Get(groupId); }
  std::vector<int32_t> GetMergeGroupList() const;
  int32_t GetGroupMaxLevel(int32_t groupId) const;
  bool IsAvailableItem(int32_t mergeId) const { return IsAvailableItem(mergeId / 100, mergeId % 100); }
  bool IsAvailableItem(int32_t groupId, int32_t mergeLevel) const;
  bool IsContainerItem(int32_t groupId) const { return containerSet_.count(groupId) != 0; }

  const std::vector<int32_t>& GetNormalGroups() const { return normalGroups; }
  const std::vector<int32_t>& GetContainerGroups() const { return containerGroups; }
  const std::vector<int32_t>& GetCollectGroups() const { return collectGroups; }
  const std::vector<int32_t>& GetSpecialGroups() const { return specialGroups; }
  const std::vector<int32_t>& GetFactoryGroups() const { return factoryGroups; }
  const std::vector<int32_t>& GetTranslatorGroups() const { return translatorGroups; }
  // skipNoPoke true: every gift group; false: only those whose box at level 0 lacks noPoke.
  std::vector<int32_t> GetGiftGroups(bool skipNoPoke) const;

  // Table entries by group and level; nullptr when absent.
  const MergeData::ContainerItem* GetContainerConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.containerConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::CollectItem* GetCollectConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.collectConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::GiftItem* GetGiftConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.giftConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::SpecialItem* GetSpecialConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.specialConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::FactoryItem* GetFactoryConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.factoryConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::TranslatorItem* GetTranslatorConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.translatorConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  const MergeData::GrowItem* GetGrowConfig(int32_t groupId, int32_t mergeLevel) const {
    return mergeData.growConfig.Get(GetMergeId(groupId, mergeLevel));
  }
  // nullptr for a cell outside the configured grid.
  const MergeBagConfig::LockItem* GetBagLockItem(int32_t x, int32_t y) const;

  // Texts and icons; empty for a group missing from the table.
  std::string GetItemIcon(int32_t mergeId) const { return GetItemIcon(mergeId / 100, mergeId % 100); }
  std::string GetItemIcon(int32_t groupId, int32_t mergeLevel) const;
  std::string GetItemName(int32_t groupId, int32_t mergeLevel) const;
  std::string GetItemNickName(int32_t groupId) const;
  std::string GetBagLockIcon(const MergeBagConfig::LockItem& lockItem) const;
  std::string GetLockIcon(int32_t lockLevel) const;

  // Values and prices.
  int32_t GetItemTaskValue(int32_t mergeId) const;
  int32_t GetItemDifficultyValue(int32_t mergeId) const;
  int32_t GetItemSellValue(int32_t mergeId) const;
  int32_t GetItemNewValue(int32_t mergeId) const;
  bool HasItemNewValue(int32_t mergeId) const { return mergeData.valueConfig.ContainsKey(mergeId); }
  int32_t GetSellPrice(int32_t groupId, int32_t mergeLevel) const {
    return GetItemSellValue(GetMergeId(groupId, mergeLevel));
  }
  int32_t GetBuyBubblePrice(int32_t groupId, int32_t mergeLevel) const;
  int32_t GetBuyBubblePriceSubGame(int32_t groupId, int32_t mergeLevel) const;
  int32_t GetNearTaskValueItem(int32_t groupId, int32_t targetValue, bool beyond) const;

  // Sources and product lists.
  std::vector<int32_t> GetFromList(int32_t groupId, int32_t mergeLevel, bool skipGift) const;
  std::vector<int32_t> GetFromGroupList(int32_t groupId) const;
  std::vector<int32_t> GetContainerProducts(const MergeData::ContainerItem* container, int32_t addCount) const;
  std::vector<int32_t> GetProducts(const MergeData::ProductList& productItems, int32_t addCount) const;
  std::vector<int32_t> GetMergeRewardProducts(const MergeData::ProductList& produceItems, bool fixedOrder) const;

 private:
  int32_t OldTaskValue(int32_t mergeId) const;
  static void Shuffle(std::vector<int32_t>& ids);

  TextLoader loader_;
  std::unordered_set<int32_t> containerSet_;
  bool tablesLoaded_ = false;
};

}  // namespace lk
