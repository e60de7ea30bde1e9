/*
 * Keeps the player's room records in a map by order index and in the local database, one JSON text
 * per room. LoadUserRoomData fills the map and CheckRoom repairs each record in place, so the
 * queries and builds further down work on loaded records. CheckNewRoomUnlock answers whether a
 * further room can be opened; UnlockNewRoom raises the current index and creates the empty record.
 * The can-build list is shared state that carries unbuilt ids from one refresh to the next, which
 * is why OnRoomChange empties it. Showing a room ends in ReloadMapState, which hands the app a new
 * map state.
 */
#include "home/user_room_manager.h"

#include <algorithm>
#include <memory>
#include <stdexcept>

#include "board/config/merge_settings.h"
#include "framework/app.h"
#include "framework/db.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "home/home_seams.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_order_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"
#include "shell/shell_seams.h"
#include "shell/windows/shared_dialogs.h"

namespace lk {

namespace {
constexpr const char* kTag = UserRoomManager::kTag;

// Read from the current settings at each call; valid order indices run from 0 to this value minus
// 1.
int32_t MaxRoomCount() { return MergeBaseSettingData::Current().maxRoomCount; }

// Order index 3 gives "UserRoomData3". The key follows the place in the order, not the room id,
// which is stored inside the text.
std::string Key(int32_t index) { return UserRoomManager::kKeyPrefix + std::to_string(index); }
}  // namespace

// ---- UserRoom ----------------------------------------------------------------------------

UserRoomManager::FurnitureInfo* UserRoomManager::UserRoom::GetFurniture(int32_t furnitureId) {
  for (FurnitureInfo& f : furnitures)
    if (f.furnitureId == furnitureId) return &f;
  return nullptr;
}

// Shares the search of the other overload; the cast is harmless because that search changes
// nothing.
const UserRoomManager::FurnitureInfo* UserRoomManager::UserRoom::GetFurniture(int32_t furnitureId) const {
  return const_cast<UserRoom*>(this)->GetFurniture(furnitureId);
}

bool UserRoomManager::UserRoom::IsFinish() const {
  // Compares counts, not ids, and needs an exact match: with 8 slots, 8 entries finish the room, 7
  // or 9 do not. A room id the catalogue does not know is not finished.
  const RoomData* room = RoomManager::GetRoomById(roomId);
  return room && static_cast<int32_t>(furnitures.size()) == room->SlotCount();
}

void UserRoomManager::UserRoom::Save() const {
  // A record without its place in the order would land on another room's key.
  if (index < 0) {
    GameDebug::LogError(kTag, "room record of room id " + std::to_string(roomId) + " has no order index; not saved");
    return;
  }
  // The local write comes first, so the upload is requested when the new text is already stored.
  // Without a cloud account registered the record is kept locally.
  DB::SetString(Key(index), KsJson::ToEngineJson(*this));
  if (ICloudAccount* cloud = Seam<ICloudAccount>::Find()) cloud->UploadUserData();
}

// ---- Manager -----------------------------------------------------------------------------

UserRoomManager::UserRoomManager() {
  if (Instance) throw std::logic_error("重复的单例");
  Instance = this;
}

UserRoomManager::~UserRoomManager() {
  if (Instance == this) Instance = nullptr;
}

void UserRoomManager::LoadUserRoomData() {
  // Emptied first so that a reload with a lower current room leaves no later rooms in memory. This
  // also ends the life of pointers handed out by GetUserRoom and FindUserRoom.
  m_userRooms.clear();
  const int32_t available = LocalUser::Current->AvailableRoomIndex;
  // The current room is included: with AvailableRoomIndex 2 the records 0, 1 and 2 are loaded.
  for (int32_t i = 0; i <= available; ++i) {
    UserRoom record;
    record.roomId = RoomOrderManager::GetRoomId(i);
    bool unreadable = false;
    const std::string text = DB::GetString(Key(i));
    if (!KsJson::IsBlank(text)) {
      try {
        // A null result keeps the empty record prepared above, just as a blank text does.
        if (std::shared_ptr<UserRoom> stored = KsJson::FromEngineJson<UserRoom>(text)) record = *stored;
      } catch (const std::exception& e) {
        // A damaged record counts as absent: rebuilt empty, repaired like any other and written
        // back so the damage is not read again.
        GameDebug::LogError(kTag, "unreadable " + Key(i) + ", taken as absent: " + e.what());
        unreadable = true;
      }
    }
    // Set after the parse, because the stored text has no index and the assignment above replaces
    // the whole record, leaving -1, which Save refuses.
    record.index = i;
    // The record must be in the map before the check: CheckRoom looks it up there, and so does
    // RefreshCanBuildList when CheckRoom calls it.
    m_userRooms[i] = std::move(record);
    CheckRoom(i, unreadable);
  }
}

// Brings one loaded record in line with the catalogue. Rooms before the current one count as
// completed and are filled up; the current room keeps its number of built slots as far as the
// catalogue allows. Several repairs lead to a single save.
void UserRoomManager::CheckRoom(int32_t i, bool forceSave) {
  const int32_t available = LocalUser::Current->AvailableRoomIndex;
  auto it = m_userRooms.find(i);
  if (i < 0 || i > available || it == m_userRooms.end()) {
    GameDebug::LogError(kTag, "检查房间时发生了索引越界，索引：" + std::to_string(i));
    return;
  }
  const RoomData* room = RoomManager::GetRoomByIndex(i);
  if (!room) {
    GameDebug::LogError(kTag, "获取房间配置数据出错，请检查房间配置，索引：" + std::to_string(i));
    return;
  }
  UserRoom& record = it->second;
  std::vector<FurnitureInfo>& entries = record.furnitures;
  bool changed = forceSave;

  // Entries of slots the catalogue dropped go; styles it dropped fall back to 1. Counts removals.
  auto dropStale = [&]() {
    size_t removed = 0;
    // Walks from the back so that an erase shifts only entries already visited.
    for (size_t k = entries.size(); k-- > 0;) {
      const FurnitureData* slot = room->GetFurniture(entries[k].furnitureId);
      if (!slot) {
        entries.erase(entries.begin() + static_cast<std::ptrdiff_t>(k));
        ++removed;
        changed = true;
      } else if (!slot->HasStyle(entries[k].currentObjId)) {
        entries[k].currentObjId = 1;
        changed = true;
      }
    }
    return removed;
  };

  // A room the player has moved past must have each catalogue slot built, so missing ones are
  // added in style 1. Without this, a slot newly added to the catalogue would make an old room
  // unfinished again.
  if (i < available) {
    for (const FurnitureData& slot : room->furnitures)
      if (!record.GetFurniture(slot.id)) {
        entries.push_back(FurnitureInfo{slot.id, 1});
        changed = true;
      }
    dropStale();
  } else {
    const size_t n = entries.size();
    // More entries than slots means duplicates or dropped slots. The record is rebuilt with one
    // entry for each slot in catalogue order, keeping valid styles: 6 entries against 4 slots
    // become 4, and the room then counts as finished.
    if (n > room->furnitures.size()) {
      std::vector<FurnitureInfo> rebuilt;
      rebuilt.reserve(room->furnitures.size());
      for (const FurnitureData& slot : room->furnitures) {
        // Points into the old entries, so these may be replaced only after the loop.
        const FurnitureInfo* old = record.GetFurniture(slot.id);
        const int32_t style = old && slot.HasStyle(old->currentObjId) ? old->currentObjId : 1;
        rebuilt.push_back(FurnitureInfo{slot.id, style});
      }
      entries = std::move(rebuilt);
      changed = true;
    } else if (n > 0) {
      // Removed builds are replaced by others so the player keeps the same progress. With 5
      // entries of which 2 are stale, 3 remain and up to 2 slots are added from the can-build
      // list. It is refreshed each round because a build can open further slots; if too few are
      // offered, the count stays lower. The flag for saving was already set by the removal.
      const size_t removed = dropStale();
      for (size_t round = 0; round < removed && entries.size() < n; ++round) {
        RefreshCanBuildList(i);
        for (int32_t id : m_canBuildFurnituresId) {
          if (entries.size() >= n) break;
          // The list can carry ids from an earlier refresh that were not looked up in this room's
          // catalogue, so each id is tested before it becomes an entry.
          if (record.GetFurniture(id) || !room->GetFurniture(id)) continue;
          entries.push_back(FurnitureInfo{id, 1});
        }
      }
    }
  }

  // The order decides which room sits at an index; if it now names another room, the record takes
  // over that id and keeps its key.
  const int32_t id = RoomOrderManager::GetRoomId(i);
  if (record.roomId != id) {
    record.roomId = id;
    changed = true;
  }
  // An intact record is not written again, so a normal load asks for no cloud uploads.
  if (changed) record.Save();
}

UserRoomManager::UserRoom* UserRoomManager::GetUserRoom(int32_t orderIndex) {
  auto it = m_userRooms.find(orderIndex);
  if (it == m_userRooms.end()) {
    GameDebug::LogError(kTag, "房间数据出错：" + std::to_string(orderIndex));
    return nullptr;
  }
  // Map nodes do not move, so the pointer survives the opening of further rooms, but not the next
  // LoadUserRoomData.
  return &it->second;
}

const UserRoomManager::UserRoom* UserRoomManager::FindUserRoom(int32_t orderIndex) const {
  auto it = m_userRooms.find(orderIndex);
  return it == m_userRooms.end() ? nullptr : &it->second;
}

const UserRoomManager::FurnitureInfo* UserRoomManager::GetFurniture(int32_t orderIndex, int32_t furnitureId) {
  UserRoom* room = GetUserRoom(orderIndex);
  return room ? room->GetFurniture(furnitureId) : nullptr;
}

bool UserRoomManager::IsFinishedRoom(int32_t orderIndex) {
  UserRoom* room = GetUserRoom(orderIndex);
  return room && room->IsFinish();
}

// Keeps earlier offers that are still unbuilt, in their order, then adds slots of the lowest open
// unlockPriority, taking from each group those with its lowest unlockOrder. Example as (priority,
// group, order): of A (1,1,1), B (1,1,2), C (1,2,5) and D (2,1,1), A and C are offered; B waits
// for A, and D waits until priority 1 is built.
void UserRoomManager::RefreshCanBuildList(int32_t orderIndex) {
  const UserRoom* record = FindUserRoom(orderIndex);
  // Without a loaded record nothing counts as built, so the whole catalogue room is open.
  auto built = [record](int32_t id) { return record && record->GetFurniture(id); };

  std::vector<int32_t> remembered;
  for (int32_t id : m_canBuildFurnituresId)
    if (!built(id)) remembered.push_back(id);
  m_canBuildFurnituresId.clear();

  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  std::vector<const FurnitureData*> open;
  if (room)
    for (const FurnitureData& slot : room->furnitures)
      if (!built(slot.id)) open.push_back(&slot);

  m_canBuildFurnituresId = std::move(remembered);
  // With nothing open, or no catalogue room, the list holds just the remembered ids. The return
  // also protects the front() below, which needs an element.
  if (open.empty()) return;
  int32_t priority = open.front()->unlockPriority;
  for (const FurnitureData* slot : open) priority = std::min(priority, slot->unlockPriority);
  // The lowest unlock order of each group among the slots of that priority.
  std::map<int32_t, int32_t> lowestOrder;
  for (const FurnitureData* slot : open) {
    if (slot->unlockPriority != priority) continue;
    // emplace leaves an existing entry alone, so a group met again has to be lowered by hand.
    auto [it, fresh] = lowestOrder.emplace(slot->unlockGroup, slot->unlockOrder);
    if (!fresh) it->second = std::min(it->second, slot->unlockOrder);
  }
  // Groups are visited in number order, so lower groups fill the set first; a slot with a group
  // outside 1 to kGroupCount is not added.
  for (int32_t group = 1; group <= kGroupCount; ++group) {
    auto order = lowestOrder.find(group);
    if (order == lowestOrder.end()) continue;
    for (const FurnitureData* slot : open) {
      if (slot->unlockPriority != priority || slot->unlockGroup != group || slot->unlockOrder != order->second)
        continue;
      // A remembered offer may match again and must not be listed twice.
      if (std::find(m_canBuildFurnituresId.begin(), m_canBuildFurnituresId.end(), slot->id) ==
          m_canBuildFurnituresId.end())
        m_canBuildFurnituresId.push_back(slot->id);
      if (m_canBuildFurnituresId.size() >= kOfferedCount) return;
    }
  }
}

std::vector<int32_t> UserRoomManager::GetCanBuildFurnituresId(int32_t orderIndex) {
  RefreshCanBuildList(orderIndex);
  return m_canBuildFurnituresId;
}

// Counts on a local copy of the stars; nothing is spent. Slots too dear for the remaining stars
// are skipped, not the end of the count: with 5 stars and costs 3, 4 and 2, the first leaves 2,
// the second is passed over and the third is paid, giving 2.
int32_t UserRoomManager::GetCanBuildCount(int32_t orderIndex) {
  int32_t stars = LocalUser::Current->Star;
  RefreshCanBuildList(orderIndex);
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) return 0;
  int32_t count = 0;
  for (int32_t id : m_canBuildFurnituresId) {
    const FurnitureData* slot = room->GetFurniture(id);
    // Covers remembered ids that have no slot in this room.
    if (!slot) continue;
    const int32_t cost = RoomManager::GetBuildCost(*slot);
    if (cost > stars) continue;
    stars -= cost;
    ++count;
    if (stars < 1) break;
  }
  return count;
}

