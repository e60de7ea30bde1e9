// The two configuration records of the game's own analytics: how the event-analytics SDK starts,
// samples and batches (EventAnalyticsSettingData) and the configured A/B tests (ABTestSettingData).
// Both are checked when they load: a value outside its range is logged and made harmless there, so
// the rules that read them never meet it.
#pragma once
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/json_record.h"
#include "shell/setting_records.h"

namespace lk {

class EventAnalyticsSettingData : public KsSetting {
  LK_FEATURE_RECORD(EventAnalyticsSettingData)
  // The SDK's project ids per platform and the collector's address. Settings, never logged.
  std::string APPID_Android;
  std::string APPID_IOS;
  std::string APPID_WebGL;
  int32_t newUserDuration = 0;      // seconds
  int32_t oldUserDuration = 0;      // seconds
  int32_t changeDurationTimes = 0;  // commits before the second window applies
  int32_t percent = 100;            // 0 to 100
  int32_t samplingVersion = 99999999;
  std::string SERVER;
  LK_JSON_FIELDS(EventAnalyticsSettingData, APPID_Android, APPID_IOS, APPID_WebGL, newUserDuration, oldUserDuration,
                 changeDurationTimes, percent, samplingVersion, SERVER)

  // `percent` outside 0 to 100 is logged and clamped.
  void OnRuntimeLoadComplete() override;
  // The same check, for records made in code.
  void Validate();
};

// The kinds a configured test may have; the configuration names one in each test's `kind`.
enum class ABTestKind : int32_t { Base = 0, LevelConfig, FirstRoom, HalfBubble, Loading, Unknown };

struct ABTestItem {
  enum class TestType : int32_t { User = 0, Func = 1 };
  struct PlatformSetting {
    int32_t FirstVersion = 0;
    bool IsAllUseOneGroup = false;
    int32_t AllUseGroup = 0;
    LK_JSON_FIELDS(PlatformSetting, FirstVersion, IsAllUseOneGroup, AllUseGroup)
  };

  std::string kind = "ABTestItem";
  std::string TestName;
  TestType TestType_ = TestType::User;
  int32_t GroupCount = 2;
  bool IsUsingInAndroid = false;
  PlatformSetting androidSetting;
  bool IsUsingInIOS = false;
  PlatformSetting iOSSetting;
  bool IsUsingInWebGL = false;
  PlatformSetting WebGLSetting;
  // ABTest_LevelConfig: the experience of the levels beyond the level table.
  std::vector<int32_t> levelExps;

  // Set when the record loads: the kind from the table of known kinds, and whether the test's
  // numbers can be used at all (a skipped test gives group 0 and stores nothing).
  ABTestKind Kind = ABTestKind::Base;
  bool Usable = true;

  static constexpr auto Fields() {
    return std::make_tuple(
        engine::Field("kind", &ABTestItem::kind), engine::Field("TestName", &ABTestItem::TestName),
        engine::Field("TestType", &ABTestItem::TestType_), engine::Field("GroupCount", &ABTestItem::GroupCount),
        engine::Field("IsUsingInAndroid", &ABTestItem::IsUsingInAndroid),
        engine::Field("androidSetting", &ABTestItem::androidSetting),
        engine::Field("IsUsingInIOS", &ABTestItem::IsUsingInIOS), engine::Field("iOSSetting", &ABTestItem::iOSSetting),
        engine::Field("IsUsingInWebGL", &ABTestItem::IsUsingInWebGL),
        engine::Field("WebGLSetting", &ABTestItem::WebGLSetting), engine::Field("levelExps", &ABTestItem::levelExps));
  }

  bool IsPlatformAvailable() const { return IsUsingInAndroid; }
  int32_t GetFirstVersion() const { return androidSetting.FirstVersion; }
  bool IsAllUseOneGroup() const { return androidSetting.IsAllUseOneGroup; }
  int32_t GetAllUseGroup() const { return androidSetting.AllUseGroup; }
  // No kind of this game narrows the players of a test.
  bool IsABTestUser() const { return true; }
  void Init() const {}

  // The kind named by a configuration text; Unknown for any other text.
  static ABTestKind KindOf(std::string_view name);
  static std::string_view KindName(ABTestKind kind);
};

class ABTestSettingData : public KsSetting {
  LK_FEATURE_RECORD(ABTestSettingData)
  std::vector<ABTestItem> ABTests;
  LK_JSON_FIELDS(ABTestSettingData, ABTests)

  // Resolves each test's kind and checks its numbers (see Validate).
  void OnRuntimeLoadComplete() override;
  // An unknown kind, a GroupCount below 1 or an AllUseGroup outside 0 to GroupCount - 1 is logged
  // and the test is skipped.
  void Validate();
  // Every kind that exists, the base included.
  static std::vector<ABTestKind> GetABTestList();
};

}  // namespace lk
