/*
 * Runs the viewer as one static state machine: a load picks a room and copies its data, waits for
 * its bundles and then for its atlases, lays out the pictures and base objects, and starts a
 * coroutine that regrows the furniture. Init has to succeed before a room can be shown, and a room
 * has to be loaded before Show does anything. Work that finishes later carries the serial number
 * it started with and gives up when the shared one has moved on. Hiding moves the serial on and
 * then releases the objects and bundles.
 */
#include "home/room_view.h"

#include <algorithm>

#include "engine/camera_component.h"
#include "engine/scene_renderers.h"
#include "engine/ui_button.h"
#include "engine/ui_canvas.h"
#include "engine/worker.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/timer.h"
#include "home/room_manager.h"
#include "home/room_objects.h"
#include "home/room_order_manager.h"
#include "home/room_scene.h"
#include "home/user_room_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
using room_objects::IsBlank;

// The default bundle source, on top of the game's bundle manager. A bundle that failed to load is
// passed over by the atlas and unload calls, so the viewer can go through the same steps whether
// or not it came.
class ManagerBundles : public RoomView::Bundles {
 public:
  void Load(const std::string& bundle, std::function<void()> done) override {
    if (GameBundleManager::HasLoaded(bundle)) {
      done();
      return;
    }
    // Success and failure share this one wrapper, so the caller is answered at most once. A
    // failure answers too; otherwise the pending count in LoadRoom would never reach zero.
    auto once = SafeCall::Once(std::move(done));
    GameBundleManager::LoadBundle(bundle, false)
        .SetGroup(RoomView::kBundleGroup)
        .OnComplete([once](IBundleRequestState&) { once(); })
        .OnFailed([once, bundle](IBundleRequestState&) {
          GameDebug::LogError(RoomView::kTag, "the bundle " + bundle + " cannot be loaded; the room shows without it");
          once();
        })
        .Start();
  }
  void LoadAtlas(const std::string& bundle, const std::string& atlas) override {
    if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::LoadBundleSpriteAtlas(bundle, atlas);
  }
  bool PrepareAtlas(const std::string& bundle, const std::string& atlas) override {
    // A bundle that is not loaded counts as ready, because there is nothing to decode. Answering
    // false would make OnBundlesIn ask again on every frame without end.
    return !GameBundleManager::HasLoaded(bundle) || GameBundleManager::PrepareBundleSpriteAtlas(bundle, atlas);
  }
  void UnLoad(const std::string& bundle) override {
    if (GameBundleManager::HasLoaded(bundle)) GameBundleManager::UnLoad(bundle);
  }
};

RoomView::Bundles& TheBundles(RoomView::Bundles* chosen) {
  static ManagerBundles manager;
  return chosen ? *chosen : manager;
}

State* PoolState() { return room_objects::CurrentState(); }

// Finds the view of the style the player has currently chosen for this slot, or null when there is
// no user data, no such room or furniture, or no catalogue item with the chosen id. The result
// points into `f`, so `f` must outlive its use.
const ViewData* ChosenView(const FurnitureData& f, int32_t roomId) {
  if (!UserRoomManager::Instance) return nullptr;
  const UserRoomManager::UserRoom* room =
      UserRoomManager::Instance->FindUserRoom(RoomOrderManager::GetRoomIndex(roomId));
  const UserRoomManager::FurnitureInfo* info = room ? room->GetFurniture(f.id) : nullptr;
  if (!info) return nullptr;
  for (const FurnitureData::Item& item : f.iconDatas)
    if (item.id == info->currentObjId) return &item.view;
  return nullptr;
}
}  // namespace

// Only the pointer is kept, so the object must live as long as the viewer may load or unload
// through it.
void RoomView::SetBundles(Bundles* bundles) { s_bundles = bundles; }

