// The current tasks of the main board and their dispatch to the task sources: every task leaves
// the strip through this manager, which then tells the source of its type to supply the next.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "board/board_seams.h"
#include "board/config/merge_task.h"
#include "framework/serializable.h"

namespace lk {

class MergeTaskManager {
 public:
  static constexpr const char* TAG = "MergeTaskManager";
  static constexpr const char* KEY_BEFORE_DISUSE_TASKS = "BeforeDisuseTasks";
  static constexpr const char* KEY_BEFORE_DISUSE_TASKS_CORRUPT = "BeforeDisuseTasks_Corrupt";
  static constexpr const char* KEY_TOTAL_FINISH_TASK = "TotalFinishTask";
  static constexpr const char* kMissingConfig = "没有找到任务配置数据，请在编辑器配置任务数据！";
  static constexpr const char* kDuplicate = "重复的单例：MergeTaskManager";
  static constexpr int32_t kFinishedChapter = 99;
  static constexpr int32_t kFinishedGroup = 999;

  using TaskType = MergeTask::TaskType;
  using TaskItemPtr = std::shared_ptr<MergeTask::TaskItem>;
  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;

  static inline MergeTaskManager* Instance = nullptr;
  // Whether the board engine exists, so that added tasks reach the strip; unset, the engine's
  // own instance is asked.
  static inline std::function<bool()> BoardEngineExists;

  std::shared_ptr<MergeTask> mergeTask;
  std::vector<TaskItemPtr> currentTasks;
  SerializableList<int32_t> beforeDisuseTasks;

  // Reads "MergeTask" from the loaded bundles.
  MergeTaskManager();
  explicit MergeTaskManager(TextLoader loader);
  ~MergeTaskManager();
  MergeTaskManager(const MergeTaskManager&) = delete;
  MergeTaskManager& operator=(const MergeTaskManager&) = delete;

  void LoadTaskConfig();
  void InitCurrentTasks();
  void Reload();

  TaskItemPtr GetTaskItem(int32_t id) const;
  std::shared_ptr<MergeTask::TaskChapter> GetInfiniteTaskGroup(int32_t level) const;
  std::shared_ptr<MergeTask::TaskChapter> GetSpContainerTaskGroup(int32_t id) const;
  std::vector<TaskItemPtr>& GetCurrentTasks() { return currentTasks; }

  void AddCurrentTasks(const std::vector<int32_t>* idList, TaskType type);
  void AddCurrentTasks(const std::vector<int32_t>& idList, TaskType type) { AddCurrentTasks(&idList, type); }
  void AddCurrentTasks(int32_t id, TaskType type);
  void RemoveCurrentTasks(int32_t id);
  void FinishTask(const TaskItemPtr& taskItem);
  void FinishDisuseTask(const TaskItemPtr& taskItem);

  void RemoveBeforeDisuseTask(int32_t taskId);
  void TrySaveBeforeDisuseTask();
  void TryFinishCurrentDisuseTask();
  bool HasDisuseTask(int32_t groupId) const;
  void SaveUserData();

  int32_t GetCurrentChapterId() const;
  int32_t GetCurrentGroupId() const;
  int32_t GetTaskValue(const MergeTask::TaskItem& task) const;
  void TryCreateCoverTask(int32_t mergeId);

 private:
  void LoadBeforeDisuseTasks();
  void CreateSources(bool clearFirst);
  static void Dispatch(const MergeTask::TaskItem& taskItem);
  static void AfterDispatch();
  bool RemoveFirst(int32_t id);

  // The board engine reads the current tasks through its own seam; this answers it.
  class SourceAdapter : public IMergeTaskSource {
   public:
    explicit SourceAdapter(MergeTaskManager& owner) : owner_(owner) {}
    const std::vector<std::shared_ptr<MergeTask::TaskItem>>& currentTasks() override { return owner_.currentTasks; }
    int32_t GetCurrentChapterId() override { return owner_.GetCurrentChapterId(); }
    int32_t GetCurrentGroupId() override { return owner_.GetCurrentGroupId(); }
    void TryCreateCoverTask(int32_t mergeId) override { owner_.TryCreateCoverTask(mergeId); }

   private:
    MergeTaskManager& owner_;
  };

  TextLoader loader_;
  SourceAdapter source_{*this};
};

}  // namespace lk
