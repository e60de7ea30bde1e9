// The catalogue of the build's bundles ("BundleStructure.json"): every bundle with its package file
// size, its sprite atlases ("_low" variants listed as atlases of their own) and whether the build
// ships it in the built-in asset folder. Read once per run, from the catalogue a version check
// fetched ("UpgradedBundleStructure") when there is one, else from the built-in resource.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <tuple>
#include <vector>

#include "engine/json_record.h"

namespace lk {

class BundleStructure {
 public:
  struct ImageAtlas {
    std::string name;
    static constexpr auto Fields() { return std::make_tuple(engine::Field("name", &ImageAtlas::name)); }
  };
  struct Bundle {
    std::string name;
    uint64_t fileSize = 0;
    std::vector<ImageAtlas> atlas;
    bool local = false;
    bool HasAtlas(std::string_view atlasName) const;
    static constexpr auto Fields() {
      return std::make_tuple(engine::Field("name", &Bundle::name), engine::Field("fileSize", &Bundle::fileSize),
                             engine::Field("atlas", &Bundle::atlas), engine::Field("local", &Bundle::local));
    }
  };

  static constexpr const char* kMissing = "Resources目录中找不到BundleStructure.json文件,请勿随意挪动该文件到其它地方!";

  int32_t Version = 0;
  std::string packagePrefix;
  std::string packageSuffix;
  std::vector<Bundle> Bunldes;  // sic: the stored key is spelt this way
  static constexpr auto Fields() {
    return std::make_tuple(engine::Field("Version", &BundleStructure::Version),
                           engine::Field("packagePrefix", &BundleStructure::packagePrefix),
                           engine::Field("packageSuffix", &BundleStructure::packageSuffix),
                           engine::Field("Bunldes", &BundleStructure::Bunldes));
  }

  // The catalogue of this run. Throws std::runtime_error(kMissing) when neither an upgraded
  // catalogue nor the built-in resource exists; an upgraded text that does not read falls back to
  // the built-in one (logged).
  static const BundleStructure& Instance();
  // Forgets the catalogue read this run (tests, and the developer panel's re-init).
  static void Reset();
  // Uses `catalogue` as this run's catalogue (tests).
  static void SetInstance(BundleStructure catalogue);

  // The first entry of that name; nullptr when the catalogue does not list it.
  const Bundle* Find(std::string_view bundleName) const;
  std::string PackageName(const std::string& bundleName) const;

  static std::string GetBundlePackageName(const std::string& bundleName);

  // Preference-backed: the catalogue text a version check fetched, "" when none.
  static std::string UpgradedBundleStructure();
  static void SetUpgradedBundleStructure(const std::string& text);
  // Preference-backed: set when a fetched catalogue asks for the local list to be rebuilt.
  static bool NeedClearLocalBundleVersion();
  static void SetNeedClearLocalBundleVersion(bool value);

 private:
  static inline std::unique_ptr<BundleStructure> s_instance;
};

}  // namespace lk
