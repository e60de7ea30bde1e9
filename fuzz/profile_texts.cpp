// The other stored JSON texts the profile reads at start: the countdowns in the preferences
// (CountDownManager::Load), the protected task ids of the board (MergeTaskManager), the main task
// progress ("CurrentTasks"), the chain progress ("NewUserChainData"), the sign-in calendar's
// record ("RewardCalender_SignIn"), the generated tasks ("NewInfiniteTaskData"), the container
// store ("ContainerStoreData"), and the analytics' accumulators ("TA" + name, preferences),
// first-sight lists ("UnlockChainData", "UnlockContainer", "UnlockBook") and A/B group maps
// ("NewUserTestDic", "NewFuncTestDic"). Input: the key on the first line, the stored text after it.
//
// After any input: what cannot be read is logged and kept aside under the reader's corrupt key, the
// player's other data is untouched, and what was read writes out as a text that reads the same.
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "analytics/ab_test_manager.h"
#include "analytics/event_analytics_utils.h"
#include "analytics/ta_accumulate.h"
#include "board/config/merge_task.h"
#include "board/merge_task_manager.h"
#include "engine/prefs.h"
#include "events/reward_calender_manager.h"
#include "framework/count_down_manager.h"
#include "framework/db.h"
#include "framework/ks_json.h"
#include "fuzz/support.h"
#include "progression/chains/new_chain_manager.h"
#include "progression/store/container_store_manager.h"
#include "progression/tasks/main_task_manager.h"
#include "progression/tasks/new_infinite_task_manager.h"

namespace {
using lk::fuzz::Check;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }

void CountDowns(const lk::fuzz::ScratchDir& dir, const std::string& text) {
  engine::Prefs::Get().SetString(lk::CountDownManager::COUNT_DOWN_KKEY, text);
  size_t count = 0;
  {
    lk::CountDownManager m;
    m.Load();
    count = m.Count();
    const auto& prefs = engine::Prefs::Get();
    if (prefs.HasKey(lk::CountDownManager::COUNT_DOWN_BAD_KEY))
      Check(prefs.GetString(lk::CountDownManager::COUNT_DOWN_BAD_KEY) == text,
            "the unreadable countdowns were not kept as they were");
    // The texts a window shows for each stored countdown, before and after a tick.
    auto root = nlohmann::json::parse(text, nullptr, false);
    std::vector<std::pair<std::string, lk::CountDownManager::CountDownType>> shown;
    if (root.is_object() && root.contains("values") && root["values"].is_array())
      for (const auto& e : root["values"])
        if (e.is_object() && e.contains("key") && e["key"].is_string())
          for (auto type : {lk::CountDownManager::CountDownType::Local, lk::CountDownManager::CountDownType::LocalUTC})
            shown.emplace_back(e["key"].get<std::string>(), type);
    for (const auto& [key, type] : shown) (void)m.GetCountDownStandardStr(key, type);
    m.Update();
    for (const auto& [key, type] : shown) (void)m.GetCountDownTimeSpan(key, type);
    (void)m.TodayTimeRemainingSecond();
    m.Save();
  }
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::CountDownManager again;
  again.Load();
  Check(again.Count() == count, "saved countdowns did not read back");
}

void DisusedTasks(const std::string& text) {
  static const std::string config = lk::fuzz::SourceFile("content/datas/gamedatas/MergeTask.json");
  lk::DB::SetString(lk::MergeTaskManager::KEY_BEFORE_DISUSE_TASKS, text);
  bool readable = Blank(text);
  try {
    readable = readable || lk::KsJson::FromEngineJson<lk::SerializableList<int32_t>>(text) != nullptr;
  } catch (const std::exception&) {
  }
  lk::MergeTaskManager manager([](std::string_view) -> std::optional<std::string> { return config; });
  if (!readable)
    Check(lk::DB::GetString(lk::MergeTaskManager::KEY_BEFORE_DISUSE_TASKS_CORRUPT) == text,
          "the unreadable protected task ids were not kept aside");
  Check(lk::DB::GetString(lk::MergeTaskManager::KEY_BEFORE_DISUSE_TASKS) == text,
        "the stored protected task ids were lost");
}

