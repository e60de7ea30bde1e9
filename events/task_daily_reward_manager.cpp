/*
 * Decides from the setting, the player's level, a module switch and the stored start time whether
 * a reward period is closed, on offer or running, and ties drawn rewards to task ids. DetectActive
 * rebuilds that state from the archive; construction, Init, StartCountDown, the level message and
 * the countdown's end all lead back to it. GetRewardIndex draws a task's reward and remembers its
 * index, and TrySendReward later turns the index back into a reward and pays it. Archive changes
 * stay in memory until SaveUserData is called.
 */
#include "events/task_daily_reward_manager.h"

#include <exception>
#include <stdexcept>

#include <nlohmann/json.hpp>

#include "board/merge_task_manager.h"
#include "board_screen/windows/ui_task_daily_reward.h"
#include "engine/random.h"
#include "events/events_seams.h"
#include "framework/checked_record.h"
#include "framework/cloud_flag.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/message_name.h"
#include "hud/map_pop_manager.h"
#include "shell/global_vars.h"
#include "shell/local_user.h"
#include "shell/module_switch.h"
#include "shell/windows/state_ui_access.h"

namespace lk {

namespace {

constexpr const char* kTag = "TaskDailyRewardManager";
using CDT = CountDownManager::CountDownType;
constexpr int64_t kTicksPerMinute = 600'000'000LL;

}  // namespace

std::vector<std::string> TaskDailyRewardSettingData::Problems() const {
  std::vector<std::string> out;
  if (duration < 1) out.push_back("duration is below 1 minute");
  if (taskRewards.empty()) out.push_back("taskRewards is empty");
  for (size_t i = 0; i < taskRewards.size(); ++i) {
    const size_t n = taskRewards[i].rewards.size();
    // An index keeps the position below 100, and a pool without rewards has nothing to draw.
    if (n == 0) out.push_back("taskRewards[" + std::to_string(i) + "] has no rewards");
    // Positions run from 0 to 99; a 101st reward of pool 0 would get index 100, which is the first
    // reward of pool 1.
    if (n > static_cast<size_t>(kPoolSpan))
      out.push_back("taskRewards[" + std::to_string(i) + "] has more than 100 rewards");
  }
  return out;
}

std::shared_ptr<TaskDailyRewardSettingData> TaskDailyRewardSettingData::Read(const std::optional<std::string>& bundled,
                                                                             const std::string& remote) {
  return ReadCheckedRecord<TaskDailyRewardSettingData>(bundled, remote, "the task daily reward stays closed");
}

void TaskDailyRewardSettingData::Load() {
  TaskDailyRewardSettingData probe;
  std::optional<TextAsset> asset = probe.GetTextAsset("TaskDailyRewardSettingData");
  Instance = Read(asset ? std::optional<std::string>(asset->text) : std::nullopt,
                  CloudFlag::GetString("TaskDailyRewardSettingData"));
}

TaskDailyRewardManager::TaskDailyRewardManager() {
  if (Instance) throw std::runtime_error("重复的单例：TaskDailyRewardManager");
  Instance = this;
  // Reaching the opening level offers a period at once.
  m_onLevel = MessageCenter::MessageNoParam(this, [this] { DetectActive(); });
  MessageCenter::AddListener(MessageName::ON_LEVEL_CHANGE, m_onLevel);
  m_archive = LoadUserData();
  DetectActive();
}

TaskDailyRewardManager::~TaskDailyRewardManager() {
  MessageCenter::RemoveListener(MessageName::ON_LEVEL_CHANGE, m_onLevel);
  if (Instance == this) Instance = nullptr;
}

void TaskDailyRewardManager::Init() {
  m_archive = LoadUserData();
  DetectActive();
}

TaskDailyRewardManager::UserArchive TaskDailyRewardManager::LoadUserData() {
  UserArchive archive;
  const std::string text = DB::GetString(KEY_ARCHIVE, "");
  if (KsJson::IsBlank(text)) return archive;
  try {
    const nlohmann::json j = nlohmann::json::parse(text);
    archive.startTicks = j.at("startTicks").get<int64_t>();
    // The contains test comes first because operator[] on a const json must not be asked for a
    // missing key. A missing or null map means no rewards, while a missing startTicks or an id
    // that is no number throws into the catch below.
    if (j.contains("rewards") && !j["rewards"].is_null())
      for (const auto& [id, index] : j.at("rewards").items()) archive.rewards[std::stoi(id)] = index.get<int32_t>();
  } catch (const std::exception& e) {
    // The start state reads this: a damaged text is kept aside and a new period may begin.
    GameDebug::LogError(kTag, std::string("the archive does not read (") + e.what() + "); kept as " + KEY_ARCHIVE +
                                  "_Corrupt, a new one starts");
    DB::SetString(std::string(KEY_ARCHIVE) + "_Corrupt", text);
    return UserArchive{};
  }
  return archive;
}

std::string TaskDailyRewardManager::ToJson(const UserArchive& archive) {
  nlohmann::json rewards = nlohmann::json::object();
  for (const auto& [id, index] : archive.rewards) rewards[std::to_string(id)] = index;
  return nlohmann::json{{"startTicks", archive.startTicks}, {"rewards", rewards}}.dump();
}

void TaskDailyRewardManager::SaveUserData() const { DB::SetString(KEY_ARCHIVE, ToJson(m_archive)); }

const TaskDailyRewardSettingData* TaskDailyRewardManager::Setting() {
  const auto& s = TaskDailyRewardSettingData::Instance;
  return s && s->usable ? s.get() : nullptr;
}

bool TaskDailyRewardManager::IsOpenAble() {
  const TaskDailyRewardSettingData* s = Setting();
  // Holds two levels before DetectActive lets a period open: with openLevel 10, from level 8.
  return s && LocalUser::Current && LocalUser::Current->MergeLevel >= s->openLevel - 2 &&
         ModuleSwitch::IsOn(&ModuleSwitch::TaskDailyReward);
}

void TaskDailyRewardManager::DetectActive() {
  const TaskDailyRewardSettingData* s = Setting();
  if (!s || !ModuleSwitch::IsOn(&ModuleSwitch::TaskDailyReward) || !LocalUser::Current ||
      LocalUser::Current->MergeLevel < s->openLevel) {
    m_isActive = false;
    return;
  }
  // Both flags start over, so no call can keep a state the clock no longer supports.
  m_isActive = false;
  m_countdownStart = false;
  const engine::DateTime now = GlobalVars::TimeNow();
  const int64_t start = m_archive.startTicks;
  const int64_t length = static_cast<int64_t>(s->duration) * kTicksPerMinute;
  const int64_t end = start + length;
  CountDownManager* cd = CountDownManager::Instance;
  bool counting = false;
  if (start <= now.Ticks() && now.Ticks() <= end) {
    // Running, both ends included. With a start at 18:00 and a duration of 120, at 19:30 the
    // countdown gets 1800 seconds.
    m_isActive = m_countdownStart = true;
    if (cd) counting = cd->StartCountDown(KEY_COUNTDOWN, static_cast<double>(end - now.Ticks()) / 1e7, CDT::Local);
  } else if (now.Ticks() > end && engine::DateTime(end).Date() < now.Date() &&
             engine::DateTime(now.Ticks() + length).Date() == now.Date()) {
    // On offer: the last period ended on an earlier day and a full one still fits before midnight.
    // With a duration of 120, 21:59 qualifies but 22:00 does not, as two hours later it is already
    // the next date. A startTicks of 0 puts the end far in the past, so the first period passes
    // too.
    m_isActive = true;
    RegisterPopup();
  } else {
    // Today's period is used up, too little of the day is left, or the stored start lies in the
    // future. The state is decided again at midnight.
    const engine::DateTime midnight = now.Date().AddDays(1);
    if (cd) counting = cd->StartCountDown(KEY_COUNTDOWN, (midnight - now).TotalSeconds(), CDT::Local);
  }
  // Through the instance: the countdown may outlive this manager.
  if (counting)
    cd->OnComplete(KEY_COUNTDOWN, CDT::Local, [] {
      if (Instance) Instance->DetectActive();
    });
  MessageCenter::SendMessage(MessageName::ON_TASK_DAILY_REWARD_STATE_CHANGE);
}

void TaskDailyRewardManager::RegisterPopup() {
  MapPopManager::Add(kPopName)
      .SetPriority(MapPopManager::PopPriority::Normal)
      .SetOrder(-101)
      .SetPlace(MapPopManager::PopPlace::OnlyMerge)
      // The window's bundle loads in one product build only; elsewhere the popup never opens.
      .SetCondition([] { return Instance && Instance->IsOffered() && GameBundleManager::HasLoaded(kBundle); })
      .SetPop([] { CurrentStateUI().Pop<UITaskDailyReward>(); });
}

void TaskDailyRewardManager::StartCountDown() {
  m_countdownStart = true;
  // The start must be written before DetectActive, which rebuilds both flags from it and so finds
  // the period running. The old entries go, or a task id already in the map would keep its earlier
  // draw.
  m_archive.startTicks = GlobalVars::TimeNow().Ticks();
  m_archive.rewards.clear();
  DetectActive();
}

int32_t TaskDailyRewardManager::PoolOf(const TaskDailyRewardSettingData& setting, int32_t value) {
  for (size_t i = 0; i < setting.taskRewards.size(); ++i) {
    const auto& pool = setting.taskRewards[i];
    // Both ends are inclusive and the first match wins. With pools 0 to 50 and 60 to 0, a value of
    // 60 or more takes pool 1, while 55 fits neither and falls back to pool 0.
    const bool fits = pool.maxValue < 1 ? value >= pool.minValue : pool.minValue <= value && value <= pool.maxValue;
    if (fits) return static_cast<int32_t>(i);
  }
  return 0;
}

int32_t TaskDailyRewardManager::GetRewardIndex(const MergeTask::TaskItem& taskItem) {
  auto it = m_archive.rewards.find(taskItem.id);
  // A task keeps its first draw, so asking again cannot reroll it. Without a usable setting, -1 is
  // returned and not stored, which leaves the task free to draw later.
  if (it != m_archive.rewards.end()) return it->second;
  const TaskDailyRewardSettingData* s = Setting();
  if (!s) return -1;
  const int32_t value = MergeTaskManager::Instance ? MergeTaskManager::Instance->GetTaskValue(taskItem) : 0;
  const int32_t index = GenRewardIndex(PoolOf(*s, value));
  m_archive.rewards[taskItem.id] = index;
  return index;
}

int32_t TaskDailyRewardManager::GenRewardIndex(int32_t pool) const {
  const TaskDailyRewardSettingData* s = Setting();
  if (!s || pool < 0 || static_cast<size_t>(pool) >= s->taskRewards.size()) return -1;
  const int n = static_cast<int>(s->taskRewards[static_cast<size_t>(pool)].rewards.size());
  // Position 7 of pool 2 becomes 207; dividing by 100 gives back the pool, and the remainder the
  // position.
  return pool * TaskDailyRewardSettingData::kPoolSpan + (n > 0 ? engine::Random::Range(0, n) : 0);
}

std::string TaskDailyRewardManager::GetRewardIcon(int32_t index) {
  // Two pools share an icon: indexes 0 to 199 give task_gift_1 and 200 to 399 give task_gift_2.
  return "task_gift_" + std::to_string(index / 200 + 1);
}

std::string TaskDailyRewardManager::GetCountdownStr() const {
  CountDownManager* cd = CountDownManager::Instance;
  return cd ? cd->GetCountDownStandardStr(KEY_COUNTDOWN, CDT::Local) : std::string();
}

std::vector<MergeReward> TaskDailyRewardManager::GetPoolRewards(int32_t index) const {
  const TaskDailyRewardSettingData* s = Setting();
  const int32_t pool = index / TaskDailyRewardSettingData::kPoolSpan;
  // The sign needs its own test, because -1 / 100 rounds to 0 and would pass as pool 0.
  if (!s || index < 0 || static_cast<size_t>(pool) >= s->taskRewards.size()) return {};
  return s->taskRewards[static_cast<size_t>(pool)].rewards;
}

const MergeReward* TaskDailyRewardManager::GetRewardByIndex(int32_t index) const {
  const TaskDailyRewardSettingData* s = Setting();
  if (!m_isActive || !s || index < 0) return nullptr;
  const size_t pool = static_cast<size_t>(index / TaskDailyRewardSettingData::kPoolSpan);
  const size_t at = static_cast<size_t>(index % TaskDailyRewardSettingData::kPoolSpan);
  if (pool >= s->taskRewards.size() || at >= s->taskRewards[pool].rewards.size()) return nullptr;
  return &s->taskRewards[pool].rewards[at];
}

const MergeReward* TaskDailyRewardManager::GetTaskReward(int32_t taskId) const {
  if (!m_isActive) return nullptr;
  auto it = m_archive.rewards.find(taskId);
  return it == m_archive.rewards.end() ? nullptr : GetRewardByIndex(it->second);
}

void TaskDailyRewardManager::TrySendReward(int32_t taskId) {
  const MergeReward* reward = GetTaskReward(taskId);
  if (!reward) return;
  // Read before the erase, because the analytics call still needs the pool. The reward pointer
  // survives the erase, since it points into the setting and not into the map.
  const int32_t index = m_archive.rewards[taskId];
  // The entry goes before the payment: a task can't be paid twice, whatever Accept sets off.
  m_archive.rewards.erase(taskId);
  reward->Accept(kSource);
  if (auto* a = Seam<ITaskDailyRewardAnalytics>::Find())
    a->Track_TaskDailyReward(index / TaskDailyRewardSettingData::kPoolSpan);
}

void TaskDailyRewardManager::ResetDataByDev() {
  m_isActive = m_countdownStart = false;
  // A start of 0 makes the last period look long over, so DetectActive can offer one again today
  // if its length still fits.
  m_archive.startTicks = 0;
  m_archive.rewards.clear();
  DetectActive();
}

}  // namespace lk
