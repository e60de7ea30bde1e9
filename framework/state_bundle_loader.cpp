#include "framework/state_bundle_loader.h"

#include <vector>

#include "framework/game_debug.h"

namespace lk {

namespace {

// Used while no bundle source is installed: every load is reported as failed on the next tick,
// so a state waiting on it ends its wait with an error instead of hanging.
class NoBundleSource : public IStateBundleLoader {
 public:
  bool HasLoaded(const std::string&) const override { return false; }
  void Load(const std::string& bundle, bool, const std::string&, Callback onStart, Callback,
            Callback onFailed) override {
    if (onStart) onStart(StateBundleRequest{bundle});
    failed_.push_back({bundle, std::move(onFailed)});
  }
  void UnLoad(const std::string&) override {}
  void Update() override {
    if (failed_.empty()) return;
    auto failed = std::move(failed_);
    failed_.clear();
    for (auto& [bundle, cb] : failed) {
      GameDebug::LogError("StateBundleLoader", "no bundle source installed, can't load " + bundle);
      if (cb) cb(StateBundleRequest{bundle});
    }
  }

 private:
  std::vector<std::pair<std::string, Callback>> failed_;
};

IStateBundleLoader* g_current = nullptr;

}  // namespace

IStateBundleLoader& IStateBundleLoader::Current() {
  static NoBundleSource none;
  return g_current ? *g_current : none;
}

void IStateBundleLoader::SetCurrent(IStateBundleLoader* loader) { g_current = loader; }

}  // namespace lk
