/*
 * Creates and removes clones of room templates through an object pool and binds their sprites
 * again by name. The state passed in selects the pool, so Clone and Destroy should get the same
 * state for a clone to return to the pool that made it. A missing sprite is recorded in DB, which
 * keeps later calls from logging it again.
 */
#include "home/room_objects.h"

#include <stdexcept>
#include <vector>

#include "engine/scene_renderers.h"
#include "framework/app.h"
#include "framework/app_extensions.h"
#include "framework/db.h"
#include "framework/game_debug.h"
#include "framework/scene_object_pool.h"
#include "framework/state.h"
#include "home/user_room_manager.h"
#include "shell/map_state.h"

namespace lk::room_objects {

State* CurrentState() { return App::Instance ? App::Instance->CurentState() : nullptr; }

State* MapOrCurrentState() {
  if (!App::Instance) return nullptr;
  try {
    return App::Instance->GetState<MapState>();
  } catch (const std::out_of_range&) {
    return CurrentState();
  }
}

engine::GameObject* Clone(State* state, const std::string& templateName, engine::Transform* parent) {
  // Hidden furniture must survive the pool's tidy (which takes back hidden clones), so the clones
  // are kept until they are destroyed here. Outside any state (tools) the shared pool clones.
  constexpr auto kKeep = SceneObjectPool::CacheLevel::NoRelease;
  if (!state) return SceneObjectPool::Instance()->CreatePrefab(templateName, parent, kKeep, true);
  return state->Pool().CreatePrefab(templateName, parent, kKeep);
}

void Destroy(State* state, engine::GameObject* obj) {
  if (!obj) return;
  // HasInstance is asked first, so removing an object does not touch a shared pool that does not
  // exist.
  if (state)
    state->Pool().Dispose(obj);
  else if (SceneObjectPool::HasInstance())
    SceneObjectPool::Instance()->FreeToDispose(obj);
  // Covers objects the pool did not schedule for destruction, and the case without a pool; the
  // test avoids destroying twice.
  if (!obj->IsPendingDestroy()) engine::Scene::Main().Destroy(obj);
}

// A child is removed when matches returns true for its name.
void DestroyChildren(State* state, engine::Transform* parent, std::function<bool(std::string_view)> matches) {
  if (!parent) return;
  // Collected first because detaching a child during the walk would change the list being walked.
  std::vector<engine::GameObject*> doomed;
  for (engine::Transform* child : parent->children())
    if (!matches || matches(child->gameObject()->name())) doomed.push_back(child->gameObject());
  for (engine::GameObject* g : doomed) {
    // Out of the tree now, so a clone placed in the same frame is the only child left.
    g->transform()->SetParent(nullptr, false);
    Destroy(state, g);
  }
}

void BindSprites(engine::GameObject* obj, const std::string& resName, bool lowerOrder, bool nameRenderer) {
  if (!obj) return;
  std::vector<engine::SpriteRenderer*> renderers;
  AppExtensions::FindComponents<engine::SpriteRenderer>(obj->transform(), renderers);
  // Runs before the sprite check, so renderers without a sprite are lowered too. Each call with
  // lowerOrder subtracts 1 again.
  if (lowerOrder)
    for (engine::SpriteRenderer* r : renderers) r->sortingOrder -= 1;
  const std::string key = std::string(UserRoomManager::kSpriteErrorKey) + resName;
  for (engine::SpriteRenderer* r : renderers) {
    if (!r->sprite) {
      // The flag is per template, so of two empty renderers in one object just the first is
      // logged. The loop goes on to bind the others.
      if (DB::GetInt(key) != 0) continue;
      DB::SetInt(key, 1);
      GameDebug::LogError(UserRoomManager::kSpriteErrorKey, resName);
      if (nameRenderer) GameDebug::LogError(UserRoomManager::kSpriteErrorKey, r->gameObject()->name());
      continue;
    }
    AppExtensions::SetSprite(r, r->sprite->name);
  }
}

// Empty text counts as blank too.
bool IsBlank(std::string_view text) { return text.find_first_not_of(" \t\r\n") == std::string_view::npos; }

}  // namespace lk::room_objects
