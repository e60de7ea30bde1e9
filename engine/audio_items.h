// Named audio items configured in a template object: each item is a name the game plays by, the
// sound asset it stands for and a volume. The audio controller reads the list from its package
// object and hands the sounds to Audio under the item names.
#pragma once
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "engine/object.h"

namespace engine {

class PrefabContext;

class AudioItems : public Component {
 public:
  struct Item {
    std::string name;
    std::string clip;  // the sound asset's short name
    float volume = 1;
  };
  std::vector<Item> items;
  const char* TypeName() const override { return "AudioItems"; }
  std::unique_ptr<Component> Clone() const override;
  const Item* Find(const std::string& name) const;

  // Template form: {"type": "AudioItems", "items": [{"name", "clip" (defaults to the name),
  // "volume"}]}.
  static std::unique_ptr<Component> Read(const nlohmann::json& j, PrefabContext& ctx);
};

}  // namespace engine
