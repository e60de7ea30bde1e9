/*
 * Moves a side board between its stored text, its starting layout and the grid in memory, and pays
 * out a run when it is settled. Stored text and layout text both pass through Parse, so no grid of
 * another shape reaches mergeItems by loading. LoadUserData has to come before Settlement and
 * NeedPopTip, which read the grid it fills; Settlement also relies on the damage flag it sets.
 * Keys and asset names are built from the virtual GetName, so each kind of board has its own.
 */
#include "side_boards/sub_game_data.h"

#include <map>
#include <stdexcept>

#include "board/config/merge_data_manager.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/stored_value.h"
#include "shell/shell_seams.h"
#include "side_boards/sub_game_logic.h"
#include "side_boards/sub_game_manager.h"

namespace lk::sideboards {

namespace {

struct SavedBoard {
  // The field's name is the key in the stored text, so renaming it would make existing saves
  // unreadable.
  UserMergeData::ArrayMergeItem mergeItems;
  LK_JSON_FIELDS(SavedBoard, mergeItems)
};

bool Blank(std::string_view s) { return KsJson::IsBlank(s); }

}  // namespace

// GetName in the record classes returns its own literals, so a name changed here must be changed
// there too. A value outside the enum comes back as its number, 9 as "9".
std::string SubGameName(SubGame game) {
  switch (game) {
    case SubGame::JewelMiner:
      return "JewelMiner";
    case SubGame::MasterBuilder:
      return "MasterBuilder";
    case SubGame::Max:
      return "Max";
    case SubGame::DanceParty:
      return "DanceParty";
  }
  return std::to_string(static_cast<int32_t>(game));
}

std::unique_ptr<SubGameData> MakeSubGameData(SubGame game) {
  if (game == SubGame::JewelMiner) return std::make_unique<JewelMinerGameData>();
  if (game == SubGame::MasterBuilder) return std::make_unique<MasterBuilderGameData>();
  return nullptr;
}

SubGameData::SubGameData() : mergeItems(kWidth, kHeight) {}

std::string SubGameData::GetName() const {
  GameDebug::LogError(kTag, "请重写GetName方法!");
  return "";
}

const SubGameSettingData::TaskList& SubGameData::GetTasks() const {
  // Static because the caller gets a reference that must outlive the call.
  static const SubGameSettingData::TaskList empty;
  return empty;
}

// Works on a local board, so a failed read leaves the record's grid as it was.
std::optional<UserMergeData::ArrayMergeItem> SubGameData::Parse(std::string_view text, std::string* error) {
  SavedBoard board;
  try {
    engine::FromJsonText(text, board);
  } catch (const std::exception& e) {
    if (error) *error = e.what();
    return std::nullopt;
  }
  // Every cell lookup of the rules assumes the board's shape.
  if (board.mergeItems.row != kWidth || board.mergeItems.col != kHeight ||
      board.mergeItems.Cells().size() != static_cast<size_t>(kWidth * kHeight)) {
    if (error) *error = "the board is not 7 x 9";
    return std::nullopt;
  }
  // A member of a local is not moved implicitly; without the move the whole grid would be copied.
  return std::move(board.mergeItems);
}

std::string SubGameData::ToJson() const {
  SavedBoard board;
  board.mergeItems = mergeItems;
  return engine::ToJsonText(board);
}

void SubGameData::LoadAreaData() {
  const std::string asset = GetName() + "AreaData";
  std::optional<std::string> text;
  // A replaced loader has the last word: when it returns none, the bundles are not tried.
  if (AreaTextLoader) {
    text = AreaTextLoader(asset);
  } else if (auto found = GameBundleManager::GetTextAsset(asset)) {
    text = found->text;
  }
  if (!text || Blank(*text)) throw std::runtime_error(kMissingArea);
  std::string error;
  auto items = Parse(*text, &error);
  if (!items) {
    GameDebug::LogError(kTag, asset + ": " + error);
    throw std::runtime_error(kMissingArea);
  }
  mergeItems = std::move(*items);
}

void SubGameData::LoadUserData() {
  m_damaged = false;
  // A board stored as another kind of value is set aside by the store itself.
  const std::string text = StoredValue::Get<std::string>(Key(), "");
  if (Blank(text)) {
    // The layout is used as it stands, without the generator top-up, and is not written to the
    // store here.
    LoadAreaData();
    return;
  }
  std::string error;
  auto items = Parse(text, &error);
  if (!items) {
    // The damaged text is kept once for support; the run goes on from the initial layout and its
    // settlement pays nothing, since nothing is known of what the player had.
    GameDebug::LogError(kTag, "the saved board " + Key() + " cannot be read (" + error + "); it is kept under " +
                                  CorruptKey() + " and the board starts from its layout");
    // The text also stays under the normal key until the next save, so loading again before that
    // takes this branch again without rewriting the copy.
    if (DB::GetString(CorruptKey(), "") != text) DB::SetString(CorruptKey(), text);
    m_damaged = true;
    LoadAreaData();
    return;
  }
  mergeItems = std::move(*items);
  // Once per record, so that loading again does not refill generators emptied since.
  if (!m_hasChecked) {
    m_hasChecked = true;
    CheckUserData();
  }
}

void SubGameData::CheckUserData() {
  const MergeDataManager* config = MergeDataManager::Instance;
  if (!config) return;
  bool changed = false;
  for (int32_t x = 0; x < kWidth; ++x)
    for (int32_t y = 0; y < kHeight; ++y) {
      const auto& item = mergeItems(x, y);
      if (!item) continue;
      const MergeData::ContainerItem* c = config->GetContainerConfig(item->groupId, item->mergeLevel);
      if (!c) continue;
      const int32_t ready = static_cast<int32_t>(item->products.size());
      // Only a generator with nothing in containerCdPart is filled, and only by what it lacks:
      // with times 5 and 2 products ready it gets 3.
      if (c->times > 0 && c->overType == MergeData::ContainerItem::OverType::CD && ready < c->times &&
          item->containerCdPart.empty()) {
        item->FillContainerByCount(c->times - ready);
        changed = true;
      }
    }
  if (changed) SaveUserData();
}

void SubGameData::SaveUserData() const { DB::SetString(Key(), ToJson()); }

// Tells only that the key exists; the text under it may still be unreadable.
bool SubGameData::HasUserData() const { return DB::HasKey(Key()); }

void SubGameData::ClearUserData() const { DB::DeleteKey(Key()); }

void SubGameData::Settlement(SubGame subGame) {
  // One-based number of the task to pay; 0 pays nothing, as for a damaged board.
  int32_t n = 0;
  const auto& tasks = GetTasks();
  if (!m_damaged) {
    std::map<int32_t, int32_t> free;
    for (const auto& item : mergeItems.Cells())
      if (item && item->lockLevel == 0) ++free[item->MergeId()];
    // Runs from the last task down and stops at the first one met, so only that task is paid, not
    // those before it. Each is tested against the whole board. With two free items of one id, a
    // third task needing three fails, a second needing two is met, and n becomes 2.
    for (size_t i = tasks.size(); i-- > 0;) {
      std::map<int32_t, int32_t> need;
      for (const auto& c : tasks[i]->collects) ++need[c->mergeId];
      bool met = true;
      for (const auto& [id, count] : need) {
        auto it = free.find(id);
        if (it == free.end() || it->second < count) met = false;
      }
      if (met) {
        n = static_cast<int32_t>(i) + 1;
        break;
      }
    }
  }
  if (n > 0)
    for (const auto& reward : tasks[static_cast<size_t>(n - 1)]->rewards) SubGameManager::AddReward(subGame, *reward);
  const std::string tag = SubGameName(subGame) + std::to_string(n);
  if (IShellAnalytics* a = Seam<IShellAnalytics>::Find()) {
    a->GALogEvent("SubGameSettlement:" + tag);
    a->AppLogEvent("SubGameSettlement_" + tag, {});
  }
  // The open board still uses this record, so its flow ends the run and deletes the save in its
  // TimeUp step; any other record deletes it at once.
  if (SubGameLogic::Instance && SubGameLogic::Instance->Record() == this) {
    SubGameLogic::Instance->ChangeFlow(SubGameLogic::GameFlow::TimeUp);
  } else {
    ClearUserData();
  }
}

bool SubGameData::NeedPopTip(SubGame subGame) const {
  const int32_t group = GetOnlyContainerGroup(subGame);
  if (group == -1) return false;
  // Waiting or refill products both count, and the item's lock level plays no part.
  for (const auto& item : mergeItems.Cells())
    if (item && item->groupId == group && (!item->products.empty() || !item->refillProducts.empty())) return true;
  return false;
}

int32_t SubGameData::GetOnlyContainerGroup(SubGame subGame) {
  if (subGame == SubGame::JewelMiner) return 42;
  if (subGame == SubGame::MasterBuilder) return 48;
  return -1;
}

}  // namespace lk::sideboards
