// The bundle catalogue ("BundleStructure.json") as the game reads it at start: the catalogue a
// version check fetched and kept in the preferences, falling back to the built-in one. Input: the
// fetched catalogue text.
//
// After any input: the catalogue of the run is the fetched one when it reads, else the built-in
// good copy; every package name it gives is made without a crash.
#include <filesystem>

#include "engine/paths.h"
#include "engine/prefs.h"
#include "framework/bundle_structure.h"
#include "framework/ks_json.h"
#include "fuzz/support.h"

namespace {
constexpr std::string_view kBuiltin =
    R"({"Version": 3, "packagePrefix": "", "packageSuffix": "", "Bunldes": [)"
    R"({"name": "ui/ui_common", "fileSize": 20480, "atlas": [{"name": "common"}, {"name": "common_low"}], "local": true},)"
    R"({"name": "datas/gamedatas", "fileSize": 4096, "atlas": [], "local": true}]})";

std::string Text(const lk::BundleStructure& c) { return lk::KsJson::ToEngineJson(c); }
}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  lk::fuzz::ScratchDir dir;
  const std::string fetched(reinterpret_cast<const char*>(data), size);
  engine::Paths::SetContentDir(dir.path());
  std::filesystem::create_directories(dir.File("builtin"));
  dir.Put("builtin/BundleStructure.json", kBuiltin);
  engine::Prefs::UseFile(dir.File("prefs.json"));
  lk::BundleStructure::Reset();
  lk::BundleStructure::SetUpgradedBundleStructure(fetched);

  const lk::BundleStructure& run = lk::BundleStructure::Instance();

  std::shared_ptr<lk::BundleStructure> expected;
  try {
    expected = lk::KsJson::FromEngineJson<lk::BundleStructure>(fetched);
  } catch (const std::exception&) {
  }
  if (!expected) expected = lk::KsJson::FromEngineJson<lk::BundleStructure>(kBuiltin);
  lk::fuzz::Check(Text(run) == Text(*expected),
                  "the catalogue of the run is neither the fetched one nor the built-in good copy");
  for (const auto& b : run.Bunldes) {
    (void)run.PackageName(b.name);
    (void)run.Find(b.name);
    for (const auto& a : b.atlas) (void)b.HasAtlas(a.name);
  }
  lk::BundleStructure::Reset();
  engine::Prefs::UseFile("");
  return 0;
}
