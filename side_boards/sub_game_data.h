// The saved board of one side board: its 7 x 9 grid of items, stored as the JSON text
// {"mergeItems": {...}} under the board's name followed by "UserData" and created on first entry
// from the text asset named by the board's name followed by "AreaData". The record also settles a
// sub-game's run (the best task the free items still meet), answers whether a saved board is worth
// a reminder and tops up cooled-down generators once when it is read back.
#pragma once
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include "board/game_utils.h"
#include "board/user_merge_data.h"
#include "side_boards/sub_game_setting_data.h"

namespace lk::sideboards {

using SubGame = lk::SubGameManager::SubGame;

// The member name of a side board, its name in keys, assets and events.
std::string SubGameName(SubGame game);

class SubGameData {
 public:
  static constexpr const char* kTag = "SubGameData";
  static constexpr const char* kMissingArea = "加载游戏区数据失败，请检查游戏区数据配置文件";
  static constexpr int32_t kWidth = 7;
  static constexpr int32_t kHeight = 9;

  SubGameData();
  virtual ~SubGameData() = default;

  virtual std::string GetName() const;
  virtual const SubGameSettingData::TaskList& GetTasks() const;

  SubGame currentSubGame = SubGame::JewelMiner;
  UserMergeData::ArrayMergeItem mergeItems;

  std::string Key() const { return GetName() + "UserData"; }
  std::string CorruptKey() const { return Key() + "_Corrupt"; }

  void LoadUserData();
  void LoadAreaData();
  void CheckUserData();
  void SaveUserData() const;
  bool HasUserData() const;
  void ClearUserData() const;
  void Settlement(SubGame subGame);
  bool NeedPopTip(SubGame subGame) const;
  static int32_t GetOnlyContainerGroup(SubGame subGame);

  // The saved text could not be read and the initial layout stands in: its settlement pays nothing.
  bool LoadedFromDamage() const { return m_damaged; }

  // The board's text in the saved form.
  std::string ToJson() const;
  // Reads a saved (or initial-layout) text; none, with the reason in `error`, for text that is not a
  // 7 x 9 board.
  static std::optional<UserMergeData::ArrayMergeItem> Parse(std::string_view text, std::string* error = nullptr);

  // Where the initial layouts come from; the loaded bundles unless replaced (tests).
  using TextLoader = std::function<std::optional<std::string>(std::string_view assetName)>;
  static inline TextLoader AreaTextLoader;

 private:
  bool m_hasChecked = false;
  bool m_damaged = false;
};

class JewelMinerGameData : public SubGameData {
 public:
  std::string GetName() const override { return "JewelMiner"; }
  const SubGameSettingData::TaskList& GetTasks() const override { return SubGameSettingData::Get().JewelMinerTask; }
};

class MasterBuilderGameData : public SubGameData {
 public:
  std::string GetName() const override { return "MasterBuilder"; }
  const SubGameSettingData::TaskList& GetTasks() const override { return SubGameSettingData::Get().MasterBuilderTask; }
};

class DancingPartyGameData : public SubGameData {
 public:
  std::string GetName() const override { return "DanceParty"; }
  const SubGameSettingData::TaskList& GetTasks() const override { return SubGameSettingData::Get().DancePartyTask; }
};

// A fresh record of a sub-game (JewelMiner or MasterBuilder); none for any other value.
std::unique_ptr<SubGameData> MakeSubGameData(SubGame game);

}  // namespace lk::sideboards
