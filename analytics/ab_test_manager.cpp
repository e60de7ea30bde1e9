/*
 * Settles the player's group in each configured test and keeps it. The group queries go through
 * GroupOf, which checks that the test runs for this player, then reads, fixes or draws the group,
 * and saves and reports each change. The shared state is two maps, read from the save on first
 * access and kept in memory. Init drops entries of tests that are no longer configured before it
 * settles groups, so the test settings must be loaded before it runs.
 */
#include "analytics/ab_test_manager.h"

#include <nlohmann/json.hpp>
#include <random>

#include "analytics/merge_event_analytics.h"
#include "framework/db.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr const char* kTag = "ABTestManager";

// An empty map can also be a finished load, so the flag and not the size tells whether the save
// was read.
struct LoadedMap {
  ABTestManager::GroupMap map;
  bool loaded = false;
};
LoadedMap& UserMap() {
  static LoadedMap m;
  return m;
}
LoadedMap& FuncMap() {
  static LoadedMap m;
  return m;
}

// Reads the save once per map. The flag is set before parsing, so text that fails to parse is not
// tried again on the next access.
void Load(LoadedMap& m, const char* key) {
  if (m.loaded) return;
  m.loaded = true;
  m.map.clear();
  const std::string text = DB::GetString(key, "");
  if (text.empty()) return;
  try {
    const auto j = nlohmann::json::parse(text);
    // at() throws on a missing field, so that case, a value of the wrong type and unequal lengths
    // all end in the catch below.
    const auto& keys = j.at("keys");
    const auto& values = j.at("values");
    if (!keys.is_array() || !values.is_array() || keys.size() != values.size())
      throw std::runtime_error("keys and values differ in length");
    for (size_t i = 0; i < keys.size(); ++i) {
      const std::string name = keys[i].get<std::string>();
      bool dup = false;
      for (const auto& e : m.map) dup = dup || e.first == name;
      // The first entry of a repeated name wins: keys a, b, a with values 1, 0, 2 load as a=1,
      // b=0.
      if (!dup) m.map.emplace_back(name, values[i].get<int32_t>());
    }
  } catch (const std::exception& e) {
    m.map.clear();
    // The player's groups are kept aside before the map starts empty.
    DB::SetString(std::string(key) + "_Corrupt", text);
    GameDebug::LogError(kTag, std::string(key) + " does not read: " + e.what());
  }
}

void Save(const ABTestManager::GroupMap& map, const char* key) {
  nlohmann::json j;
  j["keys"] = nlohmann::json::array();
  j["values"] = nlohmann::json::array();
  for (const auto& [name, group] : map) {
    j["keys"].push_back(name);
    j["values"].push_back(group);
  }
  // The replace handler swaps invalid UTF-8 in a name for a substitute character; the default
  // handler would throw here.
  DB::SetString(key, j.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace));
}

// Joins name and group with an underscore, so group 1 of a test named Color is reported as
// "Color_1".
std::vector<std::string> Report(const ABTestManager::GroupMap& map) {
  std::vector<std::string> out;
  out.reserve(map.size());
  for (const auto& [name, group] : map) out.push_back(name + "_" + std::to_string(group));
  return out;
}

// The pointer leads into the vector, so it must not be used after an entry is added or erased.
int32_t* Find(ABTestManager::GroupMap& map, std::string_view name) {
  for (auto& [n, g] : map)
    if (n == name) return &g;
  return nullptr;
}

const std::vector<ABTestItem>& Tests() {
  static const std::vector<ABTestItem> none;
  return ABTestSettingData::Instance ? ABTestSettingData::Instance->ABTests : none;
}

// The null check comes first, so callers may pass a failed lookup. A test with FirstVersion 120
// runs at FirstVersionNum 120 but not at 119.
bool Runs(const ABTestItem* test) {
  return test && test->Usable && test->IsPlatformAvailable() &&
         MergeEventAnalytics::GetFacts().FirstVersionNum() >= test->GetFirstVersion() && test->IsABTestUser();
}

// Keeps an entry only while a configured test has its name and is in use on Android. Usable is not
// asked, so a skipped test keeps its stored group. Without a settings record the test list is
// empty and every entry goes. Saving and reporting happen only if something was erased.
void Clear(ABTestManager::GroupMap& map, bool user) {
  const size_t before = map.size();
  std::erase_if(map, [](const auto& entry) {
    for (const ABTestItem& t : Tests())
      if (t.TestName == entry.first && t.IsUsingInAndroid) return false;
    return true;
  });
  if (map.size() == before) return;
  if (user) {
    ABTestManager::SaveUserTestDic();
    ABTestManager::SetUserTestToTA();
  } else {
    ABTestManager::SaveFuncTestDic();
    ABTestManager::SetFuncTestToTA();
  }
}
}  // namespace

ABTestManager::GroupMap& ABTestManager::userTestDic() {
  Load(UserMap(), kUserKey);
  return UserMap().map;
}

ABTestManager::GroupMap& ABTestManager::funcTestDic() {
  Load(FuncMap(), kFuncKey);
  return FuncMap().map;
}

// The next access reads the save again, so map changes that were not saved are lost.
void ABTestManager::DropLoaded() {
  UserMap() = {};
  FuncMap() = {};
}

void ABTestManager::SaveUserTestDic() { Save(userTestDic(), kUserKey); }
void ABTestManager::SaveFuncTestDic() { Save(funcTestDic(), kFuncKey); }
void ABTestManager::SetUserTestToTA() { MergeEventAnalytics::SetUser_ab_user(Report(userTestDic())); }
void ABTestManager::SetFuncTestToTA() { MergeEventAnalytics::SetUser_ab_func(Report(funcTestDic())); }

