// The build manifest: the hash and dependencies of every bundle and the build number, as the
// version lists read it from the manifest bundle ("content/Android") or from its JSON text. Input:
// the manifest bundle's bytes, or the manifest text.
//
// After any input: a text that is not a manifest is refused with a log line; an accepted manifest
// writes out and reads back the same.
#include "engine/bundle.h"
#include "fuzz/support.h"

namespace {
bool Same(const engine::BundleManifest& a, const engine::BundleManifest& b) {
  if (a.buildNumber != b.buildNumber || a.entries().size() != b.entries().size()) return false;
  for (size_t i = 0; i < a.entries().size(); ++i) {
    const auto &x = a.entries()[i], &y = b.entries()[i];
    if (x.name != y.name || x.hash != y.hash || x.dependencies != y.dependencies) return false;
  }
  return true;
}
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  lk::fuzz::ResetLog();
  const std::string bytes(reinterpret_cast<const char*>(data), size);
  std::optional<engine::BundleManifest> manifest;
  if (bytes.rfind("LKBUNDLE", 0) == 0) {
    auto bundle = engine::AssetBundle::LoadFromMemory(bytes);
    if (!bundle) return 0;
    manifest = bundle->LoadManifest();
    if (!manifest) return 0;
  } else {
    manifest = engine::BundleManifest::Parse(bytes);
    if (!manifest) {
      lk::fuzz::Check(lk::fuzz::ErrorLines() > 0, "a refused manifest logged no error");
      return 0;
    }
  }
  for (const std::string& name : manifest->GetAllAssetBundles()) {
    (void)manifest->GetAssetBundleHash(name);
    (void)manifest->GetDirectDependencies(name);
  }
  auto again = engine::BundleManifest::Parse(manifest->ToJson());
  lk::fuzz::Check(again && Same(*manifest, *again), "a manifest does not read back as it was written");
  return 0;
}
