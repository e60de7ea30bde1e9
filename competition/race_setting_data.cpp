/*
 * Loads the merge race record into the shared Instance and checks it at that moment, so code that
 * reads it afterwards finds the room capacity already capped; the other findings are logged and
 * the data stays as loaded.
 */
#include "competition/race_setting_data.h"

#include "framework/game_debug.h"

namespace lk {

void MergeRaceSettingData::Check() {
  if (roomCapacity > kMaxRoomCapacity) {
    GameDebug::LogError(kTag, "roomCapacity " + std::to_string(roomCapacity) + " is above the " +
                                  std::to_string(kMaxRoomCapacity) + " lanes of a room; limited to " +
                                  std::to_string(kMaxRoomCapacity));
    roomCapacity = kMaxRoomCapacity;
  }
  if (robots.empty()) GameDebug::LogError(kTag, "no robot template: no robot joins a room");
  // Entries 0 to 2 pay ranks 1 to 3, so a level with 2 sets is reported.
  for (size_t c = 0; c < configs.size(); ++c)
    for (size_t level = 0; level < configs[c].rewards.size(); ++level)
      if (configs[c].rewards[level].rewards.size() < 3)
        GameDebug::LogError(kTag, "config " + std::to_string(c) + " level " + std::to_string(level) + " has " +
                                      std::to_string(configs[c].rewards[level].rewards.size()) +
                                      " reward sets, fewer than the 3 ranks paid");
}

void MergeRaceSettingData::Load() {
  Instance = KsSetting::RuntimeLoadOrDefaults<MergeRaceSettingData>();
  if (Instance) Instance->Check();
}

}  // namespace lk