void RoomView::Init() {
  if (s_hasInit) return;
  // Cloned outside any state's pool: the viewer lives for the process.
  engine::GameObject* tmpl = BundleAssets::GetAsset(kTemplate);
  engine::GameObject* root = tmpl ? engine::Scene::Main().Instantiate(tmpl, nullptr) : nullptr;
  if (!root) {
    GameDebug::LogError(kTag, "the template RoomView is not loaded; the viewer is not made");
    return;
  }
  // Set only once the clone exists, so an Init that found no template can be called again later.
  s_hasInit = true;
  root->SetName(kTemplate);
  root->transform()->SetLocalPosition(kPosition);
  root->SetActive(false);
  s_root = root;
  engine::Transform* room = AppExtensions::FindTransform(root->transform(), "Room");
  s_room = room ? room->gameObject() : nullptr;
  if (!room) GameDebug::LogError(kTag, "RoomView has no Room");
  for (int32_t n = 1; n <= 30; ++n) {
    engine::Transform* t = room ? room->Find("Depth" + std::to_string(n)) : nullptr;
    // A layer counts only if it carries a SortingGroup; otherwise its entry stays null and
    // GetDepthLayer returns null for it. Depth n is stored at index n - 1, so Depth1 is entry 0
    // and Depth30 is entry 29.
    s_depths[n - 1] = t && t->gameObject()->GetComponent<engine::SortingGroup>() ? t->gameObject() : nullptr;
    if (!s_depths[n - 1]) GameDebug::LogError(kTag, "RoomView has no sorting layer Depth" + std::to_string(n));
  }
  engine::Transform* custom = room ? AppExtensions::FindTransform(room, "DepthCustom") : nullptr;
  engine::Transform* bg = room ? AppExtensions::FindTransform(room, "DepthBg") : nullptr;
  s_custom = custom ? custom->gameObject() : nullptr;
  s_bg = bg ? bg->gameObject() : nullptr;
  engine::Transform* close = AppExtensions::FindTransform(root->transform(), "ButtonClose");
  s_close = close ? close->gameObject() : nullptr;
  if (auto* button = close ? close->gameObject()->GetComponent<engine::Button>() : nullptr)
    AppExtensions::AddListener(button, [] { Hide(); });
  else
    GameDebug::LogError(kTag, "RoomView has no ButtonClose");
  // The viewer's own camera looks at the viewer's far corner of the world and draws over the map.
  if (engine::Transform* cam = AppExtensions::FindTransform(root->transform(), "RoomViewCamera")) {
    if (auto* sc = cam->gameObject()->GetComponent<engine::SceneCamera>()) {
      // Starts from a copy of the main camera, so settings not changed here carry over and the
      // map's camera is left untouched.
      engine::Camera own = engine::Camera::Main();
      own.position = {kPosition.x, kPosition.y, -10};
      own.orthographicSize = 1200;
      sc->UseOwnCamera(own);
      if (sc->depth < 2) sc->depth = 2;
      // Points into the camera component below the root, so it is valid only while the root lives;
      // Reset drops it together with the root.
      s_camera = &sc->camera();
      for (engine::Canvas* canvas : root->GetComponentsInChildren<engine::Canvas>(true)) canvas->worldCamera = s_camera;
    }
  }
}

bool RoomView::HasInitialFurnitures() {
  return std::any_of(s_furnitures.begin(), s_furnitures.end(), [](const FurnitureData& f) { return f.baseObj; });
}

// Replaces whatever load was under way: the serial moves on first, so late answers to the earlier
// load are ignored and its callback, if still waiting, is dropped without being run. An unknown
// index still runs the new callback, but leaves the room data as it was.
void RoomView::LoadRoom(int32_t orderIndex, std::function<void()> callback) {
  ++s_serial;
  s_callback = SafeCall::Once(std::move(callback));
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) {
    GameDebug::LogError(kTag, "no room at order index " + std::to_string(orderIndex));
    if (auto cb = std::move(s_callback)) cb();
    return;
  }
  s_roomIndex = orderIndex;
  s_roomData = *room;
  s_hasRoom = true;
  s_furnitures = room->furnitures;
  // Stable, so slots of equal priority keep the catalogue's order: priorities 2, 1, 2 for
  // furniture 5, 6, 7 give the order 6, 5, 7.
  std::stable_sort(s_furnitures.begin(), s_furnitures.end(),
                   [](const FurnitureData& a, const FurnitureData& b) { return a.unlockPriority < b.unlockPriority; });
  const uint64_t serial = s_serial;
  // Editor mode requests no bundles; the room is simply shown after the start wait.
  if (App::IsEditorMode()) {
    Timer::AddDelayFunc(kStartWait, [serial] {
      if (serial != s_serial) return;
      Show();
      if (auto cb = std::move(s_callback)) cb();
    });
    return;
  }
  const bool initial = HasInitialFurnitures();
  // The count must be complete before the first Load, since a bundle already loaded answers inside
  // the call. With two loaded bundles it goes 2, 1, 0 and the atlas step starts before LoadRoom
  // returns.
  s_pending = initial ? 2 : 1;
  auto done = [serial] {
    if (serial != s_serial || s_pending <= 0) return;
    if (--s_pending == 0) OnBundlesIn(serial);
  };
  Bundles& bundles = TheBundles(s_bundles);
  bundles.Load(RoomManager::MainBundle(room->id), SafeCall::Once(done));
  if (initial) bundles.Load(RoomManager::InitialBundle(room->id), SafeCall::Once(done));
}

