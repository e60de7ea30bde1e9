// The saved board of a sub-game (the jewel miner's "JewelMinerUserData") as the game reads it when
// the board is entered, settled or asked for the menu's reminder, and the settlement rewards that
// wait in the save ("JewelMinerPendingRewards"). Input: up to two parts, the stored board text and
// the stored waiting rewards.
//
// After any input: a board is always there, 7 x 9; an unreadable stored text is kept aside under
// its corrupt key and the shipped layout stands in; the board writes out as a text that reads again;
// settling an unreadable board pays nothing; unreadable waiting rewards read as none.
#include "engine/prefs.h"
#include "framework/db.h"
#include "fuzz/support.h"
#include "side_boards/sub_game_data.h"
#include "side_boards/sub_game_manager.h"

namespace {
using lk::fuzz::Check;
using lk::sideboards::JewelMinerGameData;
using lk::sideboards::SubGameData;
using lk::sideboards::SubGameManager;
using SG = lk::SubGameManager::SubGame;

bool Blank(const std::string& s) { return s.find_first_not_of(" \t\n\r\f\v") == std::string::npos; }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  static const std::string area = lk::fuzz::SourceFile("content/datas/gamedatas/JewelMinerAreaData.json");
  const auto parts = lk::fuzz::SplitParts(data, size, 2);
  const std::string stored = parts[0];
  const std::string pending = parts.size() > 1 ? parts[1] : std::string();
  lk::fuzz::ScratchDir dir;
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::DB::Init();
  SubGameManager::Reset();
  SubGameData::AreaTextLoader = [](std::string_view) -> std::optional<std::string> { return area; };
  lk::DB::SetString("JewelMinerUserData", stored);
  if (!pending.empty()) lk::DB::SetString("JewelMinerPendingRewards", pending);

  JewelMinerGameData record;
  record.LoadUserData();
  Check(record.mergeItems.row == 7 && record.mergeItems.col == 9, "the board is not 7 x 9 after a load");
  Check(SubGameData::Parse(record.ToJson()).has_value(), "a loaded board does not read back");
  const bool readable = SubGameData::Parse(stored).has_value();
  if (!Blank(stored)) {
    Check(readable != record.LoadedFromDamage(), "a stored board's damage was misjudged");
    if (!readable)
      Check(lk::DB::GetString("JewelMinerUserData_Corrupt") == stored, "an unreadable stored board was not kept aside");
  }
  SubGameManager::NeedPopTips(SG::JewelMiner);
  SubGameManager::OnEnterGame();  // reads the waiting rewards and settles the ended run
  Check(!lk::DB::HasKey("JewelMinerUserData"), "the ended run was not closed");
  if (!Blank(stored) && !readable && Blank(pending))
    Check(!SubGameManager::HasReward(SG::JewelMiner), "an unreadable board paid a settlement");
  if (const auto* rewards = SubGameManager::GetRewards(SG::JewelMiner))
    for (const auto& r : *rewards) Check(r != nullptr, "a waiting reward is empty");
  SubGameManager::Reset();
  SubGameData::AreaTextLoader = {};
  return 0;
}
