/*
 * Runs the event as a small state machine over one saved record, m_data. The constructor loads the
 * record, and CheckOpen starts an event in it once the bundle is loaded; OnInfiniteTaskFinished
 * then counts openTaskCount down, and at 0 IsPlaying can turn true. TryStart hands out the
 * starting item, FillTask holds a task, and OnFillComplete passes it to the coordinator and the
 * strip. FinishTask raises finishedTaskCount, which decides both the next configured task and the
 * target that TrySendReward pays. When no target is left unpaid, OnEndEvent closes the event.
 */
#include "progression/tasks/sp_container_task_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>

#include "board/config/merge_data_manager.h"
#include "board/config/merge_reward.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_pinata_party.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/localization_manager.h"
#include "progression/tasks/infinite_task_builder.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using TaskType = MergeTask::TaskType;
std::unique_ptr<SpContainerTaskManager> g_source;

const char* EventName(SpContainerSettingData::SpContainer kind) {
  return kind == SpContainerSettingData::SpContainer::Pinata ? "Pinata" : "None";
}

// The values are copied into a fresh object, so a reward that is handed out shares nothing with
// the settings record.
std::shared_ptr<MergeReward> ToReward(const SpContainerSettingData::Reward& r) {
  auto reward = std::make_shared<MergeReward>();
  reward->type = static_cast<MergeReward::RewardType>(r.type);
  reward->count = r.count;
  reward->mergeId = r.mergeId;
  return reward;
}

}  // namespace

// The pinata windows' way into the source (the HUD's button reaches it from the game's side).
class SpContainerTaskManager::Seams : public IPinataEvent {
 public:
  // Members are initialised in the order of their declaration, so owner_ is bound before Provide
  // publishes this object. Keep owner_ declared above windows_.
  explicit Seams(SpContainerTaskManager& owner) : owner_(owner), windows_(Seam<IPinataEvent>::Provide(*this)) {}
  bool IsPinata() override { return owner_.CurrentSpContainer() == SpContainer::Pinata; }
  float GetCurrentProgress() override { return owner_.GetCurrentProgress(); }
  int32_t FinishedTaskCount() override { return owner_.m_data.finishedTaskCount; }
  bool HasGotReward(int32_t index) override {
    const auto& got = owner_.m_data.gotReward;
    return std::find(got.begin(), got.end(), index) != got.end();
  }

 private:
  SpContainerTaskManager& owner_;
  SeamToken windows_;
};

// ---- the record ----

void SpContainerTaskManager::SpContainerTaskData::StartNewEvent(SpContainer kind) {
  // finishedContainers and currentId are deliberately not reset: the first keeps a played event
  // from opening again, the second lets the task ids run on instead of repeating from the start.
  currentSpContainer = kind;
  taskItem.clear();
  currentRandomTargetGroup.clear();
  gotReward.clear();
  openTaskCount = 0;
  finishedTaskCount = 0;
  waittingStart = true;
  curDifficultyIndex = 0;
}

// The pool outlives the call, so what is not drawn now is left for later draws. With count 2, pool
// [7] and row groups {3, 5, 7}, the first pass takes 7 and empties the pool; the second refills
// it, say as [7, 5, 3], skips 7 because it is already in the result, takes 5 and leaves [7, 3].
std::vector<int32_t> SpContainerTaskManager::SpContainerTaskData::GetRandomTargetGroup(int32_t count) {
  std::vector<int32_t> result;
  const SpContainerSettingData::Config* row = Row(currentSpContainer);
  for (int32_t i = 0; i < count; ++i) {
    if (currentRandomTargetGroup.empty() && row)
      for (int32_t g : AppExtensions::Shuffle(row->taskTargetGroup, true)) currentRandomTargetGroup.push_back(g);
    auto it = std::find_if(currentRandomTargetGroup.begin(), currentRandomTargetGroup.end(),
                           [&](int32_t g) { return std::find(result.begin(), result.end(), g) == result.end(); });
    // Nothing distinct is left, or there is no row to refill from. The pass adds nothing, so the
    // result can be shorter than count or empty, and callers must check for that.
    if (it == currentRandomTargetGroup.end()) continue;
    result.push_back(*it);
    currentRandomTargetGroup.erase(it);
  }
  return result;
}