// Records a build in style 1. It takes no stars and does not test whether the slot is offered or
// exists in the catalogue, so the caller must have settled both.
void UserRoomManager::UnlockFurniture(int32_t orderIndex, int32_t furnitureId) {
  GameDebug::DebugTrace(kTag, "Build:Room:" + std::to_string(orderIndex) + " Furniture:" + std::to_string(furnitureId));
  UserRoom* room = GetUserRoom(orderIndex);
  if (!room) return;
  // A second entry for one slot would leave the room unable ever to count as finished.
  if (room->GetFurniture(furnitureId)) {
    GameDebug::LogError(kTag, "furniture " + std::to_string(furnitureId) + " of room " + std::to_string(orderIndex) +
                                  " is already built");
    return;
  }
  room->furnitures.push_back(FurnitureInfo{furnitureId, 1});
  room->Save();
  // Reached once per slot because repeats were refused above, so the completion is logged by the
  // build that fills the last slot.
  if (room->IsFinish()) LocalUser::Current->LogCompleteRoom(orderIndex);
  if (IShellAnalytics* analytics = Seam<IShellAnalytics>::Find()) analytics->GALogEvent("BuildFurniture");
}

void UserRoomManager::ChangeFurniture(int32_t orderIndex, int32_t furnitureId, int32_t styleId) {
  UserRoom* room = GetUserRoom(orderIndex);
  if (!room) return;
  FurnitureInfo* info = room->GetFurniture(furnitureId);
  if (!info) {
    GameDebug::LogError(kTag, "furniture " + std::to_string(furnitureId) + " of room " + std::to_string(orderIndex) +
                                  " is not built; no style is changed");
    return;
  }
  // The style is stored as given; one the catalogue lacks is set back to 1 by CheckRoom at the
  // next load.
  info->currentObjId = styleId;
  room->Save();
}

