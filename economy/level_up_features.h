// The features a level-up informs, answered by the managers that exist in this game: the chain
// managers, the starter gift, the flash sales, the energy booster, the trace analytics and the
// map state's bundle fetch. Features not built here keep the neutral answers of the interface.
#pragma once

#include "shell/level_up_seams.h"

namespace lk {

class LevelUpFeatures : public ILevelUpFeatures {
 public:
  void NewChainOnLevelUp(bool onInit) override;
  void ChainOnLevelUp() override;
  bool SubTaskIsActive() override;
  bool SubTaskExists() override;
  void SubTaskCreateAndStart() override;
  bool StartGiftIsActive() override;
  void StartGiftStartCountDown() override;
  bool FlashSalesIsActive() override;
  void FlashSalesInit() override;
  void EnergyBoosterDetectActive() override;
  void MapTryLoadBundle() override;
  void TAOnLevelUp(int32_t level) override;
  void SetUser_curr_level(int32_t level) override;
  void Track_LevelUp(int32_t level) override;
};

// Hands the profile the one LevelUpFeatures of the game.
void RegisterLevelUpFeatures();

}  // namespace lk