void RoomView::OnBundlesIn(uint64_t serial) {
  if (serial != s_serial) return;
  const std::string stem = "room" + std::to_string(s_roomData.id);
  Bundles& bundles = TheBundles(s_bundles);
  // The atlases decode on the workers; a real-time run shows the room on the first frame they are
  // done rather than waiting for them on this one (a run on fixed frames waits, and repeats).
  const bool mainReady = bundles.PrepareAtlas(RoomManager::MainBundle(s_roomData.id), stem + "_atlas");
  const bool initialReady = bundles.PrepareAtlas(RoomManager::InitialBundle(s_roomData.id), stem + "_atlas_initial");
  if (!engine::Worker::LateAnswersWait() && !(mainReady && initialReady)) {
    // Asks again next frame with the same serial, so hiding the viewer or loading another room
    // ends the polling.
    App::ExecNextFrame([serial] { OnBundlesIn(serial); });
    return;
  }
  bundles.LoadAtlas(RoomManager::MainBundle(s_roomData.id), stem + "_atlas");
  bundles.LoadAtlas(RoomManager::InitialBundle(s_roomData.id), stem + "_atlas_initial");
  Show();
  // The callback is moved out before it runs, so it may itself start another load, which stores a
  // new one in the same place.
  if (auto cb = std::move(s_callback)) cb();
}

engine::Transform* RoomView::GetDepthLayer(int32_t depth, bool useCustomDepth) {
  // The custom layer wins over the depth number, which is then not even range-checked.
  if (useCustomDepth) return s_custom ? s_custom->transform() : nullptr;
  if (depth < 1 || depth > 30) {
    GameDebug::LogError(kTag, "no depth layer " + std::to_string(depth));
    return nullptr;
  }
  engine::GameObject* layer = s_depths[depth - 1].get();
  return layer ? layer->transform() : nullptr;
}

engine::GameObject* RoomView::FurnitureObject(int32_t furnitureId) {
  if (furnitureId < 1 || furnitureId > 30) return nullptr;
  return s_furnitureObjs[furnitureId - 1].get();
}

// Builds the still picture of the loaded room and then starts the replay under the current serial.
void RoomView::Show() {
  if (!s_hasInit || !s_hasRoom) {
    GameDebug::LogError(kTag, "Show without Init or a loaded room");
    return;
  }
  State* state = PoolState();
  if (s_room)
    if (auto* fit = s_room->GetComponent<AdaptationRoom>()) fit->SetRoomAdaptation(s_roomData.adaptation);
  engine::Transform* bgLayer = s_bg ? s_bg->transform() : nullptr;
  // Done before the name check below, so a room without a background picture does not keep the
  // previous room's.
  room_objects::DestroyChildren(state, bgLayer);
  if (bgLayer && !IsBlank(s_roomData.room_bg.resName)) {
    if (engine::GameObject* bg = room_objects::Clone(state, s_roomData.room_bg.resName, bgLayer)) {
      bg->transform()->SetLocalScale(s_roomData.room_bg.scale);
      bg->transform()->SetLocalPosition(s_roomData.room_bg.pos);
      bg->SetName("ObjBg");
    }
  }
  engine::Transform* custom = s_custom ? s_custom->transform() : nullptr;
  // Furniture with a custom depth stands on this same layer, so the name test is what tells room
  // effects apart from it.
  room_objects::DestroyChildren(state, custom,
                                [](std::string_view name) { return name.find("Effect_") != std::string_view::npos; });
  if (custom)
    for (const ViewData& e : s_roomData.room_effect) {
      if (IsBlank(e.resName)) continue;
      if (engine::GameObject* obj = room_objects::Clone(state, e.resName, custom)) {
        obj->transform()->SetLocalScale(e.scale);
        obj->transform()->SetLocalPosition(e.pos);
      }
    }
  for (const FurnitureData& f : s_furnitures)
    if (f.baseObj) RefreshFurniture(f, f.baseView, true, false, nullptr);
  s_root->SetActive(true);
  // Hide leaves the stop flag set, and the replay would end at its first check if it were not
  // cleared here.
  s_stop = false;
  if (s_close) s_close->SetActive(false);
  App::StartTaskWork(Replay(s_serial));
}

