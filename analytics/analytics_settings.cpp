/*
 * Checks the two analytics records in place once they are loaded, and translates between kind
 * names and kinds through one table. The two checks end differently: a bad percentage is
 * corrected, while a bad test stays in the list with Usable off, so code that walks the list must
 * look at that flag.
 */
#include "analytics/analytics_settings.h"

#include <array>
#include <utility>

#include "framework/game_debug.h"

namespace lk {

namespace {
// The kinds by the names a configuration gives them. Only these are ever made: a test is never
// built from a name it carries.
constexpr std::array<std::pair<std::string_view, ABTestKind>, 5> kKinds = {{
    {"ABTestItem", ABTestKind::Base},
    {"ABTest_LevelConfig", ABTestKind::LevelConfig},
    {"ABTest_FirstRoom", ABTestKind::FirstRoom},
    {"ABTest_HalfBubble", ABTestKind::HalfBubble},
    {"ABTest_Loading", ABTestKind::Loading},
}};
}  // namespace

void EventAnalyticsSettingData::OnRuntimeLoadComplete() { Validate(); }

// A percent of 130 becomes 100 and -5 becomes 0; a second run then finds nothing to change.
void EventAnalyticsSettingData::Validate() {
  if (percent < 0 || percent > 100) {
    const int32_t clamped = percent < 0 ? 0 : 100;
    GameDebug::LogError("EventAnalyticsSettingData", "percent " + std::to_string(percent) + " lies outside 0 to 100; " +
                                                         std::to_string(clamped) + " is used");
    percent = clamped;
  }
}

ABTestKind ABTestItem::KindOf(std::string_view name) {
  for (const auto& [n, k] : kKinds)
    if (n == name) return k;
  return ABTestKind::Unknown;
}

// Unknown has no row in the table and gives an empty name.
std::string_view ABTestItem::KindName(ABTestKind kind) {
  for (const auto& [n, k] : kKinds)
    if (k == kind) return n;
  return "";
}

void ABTestSettingData::OnRuntimeLoadComplete() { Validate(); }

void ABTestSettingData::Validate() {
  for (ABTestItem& test : ABTests) {
    test.Kind = ABTestItem::KindOf(test.kind);
    // Set anew on each run, so a test that was corrected in code becomes usable again after
    // another Validate.
    test.Usable = true;
    const std::string name = "test \"" + test.TestName + "\"";
    if (test.Kind == ABTestKind::Unknown) {
      GameDebug::LogError("ABTestSettingData", name + " has the unknown kind \"" + test.kind + "\"; it is skipped");
      test.Usable = false;
      // Leaving here gives a bad test one message, for the first check it fails.
      continue;
    }
    if (test.GroupCount < 1) {
      GameDebug::LogError("ABTestSettingData",
                          name + " has GroupCount " + std::to_string(test.GroupCount) + "; it is skipped");
      test.Usable = false;
      continue;
    }
    // GroupCount is at least 1 by now, so the allowed range is never empty. With 2 groups, a fixed
    // group of 2 is refused. Only the Android setting is checked, the one the test's accessors
    // read.
    if (test.androidSetting.IsAllUseOneGroup &&
        (test.androidSetting.AllUseGroup < 0 || test.androidSetting.AllUseGroup >= test.GroupCount)) {
      GameDebug::LogError("ABTestSettingData", name + " fixes the group " +
                                                   std::to_string(test.androidSetting.AllUseGroup) + " outside 0 to " +
                                                   std::to_string(test.GroupCount - 1) + "; it is skipped");
      test.Usable = false;
    }
  }
}

// Built from the table, so a kind added there appears here too, and Unknown does not.
std::vector<ABTestKind> ABTestSettingData::GetABTestList() {
  std::vector<ABTestKind> out;
  for (const auto& [n, k] : kKinds) out.push_back(k);
  return out;
}

}  // namespace lk
