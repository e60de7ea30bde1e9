/*
 * Keeps a single side task alive: it is made from what the player has on the board, shown on the
 * strip's car, and replaced after a cool-down. InitRunningData is the centre: it restores the
 * saved task, waits for a running clock, or has MakeTask build a new one, which is then saved and
 * put on the coordinator's list. FinishTask and SkipTask both empty the record, save it and start
 * the clock, whose completion leads back to InitRunningData. The task object in subTaskData is
 * shared with the coordinator's list, where it is recognised by pointer.
 */
#include "progression/tasks/sub_task_manager.h"

#include <algorithm>
#include <cmath>
#include <exception>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

#include "board/config/merge_data_manager.h"
#include "board/merge_logic.h"
#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_merge_task.h"
#include "board_screen/windows/ui_sub_task_car.h"
#include "engine/random.h"
#include "framework/app.h"
#include "framework/cloud_flag.h"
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

// The instance is looked up on each call, so settings loaded later take effect; until then the
// built-in defaults are returned and callers need no null check.
const SubTaskSettingData& Settings() {
  static const SubTaskSettingData defaults;
  return SubTaskSettingData::Instance ? *SubTaskSettingData::Instance : defaults;
}

// Null when no strip is present or when the seam holds another kind of strip, so callers have to
// check.
UIMergeTask* Strip() { return dynamic_cast<UIMergeTask*>(Seam<IMergeTaskStrip>::Find()); }

std::unique_ptr<SubTaskManager> g_sub;

// The car's view of the source.
class CarSource : public ISideTaskSource {
 public:
  bool IsActive() override { return SubTaskManager::IsActive(); }
  bool Exists() override { return SubTaskManager::Instance != nullptr; }
  std::shared_ptr<MergeTask::TaskItem> HeldTask() override {
    SubTaskManager* m = SubTaskManager::Instance;
    return m && m->HasTask() ? m->subTaskData.taskItem : nullptr;
  }
  bool PlayedEnter() override { return SubTaskManager::Instance && SubTaskManager::Instance->subTaskData.PlayedEnter; }
  int32_t FinishedCount() override {
    return SubTaskManager::Instance ? SubTaskManager::Instance->subTaskData.finishedCount : 0;
  }
  int32_t FirstRewardMergeId() override { return Settings().firstReward.mergeId; }
  void OnPlayedShow() override {
    if (SubTaskManager::Instance) SubTaskManager::Instance->OnPlayedShow();
  }
  void SkipTask() override {
    if (SubTaskManager::Instance) SubTaskManager::Instance->SkipTask();
  }
};

}  // namespace

SubTaskManager::SubTaskManager()
    // From the engine's stream, which a scripted run seeds, so that its side tasks repeat.
    : m_random(engine::Random::Generator()()) {
  // A second manager is an error here, so creators must test Instance first. The throw comes
  // before the assignment and leaves the existing instance in place.
  if (Instance) throw std::runtime_error(kDuplicate);
  Instance = this;
}

SubTaskManager::~SubTaskManager() {
  if (Instance == this) Instance = nullptr;
}

bool SubTaskManager::IsActive() {
  if (LocalUser::Current->MergeLevel < Settings().openLevel) return false;
  if (LocalUser::Current->FinishMainChapter()) return true;
  // Before the main chapters are finished, side tasks need chapter 3 or later.
  return MergeTaskManager::Instance && MergeTaskManager::Instance->GetCurrentChapterId() > 2;
}

void SubTaskManager::CreateAndStart() {
  if (!Instance) g_sub = std::make_unique<SubTaskManager>();
  Instance->InitRunningData(false);
}

// isCallBack is true when the cool-down has just completed; the clock is then not consulted, and a
// new task is made at once.
void SubTaskManager::InitRunningData(bool isCallBack) {
  if (HasTask()) return;
  // LoadData can come back into this method through CheckTask. The flag tells the outer call that
  // the inner one has already done the work, so the task is not added a second time.
  m_addedDuringLoad = false;
  LoadData();
  if (HasTask()) {
    if (!m_addedDuringLoad) AddCurrentTask();
    return;
  }
  if (m_addedDuringLoad) return;
  CountDownManager* clocks = CountDownManager::Instance;
  if (!isCallBack && clocks && clocks->HasCountDown(REFRESH_SUBTASK, CountDownType::Local)) {
    // A completion callback does not survive a restart of the program, so it is attached again to
    // a clock that is still running.
    clocks->OnComplete(REFRESH_SUBTASK, CountDownType::Local, [] {
      if (Instance) Instance->InitRunningData(true);
    });
    return;
  }
  // Must run before MakeTask, which pays firstReward instead of coins while the count is 0.
  if (App::StartPerDayLogic(kDailyFlag)) subTaskData.finishedCount = 0;
  GameDebug::Log(TAG, "开始生成副任务");
  MakeTask();
  subTaskData.taskItem->type = TaskType::Sub;
  SaveData();
  AddCurrentTask();
}

