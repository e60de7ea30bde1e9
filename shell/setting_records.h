// The feature records the settings loader reads in one go when the data bundle has loaded, except
// those whose classes live with their features above the shell (the board's, the home's, the
// economy's and the timed merge's, see GameSettingLoader). Each is one JSON text asset named after
// its class (a remote flag of the same name may replace it); the loaded record is the class's static Instance. Each
// record carries the fields read of it so far; the feature that owns a record adds the rest with
// the feature.
#pragma once
#include <algorithm>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json_record.h"
#include "framework/ks_setting.h"
#include "framework/seams.h"

namespace lk {

// The parse mode and text source every feature record shares: the engine's field serialiser over
// the text asset in the loaded bundles.
#define LK_FEATURE_RECORD(T)                               \
 public:                                                   \
  static inline std::shared_ptr<T> Instance;               \
  DataMode GetMode() override { return DataMode::Engine; } \
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

// A record of which nothing is read yet.
#define LK_EMPTY_FEATURE_RECORD(T)                            \
  class T : public KsSetting {                                \
    LK_FEATURE_RECORD(T)                                      \
    static constexpr auto Fields() { return std::tuple<>(); } \
  };

class NewInfiniteTaskSettingData : public KsSetting {
  LK_FEATURE_RECORD(NewInfiniteTaskSettingData)
  // One row per player level band of the generated tasks.
  struct ConfigItem {
    int32_t maxLevel = 0;           // the row applies below this merge level
    int32_t minContainerLevel = 0;  // ... and a little longer while the base generators are below this level
    float difficultTime = 0;        // generator cooldown factor of the row; 0 means 1
    std::vector<int32_t> levelConfig{1, 2, 3, 4};  // one task per entry, its difficulty
    LK_JSON_FIELDS(ConfigItem, maxLevel, minContainerLevel, difficultTime, levelConfig)
  };
  std::vector<int32_t> taskValueConfig;  // value bands: band k spans entry k to entry k + 1
  std::vector<int32_t> taskRiseConfig;   // task numbers past which every band rises by one
  std::vector<ConfigItem> ConfigItems;
  std::vector<int32_t> taskTargetGroup;
  std::vector<int32_t> taskTargetGroup2;
  LK_JSON_FIELDS(NewInfiniteTaskSettingData, taskValueConfig, taskRiseConfig, ConfigItems, taskTargetGroup,
                 taskTargetGroup2)
};

class SpContainerSettingData : public KsSetting {
  LK_FEATURE_RECORD(SpContainerSettingData)
  enum class SpContainer : int32_t { None = 0, Pinata = 1, Max = 2 };
  // A target's rewards in the board's reward form (type number, count, merge id) under a box
  // picture; the event's source turns them into board rewards of its own.
  struct Reward {
    int32_t type = 0;
    int32_t count = 0;
    int32_t mergeId = 0;
    LK_JSON_FIELDS(Reward, type, count, mergeId)
  };
  struct Rewards {
    std::vector<Reward> mergeRewards;
    int32_t iconId = 0;
    LK_JSON_FIELDS(Rewards, mergeRewards, iconId)
  };
  struct SpContainerTarget {
    int32_t finishCount = 0;  // event tasks handed in to reach the target
    Rewards rewards;
    LK_JSON_FIELDS(SpContainerTarget, finishCount, rewards)
  };
  struct Config {
    SpContainer spContainer = SpContainer::None;
    int32_t preOpenTaskCount = 20;    // generated tasks handed in before the event plays
    int32_t magicWandId = 0;          // the starting item
    std::vector<int32_t> useGroupId;  // the event's groups, turned into group 30 at its end
    std::vector<SpContainerTarget> targets;
    std::vector<int32_t> taskTargetGroup;
    int32_t containerGroup = 0;         // the group id of the special generator
    std::vector<float> difficultyTime;  // by the generator's highest discovered level
    LK_JSON_FIELDS(Config, spContainer, preOpenTaskCount, magicWandId, useGroupId, targets, taskTargetGroup,
                   containerGroup, difficultyTime)
  };
  std::vector<Config> configs;
  LK_JSON_FIELDS(SpContainerSettingData, configs)

