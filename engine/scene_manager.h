// Scenes by name. A scene is either built by code registered under its name (the game's own
// scenes) or read from the built-in resource "Scenes/<name>": {"objects": [template, ...]}, each
// template (engine/prefab.h format) becoming one root object of the main scene under its own
// name. Loading in single mode replaces the scene: every root object there is destroyed at the
// end of the frame, and the new scene's objects are made at once.
#pragma once
#include <functional>
#include <string>
#include <string_view>

#include "engine/event.h"

namespace engine {

enum class LoadSceneMode { Single = 0, Additive = 1 };

class SceneManager {
 public:
  using Builder = std::function<void()>;
  static void RegisterScene(std::string name, Builder build);
  // False (with a log line) when no scene has that name; the current scene then stays.
  static bool LoadScene(std::string_view name, LoadSceneMode mode = LoadSceneMode::Single);
  static const std::string& ActiveSceneName();
  static inline Event<void(const std::string&)> sceneLoaded;
  // Forgets registered scenes and the active name (tests).
  static void Reset();
};

}  // namespace engine