void SubTaskManager::MakeTask() {
  const SubTaskSettingData& s = Settings();
  MergeLogic* logic = MergeLogic::Instance;
  const MergeDataManager* data = MergeDataManager::Instance;
  auto task = std::make_shared<MergeTask::TaskItem>();
  task->type = TaskType::Sub;
  // Set before the early return below, so the caller finds a task object even when the board or
  // the item data is absent.
  subTaskData.taskItem = task;
  if (!logic || !data) return;

  std::set<int32_t> excluded;
  if (MergeTaskManager::Instance)
    for (const auto& current : MergeTaskManager::Instance->currentTasks)
      if (current)
        for (const auto& c : current->collects)
          if (c) excluded.insert(c->mergeId / 100);

  auto asks = [&task](int32_t mergeId) {
    return std::any_of(task->collects.begin(), task->collects.end(),
                       [mergeId](const auto& c) { return c && c->mergeId == mergeId; });
  };
  auto add = [&task](int32_t mergeId) {
    auto c = std::make_shared<MergeTask::CollectItem>();
    c->mergeId = mergeId;
    c->count = 1;
    task->collects.push_back(std::move(c));
  };
  // First pass: plain items from the board's own count, one of each, up to maxTaskCount.
  // Containers and items with a collect, gift or special configuration are passed over.
  for (const auto& [mergeId, count] : logic->dictItemCount) {
    if (static_cast<int32_t>(task->collects.size()) >= s.maxTaskCount) break;
    const int32_t g = mergeId / 100, l = mergeId % 100;
    if (excluded.count(g) || asks(mergeId) || data->IsContainerItem(g)) continue;
    if (data->GetCollectConfig(g, l) || data->GetGiftConfig(g, l) || data->GetSpecialConfig(g, l)) continue;
    if (!SubTaskSettingData::InRange(g, l)) continue;
    add(mergeId);
  }

  // Second pass, only when the board gave fewer than minTaskCount: forced ids of the current
  // trees, kept if the merge record shows at least 2 both for the group's entry 0 and for the
  // item's own level.
  if (static_cast<int32_t>(task->collects.size()) < s.minTaskCount && ChainSettingData::Instance) {
    std::vector<int32_t> kept;
    for (const ChainSettingData::ChainTree* tree : ChainSettingData::Instance->GetCurrentTrees()) {
      if (!tree) continue;
      for (int32_t id : tree->forceSubTaskId)
        if (logic->GetUserMergedInfo(id / 100, 0) >= 2 && logic->GetUserMergedInfo(id / 100, id % 100) >= 2)
          kept.push_back(id);
    }
    // Picks are made with replacement, and a repeated id adds nothing, so kMaxPicks is what ends
    // the loop when kept holds too few different ids. The task can then stay below minTaskCount.
    // The test for an empty list also protects kept.size() - 1 from wrapping around.
    for (int32_t pick = 0;
         pick < kMaxPicks && !kept.empty() && static_cast<int32_t>(task->collects.size()) < s.minTaskCount; ++pick) {
      std::uniform_int_distribution<size_t> at(0, kept.size() - 1);
      const int32_t id = kept[at(m_random)];
      if (!asks(id)) add(id);
    }
  }

  task->rewards.clear();
  if (subTaskData.finishedCount != 0) {
    int32_t sum = 0;
    for (const auto& c : task->collects) sum += data->GetItemSellValue(c->mergeId);
    task->rewards.push_back(std::make_shared<MergeReward>(GetReward(sum)));
  } else {
    // A reward of the task's own: the saved task must never share the settings record.
    auto first = std::make_shared<MergeReward>();
    first->type = static_cast<MergeReward::RewardType>(s.firstReward.type);
    first->count = s.firstReward.count;
    first->mergeId = s.firstReward.mergeId;
    task->rewards.push_back(std::move(first));
  }
}

MergeReward SubTaskManager::GetReward(int32_t value) const {
  MergeReward reward;
  reward.type = MergeReward::RewardType::Coin;
  // Rounded up: with a coinTime of 1.5, a value of 7 gives 10.5 and so 11 coins.
  reward.count = static_cast<int32_t>(std::ceil(Settings().coinTime * static_cast<float>(value)));
  return reward;
}

void SubTaskManager::LoadData() {
  const std::string text = DB::GetString(KEY_DATA, "");
  if (text.empty()) return;
  try {
    auto parsed = KsJson::FromEngineJson<SubTaskData>(text);
    if (parsed) subTaskData = std::move(*parsed);
  } catch (const std::exception& e) {
    // The side task cannot be read back: keep the text aside and start afresh.
    GameDebug::LogError(TAG, std::string("unreadable ") + KEY_DATA + ", kept as " + KEY_DATA_CORRUPT +
                                 ", starting a new record: " + e.what());
    DB::SetString(KEY_DATA_CORRUPT, text);
    DB::DeleteKey(KEY_DATA);
    subTaskData = SubTaskData{};
    return;
  }
  // CheckTask and SkipTask use taskItem without a null check, so a record saved without one gets
  // an empty task.
  if (!subTaskData.taskItem) subTaskData.taskItem = std::make_shared<MergeTask::TaskItem>();
  subTaskData.taskItem->type = TaskType::Sub;
  CheckTask();
}

