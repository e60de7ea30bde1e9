/*
 * Holds the tasks now on offer and hands each finished one back to the source of its type.
 * Construction reads the task table, then the protected ids, then creates the active sources;
 * AddCurrentTasks depends on both earlier steps, since it looks ids up in the table and checks
 * them against the protected list. A finished task goes through removal, Dispatch and
 * AfterDispatch, in that order. Sources, strip, chains and profile are reached through seams that
 * may be empty, in which case the step is skipped or a default is returned.
 */
#include "board/merge_task_manager.h"

#include <algorithm>
#include <cctype>
#include <stdexcept>

#include "board/config/item_values.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {
namespace {

// An empty text counts as blank too, because all_of holds for an empty range. The unsigned char
// parameter matters: isspace is undefined for negative char values, which UTF-8 bytes can produce.
bool IsBlank(std::string_view text) {
  return std::all_of(text.begin(), text.end(), [](unsigned char c) { return std::isspace(c) != 0; });
}

std::optional<std::string> BundleText(std::string_view assetName) {
  std::shared_ptr<const TextAsset> asset = GameBundleManager::GetTextAsset(std::string(assetName));
  if (!asset) return std::nullopt;
  return asset->text;
}

// The order in which CreateSources visits the sources. SpContainer is not in it, so that source is
// neither cleared nor created here, although Dispatch still reports finished tasks to it.
constexpr MergeTask::TaskType kSourceOrder[] = {MergeTask::TaskType::Main, MergeTask::TaskType::Sub,
                                                MergeTask::TaskType::Infinite, MergeTask::TaskType::Elite};

}  // namespace

MergeTaskManager::MergeTaskManager() : MergeTaskManager(&BundleText) {}

MergeTaskManager::MergeTaskManager(TextLoader loader) : loader_(std::move(loader)) {
  // Checked before anything is registered, so a refused second manager leaves the first one's
  // Instance and seam as they were; its destructor does not run after the throw.
  if (Instance) throw std::runtime_error(kDuplicate);
  // Instance and the seam are set before the sources are created, so code running inside
  // InitCurrentTasks can already reach this manager.
  Instance = this;
  Seam<IMergeTaskSource>::Install(source_);
  LoadTaskConfig();
  InitCurrentTasks();
}

MergeTaskManager::~MergeTaskManager() {
  // Clears the pointer just when it is this object's own. The seam must be withdrawn as well,
  // since the adapter is a member and dies with the manager.
  if (Instance == this) Instance = nullptr;
  Seam<IMergeTaskSource>::Withdraw(&source_);
}

void MergeTaskManager::LoadTaskConfig() {
  // An empty loader is treated like a missing asset; calling an empty std::function would throw
  // instead.
  std::optional<std::string> text = loader_ ? loader_("MergeTask") : std::nullopt;
  if (!text || IsBlank(*text)) {
    GameDebug::LogError(TAG, kMissingConfig);
    // Without a table the lookups return null, rather than answering from one that was read
    // earlier.
    mergeTask.reset();
    return;
  }
  try {
    mergeTask = KsJson::FromEngineJson<MergeTask>(*text);
  } catch (const std::exception& e) {
    GameDebug::LogError(TAG, std::string("MergeTask unreadable: ") + e.what());
    mergeTask.reset();
  }
}

void MergeTaskManager::LoadBeforeDisuseTasks() {
  // Starting from an empty list means that the early return, and a parse that yields nothing,
  // leave no ids from a previous load.
  beforeDisuseTasks = SerializableList<int32_t>();
  std::string text = DB::GetString(KEY_BEFORE_DISUSE_TASKS, "");
  if (IsBlank(text)) return;
  try {
    if (auto parsed = KsJson::FromEngineJson<SerializableList<int32_t>>(text)) beforeDisuseTasks = *parsed;
  } catch (const std::exception& e) {
    // The protected ids cannot be read back; the text is kept aside so that nothing the player
    // had is overwritten by the next save.
    DB::SetString(KEY_BEFORE_DISUSE_TASKS_CORRUPT, text);
    GameDebug::LogError(
        TAG, std::string("BeforeDisuseTasks unreadable, kept as ") + KEY_BEFORE_DISUSE_TASKS_CORRUPT + ": " + e.what());
    beforeDisuseTasks = SerializableList<int32_t>();
  }
}