  // The first row of that kind; none without one.
  const Config* Get(SpContainer kind) const {
    for (const auto& c : configs)
      if (c.spContainer == kind) return &c;
    return nullptr;
  }
};

class SubTaskSettingData : public KsSetting {
  LK_FEATURE_RECORD(SubTaskSettingData)
  // The day's first side-task reward, in the board's reward form (type number, count, merge id);
  // the side task source turns it into a board reward of its own.
  struct Reward {
    int32_t type = 0;
    int32_t count = 0;
    int32_t mergeId = 0;
    LK_JSON_FIELDS(Reward, type, count, mergeId)
  };
  float interval = 30;  // minutes of cool-down, the default of the remote flag "SubTaskCD"
  float coinTime = 1.3f;
  int32_t minTaskCount = 3;
  int32_t maxTaskCount = 6;
  int32_t openLevel = 7;
  Reward firstReward;
  std::vector<int32_t> canRecoveryIds;
  std::vector<int32_t> canForceIds;
  LK_JSON_FIELDS(SubTaskSettingData, interval, coinTime, minTaskCount, maxTaskCount, openLevel, firstReward,
                 canRecoveryIds, canForceIds)

  // Whether some current chain lets side tasks ask for items of group g up to at least level l.
  static bool InRange(int32_t groupId, int32_t level);
};

// The hot-air balloon's timing and prices. A remote text that fails its checks gives way to the
// bundled record; a bundled record that fails them (or is missing) keeps balloons off (`usable`).
class HotAirBloonSettingData : public KsSetting {
  LK_FEATURE_RECORD(HotAirBloonSettingData)
  static constexpr const char* kTag = "HotAirBloonSettingData";
  int32_t openLevel = 6;
  int32_t interval = 420;
  int32_t reduceInterval = 30;  // kept in the record; the spacing steps 30 s a level whatever it says
  int32_t minInterval = 240;
  int32_t duration = 30;
  float slowTime = 1.3f;
  int32_t valueLine = 32;
  float diamondTime = 1.2f;
  bool usable = true;
  LK_JSON_FIELDS(HotAirBloonSettingData, openLevel, interval, reduceInterval, minInterval, duration, slowTime,
                 valueLine, diamondTime)

