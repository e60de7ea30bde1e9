#include "side_boards/sub_game_setting_data.h"

#include <algorithm>

namespace lk::sideboards {

void SubGameSettingData::OnRuntimeLoadComplete() {
  for (TaskList* list : {&JewelMinerTask, &MasterBuilderTask, &DancePartyTask}) {
    list->erase(std::remove(list->begin(), list->end(), nullptr), list->end());
    for (auto& task : *list) {
      task->collects.erase(std::remove(task->collects.begin(), task->collects.end(), nullptr), task->collects.end());
      task->rewards.erase(std::remove(task->rewards.begin(), task->rewards.end(), nullptr), task->rewards.end());
    }
  }
}

const SubGameSettingData& SubGameSettingData::Get() {
  if (!Instance) Instance = KsSetting::RuntimeLoadOrDefaults<SubGameSettingData>();
  return *Instance;
}

}  // namespace lk::sideboards
