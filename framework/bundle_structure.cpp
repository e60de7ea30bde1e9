/*
 * Picks the bundle catalogue on first use and keeps it in one static pointer, which later calls
 * return until it is reset or replaced. Text saved in the preferences by a version check is tried
 * first and must both pass the upgrade check and parse; otherwise it is removed and the built-in
 * resource is read. A built-in catalogue that does not read or lists no bundles becomes an empty
 * one, so callers still get a valid reference. Package names are built from the prefix and suffix
 * of that same catalogue.
 */
#include "framework/bundle_structure.h"

#include <stdexcept>

#include "engine/builtin_resources.h"
#include "engine/prefs.h"
#include "framework/bundle_check.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {
constexpr const char* kUpgradedKey = "UpgradedBundleStructure";
constexpr const char* kNeedClearKey = "NeedClearLocalBundleVersion";
// The catalogue version the version check compares; kept with the bundle manager's lists.
constexpr const char* kStructureVersionKey = "LocalBundleStructureVersionNum";
constexpr const char* kTag = "BundleStructure";
}  // namespace

bool BundleStructure::Bundle::HasAtlas(std::string_view atlasName) const {
  for (const auto& a : atlas)
    if (a.name == atlasName) return true;
  return false;
}

const BundleStructure& BundleStructure::Instance() {
  if (s_instance) return *s_instance;
  const std::string upgraded = UpgradedBundleStructure();
  if (!upgraded.empty()) {
    const std::string problem = CatalogueUpgradeProblem(upgraded);
    if (problem.empty()) {
      if (auto c = KsJson::FromEngineJson<BundleStructure>(upgraded)) {
        s_instance = std::make_unique<BundleStructure>(std::move(*c));
        return *s_instance;
      }
    }
    // Kept, it would be read and refused at every start; dropped, the next version check fetches
    // the catalogue again and the bundles are listed anew from the built-in manifest.
    GameDebug::LogError(kTag,
                        "the upgraded catalogue cannot be used (" + problem + "): dropped, using the built-in one");
    engine::Prefs::Get().DeleteKey(kUpgradedKey);
    // With this key gone the stored catalogue version reads as 0, so a server version of 1 or more
    // counts as newer again.
    engine::Prefs::Get().DeleteKey(kStructureVersionKey);
    SetNeedClearLocalBundleVersion(true);
  }
  auto text = engine::Builtin::LoadText("BundleStructure");
  if (!text) throw std::runtime_error(kMissing);
  std::shared_ptr<BundleStructure> c;
  try {
    c = KsJson::FromEngineJson<BundleStructure>(*text);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("the built-in catalogue does not read: ") + e.what());
  }
  if (c && c->Bunldes.empty()) {
    // Every build ships bundles: a catalogue without any leaves the game nothing it can load.
    GameDebug::LogError(kTag, "the built-in catalogue lists no bundles");
    c = nullptr;
  }
  if (!c) GameDebug::NoteDamage("the bundle catalogue BundleStructure does not read");
  // In the empty catalogue Find gives nullptr for every name and PackageName returns names
  // unchanged, so callers must handle an unlisted bundle.
  s_instance = c ? std::make_unique<BundleStructure>(std::move(*c)) : std::make_unique<BundleStructure>();
  return *s_instance;
}

// Destroys the catalogue, so references from Instance and pointers from Find must not be kept
// across this call or SetInstance.
void BundleStructure::Reset() { s_instance.reset(); }

void BundleStructure::SetInstance(BundleStructure catalogue) {
  s_instance = std::make_unique<BundleStructure>(std::move(catalogue));
}

const BundleStructure::Bundle* BundleStructure::Find(std::string_view bundleName) const {
  for (const auto& b : Bunldes)
    if (b.name == bundleName) return &b;
  return nullptr;
}

// With prefix "p" and suffix ".ab", "ui/shop" becomes "ui/p_shop.ab". A prefix needs exactly one
// '/' in the name: "shop" or "a/b/c" is logged and returned as it came, without the suffix either.
// With a blank prefix the slashes are not checked.
std::string BundleStructure::PackageName(const std::string& bundleName) const {
  std::string name = bundleName;
  if (!KsJson::IsBlank(packagePrefix)) {
    const auto slash = bundleName.find('/');
    if (slash == std::string::npos || bundleName.find('/', slash + 1) != std::string::npos) {
      GameDebug::LogError(kTag, "Bundle名称设置错误，Bundle名称必须包含\\，切只能有一个\\，当前名称为：" + bundleName);
      return bundleName;
    }
    name = bundleName.substr(0, slash) + "/" + packagePrefix + "_" + bundleName.substr(slash + 1);
  }
  if (!KsJson::IsBlank(packageSuffix)) name += packageSuffix;
  return name;
}

std::string BundleStructure::GetBundlePackageName(const std::string& bundleName) {
  return Instance().PackageName(bundleName);
}

std::string BundleStructure::UpgradedBundleStructure() { return engine::Prefs::Get().GetString(kUpgradedKey); }

void BundleStructure::SetUpgradedBundleStructure(const std::string& text) {
  engine::Prefs::Get().SetString(kUpgradedKey, text);
}

// The presence of the key is the flag, whatever its value, so clearing it means deleting the key.
bool BundleStructure::NeedClearLocalBundleVersion() { return engine::Prefs::Get().HasKey(kNeedClearKey); }

void BundleStructure::SetNeedClearLocalBundleVersion(bool value) {
  if (value)
    engine::Prefs::Get().SetInt(kNeedClearKey, 1);
  else
    engine::Prefs::Get().DeleteKey(kNeedClearKey);
}

}  // namespace lk
