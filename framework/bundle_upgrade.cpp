// Content upgrades: server addresses, the version lists kept on the device, the version check
// against the server's upgrade folder, hot and forced upgrades, and the server health check.
#include <algorithm>

#include "engine/bundle_cache.h"
#include "engine/clock.h"
#include "engine/log.h"
#include "engine/prefs.h"
#include "framework/app.h"
#include "framework/bundle_check.h"
#include "framework/game_bundle_manager.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {
constexpr const char* kTag = "GameBundleManager";
constexpr const char* kLocalVersions = "LocalBundleVersions";
constexpr const char* kServerVersions = "ServerBundleVersions";
constexpr const char* kHotVersions = "UpgradeBundleVersions";
constexpr const char* kForceVersions = "ForceBundleVersions";
constexpr const char* kVersionNum = "LocalBundleVersionNum";
// Must stay the same text as kStructureVersionKey in bundle_structure.cpp, which deletes this key
// when it drops an unusable catalogue.
constexpr const char* kStructureVersionNum = "LocalBundleStructureVersionNum";
constexpr const char* kAgree = "Bundle_AgreeUpgrade";

// Reading the catalogue can throw when the built-in resource is missing. The plain bundle name is
// used then, so cache upkeep and address building carry on.
std::string Package(const std::string& bundle) {
  try {
    return BundleStructure::GetBundlePackageName(bundle);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
    return bundle;
  }
}

// The request is already sent when it is returned; callers co_await it and then look at its
// result.
std::shared_ptr<engine::WebRequest> Get(const std::string& url) {
  auto req = engine::WebRequest::Get(url);
  req->SendWebRequest();
  return req;
}

bool IsJsonSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }
}  // namespace

// The result ends in '/', so a file name can be appended directly: base "B" gives
// "B/test/android/" for Test. Local ignores the base and gives a relative folder.
std::string GameBundleManager::ReleaseFolder(RemoteServerType type, const std::string& base) {
  switch (type) {
    case RemoteServerType::Release:
      return base + "/release/android/";
    case RemoteServerType::Test:
      return base + "/test/android/";
    case RemoteServerType::Local:
      break;
  }
  return "android/";
}

std::string GameBundleManager::UpgradeFolder(RemoteServerType type, const std::string& base) {
  switch (type) {
    case RemoteServerType::Release:
      return base + "/upgrade/android/";
    case RemoteServerType::Test:
      return base + "/upgradetest/android/";
    case RemoteServerType::Local:
      break;
  }
  return "android/";
}

// Checks the shape only, before the real parse: the trimmed text must start and end with a
// matching pair of brackets and hold no line break in between. "{\"a\":1}" with a newline after it
// passes, since the ends are trimmed; the same object spread over two lines is refused.
bool GameBundleManager::IsOneLineJson(std::string_view text) {
  size_t b = 0, e = text.size();
  while (b < e && IsJsonSpace(text[b])) ++b;
  while (e > b && IsJsonSpace(text[e - 1])) --e;
  // Also guards the reads below: for empty or blank text b equals e, and there is no first or last
  // character to look at.
  if (e - b < 2) return false;
  const char first = text[b], last = text[e - 1];
  if (!((first == '{' && last == '}') || (first == '[' && last == ']'))) return false;
  for (size_t i = b; i < e; ++i)
    if (text[i] == '\n' || text[i] == '\r') return false;
  return true;
}

void GameBundleManager::RunTask(engine::Task task) {
  // The application's task queue when one runs; tools and tests without one use the main runner.
  if (App::Instance)
    App::StartTaskWork(std::move(task));
  else
    engine::TaskRunner::Main().Start(std::move(task));
}

// A missing number reads as 0, so after a reset any server set numbered 1 or more counts as new.
int32_t GameBundleManager::LocalBundleVersionNum() { return engine::Prefs::Get().GetInt(kVersionNum, 0); }
int32_t GameBundleManager::LocalBundleStructureVersionNum() {
  return engine::Prefs::Get().GetInt(kStructureVersionNum, 0);
}
bool GameBundleManager::AgreeUpgrade() { return engine::Prefs::Get().GetInt(kAgree, 0) == 1; }
// The field and the preference change together; Init reads the field back from the preference at
// the next start.
void GameBundleManager::SetAgreeUpgrade(bool value) {
  agreeUpgrade = value;
  engine::Prefs::Get().SetInt(kAgree, value ? 1 : 0);
}

