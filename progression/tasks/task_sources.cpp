/*
 * Holds one process-wide table of callbacks keyed by task type, plus one set of extras, and
 * forwards each call of the coordinator's seam to the matching callback. A missing entry and an
 * empty callback end alike: queries answer false, commands do nothing, and the two main chapter
 * queries answer the finished ids. Calls arrive through the seam only between Install and
 * Uninstall, while entries may be registered before or after that.
 */
#include "progression/tasks/task_sources.h"

#include "board/merge_task_manager.h"

namespace lk {

TaskSources& TaskSources::Get() {
  static TaskSources registry;
  return registry;
}

void TaskSources::Install() { Seam<IMergeTaskSources>::Install(Get()); }

void TaskSources::Uninstall() { Seam<IMergeTaskSources>::Withdraw(&Get()); }

// A second registration of a type replaces the whole entry; callbacks of the earlier one are not
// merged in.
void TaskSources::Register(TaskType type, Source source) { m_sources[type] = std::move(source); }

// Extras set by the same source stay; only Clear resets them.
void TaskSources::Unregister(TaskType type) { m_sources.erase(type); }

void TaskSources::Clear() {
  m_sources.clear();
  m_extras = Extras();
}

// The pointer leads into the map. It survives changes to other types and ends when its own entry
// is erased.
const TaskSources::Source* TaskSources::Find(TaskType type) const {
  auto it = m_sources.find(type);
  return it == m_sources.end() ? nullptr : &it->second;
}

bool TaskSources::IsActive(TaskType source) {
  const Source* s = Find(source);
  return s && s->isActive && s->isActive();
}

bool TaskSources::Exists(TaskType source) {
  const Source* s = Find(source);
  return s && s->exists && s->exists();
}

void TaskSources::Create(TaskType source) {
  const Source* s = Find(source);
  if (s && s->create) s->create();
}

void TaskSources::ClearInstance(TaskType source) {
  const Source* s = Find(source);
  if (s && s->clearInstance) s->clearInstance();
}

void TaskSources::FinishTask(TaskType source, int32_t taskId) {
  const Source* s = Find(source);
  if (s && s->finishTask) s->finishTask(taskId);
}

void TaskSources::SubInitRunningData(bool reset) {
  if (m_extras.subInitRunningData) m_extras.subInitRunningData(reset);
}

void TaskSources::EliteFillTask() {
  if (m_extras.eliteFillTask) m_extras.eliteFillTask();
}

void TaskSources::TryCreateCoverTask(const MergeTask::TaskItem& task) {
  if (m_extras.coverTaskAfter) m_extras.coverTaskAfter(task);
}

void TaskSources::TryCreateCoverTask(int32_t mergeId) {
  if (m_extras.coverTaskFor) m_extras.coverTaskFor(mergeId);
}

// With no main source the chapter reads as finished, not as chapter 0.
int32_t TaskSources::MainCurrentChapterId() {
  return m_extras.mainChapterId ? m_extras.mainChapterId() : MergeTaskManager::kFinishedChapter;
}

int32_t TaskSources::MainCurrentGroupId() {
  return m_extras.mainGroupId ? m_extras.mainGroupId() : MergeTaskManager::kFinishedGroup;
}

}  // namespace lk
