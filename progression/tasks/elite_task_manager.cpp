/*
 * Keeps one position for each of two task chapters, offers the task group at that position and
 * moves on when one of its tasks is finished. FillTask offers and FinishTask advances; between
 * them stands a local countdown per chapter, which makes FillTask leave that chapter out. The
 * positions live in userData and are saved after each move, while the groups themselves are read
 * from the coordinator's configuration on every call. The task coordinator reaches the manager
 * through the callbacks set up in RegisterSource.
 */
#include "progression/tasks/elite_task_manager.h"

#include <algorithm>
#include <exception>
#include <memory>
#include <stdexcept>

#include "board/main_road_seams.h"
#include "board/merge_task_manager.h"
#include "framework/app.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/tasks/task_sources.h"
#include "shell/local_user.h"
#include "shell/setting_records.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using TaskType = MergeTask::TaskType;
using CountDownType = CountDownManager::CountDownType;

// Owns the manager created through the task source. Callers go through Instance instead, because
// the constructor sets that before it offers tasks, while this pointer is filled only after
// construction has ended.
std::unique_ptr<EliteTaskManager> g_elite;

// Groups count from 0 here and chapter ids from 1, so group 0 looks up chapterId 1. Null stands
// for no coordinator, no task configuration or no such chapter.
const MergeTask::TaskChapter* Chapter(int32_t group) {
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  if (!coordinator || !coordinator->mergeTask) return nullptr;
  for (const auto& chapter : coordinator->mergeTask->eliteTaskGroups)
    if (chapter && chapter->chapterId == group + 1) return chapter.get();
  return nullptr;
}

int32_t GroupCount(int32_t group) {
  const MergeTask::TaskChapter* chapter = Chapter(group);
  return chapter ? static_cast<int32_t>(chapter->groups.size()) : 0;
}

// The position of the chapter's group that holds the task id, or -1.
int32_t IndexOf(int32_t group, int32_t id) {
  const MergeTask::TaskChapter* chapter = Chapter(group);
  if (!chapter) return -1;
  for (size_t i = 0; i < chapter->groups.size(); ++i) {
    const auto& g = chapter->groups[i];
    if (g && std::find(g->tasks.begin(), g->tasks.end(), id) != g->tasks.end()) return static_cast<int32_t>(i);
  }
  return -1;
}

// Without the chain seam, the coordinator or the task itself the answer is false, so FillTask does
// not skip a group on missing information.
bool IsRetiredTask(int32_t id) {
  IMergeTaskChains* chains = Seam<IMergeTaskChains>::Find();
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  if (!chains || !coordinator) return false;
  const auto task = coordinator->GetTaskItem(id);
  return task && chains->IsDisuseTask(*task);
}

}  // namespace

EliteTaskManager::EliteTaskManager() {
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  LoadData();
  if (IsActive()) FillTask();
}

EliteTaskManager::~EliteTaskManager() {
  if (Instance == this) Instance = nullptr;
}

// A missing ChainSettingData counts as the old rule. LocalUser::Current must be set before this is
// asked under that rule.
bool EliteTaskManager::IsActive() {
  const bool oldRule = !(ChainSettingData::Instance && ChainSettingData::Instance->isNewRule);
  return oldRule && LocalUser::Current->FinishMainChapter();
}

void EliteTaskManager::LoadData() {
  const std::string text = DB::GetString(KEY_DATA, "");
  userData = EliteUserTaskData{};
  if (text.empty()) {
    SaveData();
    return;
  }
  try {
    auto parsed = KsJson::FromEngineJson<EliteUserTaskData>(text);
    if (parsed) userData = *parsed;
  } catch (const std::exception& e) {
    // The positions cannot be read back: keep the text aside and start both chapters afresh.
    GameDebug::LogError(TAG, std::string("unreadable ") + KEY_DATA + ", kept as " + KEY_DATA_CORRUPT +
                                 ", starting a new record: " + e.what());
    DB::SetString(KEY_DATA_CORRUPT, text);
    userData = EliteUserTaskData{};
    SaveData();
  }
}

void EliteTaskManager::SaveData() { DB::SetString(KEY_DATA, KsJson::ToEngineJson(userData)); }

void EliteTaskManager::InitRunningData() {
  if (IsActive()) FillTask();
}

std::vector<int32_t> EliteTaskManager::GetCurrentTaskId(int32_t group) const {
  const MergeTask::TaskChapter* chapter = Chapter(group);
  const int32_t at = Position(group);
  if (!chapter || at < 0 || at >= static_cast<int32_t>(chapter->groups.size()) ||
      !chapter->groups[static_cast<size_t>(at)])
    return {};
  return chapter->groups[static_cast<size_t>(at)]->tasks;
}