void SubTaskManager::CheckTask() {
  const MergeDataManager* data = MergeDataManager::Instance;
  // Without the item data nothing can be judged, and the saved task is kept.
  if (!data) return;
  for (const auto& c : subTaskData.taskItem->collects) {
    if (c && data->IsAvailableItem(c->mergeId)) continue;
    GameDebug::Log(TAG, "the saved side task asks for an item that is no longer configured: replaced");
    // The key must be deleted before InitRunningData, which loads again: with the old text still
    // there it would find the same item and recurse without end.
    DB::DeleteKey(KEY_DATA);
    subTaskData = SubTaskData{};
    InitRunningData(false);
    // Set after the nested call, because that call resets the flag at its start.
    m_addedDuringLoad = true;
    // The loop must stop here: the record was replaced, so the list it was walking may no longer
    // exist.
    return;
  }
}

void SubTaskManager::SaveData() { DB::SetString(KEY_DATA, KsJson::ToEngineJson(subTaskData)); }

void SubTaskManager::AddCurrentTask() {
  if (HasTask() && MergeTaskManager::Instance) {
    auto& list = MergeTaskManager::Instance->currentTasks;
    // Compared by pointer, so adding the same task again has no effect.
    if (std::find(list.begin(), list.end(), subTaskData.taskItem) == list.end()) list.push_back(subTaskData.taskItem);
  }
  RefreshStrip(false);
}

void SubTaskManager::RefreshStrip(bool hideCar) {
  UIMergeTask* strip = Strip();
  if (!strip) return;
  if (hideCar) {
    strip->HideCar();
    return;
  }
  strip->RefreshCar();
  strip->RefreshCarBoard();
}

void SubTaskManager::StartCoolDown() {
  const int32_t minutes = CloudFlag::GetInt(kCoolDownFlag, static_cast<int32_t>(std::floor(Settings().interval)));
  CountDownManager* clocks = CountDownManager::Instance;
  if (!clocks) return;
  // The fractional part of the interval is dropped before the conversion: a default of 30.7
  // becomes 30 and then 1800.
  clocks->StartCountDown(REFRESH_SUBTASK, minutes * 60, CountDownType::Local);
  clocks->OnComplete(REFRESH_SUBTASK, CountDownType::Local, [] {
    if (Instance) Instance->InitRunningData(true);
  });
}

void SubTaskManager::FinishTask() {
  // The handed-in record stays with the hand-in (its reward still flies from the car board);
  // the source holds a new empty one.
  auto empty = std::make_shared<MergeTask::TaskItem>();
  empty->type = TaskType::Sub;
  subTaskData.taskItem = std::move(empty);
  // From now on the count is not 0, so the next task pays coins until the count is reset.
  ++subTaskData.finishedCount;
  subTaskData.PlayedEnter = false;
  RefreshStrip(true);
  SaveData();
  StartCoolDown();
}

// Unlike FinishTask, this empties the existing task object in place and leaves finishedCount
// alone, so skipping a task that would pay firstReward leaves that reward for the next one.
void SubTaskManager::SkipTask() {
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
    a->GALogEvent("SkipSubTask");
    a->AppLogEvent("SkipSubTask", {});
  }
  // The skipped task leaves the coordinator's list at once: an empty side task must not stay on
  // the strip's list until the next hand-in.
  if (MergeTaskManager::Instance) {
    auto& list = MergeTaskManager::Instance->currentTasks;
    list.erase(std::remove(list.begin(), list.end(), subTaskData.taskItem), list.end());
  }
  subTaskData.taskItem->collects.clear();
  subTaskData.taskItem->rewards.clear();
  subTaskData.PlayedEnter = false;
  RefreshStrip(true);
  // Called after the task has left the list and been emptied, so whatever reacts to it no longer
  // sees the skipped request.
  if (MergeLogic::Instance) MergeLogic::Instance->OnItemCountChange();
  SaveData();
  StartCoolDown();
}

void SubTaskManager::OnPlayedShow() {
  subTaskData.PlayedEnter = true;
  SaveData();
}

void SubTaskManager::RegisterSource() {
  // Static, because the seam goes on using the object after this method has returned.
  static CarSource car;
  Seam<ISideTaskSource>::Install(car);
  TaskSources& registry = TaskSources::Get();
  TaskSources::Source source;
  source.isActive = &SubTaskManager::IsActive;
  source.exists = [] { return Instance != nullptr; };
  // Only makes the manager; loading or making a task is a separate step, reached through
  // subInitRunningData below.
  source.create = [] {
    if (!Instance) g_sub = std::make_unique<SubTaskManager>();
  };
  source.clearInstance = [] { g_sub.reset(); };
  // The id is ignored, since there is only one side task at a time.
  source.finishTask = [](int32_t) {
    if (Instance) Instance->FinishTask();
  };
  registry.Register(TaskType::Sub, std::move(source));
  registry.extras().subInitRunningData = [](bool isCallBack) {
    if (Instance) Instance->InitRunningData(isCallBack);
  };
}

}  // namespace lk