// Does not test that the room is finished or was rewarded before: each call accepts the rewards
// again, so it must be called once per finished room.
void UserRoomManager::FinishCurrentRoom(int32_t orderIndex) {
  // The list is returned by value and lives until the loop ends, so the shared setting is not
  // touched while rewards are accepted.
  for (const auto& reward : GetRoomReward(orderIndex))
    if (reward) reward->Accept("FinishRoom");
  // With a limit of 20 rooms this is the room at index 19.
  if (orderIndex + 1 == MaxRoomCount()) LocalUser::Current->CompleteAllRoom();
}

MergeRewardList UserRoomManager::GetRoomReward(int32_t orderIndex) {
  const auto& setting = BuildProgressRewardSetting::Instance;
  if (!setting || setting->Datas.empty() || orderIndex < 0) {
    GameDebug::LogError(kTag, "房间奖励配置错误：第" + std::to_string(orderIndex) + "个房间！");
    return {};
  }
  // Rooms beyond the configured list get the first entry: with 10 entries, index 9 uses entry 9
  // and index 12 uses entry 0. Negative indices were refused above, before the cast could turn
  // them into huge values.
  const size_t entry = static_cast<size_t>(orderIndex) < setting->Datas.size() ? static_cast<size_t>(orderIndex) : 0;
  return setting->Datas[entry].targets.mergeRewards;
}