// Inactive types are neither cleared nor created. With clearFirst each type is cleared directly
// before its own creation, so the old instance of a later type still exists while an earlier type
// is created.
void MergeTaskManager::CreateSources(bool clearFirst) {
  IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find();
  if (!sources) return;
  for (TaskType type : kSourceOrder) {
    if (!sources->IsActive(type)) continue;
    if (clearFirst) sources->ClearInstance(type);
    sources->Create(type);
  }
}

void MergeTaskManager::InitCurrentTasks() {
  // The order counts: AddCurrentTasks ignores ids that are still listed, and it finishes a disused
  // task at once unless its id is already in the protected list.
  currentTasks.clear();
  LoadBeforeDisuseTasks();
  CreateSources(false);
}

// Differs from InitCurrentTasks in clearing each active source before creating it. The task table
// is not read again.
void MergeTaskManager::Reload() {
  currentTasks.clear();
  LoadBeforeDisuseTasks();
  CreateSources(true);
}

// Returns the table's own record, not a copy, so the type that AddCurrentTasks writes is visible
// to whoever holds the same task. Of records with equal ids the first is returned.
MergeTaskManager::TaskItemPtr MergeTaskManager::GetTaskItem(int32_t id) const {
  if (!mergeTask) return nullptr;
  for (const auto& task : mergeTask->taskItems)
    if (task && task->id == id) return task;
  return nullptr;
}

std::shared_ptr<MergeTask::TaskChapter> MergeTaskManager::GetInfiniteTaskGroup(int32_t level) const {
  if (!mergeTask) return nullptr;
  for (const auto& chapter : mergeTask->infiniteTaskGroupsNew)
    if (chapter && chapter->chapterId == level) return chapter;
  return nullptr;
}

std::shared_ptr<MergeTask::TaskChapter> MergeTaskManager::GetSpContainerTaskGroup(int32_t id) const {
  if (!mergeTask) return nullptr;
  for (const auto& chapter : mergeTask->spContainerTaskGroups)
    if (chapter && chapter->chapterId == id) return chapter;
  return nullptr;
}

void MergeTaskManager::AddCurrentTasks(const std::vector<int32_t>* idList, TaskType type) {
  if (!idList) return;
  const std::vector<int32_t> copy = *idList;  // a source may change its list while we add
  for (int32_t id : copy) AddCurrentTasks(id, type);
}

void MergeTaskManager::AddCurrentTasks(int32_t id, TaskType type) {
  // An id already listed is left alone and keeps its type, even when it is added again under
  // another one.
  for (const auto& task : currentTasks)
    if (task->id == id) return;
  TaskItemPtr record = GetTaskItem(id);
  if (!record) {
    GameDebug::LogError(TAG, "AddCurrentTasks: no configured task " + std::to_string(id) + ", skipped");
    return;
  }
  // Dispatch picks the source by this type, so it has to be set before the disused branch below,
  // which dispatches straight away.
  record->type = type;
  auto beforeHas = [&] {
    return std::find(beforeDisuseTasks.data.begin(), beforeDisuseTasks.data.end(), id) != beforeDisuseTasks.data.end();
  };
  // A disused task that is not protected is reported as finished and does not enter the list. A
  // protected one is added like an ordinary task, so the player can still complete it.
  if (Seam<IMergeTaskChains>::Find() && Seam<IMergeTaskChains>::Find()->IsDisuseTask(*record) && !beforeHas()) {
    FinishDisuseTask(record);
    return;
  }
  currentTasks.push_back(record);
  // While no board exists the task is just listed and the strip is not told.
  const bool boardExists = BoardEngineExists ? BoardEngineExists() : MergeLogic::Instance != nullptr;
  if (boardExists && Seam<IMergeTaskStrip>::Find()) Seam<IMergeTaskStrip>::Find()->OnTaskAdd(record, true);
}

