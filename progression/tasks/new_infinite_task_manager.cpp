/*
 * Works on one saved record: the held tasks, a pool of item groups to draw from and a running
 * number. FillTask draws candidate groups, picks the settings row for the player, turns a
 * difficulty into a value band and hands both to InfiniteTaskBuilder; OnFillComplete then passes
 * held tasks to the coordinator and the strip. The coordinator calls in through the callbacks set
 * by RegisterSource, the chain managers through the nested seams object. FillTask changes the
 * record without storing it, so its callers save afterwards.
 */
#include "progression/tasks/new_infinite_task_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <map>
#include <stdexcept>

#include "board/board_seams.h"
#include "board/config/merge_data_manager.h"
#include "board/main_road_seams.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "progression/chains/chain_manager.h"
#include "progression/chains/chain_seams.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/tasks/infinite_task_builder.h"
#include "progression/tasks/sp_container_task_manager.h"
#include "progression/tasks/task_sources.h"
#include "progression/values/item_value_manager.h"
#include "shell/local_user.h"
#include "shell/merge_project_setting.h"
#include "shell/shell_seams.h"

namespace lk {

namespace {

using TaskType = MergeTask::TaskType;
// Owns the instance made by the registry's create callback. It is assigned only after the
// constructor has returned, so code that runs during construction can reach the manager through
// Instance but not through this pointer.
std::unique_ptr<NewInfiniteTaskManager> g_infinite;

const NewInfiniteTaskSettingData* Settings() { return NewInfiniteTaskSettingData::Instance.get(); }
const ChainSettingData* Chains() { return ChainSettingData::Instance.get(); }

// The new rule counts only when its manager exists; with the rule on but no NewChainManager, the
// old manager answers. Without either the list is empty, and a refill then adds nothing to the
// pool.
std::vector<int32_t> CurrentChains() {
  if (Chains() && Chains()->isNewRule && NewChainManager::Instance)
    return NewChainManager::Instance->GetCurrentChains();
  if (ChainManager::Instance) return ChainManager::Instance->GetCurrentChains();
  return {};
}

// The pinata party while it plays; none otherwise.
SpContainerTaskManager* PlayingEvent() {
  SpContainerTaskManager* event = SpContainerTaskManager::Instance;
  return event && event->IsPlaying() ? event : nullptr;
}

void Strip(const NewInfiniteTaskManager::TaskPtr& task) {
  if (MergeLogic::Instance)
    if (IMergeTaskStrip* strip = Seam<IMergeTaskStrip>::Find()) strip->OnTaskAdd(task, true);
}

}  // namespace

// The chain managers', the board's and the coordinator's ways into this source.
class NewInfiniteTaskManager::Seams : public IChainInfiniteTasks, public IInfiniteDifficultTime {
 public:
  explicit Seams(NewInfiniteTaskManager& owner)
      : owner_(owner),
        chains_(Seam<IChainInfiniteTasks>::Provide(*this)),
        time_(Seam<IInfiniteDifficultTime>::Provide(*this)) {}
  void OnStartNewChain() override { owner_.OnStartNewChain(); }
  void ResetTargetGroup() override { owner_.m_data.ResetTargetGroup(); }
  float GetDifficultTime() override { return NewInfiniteTaskManager::GetDifficultTime(); }