std::vector<std::string> ABTestManager::GetUserTestList() {
  std::vector<std::string> out;
  for (const auto& e : userTestDic()) out.push_back(e.first);
  return out;
}

std::vector<std::string> ABTestManager::GetFuncTestList() {
  std::vector<std::string> out;
  for (const auto& e : funcTestDic()) out.push_back(e.first);
  return out;
}

void ABTestManager::CheckClearUserTest() { Clear(userTestDic(), true); }
void ABTestManager::CheckClearFuncTest() { Clear(funcTestDic(), false); }

void ABTestManager::Init() {
  CheckClearUserTest();
  CheckClearFuncTest();
  for (const ABTestItem& test : Tests()) {
    if (!test.IsUsingInAndroid) continue;
    test.Init();
    if (test.TestType_ == TestType::Func)
      GetFuncTestGroup(&test);
    else
      GetUserTestGroup(&test);
  }
}

int32_t ABTestManager::CreateRandomGroup(int32_t groupCount) {
  // A count below 1 would give the distribution below an upper bound under its lower one, which it
  // does not allow.
  if (groupCount < 1) return 0;
  if (RandomSource) return RandomSource(groupCount);
  std::mt19937 generator(std::random_device{}());
  // Both bounds are inclusive, so a count of 2 draws 0 or 1.
  return std::uniform_int_distribution<int32_t>(0, groupCount - 1)(generator);
}

// Returns 0 for a test that does not run, the same value as a real group 0, and leaves a stored
// entry alone. The flag must match the map, because saving and reporting pick their map by the
// flag.
int32_t ABTestManager::GroupOf(GroupMap& map, const ABTestItem* test, bool user) {
  if (!Runs(test)) return 0;
  auto saveAndReport = [user] {
    if (user) {
      SaveUserTestDic();
      SetUserTestToTA();
    } else {
      SaveFuncTestDic();
      SetFuncTestToTA();
    }
  };
  int32_t* stored = Find(map, test->TestName);
  if (test->IsAllUseOneGroup()) {
    const int32_t g = test->GetAllUseGroup();
    if (!stored) {
      map.emplace_back(test->TestName, g);
      saveAndReport();
      stored = Find(map, test->TestName);
    }
    // A fixed group replaces an earlier draw: stored 0 with 1 fixed becomes 1 and is saved. If the
    // test is no longer fixed later, the player stays in 1, since a draw needs a missing entry.
    if (*stored != g) {
      *stored = g;
      saveAndReport();
    }
  } else if (!stored) {
    map.emplace_back(test->TestName, CreateRandomGroup(test->GroupCount));
    saveAndReport();
    // Adding the entry may have moved the vector's storage, so the pointer is looked up afresh.
    stored = Find(map, test->TestName);
  }
  return *stored;
}

int32_t ABTestManager::GetUserTestGroup(const ABTestItem* test) { return GroupOf(userTestDic(), test, true); }
int32_t ABTestManager::GetFuncTestGroup(const ABTestItem* test) { return GroupOf(funcTestDic(), test, false); }

void ABTestManager::TryCreateABTestGroup(const ABTestItem* test) {
  if (!test) return;
  if (test->TestType_ == TestType::Func)
    GetFuncTestGroup(test);
  else
    GetUserTestGroup(test);
}

const ABTestItem* ABTestManager::GetConfig(std::string_view testName) {
  for (const ABTestItem& t : Tests())
    if (t.TestName == testName) return &t;
  return nullptr;
}

// Reads only: a test without a stored group gives 0 and nothing is drawn, unlike the query by
// kind.
int32_t ABTestManager::GetABTestGroup(std::string_view testName) {
  const ABTestItem* test = GetConfig(testName);
  if (!test) return 0;
  GroupMap& map = test->TestType_ == TestType::Func ? funcTestDic() : userTestDic();
  const int32_t* g = Find(map, testName);
  return g ? *g : 0;
}

// Changes a group by hand; false means nothing changed. A user test must already have a different
// stored group, while a function test gets an entry if it has none and is saved even when the
// group stays the same.
bool ABTestManager::SetABTestGroup(std::string_view testName, int32_t group) {
  const ABTestItem* test = GetConfig(testName);
  if (!test) return false;
  if (test->IsAllUseOneGroup()) {
    GameDebug::LogError(kTag, "ABTest已应用，不能再改变分组");
    return false;
  }
  if (group < 0 || group >= test->GroupCount) return false;
  if (test->TestType_ == TestType::User) {
    int32_t* stored = Find(userTestDic(), testName);
    if (!stored || *stored == group) return false;
    *stored = group;
    SaveUserTestDic();
    SetUserTestToTA();
    return true;
  }
  if (test->TestType_ != TestType::Func) return false;
  if (int32_t* stored = Find(funcTestDic(), testName))
    *stored = group;
  else
    funcTestDic().emplace_back(std::string(testName), group);
  SaveFuncTestDic();
  SetFuncTestToTA();
  return true;
}

// Passes over skipped tests, so a broken entry does not hide a usable one of the same kind behind
// it.
const ABTestItem* ABTestManager::GetConfig(ABTestKind kind) {
  for (const ABTestItem& t : Tests())
    if (t.Kind == kind && t.Usable) return &t;
  return nullptr;
}

bool ABTestManager::IsABTesting(ABTestKind kind) { return Runs(GetConfig(kind)); }

int32_t ABTestManager::GetABTestGroup(ABTestKind kind) {
  if (!IsABTesting(kind)) return 0;
  // Not null here, because IsABTesting made the same lookup and Runs refuses null.
  const ABTestItem* test = GetConfig(kind);
  if (test->TestType_ == TestType::Func) return GetFuncTestGroup(test);
  if (test->TestType_ == TestType::User) return GetUserTestGroup(test);
  return 0;
}

}  // namespace lk