// ---- Init ------------------------------------------------------------------------------------

engine::Task GameBundleManager::Init(RemoteServerType serverType, std::string cdnurl,
                                     std::optional<std::vector<std::string>> backupUrls) {
  m_serverUrl = cdnurl;
  GameDebug::Log(kTag, "best url:" + cdnurl);
  // Without a value the present backup list stays; an empty vector replaces it with no backups.
  if (backupUrls) {
    m_backupUrls = *backupUrls;
    for (const auto& u : m_backupUrls) GameDebug::Log(kTag, "backup url:" + u);
  }
  m_remoteServerType = serverType;
  m_releaseUrl = ReleaseFolder(serverType, cdnurl);
  m_upgradeUrl = UpgradeFolder(serverType, cdnurl);
  InstallLookups();
  // From here on the game states load through this manager, and its queues tick in the frame loop.
  IStateBundleLoader::SetCurrent(&StateLoader());
  // Set only when nothing is installed yet, so a check function supplied earlier is kept.
  if (!App::DetectVersion) App::DetectVersion = [] { return DetectVersion(); };
  // Editor mode ends here with the addresses set but no version list loaded.
  if (App::IsEditorMode()) co_return;

  auto& prefs = engine::Prefs::Get();
  // After an app upgrade the lists and catalogue saved under the previous build are dropped.
  // Deleting the local list also makes its Load below fail, which sends Init to LoadLocalManifest
  // to rebuild it from the manifest this build ships.
  if (App::installState == App::InstallState::Upgrade) {
    for (const char* key : {kLocalVersions, kVersionNum, kHotVersions, kForceVersions, "UpgradedBundleStructure"})
      prefs.DeleteKey(key);
    SetAgreeUpgrade(false);
  } else if (BundleStructure::NeedClearLocalBundleVersion()) {
    prefs.DeleteKey(kLocalVersions);
    BundleStructure::SetNeedClearLocalBundleVersion(false);
  }
  // Both lists must be in memory before the version check or a forced upgrade runs, because the
  // Detect methods judge by these lists and not by the preferences.
  m_hotUpgradeBundlesVersions.Load(kHotVersions);
  m_forceUpgradeBundlesVersions.Load(kForceVersions);
  if (!m_localBundleVersions.Load(kLocalVersions))
    co_await LoadLocalManifest();
  else
    co_await RepairUnreachableLocalVersions();

  // Compares what was recorded as downloaded with the local list just settled. A record whose hash
  // differs from the local one is dropped: local "b2" against a cached "a1" removes "a1", while
  // equal hashes are left alone.
  if (prefs.HasKey(kServerVersions)) {
    m_cacheBundleVersions.Load(kServerVersions);
    for (const auto& local : m_localBundleVersions.values) {
      const auto* cached = m_cacheBundleVersions.Find(local.bundle);
      if (!cached || cached->hash128 == local.hash128) continue;
      // Copied first because `cached` points into the list that RemoveHash changes.
      const std::string stale = cached->hash128;
      m_cacheBundleVersions.RemoveHash(stale);
      m_cacheBundleVersions.Save(kServerVersions);
      Cache().ClearOtherCache(Package(local.bundle), local.hash128);
    }
  }
  // Read last, so that it sees the reset made above after an app upgrade.
  agreeUpgrade = prefs.GetInt(kAgree, 0) == 1;
}

engine::Task GameBundleManager::ReadBuiltinManifest(std::optional<engine::BundleManifest>& out) {
  // Emptied first, so every early way out leaves `out` without a value and callers need to test
  // only that.
  out.reset();
  const std::string path = GetBundlePath("Android");
  std::shared_ptr<engine::AssetBundle> bundle;
  // The built-in folder can be a web address, which needs a request; other paths are opened as
  // files.
  if (path.find("http") != std::string::npos) {
    auto req = Get(path);
    co_await req;
    if (req->result() != engine::WebResult::Success) {
      engine::Log::Error("下载Manifest错误： " + req->error());
      co_return;
    }
    bundle = engine::AssetBundle::LoadFromMemory(req->TakeBody(), {}, path);
  } else {
    auto op = engine::AssetBundle::LoadFromFileAsync(path);
    co_await op;
    bundle = op->bundle();
  }
  if (bundle) {
    out = bundle->LoadManifest();
    bundle->Unload();
  }
  // A failed download has already returned above, so damage is noted only when the bundle was
  // opened or its bytes arrived and still gave no manifest.
  if (!out) {
    GameDebug::LogError(kTag, "找不到 存储Manifest信息的 Bundle!");
    GameDebug::NoteDamage("the Manifest bundle Android does not read");
  }
}

