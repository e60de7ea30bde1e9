// The download cache as the bundle manager sees it: versions of a fetched file kept by content
// hash. Names may be an address, a package name or its last "/"-separated segment: the cache files
// are named after that segment.
#pragma once
#include <string>

namespace lk {

class IBundleCache {
 public:
  virtual ~IBundleCache() = default;
  virtual bool IsCached(const std::string& url, const std::string& hash) = 0;
  virtual bool ClearOtherCache(const std::string& url, const std::string& hash) = 0;
  virtual bool ClearOtherCache(const std::string& bundleName) = 0;
  virtual bool ClearAll() = 0;
  virtual bool ClearBundleCache(const std::string& bundleName) = 0;
};

// Over the engine's download cache.
class DefaultBundleCache : public IBundleCache {
 public:
  bool IsCached(const std::string& url, const std::string& hash) override;
  bool ClearOtherCache(const std::string& url, const std::string& hash) override;
  // Which version to keep cannot be told from a name alone: refused.
  bool ClearOtherCache(const std::string& bundleName) override;
  bool ClearAll() override;
  bool ClearBundleCache(const std::string& bundleName) override;
};

}  // namespace lk
