/*
 * Carries one bundle load from Start to its answer. SendRequest picks a fetch by state, and the
 * fetch's completion handler registers the bundle or notes the error. Update then reports progress
 * and, on a later pass, runs the complete callback or puts the request in the retry queue.
 * OnErrorRetry doesn't reuse a failed request but starts a successor with the same callbacks.
 * Three flags mark the way and are set in this order: m_isRequestComplete, m_isWebComplete,
 * m_callComplete. A joined request fetches nothing and is answered through AnswerJoined.
 */
#include "framework/bundle_request.h"

#include <algorithm>

#include "engine/bundle_cache.h"
#include "engine/clock.h"
#include "engine/worker.h"
#include "framework/app.h"
#include "framework/bundle_check.h"
#include "framework/bundle_fetch.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"

namespace lk {

namespace {
constexpr const char* kTag = "GameBundleManager";
// Past the last retry: a failed request with this count goes to no retry queue.
constexpr int32_t kNoMoreRetries = 4;

float Lerp(float a, float b, float t) { return a + (b - a) * t; }

// The catalogue entry of a bundle; the catalogue being unreadable is reported once by the
// catalogue itself and counts as "no entry" here.
std::optional<BundleStructure::Bundle> CatalogueEntry(const std::string& bundle) {
  try {
    // Copied out, so the request doesn't depend on the catalogue's storage afterwards.
    if (const auto* b = BundleStructure::Instance().Find(bundle)) return *b;
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
  }
  return std::nullopt;
}

// Falls back to the bundle name when the package name can't be worked out, so an address can still
// be built.
std::string PackageName(const std::string& bundle) {
  try {
    return BundleStructure::GetBundlePackageName(bundle);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
    return bundle;
  }
}
}  // namespace

// The switch has no default label, so a compiler that checks enum switches can point out a new
// state. "Unknown" answers values outside the enum.
const char* BundleStateName(BundleState state) {
  switch (state) {
    case BundleState::CacheLoad:
      return "CacheLoad";
    case BundleState::HotUpgrade:
      return "HotUpgrade";
    case BundleState::Local:
      return "Local";
    case BundleState::RemoteLoad:
      return "RemoteLoad";
    case BundleState::ForceUpgrade:
      return "ForceUpgrade";
    case BundleState::Download:
      return "Download";
  }
  return "Unknown";
}

// The state picks the queue: HotUpgrade and Download wait with the downloads, the others,
// ForceUpgrade included, with the loads. The request is queued at once, before Start is called.
std::shared_ptr<BundleRequest> BundleRequest::Create(std::string bundle, std::string url, std::string hash, State state,
                                                     bool autoLoadAtlas) {
  std::shared_ptr<BundleRequest> r(new BundleRequest());
  r->m_bundleName = std::move(bundle);
  r->m_url = std::move(url);
  r->m_hash = std::move(hash);
  r->m_state = state;
  r->m_autoLoadAtlas = autoLoadAtlas;
  // A copy of the backup list, because ChangeUrlToBackUpServer removes entries as it uses them and
  // the manager's own list has to stay whole.
  r->m_standbyUrls = std::make_shared<std::vector<std::string>>(GameBundleManager::m_backupUrls);
  r->m_queued = true;
  if (state == State::HotUpgrade || state == State::Download)
    GameBundleManager::m_downloadingRequests.push_back(r);
  else
    GameBundleManager::m_loadingRequests.push_back(r);
  return r;
}

// Leaves m_queued false, which makes Start report failure straight away. The backup list is empty,
// as there is no fetch to redirect.
std::shared_ptr<BundleRequest> BundleRequest::CreateUnqueued(std::string bundle, State state) {
  std::shared_ptr<BundleRequest> r(new BundleRequest());
  r->m_bundleName = std::move(bundle);
  r->m_state = state;
  r->m_standbyUrls = std::make_shared<std::vector<std::string>>();
  return r;
}

// Start tests m_joined before m_queued, so this request waits for the load already under way
// instead of failing like other unqueued ones.
std::shared_ptr<BundleRequest> BundleRequest::CreateJoined(std::string bundle) {
  auto r = CreateUnqueued(std::move(bundle), State::Local);
  r->m_joined = true;
  return r;
}

BundleRequest::~BundleRequest() = default;

// Like the setters below, this ignores its argument when the request has no bundle name. Start
// returns early for such a request too, so a call chain on it has no effect.
IBundleRequestAction& BundleRequest::OnCondition(std::function<bool()> condition) {
  if (!m_bundleName.empty()) m_condition = std::move(condition);
  return *this;
}
IBundleRequestAction& BundleRequest::OnComplete(BundleCallback callback) {
  if (!m_bundleName.empty()) m_completeCallback = std::move(callback);
  return *this;
}
IBundleRequestAction& BundleRequest::OnStart(BundleCallback callback) {
  if (!m_bundleName.empty()) m_startCallback = std::move(callback);
  return *this;
}
IBundleRequestAction& BundleRequest::OnProgressChange(BundleCallback callback) {
  if (!m_bundleName.empty()) m_progressCallback = std::move(callback);
  return *this;
}
IBundleRequestAction& BundleRequest::SetTag(std::any tag) {
  if (!m_bundleName.empty()) m_tag = std::move(tag);
  return *this;
}
IBundleRequestAction& BundleRequest::SetGroup(std::string group) {
  if (!m_bundleName.empty()) m_group = std::move(group);
  return *this;
}
IBundleRequestAction& BundleRequest::OnFailed(BundleCallback callback) {
  if (!m_bundleName.empty()) m_failedCallback = std::move(callback);
  return *this;
}

// A new load of the same bundle that answers this request's callbacks.
void BundleRequest::StartFreshLoad() {
  // The callbacks are copied, not moved, so this request still has them. The start and progress
  // callbacks are not passed on and don't run for the new load.
  GameBundleManager::LoadBundle(m_bundleName, true)
      .OnComplete(m_completeCallback)
      .OnFailed(m_failedCallback)
      .SetGroup(m_group)
      .SetTag(m_tag)
      .Start();
}

// Runs once, as m_hasLoad turns later calls away. It sends nothing itself: for a queued request it
// looks up the catalogue entry, tests the condition and runs the start callback, while the fetch
// belongs to SendRequest.
void BundleRequest::Start() {
  if (m_bundleName.empty() || m_hasLoad) return;
  m_hasLoad = true;
  auto self = shared_from_this();  // a false condition drops the queue's hold on this request
  if (m_joined) {
    SafeCall::Call(m_startCallback, *this);
    // The load may have finished between the join and this call. Then no later answer would come,
    // so it is given here.
    if (GameBundleManager::m_loadedBundles.count(m_bundleName)) {
      AnswerJoined(true);
    } else if (GameBundleManager::QueueHolds(GameBundleManager::m_loadingRequests, m_bundleName)) {
      GameBundleManager::m_joinedRequests.push_back(self);
    } else {
      // The load it joined went away between the call and Start (unloaded): a fresh load answers.
      StartFreshLoad();
    }
    return;
  }
  if (!m_queued) {
    // A load the manager refused for want of a version record: the caller learns at once.
    SafeCall::Call(m_startCallback, *this);
    NotifyFailed();
    return;
  }
  m_bundleConfig = CatalogueEntry(m_bundleName);
  if (!m_bundleConfig) GameDebug::LogError(kTag, "LoadFromWebRequest buildBundle is null:" + m_bundleName);
  if (m_condition && !m_condition()) {
    GameBundleManager::RemoveFromQueue(
        m_state == State::Download ? GameBundleManager::m_downloadingRequests : GameBundleManager::m_loadingRequests,
        m_bundleName);
    // Requests that joined this load would otherwise wait for an answer that no longer comes. This
    // request itself ends without its complete or failed callback.
    GameBundleManager::AnswerJoined(m_bundleName);
    return;
  }
  SafeCall::Call(m_startCallback, *this);
}

void BundleRequest::SendRequest() {
  if (m_hasSendRequest) return;
  m_hasSendRequest = true;
  // Covers a request that is sent before Start. After Start the lookup has already been made, and
  // a missing entry already logged.
  if (!m_hasLoad && !m_bundleConfig) m_bundleConfig = CatalogueEntry(m_bundleName);
  // The request owns the fetch, so a strong pointer in the fetch's handler would make the two keep
  // each other alive. If the request is gone when the fetch ends, the result is ignored.
  std::weak_ptr<BundleRequest> weak = weak_from_this();
  auto onDownload = [weak](BundleFetch& op) {
    if (auto r = weak.lock()) r->OnDownloadComplete(op);
  };
  auto download = [&] {
    m_isDownloading = true;
    m_request = BundleFetch::Download(m_url, m_hash);
    m_request->SetCompleted(onDownload);
  };
  switch (m_state) {
    case State::Download:
      GameDebug::Log(kTag, "Try PreloadBundle:" + m_bundleName + " hash:" + m_hash);
      download();
      // The fetch is already running, so the listener gets no continuation. In OnBundle404 it gets
      // one, and there the request starts only when the listener calls it.
      if (!GameBundleManager::OnBeforeDownload.Empty()) GameBundleManager::OnBeforeDownload.Invoke(*this, nullptr);
      break;
    case State::Local:
      if (m_bundleConfig && m_bundleConfig->local) {
        m_url = GameBundleManager::GetBundlePath(PackageName(m_bundleName));
        m_request = BundleFetch::LoadFile(m_url, m_hash);
        m_request->SetCompleted([weak](BundleFetch& op) {
          if (auto r = weak.lock()) r->OnLocalComplete(op);
        });
      } else {
        // The state has to change before the download ends: OnDownloadComplete registers a bundle
        // only for RemoteLoad, so under Local the bytes would arrive and the bundle would stay
        // unloaded.
        m_state = State::RemoteLoad;
        m_url = GameBundleManager::ReleaseAddress(m_bundleName);
        GameDebug::Log(kTag, m_url);
        download();
      }
      break;
    case State::CacheLoad:
      if (GameBundleManager::Cache().IsCached(m_url, m_hash)) {
        m_request = BundleFetch::CacheRead(m_url, m_hash);
        m_request->SetCompleted([weak](BundleFetch& op) {
          if (auto r = weak.lock()) r->OnCacheComplete(op);
        });
      } else {
        // Not in the cache, so the same address is fetched from the server. The new state makes
        // the completion register the bundle and makes a missing file count as a server failure.
        m_state = State::RemoteLoad;
        download();
      }
      break;
    case State::HotUpgrade:
    case State::RemoteLoad:
    case State::ForceUpgrade:
      download();
      break;
  }
}

// Works in two stages. Passes up to the end of the fetch report progress and return, and the
// callbacks come on a later pass, so listeners see the final progress value first.
void BundleRequest::Update() {
  if (!m_isWebComplete) {
    if (!m_request) return;  // not sent yet
    const float t = std::clamp(engine::Clock::Get().DeltaTime(), 0.0f, 1.0f);
    const uint64_t size = GetSize();
    if (m_state == State::Local) {
      // A size of 0 would divide by zero, so progress then waits for the end of the fetch.
      if (m_loadingProgress < 1 && size > 0) {
        const float engineProgress = m_request->progress();
        // Moves part of the way to the engine's figure, by the frame time in seconds. With size
        // 1000, m_downloadedSize 250, engine progress 0.5 and a frame of 0.5 s, the value is 375 /
        // 1000 = 0.375, and m_downloadedSize then becomes 500.
        m_loadingProgress = Lerp(static_cast<float>(m_downloadedSize), engineProgress * static_cast<float>(size), t) /
                            static_cast<float>(size);
        m_downloadedSize = static_cast<uint64_t>(static_cast<double>(size) * engineProgress);
      }
    } else {
      const uint64_t received = m_request->downloadedBytes();
      if (size > 0 && m_downloadedSize < size && m_downloadedSize < received)
        m_loadingProgress =
            Lerp(static_cast<float>(m_downloadedSize), static_cast<float>(received), t) / static_cast<float>(size);
      m_downloadedSize = received;
    }
    // Both tests are needed: the fetch counts as done before its handler runs, and the handler
    // sets m_isRequestComplete last, when the error flags are final.
    if (m_request->IsDone() && m_isRequestComplete) {
      if (m_errorHappened) {
        m_loadingProgress = 0;
      } else {
        m_loadingProgress = 1;
        m_downloadedSize = size;
      }
      m_isWebComplete = true;
    }
    GameBundleManager::RaiseProgress(*this);
    if (m_progressCallback) m_progressCallback(*this);
    return;
  }
  if (m_callComplete) return;
  // Loaded, but its atlases are still decoding (a few per pass): complete when they are ready.
  if (!m_errorHappened && !m_is404 && GameBundleManager::HasPendingAtlases(m_bundleName)) return;
  // A real-time run also lets the big templates and records parse first, so whoever the
  // completion lets in takes them without waiting for a worker.
  if (!m_errorHappened && !m_is404 && !engine::Worker::LateAnswersWait() &&
      !GameBundleManager::ParsesReady(m_bundleName))
    return;
  // Set before any callback runs, so an Update call made from inside one returns early.
  m_callComplete = true;
  if (m_state != State::Local) {
    // The status has to be read before the fetch is released below. A 404 turns a plain download
    // error into a missing bundle, which OnErrorRetry handles without repeating the address.
    if (m_request && m_request->HasError() && !m_is404 && m_request->responseCode() == 404) m_is404 = true;
    m_request.reset();
  }
  if (!m_errorHappened && !m_is404) {
    if (!App::IsEditorMode()) GameBundleManager::OnBundleComplete.Invoke(*this);
    // Dropped before the complete callback runs, so one request can't answer both ways.
    m_failedCallback = nullptr;
    SafeCall::Call(m_completeCallback, *this);
    GameBundleManager::AnswerJoined(m_bundleName);
    return;
  }
  // A count of 3 still goes to the retry queue, where OnErrorRetry turns to a backup server. The
  // count of 4 set for an unreadable upgrade stops here. A bundle already waiting for a retry is
  // not queued again.
  if (m_retryCount > 3 || GameBundleManager::QueueHolds(GameBundleManager::m_errorRetryRequests, m_bundleName)) return;
  GameBundleManager::m_errorRetryRequests.push_back(shared_from_this());
}

void BundleRequest::OnDownloadComplete(BundleFetch& op) {
  // Only upgrades are read through asset by asset. Other downloads rely on the hash check made by
  // the fetch.
  const bool upgrade = m_state == State::HotUpgrade || m_state == State::ForceUpgrade;
  if (!op.HasError() && upgrade && op.bundle()) {
    // A new version that opens but does not read would break every start that loads it: it goes
    // from the cache, the version in use stays, and the record stays for the next start to fetch.
    if (const std::string why = UnreadableBundleContent(*op.bundle()); !why.empty()) {
      GameDebug::LogError(kTag, "the downloaded version " + m_hash + " of " + m_bundleName + " does not read (" + why +
                                    "): dropped, the version in use stays");
      engine::BundleCache::Remove(m_url, m_hash);
      Fail("download error:" + m_url + "  the downloaded version does not read");
      // Update still makes its closing passes for this request. It is added to the failed ones
      // here, and the retry count set below keeps those passes from queueing it again.
      m_isRequestComplete = true;
      // Fetched again now it would bring the same bytes: it fails for this start at once.
      m_retryCount = kNoMoreRetries;
      GameBundleManager::OnBundleErrorHappen.Invoke(*this);
      GameBundleManager::AddFailed(shared_from_this());
      return;
    }
  }
  if (!op.HasError()) {
    GameBundleManager::RecordCached(m_bundleName, m_hash, m_url);
    // Only RemoteLoad puts the bundle in use at this point. An upgrade is handed to the manager,
    // and a Download just fills the cache.
    switch (m_state) {
      case State::HotUpgrade:
      case State::ForceUpgrade:
        GameBundleManager::OnUpgradeDownloaded(*this);
        break;
      case State::RemoteLoad:
        if (Register(op))
          GameDebug::Log(kTag, "<color=green>donwload and load release asset:" + m_bundleName + "</color> finished!");
        break;
      case State::Download:
        GameDebug::Log(kTag, "JustDownload Completed:" + m_bundleName);
        break;
      default:
        break;
    }
  } else {
    Fail("download error:" + m_url + "  " + op.error());
  }
  m_isRequestComplete = true;
}

void BundleRequest::OnCacheComplete(BundleFetch& op) {
  if (!op.HasError()) {
    GameDebug::Log(kTag, "cache asset:<color=orange>" + m_bundleName + "</color> loaded!");
    // A cached copy that doesn't open arrives without an error, so it is Register that notices the
    // null bundle and turns the request towards the server.
    Register(op);
  } else {
    Fail("cache error:" + m_url + "  " + op.error());
  }
  m_isRequestComplete = true;
}

void BundleRequest::OnLocalComplete(BundleFetch& op) {
  const bool hadBundle = op.bundle() != nullptr;
  Register(op);
  // A missing bundle sets two flags: m_is404 in Register and m_errorHappened here. Progress drops
  // to 0, and OnErrorRetry goes to OnBundle404 without counting retries.
  if (!hadBundle)
    Fail("local load error " + m_bundleName);
  else
    GameDebug::Log(kTag, "local asset:<color=green>" + m_bundleName + "</color> loaded!");
  m_isRequestComplete = true;
}

void BundleRequest::Fail(const std::string& error) {
  GameBundleManager::LogInnerError(error);
  m_errorHappened = true;
}

bool BundleRequest::Register(BundleFetch& op) {
  if (!op.bundle()) {
    // Nothing opened (a damaged cached copy, an unreadable built-in file): no version of it is
    // trusted any more, and the bundle goes to a fresh load of this build's copy from the server.
    // A server load that did not open ends as missing instead, or it would be fetched forever.
    std::string package = PackageName(m_bundleName);
    // Cache files are named after the last segment, so "ui/shop" is cleared as "shop".
    if (auto slash = package.rfind('/'); slash != std::string::npos) package = package.substr(slash + 1);
    GameBundleManager::Cache().ClearBundleCache(package);
    m_is404 = true;
    // OnBundle404 acts on this state. Local creates a RemoteLoad request, and a RemoteLoad that
    // doesn't open either is reported as failed, so the chain ends after one server load.
    if (m_state != State::RemoteLoad) m_state = State::Local;
    return false;
  }
  return GameBundleManager::RegisterBundle(*this, op.bundle());
}

// A new request is needed because this one's sent and completed flags are used up. The backup list
// is shared, not copied, so a server tried by one attempt is not tried again by the next. The
// condition, the start and progress callbacks and the group are not carried over.
std::shared_ptr<BundleRequest> BundleRequest::MakeRetry(const std::string& url) {
  auto r = Create(m_bundleName, url, m_hash, m_state, m_autoLoadAtlas);
  r->m_completeCallback = m_completeCallback;
  r->m_failedCallback = m_failedCallback;
  r->m_tag = m_tag;
  r->m_standbyUrls = m_standbyUrls;
  return r;
}

void BundleRequest::OnErrorRetry() {
  auto self = shared_from_this();
  if (m_is404) {
    OnBundle404();
    return;
  }
  // The first address gets four attempts, with counts 0, 1, 2 and 3. When the one with count 3
  // fails, the next backup server takes over.
  if (m_retryCount <= 2) {
    auto r = MakeRetry(m_url);
    ++m_retryCount;
    r->m_retryCount = m_retryCount;
    r->Start();
    return;
  }
  if (!ChangeUrlToBackUpServer()) {
    GameDebug::LogError(kTag, "auto retry faile!" + m_bundleName + " state:" + BundleStateName(m_state));
    GameBundleManager::OnBundleErrorHappen.Invoke(*this);
    GameBundleManager::AddFailed(self);
    return;
  }
  // The successor starts at count 1, so each backup server gets three attempts: 1, 2 and 3.
  m_retryCount = 0;
  auto r = MakeRetry(m_url);
  ++m_retryCount;
  r->m_retryCount = m_retryCount;
  r->Start();
}

// Uses up the first backup server and rewrites m_url, or returns false when none is left. Upgrades
// sit directly in their folder, while other bundles have the build number in between: for build 12
// and package "ui" the address ends in "12/ui".
bool BundleRequest::ChangeUrlToBackUpServer() {
  if (!m_standbyUrls || m_standbyUrls->empty()) return false;
  const std::string base = m_standbyUrls->front();
  GameDebug::LogError(kTag, "bundle " + m_bundleName + " change cdn to:" + base);
  m_standbyUrls->erase(m_standbyUrls->begin());
  const std::string package = PackageName(m_bundleName);
  const auto type = GameBundleManager::m_remoteServerType;
  if (m_state == State::HotUpgrade || m_state == State::ForceUpgrade)
    m_url = GameBundleManager::UpgradeFolder(type, base) + package;
  else
    m_url = GameBundleManager::ReleaseFolder(type, base) + std::to_string(App::BuildVersionNum()) + "/" + package;
  return true;
}

void BundleRequest::OnBundle404() {
  auto self = shared_from_this();
  auto failed = [&](const std::string& line) {
    GameDebug::LogError(kTag, line + m_bundleName);
    GameBundleManager::OnBundleErrorHappen.Invoke(*this);
    GameBundleManager::AddFailed(self);
  };
  auto loadPresent = [&](GameBundleManager::BundleVersion& list, const char* key) {
    // The record of the missing version is removed and saved before the fresh load starts, so that
    // load, and the next run, no longer find it.
    list.RemoveHash(m_hash);
    list.Save(key);
    StartFreshLoad();
  };
  switch (m_state) {
    case State::CacheLoad:
      failed("Cache load error! Cache not found bundle:");
      break;
    case State::RemoteLoad:
      failed("Remote load error! Server not found bundle:");
      break;
    case State::Download:
      failed("Download error! Server not found bundle:");
      break;
    case State::HotUpgrade:
      loadPresent(GameBundleManager::m_hotUpgradeBundlesVersions, "UpgradeBundleVersions");
      break;
    case State::ForceUpgrade:
      loadPresent(GameBundleManager::m_forceUpgradeBundlesVersions, "ForceBundleVersions");
      break;
    case State::Local: {
      const std::string address = GameBundleManager::ReleaseAddress(m_bundleName);
      GameDebug::Log(kTag, "Load from server：<color=green>" + address + "</color>");
      // A bundle known only from the cache list has no local record: its own version is the one
      // to fetch, so the download is still checked against a known hash.
      const auto* local = GameBundleManager::m_localBundleVersions.Find(m_bundleName);
      // Made with Create, not MakeRetry, so the new request begins with a retry count of 0 and a
      // full backup list.
      auto r = Create(m_bundleName, address, local ? local->hash128 : m_hash, State::RemoteLoad, m_autoLoadAtlas);
      r->m_completeCallback = m_completeCallback;
      r->m_failedCallback = m_failedCallback;
      r->m_tag = m_tag;
      if (!GameBundleManager::OnBeforeDownload.Empty()) {
        // The queue already holds the new request, so the listener's continuation needs only a
        // weak pointer. If the request has been dropped by the time it is called, nothing starts.
        std::weak_ptr<BundleRequest> weak = r;
        GameBundleManager::OnBeforeDownload.Invoke(*r, [weak] {
          if (auto q = weak.lock()) q->Start();
        });
      } else {
        r->Start();
      }
      break;
    }
  }
}

void BundleRequest::NotifyFailed() {
  // Dropped first, so the complete callback can't follow a failure.
  m_completeCallback = nullptr;
  SafeCall::Call(m_failedCallback, *this);
}

void BundleRequest::AnswerJoined(bool loaded) {
  // Set before either callback runs, so the request already reads as finished inside it and Update
  // has nothing left to do.
  m_isWebComplete = m_isRequestComplete = m_callComplete = true;
  if (!loaded) {
    NotifyFailed();
    return;
  }
  m_loadingProgress = 1;
  m_failedCallback = nullptr;
  SafeCall::Call(m_completeCallback, *this);
}

const std::any& TestBundleRequestState::GetTag() const {
  // Static, because the getter returns a reference that has to stay valid after the call. The two
  // getters below do the same.
  static const std::any none;
  return none;
}
const std::string& TestBundleRequestState::GetGroup() const {
  static const std::string none;
  return none;
}
const std::string& TestBundleRequestState::GetUrl() const {
  static const std::string none;
  return none;
}

}  // namespace lk