int32_t SpContainerTaskManager::SpContainerTaskData::GetCurrentId() {
  // 0 gives 1, 9998 gives 9999, and 9999 or a negative saved value goes back to 1.
  currentId = currentId >= kIdSpan || currentId < 0 ? 1 : currentId + 1;
  return currentId;
}

// ---- the source ----

void SpContainerTaskManager::Create() {
  // The constructor sets Instance itself; g_source only owns the object.
  if (!Instance) g_source = std::make_unique<SpContainerTaskManager>();
}

void SpContainerTaskManager::Drop() {
  if (g_source) g_source.reset();
}

SpContainerTaskManager::SpContainerTaskManager() {
  if (Instance) return;  // the first instance stays in place
  Instance = this;
  m_seams = std::make_unique<Seams>(*this);
  Load();
  CheckOpen();
}

SpContainerTaskManager::~SpContainerTaskManager() {
  // The seams hold a reference to this object, so they go first, while m_data is still intact.
  m_seams.reset();
  if (Instance == this) Instance = nullptr;
}

const SpContainerSettingData::Config* SpContainerTaskManager::Row(SpContainer kind) {
  const SpContainerSettingData* s = SpContainerSettingData::Instance.get();
  return s ? s->Get(kind) : nullptr;
}

bool SpContainerTaskManager::IsActive() {
  return ModuleSwitch::IsOn(&ModuleSwitch::SpContainerTask) && LocalUser::Current &&
         LocalUser::Current->FinishMainChapter();
}

bool SpContainerTaskManager::IsPlaying() const {
  // The event exists from CheckOpen on, but it plays only after openTaskCount has been worked down
  // to 0.
  return IsActive() && m_data.currentSpContainer != SpContainer::None && m_data.openTaskCount < 1;
}

float SpContainerTaskManager::GetCurrentProgress() const {
  const SpContainerSettingData::Config* row = CurrentRow();
  // OnEndEvent sets the kind to None but leaves finishedTaskCount alone, so falling back to the
  // Pinata row keeps the final progress readable after the event.
  if (!row) row = Row(SpContainer::Pinata);
  if (!row || row->targets.empty() || row->targets.back().finishCount <= 0) return 0;
  // The last target counts as the full length: 10 finished tasks of a last finishCount of 40 give
  // 0.25. The value is not capped at 1.
  return static_cast<float>(m_data.finishedTaskCount) / static_cast<float>(row->targets.back().finishCount);
}

std::string SpContainerTaskManager::GetHudNameStr() const { return LocalizationManager::GetLocalizationStr(kHudName); }

void SpContainerTaskManager::PopWindow(int32_t index) { UIPinataParty::PopGetReward(index); }

void SpContainerTaskManager::Load() {
  m_data = SpContainerTaskData{};
  const std::string text = DB::GetString(KEY_DATA, "");
  if (text.empty()) return;
  try {
    if (auto parsed = KsJson::FromEngineJson<SpContainerTaskData>(text)) m_data = std::move(*parsed);
  } catch (const std::exception& e) {
    // The next save overwrites the key; the text is kept for support.
    GameDebug::LogError(TAG, std::string("unreadable ") + KEY_DATA + ", starting a new one: " + e.what());
    DB::SetString(KEY_DATA_CORRUPT, text);
    m_data = SpContainerTaskData{};
  }
  // FinishTask and OnFillComplete read the id of a held task without a null check, so null entries
  // must be dropped here.
  std::erase_if(m_data.taskItem, [](const TaskPtr& t) { return !t; });
  for (auto& t : m_data.taskItem) t->type = TaskType::SpContainer;
}

void SpContainerTaskManager::SaveData() { DB::SetString(KEY_DATA, KsJson::ToEngineJson(m_data)); }