// Returns whether the id was listed. For an unknown id the strip is left untouched, which
// FinishDisuseTask relies on to decide whether a refresh is needed.
bool MergeTaskManager::RemoveFirst(int32_t id) {
  auto it = std::find_if(currentTasks.begin(), currentTasks.end(), [id](const TaskItemPtr& t) { return t->id == id; });
  if (it == currentTasks.end()) return false;
  currentTasks.erase(it);
  if (Seam<IMergeTaskStrip>::Find()) Seam<IMergeTaskStrip>::Find()->SetTmpId(id);
  return true;
}

void MergeTaskManager::RemoveCurrentTasks(int32_t id) { RemoveFirst(id); }

void MergeTaskManager::Dispatch(const MergeTask::TaskItem& taskItem) {
  IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find();
  if (!sources) return;
  switch (taskItem.type) {
    case TaskType::Sub:
    case TaskType::Infinite:
    case TaskType::Elite:
    case TaskType::SpContainer:
      sources->FinishTask(taskItem.type, taskItem.id);
      break;
    // Any type without a case of its own is reported to the main source.
    default:
      sources->FinishTask(TaskType::Main, taskItem.id);
      break;
  }
}

void MergeTaskManager::AfterDispatch() {
  IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find();
  if (!sources) return;
  // The sub source may be active without having an instance yet, so it is created and initialised
  // here, after the finished task has been reported.
  if (sources->IsActive(TaskType::Sub) && !sources->Exists(TaskType::Sub)) {
    sources->Create(TaskType::Sub);
    sources->SubInitRunningData(false);
  }
  if (sources->IsActive(TaskType::Elite)) sources->EliteFillTask();
}

void MergeTaskManager::FinishTask(const TaskItemPtr& taskItem) {
  if (!taskItem) return;
  // Removal comes before Dispatch: a source that hands the same id back in answer could not add it
  // while it was still listed.
  RemoveCurrentTasks(taskItem->id);
  Dispatch(*taskItem);
  AfterDispatch();
  if (Seam<IBoardEvents>::Find() && Seam<IBoardEvents>::Find()->WeekChallengeActive())
    Seam<IBoardEvents>::Find()->WeekChallengeOnFinishTask();
  if (Seam<IMergeTaskSources>::Find() && Seam<IMergeTaskSources>::Find()->Exists(TaskType::Infinite))
    Seam<IMergeTaskSources>::Find()->TryCreateCoverTask(*taskItem);
  // Sub tasks are left out of the running total. Tasks ended by FinishDisuseTask do not reach this
  // line and are not counted either.
  if (taskItem->type != TaskType::Sub) DB::SetInt(KEY_TOTAL_FINISH_TASK, DB::GetInt(KEY_TOTAL_FINISH_TASK, 0) + 1);
  RemoveBeforeDisuseTask(taskItem->id);

  // The first star reward decides alone. With star entries of 2 and 3 the trace reports 2, and
  // with 0 and 3 nothing is traced.
  const MergeReward* star = nullptr;
  for (const auto& reward : taskItem->rewards)
    if (reward && reward->type == MergeReward::RewardType::Star) {
      star = reward.get();
      break;
    }
  if (star && star->count >= 1 && Seam<IBoardRoadAnalytics>::Find()) {
    IBoardRoadAnalytics& a = *Seam<IBoardRoadAnalytics>::Find();
    IBoardProfile* profile = Seam<IBoardProfile>::Find();
    a.TraceDictionary("T0_ORDER", {{"U", a.TAGetUID()},
                                   {"ORDER_ID", std::to_string(taskItem->id)},
                                   {"S_ADD", std::to_string(star->count)},
                                   {"SN", std::to_string(profile ? profile->Star() : 0)},
                                   {"L", std::to_string(profile ? profile->MergeLevel() : 0)}});
  }
}

// Ends a task without the week challenge, cover task, running total and trace of FinishTask.
// Coming from AddCurrentTasks the task is not listed yet, so the strip is not refreshed.
void MergeTaskManager::FinishDisuseTask(const TaskItemPtr& taskItem) {
  if (!taskItem) return;
  if (RemoveFirst(taskItem->id) && Seam<IMergeTaskStrip>::Find())
    Seam<IMergeTaskStrip>::Find()->OnTaskRemoveRefreshTask();
  Dispatch(*taskItem);
  AfterDispatch();
  RemoveBeforeDisuseTask(taskItem->id);
}

