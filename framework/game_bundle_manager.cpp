/*
 * Keeps the shared registry of loaded asset bundles, answers asset lookups from it and drives the
 * queues that load and download bundles. LoadBundle() and DownloadBundle() hand back a request;
 * RegisterBundle() wraps an opened engine bundle in a BundleAsset, schedules its atlases and
 * indexes its short asset names. A lookup by name goes from that index to the bundle, then to the
 * bundle's own cache, and last to the engine bundle. Update() has to run once per pass, as it
 * takes in decoded atlases, advances requests, repeats failed ones and reports final failures.
 */
#include "framework/game_bundle_manager.h"

#include <algorithm>
#include <nlohmann/json.hpp>
#include <type_traits>

#include "engine/builtin_resources.h"
#include "engine/clock.h"
#include "engine/frame_notes.h"
#include "engine/log.h"
#include "engine/paths.h"
#include "engine/prefab.h"
#include "engine/prefs.h"
#include "engine/worker.h"
#include "framework/app.h"
#include "framework/game_debug.h"
#include "framework/ks_json.h"

namespace lk {

namespace {
// Templates of at least this much text are parsed ahead when their bundle registers.
constexpr size_t kTemplateParseAheadBytes = 16 * 1024;
}  // namespace

namespace {
constexpr const char* kTag = "GameBundleManager";
// Once this many lines are held, later ones are dropped, so DumpInfo() shows the earliest errors.
constexpr size_t kMaxErrorLines = 30;
// Applies to each queue on its own: one pass may advance ten loads and also ten downloads.
constexpr int kAdvancesPerPass = 10;

bool EndsWith(std::string_view s, std::string_view tail) {
  return s.size() >= tail.size() && s.compare(s.size() - tail.size(), tail.size(), tail) == 0;
}

// Without an application object the high-quality atlases are chosen.
bool OpenHighQuality() { return App::Instance ? App::Instance->OpenHighQuality() : true; }

// Typed reads from an engine bundle; none when the asset is absent or of another kind.
template <typename T>
BundleAssetPtr<T> ReadAsset(engine::AssetBundle& bundle, const std::string& name);

// Both text and raw bytes are served as text. The asset takes the bundle's display name, or the
// name asked for when there is none.
template <>
std::shared_ptr<const TextAsset> ReadAsset<TextAsset>(engine::AssetBundle& bundle, const std::string& name) {
  auto kind = bundle.KindOf(name);
  if (!kind || (*kind != engine::AssetKind::Text && *kind != engine::AssetKind::Bytes)) return nullptr;
  auto text = bundle.LoadText(name);
  if (!text) return nullptr;
  return std::make_shared<const TextAsset>(TextAsset{bundle.DisplayName(name).value_or(name), std::move(*text)});
}

template <>
engine::GameObject* ReadAsset<engine::GameObject>(engine::AssetBundle& bundle, const std::string& name) {
  // An empty optional compares unequal to each kind, so this single test covers both a missing
  // asset and one of another kind.
  if (bundle.KindOf(name) != engine::AssetKind::Prefab) return nullptr;
  const std::string display = bundle.DisplayName(name).value_or(name);
  engine::FrameNotes::Add("template", display);
  // A big template was parsed by a worker when its bundle registered: only the build is left.
  bool malformed = false;
  if (auto parsed = bundle.TakeParsedTemplate(name, &malformed)) return engine::Prefab::LoadJson(display, *parsed);
  // The flag tells a template whose early parse failed from one that was not parsed early. The
  // first is reported and given up; the second falls through to reading and parsing its text here.
  if (malformed) {
    engine::Log::Error("Prefab " + display + ": malformed JSON");
    return nullptr;
  }
  auto text = bundle.LoadText(name);
  if (!text) return nullptr;
  return engine::Prefab::Load(display, *text);
}

template <>
engine::SpriteAtlasPtr ReadAsset<engine::SpriteAtlas>(engine::AssetBundle& bundle, const std::string& name) {
  if (bundle.KindOf(name) != engine::AssetKind::Atlas) return nullptr;
  return bundle.LoadAtlas(name);
}

template <>
engine::AnimationClipPtr ReadAsset<engine::AnimationClip>(engine::AssetBundle& bundle, const std::string& name) {
  auto kind = bundle.KindOf(name);
  if (!kind || (*kind != engine::AssetKind::Text && *kind != engine::AssetKind::Bytes)) return nullptr;
  auto text = bundle.LoadText(name);
  if (!text) return nullptr;
  // With exceptions turned off, bad JSON comes back as a discarded value instead of a throw. In
  // that case the error text in the log stays empty, as FromJson() was not reached.
  auto j = nlohmann::json::parse(*text, nullptr, false);
  std::string error;
  auto clip = j.is_discarded() ? nullptr : engine::AnimationClip::FromJson(j, error);
  if (!clip) GameDebug::LogError(kTag, "animation clip " + name + " of " + bundle.name() + " does not read: " + error);
  return clip;
}

template <>
std::shared_ptr<const AudioClip> ReadAsset<AudioClip>(engine::AssetBundle& bundle, const std::string& name) {
  if (bundle.KindOf(name) != engine::AssetKind::Audio) return nullptr;
  auto bytes = bundle.LoadAudioBytes(name);
  if (!bytes) return nullptr;
  // The clip gets its own copy of the bytes, held by a shared pointer to const data.
  return std::make_shared<const AudioClip>(
      AudioClip{bundle.DisplayName(name).value_or(name),
                std::make_shared<const std::vector<uint8_t>>(bytes->begin(), bytes->end())});
}

// Records the type next to the stored object so that Unwrap() can check it later. Templates are
// raw engine pointers rather than shared pointers, which is why they go into a field of their own.
template <typename T>
GameBundleManager::LoadedObject Wrap(const BundleAssetPtr<T>& obj) {
  GameBundleManager::LoadedObject o;
  o.type = typeid(T);
  if constexpr (std::is_same_v<T, engine::GameObject>)
    o.prefab = obj;
  else
    o.object = obj;
  return o;
}

template <typename T>
BundleAssetPtr<T> Unwrap(const GameBundleManager::LoadedObject& o) {
  // This check is what makes the static cast below valid. A name cached as one type and asked for
  // as another gives null, not a wrongly typed object.
  if (o.type != typeid(T)) return nullptr;
  if constexpr (std::is_same_v<T, engine::GameObject>)
    return o.prefab.get();
  else
    return std::static_pointer_cast<const typename BundleAssetPtr<T>::element_type>(o.object);
}

// Unloads the templates but leaves the map entries; the caller clears the map afterwards.
void DestroyTemplates(std::unordered_map<std::string, GameBundleManager::LoadedObject>& map) {
  for (auto& [name, o] : map)
    if (auto* go = o.prefab.get()) engine::Prefab::Unload(go);
}

// Adapts the manager's static functions to the loader interface. The callbacks of that interface
// get only a small record with the bundle's name, so its users do not depend on the request type.
class ManagerStateLoader : public IStateBundleLoader {
 public:
  bool HasLoaded(const std::string& bundle) const override { return GameBundleManager::HasLoaded(bundle); }
  void Load(const std::string& bundle, bool autoLoadAtlas, const std::string& group, Callback onStart,
            Callback onComplete, Callback onFailed) override {
    auto wrap = [](Callback cb) -> BundleCallback {
      // An empty callback is passed on as empty. Wrapping it would produce a callable that looks
      // set and throws std::bad_function_call when run.
      if (!cb) return nullptr;
      return [cb = std::move(cb)](IBundleRequestState& r) { cb(StateBundleRequest{r.GetBundleName()}); };
    };
    GameBundleManager::LoadBundle(bundle, autoLoadAtlas)
        .SetGroup(group)
        .OnStart(wrap(std::move(onStart)))
        .OnComplete(wrap(std::move(onComplete)))
        .OnFailed(wrap(std::move(onFailed)))
        .Start();
  }
  void UnLoad(const std::string& bundle) override { GameBundleManager::UnLoad(bundle); }
  void Update() override { GameBundleManager::Update(); }
};

}  // namespace

// ---- Version records ------------------------------------------------------------------------

const GameBundleManager::BundleVersionItem* GameBundleManager::BundleVersion::Find(std::string_view bundle) const {
  // A linear search that returns the first match. The pointer leads into the vector, so it is
  // valid only until the list is next changed.
  for (const auto& v : values)
    if (v.bundle == bundle) return &v;
  return nullptr;
}
GameBundleManager::BundleVersionItem* GameBundleManager::BundleVersion::Find(std::string_view bundle) {
  for (auto& v : values)
    if (v.bundle == bundle) return &v;
  return nullptr;
}
const GameBundleManager::BundleVersionItem* GameBundleManager::BundleVersion::FindHash(std::string_view hash) const {
  for (const auto& v : values)
    if (v.hash128 == hash) return &v;
  return nullptr;
}
void GameBundleManager::BundleVersion::RemoveBundle(std::string_view bundle) {
  std::erase_if(values, [&](const BundleVersionItem& v) { return v.bundle == bundle; });
}
void GameBundleManager::BundleVersion::RemoveHash(std::string_view hash) {
  std::erase_if(values, [&](const BundleVersionItem& v) { return v.hash128 == hash; });
}
// Returns whether the key exists, not whether its content could be read: a broken record leaves
// the list empty, is logged and still gives true. Without the key the list keeps what it had.
bool GameBundleManager::BundleVersion::Load(const char* key) {
  auto& prefs = engine::Prefs::Get();
  if (!prefs.HasKey(key)) return false;
  values.clear();
  try {
    if (auto v = KsJson::FromEngineJson<BundleVersion>(prefs.GetString(key))) values = std::move(v->values);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, std::string("stored ") + key + " does not read, starting empty: " + e.what());
  }
  return true;
}
void GameBundleManager::BundleVersion::Save(const char* key) const {
  engine::Prefs::Get().SetString(key, KsJson::ToEngineJson(*this));
}

