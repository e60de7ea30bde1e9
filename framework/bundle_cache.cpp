/*
 * Passes the bundle manager's cache calls straight to the engine's download cache and keeps no
 * state of its own.
 */
#include "framework/bundle_cache.h"

#include <stdexcept>

#include "engine/bundle_cache.h"

namespace lk {

bool DefaultBundleCache::IsCached(const std::string& url, const std::string& hash) {
  return engine::BundleCache::IsCached(url, hash);
}

bool DefaultBundleCache::ClearOtherCache(const std::string& url, const std::string& hash) {
  return engine::BundleCache::ClearOtherVersions(url, hash);
}

bool DefaultBundleCache::ClearOtherCache(const std::string&) {
  // Throws instead of returning false, so a caller with only a name can't take the refusal for a
  // cache with nothing to clear.
  throw std::logic_error("ClearOtherCache(bundleName) is not implemented");
}

bool DefaultBundleCache::ClearAll() { return engine::BundleCache::ClearAllCache(); }

bool DefaultBundleCache::ClearBundleCache(const std::string& bundleName) {
  return engine::BundleCache::ClearAll(bundleName);
}

}  // namespace lk
