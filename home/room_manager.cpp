/*
 * Holds the room catalogue in static state and answers what a room costs, which bundles and
 * atlases it needs and where its objects sit in the scene. Lookups by order index turn the index
 * into an id through RoomOrderManager::GetRoomId and the id into a position in s_rooms through
 * s_byId, so the catalogue and the stored order must both be loaded first. Prices combine the
 * level and time arrays of the configuration with the star tax. Scene layers are looked up on
 * first use and then kept, and a raised layer is remembered with its former sorting order so that
 * it can be put back.
 */
#include "home/room_manager.h"

#include <cmath>
#include <stdexcept>

#include "board/config/merge_settings.h"
#include "engine/json_depth.h"
#include "engine/scene_renderers.h"
#include "framework/app.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"
#include "framework/ks_setting.h"
#include "home/room_order_manager.h"
#include "home/room_scene.h"
#include "home/user_room_manager.h"
#include "progression/chains/star_tax_manager.h"
#include "shell/local_user.h"
#include "shell/map_state.h"

namespace lk {

namespace {
constexpr const char* kTag = "RoomManager";

// The entry of a configuration array for an order index (-1: the current room). A negative index
// is a configuration or caller error and reads the first entry; past the end reads the last.
template <typename T>
T ClampedEntry(const std::vector<T>& values, int32_t index, const char* what) {
  if (values.empty()) {
    GameDebug::LogError(kTag, std::string(what) + " is empty; index " + std::to_string(index) + " reads 0");
    return T{};
  }
  if (index < 0) {
    GameDebug::LogError(kTag, std::string(what) + " has no entry " + std::to_string(index) + "; the first is used");
    index = 0;
  }
  // Past the end is not logged: with 3 entries, index 5 reads entry 2, so rooms beyond the
  // configured ones share the last value.
  if (static_cast<size_t>(index) >= values.size()) index = static_cast<int32_t>(values.size()) - 1;
  return values[index];
}

// Exactly -1 means the current room, and LocalUser::Current must be set for it. Another negative
// index passes through and is logged by ClampedEntry.
int32_t ResolveIndex(int32_t orderIndex) {
  return orderIndex == -1 ? LocalUser::Current->AvailableRoomIndex : orderIndex;
}

// Without an instance a default-constructed setting is read, so callers need no null check. It is
// static because the returned reference must outlive the call.
const RoomProjectSettingData& Project() {
  static const RoomProjectSettingData empty;
  return RoomProjectSettingData::Instance ? *RoomProjectSettingData::Instance : empty;
}

// Null both before the app exists and while it has no map state, which GetState reports by
// throwing std::out_of_range. The overloads without a state turn that null into doing nothing.
State* GameMapState() {
  if (!App::Instance) return nullptr;
  try {
    return App::Instance->GetState<MapState>();
  } catch (const std::out_of_range&) {
    return nullptr;
  }
}
}  // namespace

// Each check throws before SetCatalogue is reached, so a failed load leaves the previous catalogue
// untouched.
void RoomManager::LoadRoomSettingData() {
  std::optional<TextAsset> asset = KsSetting::BundleTextAsset(kCatalogueAsset);
  if (!asset) throw std::runtime_error("RoomSetting is missing: the rooms cannot be loaded");
  // The catalogue nests a few levels; deeper is damage, refused before the recursive reader.
  if (engine::JsonNestedDeeperThan(asset->text))
    throw std::runtime_error("RoomSetting nests deeper than " + std::to_string(engine::kMaxJsonDepth) +
                             " levels: the rooms cannot be loaded");
  std::shared_ptr<RoomSetting> setting;
  try {
    setting = KsJson::FromEngineJson<RoomSetting>(asset->text);
  } catch (const std::exception& e) {
    throw std::runtime_error(std::string("RoomSetting does not read: ") + e.what());
  }
  // The reader can hand back a null pointer without throwing, so this test must come before
  // setting is dereferenced.
  if (!setting) throw std::runtime_error("RoomSetting is blank: the rooms cannot be loaded");
  // "{}" and "null" read as a catalogue of no rooms: the map would open black on a room that
  // every later lookup misses.
  if (setting->rooms.empty()) throw std::runtime_error("RoomSetting holds no rooms: the rooms cannot be loaded");
  SetCatalogue(std::move(setting->rooms));
}

// Ids 7, 3, 7 leave two rooms, with 7 at position 0 and 3 at position 1. Pointers handed out by
// GetRoomById point into s_rooms and do not survive this call.
void RoomManager::SetCatalogue(std::vector<RoomData> rooms) {
  s_rooms.clear();
  s_byId.clear();
  s_rooms.reserve(rooms.size());
  for (RoomData& room : rooms) {
    if (s_byId.count(room.id)) {
      GameDebug::LogError(kTag, "RoomSetting repeats the room id " + std::to_string(room.id) + "; the first is kept");
      continue;
    }
    // The size before the push is the position the room is about to take, so these two statements
    // must keep their order.
    s_byId.emplace(room.id, s_rooms.size());
    s_rooms.push_back(std::move(room));
  }
}

const RoomData* RoomManager::GetRoomById(int32_t roomId) {
  auto it = s_byId.find(roomId);
  if (it == s_byId.end()) {
    GameDebug::LogError(kTag, "获取房间数据失败，ID：" + std::to_string(roomId));
    return nullptr;
  }
  return &s_rooms[it->second];
}

// Order index -1 is not resolved to the current room on this path: GetRoomId logs it and answers
// with the first id of the order.
const RoomData* RoomManager::GetRoomByIndex(int32_t orderIndex) {
  return GetRoomById(RoomOrderManager::GetRoomId(orderIndex));
}

const FurnitureData* RoomManager::GetFurniture(int32_t orderIndex, int32_t furnitureId) {
  const RoomData* room = GetRoomByIndex(orderIndex);
  return room ? room->GetFurniture(furnitureId) : nullptr;
}

// Reads s_byId directly instead of calling GetRoomById, so asking about an unknown id is a plain
// false and logs nothing.
bool RoomManager::IsAvailableRoom(int32_t roomId) {
  auto it = s_byId.find(roomId);
  return it != s_byId.end() && s_rooms[it->second].roomScore > 0;
}

int32_t RoomManager::GetRoomLevel(int32_t orderIndex) {
  return ClampedEntry(Project().RoomLevelArray, ResolveIndex(orderIndex), "RoomLevelArray");
}

float RoomManager::GetRoomTime(int32_t orderIndex) {
  return ClampedEntry(Project().RoomTimeArray, ResolveIndex(orderIndex), "RoomTimeArray");
}

// Levels count from 1 and the array from 0: level 3 reads entry 2, while level 0 becomes index -1,
// which is logged and reads the first entry.
int32_t RoomManager::GetRoomLevelTotalStarCount(int32_t roomLevel) {
  return ClampedEntry(Project().RoomLevelStar, roomLevel - 1, "RoomLevelStar");
}

// Rounds up, so a fraction of a star counts as a whole one: a time of 1.5 and 101 stars give
// 151.5, answered as 152.
int32_t RoomManager::GetRoomTotalStar(int32_t orderIndex) {
  const float time = GetRoomTime(orderIndex);
  const int32_t stars = GetRoomLevelTotalStarCount(GetRoomLevel(orderIndex));
  return static_cast<int32_t>(std::ceil(time * static_cast<float>(stars)));
}

// The price uses the level and time of the current room, whichever room the furniture belongs to.
// The tax is a divisor, so a smaller value makes the build dearer: price 100 at a tax of 0.75 is
// 133.33, charged as 134.
int32_t RoomManager::GetBuildCost(const FurnitureData& furniture) {
  const int32_t price = furniture.GetStar(GetRoomLevel(-1), GetRoomTime(-1));
  const float tax = StarTaxManager::GetTaxPercent();
  return static_cast<int32_t>(std::ceil(static_cast<float>(price) / tax));
}

int32_t RoomManager::GetBuildExp(int32_t cost) { return cost * MergeBaseSettingData::Current().StarToExp; }

std::string RoomManager::MainBundle(int32_t roomId) { return "room/room" + std::to_string(roomId); }

std::string RoomManager::InitialBundle(int32_t roomId) { return MainBundle(roomId) + "_initial"; }

// Room id 12 gives room12_atlas and room12_atlas_ui in bundle room/room12, and
// room12_atlas_initial in room/room12_initial while base furniture is still unbuilt.
std::vector<std::pair<std::string, std::string>> RoomManager::RoomAtlases(int32_t orderIndex) {
  const int32_t id = RoomOrderManager::GetRoomId(orderIndex);
  const std::string stem = "room" + std::to_string(id);
  std::vector<std::pair<std::string, std::string>> atlases = {{MainBundle(id), stem + "_atlas"},
                                                              {MainBundle(id), stem + "_atlas_ui"}};
  // The same condition decides the subscription in PrepareLoadRoom, so the atlas list and the
  // subscribed bundles follow one rule.
  if (HasInitialFurnitures(orderIndex)) atlases.emplace_back(InitialBundle(id), stem + "_atlas_initial");
  return atlases;
}

void RoomManager::PrepareLoadRoom(State& mapState, int32_t orderIndex) {
  const int32_t id = RoomOrderManager::GetRoomId(orderIndex);
  mapState.SubscribeBundle(MainBundle(id), false);
  if (HasInitialFurnitures(orderIndex)) mapState.SubscribeBundle(InitialBundle(id), false);
}

void RoomManager::PrepareLoadRoom(int32_t orderIndex) {
  if (State* map = GameMapState()) PrepareLoadRoom(*map, orderIndex);
}

// Atlases whose bundle is not loaded yet are skipped silently, so a call made too early has to be
// repeated once the bundles are in.
void RoomManager::LoadRoomAtlas(int32_t orderIndex) {
  for (const auto& [bundle, atlas] : RoomAtlases(orderIndex))
    if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::LoadBundleSpriteAtlas(bundle, atlas);
}

bool RoomManager::PrepareRoomAtlas(int32_t orderIndex) {
  bool ready = true;
  // The prepare call stands left of && so that it runs for each loaded bundle; with ready first,
  // one pending atlas would keep the later ones from starting. Bundles that are not loaded do not
  // count, so true can also mean that nothing was there to prepare.
  for (const auto& [bundle, atlas] : RoomAtlases(orderIndex))
    if (GameBundleManager::HasLoaded(bundle))
      ready = GameBundleManager::PrepareBundleSpriteAtlas(bundle, atlas) && ready;
  return ready;
}

void RoomManager::PrepareUnLoadRoom(State& mapState, int32_t orderIndex) {
  const int32_t id = RoomOrderManager::GetRoomId(orderIndex);
  mapState.UnLoadSubscribeBundle(MainBundle(id), true);
  // Released without asking HasInitialFurnitures: its answer may have turned false through
  // building since the bundle was subscribed, and the subscription would then stay behind.
  mapState.UnLoadSubscribeBundle(InitialBundle(id), true);
}

void RoomManager::PrepareUnLoadRoom(int32_t orderIndex) {
  if (State* map = GameMapState()) PrepareUnLoadRoom(*map, orderIndex);
}

bool RoomManager::HasInitialFurnitures(int32_t orderIndex) {
  const RoomData* room = GetRoomByIndex(orderIndex);
  if (!room) {
    GameDebug::LogError("ChapterManager", "Null room data! " + std::to_string(orderIndex));
    // Answering true makes the load path ask for the initial bundle as well when the room is
    // unknown.
    return true;
  }
  // Without a user room manager or a record for this room nothing counts as built, so a single
  // slot with a base object is enough for true.
  const UserRoomManager::UserRoom* built =
      UserRoomManager::Instance ? UserRoomManager::Instance->FindUserRoom(orderIndex) : nullptr;
  for (const FurnitureData& slot : room->furnitures)
    if (slot.baseObj && !(built && built->GetFurniture(slot.id))) return true;
  return false;
}

// A found root ends the search for good, so s_depths and s_custom are filled once per root. A
// missing depth layer is logged and stays null without failing the call.
bool RoomManager::LocateLayers() {
  if (s_root) return true;
  engine::GameObject* root = engine::Scene::Main().FindByName("Room");
  if (!root) {
    GameDebug::LogError(kTag, "the scene has no object Room");
    return false;
  }
  s_root = root;
  s_depths.assign(kDepthCount, nullptr);
  for (int32_t n = 1; n <= kDepthCount; ++n) {
    engine::Transform* t = root->transform()->Find("Depth" + std::to_string(n));
    // A layer without a SortingGroup is treated as missing. ShowFTUELight and HideFTUELight rely
    // on this when they use the group without a null check.
    if (t && t->gameObject()->GetComponent<engine::SortingGroup>())
      s_depths[n - 1] = t->gameObject();
    else
      GameDebug::LogError(kTag, "Room has no sorting layer Depth" + std::to_string(n));
  }
  s_custom = root->FindDeep("DepthCustom");
  return true;
}

engine::Transform* RoomManager::GetDepthLayer(int32_t depth, bool useCustomDepth) {
  if (!LocateLayers()) return nullptr;
  // With the custom layer asked for, depth is ignored and not range-checked.
  if (useCustomDepth) return s_custom ? s_custom->transform() : nullptr;
  if (depth < 1 || depth > kDepthCount) {
    GameDebug::LogError(kTag, "no depth layer " + std::to_string(depth));
    return nullptr;
  }
  engine::GameObject* layer = s_depths[depth - 1].get();
  return layer ? layer->transform() : nullptr;
}

// A miss is not remembered, so the search runs again at the next call; the icon and background
// layers work the same way.
engine::Transform* RoomManager::GetEffectDepthLayer() {
  if (!s_effect && LocateLayers()) s_effect = s_root->FindDeep("DepthEffect");
  return s_effect ? s_effect->transform() : nullptr;
}

engine::Transform* RoomManager::GetIconDepthLayer() {
  if (!s_icon && LocateLayers()) s_icon = s_root->FindDeep("DepthIcon");
  return s_icon ? s_icon->transform() : nullptr;
}

engine::Transform* RoomManager::GetBgDepthLayer() {
  if (!s_bg && LocateLayers()) s_bg = s_root->FindDeep("DepthBg");
  return s_bg ? s_bg->transform() : nullptr;
}

engine::GameObject* RoomManager::GetRoomRoot() { return LocateLayers() ? s_root.get() : nullptr; }

engine::GameObject* RoomManager::GetFurnitureObject(int32_t furnitureId) {
  if (furnitureId < 1 || furnitureId > kDepthCount) return nullptr;
  return s_furnitureObjs[furnitureId - 1].get();
}

bool RoomManager::SetFurnitureObject(int32_t furnitureId, engine::GameObject* obj) {
  if (furnitureId < 1 || furnitureId > kDepthCount) {
    GameDebug::LogError(kTag, "no furniture slot for the furniture id " + std::to_string(furnitureId));
    return false;
  }
  s_furnitureObjs[furnitureId - 1] = obj;
  return true;
}

void RoomManager::AdaptationRoom(const RoomData& room) {
  engine::GameObject* root = GetRoomRoot();
  // The lk:: qualifier is needed because inside this class the bare name means this method, not
  // the component.
  auto* fit = root ? root->GetComponent<lk::AdaptationRoom>() : nullptr;
  if (!fit) {
    GameDebug::LogError(kTag, "the scene object Room has no AdaptationRoom; the room is not fitted to the screen");
    return;
  }
  fit->SetRoomAdaptation(room.adaptation);
}

engine::GameObject* RoomManager::ShowFTUELight(int32_t depth) {
  // Must come before the order is saved. Raising the same layer twice would otherwise store
  // kRaisedOrder as its former order, and raising another one would lose the order of the first.
  HideFTUELight();
  engine::Transform* layer = GetDepthLayer(depth, false);
  if (!layer) return nullptr;
  auto* group = layer->gameObject()->GetComponent<engine::SortingGroup>();
  s_lightDepth = depth;
  s_lightOrder = group->sortingOrder;
  group->sortingOrder = kRaisedOrder;
  return layer->gameObject();
}

void RoomManager::HideFTUELight() {
  if (s_lightDepth == -1) return;
  if (engine::Transform* layer = GetDepthLayer(s_lightDepth, false))
    layer->gameObject()->GetComponent<engine::SortingGroup>()->sortingOrder = s_lightOrder;
  // Cleared even when the layer can no longer be found, so a later call does not try to restore it
  // again.
  s_lightDepth = -1;
  s_lightOrder = -1;
}

void RoomManager::Reset() {
  s_rooms.clear();
  s_byId.clear();
  // LocateLayers searches again only while s_root is null, so the root has to be dropped together
  // with the layers found under it.
  s_root = nullptr;
  s_depths.clear();
  s_custom = nullptr;
  s_effect = nullptr;
  s_icon = nullptr;
  s_bg = nullptr;
  for (auto& slot : s_furnitureObjs) slot = nullptr;
  s_lightDepth = s_lightOrder = -1;
}

}  // namespace lk