// ---- BundleAsset -----------------------------------------------------------------------------

GameBundleManager::BundleAsset::BundleAsset(std::shared_ptr<engine::AssetBundle> bundle, std::string hash)
    : m_hash128(std::move(hash)), m_bundle(std::move(bundle)) {
  // The record is copied, so later changes to the version list do not reach it. If the hash is not
  // in the local list, m_bv stays empty and OnReceivedUnloadMessage() has nothing to act on.
  if (const auto* bv = m_localBundleVersions.FindHash(m_hash128)) m_bv = *bv;
}

// Templates go with Unload only: at process exit the scene they live in may already be gone.
GameBundleManager::BundleAsset::~BundleAsset() = default;

// A structure that cannot be read is treated like a bundle it does not list: callers get null and
// must check for it.
const BundleStructure::Bundle* GameBundleManager::BundleAsset::Config() const {
  try {
    return BundleStructure::Instance().Find(m_bundle->name());
  } catch (const std::exception&) {
    return nullptr;
  }
}

bool GameBundleManager::BundleAsset::HasAtlasLoaded(const std::string& name) const {
  for (const auto& [n, a] : m_atlasMap)
    if (n == name) return true;
  return false;
}

void GameBundleManager::BundleAsset::LoadAtlasOrThrow(const std::string& name) {
  if (!LoadAsset<engine::SpriteAtlas>(name))
    throw std::runtime_error("图集[" + name + "]不存在请检查 BundleStructure.json !");
}

template <typename T>
BundleAssetPtr<T> GameBundleManager::BundleAsset::LoadAsset(const std::string& assetName) {
  // Answers from the cache if it can, otherwise reads from the engine bundle and stores the
  // result. Atlases are kept in m_atlasMap, in load order; everything else goes into m_objectMap.
  // A failed read is not stored, so a later call tries again.
  if (!m_bundle) return nullptr;
  if constexpr (std::is_same_v<T, engine::SpriteAtlas>) {
    for (auto it = m_atlasMap.begin(); it != m_atlasMap.end(); ++it)
      if (it->first == assetName) {
        if (it->second) return it->second;
        // Erasing invalidates the iterator, so the loop has to end here. The empty entry is gone
        // and the atlas is read again below.
        m_atlasMap.erase(it);
        break;
      }
  }
  auto store = [&](const BundleAssetPtr<T>& obj) {
    if constexpr (std::is_same_v<T, engine::SpriteAtlas>)
      m_atlasMap.emplace_back(assetName, obj);
    else
      m_objectMap[assetName] = Wrap<T>(obj);
  };
  // A cached object may have been destroyed elsewhere. Its entry is dropped and the iterator set
  // to end, which sends the call into the reading branch.
  auto it = m_objectMap.find(assetName);
  if (it != m_objectMap.end() && !it->second.IsAlive()) {
    m_objectMap.erase(it);
    it = m_objectMap.end();
  }
  if (it == m_objectMap.end()) {
    auto obj = ReadAsset<T>(*m_bundle, assetName);
    if (!obj) return nullptr;
    store(obj);
    return obj;
  }
  return Unwrap<T>(it->second);
}

