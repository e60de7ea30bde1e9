// The elite tasks of the late game under the old chain rule: two parallel chapters of configured
// task groups. Each chapter offers its current group; handing in one of its tasks moves the
// chapter on and rests it for six hours before the next group is offered. Groups that begin with
// a task of a retired chain are passed over.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "engine/json_record.h"

namespace lk {

class EliteTaskManager {
 public:
  static constexpr const char* TAG = "EliteTaskManager";
  static constexpr const char* KEY_DATA = "EliteTaskData";
  static constexpr const char* KEY_DATA_CORRUPT = "EliteTaskData_Corrupt";
  static constexpr const char* kRecoverPrefix = "EliteChapterRecover";
  static constexpr int32_t kRestSeconds = 21600;
  static constexpr const char* kDuplicate = "重复的单例：EliteTaskManager";

  struct EliteUserTaskData {
    int32_t group0 = 0;
    int32_t group1 = 0;
    LK_JSON_FIELDS(EliteUserTaskData, group0, group1)
  };

  static inline EliteTaskManager* Instance = nullptr;

  EliteUserTaskData userData;

  // Loads the record and, when active, offers the current groups.
  EliteTaskManager();
  ~EliteTaskManager();
  EliteTaskManager(const EliteTaskManager&) = delete;
  EliteTaskManager& operator=(const EliteTaskManager&) = delete;

  static bool IsActive();

  void LoadData();
  void SaveData();
  void InitRunningData();
  void FillTask();
  void FinishTask(int32_t id);
  // Chapter g's current group's task ids; empty when that chapter is finished or not configured.
  std::vector<int32_t> GetCurrentTaskId(int32_t group) const;
  bool IsFinishedGroup(int32_t group) const;
  // 0 or 1 for the chapter whose groups hold the task id (chapter 1 first), -1 for neither.
  int32_t GetGroup(int32_t id) const;
  void LogFinishChapterGroupEvent(int32_t index, int32_t group);
  void CheckData();

  // Puts the elite source into the coordinator's registry.
  static void RegisterSource();

 private:
  int32_t& Position(int32_t group) { return group == 0 ? userData.group0 : userData.group1; }
  int32_t Position(int32_t group) const { return group == 0 ? userData.group0 : userData.group1; }
  static std::string RecoverKey(int32_t group) { return kRecoverPrefix + std::to_string(group); }
};

}  // namespace lk
