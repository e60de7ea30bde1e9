// The app-analytics family's cloud file store: raw byte files by path under the default bucket's
// root. Phones reach the service; the desktop build has none and keeps the files in memory for the
// run, which is also the fake tests use (with a switch that makes the next requests fail).
#pragma once
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class FileStore {
 public:
  // The store's error codes.
  static constexpr int kObjectNotFound = -13010;
  static constexpr int kDownloadSizeExceeded = -13011;
  static constexpr int kUnknown = -13000;

  struct Error {
    int code = 0;
    std::string message;
  };
  using Done = std::function<void(bool ok, const Error& error)>;
  using GetDone = std::function<void(const std::optional<std::vector<uint8_t>>& bytes, const Error& error)>;

  virtual ~FileStore() = default;
  virtual void Put(const std::string& path, const std::vector<uint8_t>& bytes, Done done) = 0;
  // Fails with kDownloadSizeExceeded when the file is larger than `maxSize`.
  virtual void Get(const std::string& path, int64_t maxSize, GetDone done) = 0;
  virtual void Delete(const std::string& path, Done done) = 0;

  // The backend in use: the in-memory store unless a test installed another. Returns the previous
  // one; nullptr goes back to the in-memory store.
  static FileStore& Get();
  static FileStore* Install(FileStore* backend);
};

class MemoryFileStore : public FileStore {
 public:
  void Put(const std::string& path, const std::vector<uint8_t>& bytes, Done done) override;
  void Get(const std::string& path, int64_t maxSize, GetDone done) override;
  void Delete(const std::string& path, Done done) override;

  std::map<std::string, std::vector<uint8_t>> files;
  // While set, every request fails with this error.
  std::optional<Error> failWith;
};

}  // namespace engine