engine::SpritePtr GameBundleManager::BundleAsset::GetSprite(const std::string& name) {
  if (HasPendingAtlases()) {
    // Asked for before its turn: correctness first, the rest of the bundle decodes now.
    int all = static_cast<int>(m_pendingAtlases.size());
    DecodePendingAtlases(all);
  }
  auto it = m_objectMap.find(name);
  if (it != m_objectMap.end()) {
    if (it->second.IsAlive()) {
      // The name is already taken by an asset of another kind, so the atlases are not searched.
      if (it->second.type != typeid(engine::Sprite)) return nullptr;
      return std::static_pointer_cast<const engine::Sprite>(it->second.object);
    }
    m_objectMap.erase(it);
  }
  // Atlases are searched in the order they were loaded, and the first one that has the sprite
  // wins.
  for (const auto& [atlasName, atlas] : m_atlasMap) {
    if (!atlas || atlas->spriteCount() == 0) continue;
    auto found = atlas->GetSprite(name);
    if (!found) continue;
    // Works on a copy so that setting the name leaves the atlas's own sprite as it is. The copy is
    // cached, so later calls return the same object.
    auto copy = std::make_shared<engine::Sprite>(*found);
    copy->name = name;
    LoadedObject o;
    o.type = typeid(engine::Sprite);
    o.object = copy;
    m_objectMap.emplace(name, std::move(o));
    return copy;
  }
  return nullptr;
}

// Starts the decoding only for atlases that AtlasToLoad() resolves and that are not loaded yet;
// the pending list itself is left unchanged.
void GameBundleManager::BundleAsset::PreparePendingAtlases() {
  for (const std::string& atlas : m_pendingAtlases)
    if (std::string name = AtlasToLoad(atlas); !name.empty() && !HasAtlasLoaded(name)) m_bundle->PrepareAtlas(name);
}

// An atlas that is not in the configuration, or is loaded already, also counts as ready. Otherwise
// it would block the head of the list for good; DecodePendingAtlases() then removes it and reports
// the unlisted one.
bool GameBundleManager::BundleAsset::NextPendingAtlasReady() const {
  if (m_pendingAtlases.empty()) return true;
  const std::string name = AtlasToLoad(m_pendingAtlases.front());
  if (name.empty() || HasAtlasLoaded(name)) return true;
  // Started when the bundle registered; started here if it was not, so it gets ready some time.
  m_bundle->PrepareAtlas(name);
  return m_bundle->AtlasReady(name);
}

void GameBundleManager::BundleAsset::TakeReadyPendingAtlases() {
  const bool wait = engine::Worker::LateAnswersWait();
  while (!m_pendingAtlases.empty() && (wait || NextPendingAtlasReady())) {
    // DecodePendingAtlases() counts its budget down, so each round needs a fresh 1 to take exactly
    // one atlas.
    int one = 1;
    DecodePendingAtlases(one);
  }
}

// The budget is reduced for each atlas tried, including one that fails.
void GameBundleManager::BundleAsset::DecodePendingAtlases(int& budget) {
  while (budget > 0 && !m_pendingAtlases.empty()) {
    // The entry leaves the list before the load, so an atlas that throws is reported once and not
    // tried again on each pass.
    const std::string atlas = std::move(m_pendingAtlases.front());
    m_pendingAtlases.pop_front();
    --budget;
    try {
      LoadSpriteAtlas(atlas);
    } catch (const std::exception& e) {
      // A content build error: reported, and the bundle's other assets stay usable.
      engine::Log::Error(e.what());
    }
  }
}

bool GameBundleManager::HasPendingAtlases(const std::string& bundle) {
  auto it = m_loadedBundles.find(bundle);
  return it != m_loadedBundles.end() && it->second->HasPendingAtlases();
}

// Decodes what is still pending, then loads the configured atlases that fit the quality level, but
// only if the bundle has no atlas yet.
void GameBundleManager::BundleAsset::LoadAllSpriteAtlas() {
  if (HasPendingAtlases()) {
    int all = static_cast<int>(m_pendingAtlases.size());
    DecodePendingAtlases(all);
  }
  if (!m_atlasMap.empty()) return;
  const auto* cfg = Config();
  if (!cfg) return;
  const bool high = OpenHighQuality();
  auto load = [&](const std::string& n) {
    if (!HasAtlasLoaded(n)) LoadAtlasOrThrow(n);
  };
  // In high quality only names without the low suffix load. In low quality a listed low name loads
  // directly, and a plain name loads its low variant if the bundle holds one, else itself. A pair
  // such as "ui" and "ui" + kLowSuffix leads to the same low atlas twice, and HasAtlasLoaded()
  // stops the second load.
  for (const auto& a : cfg->atlas) {
    const bool isLow = EndsWith(a.name, kLowSuffix);
    if (high) {
      if (!isLow) load(a.name);
    } else if (isLow) {
      load(a.name);
    } else {
      const std::string low = a.name + kLowSuffix;
      if (m_bundle->KindOf(low) == engine::AssetKind::Atlas)
        load(low);
      else
        load(a.name);
    }
  }
}

// Gives the name to load at the current quality, or an empty string when the atlas is not listed.
// In low quality "ui" becomes "ui" + kLowSuffix if that name is listed. The choice follows the
// configuration here, whereas LoadAllSpriteAtlas() asks the bundle itself for the low variant.
std::string GameBundleManager::BundleAsset::AtlasToLoad(const std::string& atlasName) const {
  const auto* cfg = Config();
  if (cfg && !OpenHighQuality()) {
    std::string low = atlasName + kLowSuffix;
    if (cfg->HasAtlas(low)) return low;
  }
  if (cfg && cfg->HasAtlas(atlasName)) return atlasName;
  return {};
}

// Throws for an atlas that is not listed, so a caller outside DecodePendingAtlases() has to expect
// the exception.
void GameBundleManager::BundleAsset::LoadSpriteAtlas(const std::string& atlasName) {
  const std::string name = AtlasToLoad(atlasName);
  if (name.empty()) throw std::runtime_error("图集[" + atlasName + "]不存在请检查 BundleStructure.json !");
  if (!HasAtlasLoaded(name)) LoadAtlasOrThrow(name);
}

bool GameBundleManager::BundleAsset::PrepareSpriteAtlas(const std::string& atlasName) {
  const std::string name = AtlasToLoad(atlasName);
  // True means there is nothing to wait for, which includes an unlisted atlas; the error comes
  // only when LoadSpriteAtlas() is called for it.
  if (name.empty() || HasAtlasLoaded(name)) return true;
  m_bundle->PrepareAtlas(name);
  return m_bundle->AtlasReady(name);
}

// Unlike LoadAllSpriteAtlas(), this goes through the whole configured list even if some atlases
// are present already.
void GameBundleManager::BundleAsset::LoadUnloadSpriteAtlas() {
  const auto* cfg = Config();
  if (!cfg) return;
  for (const auto& a : cfg->atlas)
    if (!HasAtlasLoaded(a.name)) LoadSpriteAtlas(a.name);
}

