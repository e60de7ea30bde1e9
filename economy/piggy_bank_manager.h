// The piggy bank: stars the player earns drop diamonds into a bank of the current level, up to
// its capacity; buying the bank pays them out and raises the level. Each bank runs until its end
// time: a bank more than half full then offers a last chance, any other drops a level.
#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "engine/json_record.h"

namespace lk {

class PiggyBankData {
 public:
  int32_t level = 0;
  int32_t diamonds = 0;
  int64_t endTime = 0;      // local ticks
  bool lastChance = false;  // the last-chance popup was queued; the reset waits for it
  LK_JSON_FIELDS(PiggyBankData, level, diamonds, endTime, lastChance)
};

class PiggyBankManager {
 public:
  static constexpr const char* kDataKey = "UserPiggyBankData";
  static constexpr const char* kPopTipKey = "PiggyBank_PopTip";
  static constexpr const char* kPopFullKey = "PiggyBank_PopFull";
  static constexpr const char* kActivityId = "F005";
  static constexpr const char* kSource = "PiggyBank";
  static constexpr const char* kLastChancePop = "PopPiggyBankLastChance";

  static inline PiggyBankManager* Instance = nullptr;

  PiggyBankManager();
  ~PiggyBankManager();
  PiggyBankManager(const PiggyBankManager&) = delete;
  PiggyBankManager& operator=(const PiggyBankManager&) = delete;

  std::shared_ptr<PiggyBankData> CurrentData;
  bool changed = false;  // diamonds arrived since the view last looked

  static bool IsOpenAble();
  bool IsActive() const { return IsOpenAble(); }
  static void ResetPopFull();

  void OnGetStar(int32_t count);
  void OnDev(int32_t count);
  void ResetData();
  void OnUpdate();
  void PerDayLogic();
  void ReloadOnSyncToClient();
  // The bank was bought: its diamonds are paid out and the next bank starts a level higher.
  void OnBought();
  // The last-chance window closed without a purchase: the waiting reset happens now.
  void EndLastChance();

  float CurProgress() const;
  int32_t CurrentLevel() const { return CurrentData ? CurrentData->level : 0; }
  bool IsMaxLevel() const;
  bool IsFull() const;
  int32_t Capacity() const;
  bool NeedPopFullWindow() const;
  bool NeedPopTipWindow() const;
  std::string GetTimeString() const;

 private:
  void Load();
  void Store() const;
  void StartBank(int32_t level);
  void AddDiamonds(int32_t count);
  double m_lastTick = -1;
};

}  // namespace lk
