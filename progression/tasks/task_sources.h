// The task coordinator reaches every task source through one seam of the board; this is the
// game's side of it. Each source puts its entry here when the game registers it, so a source this
// build does not have is simply absent: never active, never existing, nothing dispatched to it.
#pragma once
#include <cstdint>
#include <functional>
#include <map>

#include "board/config/merge_task.h"
#include "board/main_road_seams.h"

namespace lk {

class TaskSources : public IMergeTaskSources {
 public:
  using TaskType = MergeTask::TaskType;

  // One source's entry. Every member may be left empty; an empty member answers neutrally.
  struct Source {
    std::function<bool()> isActive;           // the source's static IsActive()
    std::function<bool()> exists;             // its singleton exists now
    std::function<void()> create;             // constructs it (it offers its tasks itself)
    std::function<void()> clearInstance;      // drops the singleton so that it can be made again
    std::function<void(int32_t)> finishTask;  // a task of this type was handed in
  };

  // The operations only one source has; each is set by the source that has it.
  struct Extras {
    std::function<void(bool)> subInitRunningData;
    std::function<void()> eliteFillTask;
    std::function<void(const MergeTask::TaskItem&)> coverTaskAfter;
    std::function<void(int32_t)> coverTaskFor;
    std::function<int32_t()> mainChapterId;
    std::function<int32_t()> mainGroupId;
  };

  static TaskSources& Get();
  // Makes this registry the coordinator's seam (and takes it away again).
  static void Install();
  static void Uninstall();

  void Register(TaskType type, Source source);
  void Unregister(TaskType type);
  bool Has(TaskType type) const { return m_sources.count(type) != 0; }
  Extras& extras() { return m_extras; }
  // Forgets every entry and extra; for tests and a full teardown.
  void Clear();

  // IMergeTaskSources.
  bool IsActive(TaskType source) override;
  bool Exists(TaskType source) override;
  void Create(TaskType source) override;
  void ClearInstance(TaskType source) override;
  void FinishTask(TaskType source, int32_t taskId) override;
  void SubInitRunningData(bool reset) override;
  void EliteFillTask() override;
  void TryCreateCoverTask(const MergeTask::TaskItem& task) override;
  void TryCreateCoverTask(int32_t mergeId) override;
  int32_t MainCurrentChapterId() override;
  int32_t MainCurrentGroupId() override;

 private:
  const Source* Find(TaskType type) const;

  std::map<TaskType, Source> m_sources;
  Extras m_extras;
};

}  // namespace lk
