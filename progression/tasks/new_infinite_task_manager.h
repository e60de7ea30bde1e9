// The task strip's source once the main chapters are finished. It holds a small list of tasks;
// whenever the list is empty it makes a new batch sized to the board, one task per entry of the
// difficulty row that fits the player, plus the next later task of the newest chain. A new chain
// brings its opening tasks, and a finished task may bring a cover task for items the player has
// piled up.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "board/config/merge_task.h"
#include "engine/json_record.h"
#include "shell/setting_records.h"

namespace lk {

class NewInfiniteTaskManager {
 public:
  static constexpr const char* KEY_DATA = "NewInfiniteTaskData";
  static constexpr const char* KEY_DATA_CORRUPT = "NewInfiniteTaskData_Corrupt";
  static constexpr const char* KEY_CHECK_CHANGE_CHAIN = "CheckChangeChain";
  static constexpr const char* KEY_FIXED_NEW_CHAIN_TASK = "FixedNewChainTask130";
  static constexpr const char* kTag = "NewInfiniteTaskManager";
  static constexpr const char* kStartTag = "InfiniteTaskManager";
  static constexpr const char* kRiseTag = "ExtraUpgradeDifficulty";
  static constexpr const char* kDuplicate = "重复的单例：InfiniteTaskManager";
  static constexpr const char* kBadDifficulty = "难度等级配置至少要大于等于0";
  static constexpr const char* kLocked = "容器尚未解锁: ID:";
  static constexpr int32_t kIdBase = 10000;
  static constexpr int32_t kIdSpan = 9999;
  // The build whose tasks of one edition asked for a chain that was later replaced.
  static constexpr int64_t kFixedProject = 319;
  static constexpr int32_t kFixedTree = 66;

  using TaskPtr = std::shared_ptr<MergeTask::TaskItem>;

  struct InfiniteTaskItem {
    TaskPtr item;
    LK_JSON_FIELDS(InfiniteTaskItem, item)
  };
  struct NewInfiniteTaskData {
    std::vector<InfiniteTaskItem> taskItems;
    std::vector<int32_t> currentRandomTargetGroup;
    int32_t currentId = 0;
    LK_JSON_FIELDS(NewInfiniteTaskData, taskItems, currentRandomTargetGroup, currentId)

    // Distinct groups from the front of the pool, refilled when it runs dry.
    std::vector<int32_t> GetRandomTargetGroup(int32_t count);
    void RefillTargetGroup();
    void ResetTargetGroup() { currentRandomTargetGroup.clear(); }
    // Advances the running number (1 ... 9999, then 1 again) and returns it.
    int32_t GetCurrentId();
    int32_t GetCurrentFinishCount() const;
  };

  static inline NewInfiniteTaskManager* Instance = nullptr;

  // Loads the record, runs the one-time repairs, fills a batch when none is held and saves.
  NewInfiniteTaskManager();
  ~NewInfiniteTaskManager();
  NewInfiniteTaskManager(const NewInfiniteTaskManager&) = delete;
  NewInfiniteTaskManager& operator=(const NewInfiniteTaskManager&) = delete;

  static bool IsActive();

  void FillTask(bool isInit);
  bool NeedFillTask() const;
  void OnFillComplete();
  void FinishTask(int32_t id);
  void TryCreateCoverTask(const MergeTask::TaskItem& finishTask);
  void TryCreateCoverTask(int32_t itemId);
  void OnStartNewChain();
  static int32_t GetTaskStarValue(const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collects);
  void SaveData();
  void CheckData();
  void FixedNewChainTask();

  NewInfiniteTaskData& data() { return m_data; }

  // The settings record's answers.
  static int32_t ConfigItemIndex(const NewInfiniteTaskSettingData& settings, int32_t mergeLevel,
                                 int32_t minContainerLevel);
  static int32_t GetCurrentConfigItemIndex();
  // The row for the player, the last row when none fits; none without rows.
  static const NewInfiniteTaskSettingData::ConfigItem* GetCurrentConfigItem();
  static float GetDifficultTime();
  // How many leading thresholds lie below the running number.
  static int32_t Rise(const std::vector<int32_t>& riseConfig, int32_t currentId);
  // The value band of difficulty d after `rise`; none for an empty table.
  static std::optional<std::pair<int32_t, int32_t>> Band(const std::vector<int32_t>& values, int32_t rise, int32_t d);

  // Puts the source into the coordinator's registry and its seams into the game.
  static void RegisterSource();

 private:
  void Load();
  TaskPtr NewTask(const MergeTask::TaskItem& from);
  void Offer(const TaskPtr& task);

  class Seams;
  NewInfiniteTaskData m_data;
  std::unique_ptr<Seams> m_seams;
};

}  // namespace lk