engine::Task GameBundleManager::LoadLocalManifest() {
  if (!m_localBundleVersions.Empty()) co_return;
  std::optional<engine::BundleManifest> manifest;
  co_await ReadBuiltinManifest(manifest);
  // Nothing is saved without a manifest, so the stored list stays absent and the next Init tries
  // again.
  if (!manifest) co_return;
  // The catalogue decides which bundles get a record, and the manifest supplies hash and
  // dependencies. The address stays empty because these versions come with the app.
  for (const auto& entry : BundleStructure::Instance().Bunldes) {
    BundleVersionItem item{entry.name, manifest->GetAssetBundleHash(entry.name), "",
                           manifest->GetDirectDependencies(entry.name)};
    // A cache failure for one bundle is only logged; its record is still added, or the bundle
    // would be missing from the local list.
    try {
      if (!Cache().ClearOtherCache(Package(entry.name), item.hash128))
        GameDebug::LogError(" ", "删除Bundle缓存失败：" + entry.name + " the cache refused");
    } catch (const std::exception& e) {
      GameDebug::LogError(" ", "删除Bundle缓存失败：" + entry.name + " " + e.what());
    }
    m_localBundleVersions.values.push_back(std::move(item));
  }
  m_localBundleVersions.Save(kLocalVersions);
}

engine::Task GameBundleManager::RepairUnreachableLocalVersions() {
  // A store build always ships a new build number with new content, and the app-upgrade reset
  // above rebuilds the list then. Content replaced under the same number (a developer build, a
  // sideloaded copy) would otherwise leave records naming versions nothing can supply, and every
  // such bundle would fail to load for good. Only the app's own files are checked: a remote
  // built-in folder would cost a request on every launch.
  if (GetBundlePath("Android").find("http") != std::string::npos) co_return;
  std::optional<engine::BundleManifest> manifest;
  co_await ReadBuiltinManifest(manifest);
  if (!manifest) co_return;
  bool changed = false;
  for (auto& local : m_localBundleVersions.values) {
    const std::string shipped = manifest->GetAssetBundleHash(local.bundle);
    // No hash means the manifest cannot supply a replacement; an equal hash means the app itself
    // holds the recorded version.
    if (shipped.empty() || shipped == local.hash128) continue;
    if (Cache().IsCached(Package(local.bundle), local.hash128)) continue;  // a completed upgrade
    engine::Log::Warning("GameBundleManager: local version " + local.hash128 + " of " + local.bundle +
                         " is held neither by the app nor the download cache: using the app's " + shipped);
    // If the list says "b2", the app ships "a1" and the cache lacks "b2", the record goes back to
    // "a1". The dependencies must come from the same manifest as the hash, or the bundle would be
    // loaded with those of another version.
    local.hash128 = shipped;
    local.dependencies = manifest->GetDirectDependencies(local.bundle);
    changed = true;
  }
  if (changed) m_localBundleVersions.Save(kLocalVersions);
}

// ---- Version check -----------------------------------------------------------------------------

engine::Task GameBundleManager::DetectVersion() {
  if (App::IsEditorMode() || App::Net() == App::NetState::None) co_return;
  // Lives in this coroutine's frame, which stays alive across the co_await, so the reference
  // CheckVersion holds remains valid.
  bool comparing = false;
  engine::Task check = CheckVersion(comparing);
  co_await check;
  // Every way out but a new comparison picks up hot records left by an earlier run; the
  // comparison replaces the hot list and starts its own.
  if (!comparing) ResumeHotUpgrade();
}

