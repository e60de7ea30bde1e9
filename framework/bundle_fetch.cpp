/*
 * Puts a web download, a cache read and a file read behind one pollable object. Each factory
 * starts the engine operation, whose completion copies the outcome into the fetch and calls
 * Finish, and Finish runs the handler. Until then the getters ask the running operation,
 * afterwards they use the copied values. The completion lambdas hold the fetch by shared pointer,
 * so it outlives a caller that lets go early.
 */
#include "framework/bundle_fetch.h"

#include "engine/bundle_cache.h"

namespace lk {

std::shared_ptr<BundleFetch> BundleFetch::Download(const std::string& url, const std::string& hash) {
  auto f = std::make_shared<BundleFetch>();
  // Asked before the download starts: a version already in the cache leaves isDownloading false.
  f->downloading_ = !engine::BundleCache::IsCached(url, hash);
  f->download_ = engine::BundleCache::Download(url, hash);
  f->download_->SetCompleted([f](engine::BundleOperation& op) {
    f->responseCode_ = op.responseCode();
    f->bytes_ = op.downloadedBytes();
    f->Finish(op.result(), op.error(), op.bundle());
  });
  return f;
}

std::shared_ptr<BundleFetch> BundleFetch::CacheRead(const std::string& url, const std::string& hash) {
  auto f = std::make_shared<BundleFetch>();
  engine::BundleCache::LoadAsync(url, hash, [f](std::shared_ptr<engine::AssetBundle> bundle) {
    if (bundle) f->bytes_ = bundle->fileSize();
    // The result is Success even with a null bundle, so HasError stays false and callers have to
    // test bundle() as well.
    f->Finish(engine::WebResult::Success, bundle ? "" : "cached copy cannot be opened", std::move(bundle));
  });
  return f;
}

std::shared_ptr<BundleFetch> BundleFetch::LoadFile(const std::string& path, const std::string& hash) {
  auto f = std::make_shared<BundleFetch>();
  // This refusal arrives on the next poll, which gives the caller time to attach its handler to
  // the returned fetch.
  if (engine::BundleCache::NormalizeHash(hash).empty()) {
    // Without a known version nothing can vouch for the file's bytes.
    engine::web::RunOnNextPoll([f, path, hash] {
      f->Finish(engine::WebResult::Success, "no content hash to check " + path + " against: " + hash, nullptr);
    });
    return f;
  }
  // The reader's worker takes the digest as it reads, so the frame never hashes the package.
  f->file_ = engine::FileLoad::Start(path, engine::FileLoad::kDefaultSlice, true);
  f->file_->SetCompleted([f, path, hash](engine::FileLoad& load) {
    std::shared_ptr<engine::AssetBundle> bundle;
    if (load.ok()) {
      f->bytes_ = load.readBytes();
      bundle = engine::AssetBundle::LoadDigested(load.TakeBytes(), load.digest(), hash, path);
    }
    f->Finish(engine::WebResult::Success, bundle ? "" : "file cannot be opened: " + path, std::move(bundle));
  });
  return f;
}

long BundleFetch::responseCode() const {
  if (download_ && !done_) return download_->responseCode();
  return responseCode_;
}

uint64_t BundleFetch::downloadedBytes() const {
  if (done_) return bytes_;
  if (download_) return download_->downloadedBytes();
  if (file_) return file_->readBytes();
  return 0;
}

float BundleFetch::progress() const {
  if (done_) return 1.0f;
  if (download_) return download_->progress();
  if (file_) return file_->progress();
  return 0.0f;
}

void BundleFetch::SetCompleted(std::function<void(BundleFetch&)> handler) {
  completed_ = std::move(handler);
  // A handler attached after the end still runs, but on the next poll and not inside this call.
  if (done_ && completed_) {
    auto self = shared_from_this();
    engine::web::RunOnNextPoll([self] {
      if (auto h = std::move(self->completed_)) {
        self->completed_ = nullptr;
        h(*self);
      }
    });
  }
}

void BundleFetch::Finish(engine::WebResult result, std::string error, std::shared_ptr<engine::AssetBundle> bundle) {
  // The first outcome stands and later calls change nothing. All fields are set before the handler
  // runs, and the handler is moved out first, so it runs once.
  if (done_) return;
  done_ = true;
  result_ = result;
  error_ = std::move(error);
  bundle_ = std::move(bundle);
  if (auto h = std::move(completed_)) {
    completed_ = nullptr;
    h(*this);
  }
}

}  // namespace lk
