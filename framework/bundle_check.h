// Whether what a content server sent can be put in use, beyond its hash: a version made by a
// broken pipeline matches its hash and still breaks every start that reads it.
#pragma once
#include <string>

#include "engine/bundle.h"

namespace lk {

// Why a downloaded bundle version cannot be used although it opened ("" when it reads): an asset
// whose bytes do not load, a record (a text that starts as a JSON object or array), a template or
// a manifest that is not JSON.
std::string UnreadableBundleContent(const engine::AssetBundle& bundle);

// Why a fetched bundle catalogue cannot replace the built-in one ("" when it can): it does not
// read, lists no bundles, lists one without a name or twice, or leaves out a bundle the built-in
// catalogue lists (this build's code asks for those by name).
std::string CatalogueUpgradeProblem(const std::string& text);

}  // namespace lk