  // What would break the flight (it divides by the duration) or the prices; empty when sound.
  std::vector<std::string> Problems() const;
  static std::shared_ptr<HotAirBloonSettingData> Read(const std::optional<std::string>& bundled,
                                                      const std::string& remote);
  static void Load();
};

class SubGameSettingData : public KsSetting {
  LK_FEATURE_RECORD(SubGameSettingData)
  int32_t JewelMinerOpenLevel = 0;
  int32_t MasterBuilderOpenLevel = 0;
  int32_t DancePartyClickCount = 0;
  LK_JSON_FIELDS(SubGameSettingData, JewelMinerOpenLevel, MasterBuilderOpenLevel, DancePartyClickCount)
};

// The chain manager of the rule in force answers what depends on the player's progress.
// Unprovided: no chain is current or retired.
class IChainProgress {
 public:
  virtual ~IChainProgress() = default;
  // The current chains, in the manager's order.
  virtual std::vector<int32_t> CurrentChains() = 0;
  virtual bool IsDisusedGroup(int32_t groupId) = 0;
};
LK_SEAM(IChainProgress, "chain manager");

class ChainSettingData : public KsSetting {
  LK_FEATURE_RECORD(ChainSettingData)
  // Pieces of a chain's generator handed out at level-ups.
  struct ContainerCount {
    int32_t level = 0;
    int32_t count = 0;
    LK_JSON_FIELDS(ContainerCount, level, count)
  };
  struct ContainerLevelReward {
    std::vector<ContainerCount> rewards;
    LK_JSON_FIELDS(ContainerLevelReward, rewards)
  };
  struct ChainTree {
    struct CanBuyCount {
      int32_t minValue = 0;
      int32_t count = 0;
      LK_JSON_FIELDS(CanBuyCount, minValue, count)
    };
    struct FlashSaleGroup {
      std::vector<int32_t> idList;
      std::vector<CanBuyCount> canBuyCounts;
      LK_JSON_FIELDS(FlashSaleGroup, idList, canBuyCounts)
    };
    int32_t containerGroupId = 0;
    std::vector<int32_t> coverGroupId;
    int32_t startDisuseLevel = 0;
    int32_t finishDisuseLevel = 0;
    int32_t activeLevel = 0;
    int32_t nextGroupId = -1;
    int32_t nextContainerLevel = -1;
    std::vector<FlashSaleGroup> flashSaleList;
    std::vector<int32_t> infiniteGroup1;
    std::vector<int32_t> infiniteGroup2;
    std::vector<int32_t> subTaskId;
    std::vector<int32_t> forceSubTaskId;
    std::vector<float> difficultScore;
    std::vector<ContainerLevelReward> levelRewards;
    int32_t levelRewardCount = 0;
    LK_JSON_FIELDS(ChainTree, containerGroupId, coverGroupId, startDisuseLevel, finishDisuseLevel, activeLevel,
                   nextGroupId, nextContainerLevel, flashSaleList, infiniteGroup1, infiniteGroup2, subTaskId,
                   forceSubTaskId, difficultScore, levelRewards, levelRewardCount)

    // The replacing chain's generator level the player receives; a negative setting means 3.
    int32_t GetNextContainerLevel() const { return nextContainerLevel < 0 ? 3 : nextContainerLevel; }
  };
  // A chain stays closed before 00:00 UTC of this day.
  struct ChainDate {
    int32_t groupId = 0;
    int32_t year = 0;
    int32_t month = 0;
    int32_t day = 0;
    LK_JSON_FIELDS(ChainDate, groupId, year, month, day)
  };

  // An item reward of the level gift when no chain overflows or upgrades (type and count of a
  // merge reward; only the merge id and the count are used).
  struct ExtraReward {
    int32_t type = 4;
    int32_t count = 1;
    int32_t mergeId = 0;
    LK_JSON_FIELDS(ExtraReward, type, count, mergeId)
  };

  // True selects the new chain rules.
  bool isNewRule = false;
  std::vector<ChainTree> chainTree;
  std::vector<ContainerLevelReward> levelRewards;
  int32_t levelRewardCount = 4;
  int32_t inStoreReward = 1;
  std::vector<ChainDate> chainsOpenDate;
  std::vector<ExtraReward> extraRewards;
  LK_JSON_FIELDS(ChainSettingData, isNewRule, chainTree, levelRewards, levelRewardCount, inStoreReward, chainsOpenDate,
                 extraRewards)

  const ChainTree* GetTree(int32_t groupId) const;
  // One entry per current chain, in the manager's order; a chain without a tree gives nullptr.
  std::vector<const ChainTree*> GetCurrentTrees() const;
  int32_t GetContainerId(int32_t groupId) const;
  bool IsDisuseTask(int32_t mergeId) const;
  const std::vector<ContainerLevelReward>& GetLevelRewards(const ChainTree* tree) const;
  int32_t GetLevelRewardCount(int32_t groupId) const;
  bool IsBaseContainer(int32_t groupId) const;
  bool IsChainDateOpen(int32_t groupId) const;

 private:
  // Built on first use; the record never changes after loading.
  mutable std::set<int32_t> m_baseContainers;
  mutable std::map<int32_t, int64_t> m_dictChainsOpenDate;
};

#undef LK_EMPTY_FEATURE_RECORD

}  // namespace lk
