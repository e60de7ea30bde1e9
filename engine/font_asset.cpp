/*
 * Keeps fonts and materials in two maps by name and fills them from the built-in table when the
 * first lookup runs. Both lookups go through EnsureLoaded, which hands the table text to
 * LoadTable, and that feeds the same registering methods callers use. Registering does not trigger
 * the load, so an entry registered before the first lookup is replaced by a table entry of the
 * same name.
 */
#include "engine/font_asset.h"

#include <nlohmann/json.hpp>

#include "engine/builtin_resources.h"
#include "engine/log.h"

namespace engine {

FontLibrary& FontLibrary::Get() {
  static FontLibrary lib;
  return lib;
}

void FontLibrary::EnsureLoaded() {
  if (loaded_) return;
  // Set before the load is tried, so a missing or malformed table is not tried again at every
  // lookup.
  loaded_ = true;
  if (!Builtin::Exists("FontAssets")) return;
  if (auto text = Builtin::LoadText("FontAssets"); text && !LoadTable(*text))
    Log::Error(
        "the built-in font table FontAssets does not read; its fonts are unknown and texts use the default font");
}

FontAssetPtr FontLibrary::Find(std::string_view name) {
  EnsureLoaded();
  auto it = fonts_.find(name);
  return it == fonts_.end() ? nullptr : it->second;
}

FontMaterialPtr FontLibrary::FindMaterial(std::string_view name) {
  EnsureLoaded();
  auto it = materials_.find(name);
  return it == materials_.end() ? nullptr : it->second;
}

void FontLibrary::Register(std::string name, std::string file) {
  auto f = std::make_shared<FontAsset>(FontAsset{name, std::move(file)});
  // A repeated name gets a new object; whoever holds the earlier pointer keeps the old one
  // unchanged.
  fonts_[std::move(name)] = std::move(f);
}

void FontLibrary::RegisterMaterial(std::string name, std::string font) {
  auto m = std::make_shared<FontMaterial>(FontMaterial{name, std::move(font)});
  materials_[std::move(name)] = std::move(m);
}

bool FontLibrary::LoadTable(std::string_view jsonText) {
  auto doc = nlohmann::json::parse(jsonText, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    Log::Error("font table is not a JSON object");
    return false;
  }
  // Entries go in one at a time, so those read before a malformed one stay registered although the
  // result is false.
  try {
    if (doc.contains("fonts"))
      for (const auto& f : doc.at("fonts")) Register(f.at("name").get<std::string>(), f.value("file", std::string()));
    if (doc.contains("materials"))
      for (const auto& m : doc.at("materials"))
        RegisterMaterial(m.at("name").get<std::string>(), m.value("font", std::string()));
  } catch (const nlohmann::json::exception& e) {
    Log::Error(std::string("font table entry is malformed: ") + e.what());
    return false;
  }
  return true;
}

void FontLibrary::Clear(bool loadBuiltin) {
  fonts_.clear();
  materials_.clear();
  loaded_ = !loadBuiltin;
}

}  // namespace engine
