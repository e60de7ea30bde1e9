/*
 * Checks downloaded content by parsing it, once for an opened bundle and once for a catalogue
 * text. Both checks stop at the first problem and return it as text for a log line, with the empty
 * string meaning usable. Nothing is changed or stored here, so acting on the answer is up to the
 * caller.
 */
#include "framework/bundle_check.h"

#include <memory>
#include <set>
#include <string_view>

#include <nlohmann/json.hpp>

#include "engine/builtin_resources.h"
#include "framework/bundle_structure.h"
#include "framework/ks_json.h"

namespace lk {

namespace {
// Brings two kinds of failure together: a parser that returns null and one that throws both end as
// a null result with error filled in.
std::shared_ptr<BundleStructure> ParseCatalogue(const std::string& text, std::string& error) {
  try {
    if (auto c = KsJson::FromEngineJson<BundleStructure>(text)) return c;
    error = "it is blank";
  } catch (const std::exception& e) {
    error = std::string("it does not read: ") + e.what();
  }
  return nullptr;
}
}  // namespace

std::string UnreadableBundleContent(const engine::AssetBundle& bundle) {
  for (const std::string& asset : bundle.GetAllAssetNames()) {
    const auto bytes = bundle.LoadBytes(asset);
    if (!bytes) return asset + " does not load";
    const auto kind = bundle.KindOf(asset);
    const std::string_view text(reinterpret_cast<const char*>(bytes->data()), bytes->size());
    // Records are JSON objects or arrays (a plain text asset may be anything); templates and
    // manifests are always JSON.
    const size_t first = text.find_first_not_of(" \t\r\n");
    // A text asset holding "[1" counts as a record and fails the JSON test below, while one
    // holding "hello" is skipped.
    const bool record = kind == engine::AssetKind::Text && first != std::string_view::npos &&
                        (text[first] == '{' || text[first] == '[');
    if (!record && kind != engine::AssetKind::Prefab && kind != engine::AssetKind::Manifest) continue;
    if (!nlohmann::json::accept(text)) return asset + " is not JSON";
  }
  return {};
}

std::string CatalogueUpgradeProblem(const std::string& text) {
  std::string error;
  auto c = ParseCatalogue(text, error);
  if (!c) return error;
  if (c->Bunldes.empty()) return "it lists no bundles";
  std::set<std::string> names;
  for (const auto& b : c->Bunldes) {
    if (KsJson::IsBlank(b.name)) return "it lists a bundle without a name";
    if (!names.insert(b.name).second) return "it lists " + b.name + " twice";
  }
  // With no readable built-in catalogue there is nothing to compare against, and the fetched one
  // passes.
  if (auto shipped = engine::Builtin::LoadText("BundleStructure")) {
    std::string ignored;
    if (auto builtin = ParseCatalogue(*shipped, ignored))
      for (const auto& b : builtin->Bunldes)
        if (!names.count(b.name)) return "it leaves out " + b.name;
  }
  return {};
}

}  // namespace lk