 private:
  NewInfiniteTaskManager& owner_;
  SeamToken chains_;
  SeamToken time_;
};

// ---- the record ----

std::vector<int32_t> NewInfiniteTaskManager::NewInfiniteTaskData::GetRandomTargetGroup(int32_t count) {
  // The result can be shorter than `count`, because a refill happens only when the pool is
  // completely empty. With a pool of 5, 5, 7 and a count of 3, the first pass takes 5, the second
  // skips the other 5 and takes 7, and the third finds only a repeated 5 and adds nothing. That 5
  // stays in the pool for a later call.
  GameDebug::Log(kTag, "随机列表剩余:" + std::to_string(currentRandomTargetGroup.size()) + "个");
  std::vector<int32_t> result;
  for (int32_t i = 0; i < count; ++i) {
    if (currentRandomTargetGroup.empty()) RefillTargetGroup();
    auto it = std::find_if(currentRandomTargetGroup.begin(), currentRandomTargetGroup.end(),
                           [&](int32_t g) { return std::find(result.begin(), result.end(), g) == result.end(); });
    if (it == currentRandomTargetGroup.end()) continue;
    result.push_back(*it);
    currentRandomTargetGroup.erase(it);
  }
  return result;
}

// Appends to the pool without clearing it. Draws search from the front, so the shuffled first
// groups of the open chains come up before their second groups.
void NewInfiniteTaskManager::NewInfiniteTaskData::RefillTargetGroup() {
  GameDebug::Log(kTag, "重新装填随机列表");
  std::vector<int32_t> first, second;
  for (int32_t chain : CurrentChains()) {
    const int32_t top = MergeDataManager::Instance ? MergeDataManager::Instance->GetGroupMaxLevel(chain) : 0;
    bool open = false;
    // A chain counts as open once the merged info of one of its levels is above 1. Without a board
    // or item data no level passes, and the chain is logged as locked and skipped.
    for (int32_t level = 0; level < top && !open; ++level)
      open = MergeLogic::Instance && MergeLogic::Instance->GetUserMergedInfo(chain, level) > 1;
    if (!open) {
      GameDebug::LogError(kTag, kLocked + std::to_string(chain));
      continue;
    }
    if (const ChainSettingData::ChainTree* tree = Chains() ? Chains()->GetTree(chain) : nullptr) {
      first.insert(first.end(), tree->infiniteGroup1.begin(), tree->infiniteGroup1.end());
      second.insert(second.end(), tree->infiniteGroup2.begin(), tree->infiniteGroup2.end());
    }
  }
  for (int32_t g : AppExtensions::Shuffle(first, true)) currentRandomTargetGroup.push_back(g);
  for (int32_t g : AppExtensions::Shuffle(second, true)) currentRandomTargetGroup.push_back(g);
}

// Gives 1 after 0, 9999 after 9998, and 1 again after 9999 or a negative number. With kIdBase
// added, task ids run from 10001 to 19999. Rise reads the same number, so the extra difficulty
// starts over when it wraps.
int32_t NewInfiniteTaskManager::NewInfiniteTaskData::GetCurrentId() {
  currentId = currentId >= kIdSpan || currentId < 0 ? 1 : currentId + 1;
  return currentId;
}

// The number returned advances when a task is made, cover and chain tasks included, not when one
// is finished.
int32_t NewInfiniteTaskManager::NewInfiniteTaskData::GetCurrentFinishCount() const {
  GameDebug::Log(kRiseTag, "当前Finish Count" + std::to_string(currentId));
  return currentId;
}

// ---- the settings record ----

int32_t NewInfiniteTaskManager::ConfigItemIndex(const NewInfiniteTaskSettingData& settings, int32_t mergeLevel,
                                                int32_t minContainerLevel) {
  // Rows are tried in order and the first fit wins, so their order in the settings matters. A row
  // also holds on to a player whose containers lag behind: with maxLevel 10 the stretched limit is
  // 13, so merge level 12 stays on this row while minContainerLevel is not reached, and level 13
  // moves on.
  for (size_t i = 0; i < settings.ConfigItems.size(); ++i) {
    const auto& row = settings.ConfigItems[i];
    if (mergeLevel < row.maxLevel) return static_cast<int32_t>(i);
    const int32_t stretched = static_cast<int32_t>(std::ceil(static_cast<float>(row.maxLevel) * 1.3f));
    if (minContainerLevel < row.minContainerLevel && mergeLevel < stretched) return static_cast<int32_t>(i);
  }
  return -1;
}

// Gives -1 both without settings and when the player is past the last row; GetCurrentConfigItem
// turns the second case into the last row. A current user must exist, since LocalUser::Current is
// not tested here.
int32_t NewInfiniteTaskManager::GetCurrentConfigItemIndex() {
  if (!Settings()) return -1;
  const int32_t c = MergeLogic::Instance ? MergeLogic::Instance->GetMinContainerLevel() : 0;
  return ConfigItemIndex(*Settings(), LocalUser::Current->MergeLevel, c);
}

const NewInfiniteTaskSettingData::ConfigItem* NewInfiniteTaskManager::GetCurrentConfigItem() {
  if (!Settings() || Settings()->ConfigItems.empty()) return nullptr;
  const auto& rows = Settings()->ConfigItems;
  const int32_t i = GetCurrentConfigItemIndex();
  return i < 0 || i >= static_cast<int32_t>(rows.size()) ? &rows.back() : &rows[static_cast<size_t>(i)];
}

// A missing row and a configured 0 both count as 1, so callers do not get a zero from an unset
// field.
float NewInfiniteTaskManager::GetDifficultTime() {
  const auto* row = GetCurrentConfigItem();
  if (!row || row->difficultTime == 0) return 1;
  return row->difficultTime;
}

// Counting stops at the first threshold that is not below the number, so the thresholds must
// ascend. For 10, 30, 60 the number 30 gives 1 and 31 gives 2.
int32_t NewInfiniteTaskManager::Rise(const std::vector<int32_t>& riseConfig, int32_t currentId) {
  int32_t rise = 0;
  for (int32_t threshold : riseConfig) {
    GameDebug::Log(kRiseTag, "当前Finish Count" + std::to_string(currentId));
    if (threshold >= currentId) break;
    ++rise;
  }
  GameDebug::Log(kRiseTag, "当前额外升段" + std::to_string(rise));
  return rise;
}

// The bounds are two neighbouring entries, each clamped to the table. For 10, 20, 40, 80, rise 1
// and difficulty 2 give 40 to 80, while rise 3 and difficulty 2 run past the end and give 80 to
// 80.
std::optional<std::pair<int32_t, int32_t>> NewInfiniteTaskManager::Band(const std::vector<int32_t>& values,
                                                                        int32_t rise, int32_t d) {
  if (values.empty()) return std::nullopt;
  const int32_t last = static_cast<int32_t>(values.size()) - 1;
  auto at = [&](int32_t i) { return values[static_cast<size_t>(std::clamp(i, 0, last))]; };
  return std::make_pair(at(rise + d - 1), at(rise + d));
}

// ---- the source ----

NewInfiniteTaskManager::NewInfiniteTaskManager() {
  // Thrown before Instance is touched, so a second construction leaves the first manager
  // registered.
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
  m_seams = std::make_unique<Seams>(*this);
  // A running event manager is made anew before FillTask, which asks it whether a batch is due.
  if (SpContainerTaskManager::IsActive()) {
    SpContainerTaskManager::Drop();
    SpContainerTaskManager::Create();
  }
  // Load replaces the whole record, so the repairs must follow it. They may empty the task list,
  // which is what makes FillTask build a new batch, and the save at the end keeps the outcome.
  Load();
  CheckData();
  FixedNewChainTask();
  FillTask(true);
  SaveData();
}

// The seams object refers back to this manager and is dropped first, while the record it reaches
// is still alive.
NewInfiniteTaskManager::~NewInfiniteTaskManager() {
  m_seams.reset();
  if (Instance == this) Instance = nullptr;
}

bool NewInfiniteTaskManager::IsActive() { return LocalUser::Current->FinishMainChapter(); }

void NewInfiniteTaskManager::Load() {
  m_data = NewInfiniteTaskData{};
  const std::string text = DB::GetString(KEY_DATA, "");
  if (text.empty()) return;
  try {
    if (auto parsed = KsJson::FromEngineJson<NewInfiniteTaskData>(text)) m_data = std::move(*parsed);
  } catch (const std::exception& e) {
    // The save right after loading overwrites the key; the text is kept for support.
    GameDebug::LogError(kTag, std::string("unreadable ") + KEY_DATA + ", starting an empty one: " + e.what());
    DB::SetString(KEY_DATA_CORRUPT, text);
    m_data = NewInfiniteTaskData{};
  }
  // A record without its task cannot be offered.
  std::erase_if(m_data.taskItems, [](const InfiniteTaskItem& t) { return !t.item; });
  // After the filter above, every held entry has a task. The loops over taskItems elsewhere rely
  // on this and use `item` without testing it, so nothing may add an entry with a null task.
  for (auto& t : m_data.taskItems) t.item->type = TaskType::Infinite;
}

// Writes the tasks, the pool and the running number together. Drawing a group or taking an id
// changes memory only, until this runs.
void NewInfiniteTaskManager::SaveData() { DB::SetString(KEY_DATA, KsJson::ToEngineJson(m_data)); }

// Runs once per save, going by the presence of the key. Clearing the pool makes the next draw
// refill it from the current chains.
void NewInfiniteTaskManager::CheckData() {
  if (DB::HasKey(KEY_CHECK_CHANGE_CHAIN)) return;
  DB::SetInt(KEY_CHECK_CHANGE_CHAIN, 1);
  m_data.ResetTargetGroup();
}

void NewInfiniteTaskManager::FixedNewChainTask() {
  if (MergeProjectSetting::CurrentCode() != kFixedProject || DB::HasKey(KEY_FIXED_NEW_CHAIN_TASK)) return;
  // Set before the tree is looked up, so the repair is not tried again even if the chain is
  // missing now.
  DB::SetInt(KEY_FIXED_NEW_CHAIN_TASK, 1);
  const ChainSettingData::ChainTree* tree = Chains() ? Chains()->GetTree(kFixedTree) : nullptr;
  if (!tree || tree->containerGroupId != kFixedTree) return;
  bool asks = false;
  // The last two digits of a merge id are cut off to get its group, so 6603 belongs to group 66.
  // One requirement from a covered group is enough to drop the whole batch along with the pool.
  for (const auto& t : m_data.taskItems)
    for (const auto& c : t.item->collects)
      if (c &&
          std::find(tree->coverGroupId.begin(), tree->coverGroupId.end(), c->mergeId / 100) != tree->coverGroupId.end())
        asks = true;
  if (!asks) return;
  m_data.taskItems.clear();
  m_data.ResetTargetGroup();
  SaveData();
}

bool NewInfiniteTaskManager::NeedFillTask() const {
  // Cover tasks and chain tasks sit in the same list, so a single one left over also holds back
  // the next batch.
  if (!m_data.taskItems.empty()) return false;
  // While the event plays its held task stands beside a batch; a new batch waits for both.
  if (SpContainerTaskManager* event = PlayingEvent()) return event->data().taskItem.empty();
  return true;
}

// The copy gets its own id and type, but its requirement objects are shared with `from` through
// their pointers; changing one through the copy would change the source too.
NewInfiniteTaskManager::TaskPtr NewInfiniteTaskManager::NewTask(const MergeTask::TaskItem& from) {
  auto task = std::make_shared<MergeTask::TaskItem>();
  task->rewards = from.rewards;
  task->collects = from.collects;
  task->id = kIdBase + m_data.GetCurrentId();
  task->type = TaskType::Infinite;
  return task;
}

int32_t NewInfiniteTaskManager::GetTaskStarValue(const std::vector<std::shared_ptr<MergeTask::CollectItem>>& collects) {
  const ItemValueManager* values = ItemValueManager::Instance;
  if (values && values->UseNewConfig()) return values->GetTaskStarValue(collects);
  // Summed in 64 bits so that value times count cannot overflow on the way, then divided by 60 and
  // rounded up: 60 gives 1 star, 61 gives 2, and an empty list gives 0.
  int64_t sum = 0;
  for (const auto& c : collects)
    if (c && MergeDataManager::Instance)
      sum += int64_t{MergeDataManager::Instance->GetItemTaskValue(c->mergeId)} * c->count;
  return static_cast<int32_t>((sum + 59) / 60);
}

void NewInfiniteTaskManager::FillTask(bool isInit) {
  if (!NeedFillTask()) {
    // `isInit` matters only here: after loading, the held tasks have not been offered yet, while
    // on later calls with tasks still held there is nothing to do.
    if (isInit) OnFillComplete();
    return;
  }
  const NewInfiniteTaskSettingData* settings = Settings();
  const NewInfiniteTaskSettingData::ConfigItem* row = GetCurrentConfigItem();
  if (!settings || !row || settings->taskValueConfig.empty()) {
    // A remote record without rows or bands must not be read past its end.
    GameDebug::LogError(kTag, "NewInfiniteTaskSettingData has no ConfigItems or no taskValueConfig: no tasks made");
    OnFillComplete();
    return;
  }
  // Used for the log and analytics names only. It stays -1 for a player past the last row,
  // although `row` is then the last row.
  const int32_t k = GetCurrentConfigItemIndex();
  // One group is asked for per difficulty entry. Drawn groups have left the pool for good, whether
  // or not a task comes of them.
  std::vector<int32_t> candidates = m_data.GetRandomTargetGroup(static_cast<int32_t>(row->levelConfig.size()));
  std::vector<int32_t> fillers;
  for (int32_t chain : CurrentChains())
    if (const auto* tree = Chains() ? Chains()->GetTree(chain) : nullptr) {
      fillers.insert(fillers.end(), tree->infiniteGroup1.begin(), tree->infiniteGroup1.end());
      fillers.insert(fillers.end(), tree->infiniteGroup2.begin(), tree->infiniteGroup2.end());
    }
  for (int32_t d : row->levelConfig) {
    // Difficulties count from 1, because the lower bound of the band is the entry at rise + d - 1.
    if (d < 1) {
      GameDebug::LogError(kTag, kBadDifficulty);
      continue;
    }
    const std::string started = "StartInfiniteTask:" + std::to_string(k);
    GameDebug::Log(kStartTag, started);
    if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) {
      analytics->GALogEvent(started);
      analytics->AppLogEvent("StartInfiniteTask_" + std::to_string(k), {});
    }
    // Worked out again for each entry, because a built task advances the number. With a threshold
    // of 10, a task made at number 10 has rise 0 and the next one, at 11, has rise 1. The band can
    // be used untested since an empty value table was turned away above.
    const int32_t rise = Rise(settings->taskRiseConfig, m_data.currentId);
    const auto band = Band(settings->taskValueConfig, rise, d);
    GameDebug::Log(kRiseTag, "当前最大值：" + std::to_string(band->second));
    GameDebug::Log(kRiseTag, "当前最小值：" + std::to_string(band->first));

    InfiniteTaskBuilder::Request request;
    request.variant = InfiniteTaskBuilder::Variant::Generated;
    request.difficulty = d;
    request.minValue = band->first;
    request.maxValue = band->second;
    request.candidates = candidates;
    request.fillerGroups = fillers;
    // Lets the builder draw one more group from the pool. It answers -1 only when even a refill
    // finds no group.
    request.drawFallbackGroup = [this] {
      const auto drawn = m_data.GetRandomTargetGroup(1);
      return drawn.empty() ? -1 : drawn.front();
    };
    request.starValue = &NewInfiniteTaskManager::GetTaskStarValue;
    const InfiniteTaskBuilder::Result built = InfiniteTaskBuilder::Build(request);
    if (built.group < 0) continue;
    // Removed even if no task was built, so the next difficulty neither repeats this group nor
    // tries it again. The id is taken only further down, so a failed build does not use up a
    // number.
    std::erase(candidates, built.group);
    if (!built.task) continue;
    built.task->id = kIdBase + m_data.GetCurrentId();
    built.task->type = TaskType::Infinite;
    m_data.taskItems.push_back({built.task});
  }
  if (SpContainerTaskManager* event = PlayingEvent()) {
    event->TryStart();
    event->FillTask(false);
  }
  // Chosen like CurrentChains: the old manager steps in when the new one does not exist. The later
  // task is added even if the loop above built nothing.
  if (Chains() && Chains()->isNewRule && NewChainManager::Instance) {
    if (const auto later = NewChainManager::Instance->GetLaterTaskItem()) m_data.taskItems.push_back({NewTask(*later)});
  } else if (ChainManager::Instance) {
    if (const auto later = ChainManager::Instance->GetLaterTaskItem()) m_data.taskItems.push_back({NewTask(*later)});
  }
  OnFillComplete();
}