// A chapter that is not configured has a group count of 0, so position 0 already counts as
// finished and FillTask passes it by.
bool EliteTaskManager::IsFinishedGroup(int32_t group) const { return Position(group) >= GroupCount(group); }

int32_t EliteTaskManager::GetGroup(int32_t id) const {
  for (int32_t g = 0; g < 2; ++g)
    if (IndexOf(g, id) >= 0) return g;
  return -1;
}

void EliteTaskManager::FillTask() {
  bool changed = false;
  CountDownManager* clocks = CountDownManager::Instance;
  for (int32_t g = 0; g < 2; ++g) {
    // FinishTask has already moved the position when the rest starts, so the group offered after
    // the countdown is the next one.
    if (clocks && clocks->HasCountDown(RecoverKey(g), CountDownType::Local)) continue;
    if (IsFinishedGroup(g)) continue;
    std::vector<int32_t> ids = GetCurrentTaskId(g);
    changed = true;
    // Only the first task of a group decides whether it is skipped. If groups 3 and 4 begin with a
    // retired task, the position goes from 3 to 5 and group 5 is offered. Running past the last
    // group yields an empty list, which ends the loop.
    while (!ids.empty() && IsRetiredTask(ids.front())) {
      ++Position(g);
      ids = GetCurrentTaskId(g);
    }
    if (ids.empty() || !MergeTaskManager::Instance) continue;
    MergeTaskManager::Instance->AddCurrentTasks(ids, TaskType::Elite);
  }
  if (changed) SaveData();
}

void EliteTaskManager::FinishTask(int32_t id) {
  const int32_t g = GetGroup(id);
  if (g < 0) {
    GameDebug::LogError(TAG, "elite task " + std::to_string(id) + " is in neither chapter: ignored");
    return;
  }
  const int32_t index = IndexOf(g, id);
  // The event is sent before the position check, so a late task of an earlier group is logged as
  // well.
  LogFinishChapterGroupEvent(g, index);
  // Only a task of the chapter's current group moves it on: the other tasks of an earlier group
  // may still stand on the strip and must not skip groups the player has not seen.
  if (index != Position(g)) return;
  // With position 2, the first finished task of group 2 makes it 3 and starts the rest. A second
  // task of group 2 then has index 2, not 3, and neither moves the chapter nor restarts the
  // countdown.
  ++Position(g);
  if (CountDownManager::Instance)
    CountDownManager::Instance->StartCountDown(RecoverKey(g), kRestSeconds, CountDownType::Local);
  SaveData();
}

// Here index is the chapter, 0 or 1, and group is the position inside that chapter, both counted
// from 0.
void EliteTaskManager::LogFinishChapterGroupEvent(int32_t index, int32_t group) {
  GameDebug::Log(MergeTaskManager::TAG,
                 "finish elite chapter " + std::to_string(index) + " group " + std::to_string(group));
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find())
    a->AppLogEvent("finish_elite_group", {{"level", int64_t{LocalUser::Current->MergeLevel}},
                                          {"LT", int64_t{a->LT()}},
                                          {"chapter", int64_t{index}},
                                          {"groupCount", int64_t{group}}});
}

void EliteTaskManager::CheckData() {
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  IMergeTaskChains* chains = Seam<IMergeTaskChains>::Find();
  if (!coordinator || !chains) return;
  std::vector<int32_t> retired;
  for (const auto& task : coordinator->currentTasks)
    if (task && task->type == TaskType::Elite && chains->IsDisuseTask(*task)) retired.push_back(task->id);
  // The ids are gathered first so that currentTasks is not walked while the coordinator removes
  // from it.
  for (int32_t id : retired) coordinator->RemoveCurrentTasks(id);
  if (retired.empty() || !CountDownManager::Instance) return;
  // Both rests are dropped, whichever chapter lost a task, so the next FillTask is not held back
  // by a countdown.
  for (int32_t g = 0; g < 2; ++g) CountDownManager::Instance->RemoveCountDown(RecoverKey(g), CountDownType::Local);
}

void EliteTaskManager::RegisterSource() {
  TaskSources& registry = TaskSources::Get();
  TaskSources::Source source;
  source.isActive = &EliteTaskManager::IsActive;
  source.exists = [] { return Instance != nullptr; };
  source.create = [] {
    if (!Instance) g_elite = std::make_unique<EliteTaskManager>();
  };
  source.clearInstance = [] { g_elite.reset(); };
  source.finishTask = [](int32_t id) {
    if (Instance) Instance->FinishTask(id);
  };
  registry.Register(TaskType::Elite, std::move(source));
  registry.extras().eliteFillTask = [] {
    if (Instance) Instance->FillTask();
  };
}

}  // namespace lk