// Empties this object but does not remove it from m_loadedBundles; UnLoad() and ResetState() do
// that after the call.
void GameBundleManager::BundleAsset::Unload() {
  const std::string name = m_bundle ? m_bundle->name() : std::string();
  GameDebug::Log(kTag, "<color=green>" + name + "</color> has <color=red>unloaded</color>!");
  // The templates have to be unloaded before the map is cleared, since the map holds the
  // references that lead to them.
  DestroyTemplates(m_objectMap);
  m_objectMap.clear();
  m_atlasMap.clear();
  // Bundles that depend on this one must drop what they cached, because those objects may have
  // been built from its content.
  for (auto& [other, asset] : m_loadedBundles)
    if (asset.get() != this) asset->OnReceivedUnloadMessage(name);
  for (auto& ref : m_retiredTemplates)
    if (auto* go = ref.get()) engine::Prefab::Unload(go);
  m_retiredTemplates.clear();
  if (m_bundle) m_bundle->Unload();
}

void GameBundleManager::BundleAsset::OnReceivedUnloadMessage(const std::string& unloadBundle) {
  // Only a bundle whose version record names the unloaded one as a dependency reacts. Its atlases
  // stay; only the object cache is emptied.
  if (!m_bv || m_bv->dependencies.empty() || m_objectMap.empty()) return;
  if (std::find(m_bv->dependencies.begin(), m_bv->dependencies.end(), unloadBundle) == m_bv->dependencies.end()) return;
  // Templates may be held by callers: they stay until this bundle goes, and fresh ones are made
  // on next use.
  for (auto& [n, o] : m_objectMap)
    if (o.prefab) m_retiredTemplates.push_back(o.prefab);
  m_objectMap.clear();
}

// LoadAsset() is defined in this source file, so other sources can link only the types
// instantiated here. A new type needs a ReadAsset() specialization and a line here.
template engine::SpriteAtlasPtr GameBundleManager::BundleAsset::LoadAsset<engine::SpriteAtlas>(const std::string&);
template std::shared_ptr<const TextAsset> GameBundleManager::BundleAsset::LoadAsset<TextAsset>(const std::string&);
template engine::GameObject* GameBundleManager::BundleAsset::LoadAsset<engine::GameObject>(const std::string&);
template engine::AnimationClipPtr GameBundleManager::BundleAsset::LoadAsset<engine::AnimationClip>(const std::string&);
template std::shared_ptr<const AudioClip> GameBundleManager::BundleAsset::LoadAsset<AudioClip>(const std::string&);

// ---- Requests ----------------------------------------------------------------------------------

BundleRequest& GameBundleManager::EmptyRequest() {
  // One request shared by all refusals, so a caller can chain SetGroup() and Start() without a
  // null check.
  static std::shared_ptr<BundleRequest> empty = BundleRequest::CreateUnqueued("", BundleState::Local);
  return *empty;
}

BundleRequest& GameBundleManager::Unqueued(const std::string& bundleName) {
  auto r = BundleRequest::CreateUnqueued(bundleName, BundleState::Local);
  // This list owns the request, which keeps the returned reference valid. Update() clears the list
  // at the end of a pass, so the reference must not be kept longer than that.
  m_unqueued.push_back(r);
  return *r;
}

IBundleCache& GameBundleManager::Cache() {
  // The default cache is made on first use, and again after SetCacheApi() was given null.
  if (!BundleCache) BundleCache = std::make_shared<DefaultBundleCache>();
  return *BundleCache;
}

void GameBundleManager::SetCacheApi(std::shared_ptr<IBundleCache> cacheApi) { BundleCache = std::move(cacheApi); }

bool GameBundleManager::QueueHolds(const RequestList& queue, const std::string& bundle) {
  for (const auto& r : queue)
    if (r->GetBundleName() == bundle) return true;
  return false;
}

void GameBundleManager::RemoveFromQueue(RequestList& queue, const std::string& bundle) {
  std::erase_if(queue, [&](const std::shared_ptr<BundleRequest>& r) { return r->GetBundleName() == bundle; });
}

std::string GameBundleManager::ReleaseAddress(const std::string& bundleName) {
  std::string package;
  try {
    package = BundleStructure::GetBundlePackageName(bundleName);
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
    package = bundleName;
  }
  // The address is the release root, the build number, a slash and the package name: build 12 and
  // package "ui" append "12/ui". Nothing is put between root and number, so any separator has to
  // be part of m_releaseUrl.
  return m_releaseUrl + std::to_string(App::BuildVersionNum()) + "/" + package;
}

IBundleRequestAction& GameBundleManager::LoadBundle(const std::string& bundleName, bool autoLoadAtlas) {
  // A bundle that is queued or loaded is not loaded a second time. The caller gets a joined
  // request, owned by m_unqueued like the others that stay outside the queues.
  if (QueueHolds(m_loadingRequests, bundleName) || m_loadedBundles.count(bundleName)) {
    GameDebug::Log(kTag, "Bundle:" + bundleName + " is loaded or queued already; the caller is answered with it");
    auto r = BundleRequest::CreateJoined(bundleName);
    m_unqueued.push_back(r);
    return *r;
  }
  // The cached version record is looked up before the local one, so once RecordCached() has noted
  // a bundle, that version is the one loaded.
  if (const auto* c = m_cacheBundleVersions.Find(bundleName))
    return *BundleRequest::Create(bundleName, c->url, c->hash128, BundleState::CacheLoad, autoLoadAtlas);
  if (const auto* l = m_localBundleVersions.Find(bundleName))
    return *BundleRequest::Create(bundleName, l->url, l->hash128, BundleState::Local, autoLoadAtlas);
  engine::Log::Error("BundleVersionItem is null:" + bundleName);
  return Unqueued(bundleName);
}

IBundleRequestAction& GameBundleManager::DownloadBundle(const std::string& bundleName) {
  // The shared empty request comes back whenever there is nothing to fetch: the bundle is queued,
  // loaded, recorded as cached, unknown to the local list, or found in the cache.
  if (QueueHolds(m_loadingRequests, bundleName) || QueueHolds(m_downloadingRequests, bundleName) ||
      m_loadedBundles.count(bundleName) || m_cacheBundleVersions.Has(bundleName))
    return EmptyRequest();
  const auto* local = m_localBundleVersions.Find(bundleName);
  if (!local) return EmptyRequest();
  // The cache is asked with the same address and hash that the request would use, so the address
  // has to be built before the check.
  const std::string url = ReleaseAddress(bundleName);
  if (Cache().IsCached(url, local->hash128)) return EmptyRequest();
  GameDebug::Log(kTag, "DownloadBundle:" + bundleName);
  return *BundleRequest::Create(bundleName, url, local->hash128, BundleState::Download, false);
}

