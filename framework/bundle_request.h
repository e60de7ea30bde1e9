// One attempt to obtain one asset bundle: load it from the built-in asset folder, from the download
// cache or from a content server's release folder; fetch it into the cache without loading it; or
// fetch a new version for a hot or forced content upgrade. A request queues itself when made; the
// bundle manager's per-frame pass sends it, advances it (ten per queue per frame), retries it on
// the same server and then on the backups, and reports completion and failure.
//
// Game code sets a request up through IBundleRequestAction (fluent, then Start in the same frame)
// and sees it through IBundleRequestState in every callback and event.
#pragma once
#include <any>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "framework/bundle_structure.h"

namespace lk {

class BundleFetch;
class IBundleRequestState;

// Where a bundle comes from and what a request does with it (BundleRequest::State).
enum class BundleState : int32_t {
  CacheLoad = 0,
  HotUpgrade = 1,
  Local = 2,
  RemoteLoad = 3,
  ForceUpgrade = 4,
  Download = 5
};
const char* BundleStateName(BundleState state);

using BundleCallback = std::function<void(IBundleRequestState&)>;

class IBundleRequestAction {
 public:
  virtual ~IBundleRequestAction() = default;
  virtual IBundleRequestAction& OnCondition(std::function<bool()> condition) = 0;
  virtual IBundleRequestAction& OnComplete(BundleCallback callback) = 0;
  virtual IBundleRequestAction& OnStart(BundleCallback callback) = 0;
  virtual IBundleRequestAction& OnProgressChange(BundleCallback callback) = 0;
  virtual IBundleRequestAction& SetTag(std::any tag) = 0;
  virtual IBundleRequestAction& SetGroup(std::string group) = 0;
  virtual void Update() = 0;
  virtual void Start() = 0;
  // Runs once when the request fails for good (all servers tried, or the bundle is missing), so
  // a caller never waits for a completion that will not come. Carried to retries like OnComplete.
  virtual IBundleRequestAction& OnFailed(BundleCallback callback) = 0;
};

class IBundleRequestState {
 public:
  virtual ~IBundleRequestState() = default;
  virtual float GetProgress() const = 0;
  virtual const std::any& GetTag() const = 0;
  virtual const std::string& GetGroup() const = 0;
  virtual BundleState GetState() const = 0;
  virtual const std::string& GetBundleName() const = 0;
  virtual bool IsComplete() const = 0;
  virtual bool IsDownloading() const = 0;
  virtual uint64_t GetSize() const = 0;
  virtual uint64_t GetDownloadedSize() const = 0;
  virtual const std::string& GetUrl() const = 0;
};

class BundleRequest : public IBundleRequestAction,
                      public IBundleRequestState,
                      public std::enable_shared_from_this<BundleRequest> {
 public:
  using State = BundleState;

  // Queues the request (download queue for HotUpgrade and Download, load queue otherwise) and
  // copies the manager's backup servers. Requests are always held by shared_ptr.
  static std::shared_ptr<BundleRequest> Create(std::string bundle, std::string url, std::string hash, State state,
                                               bool autoLoadAtlas);
  // A request that is never queued (the manager's EmptyRequest, refused loads).
  static std::shared_ptr<BundleRequest> CreateUnqueued(std::string bundle, State state);
  // A second load of a bundle already loaded or queued: it answers at Start when the bundle is
  // in, or when the queued load ends, with that load's result.
  static std::shared_ptr<BundleRequest> CreateJoined(std::string bundle);
  ~BundleRequest() override;

  IBundleRequestAction& OnCondition(std::function<bool()> condition) override;
  IBundleRequestAction& OnComplete(BundleCallback callback) override;
  IBundleRequestAction& OnStart(BundleCallback callback) override;
  IBundleRequestAction& OnProgressChange(BundleCallback callback) override;
  IBundleRequestAction& SetTag(std::any tag) override;
  IBundleRequestAction& SetGroup(std::string group) override;
  void Update() override;
  void Start() override;
  IBundleRequestAction& OnFailed(BundleCallback callback) override;

  float GetProgress() const override { return m_loadingProgress; }
  const std::any& GetTag() const override { return m_tag; }
  const std::string& GetGroup() const override { return m_group; }
  State GetState() const override { return m_state; }
  const std::string& GetBundleName() const override { return m_bundleName; }
  bool IsComplete() const override { return m_isWebComplete && m_callComplete; }
  bool IsDownloading() const override { return m_isDownloading; }
  uint64_t GetSize() const override { return m_bundleConfig ? m_bundleConfig->fileSize : 0; }
  uint64_t GetDownloadedSize() const override { return m_downloadedSize; }
  const std::string& GetUrl() const override { return m_url; }
  bool HasSendRequest() const { return m_hasSendRequest; }

  // Steps of the manager's pass.
  void SendRequest();
  void OnErrorRetry();
  bool ChangeUrlToBackUpServer();
  void OnBundle404();
  int32_t RetryCount() const { return m_retryCount; }
  bool Is404() const { return m_is404; }

  // Runs the failure callback once (a request that ended for good).
  void NotifyFailed();
  // Ends a joined request with the result of the load it waited for.
  void AnswerJoined(bool loaded);

 private:
  void StartFreshLoad();
  friend class GameBundleManager;
  BundleRequest() = default;
  void OnDownloadComplete(BundleFetch& op);
  void OnCacheComplete(BundleFetch& op);
  void OnLocalComplete(BundleFetch& op);
  // Registers the bundle the operation obtained; false (and the missing mark) when there is none.
  bool Register(BundleFetch& op);
  void Fail(const std::string& error);
  std::shared_ptr<BundleRequest> MakeRetry(const std::string& url);

  int32_t m_retryCount = 0;
  std::string m_bundleName;
  std::shared_ptr<BundleFetch> m_request;
  BundleCallback m_completeCallback;
  BundleCallback m_progressCallback;
  std::string m_url;
  std::string m_hash;
  BundleCallback m_startCallback;
  std::function<bool()> m_condition;
  State m_state = State::Local;
  float m_loadingProgress = 0;
  bool m_callComplete = false;
  bool m_isDownloading = false;
  bool m_autoLoadAtlas = false;
  std::any m_tag;
  bool m_hasLoad = false;
  bool m_isRequestComplete = false;
  bool m_isWebComplete = false;
  uint64_t m_downloadedSize = 0;
  std::optional<BundleStructure::Bundle> m_bundleConfig;
  bool m_is404 = false;
  bool m_hasSendRequest = false;
  bool m_errorHappened = false;
  std::string m_group;
  std::shared_ptr<std::vector<std::string>> m_standbyUrls;
  BundleCallback m_failedCallback;
  bool m_queued = false;
  bool m_joined = false;
};

// A bundle taken as loaded without loading anything (editor mode).
class TestBundleRequestState : public IBundleRequestState {
 public:
  explicit TestBundleRequestState(std::string bundle) : m_bundle(std::move(bundle)) {}
  float GetProgress() const override { return 1; }
  const std::any& GetTag() const override;
  const std::string& GetGroup() const override;
  BundleState GetState() const override { return BundleState::Local; }
  const std::string& GetBundleName() const override { return m_bundle; }
  bool IsComplete() const override { return true; }
  bool IsDownloading() const override { return false; }
  uint64_t GetSize() const override { return 1; }
  uint64_t GetDownloadedSize() const override { return 1; }
  const std::string& GetUrl() const override;

 private:
  std::string m_bundle;
};

}  // namespace lk
