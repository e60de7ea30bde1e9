/*
 * Supplies the percent that star prices are divided by and renews it when a room is finished. The
 * value is read from the store on first use and then kept in memory, where 0 means not read yet.
 * OnUnlockNewRoom replaces both copies with the mean difficulty from the manager of the chain rule
 * in force.
 */
#include "progression/chains/star_tax_manager.h"

#include <cmath>
#include <string>

#include "framework/db.h"
#include "framework/game_debug.h"
#include "progression/chains/new_chain_manager.h"
#include "shell/module_switch.h"
#include "shell/setting_records.h"

namespace lk {

namespace {
// A percent that would make prices infinite, negative or unreadable.
bool Usable(float value) { return std::isfinite(value) && value > 0; }
}  // namespace

float StarTaxManager::CurrentTaxPercent() {
  if (percent == 0) {
    const float stored = DB::GetFloat(kKey, 1);
    if (Usable(stored)) {
      percent = stored;
    } else {
      GameDebug::LogError(kTag, "unusable stored tax percent " + FloatToText(stored) + "; 1 is used");
      percent = 1;
    }
  }
  return percent;
}

bool StarTaxManager::IsActive() { return ModuleSwitch::IsOn(&ModuleSwitch::TaxCoin); }

float StarTaxManager::GetTaxPercent() { return IsActive() ? CurrentTaxPercent() : 1.0f; }

// Runs whether or not the TaxCoin switch is on, so the percent is current when the switch turns
// on. A mean of 0.5 turns a price of 10 stars into 20.
void StarTaxManager::OnUnlockNewRoom() {
  const bool newRule = ChainSettingData::Instance && ChainSettingData::Instance->isNewRule;
  float x = 1;
  if (newRule) {
    if (NewChainManager::Instance) x = NewChainManager::Instance->GetAverangeDifficult();
  } else if (OldRuleAverangeDifficult) {
    x = OldRuleAverangeDifficult();
  }
  // A zero or broken mean would make the next room's furniture unpayable; the old tax stays.
  if (!Usable(x)) {
    GameDebug::LogError(kTag, "mean chain difficulty " + FloatToText(x) + " at a finished room; the tax stays " +
                                  FloatToText(CurrentTaxPercent()));
    return;
  }
  percent = x;
  DB::SetFloat(kKey, x);
}

}  // namespace lk