// Returns true on both paths, also when the second copy is dropped, because the bundle is usable
// either way.
bool GameBundleManager::RegisterBundle(BundleRequest& request, std::shared_ptr<engine::AssetBundle> bundle) {
  const std::string& name = request.GetBundleName();
  if (m_loadedBundles.count(name)) {
    // Two loads of one bundle crossed (a second request was made before the first registered):
    // the registered copy stays, so objects already handed out keep their bundle.
    GameDebug::Log(kTag, "bundle:" + name + " is registered already; the second copy is dropped");
    bundle->Unload();
    return true;
  }
  // Done with the first bundle, so that text, sprite and clip lookups reach the manager from then
  // on; later calls return at once.
  InstallLookups();
  // The big templates (a window of many parts) parse on a worker from now on: the frame that opens
  // the window then only builds it.
  bundle->PrepareTemplates(kTemplateParseAheadBytes);
  if (!m_textsReadAhead.empty()) bundle->PrepareTexts(m_textsReadAhead);
  auto asset = std::make_unique<BundleAsset>(bundle, request.m_hash);
  GameDebug::DebugTrace(kTag, "bundle:" + bundle->name() + "  hash128:" + request.m_hash);
  // The atlases decode on workers from now on, are taken in at the pass the decode pace gives,
  // and the request completes then.
  if (request.m_autoLoadAtlas && request.m_bundleConfig)
    for (const auto& a : request.m_bundleConfig->atlas) asset->m_pendingAtlases.push_back(a.name);
  if (asset->HasPendingAtlases()) {
    asset->PreparePendingAtlases();
    // Counted from the next pass on: the workers have had no time yet in this one.
    m_decodeSlot = std::max(m_decodeSlot, (m_pass + 2) * kAtlasDecodesPerPass) +
                   static_cast<int64_t>(asset->m_pendingAtlases.size());
    // The due pass is the one in which the bundle's last atlas gets its slot. Take two decodes per
    // pass, m_pass 10, an unused m_decodeSlot and three atlases: the slot becomes max(0, 24) + 3 =
    // 27, and (27 - 1) / 2 gives pass 13. One more bundle with a single atlas in the same pass
    // gets slot 28, also pass 13.
    asset->m_atlasesDuePass = (m_decodeSlot - 1) / kAtlasDecodesPerPass;
    // The backlog holds names, not pointers, so a bundle unloaded in the meantime is simply not
    // found by Update().
    m_atlasBacklog.push_back(name);
  }
  m_loadedBundles.emplace(name, std::move(asset));
  for (const std::string& path : bundle->GetAllAssetNames()) {
    std::string shortName = engine::ShortAssetName(path);
    auto it = m_loadedBundleResNames.find(shortName);
    // Short names are unique across all loaded bundles and the first one registered keeps the
    // name. The later asset can still be fetched by giving its bundle to GetAsset().
    if (it != m_loadedBundleResNames.end()) {
      GameDebug::Log(kTag, "资源: <color='red'>" + path + " </color>名称不唯一,已存在 " + it->second.path);
      continue;
    }
    m_loadedBundleResNames.emplace(shortName, BundleAssetInfo{name, path, shortName});
  }
  // Texts looked up in vain before may be here now.
  TextAssetSource::MarkChanged();
  return true;
}

void GameBundleManager::UnLoad(const std::string& bundleName) {
  RemoveFromQueue(m_loadingRequests, bundleName);
  // The queued load has just been cancelled, so requests that joined it would otherwise wait for
  // an answer that never comes. This has to follow the removal, because AnswerJoined() holds back
  // while the queue still has the bundle.
  if (!m_loadedBundles.count(bundleName)) AnswerJoined(bundleName);
  // Looked up only now, since answering the joined requests may have run callbacks that changed
  // the map.
  auto it = m_loadedBundles.find(bundleName);
  if (it == m_loadedBundles.end()) {
    GameDebug::Log(kTag, "<color=red>" + bundleName + "</color> has been unloaded!");
    return;
  }
  it->second->Unload();
  m_loadedBundles.erase(bundleName);
  // Entries left behind would lead to a bundle that is gone, and RegisterBundle() would skip the
  // same short names in a bundle registered later.
  std::erase_if(m_loadedBundleResNames, [&](const auto& e) { return e.second.bundle == bundleName; });
  TextAssetSource::MarkChanged();
}

void GameBundleManager::RecordCached(const std::string& bundle, const std::string& hash, const std::string& url) {
  // The old entry goes first, so that the list keeps one record per bundle. It is saved at once,
  // so the stored copy matches the list.
  m_cacheBundleVersions.RemoveBundle(bundle);
  m_cacheBundleVersions.values.push_back(BundleVersionItem{bundle, hash, url, {}});
  m_cacheBundleVersions.Save("ServerBundleVersions");
}

// Collects the failure for the common report in Update(), then tells the request itself, and last
// answers the loads that joined it.
void GameBundleManager::AddFailed(const std::shared_ptr<BundleRequest>& request) {
  m_realFailedRequests.push_back(request);
  if (m_forceRun.active && (request->GetState() == BundleState::ForceUpgrade || request->GetGroup() == "ForceUpgrade"))
    m_forceRun.failed.push_back(request);
  request->NotifyFailed();
  const BundleState s = request->GetState();
  // Joined requests wait for a load, so the failure of a download or hot upgrade does not answer
  // them.
  if (s != BundleState::Download && s != BundleState::HotUpgrade) AnswerJoined(request->GetBundleName());
}

void GameBundleManager::AnswerJoined(const std::string& bundle) {
  if (m_joinedRequests.empty()) return;
  const bool loaded = m_loadedBundles.count(bundle) > 0;
  // A retry of the failed attempt may already be queued: the joined loads wait for it.
  if (!loaded && (QueueHolds(m_loadingRequests, bundle) || QueueHolds(m_errorRetryRequests, bundle))) return;
  // The requests are taken out of the shared list before the first is answered, because an answer
  // may run callbacks that add to that list. This local list also keeps them alive meanwhile.
  RequestList answered;
  std::erase_if(m_joinedRequests, [&](const std::shared_ptr<BundleRequest>& r) {
    if (r->GetBundleName() != bundle) return false;
    answered.push_back(r);
    return true;
  });
  for (const auto& r : answered) r->AnswerJoined(loaded);
}

