// The game's shipped records (content/datas/gamedatas/<name>.json) as the text assets a test reads,
// the way the bundles hand them to the game.
#pragma once
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <string_view>

#include "framework/text_asset_source.h"

namespace testsupport {

inline void InstallShippedRecords() {
  lk::TextAssetSource::Install([](std::string_view name) -> std::optional<lk::TextAsset> {
    std::ifstream in(std::string(LK_SOURCE_DIR) + "/content/datas/gamedatas/" + std::string(name) + ".json");
    if (!in) return std::nullopt;
    std::stringstream ss;
    ss << in.rdbuf();
    return lk::TextAsset{std::string(name), ss.str()};
  });
}

}  // namespace testsupport
