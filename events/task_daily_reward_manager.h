// The task daily reward: one timed period a day in which the generated tasks of the main board's
// strip carry an extra reward, drawn from a pool chosen by the task's value and paid with the task.
// A popup on the board announces a period; closing it starts the period, which must end before
// midnight. Another period may start on a later day.
#pragma once
#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/config/merge_reward.h"
#include "board/config/merge_task.h"
#include "engine/datetime.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"
#include "framework/message_center.h"

namespace lk {

class TaskDailyRewardSettingData : public KsSetting {
 public:
  static constexpr const char* kTag = "TaskDailyRewardSettingData";
  static inline std::shared_ptr<TaskDailyRewardSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // A reward index names one reward of one pool: pool × 100 + its position.
  static constexpr int32_t kPoolSpan = 100;

  // One pool: the task values it takes (maxValue below 1 is no upper bound) and its rewards.
  struct TaskReward {
    int32_t minValue = 0;
    int32_t maxValue = 0;
    std::vector<MergeReward> rewards;
    LK_JSON_FIELDS(TaskReward, minValue, maxValue, rewards)
  };

  int32_t openLevel = 0;
  int32_t duration = 0;  // minutes
  std::vector<TaskReward> taskRewards;
  LK_JSON_FIELDS(TaskDailyRewardSettingData, openLevel, duration, taskRewards)

  // What keeps the feature closed, one line each; empty for a usable record.
  std::vector<std::string> Problems() const;
  // Set once the record in force has passed its checks; not part of the text.
  bool usable = false;

  // The remote text when it reads and passes, else the bundled one.
  static std::shared_ptr<TaskDailyRewardSettingData> Read(const std::optional<std::string>& bundled,
                                                          const std::string& remote);
  static void Load();
};

class TaskDailyRewardManager {
 public:
  static constexpr const char* KEY_ARCHIVE = "TaskDailyRewardArchive";
  static constexpr const char* KEY_COUNTDOWN = "TaskDailyRewardCountDown";
  static constexpr const char* kSource = "TaskDailyReward";
  static constexpr const char* kPopName = "UITaskDailyReward";
  static constexpr const char* kBundle = "ui/ui_taskdailyreward";

  struct UserArchive {
    // Local ticks of the current or last period's start; 0 before the first.
    int64_t startTicks = 0;
    // Task id → reward index, for the tasks given a reward in this period.
    std::map<int32_t, int32_t> rewards;
  };

  static inline TaskDailyRewardManager* Instance = nullptr;

  TaskDailyRewardManager();
  ~TaskDailyRewardManager();
  TaskDailyRewardManager(const TaskDailyRewardManager&) = delete;
  TaskDailyRewardManager& operator=(const TaskDailyRewardManager&) = delete;

  // The archive reloaded and the state decided again (after a cloud restore).
  void Init();
  // The stored archive; a new empty one when blank or unreadable (an unreadable text is kept aside).
  static UserArchive LoadUserData();
  void SaveUserData() const;
  static std::string ToJson(const UserArchive& archive);

  void DetectActive();
  static bool IsOpenAble();
  // A period has begun and runs.
  bool IsActive() const { return m_isActive && m_countdownStart; }
  // A period may start: its popup waits in the map's queue.
  bool IsOffered() const { return m_isActive && !m_countdownStart; }
  void StartCountDown();

  int32_t GetRewardIndex(const MergeTask::TaskItem& taskItem);
  int32_t GenRewardIndex(int32_t pool) const;
  static std::string GetRewardIcon(int32_t index);
  std::string GetCountdownStr() const;
  std::vector<MergeReward> GetPoolRewards(int32_t index) const;
  const MergeReward* GetTaskReward(int32_t taskId) const;
  const MergeReward* GetRewardByIndex(int32_t index) const;
  void TrySendReward(int32_t taskId);
  void ResetDataByDev();

  const UserArchive& Archive() const { return m_archive; }
  // The pool a task of this value draws from: the first that takes it, else pool 0.
  static int32_t PoolOf(const TaskDailyRewardSettingData& setting, int32_t value);

 private:
  static const TaskDailyRewardSettingData* Setting();
  void RegisterPopup();

  UserArchive m_archive;
  bool m_isActive = false;
  bool m_countdownStart = false;
  MessageCenter::MessageNoParam m_onLevel;
};

}  // namespace lk
