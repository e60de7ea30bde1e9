#include "board/shell_bridge.h"

#include "board/config/merge_settings.h"
#include "shell/game_setting_loader.h"
#include "shell/shell_seams.h"

namespace lk {

void RegisterBoardWithShell() {
  GameSettingLoader::RegisterExternal<MergeBaseSettingData>();
  GameSettingLoader::RegisterExternal<MergeItemSortSettingData>();
  ShellSeams::BaseSettings = [] {
    const MergeBaseSettingData& s = MergeBaseSettingData::Current();
    return BaseSettingValues{s.DefaultCoin, s.DefaultMoney, s.DefaultStar, s.maxRoomCount, s.FreeCdChance};
  };
}

}  // namespace lk
