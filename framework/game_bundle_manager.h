// The asset bundles of the game: loads and downloads through bundle requests, the registry of
// loaded bundles, the index of every loaded asset by its lower-case short name (first come first
// served), sprite atlases with their "_low" variants, unloading, progress and failure events,
// pre-downloads, the version lists and the forced and hot content upgrades.
//
// All state is class-wide and lives for the whole process; everything runs on the main thread.
#pragma once
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <tuple>
#include <typeindex>
#include <unordered_map>
#include <utility>
#include <vector>

#include "engine/audio.h"
#include "engine/bundle.h"
#include "engine/event.h"
#include "engine/json_record.h"
#include "engine/legacy_animation.h"
#include "engine/object.h"
#include "engine/task.h"
#include "engine/web.h"
#include "framework/app_loader.h"
#include "framework/bundle_cache.h"
#include "framework/bundle_request.h"
#include "framework/bundle_structure.h"
#include "framework/state_bundle_loader.h"
#include "framework/text_asset_source.h"

namespace lk {

// An encoded sound from a bundle.
struct AudioClip {
  std::string name;
  engine::ClipBytes bytes;
};

// What a typed asset lookup hands out, per asset type.
template <typename T>
struct BundleAssetTraits;
template <>
struct BundleAssetTraits<TextAsset> {
  using Ptr = std::shared_ptr<const TextAsset>;
};
template <>
struct BundleAssetTraits<engine::GameObject> {
  using Ptr = engine::GameObject*;
};
template <>
struct BundleAssetTraits<engine::SpriteAtlas> {
  using Ptr = engine::SpriteAtlasPtr;
};
template <>
struct BundleAssetTraits<engine::AnimationClip> {
  using Ptr = engine::AnimationClipPtr;
};
template <>
struct BundleAssetTraits<AudioClip> {
  using Ptr = std::shared_ptr<const AudioClip>;
};
template <typename T>
using BundleAssetPtr = typename BundleAssetTraits<T>::Ptr;

// The forced upgrade that the start-up waits for: ends with exactly one of its two callbacks.
struct BundleForceRun {
  bool active = false;
  std::vector<std::function<void()>> onComplete;
  std::vector<std::function<void(const std::vector<std::shared_ptr<BundleRequest>>&)>> onError;
  std::vector<std::shared_ptr<BundleRequest>> failed;
};

class GameBundleManager {
 public:
  using RemoteServerType = lk::RemoteServerType;
  using RequestList = std::vector<std::shared_ptr<BundleRequest>>;
  enum class UpgradeResult : int32_t {
    HotUpgrade = 0,
    ForceUpgrade = 1,
    ForceAndHotUpgrade = 2,
    VersionNoMatch = 3,
    NetError = 4
  };

  // ---- Version records --------------------------------------------------------------------
  struct BundleVersionItem {
    std::string bundle;
    std::string hash128;
    std::string url;
    std::vector<std::string> dependencies;
    static constexpr auto Fields() {
      return std::make_tuple(engine::Field("bundle", &BundleVersionItem::bundle),
                             engine::Field("hash128", &BundleVersionItem::hash128),
                             engine::Field("url", &BundleVersionItem::url),
                             engine::Field("dependencies", &BundleVersionItem::dependencies));
    }
  };
  struct BundleVersion {
    std::vector<BundleVersionItem> values;
    static constexpr auto Fields() { return std::make_tuple(engine::Field("values", &BundleVersion::values)); }

    const BundleVersionItem* Find(std::string_view bundle) const;
    BundleVersionItem* Find(std::string_view bundle);
    const BundleVersionItem* FindHash(std::string_view hash) const;
    bool Has(std::string_view bundle) const { return Find(bundle) != nullptr; }
    bool Empty() const { return values.empty(); }
    void RemoveBundle(std::string_view bundle);
    void RemoveHash(std::string_view hash);
    // Reads the list stored under `key`; false (list left as it was) when the key is absent. A
    // stored text that does not read is logged and read as empty.
    bool Load(const char* key);
    void Save(const char* key) const;
  };

