/*
 * Holds a template's list of named sounds: Read fills it from JSON, Clone copies it together with
 * the enabled flag, and Find looks an item up by name.
 */
#include "engine/audio_items.h"

#include "engine/component_registry.h"

namespace engine {

std::unique_ptr<Component> AudioItems::Clone() const {
  auto c = std::make_unique<AudioItems>();
  c->items = items;
  c->enabled = enabled;
  return c;
}

// The first match wins, as Read does not check for duplicate names. The pointer goes into `items`,
// so it holds only until that list changes.
const AudioItems::Item* AudioItems::Find(const std::string& name) const {
  for (const Item& i : items)
    if (i.name == name) return &i;
  return nullptr;
}

std::unique_ptr<Component> AudioItems::Read(const nlohmann::json& j, PrefabContext& ctx) {
  auto c = std::make_unique<AudioItems>();
  // A missing list is no error and gives an empty component.
  if (!PrefabField::Has(j, "items")) return c;
  if (!j["items"].is_array()) ctx.Fail("field \"items\" is not a list");
  for (const nlohmann::json& ij : j["items"]) {
    if (!ij.is_object()) ctx.Fail("an audio item is not an object");
    Item item;
    item.name = PrefabField::String(ij, "name", "");
    if (item.name.empty()) ctx.Fail("an audio item has no name");
    item.clip = PrefabField::String(ij, "clip", item.name);
    item.volume = PrefabField::Float(ij, "volume", 1);
    // Zero is allowed and makes a silent item.
    if (item.volume < 0) ctx.Fail("audio item " + item.name + " has a negative volume");
    c->items.push_back(std::move(item));
  }
  return c;
}

}  // namespace engine
