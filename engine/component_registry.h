// The fixed table of component types that templates may name. The engine registers its own
// types; game layers register their script components ("UIWindowAnimation"...) at start-up.
// Only registered names can be built: a template naming anything else fails to load.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/math.h"
#include "engine/object.h"
#include "engine/sprite.h"

namespace engine {

class AnimationClip;

// What a component reader gets besides its own JSON.
class PrefabContext {
 public:
  const std::string& templateName() const { return templateName_; }
  // The object the component goes on (already placed in the template tree).
  GameObject* object() const { return object_; }
  // Set by the loader before each reader runs.
  void SetObject(GameObject* g) { object_ = g; }
  // A sprite by name through the installed lookup; a name that resolves to nothing logs a
  // warning and gives nullptr (the atlas may simply not be loaded in this build).
  SpritePtr Sprite(const std::string& name) const;
  std::shared_ptr<const AnimationClip> Clip(const std::string& name) const;
  // Another object of the template, by path: "/A/B" from the template root, "A/B" from the
  // component's object, "" the object itself. Resolved after the whole tree is built; a path
  // that names nothing fails the load.
  void Link(const nlohmann::json& path, std::function<void(GameObject*)> set);
  // Fails the load with a message (throws; caught by the loader).
  [[noreturn]] void Fail(const std::string& message) const;

 private:
  friend class Prefab;
  struct PendingLink {
    GameObject* from;
    std::string path;
    std::function<void(GameObject*)> set;
  };
  std::string templateName_;
  GameObject* object_ = nullptr;
  std::vector<PendingLink> links_;
};

// Reads a component from its JSON ({"type": ..., fields...}); throws (or calls ctx.Fail) on
// malformed input.
using ComponentReader = std::function<std::unique_ptr<Component>(const nlohmann::json&, PrefabContext&)>;
// Writes a component's fields back (for tools); optional.
using ComponentWriter = std::function<nlohmann::json(const Component&)>;

class ComponentRegistry {
 public:
  static ComponentRegistry& Get();
  // Adds or replaces a type.
  void Register(std::string type, ComponentReader read, ComponentWriter write = {});
  bool Has(std::string_view type) const;
  const ComponentReader* Reader(std::string_view type) const;
  const ComponentWriter* Writer(std::string_view type) const;
  std::vector<std::string> Types() const;

 private:
  ComponentRegistry();
  struct Entry {
    std::string type;
    ComponentReader read;
    ComponentWriter write;
  };
  std::vector<Entry> entries_;
};

// What the component readers look at while a template is read: every key asked for through
// PrefabField (Has included) is noted against its JSON object, so the loader can name the keys of
// a template that no reader reads (a misspelt or unsupported field would otherwise be dropped
// without a word). The loader opens one around each component reader.
class PrefabKeyLog {
 public:
  PrefabKeyLog();
  ~PrefabKeyLog();
  PrefabKeyLog(const PrefabKeyLog&) = delete;
  PrefabKeyLog& operator=(const PrefabKeyLog&) = delete;
  // Notes a key of `j` as read in the innermost open log (nothing when none is open).
  static void Note(const nlohmann::json& j, std::string_view key);
  bool WasRead(const nlohmann::json& j, std::string_view key) const;
  // Whether any key of `j` was read: a nested object the reader looked into.
  bool Touched(const nlohmann::json& j) const;

 private:
  std::vector<std::pair<const nlohmann::json*, std::string>> reads_;
  PrefabKeyLog* outer_;
};

// Field readers shared by component readers: absent keys keep `def`, present keys of the wrong
// type throw with the key's name. Each notes its key as read (PrefabKeyLog).
namespace PrefabField {
// The key is there and not null; notes it as read. Readers that take a field apart themselves
// ask through this rather than through the JSON object.
bool Has(const nlohmann::json& j, const char* key);
// Notes keys a reader reads by other means (or knows to ignore) as read.
void Read(const nlohmann::json& j, std::initializer_list<const char*> keys);
bool Bool(const nlohmann::json& j, const char* key, bool def);
int Int(const nlohmann::json& j, const char* key, int def);
float Float(const nlohmann::json& j, const char* key, float def);
std::string String(const nlohmann::json& j, const char* key, const std::string& def);
Vector2 Vec2(const nlohmann::json& j, const char* key, Vector2 def);
Vector3 Vec3(const nlohmann::json& j, const char* key, Vector3 def);
// [r, g, b] or [r, g, b, a] in 0..1, or "#RRGGBB" / "#RRGGBBAA".
Color ColorValue(const nlohmann::json& j, const char* key, Color def);
// An enum given as its integer or as one of `names` (index = value).
int Enum(const nlohmann::json& j, const char* key, int def, std::initializer_list<const char*> names);
}  // namespace PrefabField

}  // namespace engine