// The list is written back even when the id was not in it.
void MergeTaskManager::RemoveBeforeDisuseTask(int32_t taskId) {
  auto& ids = beforeDisuseTasks.data;
  auto it = std::find(ids.begin(), ids.end(), taskId);
  if (it != ids.end()) ids.erase(it);
  SaveUserData();
}

// Records the listed disused tasks as protected, so that AddCurrentTasks keeps them when the
// sources offer them after the next load.
void MergeTaskManager::TrySaveBeforeDisuseTask() {
  if (Seam<IMergeTaskChains>::Find())
    for (const auto& task : currentTasks)
      if (Seam<IMergeTaskChains>::Find()->IsDisuseTask(*task)) beforeDisuseTasks.data.push_back(task->id);
  SaveUserData();
}

void MergeTaskManager::TryFinishCurrentDisuseTask() {
  IMergeTaskChains* chains = Seam<IMergeTaskChains>::Find();
  if (!chains) return;
  // FinishDisuseTask erases from currentTasks, which would invalidate both the loop and the
  // reference passed to it. The copy also keeps each task alive until it is done.
  const std::vector<TaskItemPtr> copy = currentTasks;
  for (const auto& task : copy)
    if (!chains->IsNewRule() && chains->IsRealDisuseTask(*task)) FinishDisuseTask(task);
}

bool MergeTaskManager::HasDisuseTask(int32_t groupId) const {
  IMergeTaskChains* chains = Seam<IMergeTaskChains>::Find();
  IMergeTaskChains::Tree tree;
  if (!chains || !chains->GetTree(groupId, tree)) return false;
  for (const auto& task : currentTasks)
    for (const auto& collect : task->collects) {
      if (!collect) continue;
      // Integer division drops the last two digits: mergeId 5403 belongs to group 54.
      int32_t group = collect->mergeId / 100;
      if (group == tree.containerGroupId) return true;
      if (std::find(tree.coverGroupId.begin(), tree.coverGroupId.end(), group) != tree.coverGroupId.end()) return true;
    }
  return false;
}

// Stores the protected ids alone; currentTasks is not saved and is filled again through
// AddCurrentTasks.
void MergeTaskManager::SaveUserData() {
  DB::SetString(KEY_BEFORE_DISUSE_TASKS, KsJson::ToEngineJson(beforeDisuseTasks));
}

// The finished value 99 is also the answer when there is no main source. A missing profile counts
// as not finished. GetCurrentGroupId follows the same rule with 999.
int32_t MergeTaskManager::GetCurrentChapterId() const {
  bool finished = Seam<IBoardProfile>::Find() && Seam<IBoardProfile>::Find()->FinishMainChapter();
  IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find();
  if (!finished && sources && sources->Exists(TaskType::Main)) return sources->MainCurrentChapterId();
  return kFinishedChapter;
}

int32_t MergeTaskManager::GetCurrentGroupId() const {
  bool finished = Seam<IBoardProfile>::Find() && Seam<IBoardProfile>::Find()->FinishMainChapter();
  IMergeTaskSources* sources = Seam<IMergeTaskSources>::Find();
  if (!finished && sources && sources->Exists(TaskType::Main)) return sources->MainCurrentGroupId();
  return kFinishedGroup;
}

// Adds one difficulty value per collect entry: entries worth 3 and 5 give 8. Null entries add
// nothing, and without a value manager the result is 0.
int32_t MergeTaskManager::GetTaskValue(const MergeTask::TaskItem& task) const {
  int32_t value = 0;
  for (const auto& collect : task.collects)
    if (collect && Seam<IItemValueManager>::Find())
      value += Seam<IItemValueManager>::Find()->GetDifficultyValue(collect->mergeId);
  return value;
}

void MergeTaskManager::TryCreateCoverTask(int32_t mergeId) {
  if (Seam<IMergeTaskSources>::Find() && Seam<IMergeTaskSources>::Find()->Exists(TaskType::Infinite))
    Seam<IMergeTaskSources>::Find()->TryCreateCoverTask(mergeId);
}

}  // namespace lk