void GameBundleManager::RaiseProgress(BundleRequest& request) {
  if (OnBundleProgressChange.Empty()) return;
  const BundleState state = request.GetState();
  const bool download = state == BundleState::Download || state == BundleState::HotUpgrade;
  const RequestList& queue = download ? m_downloadingRequests : m_loadingRequests;
  if (queue.empty()) return;
  uint64_t downloaded = 0, size = 0;
  float progressSum = 0;
  int count = 0;
  for (const auto& r : queue) {
    const BundleState s = r->GetState();
    // Downloads, hot upgrades and forced upgrades count only requests in the same state. For the
    // other load states the whole loading queue counts.
    if (download || state == BundleState::ForceUpgrade) {
      if (s != state) continue;
    }
    downloaded += r->GetDownloadedSize();
    size += r->GetSize();
    progressSum += r->GetProgress();
    ++count;
  }
  if (count == 0) return;
  // Without catalogue sizes the bytes say nothing about the whole: the requests' own progress
  // values stand in, as GetProgress reports them.
  float progress = size > 0 ? static_cast<float>(downloaded) / static_cast<float>(size) : progressSum / count;
  // With sizes 100 and 300 and 50 and 150 bytes loaded, the result is 200 / 400 = 0.5. Without
  // sizes, progress values of 0.2 and 0.6 give 0.4. The clamp keeps the value within 0 to 1 even
  // if more bytes arrive than the catalogue says.
  OnBundleProgressChange.Invoke(request, std::clamp(progress, 0.0f, 1.0f));
}

// Advances a limited number of unfinished requests and empties the queue in one go when all are
// complete. Finished requests stay until then, which lets GetProgress() keep counting them instead
// of jumping back.
void GameBundleManager::UpdateQueue(RequestList& queue, BundleState upgradeState, const BundleVersion& list,
                                    const engine::Event<void()>& drained) {
  if (queue.empty()) return;
  size_t done = 0;
  int advanced = 0;
  // Walks by index and reads the size anew each round, because a request's callbacks may add to or
  // remove from the queue. The shared copy keeps the request alive if its entry goes.
  for (size_t i = 0; i < queue.size(); ++i) {
    std::shared_ptr<BundleRequest> r = queue[i];
    if (r->IsComplete()) ++done;
    if (done >= queue.size()) {
      // The event is raised only if the last request belonged to the upgrade and no bundle is left
      // in its version list. The queue is cleared before the call, so a listener can queue new
      // requests.
      const bool fire = r->GetState() == upgradeState && list.Empty();
      queue.clear();
      if (fire) drained.Invoke();
      return;
    }
    if (advanced >= kAdvancesPerPass) continue;
    if (!r->HasSendRequest()) r->SendRequest();
    // Sending can complete a request at once. It then takes nothing from this pass's limit and is
    // counted as done on the next pass.
    if (r->IsComplete()) continue;
    r->Update();
    ++advanced;
  }
}

void GameBundleManager::Update() {
  ++m_pass;
  while (!m_atlasBacklog.empty()) {
    auto it = m_loadedBundles.find(m_atlasBacklog.front());
    // The bundle was unloaded, or an early GetSprite() or LoadAllSpriteAtlas() has decoded its
    // atlases already.
    if (it == m_loadedBundles.end() || !it->second->HasPendingAtlases()) {
      m_atlasBacklog.pop_front();
      continue;
    }
    // Due passes never decrease along the backlog, because m_decodeSlot only grows, so nothing
    // behind this entry is due either.
    if (it->second->m_atlasesDuePass > m_pass) break;
    // On fixed frames every atlas is taken in at its pass (waiting for a late worker); on the real
    // clock only those the workers are done with, in order, the rest at a later pass, and the
    // bundles after it wait their turn.
    it->second->TakeReadyPendingAtlases();
    if (it->second->HasPendingAtlases()) break;
  }
  // Leaves early when no request needs work. The atlas backlog is handled before this test because
  // it can hold work while the queues are empty.
  if (m_loadingRequests.empty() && m_downloadingRequests.empty() && m_errorRetryRequests.empty() &&
      m_realFailedRequests.empty() && !m_forceRun.active && m_unqueued.empty())
    return;
  UpdateQueue(m_loadingRequests, BundleState::ForceUpgrade, m_forceUpgradeBundlesVersions, OnForceUpgradeComplete);
  UpdateQueue(m_downloadingRequests, BundleState::HotUpgrade, m_hotUpgradeBundlesVersions, OnHotUpgradeComplete);
  if (!m_errorRetryRequests.empty()) {
    // The list is swapped out first, so a retry that fails again lands in the emptied member and
    // waits for the next pass instead of growing the list being walked.
    RequestList retries;
    retries.swap(m_errorRetryRequests);
    for (const auto& r : retries) {
      const BundleState s = r->GetState();
      // The old entry leaves its queue before the retry, so a request queued again does not stand
      // beside it. The state decides which of the two queues held it.
      RemoveFromQueue(
          s == BundleState::Download || s == BundleState::HotUpgrade ? m_downloadingRequests : m_loadingRequests,
          r->GetBundleName());
      r->OnErrorRetry();
    }
  }
  // Failures are held back until both queues are empty and then reported together in one event.
  // The swap comes first, so failures added by a listener go into a new report.
  if (!m_realFailedRequests.empty() && m_loadingRequests.empty() && m_downloadingRequests.empty()) {
    RequestList failed;
    failed.swap(m_realFailedRequests);
    OnErrorHappen.Invoke(failed);
  }
  // Both lists are checked after the retries ran, since a retry may have put a request back into
  // either of them.
  if (m_forceRun.active && m_loadingRequests.empty() && m_errorRetryRequests.empty()) FinishForceUpgradeRun();
  m_unqueued.clear();
}

// ---- Queries -------------------------------------------------------------------------------------

bool GameBundleManager::HasLoaded(const std::string& bundle) {
  // In editor mode any bundle counts as loaded, whether or not it is registered.
  return App::IsEditorMode() || m_loadedBundles.count(bundle) > 0;
}

bool GameBundleManager::ExistInLocal(const std::string& bundle) {
  // The cheap answers come first. If the bundle structure cannot be read, that is logged and the
  // search goes on to the local version record and the cache.
  if (App::IsEditorMode() || m_cacheBundleVersions.Has(bundle)) return true;
  try {
    if (const auto* b = BundleStructure::Instance().Find(bundle); b && b->local) return true;
  } catch (const std::exception& e) {
    GameDebug::LogError(kTag, e.what());
  }
  const auto* local = m_localBundleVersions.Find(bundle);
  return local && Cache().IsCached(ReleaseAddress(bundle), local->hash128);
}

bool GameBundleManager::IsDownloadingBundle(const std::string& bundle) {
  // Completed requests can stay in the queue until it drains, so being in the queue is not enough.
  for (const auto& r : m_downloadingRequests)
    if (r->GetBundleName() == bundle && !r->IsComplete()) return true;
  return false;
}