// Starts furniture i about 0.5 + 0.35 × i seconds after Show, the third one at about 1.2 seconds.
// It does not wait for one growth to finish before starting the next, so growths can overlap.
engine::Task RoomView::Replay(uint64_t serial) {
  co_await engine::Seconds{kStartWait};
  const size_t count = s_furnitures.size();
  for (size_t i = 0; i < count; ++i) {
    // Must come after each wait and before the list is read: Hide empties the list, and a new load
    // replaces it, while `count` still holds the old size.
    if (s_stop || serial != s_serial) co_return;
    // A copy held by the coroutine, because the view found below points into it.
    const FurnitureData f = s_furnitures[i];
    std::function<void()> onGrown;
    if (i + 1 == count)
      onGrown = [serial] {
        // The last growth can end after the viewer was hidden or has moved to another room, which
        // must not get the effect or the button.
        if (serial != s_serial) return;
        PlayFurnitureCompleteEffect();
        if (s_close) s_close->SetActive(true);
      };
    if (const ViewData* view = ChosenView(f, s_roomData.id)) {
      RefreshFurniture(f, *view, false, true, std::move(onGrown));
    } else {
      // Unbuilt, or a style the catalogue lacks: the slot keeps its base object (or nothing) and
      // the replay goes on; the last one still ends it.
      GameDebug::Log(kTag, "furniture " + std::to_string(f.id) + " has no built style to replay");
      if (onGrown) onGrown();
    }
    co_await engine::Seconds{kStep};
  }
}

// Puts a view into the furniture's slot, reusing the object there if it already shows that view.
// `callback` belongs to the animated path: it runs when growth ends, or at once if the view cannot
// be shown, and is never run when `withAnim` is false.
void RoomView::RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase, bool withAnim,
                                std::function<void()> callback) {
  if (furniture.id < 1 || furniture.id > 30) {
    GameDebug::LogError(kTag, "no furniture slot for the furniture id " + std::to_string(furniture.id));
    if (withAnim && callback) callback();
    return;
  }
  // The name doubles as the record of what the slot shows: furniture 4 with the resource "sofa" is
  // "Obj4_sofa", and a matching name means no new clone is needed.
  const std::string wanted = "Obj" + std::to_string(furniture.id) + "_" + view.resName;
  State* state = PoolState();
  engine::Ref<engine::GameObject>& slot = s_furnitureObjs[furniture.id - 1];
  engine::GameObject* current = slot.get();
  engine::Ref<engine::GameObject> old;
  engine::GameObject* obj = nullptr;
  if (current && current->name() == wanted && !current->IsPendingDestroy()) {
    obj = current;
  } else {
    if (current) {
      // When animating, the old object stays visible until the new one has grown, so the place is
      // not bare in between.
      if (withAnim)
        old = current;
      else
        room_objects::Destroy(state, current);
    }
    obj = IsBlank(view.resName)
              ? nullptr
              : room_objects::Clone(state, view.resName, GetDepthLayer(furniture.depth, view.useCustomDepth));
    if (!obj) {
      GameDebug::LogError(kTag, "furniture " + std::to_string(furniture.id) + " cannot show \"" + view.resName + "\"");
      // Without animation the old object has just been destroyed, so the slot is emptied. With
      // animation it is still standing and keeps the slot.
      if (!withAnim) slot = nullptr;
      if (withAnim && callback) callback();
      return;
    }
    obj->SetName(wanted);
    slot = obj;
  }
  obj->transform()->SetLocalScale(view.scale);
  obj->transform()->SetLocalPosition(view.pos);
  std::vector<engine::SpriteRenderer*> renderers;
  AppExtensions::FindComponents<engine::SpriteRenderer>(obj->transform(), renderers);
  for (engine::SpriteRenderer* r : renderers) {
    // Base objects go one step back, so a style growing on the same layer with the same order is
    // drawn in front of them.
    if (refreshBase) r->sortingOrder -= 1;
    if (r->sprite) AppExtensions::SetSprite(r, r->sprite->name);
  }
  if (!withAnim) return;
  GameAudioManager::PlaySound("sound_changefurniture");
  GameAudioManager::PlaySound("sound_furaudiowithpartical");
  engine::Ref<engine::GameObject> self = obj;
  auto onStart = [self] {
    if (self && !self->activeSelf()) self->SetActive(true);
  };
  // Uses the pool state captured at the start of this call, not the one current when growth ends.
  // The old object goes before the callback runs, so the closing effect plays over the finished
  // room.
  auto onComplete = SafeCall::Once([state, old, callback = std::move(callback)] {
    room_objects::Destroy(state, old.get());
    if (callback) callback();
  });
  // Both branches run onStart and onComplete, so a style without a grow animation still replaces
  // the old object and lets the replay end.
  if (auto* maker = obj->GetComponent<GrowAnimMaker>())
    maker->PlayGrowAgile(0, onStart, onComplete, false);
  else
    GrowAnimMaker::PlayWithoutGrowth(obj, 0, onStart, onComplete, false);
}

