// The scene side of the player's rooms: the furniture objects, pictures and effects of the room the
// map shows.
#include <memory>

#include "engine/camera_component.h"
#include "engine/scene_renderers.h"
#include "framework/game_debug.h"
#include "framework/state.h"
#include "home/room_data.h"
#include "home/room_manager.h"
#include "home/room_objects.h"
#include "home/room_scene.h"
#include "home/user_room_manager.h"
#include "hud/hud_manager.h"
#include "ui/effect_manager.h"
#include "ui/game_audio_manager.h"

namespace lk {

namespace {
constexpr const char* kTag = "UserRoomManager";
using room_objects::IsBlank;

State* RoomState() { return room_objects::MapOrCurrentState(); }

// The view of the style the player chose, or null when the catalogue lacks it.
const ViewData* ChosenView(const FurnitureData& f, const UserRoomManager::FurnitureInfo& info) {
  // The pointer leads into the catalogue itself, so it is good only as long as that room data
  // stays loaded.
  for (const FurnitureData::Item& item : f.iconDatas)
    if (item.id == info.currentObjId) return &item.view;
  return nullptr;
}

void Place(engine::GameObject* obj, const ViewData& view) {
  obj->transform()->SetLocalScale(view.scale);
  obj->transform()->SetLocalPosition(view.pos);
}
}  // namespace

// Clearing comes first because object slots are keyed by furniture id, not by room: an object of
// the previous room would otherwise stay in a slot that the new room leaves empty. Without
// refreshRoom only the camera, the HUD and the music are brought back.
void UserRoomManager::EnterAvaliableRoom(int32_t orderIndex, bool refreshRoom) {
  if (refreshRoom) {
    ClearFurnitures();
    LoadAvaliableRoomFurnitures(orderIndex);
    RefreshStaticRes(orderIndex);
  }
  if (engine::GameObject* camera = engine::Scene::Main().Find("SceneCamera")) camera->SetActive(true);
  if (HudManager::isCreate) HudManager::Show(nullptr);
  GameAudioManager::UnPause(0.5f);
  GameAudioManager::AutoPlayMusic();
}

void UserRoomManager::ClearFurnitures() {
  State* state = RoomState();
  for (int32_t id = 1; id <= RoomManager::kDepthCount; ++id) {
    room_objects::Destroy(state, RoomManager::GetFurnitureObject(id));
    // Emptying the slot at once keeps later lookups from finding an object that is still waiting
    // to be destroyed.
    RoomManager::SetFurnitureObject(id, nullptr);
  }
}

void UserRoomManager::LoadAvaliableRoomFurnitures(int32_t orderIndex) {
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) return;
  RoomManager::AdaptationRoom(*room);
  const UserRoom* record = FindUserRoom(orderIndex);
  // A built slot shows its chosen style. An unbuilt one, or one whose recorded style is not in the
  // catalogue, shows its base view if baseObj is set and otherwise nothing.
  for (const FurnitureData& f : room->furnitures) {
    const FurnitureInfo* info = record ? record->GetFurniture(f.id) : nullptr;
    const ViewData* view = info ? ChosenView(f, *info) : nullptr;
    if (info && !view)
      GameDebug::LogError(kTag, "room " + std::to_string(room->id) + " furniture " + std::to_string(f.id) +
                                    " has no style " + std::to_string(info->currentObjId));
    if (view)
      RefreshFurniture(f, *view, false, false, false, 0, nullptr);
    else if (f.baseObj)
      RefreshFurniture(f, f.baseView, true, false, false, 0, nullptr);
  }
}

void UserRoomManager::RefreshStaticRes(int32_t orderIndex) {
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) return;
  State* state = RoomState();
  engine::Transform* bgLayer = RoomManager::GetBgDepthLayer();
  // Done even when the room has no background, so that the previous picture does not stay or stack
  // up under the new one.
  room_objects::DestroyChildren(state, bgLayer);
  if (bgLayer && !IsBlank(room->room_bg.resName)) {
    if (engine::GameObject* bg = room_objects::Clone(state, room->room_bg.resName, bgLayer)) {
      Place(bg, room->room_bg);
      bg->SetName("ObjBg");
      room_objects::BindSprites(bg, room->room_bg.resName, false, false);
    }
  }
  engine::Transform* custom = RoomManager::GetDepthLayer(0, true);
  // The name filter spares the layer's other children. EnterAvaliableRoom has already placed the
  // furniture by now, and furniture with useCustomDepth asks for a layer with the same flag. The
  // effects are not renamed after cloning, so the filter relies on the name the clone carries.
  room_objects::DestroyChildren(state, custom,
                                [](std::string_view name) { return name.find("Effect_") != std::string_view::npos; });
  if (!custom) return;
  for (const ViewData& effect : room->room_effect) {
    if (IsBlank(effect.resName)) continue;
    if (engine::GameObject* obj = room_objects::Clone(state, effect.resName, custom)) Place(obj, effect);
  }
}

