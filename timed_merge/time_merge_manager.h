// When the timed merge can be played and whether a play is free. Each mode (normal, challenge) is
// open while its activity runs and the player qualifies; within an open mode each day is cut into
// free-play windows of a configured length counted from local midnight, and the plays of each mode
// are counted per window. It also keeps the once-a-day flag of the timed merge's guide window.
#pragma once
#include <cstdint>
#include <string>

#include "hud/hud_sub_game_board.h"

namespace lk {

class TimeMergeManager {
 public:
  static constexpr const char* kTag = "TimeMergeManager";
  enum GameType : int32_t { TimeMerge = 0, TimeMergeChallenge = 1, Max = 2 };

  // The mode's name in keys and countdowns ("TimeMerge", "TimeMergeChallenge").
  static std::string Name(int32_t mode);
  static bool IsActive(int32_t mode);
  static int32_t GetPlayTime(int32_t mode);
  static void SetPlayTime(int32_t mode, int32_t count);
  static void AddPlayTime(int32_t mode) { SetPlayTime(mode, GetPlayTime(mode) + 1); }
  static bool PopedToday(int32_t mode);
  static void SetPopedToday(int32_t mode, bool active);
  static void PreDayLogic();
  // Minutes of the mode's free-play window; 0 (logged) for a value that is not a mode.
  static float GetInterval(int32_t mode);
  static std::string GetTimeStr(int32_t mode);
  static void InitCountDown(int32_t mode);
  static void StartCountDown(int32_t mode);
  static void AddCountDownEvent(int32_t mode);
  // The countdown's key: "FreePlay" and the mode's name.
  static std::string CountDownKey(int32_t mode) { return "FreePlay" + Name(mode); }
  // Seconds from `now` (local) to the end of the free-play window of `intervalMinutes` that holds it.
  static double WindowSeconds(double intervalMinutes, int64_t nowTicks);
};

// The HUD's entry to the timed merge, over the schedule and the run.
class TimeMergeEntry : public ITimeMerge {
 public:
  bool IsActive(int32_t mode) override { return TimeMergeManager::IsActive(mode); }
  int32_t GetPlayTime(int32_t mode) override { return TimeMergeManager::GetPlayTime(mode); }
  void AddPlayTime(int32_t mode) override { TimeMergeManager::AddPlayTime(mode); }
  void InitCountDown(int32_t mode) override { TimeMergeManager::InitCountDown(mode); }
  std::string GetTimeStr(int32_t mode) override { return TimeMergeManager::GetTimeStr(mode); }
  // Opens the run and shows its board; a run already open stays as it is (logged).
  void LoadSubMergeGame(bool challenge, int32_t diamonds) override;
  bool RunOpen() override;
  int32_t OpenLevel() override;
  int32_t GetChallengePlayCost(int32_t play) override;
  bool IsMoneyRound(int32_t play) override;
};

}  // namespace lk
