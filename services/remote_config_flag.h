// The remote-flag provider behind CloudFlag. Flag values are held in the preference store (under
// kPrefix followed by the key) so that every read before, during and without a fetch answers the
// values of the last fetch that completed, in this run or an earlier one. A fetch replaces them
// all in the provider's tick after it finished.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "framework/cloud_flag.h"

namespace engine {
class Prefs;
}

namespace lk {

// One fetched flag set: key and text value, in the order the remote gave them.
using RemoteFlagValues = std::vector<std::pair<std::string, std::string>>;

// Where flags come from.
class RemoteFlagSource {
 public:
  virtual ~RemoteFlagSource() = default;
  // Whether fetching is possible at all.
  virtual bool IsUsable() const = 0;
  // Starts one fetch. `done` runs once on the main thread (possibly before Fetch returns) with the
  // flags, or nullopt when the fetch failed.
  virtual void Fetch(std::function<void(std::optional<RemoteFlagValues>)> done) = 0;

  // Reads a JSON object of flags: a text value is taken as it is, null as blank, any other value
  // (number, bool, an object holding a whole record) as its JSON text. Anything that is not a JSON
  // object is refused with an error line naming `origin`.
  static std::optional<RemoteFlagValues> ParseFlags(std::string_view text, std::string_view origin);
};

// Flags from a JSON file; a missing file is a remote without flags.
class LocalFileFlagSource : public RemoteFlagSource {
 public:
  // Empty path: <data dir>/remote_flags.json, looked up at each fetch.
  explicit LocalFileFlagSource(std::string path = {});
  bool IsUsable() const override { return true; }
  void Fetch(std::function<void(std::optional<RemoteFlagValues>)> done) override;
  std::string Path() const;

 private:
  std::string path_;
};

// Flags from an HTTP GET of an address answering a JSON object.
class WebFlagSource : public RemoteFlagSource {
 public:
  explicit WebFlagSource(std::string url, double timeoutSeconds = 10.0);
  bool IsUsable() const override { return !url_.empty(); }
  void Fetch(std::function<void(std::optional<RemoteFlagValues>)> done) override;

 private:
  std::string url_;
  double timeout_;
};

class RemoteConfigFlag : public CloudFlagInterface {
 public:
  static constexpr const char* kPrefix = "FirebaseFlag";
  // The held keys, a JSON array of texts; outside kPrefix so no flag name can collide with it.
  static constexpr const char* kHeldKeysKey = "RemoteConfigHeldKeys";
  static constexpr const char* kLocalFileName = "remote_flags.json";
  // Settings of the product source: with an address the flags are fetched from it, else they are
  // read from the local file in the data dir.
  static inline std::string ServerUrl;
  static inline double ServerTimeoutSeconds = 10.0;

  // The product source (see ServerUrl).
  RemoteConfigFlag();
  explicit RemoteConfigFlag(std::unique_ptr<RemoteFlagSource> source);
  static std::unique_ptr<RemoteFlagSource> MakeDefaultSource();

  void LoadServerFlag(std::string_view serverdata = {}) override;
  void SetLoadCondition(std::function<bool()> condition) override { condition_ = std::move(condition); }
  int32_t GetIntFlag(std::string_view key) override { return GetIntFlag(key, 0); }
  int32_t GetIntFlag(std::string_view key, int32_t defaultValue) override;
  std::string GetStringFlag(std::string_view key) override;
  bool IsActive() override;
  bool IsLoadComplete() override { return loadComplete_; }
  void Update() override;
  void ClearCache() override;
  void OnComplete(std::function<void()> onComplete) override;

  bool IsFetching() const { return fetching_; }
  // The keys held now, as stored.
  std::vector<std::string> HeldKeys() const;

 private:
  struct Pending {
    bool done = false;
    std::optional<RemoteFlagValues> values;
  };
  static engine::Prefs& Store();
  bool ConditionHolds() const;
  void StartFetch();
  void Apply(const RemoteFlagValues& values);

  std::unique_ptr<RemoteFlagSource> source_;
  std::function<bool()> condition_;
  bool requested_ = false;
  bool fetching_ = false;
  bool loadComplete_ = false;
  // Shared with the source's callback, which may outlive this provider.
  std::shared_ptr<Pending> pending_;
  std::vector<std::function<void()>> onComplete_;
};

}  // namespace lk
