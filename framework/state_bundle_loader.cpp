/*
 * Keeps the asset bundles that game states ask for, by name, and chooses which loader those states
 * talk to. Load turns a name into a content path, starts an asynchronous file read and parks the
 * operation in running_; its completion moves the result into loaded_, from which the lookups,
 * UnLoad and the sprite search are served. A generation number ties each operation to the stretch
 * between two Clear calls, so a completion that outlives a Clear is ignored.
 */
#include "framework/state_bundle_loader.h"

#include <string_view>
#include <vector>

#include "engine/bundle.h"
#include "engine/paths.h"
#include "engine/prefab.h"
#include "framework/app.h"
#include "framework/game_debug.h"

namespace lk {

namespace {

constexpr const char* kTag = "StateBundleLoader";
// Null stands for the engine-backed loader, which is built only when Current first falls back to
// it.
IStateBundleLoader* g_current = nullptr;

}  // namespace

IStateBundleLoader& IStateBundleLoader::Current() {
  return g_current ? *g_current : EngineStateBundleLoader::Default();
}

void IStateBundleLoader::SetCurrent(IStateBundleLoader* loader) { g_current = loader; }

// ---- Engine-backed loader ----------------------------------------------------------------

EngineStateBundleLoader& EngineStateBundleLoader::Default() {
  static EngineStateBundleLoader loader;
  return loader;
}

std::string EngineStateBundleLoader::BundlePath(const std::string& bundle) {
  // Names are "folder/name"; anything that could step outside the content folder is refused.
  if (bundle.empty() || bundle.front() == '/' || bundle.find('\\') != std::string::npos) return {};
  size_t start = 0;
  // The test is <= so that a trailing slash gets one more pass: "ui/" has size 3, the second part
  // starts at 3, is empty, and the name is refused. "ui/main" ends with start at 8, past its size
  // of 7.
  while (start <= bundle.size()) {
    size_t end = bundle.find('/', start);
    if (end == std::string::npos) end = bundle.size();
    std::string_view part(bundle.data() + start, end - start);
    if (part.empty() || part == "." || part == "..") return {};
    start = end + 1;
  }
  return engine::Paths::Join(engine::Paths::ContentDir(), bundle + ".bundle");
}

bool EngineStateBundleLoader::HasLoaded(const std::string& bundle) const { return loaded_.count(bundle) > 0; }

std::shared_ptr<engine::AssetBundle> EngineStateBundleLoader::GetBundle(const std::string& bundle) const {
  auto it = loaded_.find(bundle);
  return it == loaded_.end() ? nullptr : it->second;
}

void EngineStateBundleLoader::Load(const std::string& bundle, bool autoLoadAtlas, const std::string& group,
                                   Callback onStart, Callback onComplete, Callback onFailed) {
  StateBundleRequest request{bundle};
  if (onStart) onStart(request);
  std::string path = BundlePath(bundle);
  if (path.empty()) {
    GameDebug::LogError(kTag, "refused bundle name \"" + bundle + "\"");
    // Reported on the next frame like any other end of a request.
    App::ExecNextFrame([onFailed, request] {
      if (onFailed) onFailed(request);
    });
    return;
  }
  auto op = engine::AssetBundle::LoadFromFileAsync(path);
  // Copied into the completion below: a load begun at generation 0 and cleared to 1 finds the two
  // unequal and returns before touching either map or calling back.
  const uint64_t generation = generation_;
  running_[bundle] = Running{op, generation};
  op->SetCompleted(
      [this, bundle, request, autoLoadAtlas, generation, onComplete, onFailed](engine::BundleOperation& done) {
        if (generation != generation_) return;  // cleared meanwhile
        running_.erase(bundle);
        std::shared_ptr<engine::AssetBundle> loaded = done.bundle();
        if (!loaded) {
          GameDebug::LogError(kTag, "can't load bundle " + bundle + ": " + done.error());
          if (onFailed) onFailed(request);
          return;
        }
        if (autoLoadAtlas)
          for (const std::string& atlas : loaded->GetAtlasNames()) loaded->LoadAtlas(atlas);
        // Stored after the atlases are loaded and before onComplete, so the callback already finds
        // the bundle through HasLoaded and GetBundle.
        loaded_[bundle] = std::move(loaded);
        if (onComplete) onComplete(request);
      });
}

void EngineStateBundleLoader::UnLoad(const std::string& bundle) {
  auto it = loaded_.find(bundle);
  if (it == loaded_.end()) return;
  // A pointer handed out earlier by GetBundle keeps the object alive, but its bundle has been
  // unloaded.
  it->second->Unload();
  loaded_.erase(it);
}

void EngineStateBundleLoader::Clear() {
  ++generation_;
  for (auto& [name, b] : loaded_) b->Unload();
  loaded_.clear();
  running_.clear();
}

void EngineStateBundleLoader::InstallSpriteLookup() {
  // The lookup captures this loader, which must therefore outlive it. Bundles are tried in name
  // order and the first that yields the sprite wins; one that contains the name but returns no
  // sprite is passed over.
  engine::Prefab::SetSpriteLookup([this](const std::string& name) -> engine::SpritePtr {
    for (auto& [bundleName, b] : loaded_)
      if (b->Contains(name))
        if (engine::SpritePtr s = b->LoadSprite(name)) return s;
    return nullptr;
  });
}

}  // namespace lk