void NewInfiniteTaskManager::Offer(const TaskPtr& task) {
  if (MergeTaskManager* coordinator = MergeTaskManager::Instance) coordinator->currentTasks.push_back(task);
  Strip(task);
}

// Can be called repeatedly: a held task whose id is already in the coordinator's list is passed
// over, so only new ones are offered.
void NewInfiniteTaskManager::OnFillComplete() {
  MergeTaskManager* coordinator = MergeTaskManager::Instance;
  for (const auto& held : m_data.taskItems) {
    if (coordinator && std::any_of(coordinator->currentTasks.begin(), coordinator->currentTasks.end(),
                                   [&](const TaskPtr& t) { return t && t->id == held.item->id; }))
      continue;
    Offer(held.item);
  }
  if (SpContainerTaskManager* event = PlayingEvent()) event->OnFillComplete();
}

// An id that is not held removes nothing, but the remaining steps still run. The event hears of
// the finish before FillTask, which reads the event's state, and the save comes last so that it
// includes a new batch.
void NewInfiniteTaskManager::FinishTask(int32_t id) {
  auto it = std::find_if(m_data.taskItems.begin(), m_data.taskItems.end(),
                         [id](const InfiniteTaskItem& t) { return t.item->id == id; });
  if (it != m_data.taskItems.end()) m_data.taskItems.erase(it);
  if (SpContainerTaskManager::Instance && SpContainerTaskManager::IsActive())
    SpContainerTaskManager::Instance->OnInfiniteTaskFinished();
  FillTask(false);
  SaveData();
}

