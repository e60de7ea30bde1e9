// The task (order) configuration of the task strip, read from the asset "MergeTask", and the
// player's progress through the main chapters.
#pragma once
#include <cstdint>
#include <memory>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"

namespace lk {

class MergeTask {
 public:
  enum class TaskType : int32_t { None = 0, Main = 1, Sub = 2, Infinite = 3, Elite = 4, SpContainer = 5 };

  // One requirement of a task.
  struct CollectItem {
    int32_t mergeId = 0;
    int32_t count = 0;
    bool IsEquals(const CollectItem* obj) const { return obj && obj->mergeId == mergeId && obj->count == count; }
    LK_JSON_FIELDS(CollectItem, mergeId, count)
  };

  struct TaskItem {
    int32_t id = 0;
    MergeRewardList rewards;
    // Not capped: side tasks carry up to six requirements.
    std::vector<std::shared_ptr<CollectItem>> collects;
    TaskType type = TaskType::None;

    TaskItem() = default;
    // Copies id and shares the rewards and requirements; the type stays None for the task source
    // that made the copy to set.
    TaskItem(const TaskItem& other) : id(other.id), rewards(other.rewards), collects(other.collects) {}
    TaskItem(TaskItem&&) = default;
    TaskItem& operator=(const TaskItem&) = delete;
    TaskItem& operator=(TaskItem&&) = default;

    LK_JSON_FIELDS(TaskItem, id, rewards, collects, type)
  };

  struct TaskGroup {
    int32_t groupId = 0;
    std::vector<int32_t> preGroups;  // groups that must be finished before this one opens
    std::vector<int32_t> tasks;
    LK_JSON_FIELDS(TaskGroup, groupId, preGroups, tasks)
  };

  struct TaskChapter {
    int32_t chapterId = 0;
    std::vector<std::shared_ptr<TaskGroup>> groups;
    LK_JSON_FIELDS(TaskChapter, chapterId, groups)
  };

  // Saved by the main task source.
  struct UserTaskData {
    int32_t chapterId = 0;
    std::vector<std::shared_ptr<TaskGroup>> groups;  // the open groups
    std::vector<int32_t> finishGroups;
    LK_JSON_FIELDS(UserTaskData, chapterId, groups, finishGroups)
  };

  std::vector<std::shared_ptr<TaskItem>> taskItems;
  std::vector<std::shared_ptr<TaskChapter>> taskChapters;
  std::vector<std::shared_ptr<TaskChapter>> infiniteTaskGroupsNew;
  std::vector<std::shared_ptr<TaskChapter>> eliteTaskGroups;
  std::vector<std::shared_ptr<TaskChapter>> spContainerTaskGroups;

  LK_JSON_FIELDS(MergeTask, taskItems, taskChapters, infiniteTaskGroupsNew, eliteTaskGroups, spContainerTaskGroups)
};

}  // namespace lk