  // "upgrade_config.json".
  struct BundleUpgradeConfig {
    int32_t upgradeVersion = 0;
    int32_t minVersion = 0;
    int32_t maxVersion = 0;
    std::vector<std::string> upgradeBundles;
    std::vector<std::string> forceBundles;
    int32_t upgradeBundleStructureVersion = 0;
    static constexpr auto Fields() {
      return std::make_tuple(
          engine::Field("upgradeVersion", &BundleUpgradeConfig::upgradeVersion),
          engine::Field("minVersion", &BundleUpgradeConfig::minVersion),
          engine::Field("maxVersion", &BundleUpgradeConfig::maxVersion),
          engine::Field("upgradeBundles", &BundleUpgradeConfig::upgradeBundles),
          engine::Field("forceBundles", &BundleUpgradeConfig::forceBundles),
          engine::Field("upgradeBundleStructureVersion", &BundleUpgradeConfig::upgradeBundleStructureVersion));
    }
  };

  // ---- Registry ------------------------------------------------------------------------------
  struct BundleAssetInfo {
    std::string bundle;
    std::string path;
    std::string tag;
  };

  // One object handed out by a bundle, with its type; templates are scene objects and may die.
  struct LoadedObject {
    std::type_index type = typeid(void);
    std::shared_ptr<const void> object;
    engine::Ref<engine::GameObject> prefab;
    bool IsAlive() const { return prefab ? true : object != nullptr; }
  };

  class BundleAsset {
   public:
    static constexpr const char* kLowSuffix = "_low";
    BundleAsset(std::shared_ptr<engine::AssetBundle> bundle, std::string hash);
    ~BundleAsset();
    BundleAsset(const BundleAsset&) = delete;
    BundleAsset& operator=(const BundleAsset&) = delete;

    const std::string& GetHash128() const { return m_hash128; }
    template <typename T>
    BundleAssetPtr<T> LoadAsset(const std::string& assetName);
    engine::SpritePtr GetSprite(const std::string& name);
    void LoadAllSpriteAtlas();
    void LoadSpriteAtlas(const std::string& atlasName);
    void LoadUnloadSpriteAtlas();
    void Unload();
    void OnReceivedUnloadMessage(const std::string& unloadBundle);
    // Atlases a load asked for that are not taken in yet. They decode on workers from the load
    // on and are taken in at the pass `m_atlasesDuePass` (on fixed frames waiting there for a late
    // worker, on the real clock at the first later pass that finds it done), or all at once when a
    // sprite is looked up before.
    bool HasPendingAtlases() const { return !m_pendingAtlases.empty(); }
    // Takes pending atlases in while `budget` lasts, one off it per atlas.
    void DecodePendingAtlases(int& budget);
    // At their pass: every pending atlas on fixed frames; on the real clock those whose decode is
    // done, in order, up to the first that is not (engine::Worker::LateAnswersWait).
    void TakeReadyPendingAtlases();
    bool NextPendingAtlasReady() const;
    // Starts decoding the atlas LoadSpriteAtlas would load; true when that load would not wait.
    bool PrepareSpriteAtlas(const std::string& atlasName);
    // Starts the workers on every pending atlas.
    void PreparePendingAtlases();
    std::deque<std::string> m_pendingAtlases;
    int64_t m_atlasesDuePass = 0;

    std::string m_hash128;
    std::shared_ptr<engine::AssetBundle> m_bundle;
    // In load order: sprites are looked up atlas after atlas in this order.
    std::vector<std::pair<std::string, engine::SpriteAtlasPtr>> m_atlasMap;
    std::unordered_map<std::string, LoadedObject> m_objectMap;
    std::optional<BundleVersionItem> m_bv;

