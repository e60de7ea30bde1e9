// One engine operation behind a bundle request: a cached web download, a read of a version already
// in the download cache, or a read of a built-in package file. Polled like every engine operation;
// its completion handler runs on the main thread from engine::web::Poll().
//
// Every way in checks the bytes against the version's content hash before a bundle is handed out.
// A download that fails the check (truncated, altered) ends in an error and is not cached; a cached
// copy or a built-in file that fails it, or that does not open, ends without error but without a
// bundle ("could not be opened"), which the request turns into a fresh load from the server.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>

#include "engine/builtin_resources.h"
#include "engine/bundle.h"
#include "engine/task.h"
#include "engine/web.h"

namespace lk {

class BundleFetch : public engine::AsyncOperation, public std::enable_shared_from_this<BundleFetch> {
 public:
  static std::shared_ptr<BundleFetch> Download(const std::string& url, const std::string& hash);
  static std::shared_ptr<BundleFetch> CacheRead(const std::string& url, const std::string& hash);
  static std::shared_ptr<BundleFetch> LoadFile(const std::string& path, const std::string& hash);

  bool IsDone() const override { return done_; }
  engine::WebResult result() const { return result_; }
  bool HasError() const { return done_ && result_ != engine::WebResult::Success; }
  const std::string& error() const { return error_; }
  // HTTP status of a download (0 for cache and file reads, and before an answer).
  long responseCode() const;
  bool isDownloading() const { return downloading_; }
  uint64_t downloadedBytes() const;
  // 0..1 as the engine reports it; 1 once done.
  float progress() const;
  const std::shared_ptr<engine::AssetBundle>& bundle() const { return bundle_; }
  void SetCompleted(std::function<void(BundleFetch&)> handler);

 private:
  void Finish(engine::WebResult result, std::string error, std::shared_ptr<engine::AssetBundle> bundle);
  bool done_ = false, downloading_ = false;
  engine::WebResult result_ = engine::WebResult::InProgress;
  std::string error_;
  long responseCode_ = 0;
  uint64_t bytes_ = 0;
  std::shared_ptr<engine::AssetBundle> bundle_;
  std::shared_ptr<engine::BundleOperation> download_;
  std::shared_ptr<engine::FileLoad> file_;
  std::function<void(BundleFetch&)> completed_;
};

}  // namespace lk