void SpContainerTaskManager::CheckOpen() {
  IMainTaskBundles* bundles = Seam<IMainTaskBundles>::Find();
  // The seam answers when one is provided; otherwise the bundle manager does. Until the bundle is
  // loaded nothing is changed, so the check can be repeated later.
  if (!(bundles ? bundles->HasLoaded(kBundle) : GameBundleManager::HasLoaded(kBundle))) return;
  if (m_data.currentSpContainer != SpContainer::None) return;
  const auto& done = m_data.finishedContainers;
  if (std::find(done.begin(), done.end(), SpContainer::Pinata) != done.end()) return;
  m_data.StartNewEvent(SpContainer::Pinata);
  const SpContainerSettingData::Config* row = Row(SpContainer::Pinata);
  // This is the number of generated tasks to hand in before the event plays, 20 when the settings
  // have no row.
  m_data.openTaskCount = row ? row->preOpenTaskCount : 20;
  SaveData();
}

void SpContainerTaskManager::OnInfiniteTaskFinished() {
  // The count stops at 0, so tasks handed in while the event plays change nothing here.
  if (m_data.openTaskCount <= 0) return;
  --m_data.openTaskCount;
  SaveData();
}

void SpContainerTaskManager::TryStart() {
  if (!m_data.waittingStart) return;
  // The flag is cleared before the item is given, so a further call does nothing. openTaskCount is
  // not looked at: the caller decides when the event may start.
  m_data.waittingStart = false;
  OnStartEvent();
}

void SpContainerTaskManager::OnStartEvent() {
  const SpContainerSettingData::Config* row = CurrentRow();
  if (!row) {
    GameDebug::LogError(TAG, "no SpContainerSettingData row for the event: no starting item");
    return;
  }
  auto reward = std::make_shared<MergeReward>();
  reward->type = MergeReward::RewardType::MergeItem;
  reward->count = 1;
  reward->mergeId = row->magicWandId;
  if (MergeLogic::Instance) MergeLogic::Instance->AddRewardItem(reward, true, "");
}

// Holds at most one new task, and only when none is held. finishedTaskCount is the index into the
// configured list: with 3 configured tasks, counts 0 to 2 take those, and from 3 on fillSelf true
// returns with nothing while fillSelf false generates a task.
void SpContainerTaskManager::FillTask(bool fillSelf) {
  if (!m_data.taskItem.empty()) return;
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  const auto chapter =
      coordinator ? coordinator->GetSpContainerTaskGroup(static_cast<int32_t>(m_data.currentSpContainer)) : nullptr;
  const auto group = chapter && !chapter->groups.empty() ? chapter->groups.front() : nullptr;
  const int32_t configured = group ? static_cast<int32_t>(group->tasks.size()) : 0;
  // May only be called with a group and finishedTaskCount below configured. A group also implies a
  // coordinator, since it was obtained from one.
  auto holdConfigured = [&] {
    const int32_t id = group->tasks[static_cast<size_t>(m_data.finishedTaskCount)];
    if (TaskPtr task = coordinator->GetTaskItem(id))
      m_data.taskItem.push_back(task);
    else
      GameDebug::LogError(TAG, "no configured event task " + std::to_string(id));
  };
  if (fillSelf) {
    if (!group || m_data.finishedTaskCount >= configured) return;
    holdConfigured();
  } else {
    if (group && m_data.finishedTaskCount < configured) holdConfigured();
    // This is also reached when the configured id had no task, so a gap in the configuration is
    // filled with a generated one.
    if (m_data.taskItem.empty())
      if (TaskPtr task = GenerateTask()) m_data.taskItem.push_back(task);
  }
  if (m_data.taskItem.empty()) return;
  OnFillComplete();
  // The coordinator's list shares these objects, so the type set here shows there as well.
  for (auto& t : m_data.taskItem) t->type = TaskType::SpContainer;
  SaveData();
}

