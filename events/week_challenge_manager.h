// The weekly challenge: daily goals on the main board counted from diamonds spent, stars earned,
// merges and finished board tasks, in two ladders a day with a daily box between them, and a week
// score whose thresholds each pay once. The day runs from local midnight to local midnight, the
// week to the local midnight that starts the next Monday. Made anew at every map load.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/json_record.h"
#include "events/week_challenge_setting_data.h"

namespace lk {

class WeekChallengeManager {
 public:
  using ChallengeItem = WeekChallengeSettingData::ChallengeItem;
  using ChallengeType = WeekChallengeSettingData::ChallengeType;
  using WeekItem = WeekChallengeSettingData::WeekItem;

  static constexpr const char* kTag = "WeekChallengeManager";
  static constexpr const char* kActivityId = "A008";
  static constexpr const char* kDayKey = "WeekChallengeDayData";
  static constexpr const char* kWeekKey = "WeekChallengeWeekData";
  static constexpr const char* kPopTipKey = "WeekChallenge_PopTip";
  static constexpr const char* DB_HasAnalyticsOpen_DayChallenge = "HasAnalyticsOpen_DayChallenge";
  static constexpr const char* kUpgradeKey = "UpgradeNoStarTask";

  struct DayData {
    int64_t startTick = 0;
    int64_t endTick = 0;
    std::vector<int32_t> finishIndex;
    int32_t diamondCount = 0;
    int32_t mergeCount = 0;
    int32_t starCount = 0;
    int32_t taskCount = 0;
    bool isFirstLadder = true;
    bool collecedReward = false;
    float difficultyTime = 1;
    LK_JSON_FIELDS(DayData, startTick, endTick, finishIndex, diamondCount, mergeCount, starCount, taskCount,
                   isFirstLadder, collecedReward, difficultyTime)
  };
  struct WeekData {
    int64_t endTick = 0;
    int32_t weekCoin = 0;
    std::vector<int32_t> collectedReward;
    LK_JSON_FIELDS(WeekData, endTick, weekCoin, collectedReward)
  };

  static inline std::unique_ptr<WeekChallengeManager> Instance;
  // Replaces any earlier instance, loads both records and renews expired ones.
  static WeekChallengeManager& Create();

  static bool IsOpenAble();
  bool IsActive() const { return IsOpenAble(); }

  void Init();
  void LoadData();
  void SaveData();
  void CheckEnd();
  void ResetDayData();
  void ResetWeekData();
  void TryAnalyticsStart();
  // The map's frame tick: at most once a second of game time, the end check and the start event.
  void Tick();

  void OnUseDiamond(int32_t count);
  void OnGetStar(int32_t count);
  void OnFinishTask();
  void OnMergeItem();
  void CheckTask(ChallengeType type);
  void CheckAllTask();
  void FinishTask(const ChallengeItem& item);

  std::vector<ChallengeItem> GetPlayingTask() const;
  std::vector<ChallengeItem> GetFinishedTask() const;
  int32_t GetTodayTypeProgress(ChallengeType type) const;
  // The counter a goal must reach: needCount, or for stars and tasks needCount over the day's
  // divisor, rounded up.
  int32_t TargetOf(const ChallengeItem& item) const;
  bool CollectedAllWeekGift() const;
  const WeekItem* GetNextWeekChallenge() const;
  const WeekItem* GetLastWeekChallenge(int32_t last) const;
  void GetDailyChallengeRewrad();
  std::string GetDayTimeStr() const;
  std::string GetWeekTimeStr() const;

  bool PopedTipWindow() const;
  void SetPopedTipWindow(bool value);
  void OnPopTipWindow();
  bool NeedPopWindow() const;

  void OnDev();
  void DevReset();

  // The end of the week a record made at `made` belongs to: 00:00 of the first Monday after it.
  static int64_t WeekEndTick(int64_t madeTicks);

  std::unique_ptr<DayData> dayData;
  std::unique_ptr<WeekData> weekData;
  bool waittingPlayWeekGiftEffect = false;

 private:
  bool IsFinish(const ChallengeItem& item) const;
  bool InPlay(const ChallengeItem& item) const;
  float m_nextTick = 0;
};

}  // namespace lk