bool GameBundleManager::IsRemoteLoading() {
  return std::any_of(m_loadingRequests.begin(), m_loadingRequests.end(),
                     [](const auto& r) { return r->IsDownloading(); });
}

bool GameBundleManager::IsDownloading() {
  return std::any_of(m_downloadingRequests.begin(), m_downloadingRequests.end(),
                     [](const auto& r) { return r->IsDownloading(); });
}

std::optional<std::string> GameBundleManager::GetResBundle(const std::string& resName) {
  // Asked in lower case, so the ASCII case of the name given makes no difference.
  auto it = m_loadedBundleResNames.find(engine::ToLowerAscii(resName));
  if (it == m_loadedBundleResNames.end()) return std::nullopt;
  return it->second.bundle;
}

std::string GameBundleManager::GetBundlePath(const std::string& bundle) {
  // Names reach here from catalogues a server may have sent: nothing may point outside the folder.
  if (!engine::Builtin::IsSafeName(bundle)) {
    GameDebug::LogError(kTag, "refused bundle path " + bundle);
    return "";
  }
  return engine::Paths::Join(engine::Paths::ContentDir(), bundle);
}

float GameBundleManager::GetProgress(BundleState state) {
  if (App::IsEditorMode()) {
    if (!(m_mockEndTime > 0)) return 1;
    // The full value was already reported by an earlier call. This one ends the simulated load,
    // and later calls return 1 through the test above.
    if (m_mockProgress >= 1) {
      m_mockEndTime = 0;
      m_mockProgress = 0;
      return 1;
    }
    const float now = static_cast<float>(engine::Clock::Get().Time());
    m_mockProgress = (m_mockDuration - (m_mockEndTime - now)) / m_mockDuration;
    return m_mockProgress;
  }
  const bool download = state == BundleState::HotUpgrade || state == BundleState::Download;
  const RequestList& queue = download ? m_downloadingRequests : m_loadingRequests;
  float sum = 0;
  int count = 0;
  for (const auto& r : queue) {
    const BundleState s = r->GetState();
    // The upgrade and download states each match only themselves. Any other state asked for covers
    // ordinary loads as one group: cache, local and remote.
    const bool match = (download || state == BundleState::ForceUpgrade)
                           ? s == state
                           : (s == BundleState::CacheLoad || s == BundleState::Local || s == BundleState::RemoteLoad);
    if (!match) continue;
    sum += r->GetProgress();
    ++count;
  }
  // With no matching request there is nothing to wait for, so the result is 1. Otherwise it is the
  // plain average: 1.0 and 0.5 give 0.75, whatever the bundle sizes.
  return count == 0 ? 1.0f : sum / count;
}

// Lists the transfers now running and the collected error lines, writes the text to the error log
// and also returns it.
std::string GameBundleManager::DumpInfo(const std::string& extendInfo) {
  std::string text = extendInfo + "\n";
  for (const auto& r : m_loadingRequests)
    if (r->IsDownloading()) text += "Loading " + r->GetBundleName() + "\n";
  for (const auto& r : m_downloadingRequests)
    if (r->IsDownloading()) text += "DownLoading " + r->GetBundleName() + "\n";
  for (const auto& line : m_errorStr) text += line + "\n";
  engine::Log::Error("Dump:" + text);
  return text;
}

// ---- Assets ---------------------------------------------------------------------------------------

template <typename T>
BundleAssetPtr<T> GameBundleManager::GetAsset(const std::string& assetName) {
  // An unknown name gives null without a log line, whereas the form that names a bundle logs an
  // error when that bundle is not loaded.
  if (m_loadedBundleResNames.empty()) return nullptr;
  auto it = m_loadedBundleResNames.find(engine::ToLowerAscii(assetName));
  if (it == m_loadedBundleResNames.end()) return nullptr;
  auto b = m_loadedBundles.find(it->second.bundle);
  if (b == m_loadedBundles.end()) return nullptr;
  // The full path is passed on, and it becomes the key in the bundle's cache.
  return b->second->LoadAsset<T>(it->second.path);
}

template <typename T>
BundleAssetPtr<T> GameBundleManager::GetAsset(const std::string& bundleName, const std::string& assetName) {
  auto b = m_loadedBundles.find(bundleName);
  if (b == m_loadedBundles.end()) {
    GameDebug::LogError(kTag, "Bundle " + bundleName + " not loaded! Asset:" + assetName);
    return nullptr;
  }
  return b->second->LoadAsset<T>(assetName);
}

bool GameBundleManager::ParsesReady(const std::string& bundle) {
  auto it = m_loadedBundles.find(bundle);
  // A bundle that is not loaded counts as ready, so a caller polling this does not wait for
  // something that will not come.
  return it == m_loadedBundles.end() || !it->second->m_bundle || it->second->m_bundle->ParsesReady();
}

bool GameBundleManager::PrepareBundleSpriteAtlas(const std::string& bundle, const std::string& atlas) {
  auto b = m_loadedBundles.find(bundle);
  // Nothing can be prepared for a bundle that is not loaded, so the answer is true and the caller
  // does not wait.
  if (b == m_loadedBundles.end()) return true;
  return b->second->PrepareSpriteAtlas(atlas);
}

// Finds the text through the same name index as GetAsset(), so the parsed form comes from the
// asset that a lookup by name would return.
std::shared_ptr<const nlohmann::json> GameBundleManager::TakeParsedText(const std::string& assetName) {
  auto it = m_loadedBundleResNames.find(engine::ToLowerAscii(assetName));
  if (it == m_loadedBundleResNames.end()) return nullptr;
  auto b = m_loadedBundles.find(it->second.bundle);
  if (b == m_loadedBundles.end() || !b->second->m_bundle) return nullptr;
  return b->second->m_bundle->TakeParsedText(it->second.path);
}

#define LK_BUNDLE_ASSET_TYPE(T)                                                  \
  template BundleAssetPtr<T> GameBundleManager::GetAsset<T>(const std::string&); \
  template BundleAssetPtr<T> GameBundleManager::GetAsset<T>(const std::string&, const std::string&);
// Both forms of GetAsset() are instantiated here for each listed type; the list has to match the
// LoadAsset() instantiations above.
LK_BUNDLE_ASSET_TYPE(TextAsset)
LK_BUNDLE_ASSET_TYPE(engine::GameObject)
LK_BUNDLE_ASSET_TYPE(engine::SpriteAtlas)
LK_BUNDLE_ASSET_TYPE(engine::AnimationClip)
LK_BUNDLE_ASSET_TYPE(AudioClip)
#undef LK_BUNDLE_ASSET_TYPE