SpContainerTaskManager::TaskPtr SpContainerTaskManager::GenerateTask() {
  const NewInfiniteTaskSettingData* settings = NewInfiniteTaskSettingData::Instance.get();
  const NewInfiniteTaskSettingData::ConfigItem* row = NewInfiniteTaskManager::GetCurrentConfigItem();
  if (!settings || !row || row->levelConfig.empty() || settings->taskValueConfig.empty()) {
    GameDebug::LogError(TAG, "NewInfiniteTaskSettingData has no row, difficulty or value band: no event task made");
    return nullptr;
  }
  // The group leaves the pool and the difficulty index moves on before the build, so a build that
  // yields no task still uses both up.
  const std::vector<int32_t> drawn = m_data.GetRandomTargetGroup(1);
  const auto& levels = row->levelConfig;
  const int32_t n = static_cast<int32_t>(levels.size());
  // The difficulties are taken in turn and start over after the last one; the check also catches a
  // saved index that no longer fits a shorter row.
  if (m_data.curDifficultyIndex < 0 || m_data.curDifficultyIndex >= n) m_data.curDifficultyIndex = 0;
  const int32_t d = levels[static_cast<size_t>(m_data.curDifficultyIndex)];
  ++m_data.curDifficultyIndex;

  int32_t k = NewInfiniteTaskManager::GetCurrentConfigItemIndex();
  const std::string started = "StartSpContainerTask:" + std::to_string(k);
  GameDebug::Log(kStartTag, started);
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) {
    analytics->GALogEvent(started);
    analytics->AppLogEvent("StartSpContainerTask_" + std::to_string(k), {});
  }

  // currentId still holds the number of the previous generated task here, because GetCurrentId
  // advances it only after a successful build.
  const int32_t rise = NewInfiniteTaskManager::Rise(settings->taskRiseConfig, m_data.currentId);
  // The band is read at the row's entry d; a difficulty past the row's end reads its last entry.
  int32_t at = std::max(d - 1, 0);
  if (at >= n) {
    GameDebug::LogError(TAG, "difficulty " + std::to_string(d) + " is past the end of levelConfig (" +
                                 std::to_string(n) + " entries): its last entry is used");
    at = n - 1;
  }
  // The row is read twice. With levelConfig {1, 3, 2} and index 1, d is 3, so entry 2 is read and
  // e is 2: the request carries difficulty 3 with the value band of 2. A d of 0 or less reads
  // entry 0.
  const int32_t e = levels[static_cast<size_t>(at)];
  const auto band = NewInfiniteTaskManager::Band(settings->taskValueConfig, rise, e);

  InfiniteTaskBuilder::Request request;
  request.variant = InfiniteTaskBuilder::Variant::SpContainer;
  request.difficulty = d;
  request.minValue = band->first;
  request.maxValue = band->second;
  request.candidates = drawn;
  const SpContainerSettingData::Config* event = CurrentRow();
  if (event) {
    request.fillerGroups = event->taskTargetGroup;
    if (!event->difficultyTime.empty()) {
      int32_t i = MergeLogic::Instance ? MergeLogic::Instance->GetMaxInfoLevel(event->containerGroup) : 0;
      // The level reached in the container group picks the time. With 4 entries, level 7 uses
      // entry 3, and level 0 or no MergeLogic uses entry 0.
      i = std::clamp(i, 0, static_cast<int32_t>(event->difficultyTime.size()) - 1);
      request.eventDifficultTime = event->difficultyTime[static_cast<size_t>(i)];
    }
  }
  // Draws from the same saved pool as above, so a fallback group is used up too. The value -1
  // stands for no group.
  request.drawFallbackGroup = [this] {
    const auto g = m_data.GetRandomTargetGroup(1);
    return g.empty() ? -1 : g.front();
  };
  request.starValue = [](const InfiniteTaskBuilder::Collects& collects) {
    // The sum is kept in 64 bits so that multiplying value by count does not overflow. ValueToStar
    // rounds up: 60 gives 1 star, 61 gives 2, and 0 gives 0.
    int64_t sum = 0;
    for (const auto& c : collects)
      if (c && MergeDataManager::Instance)
        sum += int64_t{MergeDataManager::Instance->GetItemTaskValue(c->mergeId)} * c->count;
    return ValueToStar(static_cast<int32_t>(sum));
  };
  const InfiniteTaskBuilder::Result built = InfiniteTaskBuilder::Build(request);
  if (!built.task) return nullptr;
  // The running number keeps generated ids between 20001 and 29999.
  built.task->id = kIdBase + m_data.GetCurrentId();
  built.task->type = TaskType::SpContainer;
  return built.task;
}