void NewInfiniteTaskManager::TryCreateCoverTask(const MergeTask::TaskItem& finishTask) {
  if (!IsActive()) return;
  // Copied first: a cover task made for one requirement must not change the list walked.
  const auto collects = finishTask.collects;
  for (const auto& c : collects)
    if (c) TryCreateCoverTask(c->mergeId);
}

void NewInfiniteTaskManager::TryCreateCoverTask(int32_t itemId) {
  if (!IsActive()) return;
  const ItemValueManager* values = ItemValueManager::Instance;
  if (!values || !values->NeedCreateCoverTask(itemId)) return;
  const int32_t n = values->GetCoverTaskCollectCount(itemId);
  if (n < 1) return;
  auto task = std::make_shared<MergeTask::TaskItem>();
  task->id = kIdBase + m_data.GetCurrentId();
  // Makes `n` separate requirements of one item each instead of one with count `n`. The stars are
  // worked out only once the list is complete, since they are summed over it: under the old
  // values, three items worth 50 make 150 and so 3 stars.
  for (int32_t i = 0; i < n; ++i) {
    auto c = std::make_shared<MergeTask::CollectItem>();
    c->mergeId = itemId;
    c->count = 1;
    task->collects.push_back(std::move(c));
  }
  auto stars = std::make_shared<MergeReward>();
  stars->type = MergeReward::RewardType::Star;
  stars->count = GetTaskStarValue(task->collects);
  task->rewards.push_back(std::move(stars));
  task->type = TaskType::Infinite;
  m_data.taskItems.push_back({task});
  // Saved here because this path does not go through FinishTask, and offered directly because the
  // other held tasks need no second look.
  SaveData();
  Offer(task);
}