// The late game's two records, read by their managers: an unreadable text is kept aside, and what
// the manager writes back reads again the same.
void GeneratedTasks(const std::string& text) {
  lk::DB::SetString(lk::NewInfiniteTaskManager::KEY_DATA, text);
  std::string saved;
  try {
    lk::NewInfiniteTaskManager source;
    saved = lk::DB::GetString(lk::NewInfiniteTaskManager::KEY_DATA);
  } catch (const std::exception&) {
    lk::fuzz::Fail("the generated task source threw on its record");
  }
  const bool keptAside = lk::DB::GetString(lk::NewInfiniteTaskManager::KEY_DATA_CORRUPT) == text;
  if (!keptAside) {
    lk::NewInfiniteTaskManager again;
    Check(lk::DB::GetString(lk::NewInfiniteTaskManager::KEY_DATA) == saved,
          "the saved generated tasks did not read back");
  }
}

void ContainerStore(const std::string& text) {
  lk::DB::SetString(lk::ContainerStoreManager::KEY_CONTAINER_DATA, text);
  std::vector<int32_t> groups;
  try {
    lk::ContainerStoreManager store;
    groups = store.GetAllStoreGroups();
    store.SaveUserData();
  } catch (const std::exception&) {
    lk::fuzz::Fail("the container store threw on its record");
  }
  lk::ContainerStoreManager again;
  Check(again.GetAllStoreGroups() == groups, "the saved container store did not read back");
}

// The records a manager parses at start; the read and the write-back round trip.
template <typename T>
void Record(const std::string& text) {
  std::shared_ptr<T> parsed;
  try {
    parsed = lk::KsJson::FromEngineJson<T>(text);
  } catch (const std::exception&) {
    return;  // the manager keeps the text aside and starts afresh
  }
  if (!parsed) return;
  const std::string written = lk::KsJson::ToEngineJson(*parsed);
  std::shared_ptr<T> again;
  try {
    again = lk::KsJson::FromEngineJson<T>(written);
  } catch (const std::exception& e) {
    lk::fuzz::Fail(std::string("a record the game wrote does not read back: ") + e.what());
  }
  Check(again && lk::KsJson::ToEngineJson(*again) == written, "a record changed on its way through a save");
}
// The calendar reads its record when it is made: an unreadable one is kept aside and a new one
// starts; whatever it holds after the day check is stored and reads back the same.
void SignIn(const std::string& text) {
  lk::DB::SetString(lk::RewardCalenderManager::kSignInKey, text);
  std::string stored;
  {
    lk::RewardCalenderManager m;
    Check(m.CurrentData && m.CurrentData->m_getRewardReocrd.size() == 4, "the record has no four milestones");
    (void)m.GetRewardCount();
    (void)m.IsClaimToday();
    stored = lk::DB::GetString(lk::RewardCalenderManager::kSignInKey, "");
  }
  const std::string aside = lk::DB::GetString(std::string(lk::RewardCalenderManager::kSignInKey) + "_Corrupt", "");
  Check(aside.empty() || aside == text, "the unreadable sign-in record was not kept as it was");
  lk::RewardCalenderManager again;
  Check(lk::DB::GetString(lk::RewardCalenderManager::kSignInKey, "") == stored,
        "the stored sign-in record did not read back");
}
// An accumulator: an unreadable text is kept aside as it was; what was read writes out as a text
// that reads the same.
void Accumulator(const std::string& name, const std::string& text) {
  auto& prefs = engine::Prefs::Get();
  prefs.SetString(std::string(lk::TAAccumulate::kPrefix) + name, text);
  lk::TAAccumulate::DropLoaded();
  const std::string written = lk::TAAccumulate::Load(name).ToText();
  const std::string asideKey =
      std::string(lk::TAAccumulate::kPrefix) + name + std::string(lk::TAAccumulate::kCorruptSuffix);
  if (prefs.HasKey(asideKey))
    Check(prefs.GetString(asideKey) == text, "the unreadable accumulator was not kept as it was");
  lk::TAAccumulate::Load(name).Save();
  lk::TAAccumulate::DropLoaded();
  Check(lk::TAAccumulate::Load(name).ToText() == written, "a stored accumulator did not read back");
  lk::TAAccumulate::DropLoaded();
}