engine::Task GameBundleManager::CheckVersion(bool& comparing) {
  auto req = Get(m_upgradeUrl + "upgrade_config.json");
  co_await req;
  if (req->result() != engine::WebResult::Success) {
    GameDebug::Log(kTag, "DetectVersion:" + req->error());
    OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
    co_return;
  }
  const std::string body(req->text());
  // An empty, malformed or unparsable answer ends the check without raising OnGetUpgradeResult, so
  // listeners cannot count on one event per check.
  if (body.empty()) co_return;
  if (!IsOneLineJson(body)) {
    GameDebug::LogError(kTag, "Asset bunble server config false! config text:" + body);
    co_return;
  }
  // Stays null when the parse throws, so a thrown error and an unreadable text meet in the one
  // test below.
  std::shared_ptr<BundleUpgradeConfig> config;
  try {
    config = KsJson::FromEngineJson<BundleUpgradeConfig>(body);
  } catch (const std::exception&) {
  }
  if (!config) {
    GameDebug::LogError(kTag, "Asset bunble server config error! config text:" + body);
    co_return;
  }
  const int32_t build = App::BuildVersionNum();
  GameDebug::Log(kTag, "App.BuildVersionNum:" + std::to_string(build) +
                           "minBuildVersion:" + std::to_string(config->minVersion) +
                           "maxBuildVersion:" + std::to_string(config->maxVersion) +
                           "ServerBundleVersion:" + std::to_string(config->upgradeVersion) +
                           "LocalBundleVersionNum:" + std::to_string(LocalBundleVersionNum()));
  // Both build limits are inclusive, and the content number must be strictly newer. With limits 10
  // to 20 and upgradeVersion 7, build 20 holding content 6 goes on, while build 21, or build 20
  // already holding content 7, stops here.
  if (build < config->minVersion || build > config->maxVersion || LocalBundleVersionNum() >= config->upgradeVersion) {
    OnGetUpgradeResult.Invoke(UpgradeResult::VersionNoMatch);
    co_return;
  }
  // A newer catalogue is handled alone: once stored, it ends this check without comparing bundles.
  // The content number has not moved, so a later check finds the catalogue up to date, passes this
  // block and compares.
  if (LocalBundleStructureVersionNum() < config->upgradeBundleStructureVersion) {
    auto structure = Get(m_upgradeUrl + "BundleStructure.json");
    co_await structure;
    std::string error = structure->error();
    const std::string text(structure->text());
    if (structure->result() == engine::WebResult::Success) {
      // A catalogue that cannot be used would break the next starts: it is not kept, and the next
      // check fetches it again.
      if (const std::string problem = CatalogueUpgradeProblem(text); !problem.empty()) {
        error = "BundleStructure.json cannot be used: " + problem;
        GameDebug::LogError(kTag, "DetectVersion: " + error);
      }
    }
    // Here `error` holds either the transport error or the reason the catalogue was refused; both
    // are reported as NetError and leave the preferences untouched.
    if (!error.empty() || structure->result() != engine::WebResult::Success) {
      GameDebug::Log(kTag, "DetectVersion:" + error);
      OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
      co_return;
    }
    // The three writes belong together: the number stops the same catalogue being fetched again,
    // the text is what Instance reads when it has no catalogue in memory, and the flag makes Init
    // rebuild the local list to match. The catalogue already in memory stays in use until then.
    engine::Prefs::Get().SetInt(kStructureVersionNum, config->upgradeBundleStructureVersion);
    BundleStructure::SetUpgradedBundleStructure(text);
    BundleStructure::SetNeedClearLocalBundleVersion(true);
    co_return;
  }
  // The content version moves only once the comparison has stored its lists (CompareToUpgradeBundle),
  // so a set whose manifest could not be fetched is compared again by the next check.
  comparing = true;
  CheckBundleUpgrade(*config);
}

// Returns without waiting for the comparison, which runs as a task of its own. The config is
// passed by value because the caller's copy is gone before the manifest arrives.
void GameBundleManager::CheckBundleUpgrade(BundleUpgradeConfig config) {
  GameDebug::Log(kTag, "CheckBundleUpgrade");
  RunTask(CompareManifestTask(std::move(config)));
}

