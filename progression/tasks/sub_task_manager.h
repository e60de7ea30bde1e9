// The side task source: one delivery at a time, asking for three to six different items the
// player has on the board or in the bag, paying coins (the day's first pays a configured reward),
// with a cool-down before the next. It opens at the configured merge level and, during the main
// chapters, from chapter 3 on.
#pragma once
#include <cstdint>
#include <memory>
#include <random>

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "engine/json_record.h"

namespace lk {

class SubTaskManager {
 public:
  static constexpr const char* TAG = "SubTaskManager";
  static constexpr const char* KEY_DATA = "SubTaskDataNew";
  static constexpr const char* KEY_DATA_CORRUPT = "SubTaskDataNew_Corrupt";
  static constexpr const char* REFRESH_SUBTASK = "RefreshSubTask";
  static constexpr const char* kDailyFlag = "RefreshSubTaskFinishCount";
  static constexpr const char* kCoolDownFlag = "SubTaskCD";
  static constexpr const char* kDuplicate = "重复的单例：SubTaskManager";
  static constexpr int32_t kMaxPicks = 1000;

  struct SubTaskData {
    std::shared_ptr<MergeTask::TaskItem> taskItem = std::make_shared<MergeTask::TaskItem>();
    int32_t finishedCount = 0;
    bool PlayedEnter = false;
    LK_JSON_FIELDS(SubTaskData, taskItem, finishedCount, PlayedEnter)
  };

  static inline SubTaskManager* Instance = nullptr;

  SubTaskData subTaskData;

  // Makes an empty record; nothing is read until InitRunningData.
  SubTaskManager();
  ~SubTaskManager();
  SubTaskManager(const SubTaskManager&) = delete;
  SubTaskManager& operator=(const SubTaskManager&) = delete;

  static bool IsActive();
  // Creates the source when there is none and starts it.
  static void CreateAndStart();

  void InitRunningData(bool isCallBack);
  bool HasTask() const { return subTaskData.taskItem && !subTaskData.taskItem->collects.empty(); }
  void LoadData();
  void CheckTask();
  void SaveData();
  void AddCurrentTask();
  MergeReward GetReward(int32_t value) const;
  void FinishTask();
  void SkipTask();
  void OnPlayedShow();

  // Builds the held task's requirements and reward from the board's item counts.
  void MakeTask();

  // Puts the side source into the coordinator's registry.
  static void RegisterSource();

 private:
  void StartCoolDown();
  void RefreshStrip(bool hideCar);

  std::mt19937 m_random;
  // Set while CheckTask replaced a loaded task and put the new one on the strip.
  bool m_addedDuringLoad = false;
};

}  // namespace lk