   private:
    const BundleStructure::Bundle* Config() const;
    bool HasAtlasLoaded(const std::string& name) const;
    // The name LoadSpriteAtlas loads for `atlasName` (its low variant or itself); "" when the
    // catalogue lists neither.
    std::string AtlasToLoad(const std::string& atlasName) const;
    void LoadAtlasOrThrow(const std::string& name);
    // Templates dropped from the object map while the bundle stays; destroyed with the bundle.
    std::vector<engine::Ref<engine::GameObject>> m_retiredTemplates;
  };

  // ---- Loading, downloading, unloading ------------------------------------------------------
  // The request handed back is set up and started in the same frame; it belongs to its queue.
  static IBundleRequestAction& LoadBundle(const std::string& bundleName, bool autoLoadAtlas = true);
  static IBundleRequestAction& DownloadBundle(const std::string& bundleName);
  static void UnLoad(const std::string& bundleName);
  static void Update();
  static void SetCacheApi(std::shared_ptr<IBundleCache> cacheApi);
  static IBundleCache& Cache();

  // ---- Queries -------------------------------------------------------------------------------
  static bool HasLoaded(const std::string& bundle);
  static bool ExistInLocal(const std::string& bundle);
  static bool IsDownloadingBundle(const std::string& bundle);
  static bool IsRemoteLoading();
  static bool IsDownloading();
  static std::optional<std::string> GetResBundle(const std::string& resName);
  static std::string GetBundlePath(const std::string& bundle);
  static float GetProgress(BundleState state);
  static std::string DumpInfo(const std::string& extendInfo);

  // ---- Assets ----------------------------------------------------------------------------------
  template <typename T>
  static BundleAssetPtr<T> GetAsset(const std::string& assetName);
  template <typename T>
  static BundleAssetPtr<T> GetAsset(const std::string& bundleName, const std::string& assetName);
  static std::shared_ptr<const TextAsset> GetTextAsset(const std::string& name) { return GetAsset<TextAsset>(name); }
  // The text assets (short names) read at start-up in one go: each is parsed on a worker from the
  // moment a bundle holding it registers, and the first TextAssetSource lookup of it takes that
  // parse, so the frame that reads them does not parse them itself. Set before the bundles load.
  static void SetTextsReadAhead(std::vector<std::string> shortNames) { m_textsReadAhead = std::move(shortNames); }
  static engine::GameObject* GetPrefab(const std::string& name) { return GetAsset<engine::GameObject>(name); }
  static engine::AnimationClipPtr GetAnimationClip(const std::string& name) {
    return GetAsset<engine::AnimationClip>(name);
  }
  static std::shared_ptr<const AudioClip> GetAudioClip(const std::string& name) { return GetAsset<AudioClip>(name); }
  static engine::SpritePtr GetSprite(const std::string& spriteName);
  static void LoadBundleSpriteAtlas(const std::string& bundle);
  static void LoadBundleSpriteAtlas(const std::string& bundle, const std::string& atlas);
  // Starts decoding what LoadBundleSpriteAtlas(bundle, atlas) would load; true when that call would
  // not wait for a worker (also when the bundle is not loaded or has no such atlas). A step that
  // must not make its frame wait asks this until it is true, then loads.
  static bool PrepareBundleSpriteAtlas(const std::string& bundle, const std::string& atlas);
  // Whether the template and text parses started when the bundle registered are done.
  static bool ParsesReady(const std::string& bundle);
  static void LoadUnloadBundleSpriteAtlas(const std::string& bundle);

  // ---- Pre-download and diagnostics ---------------------------------------------------------
  using PreDownloadRule = std::function<std::pair<bool, std::vector<std::string>>()>;
  // One rule per name: registering a name again replaces its rule, so a state that registers its
  // rules on every load does not pile them up.
  static void RegisterPreDownloadRule(const std::string& name, PreDownloadRule rule);
  static void StartPreDownload(const std::string& group);
  static void LogInnerError(const std::string& log);
  static void MockLongTimeLoading(float duration);