void UserRoomManager::OnCompleteAllRoom() { LocalUser::Current->CompleteAllRoom(); }

// Opens nothing itself: true means UnlockNewRoom has a room to open. Along the way it updates the
// all-rooms-finished flag, so it is more than a query.
bool UserRoomManager::CheckNewRoomUnlock() {
  LocalUser& user = *LocalUser::Current;
  const int32_t current = user.AvailableRoomIndex;
  if (!IsFinishedRoom(current)) return false;
  if (current < MaxRoomCount() - 1) {
    const int32_t next = current + 1;
    // Past the order's end the first room's id would answer, and room 0 would be offered again.
    if (next >= RoomOrderManager::Count()) {
      GameDebug::LogError(kTag, "the room order holds " + std::to_string(RoomOrderManager::Count()) +
                                    " rooms; no room for index " + std::to_string(next));
      return false;
    }
    if (RoomManager::GetRoomByIndex(next)) {
      // Clears a flag that may have been set while the room limit was lower.
      user.SetFinishAllRoom(false);
      return true;
    }
    GameDebug::LogError(kTag, "房间数据配置出错,Index:" + std::to_string(next));
    return false;
  }
  // The last permitted room is finished, so the flag is set and no further room is offered.
  user.SetFinishAllRoom(true);
  return false;
}

