// What a game state needs from the bundle manager: is a bundle in, load one with start, completion
// and failure callbacks, unload one. The full bundle manager (request queues, content server,
// upgrades) plugs in here by SetCurrent; by default the engine-backed loader below reads the built
// bundle files from the content folder.
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <string>

namespace engine {
class AssetBundle;
class BundleOperation;
}  // namespace engine

namespace lk {

// The read-only view of a bundle request handed to the state's callbacks.
struct StateBundleRequest {
  std::string bundleName;
};

class IStateBundleLoader {
 public:
  using Callback = std::function<void(const StateBundleRequest&)>;
  virtual ~IStateBundleLoader() = default;

  virtual bool HasLoaded(const std::string& bundle) const = 0;
  // Starts a load. onStart runs at once, before any request completes; then exactly one of
  // onComplete (the bundle is in) or onFailed (it will not come) runs, once.
  virtual void Load(const std::string& bundle, bool autoLoadAtlas, const std::string& group, Callback onStart,
                    Callback onComplete, Callback onFailed) = 0;
  virtual void UnLoad(const std::string& bundle) = 0;
  // The request queues' tick, once per application frame.
  virtual void Update() {}

  // The loader states use: the engine-backed loader unless another was set.
  static IStateBundleLoader& Current();
  // nullptr restores the engine-backed loader. The caller keeps ownership.
  static void SetCurrent(IStateBundleLoader* loader);
};

// Loads the built bundle files "<content dir>/<bundle name>.bundle" through the engine. A load finishes
// when the engine's file operation reports (on a later frame), so no completion runs inside the
// caller's own Load call; onStart does.
class EngineStateBundleLoader : public IStateBundleLoader {
 public:
  static EngineStateBundleLoader& Default();

  bool HasLoaded(const std::string& bundle) const override;
  void Load(const std::string& bundle, bool autoLoadAtlas, const std::string& group, Callback onStart,
            Callback onComplete, Callback onFailed) override;
  void UnLoad(const std::string& bundle) override;

  // The loaded bundle of that name, or nullptr.
  std::shared_ptr<engine::AssetBundle> GetBundle(const std::string& bundle) const;
  // Where the file of a bundle is; empty for a name that could leave the content folder.
  static std::string BundlePath(const std::string& bundle);
  // Drops every bundle; requests still running report nothing.
  void Clear();
  // Lets templates find their sprites by name in the loaded bundles.
  void InstallSpriteLookup();

 private:
  struct Running {
    std::shared_ptr<engine::BundleOperation> op;
    uint64_t generation;
  };
  std::map<std::string, std::shared_ptr<engine::AssetBundle>, std::less<>> loaded_;
  std::map<std::string, Running, std::less<>> running_;
  uint64_t generation_ = 0;
};

}  // namespace lk
