/*
 * Registers the board's loaded-condition, its three settings records and its base numbers with the
 * shell, then the level tables.
 */
#include "board/shell_bridge.h"

#include "board/config/merge_settings.h"
#include "board/config/new_bubble_setting_data.h"
#include "shell/game_setting_loader.h"
#include "shell/shell_seams.h"
#include "shell/step_table.h"

namespace lk {

void RegisterBoardWithShell() {
  ShellTables::Conditions().Register("MergeBaseSettingData.Loaded",
                                     [] { return MergeBaseSettingData::Instance != nullptr; });
  GameSettingLoader::RegisterExternal<MergeBaseSettingData>();
  GameSettingLoader::RegisterExternal<MergeItemSortSettingData>();
  GameSettingLoader::RegisterExternal<NewBubbleSettingData>();
  // Values reads the current record on each call, so settings loaded after registration still
  // reach the shell.
  struct BoardBaseSettings : IBaseSettings {
    BaseSettingValues Values() override {
      const MergeBaseSettingData& s = MergeBaseSettingData::Current();
      return BaseSettingValues{s.DefaultCoin, s.DefaultMoney, s.DefaultStar, s.maxRoomCount, s.FreeCdChance};
    }
  };
  // Static because the seam is handed this object and is used after the function has returned.
  static BoardBaseSettings settings;
  Seam<IBaseSettings>::Install(settings);
  RegisterLevelsWithShell();
}

}  // namespace lk