engine::SpritePtr GameBundleManager::GetSprite(const std::string& spriteName) {
  if (KsJson::IsBlank(spriteName) || m_loadedBundleResNames.empty()) return nullptr;
  auto it = m_loadedBundleResNames.find(engine::ToLowerAscii(spriteName));
  if (it == m_loadedBundleResNames.end()) return nullptr;
  auto b = m_loadedBundles.find(it->second.bundle);
  if (b == m_loadedBundles.end()) return nullptr;
  // The index only tells which bundle to ask. The sprite's own name is passed on instead of the
  // path, because atlases are searched by sprite name.
  return b->second->GetSprite(spriteName);
}

void GameBundleManager::LoadBundleSpriteAtlas(const std::string& bundle) {
  if (auto b = m_loadedBundles.find(bundle); b != m_loadedBundles.end()) b->second->LoadAllSpriteAtlas();
}

void GameBundleManager::LoadBundleSpriteAtlas(const std::string& bundle, const std::string& atlas) {
  if (auto b = m_loadedBundles.find(bundle); b != m_loadedBundles.end()) b->second->LoadSpriteAtlas(atlas);
}

void GameBundleManager::LoadUnloadBundleSpriteAtlas(const std::string& bundle) {
  if (auto b = m_loadedBundles.find(bundle); b != m_loadedBundles.end()) b->second->LoadUnloadSpriteAtlas();
}

// ---- Pre-download and diagnostics -------------------------------------------------------------------

void GameBundleManager::RegisterPreDownloadRule(const std::string& name, PreDownloadRule rule) {
  for (auto& [n, r] : m_downloadRules)
    if (n == name) {
      // A rule registered again under the same name is replaced in place, so it keeps its position
      // in the order in which rules run.
      r = std::move(rule);
      return;
    }
  m_downloadRules.emplace_back(name, std::move(rule));
}

void GameBundleManager::StartPreDownload(const std::string& group) {
  if (App::IsEditorMode() || m_downloadRules.empty()) return;
  // Works on a copy, because a rule is foreign code and may register further rules while it runs.
  const auto rules = m_downloadRules;
  for (size_t i = 0; i < rules.size(); ++i) {
    if (!rules[i].second) continue;
    auto [enabled, bundles] = rules[i].second();
    if (!enabled || bundles.empty()) continue;
    GameDebug::Log(kTag, "<color=red>PreDownload rule" + std::to_string(i + 1) + " " + std::to_string(bundles.size()) +
                             " bundle to download</color>");
    // A rule may list bundles that are already present or queued: DownloadBundle() answers those
    // with the shared empty request.
    for (const auto& name : bundles) DownloadBundle(name).SetGroup(group).Start();
  }
}

void GameBundleManager::LogInnerError(const std::string& log) {
  if (m_errorStr.size() < kMaxErrorLines) m_errorStr.push_back(log);
}

// Sets up the simulated load that GetProgress() reports in editor mode. A duration of 4 begun at
// time 10 ends at 14, so at time 11 the progress is (4 - (14 - 11)) / 4 = 0.25.
void GameBundleManager::MockLongTimeLoading(float duration) {
  m_mockDuration = duration;
  m_mockProgress = 0;
  m_mockEndTime = static_cast<float>(engine::Clock::Get().Time()) + duration;
}

// ---- Wiring --------------------------------------------------------------------------------------------

IStateBundleLoader& GameBundleManager::StateLoader() {
  // A function-local static gives the same address on each call, which ResetState() relies on when
  // it compares loaders.
  static ManagerStateLoader loader;
  return loader;
}

void GameBundleManager::InstallLookups() {
  if (m_lookupsInstalled) return;
  m_lookupsInstalled = true;
  TextAssetSource::Install([](std::string_view name) -> std::optional<TextAsset> {
    const std::string assetName(name);
    auto t = GetTextAsset(assetName);
    if (!t) return std::nullopt;
    // The asset returned by the lookup is const and may be shared, so the parsed form is attached
    // to a copy.
    TextAsset out = *t;
    out.parsed = TakeParsedText(assetName);
    return out;
  });
  engine::Prefab::SetSpriteLookup([](const std::string& name) { return GetSprite(name); });
  engine::Prefab::SetClipLookup(
      [](const std::string& name) -> std::shared_ptr<const engine::AnimationClip> { return GetAnimationClip(name); });
}

void GameBundleManager::ResetState() {
  // All bundles are unloaded while the map is still complete, because Unload() walks the map to
  // notify the others.
  for (auto& [name, asset] : m_loadedBundles) asset->Unload();
  m_loadedBundles.clear();
  m_atlasBacklog.clear();
  // The pass counter and the decode slot go back together, since due passes are worked out from
  // both.
  m_pass = 0;
  m_decodeSlot = 0;
  m_loadedBundleResNames.clear();
  m_textsReadAhead.clear();
  m_loadingRequests.clear();
  m_downloadingRequests.clear();
  m_errorRetryRequests.clear();
  m_realFailedRequests.clear();
  m_unqueued.clear();
  m_joinedRequests.clear();
  m_hotUpgradeBundlesVersions = {};
  m_forceUpgradeBundlesVersions = {};
  m_localBundleVersions = {};
  m_cacheBundleVersions = {};
  agreeUpgrade = false;
  m_errorStr.clear();
  m_serverUrl.clear();
  m_backupUrls.clear();
  m_releaseUrl.clear();
  m_upgradeUrl.clear();
  m_remoteServerType = RemoteServerType::Release;
  m_mockEndTime = m_mockProgress = m_mockDuration = 0;
  m_downloadRules.clear();
  m_forceRun = {};
  m_upgradeManifestBundle.reset();
  BundleCache.reset();
  OnBundleComplete.Clear();
  OnGetUpgradeResult.Clear();
  OnBundleErrorHappen.Clear();
  OnErrorHappen.Clear();
  OnBundleProgressChange.Clear();
  OnBeforeDownload.Clear();
  OnHotUpgradeStart.Clear();
  OnHotUpgradeComplete.Clear();
  OnForceUpgradeStart.Clear();
  OnForceUpgradeComplete.Clear();
  BundleStructure::Reset();
  // Steps down only if this manager's loader is the current one; a loader set by someone else
  // stays.
  if (&IStateBundleLoader::Current() == &StateLoader()) IStateBundleLoader::SetCurrent(nullptr);
  // Clearing the flag along with the lookups lets the next RegisterBundle() install them again.
  if (m_lookupsInstalled) {
    TextAssetSource::Install(nullptr);
    engine::Prefab::SetSpriteLookup(nullptr);
    engine::Prefab::SetClipLookup(nullptr);
    m_lookupsInstalled = false;
  }
}

}  // namespace lk