engine::Task GameBundleManager::CompareManifestTask(BundleUpgradeConfig config) {
  GameDebug::Log(kTag, "StartCompareManifest");
  const std::string url = m_upgradeUrl + "Android";
  auto req = Get(url);
  co_await req;
  if (req->result() != engine::WebResult::Success) {
    GameDebug::Log(kTag, req->error() + ":" + url);
    OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
    // DetectVersion left the resuming of older hot records to the comparison, so each failure here
    // must do it; otherwise those records would wait for another check.
    ResumeHotUpgrade();
    co_return;
  }
  auto bundle = engine::AssetBundle::LoadFromMemory(req->TakeBody(), {}, url);
  std::optional<engine::BundleManifest> manifest;
  if (bundle) manifest = bundle->LoadManifest();
  // Up to this point neither the upgrade lists nor the content number has changed, so a failure
  // keeps the earlier records usable.
  if (!manifest) {
    GameDebug::LogError(kTag, "no manifest in " + url);
    OnGetUpgradeResult.Invoke(UpgradeResult::NetError);
    ResumeHotUpgrade();
    co_return;
  }
  // Keeps the manifest's bundle alive in the manager after this task ends.
  m_upgradeManifestBundle = bundle;
  CompareToUpgradeBundle(*manifest, config);
}

void GameBundleManager::CompareToUpgradeBundle(const engine::BundleManifest& serverMF,
                                               const BundleUpgradeConfig& config) {
  // Replaces a list with one record per configured name. The address is the upgrade folder plus
  // the package name, while the manifest is asked by the plain bundle name.
  auto fill = [&](BundleVersion& list, const std::vector<std::string>& names, const char* what, const char* key) {
    list.values.clear();
    for (const auto& name : names) {
      list.values.push_back(BundleVersionItem{name, serverMF.GetAssetBundleHash(name), m_upgradeUrl + Package(name),
                                              serverMF.GetDirectDependencies(name)});
      GameDebug::Log(kTag, std::string("<color=yellow>Need ") + what + " Upgrade " + name + " files!</color>");
    }
    if (!list.Empty()) list.Save(key);
  };
  fill(m_hotUpgradeBundlesVersions, config.upgradeBundles, "Hot", kHotVersions);
  fill(m_forceUpgradeBundlesVersions, config.forceBundles, "Force", kForceVersions);
  engine::Prefs::Get().SetInt(kVersionNum, config.upgradeVersion);
  const bool hot = !m_hotUpgradeBundlesVersions.Empty(), force = !m_forceUpgradeBundlesVersions.Empty();
  // Listeners hear the result before the downloads start. Hot upgrades start by themselves here,
  // but forced ones are only announced and wait for StartForceUpgrade. When both lists are empty
  // no event is raised.
  if (hot && force) {
    OnGetUpgradeResult.Invoke(UpgradeResult::ForceAndHotUpgrade);
    StartHotUpgrade();
  } else if (hot) {
    OnGetUpgradeResult.Invoke(UpgradeResult::HotUpgrade);
    StartHotUpgrade();
  } else if (force) {
    OnGetUpgradeResult.Invoke(UpgradeResult::ForceUpgrade);
  }
}

// ---- Hot and forced upgrades -----------------------------------------------------------------------

bool GameBundleManager::DetectHotUpgradeBundle() {
  return !App::IsEditorMode() && App::Net() != App::NetState::None && !m_hotUpgradeBundlesVersions.Empty();
}

bool GameBundleManager::DetectForceUpgrade() {
  return !App::IsEditorMode() && App::Net() != App::NetState::None && !m_forceUpgradeBundlesVersions.Empty();
}

void GameBundleManager::ResumeHotUpgrade() {
  if (!DetectHotUpgradeBundle()) return;
  // Records already on their way (a second check in the same run) are not fetched twice.
  for (const auto& r : m_hotUpgradeBundlesVersions.values)
    if (QueueHolds(m_downloadingRequests, r.bundle)) return;
  GameDebug::Log(kTag, "Resume Hot Upgrade: " + std::to_string(m_hotUpgradeBundlesVersions.values.size()) +
                           " bundles left by an earlier run");
  StartHotUpgrade();
}

engine::Task GameBundleManager::WaitForForceUpgradeNetState() {
  if (App::IsEditorMode() || m_forceUpgradeBundlesVersions.Empty()) co_return;
  // The deadline is fixed once and copied into the condition, so the wait ends when the network
  // state is known or after kNetStateWaitSeconds at the latest.
  const double until = engine::Clock::Get().UnscaledTime() + kNetStateWaitSeconds;
  engine::WaitUntil known{[until] { return !App::NetStatePending() || engine::Clock::Get().UnscaledTime() >= until; }};
  co_await known;
  // The task ends normally without a network too, so whoever awaits it has to look at the state
  // before starting the upgrade.
  if (App::Net() == App::NetState::None)
    GameDebug::Log(kTag, "no network for the forced upgrade of this start: it waits for the next one");
}

