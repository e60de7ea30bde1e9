// A bundle file opened from memory, then every asset it lists asked for in every way the game asks
// (text, bytes, sound, image, atlas, template, manifest). Input: the bundle file's bytes.
//
// After any input: a damaged file is refused with a log line; an opened bundle answers each of its
// names, and every asset either loads or is refused without a crash; unloading forgets all of it.
#include "engine/bundle.h"
#include "engine/object.h"
#include "engine/prefab.h"
#include "fuzz/support.h"
#include "shell/larkespire_app.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::Setup();
  lk::LarkespireApp::RegisterComponents();
  lk::fuzz::ResetLog();
  auto bundle = engine::AssetBundle::LoadFromMemory(std::string(reinterpret_cast<const char*>(data), size));
  if (!bundle) {
    lk::fuzz::Check(lk::fuzz::ErrorLines() > 0, "a refused bundle logged no error");
    return 0;
  }
  // The holder of all templates comes with the first one ever loaded; count from after it.
  static const bool warm = [] {
    engine::Prefab::Unload(engine::Prefab::Load("Warm", "{}"));
    return true;
  }();
  (void)warm;
  const size_t templatesBefore = engine::Prefab::AssetScene().ObjectCount();
  for (const std::string& path : bundle->GetAllAssetNames()) {
    lk::fuzz::Check(bundle->Contains(path), "a listed asset is not found by its path");
    (void)bundle->KindOf(path);
    (void)bundle->DisplayName(path);
    (void)bundle->LoadText(path);
    if (auto bytes = bundle->LoadBytes(path)) {
      volatile uint8_t sum = 0;
      for (uint8_t b : *bytes) sum = sum + b;  // every byte of the span must be readable
    }
    (void)bundle->LoadAudioBytes(path);
    (void)bundle->LoadSprite(path);
    (void)bundle->LoadAtlas(path);
    (void)bundle->LoadPrefab(path);
    // Short names are what game code asks for.
    (void)bundle->LoadText(engine::ShortAssetName(path));
  }
  (void)bundle->LoadManifest();
  (void)bundle->GetAtlasNames();
  bundle->Unload();
  lk::fuzz::Check(bundle->GetAllAssetNames().empty(), "an unloaded bundle still lists assets");
  lk::fuzz::Check(engine::Prefab::AssetScene().ObjectCount() == templatesBefore,
                  "an unloaded bundle left its templates behind");
  return 0;
}