void UnlockList(const std::string& key, const std::string& text) {
  lk::DB::SetString(key, text);
  lk::EventAnalyticsUtils::DropLoaded();
  auto list = [&key]() -> lk::EventAnalyticsUtils::UnlockList& {
    if (key == lk::EventAnalyticsUtils::kChainKey) return lk::EventAnalyticsUtils::UnlockChain();
    if (key == lk::EventAnalyticsUtils::kContainerKey) return lk::EventAnalyticsUtils::UnlockContainer();
    return lk::EventAnalyticsUtils::UnlockBook();
  };
  const std::vector<int32_t> read = list().ids;
  if (lk::DB::HasKey(key + "_Corrupt"))
    Check(lk::DB::GetString(key + "_Corrupt") == text, "the unreadable unlock list was not kept as it was");
  list().Save();
  lk::EventAnalyticsUtils::DropLoaded();
  Check(list().ids == read, "a stored unlock list did not read back");
  lk::EventAnalyticsUtils::DropLoaded();
}

void GroupMap(const std::string& key, const std::string& text) {
  lk::DB::SetString(key, text);
  lk::ABTestManager::DropLoaded();
  const bool user = key == lk::ABTestManager::kUserKey;
  auto map = [user]() -> lk::ABTestManager::GroupMap& {
    return user ? lk::ABTestManager::userTestDic() : lk::ABTestManager::funcTestDic();
  };
  const lk::ABTestManager::GroupMap read = map();
  if (lk::DB::HasKey(key + "_Corrupt"))
    Check(lk::DB::GetString(key + "_Corrupt") == text, "the unreadable group map was not kept as it was");
  if (user)
    lk::ABTestManager::SaveUserTestDic();
  else
    lk::ABTestManager::SaveFuncTestDic();
  lk::ABTestManager::DropLoaded();
  Check(map() == read, "a stored group map did not read back");
  lk::ABTestManager::DropLoaded();
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  std::string_view input(reinterpret_cast<const char*>(data), size);
  const size_t eol = input.find('\n');
  if (eol == std::string_view::npos) return 0;
  const std::string_view key = input.substr(0, eol);
  const std::string text(input.substr(eol + 1));
  lk::fuzz::ScratchDir dir;
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::DB::Init();
  int rc = 0;
  if (key == lk::CountDownManager::COUNT_DOWN_KKEY)
    CountDowns(dir, text);
  else if (key == lk::MergeTaskManager::KEY_BEFORE_DISUSE_TASKS)
    DisusedTasks(text);
  else if (key == lk::MainTaskManager::KEY_CURRENT_TASKS)
    Record<lk::MergeTask::UserTaskData>(text);
  else if (key == lk::NewChainManager::DATA_STRING)
    Record<lk::NewChainManager::UserChainData>(text);
  else if (key == lk::RewardCalenderManager::kSignInKey)
    SignIn(text);
  else if (key.rfind(lk::TAAccumulate::kPrefix, 0) == 0 && key.size() > lk::TAAccumulate::kPrefix.size())
    Accumulator(std::string(key.substr(lk::TAAccumulate::kPrefix.size())), text);
  else if (key == lk::EventAnalyticsUtils::kChainKey || key == lk::EventAnalyticsUtils::kContainerKey ||
           key == lk::EventAnalyticsUtils::kBookKey)
    UnlockList(std::string(key), text);
  else if (key == lk::ABTestManager::kUserKey || key == lk::ABTestManager::kFuncKey)
    GroupMap(std::string(key), text);
  else if (key == lk::NewInfiniteTaskManager::KEY_DATA)
    GeneratedTasks(text);
  else if (key == lk::ContainerStoreManager::KEY_CONTAINER_DATA)
    ContainerStore(text);
  else
    rc = -1;
  lk::DB::File().Clear();
  engine::Prefs::UseFile("");
  return rc;
}