  // ---- Content upgrades (bundle_upgrade.cpp) --------------------------------------------------
  static engine::Task Init(RemoteServerType serverType, std::string cdnurl,
                           std::optional<std::vector<std::string>> backupUrls);
  static engine::Task DetectVersion();
  static void CheckBundleUpgrade(BundleUpgradeConfig config);
  static bool DetectHotUpgradeBundle();
  static void StartHotUpgrade();
  static bool DetectForceUpgrade();
  // Ends once DetectForceUpgrade can be trusted: at once without recorded forced bundles,
  // otherwise when the start's network check has answered or ended unanswered (at most
  // kNetStateWaitSeconds). The start-up asks it right after Init, before any ping could answer.
  static engine::Task WaitForForceUpgradeNetState();
  static constexpr double kNetStateWaitSeconds = 10;
  static void StartForceUpgrade(std::function<void()> onComplete, std::function<void(const RequestList&)> onError);
  static bool IsForceUpgradeBundle(const std::string& bundle);
  static void ClearCache();
  static void RemoveCache(const std::string& bundleName);
  static std::optional<std::string> GetBundleUrl(const std::string& bundleName);
  using PingCallback = std::function<void(int index, engine::WebResult result, float seconds)>;
  static void Ping(PingCallback onComplete);
  static int32_t LocalBundleVersionNum();
  static int32_t LocalBundleStructureVersionNum();
  static bool AgreeUpgrade();
  static void SetAgreeUpgrade(bool value);
  // The accepted form of an upgrade description: one JSON object or array on a single line,
  // optionally surrounded by white space and line breaks.
  static bool IsOneLineJson(std::string_view text);
  // The release and upgrade folders of a server base for a server type.
  static std::string ReleaseFolder(RemoteServerType type, const std::string& base);
  static std::string UpgradeFolder(RemoteServerType type, const std::string& base);

  // ---- Events ----------------------------------------------------------------------------------
  static inline engine::Event<void(IBundleRequestState&)> OnBundleComplete;
  static inline engine::Event<void(UpgradeResult)> OnGetUpgradeResult;
  static inline engine::Event<void(IBundleRequestState&)> OnBundleErrorHappen;
  static inline engine::Event<void(const RequestList&)> OnErrorHappen;
  static inline engine::Event<void(IBundleRequestState&, float)> OnBundleProgressChange;
  static inline engine::Event<void(IBundleRequestState&, std::function<void()>)> OnBeforeDownload;
  static inline engine::Event<void()> OnHotUpgradeStart;
  static inline engine::Event<void()> OnHotUpgradeComplete;
  static inline engine::Event<void()> OnForceUpgradeStart;
  static inline engine::Event<void()> OnForceUpgradeComplete;

  // ---- Class-wide state ------------------------------------------------------------------------
  static inline std::shared_ptr<IBundleCache> BundleCache;
  static inline std::unordered_map<std::string, std::unique_ptr<BundleAsset>> m_loadedBundles;
  // Loaded bundles whose atlases are still to take in, oldest first (so by due pass).
  static inline std::deque<std::string> m_atlasBacklog;
  // Atlas decodes the workers are counted to finish per manager pass. A bundle's atlases are due
  // at the pass this pace gives, counted from the atlases asked for before it, so a run on fixed
  // frames takes each atlas in on the same frame however fast the workers are; only a worker
  // later than the pace makes that frame wait. A real-time run never waits: a late atlas is taken
  // in at a later pass.
  static constexpr int kAtlasDecodesPerPass = 3;
  // Manager passes so far, and the next free decode slot (kAtlasDecodesPerPass slots a pass).
  static inline int64_t m_pass = 0;
  static inline int64_t m_decodeSlot = 0;
  static bool HasPendingAtlases(const std::string& bundle);
  static inline std::unordered_map<std::string, BundleAssetInfo> m_loadedBundleResNames;
  static inline RequestList m_loadingRequests;
  static inline RequestList m_downloadingRequests;
  static inline RequestList m_errorRetryRequests;
  static inline RequestList m_realFailedRequests;
  static inline BundleVersion m_hotUpgradeBundlesVersions;
  static inline BundleVersion m_forceUpgradeBundlesVersions;
  static inline BundleVersion m_localBundleVersions;
  static inline BundleVersion m_cacheBundleVersions;
  static inline bool agreeUpgrade = false;
  static BundleRequest& EmptyRequest();
  static inline std::vector<std::string> m_errorStr;
  static inline std::string m_serverUrl;
  static inline std::vector<std::string> m_backupUrls;
  static inline std::string m_releaseUrl;
  static inline std::string m_upgradeUrl;
  static inline RemoteServerType m_remoteServerType = RemoteServerType::Release;
  static inline float m_mockEndTime = 0, m_mockProgress = 0, m_mockDuration = 0;
  static inline std::vector<std::pair<std::string, PreDownloadRule>> m_downloadRules;