// Does not ask whether the current room is finished; CheckNewRoomUnlock answers that. At the room
// limit it returns without a log.
void UserRoomManager::UnlockNewRoom() {
  LocalUser& user = *LocalUser::Current;
  if (user.AvailableRoomIndex >= MaxRoomCount() - 1) return;
  const int32_t next = user.AvailableRoomIndex + 1;
  if (next >= RoomOrderManager::Count()) {
    GameDebug::LogError(kTag, "the room order has no room for index " + std::to_string(next) + "; none is opened");
    return;
  }
  user.SetAvailableRoomIndex(next, true);
  UserRoom record;
  record.roomId = RoomOrderManager::GetRoomId(next);
  // Must be set before Save, which refuses a record without an index. The empty record replaces
  // whatever was stored under this key before.
  record.index = next;
  record.Save();
  m_userRooms[next] = std::move(record);
  if (IRoomAnalytics* analytics = Seam<IRoomAnalytics>::Find()) {
    // Indices start at 0, so next + 1 is the number of rooms opened: index 3 reports 4.
    analytics->SetUser_total_room(next + 1);
    analytics->Track_Unlock_room(next + 1);
  }
}

void UserRoomManager::OnRoomChange(int32_t orderIndex) {
  // Unbuilt ids of the room shown so far would otherwise be carried into the next room's offers.
  m_canBuildFurnituresId.clear();
  const int32_t id = RoomOrderManager::GetRoomId(orderIndex);
  if (GameBundleManager::IsDownloadingBundle(RoomManager::MainBundle(id)) ||
      GameBundleManager::IsDownloadingBundle(RoomManager::InitialBundle(id))) {
    ShowLocalizationTips("Tips_RoomPreLoading", 2.0f);
    return;
  }
  LocalUser& user = *LocalUser::Current;
  // Going to the current room resets the fixed view to -1; for another room the value is left
  // alone.
  if (orderIndex == user.AvailableRoomIndex) user.SetFixedViewRoomIndex(-1);
  ReloadMapState(orderIndex);
}

