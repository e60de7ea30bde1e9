// What the room on the map and the room viewer share when they place room objects: clones of room
// templates from a state's pool that are destroyed, not pooled, when removed, and the re-binding of
// their sprites to the loaded atlases with a missing sprite reported once per template for the
// life of the save.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/object.h"

namespace lk {

class State;

namespace room_objects {

// The map state when the game has one, else the current state; null before any state.
State* MapOrCurrentState();
State* CurrentState();
// A clone of the template under `parent` from the state's pool (the shared pool without a state);
// null, logged by the pool, when the template is missing.
engine::GameObject* Clone(State* state, const std::string& templateName, engine::Transform* parent);
// Destroys a clone (made by Clone or otherwise); null is ignored.
void Destroy(State* state, engine::GameObject* obj);
// Destroys the children of `parent` whose names pass `keep` false (all without a filter).
void DestroyChildren(State* state, engine::Transform* parent, std::function<bool(std::string_view)> matches = {});
// Lowers every sprite renderer's sorting order by 1 when asked, then re-binds each renderer's sprite
// by its name; a renderer without a sprite raises "FurnitureError" + resName once (logging
// resName, and the renderer's object when `nameRenderer`) and is skipped afterwards.
void BindSprites(engine::GameObject* obj, const std::string& resName, bool lowerOrder, bool nameRenderer);
bool IsBlank(std::string_view text);

}  // namespace room_objects
}  // namespace lk
