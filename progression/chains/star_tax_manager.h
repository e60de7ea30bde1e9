// The star tax: furniture star prices follow how easy the player's chains have become. Each
// finished room stores the mean difficulty of the current chains; while the TaxCoin switch is on
// every furniture price in stars is divided by it and rounded up.
#pragma once
#include <functional>

namespace lk {

class StarTaxManager {
 public:
  static constexpr const char* kKey = "CurrentTaxPercent";
  static constexpr const char* kTag = "StarTaxManager";

  // The percent in memory; 0 until read from the store.
  static inline float percent = 0;
  // ChainManager.GetAverangeDifficult of the old chain rule, registered while that manager
  // exists; without it the old rule's mean counts as 1.
  static inline std::function<float()> OldRuleAverangeDifficult;

  static float CurrentTaxPercent();
  static bool IsActive();
  static float GetTaxPercent();
  static void OnUnlockNewRoom();
  // Forgets the percent in memory, so that a restored save's value is read at the next use.
  static void ReloadOnSyncToClient() { percent = 0; }
};

}  // namespace lk
