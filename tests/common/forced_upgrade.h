// A content server set to force one bundle's upgrade on the next start: the bundle's package under
// the upgrade folder, a catalogue naming it with its digest and its shipped dependencies, and the
// upgrade record that forces it for one build.
#pragma once
#include <filesystem>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/bundle.h"
#include "engine/md5.h"
#include "tests/common/content_server.h"

namespace lktest {

inline std::string Md5Hex(const std::string& bytes) { return engine::Md5::ToHex(engine::Md5::Of(bytes)); }

// `content` is the built content folder (its "Android" catalogue gives the dependencies); false
// when that catalogue cannot be read.
inline bool ServeForcedUpgrade(ContentServer& server, const std::filesystem::path& content, const std::string& bundle,
                               const std::string& packageBytes, int build) {
  auto builtin = engine::AssetBundle::LoadFromFile((content / "Android").string());
  auto shippedManifest = builtin ? builtin->LoadManifest() : std::nullopt;
  if (!shippedManifest) return false;
  engine::BundleManifest mf;
  mf.Set(bundle, Md5Hex(packageBytes), shippedManifest->GetDirectDependencies(bundle));
  engine::BundleWriter m("Android");
  m.Add("assetbundlemanifest", "AssetBundleManifest", engine::AssetKind::Manifest, mf.ToJson());
  server.Put(server.Upgrade("Android"), m.Build());
  server.Put(server.Upgrade(bundle + ".bundle"), packageBytes);
  const nlohmann::json config{{"upgradeVersion", 5},      {"minVersion", build},
                              {"maxVersion", build},      {"upgradeBundles", nlohmann::json::array()},
                              {"forceBundles", {bundle}}, {"upgradeBundleStructureVersion", 0}};
  server.Put(server.Upgrade("upgrade_config.json"), config.dump());
  return true;
}

}  // namespace lktest
