// The level table: the experience each merge level needs and what completing a level pays. The
// table is one of two assets chosen once by an A/B test; from its last row on the item rewards
// become a level gift whose contents follow the player's generator chains at the moment of asking.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include "framework/seams.h"

#include "board/config/merge_level.h"
#include "board/config/merge_reward.h"

namespace lk {

// The A/B test of the level table. Unregistered: the test does not run for this player.
class ILevelABTest {
 public:
  virtual ~ILevelABTest() = default;
  virtual bool IsABTesting() = 0;                // ABTestManager.IsABTesting(ABTest_LevelConfig)
  virtual int32_t GetABTestGroup() = 0;          // ABTestManager.GetABTestGroup
  virtual std::vector<int32_t> LevelExps() = 0;  // ABTest_LevelConfig.levelExps
};
LK_SEAM(ILevelABTest, "analytics A/B tests");

// The chain managers' player state the level gift reads. Unregistered: no chain of the new rule,
// no retirement of the old rule.
class ILevelGiftChains {
 public:
  enum class ChainState { None, Upgrade, Other };
  struct UserChain {
    int32_t groupId = 0;
    int32_t startLevel = 0;
    ChainState state = ChainState::None;
  };
  virtual ~ILevelGiftChains() = default;
  virtual std::vector<UserChain> UserChains() = 0;  // NewChainManager player data, userChains
  virtual bool IsDisuseRunning() = 0;               // ChainManager.GetCurrentState() != None
  virtual int32_t GetCurrentDisuseGroup() = 0;
  virtual int32_t GetFinishLevel() = 0;
};
LK_SEAM(ILevelGiftChains, "new-rule chain manager");

class MergeLevelManager {
 public:
  static constexpr const char* TAG = "MergeLevelManager";
  static constexpr const char* kMissingTable = "没有找到等级配置数据，请在编辑器配置等级数据！";
  static constexpr const char* kDuplicate = "重复的单例：MergeLevelManager";
  static constexpr int32_t kLevelGiftId = 2300;
  static constexpr int32_t kExpPerLevelBeyond = 30;
  static constexpr int32_t kLastGrowingLevel = 100;
  // What a level needs while no table is loaded: no grant ever reaches it.
  static constexpr int32_t kUnreachableExp = 2147483647;

  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;

  static MergeLevelManager* Instance() { return s_instance; }
  static void SetInstance(MergeLevelManager* value) { s_instance = value; }

  MergeLevelManager();
  explicit MergeLevelManager(TextLoader loader);
  ~MergeLevelManager();
  MergeLevelManager(const MergeLevelManager&) = delete;
  MergeLevelManager& operator=(const MergeLevelManager&) = delete;

  std::optional<MergeLevel> mergeLevel;

  int32_t ConfigIndex() const { return m_configIndex; }
  void SetConfigIndex(int32_t value) { m_configIndex = value; }

  void LoadData(int32_t configIndex);
  // Installs a table directly (the editor's preview and tests); thresholds are checked as on load.
  void SetTable(MergeLevel table);
  const std::vector<std::shared_ptr<MergeLevel::LevelConfig>>& GetAllLevelConfig() const;
  int32_t GetLevelExp(int32_t level) const;
  MergeRewardList GetLevelReward(int32_t level, bool onlyConfig) const;
  std::shared_ptr<MergeReward> GetLevelReward(int32_t levelIndex, int32_t rewardIndex) const;

 private:
  void CheckThresholds();
  void AddNewRuleChainContents(MergeData::ProductList& products) const;
  void AddOldRuleChainContents(MergeData::ProductList& products) const;
  static int64_t HeldValue(int32_t groupId);

  static inline MergeLevelManager* s_instance = nullptr;
  TextLoader m_loader;
  int32_t m_configIndex = 0;
};

}  // namespace lk
