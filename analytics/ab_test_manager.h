// Local A/B tests: the player's group in each configured test, drawn once (or fixed for everybody
// by the configuration) and kept for the life of the install. User tests and function tests have
// separate maps ("NewUserTestDic", "NewFuncTestDic" in the save, each {keys, values}) reported as
// the player properties "ab_user" and "ab_func".
#pragma once
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "analytics/analytics_settings.h"

namespace lk {

class ABTestManager {
 public:
  using TestType = ABTestItem::TestType;
  using GroupMap = std::vector<std::pair<std::string, int32_t>>;  // in the order tests were added
  static constexpr const char* kUserKey = "NewUserTestDic";
  static constexpr const char* kFuncKey = "NewFuncTestDic";

  // The draw of a new group, 0 to groupCount - 1; a fresh engine draw unless a test sets another.
  static inline std::function<int32_t(int32_t)> RandomSource;

  static void Init();
  static int32_t GetUserTestGroup(const ABTestItem* test);
  static int32_t GetFuncTestGroup(const ABTestItem* test);
  static int32_t CreateRandomGroup(int32_t groupCount);
  static void CheckClearUserTest();
  static void CheckClearFuncTest();
  static void SaveUserTestDic();
  static void SaveFuncTestDic();
  static GroupMap& userTestDic();
  static GroupMap& funcTestDic();
  static void SetUserTestToTA();
  static void SetFuncTestToTA();
  static std::vector<std::string> GetUserTestList();
  static std::vector<std::string> GetFuncTestList();
  static const ABTestItem* GetConfig(std::string_view testName);
  static int32_t GetABTestGroup(std::string_view testName);
  static bool SetABTestGroup(std::string_view testName, int32_t group);

  // By kind.
  static const ABTestItem* GetConfig(ABTestKind kind);
  static bool IsABTesting(ABTestKind kind);
  static int32_t GetABTestGroup(ABTestKind kind);

  // Draws or fixes the test's group as the group query does, without a result.
  static void TryCreateABTestGroup(const ABTestItem* test);

  // Forgets the loaded maps (a new process, tests).
  static void DropLoaded();

 private:
  static int32_t GroupOf(GroupMap& map, const ABTestItem* test, bool user);
};

}  // namespace lk