void SpContainerTaskManager::OnFillComplete() {
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  for (const auto& held : m_data.taskItem) {
    // Tasks are matched by id, so calling this again for a task already on the coordinator's list
    // adds nothing and does not notify the strip twice.
    if (coordinator && std::any_of(coordinator->currentTasks.begin(), coordinator->currentTasks.end(),
                                   [&](const TaskPtr& t) { return t && t->id == held->id; }))
      continue;
    if (coordinator) coordinator->currentTasks.push_back(held);
    if (MergeLogic::Instance)
      if (IMergeTaskStrip* strip = Seam<IMergeTaskStrip>::Find()) strip->OnTaskAdd(held, true);
  }
}

// The order matters. The task is erased first because FillTask does nothing while one is held, and
// the count is raised before TrySendReward and FillTask because both read it. The closing save
// also covers what TrySendReward and OnEndEvent changed, even when no new task was held.
void SpContainerTaskManager::FinishTask(int32_t id) {
  auto it =
      std::find_if(m_data.taskItem.begin(), m_data.taskItem.end(), [id](const TaskPtr& t) { return t->id == id; });
  if (it != m_data.taskItem.end()) m_data.taskItem.erase(it);
  ++m_data.finishedTaskCount;
  TrySendReward();
  if (NewInfiniteTaskManager::Instance) NewInfiniteTaskManager::Instance->FillTask(false);
  FillTask(true);
  SaveData();
}

// Pays at most one target per call, the first one that is reached and not yet in gotReward. If two
// are reached together, the second is paid on the next call.
void SpContainerTaskManager::TrySendReward() {
  const SpContainerSettingData::Config* row = CurrentRow();
  if (!row) return;
  const auto& got = m_data.gotReward;
  for (size_t i = 0; i < row->targets.size(); ++i) {
    const int32_t index = static_cast<int32_t>(i);
    if (std::find(got.begin(), got.end(), index) != got.end()) continue;
    if (row->targets[i].finishCount > m_data.finishedTaskCount) continue;
    MergeRewards rewards;
    for (const auto& r : row->targets[i].rewards.mergeRewards) rewards.mergeRewards.push_back(ToReward(r));
    rewards.iconId = row->targets[i].rewards.iconId;
    // Recorded before the window opens, so HasGotReward already answers true for this target when
    // the window asks.
    m_data.gotReward.push_back(index);
    rewards.Accept(kRewardSource);
    if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find())
      analytics->GALogEvent(std::string("SpContainerGetReward:") + EventName(m_data.currentSpContainer) + ":" +
                            std::to_string(index));
    PopWindow(index);
    break;
  }
  // Each index enters gotReward once, so its size is the number of targets paid.
  if (m_data.gotReward.size() >= row->targets.size()) OnEndEvent();
}

void SpContainerTaskManager::OnEndEvent() {
  // The row is looked up through currentSpContainer, so the items must be removed before the kind
  // is set to None.
  if (const SpContainerSettingData::Config* row = CurrentRow())
    for (int32_t group : row->useGroupId)
      if (MergeLogic::Instance) MergeLogic::Instance->RemoveGroupItem(group);
  // Must come before CheckOpen below, which would otherwise find no event running and open the
  // same one again.
  m_data.finishedContainers.push_back(m_data.currentSpContainer);
  m_data.currentSpContainer = SpContainer::None;
  CheckOpen();
}

void SpContainerTaskManager::RegisterSource() {
  TaskSources::Source source;
  source.isActive = &SpContainerTaskManager::IsActive;
  source.exists = [] { return Instance != nullptr; };
  source.clearInstance = [] { Drop(); };
  // The registered callbacks can outlive the instance, so Instance is looked up at the time of the
  // call.
  source.finishTask = [](int32_t id) {
    if (Instance) Instance->FinishTask(id);
  };
  TaskSources::Get().Register(TaskType::SpContainer, std::move(source));
}

}  // namespace lk