void GameBundleManager::StartHotUpgrade() {
  if (!DetectHotUpgradeBundle()) return;
  // A copy is walked because ApplyUpgradeRecord removes finished records from the live list.
  const auto records = m_hotUpgradeBundlesVersions.values;
  for (const auto& r : records)
    BundleRequest::Create(r.bundle, r.url, r.hash128, BundleState::HotUpgrade, false)->Start();
  OnHotUpgradeStart.Invoke();
}

// Gives the shared empty request when the bundle is already in the load queue, has no forced
// record or is in the cache, so callers can chain SetGroup and Start without a test.
IBundleRequestAction& GameBundleManager::ForceDownloadBundle(const std::string& bundleName) {
  if (QueueHolds(m_loadingRequests, bundleName)) return EmptyRequest();
  const auto* record = m_forceUpgradeBundlesVersions.Find(bundleName);
  if (!record || Cache().IsCached(record->url, record->hash128)) return EmptyRequest();
  // The reference outlives the temporary pointer because Create has put the request in the load
  // queue, which holds it.
  return *BundleRequest::Create(bundleName, record->url, record->hash128, BundleState::ForceUpgrade, false);
}

void GameBundleManager::StartForceUpgrade(std::function<void()> onComplete,
                                          std::function<void(const RequestList&)> onError) {
  // Callbacks are added even while a run is active, so a second caller shares the run in progress
  // and its result.
  if (onComplete) m_forceRun.onComplete.push_back(std::move(onComplete));
  if (onError) m_forceRun.onError.push_back(std::move(onError));
  // Taken before the flag is set: it tells the caller that opens the run, and so starts the
  // requests, from those that join it.
  const bool running = m_forceRun.active;
  m_forceRun.active = true;
  if (!running && DetectForceUpgrade()) {
    const auto records = m_forceUpgradeBundlesVersions.values;
    for (const auto& r : records) {
      if (!QueueHolds(m_loadingRequests, r.bundle) && Cache().IsCached(r.url, r.hash128)) {
        // Fetched by an earlier run: it counts as downloaded now.
        ForceDownloadComplete(r);
        continue;
      }
      ForceDownloadBundle(r.bundle).SetGroup("ForceUpgrade").Start();
    }
    OnForceUpgradeStart.Invoke();
  }
  // Ends the run at once when there is nothing to wait for: offline, no records, or all of them
  // cached. With three cached records, onComplete is called before this method returns. The whole
  // load queue is tested, so an ordinary load in it keeps the run open as well.
  if (!running && m_loadingRequests.empty()) FinishForceUpgradeRun();
}

// The path for a forced bundle that needs no request. The record must not be an element of the
// forced list, because ApplyUpgradeRecord removes that element while its name and hash are still
// in use; StartForceUpgrade passes one from its copy.
void GameBundleManager::ForceDownloadComplete(const BundleVersionItem& record) {
  RecordCached(record.bundle, record.hash128, record.url);
  GameDebug::Log(kTag, "<color=blue>donwload force asset:" + record.bundle + "</color> finished!");
  ApplyUpgradeRecord(m_forceUpgradeBundlesVersions, kForceVersions, record.bundle, record.hash128);
}

void GameBundleManager::FinishForceUpgradeRun() {
  // The run is moved out and the member reset before any callback, so a callback that calls
  // StartForceUpgrade opens a new run instead of growing the vector being walked.
  ForceRun run = std::move(m_forceRun);
  m_forceRun = {};
  // One group of callbacks is called, never both: a single failed request sends the run to
  // onError, with the list of failures.
  if (run.failed.empty()) {
    for (auto& cb : run.onComplete) cb();
  } else {
    for (auto& cb : run.onError) cb(run.failed);
  }
}