  // The loader the game states use (installed as their default bundle source).
  static IStateBundleLoader& StateLoader();
  // Points the records' text lookup, the templates' sprite and clip lookups at this manager.
  static void InstallLookups();
  // Drops every bundle, request, list, address, rule and handler (tests; a fresh process).
  static void ResetState();

  // ---- Steps used by the requests ---------------------------------------------------------------
  static bool RegisterBundle(BundleRequest& request, std::shared_ptr<engine::AssetBundle> bundle);
  static void RaiseProgress(BundleRequest& request);
  static void OnUpgradeDownloaded(BundleRequest& request);
  static void RecordCached(const std::string& bundle, const std::string& hash, const std::string& url);
  static void AddFailed(const std::shared_ptr<BundleRequest>& request);
  static bool QueueHolds(const RequestList& queue, const std::string& bundle);
  // Answers the second loads that wait for a bundle once no load of it is queued any more:
  // loaded or not decides between their completion and their failure.
  static void AnswerJoined(const std::string& bundle);
  static inline RequestList m_joinedRequests;
  static void RemoveFromQueue(RequestList& queue, const std::string& bundle);
  // The main server's release address of a bundle of this build.
  static std::string ReleaseAddress(const std::string& bundleName);

 private:
  static void UpdateQueue(RequestList& queue, BundleState upgradeState, const BundleVersion& list,
                          const engine::Event<void()>& drained);
  static void FinishForceUpgradeRun();
  static void ForceDownloadComplete(const BundleVersionItem& record);
  static engine::Task LoadLocalManifest();
  // The app's own manifest ("Android" in the built-in folder); none when it cannot be read.
  static engine::Task ReadBuiltinManifest(std::optional<engine::BundleManifest>& out);
  // Points local records at the app's versions when neither the app nor the download cache holds
  // the version they name (content replaced under an unchanged build number).
  static engine::Task RepairUnreachableLocalVersions();
  // The steps of DetectVersion; `comparing` is set when they go on to compare a new set.
  static engine::Task CheckVersion(bool& comparing);
  static engine::Task CompareManifestTask(BundleUpgradeConfig config);
  // A version check that did not go on to compare a new set fetches the hot records an earlier
  // run left unfinished (a kill during the download).
  static void ResumeHotUpgrade();
  static void CompareToUpgradeBundle(const engine::BundleManifest& serverMF, const BundleUpgradeConfig& config);
  static IBundleRequestAction& ForceDownloadBundle(const std::string& bundleName);
  static BundleRequest& Unqueued(const std::string& bundleName);

  using ForceRun = BundleForceRun;
  static void ApplyUpgradeRecord(BundleVersion& list, const char* key, const std::string& bundle,
                                 const std::string& hash);
  static void RunTask(engine::Task task);
  static engine::Task PingTask(PingCallback onComplete);
  static inline ForceRun m_forceRun;
  static inline RequestList m_unqueued;
  static inline std::shared_ptr<engine::AssetBundle> m_upgradeManifestBundle;
  static inline bool m_lookupsInstalled = false;
  static inline std::vector<std::string> m_textsReadAhead;
  static std::shared_ptr<const nlohmann::json> TakeParsedText(const std::string& assetName);
};

}  // namespace lk