// The pause made when the effect starts is undone only by its completion handler, so the two must
// stay paired. Handlers, target and scale are set before Play.
void RoomView::PlayFurnitureCompleteEffect() {
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_RoomCom");
  effect->OnStart([] {
    GameAudioManager::Pause(0.5f);
    GameAudioManager::PlaySound("sound_buildfinish");
  });
  if (s_custom) effect->SetTarget(s_custom.get(), true, false);
  effect->SetScale({100, 100, 0});
  effect->OnComplete([] { GameAudioManager::UnPause(0.5f); });
  effect->Play();
}

void RoomView::Hide() {
  s_stop = true;
  // Voids everything still under way: bundle answers, atlas polling, the replay and the handler of
  // its last growth.
  ++s_serial;
  if (s_root) s_root->SetActive(false);
  Clear();
}

// Objects are destroyed before the bundles their pictures come from are unloaded, and the room
// data is reset last because its id names those bundles. The s_hasRoom check keeps a second call
// from unloading them again.
void RoomView::Clear() {
  State* state = PoolState();
  for (auto& slot : s_furnitureObjs) {
    room_objects::Destroy(state, slot.get());
    slot = nullptr;
  }
  if (s_hasRoom) {
    Bundles& bundles = TheBundles(s_bundles);
    bundles.UnLoad(RoomManager::MainBundle(s_roomData.id));
    bundles.UnLoad(RoomManager::InitialBundle(s_roomData.id));
  }
  s_roomIndex = 0;
  s_hasRoom = false;
  s_roomData = RoomData{};
  s_furnitures.clear();
}

void RoomView::Reset() {
  // Moved on rather than set back to 0, so a task left from before cannot match the serial of a
  // later load.
  ++s_serial;
  s_stop = false;
  for (auto& slot : s_furnitureObjs) {
    // Destroys through the scene directly instead of the state's pool, and unlike Clear it leaves
    // the bundles alone.
    if (slot) engine::Scene::Main().Destroy(slot.get());
    slot = nullptr;
  }
  if (s_root) engine::Scene::Main().Destroy(s_root.get());
  s_root = s_room = s_custom = s_bg = s_close = nullptr;
  for (auto& d : s_depths) d = nullptr;
  s_camera = nullptr;
  s_hasInit = false;
  s_hasRoom = false;
  s_roomIndex = 0;
  s_roomData = RoomData{};
  s_furnitures.clear();
  s_pending = 0;
  s_callback = nullptr;
  s_bundles = nullptr;
}

}  // namespace lk
