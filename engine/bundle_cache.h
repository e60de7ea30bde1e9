// The download cache of asset bundles under <data dir>/bundle_cache: every version of a bundle is
// kept by its content hash. A file is named by the last "/"-separated segment of its address or
// bundle name ("https://cdn/release/android/7/ui/ui_hud.bundle" and "ui/ui_hud.bundle" are both
// "ui_hud.bundle"), so callers may pass either.
#pragma once
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/bundle.h"

namespace engine::BundleCache {

// The cache file name for an address or bundle name; "" when it would not be a safe file name.
std::string CacheName(std::string_view urlOrName);
// Lower-case form of a 32-hex-digit hash; "" when `hash` is not one.
std::string NormalizeHash(std::string_view hash);

bool IsCached(std::string_view urlOrName, std::string_view hash);
// Stores `bytes` as version `hash`; refused (false, error line) when their MD5 differs.
bool Store(std::string_view urlOrName, std::string_view hash, std::string_view bytes);
// Loads a cached version, checking its hash; a damaged copy is removed and nullptr returned.
std::shared_ptr<AssetBundle> Load(std::string_view urlOrName, std::string_view hash);
// The same with the file read and digested by a worker; `done` runs on the next web::Poll() (which
// waits for the worker when it is late) with the bundle or nullptr.
void LoadAsync(std::string_view urlOrName, std::string_view hash,
               std::function<void(std::shared_ptr<AssetBundle>)> done);
// Hashes cached for a name, sorted.
std::vector<std::string> CachedVersions(std::string_view urlOrName);
// Drops one version (a copy that opened but whose content does not read); true when none is left.
bool Remove(std::string_view urlOrName, std::string_view hash);
// Drops every version of the name except `keepHash`.
bool ClearOtherVersions(std::string_view urlOrName, std::string_view keepHash);
// Drops every version of the name.
bool ClearAll(std::string_view urlOrName);
// Empties the whole cache.
bool ClearAllCache();

// The cached web download of a bundle: served from the cache when it holds (`url`, `hash`),
// otherwise fetched, checked against `hash` and stored before loading. A hash mismatch or an
// unreadable file is an error and leaves the cache as it was.
std::shared_ptr<BundleOperation> Download(std::string url, std::string hash, double timeoutSeconds = 0);

}  // namespace engine::BundleCache
