// What an item is worth: its task-requirement value, the current difficulty multiplier of its
// chain, its sell value, its star rate and whether a cover task is due for it. The numbers come
// from three tables that exist only while the NewValueConfig switch is on; with the switch off
// every answer is a plain power of two or a neutral 1 and callers keep their older formulas.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

#include "board/config/item_values.h"
#include "board/config/merge_task.h"

namespace lk {

class ItemValueManager : public IItemValueManager {
 public:
  static constexpr const char* kDuplicate = "重复的单例：ItemValueManager";
  static constexpr const char* kTag = "ItemValueManager";
  static constexpr int32_t kLastValueIndex = 9;

  struct DifficultyValue {
    int32_t rootGroup = 0;
    float baseValue = 0;
    float starRate = 0;
    std::vector<float> values;  // value0 ... value9
  };

  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;

  static inline ItemValueManager* Instance = nullptr;

  // Reads the tables from the loaded asset bundles.
  ItemValueManager();
  explicit ItemValueManager(TextLoader loader);
  ~ItemValueManager() override;
  ItemValueManager(const ItemValueManager&) = delete;
  ItemValueManager& operator=(const ItemValueManager&) = delete;

  bool UseNewConfig() const override;

  int32_t GetDifficultyValue(int32_t itemId) const override { return GetDifficultyValue(itemId / 100, itemId % 100); }
  int32_t GetDifficultyValue(int32_t groupId, int32_t level) const;
  float GetDifficultyRatio(int32_t itemId) const { return GetDifficultyRatio(itemId / 100, itemId % 100); }
  float GetDifficultyRatio(int32_t groupId, int32_t level) const;
  int32_t GetTransactionValue(int32_t itemId) const override;
  int32_t GetTransactionValue(int32_t groupId, int32_t level) const {
    return GetTransactionValue(groupId * 100 + level);
  }
  int32_t GetTransactionConfigValue(int32_t itemId) const;
  int32_t GetBaseDifficultyValue(int32_t itemId) const override {
    return GetBaseDifficultyValue(itemId / 100, itemId % 100);
  }
  int32_t GetBaseDifficultyValue(int32_t groupId, int32_t level) const;
  float GetStartRatio(int32_t mergeId) const;
  int32_t GetTaskStarValue(const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collectItems) const;
  bool NeedCreateCoverTask(int32_t itemId) const;
  int32_t GetCoverTaskCollectCount(int32_t itemId) const;

  const std::unordered_map<int32_t, DifficultyValue>& DifficultyValues() const { return m_difficultyValues; }
  const std::unordered_map<int32_t, float>& TransactionValues() const { return m_transactionValues; }
  const std::unordered_map<int32_t, int32_t>& CoverTaskConfigs() const { return m_coverTaskConfigs; }

 private:
  static std::optional<std::string> BundleText(std::string_view assetName);
  void LoadData();
  // The row's multiplier at the level the player has reached in the row's root chain.
  static float ReachedValue(const DifficultyValue& row);
  static void LogDifficultyError(int32_t groupId, int32_t level);

  TextLoader loader_;
  std::unordered_map<int32_t, DifficultyValue> m_difficultyValues;
  std::unordered_map<int32_t, float> m_transactionValues;
  std::unordered_map<int32_t, int32_t> m_coverTaskConfigs;
};

}  // namespace lk