// Turns a finished upgrade into the local version. If ui/shop is local "a1" and the record says
// "b2", the record leaves the upgrade list and the local entry becomes "b2" with the record's
// dependencies. Both lists are saved, so the next start neither fetches it again nor falls back.
void GameBundleManager::ApplyUpgradeRecord(BundleVersion& list, const char* key, const std::string& bundle,
                                           const std::string& hash) {
  // Copied before RemoveHash, since the dependencies are needed after the record is gone.
  std::optional<BundleVersionItem> taken;
  if (const auto* r = list.FindHash(hash)) taken = *r;
  list.RemoveHash(hash);
  list.Save(key);
  // A bundle the local list does not hold is not added; only its upgrade record goes.
  if (auto* local = m_localBundleVersions.Find(bundle)) {
    local->hash128 = hash;
    if (taken) local->dependencies = taken->dependencies;
    m_localBundleVersions.Save(kLocalVersions);
  }
}

// Every state other than HotUpgrade is taken as a forced upgrade, so only requests of those two
// kinds may be passed in.
void GameBundleManager::OnUpgradeDownloaded(BundleRequest& request) {
  const std::string& name = request.GetBundleName();
  if (request.GetState() == BundleState::HotUpgrade) {
    GameDebug::Log(kTag, "<color=yellow>donwload upgrade asset:" + name + "</color> finished! " + request.m_hash);
    ApplyUpgradeRecord(m_hotUpgradeBundlesVersions, kHotVersions, name, request.m_hash);
  } else {
    GameDebug::Log(kTag, "<color=blue>donwload force asset:" + name + "</color> finished!");
    ApplyUpgradeRecord(m_forceUpgradeBundlesVersions, kForceVersions, name, request.m_hash);
  }
}

// True when a forced version is waiting and the loaded copy, if there is one, is not that version.
// With "b2" recorded, a bundle not loaded or loaded as "a1" gives true, and one loaded as "b2"
// gives false. Offline the answer is false even with a record.
bool GameBundleManager::IsForceUpgradeBundle(const std::string& bundle) {
  if (App::Net() == App::NetState::None) return false;
  const auto* record = m_forceUpgradeBundlesVersions.Find(bundle);
  if (!record) return false;
  auto it = m_loadedBundles.find(bundle);
  return it == m_loadedBundles.end() || it->second->GetHash128() != record->hash128;
}

// ---- Cache upkeep ---------------------------------------------------------------------------------

void GameBundleManager::ClearCache() {
  auto& prefs = engine::Prefs::Get();
  // Deletes the stored copies only; the lists in memory keep their entries for the rest of the
  // run.
  for (const char* key :
       {kLocalVersions, kVersionNum, kHotVersions, kForceVersions, "UpgradedBundleStructure", kServerVersions})
    prefs.DeleteKey(key);
  agreeUpgrade = false;
  prefs.SetInt(kAgree, 0);
  Cache().ClearAll();
}

void GameBundleManager::RemoveCache(const std::string& bundleName) {
  const auto* record = m_cacheBundleVersions.Find(bundleName);
  if (!record) return;
  // Copied because `record` points into the list that RemoveBundle changes.
  const std::string hash = record->hash128;
  m_cacheBundleVersions.RemoveBundle(bundleName);
  m_cacheBundleVersions.Save(kServerVersions);
  Cache().ClearOtherCache(Package(bundleName), hash);
}

// Knows only bundles with a record in the cached list; the others give no value.
std::optional<std::string> GameBundleManager::GetBundleUrl(const std::string& bundleName) {
  if (const auto* record = m_cacheBundleVersions.Find(bundleName)) return record->url;
  return std::nullopt;
}

// ---- Ping ---------------------------------------------------------------------------------------

void GameBundleManager::Ping(PingCallback onComplete) { RunTask(PingTask(std::move(onComplete))); }

engine::Task GameBundleManager::PingTask(PingCallback onComplete) {
  // Index 0 in the callback is the main server and index i is backup i - 1, so two backups give 0,
  // 1 and 2. The list is copied, so a later change to the backups does not shift the numbers.
  std::vector<std::string> bases{m_serverUrl};
  bases.insert(bases.end(), m_backupUrls.begin(), m_backupUrls.end());
  for (size_t i = 0; i < bases.size(); ++i) {
    // Servers are asked one after another, so each time covers one request alone. The callback
    // runs for failures too, with the result telling them apart, and gets the elapsed time as a
    // float.
    const double start = engine::Clock::Get().RealtimeSinceStartup();
    auto req = Get(bases[i] + "/ping");
    co_await req;
    if (onComplete)
      onComplete(static_cast<int>(i), req->result(),
                 static_cast<float>(engine::Clock::Get().RealtimeSinceStartup() - start));
  }
}

}  // namespace lk