void UserRoomManager::OnSyncRoomChange(int32_t orderIndex) {
  const int32_t id = RoomOrderManager::GetRoomId(orderIndex);
  // Both bundles must be on the device. Unlike OnRoomChange this does not refuse: if one is
  // missing, room 0 is shown and also stored as the fixed view.
  if (!GameBundleManager::ExistInLocal(RoomManager::MainBundle(id)) ||
      !GameBundleManager::ExistInLocal(RoomManager::InitialBundle(id))) {
    LocalUser::Current->SetFixedViewRoomIndex(0);
    orderIndex = 0;
  }
  ReloadMapState(orderIndex);
}

void UserRoomManager::ReloadMapState(int32_t orderIndex) {
  // Stored before the reload is requested, so the new state finds the index in place.
  LocalUser::Current->SetCurrentViewRoomIndex(orderIndex);
  if (App::Instance) App::Instance->ReloadState(std::make_unique<MapState>(orderIndex));
}

std::pair<int32_t, int32_t> UserRoomManager::GetRoomCoinInfo(int32_t orderIndex) {
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) return {0, 0};
  const UserRoom* record = FindUserRoom(orderIndex);
  const int32_t level = RoomManager::GetRoomLevel(-1);
  const float time = RoomManager::GetRoomTime(-1);
  int32_t total = 0, used = 0;
  for (const FurnitureData& slot : room->furnitures) {
    // Total and used share one level and time, so they can be compared. Prices 3, 4 and 5 with the
    // first two built give {12, 7}.
    const int32_t price = slot.GetStar(level, time);
    total += price;
    if (record && record->GetFurniture(slot.id)) used += price;
  }
  return {total, used};
}

float UserRoomManager::GetCurrentBuildPercent(int32_t orderIndex) {
  const auto [total, used] = GetRoomCoinInfo(orderIndex);
  // Weighted by stars, so 7 of 12 gives about 0.58 although 2 of 3 slots are built. The test for 0
  // also keeps a room without prices from dividing by 0.
  return used == 0 ? 0.0f : static_cast<float>(used) / static_cast<float>(total);
}

std::string UserRoomManager::GetCurrentBuildProgressStr(int32_t orderIndex) {
  const UserRoom* record = GetUserRoom(orderIndex);
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  const size_t built = record ? record->furnitures.size() : 0;
  return std::to_string(built) + "/" + std::to_string(room ? room->furnitures.size() : 0);
}

float UserRoomManager::GetCurrentBuildCountProgress(int32_t orderIndex) {
  const UserRoom* record = GetUserRoom(orderIndex);
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  // An empty catalogue room would divide by 0.
  if (!record || !room || room->furnitures.empty()) return 0.0f;
  return static_cast<float>(record->furnitures.size()) / static_cast<float>(room->furnitures.size());
}

bool UserRoomManager::JumpToNewRoom(int32_t orderIndex) {
  if (orderIndex < 0 || orderIndex >= MaxRoomCount()) return false;
  LocalUser::Current->SetAvailableRoomIndex(orderIndex, true);
  // The reload does the rest of the jump: going to index 5 makes CheckRoom fill rooms 0 to 4
  // completely, while going back drops the later records from memory.
  LoadUserRoomData();
  return true;
}

void UserRoomManager::DebugDecoRoom() {
  const int32_t current = LocalUser::Current->AvailableRoomIndex;
  UserRoom* record = GetUserRoom(current);
  const RoomData* room = RoomManager::GetRoomByIndex(current);
  if (!record || !room) return;
  for (const FurnitureData& slot : room->furnitures) {
    // Leaves one slot open, so the final build can still go through UnlockFurniture: a room of 5
    // slots stops at 4.
    if (static_cast<int32_t>(record->furnitures.size()) >= room->SlotCount() - 1) break;
    if (!record->GetFurniture(slot.id)) record->furnitures.push_back(FurnitureInfo{slot.id, 1});
  }
  record->Save();
}

}  // namespace lk
