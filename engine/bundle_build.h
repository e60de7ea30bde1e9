// The content build: turns content folders into bundle files, the manifest bundle and the bundle
// catalogue. Used by tools/bundle_pack at build time and by tests.
//
// Every folder two levels below a content root is one bundle named by that path ("ui/ui_hud",
// "datas/gamedatas"); every file below it (hidden files excepted) is one asset. Several roots may
// hold the same bundle (hand-written content and generated art): their files are merged. A
// "<name>.atlas" file is a sprite atlas: JSON {"texture": "<png beside it>", "sprites": [...]};
// its PNG is packed into the atlas and not as a loose image. An optional "bundles.json" in a
// root gives each bundle's direct dependencies: {"ui/ui_hud": {"dependencies": ["ui/ui_common"]}}.
#pragma once
#include <optional>
#include <string>
#include <vector>

#include "engine/bundle.h"

namespace engine::BundleBuild {

struct Options {
  std::vector<std::string> roots;
  std::string outDir;
  int buildNumber = 1;
  // File name of the manifest bundle in outDir (the built-in folder's manifest).
  std::string manifestName = "Android";
  // Appended to each bundle name for its file ("ui/ui_hud.bundle"); also the catalogue's suffix.
  std::string packageSuffix = ".bundle";
};

struct Result {
  bool ok = false;
  std::string error;  // first problem found when !ok
  BundleManifest manifest;
  std::vector<std::string> written;  // files written, relative to outDir
};

// Packs every bundle, then writes the manifest bundle (one asset "assetbundlemanifest") and
// "BundleStructure.json" (the catalogue: name, file size, atlases, local flag per bundle).
// Files of bundles no longer in the content are removed from outDir.
Result Pack(const Options& options);

// One bundle from its merged folders, without writing anything.
std::optional<std::string> PackBundle(const std::string& bundleName, const std::vector<std::string>& folders,
                                      std::string* error, std::vector<std::string>* atlasNames = nullptr);

}  // namespace engine::BundleBuild
