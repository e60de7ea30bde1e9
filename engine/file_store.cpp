/*
 * Keeps stored files in memory by path and hands out this store unless another backend is
 * installed. Each operation checks `failWith` first, so a forced failure leaves the files
 * untouched, and reports through `done` before it returns.
 */
#include "engine/file_store.h"

namespace engine {

namespace {
FileStore* g_backend = nullptr;
}  // namespace

void MemoryFileStore::Put(const std::string& path, const std::vector<uint8_t>& bytes, Done done) {
  if (failWith) {
    if (done) done(false, *failWith);
    return;
  }
  files[path] = bytes;
  if (done) done(true, {});
}

void MemoryFileStore::Get(const std::string& path, int64_t maxSize, GetDone done) {
  if (failWith) {
    if (done) done(std::nullopt, *failWith);
    return;
  }
  auto it = files.find(path);
  if (it == files.end()) {
    if (done) done(std::nullopt, {kObjectNotFound, "object not found"});
    return;
  }
  // A file of exactly `maxSize` bytes still passes.
  if (static_cast<int64_t>(it->second.size()) > maxSize) {
    if (done) done(std::nullopt, {kDownloadSizeExceeded, "the file is larger than the allowed download"});
    return;
  }
  if (done) done(it->second, {});
}

void MemoryFileStore::Delete(const std::string& path, Done done) {
  if (failWith) {
    if (done) done(false, *failWith);
    return;
  }
  auto it = files.find(path);
  if (it == files.end()) {
    // Deleting a missing path is a failure, so a second delete of the same file reports
    // kObjectNotFound.
    if (done) done(false, {kObjectNotFound, "object not found"});
    return;
  }
  files.erase(it);
  if (done) done(true, {});
}

FileStore& FileStore::Get() {
  static MemoryFileStore memory;
  return g_backend ? *g_backend : memory;
}

FileStore* FileStore::Install(FileStore* backend) {
  FileStore* previous = g_backend;
  // The backend stays owned by the caller; nullptr brings the memory store back with its files
  // intact.
  g_backend = backend;
  return previous;
}

}  // namespace engine
