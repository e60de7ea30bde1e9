/*
 * Keeps bundle files on disk under the data folder, one folder per bundle name and one file per
 * content hash, and fetches those it lacks. Names and hashes are turned into valid parts before a
 * path is built from them. Download answers from the disk when it can; otherwise StartDownload
 * fetches the body, has a worker digest it, and stores it only after the hash matches and the
 * bundle loads. The outcome is set on a shared BundleOperation, which the callbacks check for
 * having ended before they act.
 */
#include "engine/bundle_cache.h"

#include <algorithm>
#include <filesystem>
#include <functional>
#include <limits>

#include "engine/builtin_resources.h"
#include "engine/durable_file.h"
#include "engine/log.h"
#include "engine/md5.h"
#include "engine/paths.h"
#include "engine/worker.h"

namespace engine {
namespace {
std::string Md5Hex(std::string_view bytes) { return Md5::ToHex(Md5::Of(bytes)); }
}  // namespace

// Friend through which the functions here set an operation's private state. SetWeb also marks it
// as downloading, so one answered from the cache keeps isDownloading() false.
struct BundleOperationAccess {
  static void Finish(BundleOperation& op, WebResult r, std::string error, std::shared_ptr<AssetBundle> b) {
    op.Finish(r, std::move(error), std::move(b));
  }
  static void SetWeb(BundleOperation& op, std::shared_ptr<WebRequest> w) {
    op.web_ = std::move(w);
    op.downloading_ = true;
  }
  static bool Done(const BundleOperation& op) { return op.done_; }
};

namespace BundleCache {
namespace fs = std::filesystem;
namespace {

std::string Root() { return Paths::Join(Paths::DataDir(), "bundle_cache"); }

std::string VersionPath(const std::string& name, const std::string& hash) {
  return Paths::Join(Paths::Join(Root(), name), hash);
}

// Accepts only the lower-case form used for files, which leaves out .bak files. The empty test is
// needed because NormalizeHash answers bad input with an empty string, which an empty name would
// equal.
bool IsHashName(const std::string& s) { return NormalizeHash(s) == s && !s.empty(); }

// Both parts must be valid before any file is touched.
bool Resolve(std::string_view urlOrName, std::string_view hash, std::string& name, std::string& h) {
  name = CacheName(urlOrName);
  h = NormalizeHash(hash);
  if (name.empty()) {
    Log::Error("BundleCache: unusable bundle name " + std::string(urlOrName));
    return false;
  }
  if (h.empty()) {
    Log::Error("BundleCache: " + std::string(hash) + " is not a content hash (" + name + ")");
    return false;
  }
  return true;
}

bool WriteVersion(const std::string& name, const std::string& h, std::string_view bytes) {
  const std::string path = VersionPath(name, h);
  if (!DurableFile::Write(path, std::string(bytes))) return false;
  // A fresh version has no previous good copy worth keeping.
  std::error_code ec;
  fs::remove(path + ".bak", ec);
  return true;
}

// The callbacks hold the operation, so it outlives a caller that drops it. The steps after the
// response run on later polls.
void StartDownload(const std::shared_ptr<BundleOperation>& op, const std::string& url, const std::string& name,
                   const std::string& h, double timeoutSeconds) {
  auto req = WebRequest::Get(url);
  req->SetTimeout(timeoutSeconds);
  BundleOperationAccess::SetWeb(*op, req);
  req->SetCompleted([op, url, name, h](WebRequest& r) {
    if (BundleOperationAccess::Done(*op)) return;
    if (r.result() != WebResult::Success) {
      BundleOperationAccess::Finish(*op, r.result(), r.error(), nullptr);
      return;
    }
    // The digest is taken by a worker; the next poll picks it up (on fixed frames waiting for it
    // when late, on the real clock at the first poll that finds it done).
    auto body = std::make_shared<std::string>(r.TakeBody());
    auto digest = Worker::Run([body] { return Md5Hex(*body); });
    // The step sits in a shared pointer so that it can queue itself again. It holds only a weak
    // pointer to itself; a strong one would form a cycle and keep the body and the operation alive
    // for good.
    auto finish = std::make_shared<std::function<void()>>();
    *finish = [op, url, name, h, body, digest, weak = std::weak_ptr<std::function<void()>>(finish)] {
      if (BundleOperationAccess::Done(*op)) return;
      if (!Worker::IsReady(digest) && !Worker::LateAnswersWait()) {
        if (auto again = weak.lock()) web::RunOnNextPoll([again] { (*again)(); });
        return;
      }
      const std::string got = digest.get();
      if (got != h) {
        const std::string why = "Content hash mismatch for " + url + ": expected " + h + ", got " + got;
        Log::Error("BundleCache: " + why);
        BundleOperationAccess::Finish(*op, WebResult::DataProcessingError, why, nullptr);
        return;
      }
      // Passes a copy, because the body is still needed for the disk write below. No expected hash
      // is given since it was compared above.
      auto bundle = AssetBundle::LoadDigested(*body, got, {}, url);
      if (!bundle) {
        BundleOperationAccess::Finish(*op, WebResult::DataProcessingError, "Downloaded bundle cannot be read: " + url,
                                      nullptr);
        return;
      }
      // Stored only once it has loaded. A failed write is logged and the bundle is still
      // delivered, at the cost of another download later.
      if (!WriteVersion(name, h, *body)) Log::Error("BundleCache: could not keep " + name + " " + h);
      BundleOperationAccess::Finish(*op, WebResult::Success, "", std::move(bundle));
    };
    web::RunOnNextPoll([finish] { (*finish)(); });
  });
  req->SendWebRequest();
}

}  // namespace

// Cuts the query before looking for the last slash, as a query may hold slashes:
// ui/hud.bundle?from=a/b gives hud.bundle, not b. A valid name comes back unchanged, so Download
// can hand its result to IsCached and LoadAsync.
std::string CacheName(std::string_view urlOrName) {
  std::string_view s = urlOrName;
  if (auto q = s.find_first_of("?#"); q != std::string_view::npos) s = s.substr(0, q);
  if (auto slash = s.rfind('/'); slash != std::string_view::npos) s = s.substr(slash + 1);
  // The dot names would pass the character test below yet point at the cache root or above it. A
  // URL ending in a slash leaves nothing and is refused too.
  if (s.empty() || s.size() > 200 || s == "." || s == "..") return {};
  for (char c : s) {
    const bool ok =
        (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_' || c == '-' || c == '.';
    if (!ok) return {};
  }
  return std::string(s);
}

// Gives one spelling per hash, so a version written in upper or lower case maps to one file.
// Another length or character gives an empty string.
std::string NormalizeHash(std::string_view hash) {
  if (hash.size() != 32) return {};
  std::string out(hash);
  for (char& c : out) {
    if (c >= 'A' && c <= 'F') c = static_cast<char>(c - 'A' + 'a');
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return {};
  }
  return out;
}

bool IsCached(std::string_view urlOrName, std::string_view hash) {
  const std::string name = CacheName(urlOrName), h = NormalizeHash(hash);
  if (name.empty() || h.empty()) return false;
  std::error_code ec;
  return fs::is_regular_file(VersionPath(name, h), ec);
}

bool Store(std::string_view urlOrName, std::string_view hash, std::string_view bytes) {
  std::string name, h;
  if (!Resolve(urlOrName, hash, name, h)) return false;
  const std::string got = Md5Hex(bytes);
  if (got != h) {
    Log::Error("BundleCache: refused " + name + ": content hash " + got + " differs from " + h);
    return false;
  }
  return WriteVersion(name, h, bytes);
}

// A version that is not cached gives nullptr without a log line. A copy that does not load is
// deleted, so that IsCached turns false and the next Download fetches it.
std::shared_ptr<AssetBundle> Load(std::string_view urlOrName, std::string_view hash) {
  std::string name, h;
  if (!Resolve(urlOrName, hash, name, h)) return nullptr;
  const std::string path = VersionPath(name, h);
  std::error_code ec;
  if (!fs::is_regular_file(path, ec)) return nullptr;
  auto bundle = AssetBundle::LoadFromFile(path, h);
  if (!bundle) {
    Log::Error("BundleCache: dropping the damaged copy " + name + " " + h);
    fs::remove(path, ec);
  }
  return bundle;
}

void LoadAsync(std::string_view urlOrName, std::string_view hash,
               std::function<void(std::shared_ptr<AssetBundle>)> done) {
  std::string name, h;
  std::error_code ec;
  if (!Resolve(urlOrName, hash, name, h) || !fs::is_regular_file(VersionPath(name, h), ec)) {
    // Answered on the next poll and not inside the call, so on a miss the handler runs after the
    // caller has moved on.
    web::RunOnNextPoll([done = std::move(done)] { done(nullptr); });
    return;
  }
  const std::string path = VersionPath(name, h);
  auto load = FileLoad::Start(path, std::numeric_limits<size_t>::max(), true);
  load->SetCompleted([done = std::move(done), path, name, h](FileLoad& l) {
    std::shared_ptr<AssetBundle> bundle;
    if (l.ok()) bundle = AssetBundle::LoadDigested(l.TakeBytes(), l.digest(), h, path);
    if (!bundle) {
      Log::Error("BundleCache: dropping the damaged copy " + name + " " + h);
      std::error_code rec;
      fs::remove(path, rec);
    }
    done(std::move(bundle));
  });
}

std::vector<std::string> CachedVersions(std::string_view urlOrName) {
  std::vector<std::string> out;
  const std::string name = CacheName(urlOrName);
  if (name.empty()) return out;
  std::error_code ec;
  for (fs::directory_iterator it(Paths::Join(Root(), name), ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (IsHashName(file) && it->is_regular_file(ec)) out.push_back(file);
  }
  std::sort(out.begin(), out.end());
  return out;
}

bool Remove(std::string_view urlOrName, std::string_view hash) {
  std::string name, h;
  if (!Resolve(urlOrName, hash, name, h)) return false;
  const std::string path = VersionPath(name, h);
  std::error_code ec;
  fs::remove(path, ec);
  fs::remove(path + ".bak", ec);
  return !fs::exists(path, ec);
}

// Removes everything in the folder but the file named h, .bak files included. It does not check
// that h is cached: if it is not, no version is left. A bundle with no folder gives true.
bool ClearOtherVersions(std::string_view urlOrName, std::string_view keepHash) {
  std::string name, h;
  if (!Resolve(urlOrName, keepHash, name, h)) return false;
  std::error_code ec;
  bool ok = true;
  const fs::path dir = Paths::Join(Root(), name);
  for (fs::directory_iterator it(dir, ec), end; !ec && it != end; it.increment(ec)) {
    const std::string file = it->path().filename().string();
    if (file == h) continue;
    // A separate code, because a failed removal stored in ec would end the loop and leave the
    // rest.
    std::error_code rec;
    fs::remove_all(it->path(), rec);
    if (rec) ok = false;
  }
  return ok;
}

bool ClearAll(std::string_view urlOrName) {
  const std::string name = CacheName(urlOrName);
  if (name.empty()) {
    Log::Error("BundleCache: unusable bundle name " + std::string(urlOrName));
    return false;
  }
  std::error_code ec;
  fs::remove_all(Paths::Join(Root(), name), ec);
  return !ec;
}

bool ClearAllCache() {
  std::error_code ec;
  fs::remove_all(Root(), ec);
  return !ec;
}

// Bad input is reported through the operation too, on the next poll, so the caller gets a pointer
// it can set a handler on in each case. The timeout applies to the network request alone.
std::shared_ptr<BundleOperation> Download(std::string url, std::string hash, double timeoutSeconds) {
  auto op = std::make_shared<BundleOperation>();
  std::string name, h;
  if (!Resolve(url, hash, name, h)) {
    const std::string why = "Cannot fetch " + url + " without a valid content hash and file name";
    web::RunOnNextPoll([op, why] { BundleOperationAccess::Finish(*op, WebResult::DataProcessingError, why, nullptr); });
    return op;
  }
  if (IsCached(name, h)) {
    LoadAsync(name, h, [op, url, name, h, timeoutSeconds](std::shared_ptr<AssetBundle> bundle) {
      if (BundleOperationAccess::Done(*op)) return;
      if (bundle) {
        BundleOperationAccess::Finish(*op, WebResult::Success, "", std::move(bundle));
        return;
      }
      // The cached copy was damaged and has been dropped: fetch it again.
      StartDownload(op, url, name, h, timeoutSeconds);
    });
    return op;
  }
  StartDownload(op, url, name, h, timeoutSeconds);
  return op;
}

}  // namespace BundleCache
}  // namespace engine