void NewInfiniteTaskManager::OnStartNewChain() {
  // The pool was filled from the earlier chains; emptied, it is built from the current ones at the
  // next draw.
  m_data.ResetTargetGroup();
  // The newest chain of the rule in force: under the new rule the one entering its upgrade, under
  // the old rule the successor of the chain that just retired.
  const bool newRule = Chains() && Chains()->isNewRule;
  int32_t group = -1;
  std::map<int32_t, std::vector<MergeTask::TaskItem>> read, unusedLater;
  const std::map<int32_t, std::vector<MergeTask::TaskItem>>* opening = nullptr;
  if (newRule && NewChainManager::Instance) {
    group = NewChainManager::Instance->GetLastestGroup();
    opening = &NewChainManager::Instance->m_openingTasks;
  } else if (!newRule && Chains() && ChainManager::Instance) {
    group = ChainManager::Instance->GetLastestGroup();
    // Fills both maps from the configuration, but only the opening tasks are used here. `opening`
    // then points at the local `read`, which is why that map is declared outside this block.
    NewChainManager::ReadChainTasks(unusedLater, read);
    opening = &read;
  }
  if (opening && Chains()->GetTree(group)) {
    auto it = opening->find(group);
    // Each task goes in at the front, so opening tasks A, B, C end up as C, B, A ahead of those
    // already held. They join at once, without waiting for the list to run empty.
    if (it != opening->end())
      for (const auto& task : it->second) m_data.taskItems.insert(m_data.taskItems.begin(), {NewTask(task)});
  }
  OnFillComplete();
  SaveData();
}

// The callbacks look up Instance on each call instead of capturing a manager, so they do nothing
// while none exists and stay usable after one is cleared and made again.
void NewInfiniteTaskManager::RegisterSource() {
  TaskSources& registry = TaskSources::Get();
  TaskSources::Source source;
  source.isActive = &NewInfiniteTaskManager::IsActive;
  source.exists = [] { return Instance != nullptr; };
  source.create = [] {
    if (!Instance) g_infinite = std::make_unique<NewInfiniteTaskManager>();
  };
  source.clearInstance = [] { g_infinite.reset(); };
  source.finishTask = [](int32_t id) {
    if (Instance) Instance->FinishTask(id);
  };
  registry.Register(TaskType::Infinite, std::move(source));
  registry.extras().coverTaskAfter = [](const MergeTask::TaskItem& task) {
    if (Instance) Instance->TryCreateCoverTask(task);
  };
  registry.extras().coverTaskFor = [](int32_t itemId) {
    if (Instance) Instance->TryCreateCoverTask(itemId);
  };
}

}  // namespace lk
