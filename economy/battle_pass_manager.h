// The battle pass: 20 levels climbed with pass experience from the board, a free reward row and a
// paid reward row per level, the paid ticket sold through the shop. The record lives in the save
// under "UserBattlePassData" while the pass's activity ("B001") runs; when the activity has ended
// the record is settled (unclaimed rewards credited) and dropped.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/config/merge_reward.h"
#include "engine/json_record.h"

namespace lk {

class BattlePassData {
 public:
  static constexpr int32_t kLevels = 20;
  int32_t level = 0;  // levels done; 20 when the pass is finished
  int32_t exp = 0;    // experience within the current level
  bool paid = false;
  bool levelUpEffect = false;  // a level-up waits to be shown
  std::vector<bool> freeCollected;
  std::vector<bool> paidCollected;
  LK_JSON_FIELDS(BattlePassData, level, exp, paid, levelUpEffect, freeCollected, paidCollected)

  // The experience level `lv` needs (the table entry, `lv` clamped to the last); 0 without table.
  static int32_t GetNextLevelExp(int32_t lv);
  void Normalise();
};

class BattlePassManager {
 public:
  static constexpr const char* kDataKey = "UserBattlePassData";
  static constexpr const char* kPopTipKey = "BattlePass_PopTip";
  static constexpr const char* kActivityId = "B001";
  static constexpr const char* kSwitch = "BattlePass";
  static constexpr const char* kPaidSource = "BattlePassVIP";
  static constexpr const char* kFreeSource = "BattlePass";

  static inline BattlePassManager* Instance = nullptr;

  BattlePassManager();
  ~BattlePassManager();
  BattlePassManager(const BattlePassManager&) = delete;
  BattlePassManager& operator=(const BattlePassManager&) = delete;

  std::shared_ptr<BattlePassData> CurrentData;
  int32_t tmp_level = -1;
  int32_t tmp_exp = -1;
  // Rewards credited when an expired pass was settled (for the end popup).
  MergeRewardList settleFreeRewards;
  MergeRewardList settlePaidRewards;

  static bool IsOpenAble();
  static bool IsActive() { return IsOpenAble(); }
  static bool IsPaidUser();
  static int32_t GetLogIndex(int32_t level);

  bool FinishPass() const { return CurrentData && CurrentData->level > 19; }
  void OnGetExp(int32_t score);
  std::string GetDeltaTime(bool showDay) const;
  float GetLevelProgress() const;
  float GetTmpProgress() const;
  int32_t WaittingCollectRewardCount() const;
  bool NeedPopTipWindow() const;
  // Credits one row's reward (free or paid) once it is reached and not yet taken.
  bool CollectReward(int32_t row, bool paidRow);
  void OnUpdate();
  void PerDayLogic();
  void ReloadOnSyncToClient();
  void Supplement();
  void Save() const;

 private:
  void Load();
  void Settle();
  double m_lastTick = -1;
};

}  // namespace lk