// Shows one view in a furniture's slot, keeping the present object if it already is that view and
// cloning a new one otherwise. The callback belongs to animated calls: it runs after the growth,
// or at once when the clone fails. A successful call without animation returns without running it.
void UserRoomManager::RefreshFurniture(const FurnitureData& furniture, const ViewData& view, bool refreshBase,
                                       bool withAnim, bool withParticle, float delay, std::function<void()> callback) {
  // The name doubles as the identity test: id 7 with the resource "sofa" gives "Obj7_sofa", so
  // another style of the same slot never matches.
  const std::string wanted = "Obj" + std::to_string(furniture.id) + "_" + view.resName;
  engine::GameObject* current = RoomManager::GetFurnitureObject(furniture.id);
  State* state = RoomState();
  engine::Ref<engine::GameObject> old;
  engine::GameObject* obj = nullptr;
  if (current && current->name() == wanted && !current->IsPendingDestroy()) {
    obj = current;
  } else {
    if (current) {
      // With animation the old object stays in view while the new one grows and is destroyed only
      // in done; without it there is nothing to wait for.
      if (withAnim)
        old = current;
      else
        room_objects::Destroy(state, current);
    }
    engine::Transform* layer = RoomManager::GetDepthLayer(furniture.depth, view.useCustomDepth);
    obj = IsBlank(view.resName) ? nullptr : room_objects::Clone(state, view.resName, layer);
    if (!obj) {
      GameDebug::LogError(kTag, "furniture " + std::to_string(furniture.id) + " cannot show \"" + view.resName +
                                    "\": the template is not loaded");
      // The old object, if any, stays in the slot: there is nothing to show in its place.
      if (!withAnim) RoomManager::SetFurnitureObject(furniture.id, nullptr);
      // Run on failure too, so that a sequence waiting for this growth, such as the finish of
      // PlayNewCompleteEffect, still goes on.
      if (callback) callback();
      return;
    }
    obj->SetName(wanted);
    // The slot names the new object from now on; the old one is reachable only through the
    // reference kept for done.
    RoomManager::SetFurnitureObject(furniture.id, obj);
  }
  // Applied to a kept object as well, which puts its scale and position back to the catalogue's
  // values.
  Place(obj, view);
  room_objects::BindSprites(obj, view.resName, refreshBase, true);
  if (!withAnim) return;

  GameAudioManager::PlaySound("sound_changefurniture");
  GameAudioManager::PlaySound("sound_furaudiowithpartical");
  if (withParticle) {
    EffectMakerPlay(obj->transform());
    // Lets the particles start ahead of the growth: a delay of 0 becomes 1.
    delay += 1;
  }
  engine::Ref<engine::GameObject> self = obj;
  auto done = SafeCall::Once([state, old, callback = std::move(callback)] {
    // The old object goes before the callback runs, so the callback finds only the new one in
    // place.
    room_objects::Destroy(state, old.get());
    if (callback) callback();
  });
  GrowAnimMakerPlay(
      obj->transform(),
      [self] {
        // A kept object may be inactive, because HideAllFurniture switches objects off without
        // destroying them. The reference is tested since the object may be gone by the time the
        // delay is over.
        if (self && !self->activeSelf()) self->SetActive(true);
      },
      done, delay, withParticle);
}

void UserRoomManager::EffectMakerPlay(engine::Transform* t) {
  if (!t) return;
  // The object's own effect wins; the shared effect below is only for objects without a
  // BuildEffectMaker.
  if (auto* maker = t->gameObject()->GetComponent<BuildEffectMaker>()) {
    maker->PlayEffect();
    return;
  }
  if (!EffectManager::Instance) return;
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>(BuildEffectMaker::kEffect);
  engine::Transform* layer = RoomManager::GetEffectDepthLayer();
  if (layer) effect->SetTarget(layer->gameObject(), true, false);
  effect->SetScale({100, 100, 0});
  // Copies a position local to the furniture's layer into the effect's layer, so the two line up
  // only while both layers share origin and scale.
  effect->SetLocalPosition(t->localPosition());
  effect->SetAudio("sound_furaudiowithpartical");
  effect->Play();
}

