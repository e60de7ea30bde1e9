// What a game state needs from the bundle manager: is a bundle in, load one with start, completion
// and failure callbacks, unload one. The full bundle manager (request queues, content server,
// upgrades) plugs in here by SetCurrent; until then the engine-backed loader below reads the
// built bundle files from the content folder.
#pragma once
#include <functional>
#include <string>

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
  virtual void Load(const std::string& bundle, bool autoLoadAtlas, const std::string& group,
                    Callback onStart, Callback onComplete, Callback onFailed) = 0;
  virtual void UnLoad(const std::string& bundle) = 0;
  // The request queues' tick, once per application frame.
  virtual void Update() {}

  // The loader states use; never null.
  static IStateBundleLoader& Current();
  // nullptr restores the default. The caller keeps ownership.
  static void SetCurrent(IStateBundleLoader* loader);
};

}  // namespace lk
