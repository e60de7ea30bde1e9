// The merge race's record: when the race opens, the room size, the scoring, the refresh timers,
// the robot templates and, per calendar activity, the prize tables by reward level.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"
#include "framework/ks_setting.h"

namespace lk {

class MergeRaceSettingData : public KsSetting {
 public:
  static constexpr const char* kTag = "MergeRaceSettingData";
  static inline std::shared_ptr<MergeRaceSettingData> Instance;
  DataMode GetMode() override { return DataMode::Engine; }
  std::optional<TextAsset> GetTextAsset(std::string_view assetName) override { return BundleTextAsset(assetName); }

  // A room has five lanes and a robot name group has four names.
  static constexpr int32_t kMaxRoomCapacity = 5;

  struct RobotData {
    int32_t interval = 0;
    int32_t addScore = 0;
    int32_t weight = 0;
    int32_t defaultScore = 0;
    int32_t finalScore = 0;
    LK_JSON_FIELDS(RobotData, interval, addScore, weight, defaultScore, finalScore)
  };
  // Entry 0 pays rank 1, entry 1 rank 2, entry 2 rank 3.
  struct RaceRewards {
    std::vector<MergeRewards> rewards;
    LK_JSON_FIELDS(RaceRewards, rewards)
  };
  struct RaceConfig {
    bool showDoubleFlag = false;
    bool useRewardLevel = false;
    std::vector<RaceRewards> rewards;  // one per reward level
    LK_JSON_FIELDS(RaceConfig, showDoubleFlag, useRewardLevel, rewards)
  };

  int32_t openLevel = 0;
  int32_t openWeek = 0;
  int32_t duration = 0;
  int32_t closeDuration = 0;  // minutes
  int32_t roomCapacity = 0;
  int32_t scoreMultiple = 0;
  int32_t totalScore = 0;
  int32_t refreshInterval = 0;    // seconds
  int32_t uiRefreshInterval = 0;  // seconds
  std::vector<int32_t> refreshScores;
  int32_t roomRefreshInterval = 0;  // seconds
  float addRobotDuration = 0;       // seconds
  float addRobotScore = 0;
  std::vector<RobotData> robots;
  bool useRewardLevel = false;
  std::vector<RaceRewards> rewards;
  std::vector<RaceConfig> configs;  // 0: "A010", 1: "A011"
  LK_JSON_FIELDS(MergeRaceSettingData, openLevel, openWeek, duration, closeDuration, roomCapacity, scoreMultiple,
                 totalScore, refreshInterval, uiRefreshInterval, refreshScores, roomRefreshInterval, addRobotDuration,
                 addRobotScore, robots, useRewardLevel, rewards, configs)

  // Logs what the race cannot use as written and limits the room to the lanes there are.
  void Check();
  static void Load();
};

}  // namespace lk