void UserRoomManager::GrowAnimMakerPlay(engine::Transform* t, std::function<void()> onStart,
                                        std::function<void()> onComplete, float delay, bool needEndEffect) {
  // Neither callback runs for a null transform, so a caller that waits for completion must pass a
  // live one.
  if (!t) return;
  if (auto* maker = t->gameObject()->GetComponent<GrowAnimMaker>()) {
    maker->PlayGrowAgile(delay, std::move(onStart), std::move(onComplete), needEndEffect);
    return;
  }
  GameDebug::LogError(kTag, t->gameObject()->name() + " has no GrowAnimMaker; it appears without growing");
  // Takes the same callbacks, so the object is still switched on and the old one still removed.
  GrowAnimMaker::PlayWithoutGrowth(t->gameObject(), delay, std::move(onStart), std::move(onComplete), needEndEffect);
}

void UserRoomManager::HideAllFurniture(int32_t orderIndex) {
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  if (!room) return;
  for (const FurnitureData& f : room->furnitures) {
    // Slots with a base object go back to it. The others are only switched off, so a later replay
    // finds them by name and need not clone them again.
    if (f.baseObj)
      RefreshFurniture(f, f.baseView, true, false, false, 0, nullptr);
    else if (engine::GameObject* obj = RoomManager::GetFurnitureObject(f.id))
      obj->SetActive(false);
  }
}

// Replays the growth of the built furniture one after another, then plays the room's completion
// effect. The list is gathered first because the callback must hang on the last growth, which is
// known only once all slots have been looked at.
void UserRoomManager::PlayNewCompleteEffect(int32_t orderIndex, std::function<void()> onFinish) {
  const RoomData* room = RoomManager::GetRoomByIndex(orderIndex);
  const UserRoom* record = FindUserRoom(orderIndex);
  struct Growth {
    const FurnitureData* furniture;
    const ViewData* view;
    float delay;
  };
  std::vector<Growth> growths;
  if (room && record) {
    for (size_t k = 0; k < room->furnitures.size(); ++k) {
      const FurnitureData& f = room->furnitures[k];
      const FurnitureInfo* info = record->GetFurniture(f.id);
      if (!info) continue;
      const ViewData* view = ChosenView(f, *info);
      if (!view) continue;
      // The delay follows the slot's position, not the number of growths so far: if only slots 0
      // and 2 are built, they start at 0 and at two steps, leaving a gap for slot 1.
      growths.push_back({&f, view, kReplayStep * static_cast<float>(k)});
    }
  }
  if (growths.empty()) {
    GameDebug::Log(kTag, "room " + std::to_string(orderIndex) + " has nothing built to replay");
    if (onFinish) onFinish();
    return;
  }
  // The catalogue may be replaced meanwhile; the growths are started here, in this call.
  for (size_t i = 0; i < growths.size(); ++i) {
    std::function<void()> cb;
    // The last entry has the largest delay, so it is the last to start. Only this one carries the
    // callback, otherwise the completion effect would play once per furniture.
    if (i + 1 == growths.size()) cb = [onFinish] { PlayFurnitureCompleteEffect(onFinish); };
    RefreshFurniture(*growths[i].furniture, *growths[i].view, false, true, false, growths[i].delay, std::move(cb));
  }
}

void UserRoomManager::PlayFurnitureCompleteEffect(std::function<void()> onFinish) {
  // Wrapped once and then shared by the path without an effect manager and the effect's completion
  // handler.
  std::function<void()> finish = SafeCall::Once(std::move(onFinish));
  if (!EffectManager::Instance) {
    if (finish) finish();
    return;
  }
  auto effect = EffectManager::Instance->CreateEffect<ParticleEffect>("Effect_RoomCom");
  effect->OnStart([] {
    // Paired with the UnPause in the completion handler: the music is held back while the finish
    // sound and the effect play, and resumes before finish is called.
    GameAudioManager::Pause(0.5f);
    GameAudioManager::PlaySound("sound_buildfinish");
  });
  if (engine::Transform* layer = RoomManager::GetEffectDepthLayer())
    effect->SetTarget(layer->gameObject(), true, false);
  effect->SetScale({100, 100, 0});
  effect->OnComplete([finish] {
    GameAudioManager::UnPause(0.5f);
    if (finish) finish();
  });
  effect->Play();
}

}  // namespace lk
