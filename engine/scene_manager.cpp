/*
 * Keeps a table of scene builders and the active scene's name, and turns a name into live objects.
 * LoadScene looks for a registered builder first and falls back to the JSON resource, so a builder
 * hides a resource of the same name. Both tables live in function-local statics, made on first
 * use, so scenes can be registered during static initialisation.
 */
#include "engine/scene_manager.h"

#include <map>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/builtin_resources.h"
#include "engine/log.h"
#include "engine/object.h"
#include "engine/prefab.h"

namespace engine {

namespace {
std::map<std::string, SceneManager::Builder, std::less<>>& Builders() {
  static std::map<std::string, SceneManager::Builder, std::less<>> b;
  return b;
}
std::string& Active() {
  static std::string name;
  return name;
}

// The objects of a built-in scene; false when it is missing or unreadable.
bool BuildFromResource(const std::string& name) {
  const std::string resource = "Scenes/" + name;
  if (!Builtin::Exists(resource)) return false;
  auto text = Builtin::LoadText(resource);
  if (!text) return false;
  auto doc = nlohmann::json::parse(*text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object() || !doc.contains("objects") || !doc["objects"].is_array()) {
    Log::Error("scene \"" + name + "\" is not {\"objects\": [...]}");
    return false;
  }
  // All templates are parsed before one is instantiated, so an error in the third object unloads
  // the first two and adds nothing to the main scene.
  std::vector<GameObject*> templates;
  for (const auto& obj : doc["objects"]) {
    std::string error;
    GameObject* t = Prefab::LoadJson(name + "/" + obj.value("name", std::string("?")), obj, &error);
    if (!t) {
      for (GameObject* made : templates) Prefab::Unload(made);
      Log::Error("scene \"" + name + "\" could not be built: " + error);
      return false;
    }
    templates.push_back(t);
  }
  for (GameObject* t : templates) {
    GameObject* live = Scene::Main().Instantiate(t);
    live->SetName(t->name());
    Prefab::Unload(t);
  }
  return true;
}
}  // namespace

void SceneManager::RegisterScene(std::string name, Builder build) { Builders()[std::move(name)] = std::move(build); }

bool SceneManager::LoadScene(std::string_view name, LoadSceneMode mode) {
  auto it = Builders().find(name);
  const bool registered = it != Builders().end();
  if (!registered && !Builtin::Exists("Scenes/" + std::string(name))) {
    Log::Error("no scene named \"" + std::string(name) + "\"");
    return false;
  }
  if (mode == LoadSceneMode::Single) {
    // A copy: destroying marks objects, the roots list itself changes only at the flush.
    const std::vector<GameObject*> roots = Scene::Main().roots();
    for (GameObject* g : roots)
      if (!g->IsPendingDestroy()) Scene::Main().Destroy(g);
  }
  // Copied because the caller's view may point at text that changes during the load, such as the
  // active name itself.
  const std::string sceneName(name);
  if (registered) {
    // Runs from a copy, so a builder that registers scenes again or calls Reset does not destroy
    // the function being executed.
    Builder build = it->second;
    build();
  } else if (!BuildFromResource(sceneName)) {
    return false;
  }
  // Set before the event, so listeners already see the new name in ActiveSceneName.
  Active() = sceneName;
  sceneLoaded.Invoke(sceneName);
  return true;
}

const std::string& SceneManager::ActiveSceneName() { return Active(); }

void SceneManager::Reset() {
  Builders().clear();
  Active().clear();
  sceneLoaded.Clear();
}

}  // namespace engine
